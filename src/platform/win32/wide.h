// Texts are code page 1250 inside the system; the Win32 calls take UTF-16.
#pragma once

#include <string>

namespace run::platform::win32 {

constexpr unsigned kCodePage = 1250;

std::wstring Wide(const std::string& ansi);
// Characters without a code page 1250 form become "?".
std::string Narrow(const wchar_t* wide, int length = -1);
inline std::string Narrow(const std::wstring& wide) { return Narrow(wide.c_str(), static_cast<int>(wide.size())); }

} // namespace run::platform::win32
