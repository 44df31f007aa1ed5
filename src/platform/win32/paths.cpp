/*
 * Answers the Windows and system directories, the running program's path and a path made absolute,
 * each converted to a narrow string.
 */
#include "platform/paths.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace run::platform {

std::string WindowsDirectory() {
  wchar_t buffer[MAX_PATH];
  return win32::Narrow(buffer, static_cast<int>(::GetWindowsDirectoryW(buffer, MAX_PATH)));
}

std::string SystemDirectory() {
  wchar_t buffer[MAX_PATH];
  return win32::Narrow(buffer, static_cast<int>(::GetSystemDirectoryW(buffer, MAX_PATH)));
}

std::string ModuleFileName() {
  std::wstring buffer(MAX_PATH, L'\0');
  for (;;) {
    const DWORD length = ::GetModuleFileNameW(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    // A length equal to the buffer size means the name was cut, so the buffer doubles and the call
    // repeats, e.g. MAX_PATH, then twice that.
    if (length < buffer.size()) return win32::Narrow(buffer.c_str(), static_cast<int>(length));
    buffer.resize(buffer.size() * 2);
  }
}

std::string FullPathName(const std::string& path) {
  const std::wstring wide = win32::Wide(path);
  // With no buffer the call answers the size needed, including the terminating null.
  const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  // A path the system cannot expand is returned unchanged.
  if (size == 0) return path;
  std::wstring full(size, L'\0');
  const DWORD length = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
  return win32::Narrow(full.c_str(), static_cast<int>(length));
}

} // namespace run::platform
