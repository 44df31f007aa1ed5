/*
 * Converts between code page 1250 text and UTF-16 in two passes: the first call measures the
 * output length, then a string of that length is allocated and the second call fills it.
 */
#include "platform/win32/wide.h"

#include <windows.h>

namespace run::platform::win32 {

std::wstring Wide(const std::string& ansi) {
  if (ansi.empty()) return {};
  const int size = static_cast<int>(ansi.size());
  // The explicit byte count, rather than -1, keeps the terminating null out of the count, so the
  // wstring holds only the characters.
  const int length = ::MultiByteToWideChar(kCodePage, 0, ansi.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(kCodePage, 0, ansi.data(), size, wide.data(), length);
  return wide;
}

std::string Narrow(const wchar_t* wide, int length) {
  // A negative length means wide is null terminated, so its length is measured first.
  if (length < 0) length = static_cast<int>(::wcslen(wide));
  if (length == 0) return {};
  const int size = ::WideCharToMultiByte(kCodePage, 0, wide, length, nullptr, 0, "?", nullptr);
  std::string ansi(static_cast<std::size_t>(size), '\0');
  ::WideCharToMultiByte(kCodePage, 0, wide, length, ansi.data(), size, "?", nullptr);
  return ansi;
}

} // namespace run::platform::win32
