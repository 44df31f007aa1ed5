/*
 * Reports the bytes free to the calling user on the volume holding directory; freeBytes is left
 * untouched on failure.
 */
#include <windows.h>

#include "platform/drives.h"
#include "platform/win32/wide.h"

namespace run::platform {

bool DiskFreeSpace(const std::string& directory, std::uint64_t& freeBytes) {
  ULARGE_INTEGER available;
  if (!::GetDiskFreeSpaceExW(win32::Wide(directory).c_str(), &available, nullptr, nullptr)) return false;
  freeBytes = available.QuadPart;
  return true;
}

}  // namespace run::platform
