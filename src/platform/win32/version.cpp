/*
 * Reads a file's version resource through the Win32 version API in three calls:
 * FileVersionInfoSize gives the buffer size, FileVersionInfo fills a buffer of that size, and
 * VerQueryFixedInfo copies out its fixed part.
 */
#include "platform/version.h"

#include <windows.h>

#include <cstring>

#include "platform/win32/wide.h"

namespace run::platform {

std::uint32_t FileVersionInfoSize(const std::string& path) {
  DWORD ignored = 0;
  return ::GetFileVersionInfoSizeW(win32::Wide(path).c_str(), &ignored);
}

bool FileVersionInfo(const std::string& path, std::uint32_t size, void* data) {
  return ::GetFileVersionInfoW(win32::Wide(path).c_str(), 0, size, data) != 0;
}

bool VerQueryFixedInfo(const void* data, std::uint32_t size, FixedFileInfo& info) {
  static_assert(sizeof(FixedFileInfo) == sizeof(VS_FIXEDFILEINFO));
  void* value = nullptr;
  UINT length = 0;
  // A size of zero means there is no version resource, so the block is never queried, and a fixed
  // part shorter than VS_FIXEDFILEINFO is refused rather than copied.
  if (size == 0 || !::VerQueryValueW(data, L"\\", &value, &length) || length < sizeof(VS_FIXEDFILEINFO)) return false;
  std::memcpy(&info, value, sizeof info);
  return true;
}

} // namespace run::platform
