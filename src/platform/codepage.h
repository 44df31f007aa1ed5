// Texts are bytes in the Windows ANSI code page 1250; the host speaks UTF-8. These
// conversions are used at the edges only: host file names and the terminal.
#pragma once

#include <string>

namespace run::platform {

std::string AnsiToUtf8(const std::string& ansi);
// Characters without an ANSI form become "?"; bytes that are not valid UTF-8 are
// taken as ANSI bytes unchanged, so a host name in a legacy encoding still maps.
std::string Utf8ToAnsi(const std::string& utf8);
// Upper case of the ANSI code page (letters with diacritics included), for
// comparisons without regard to case as Windows makes them.
char AnsiUpper(char c);
bool AnsiSameText(const std::string& a, const std::string& b);

} // namespace run::platform
