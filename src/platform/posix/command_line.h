// Windows command lines on the host.
#pragma once

#include <string>
#include <vector>

namespace run::platform::posix {

// The arguments of a command line by the rules of CommandLineToArgv: blanks
// separate, quotes group, 2n backslashes before a quote give n and the quote
// toggles grouping, 2n+1 give n and a literal quote; other backslashes are literal.
std::vector<std::string> SplitArguments(const std::string& text);

// The program of a command line and the text after it; host is the program's host
// path, empty when no existing file was found.
void SplitProgram(const std::string& commandLine, std::string& program, std::string& rest, std::string& host);

} // namespace run::platform::posix
