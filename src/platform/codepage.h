// Names as Windows compares them, and host names read back into the ANSI code page.
// (The ANSI to UTF-8 direction is base/codepage.h.)
#pragma once

#include <string>

namespace run::platform {

// Characters without an ANSI form become "?"; bytes that are not valid UTF-8 are
// taken as ANSI bytes unchanged, so a host name in a legacy encoding still maps.
std::string Utf8ToAnsi(const std::string& utf8);
// Upper case of code page 1250 (letters with diacritics included), for file names,
// registry keys and class names, which Windows compares without regard to case.
char AnsiUpper(char c);
bool AnsiSameText(const std::string& a, const std::string& b);

} // namespace run::platform
