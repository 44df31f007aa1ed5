// Text helpers of the system: names, paths and keywords compare without regard to
// the case of ASCII letters.
#pragma once

#include <string>
#include <string_view>

namespace run {

inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameText(std::string_view a, std::string_view b);
// A hash that texts equal under SameText share.
std::size_t TextHash(std::string_view text);
// <0, 0, >0 like strcmp, ignoring the case of ASCII letters.
int CompareText(std::string_view a, std::string_view b);
std::string UpperCase(std::string_view text);
std::string LowerCase(std::string_view text);

} // namespace run
