// The shared folder below the Windows directory: home of the started programs, of
// the book cards and of "OruNet.ini".
#pragma once

#include <string>

namespace run {

// A directory path with "\" at its end.
std::string IncludeTrailingBackslash(const std::string &path);
// The Windows directory, "\" ensured, then "Oru\".
std::string SharedDirectory();

} // namespace run
