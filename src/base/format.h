// printf-style formatting of the system's messages ("%s", "%d", "%2.2d").
#pragma once

#include <cstdio>
#include <string>
#include <type_traits>

namespace run {

namespace detail {
template <class T> auto FormatArg(const T& value) {
  if constexpr (std::is_same_v<T, std::string>) return value.c_str();
  else if constexpr (std::is_enum_v<T>) return static_cast<long long>(value);
  else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, char>) return static_cast<long long>(value);
  else return value;
}
} // namespace detail

// Integer arguments are passed as long long, so integer specifiers take the "ll"
// length modifier; Format rewrites %d/%x/%u for callers, who write the plain forms.
std::string FormatRewrite(const char* format);
// A format without arguments: only "%%" is special.
std::string FormatPlain(const char* format);

template <class... Args> std::string Format(const char* format, const Args&... args) {
  if constexpr (sizeof...(Args) == 0) {
    return FormatPlain(format);
  } else {
    const std::string pattern = FormatRewrite(format);
    const int size = std::snprintf(nullptr, 0, pattern.c_str(), detail::FormatArg(args)...);
    if (size <= 0) return {};
    std::string result(static_cast<size_t>(size), '\0');
    std::snprintf(result.data(), result.size() + 1, pattern.c_str(), detail::FormatArg(args)...);
    return result;
  }
}

} // namespace run
