/*
 * Thin wrappers over drive queries: the drive type code for a root path, its volume label, and the
 * process error mode, whose previous value is returned.
 */
#include "platform/drives.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace run::platform {

std::uint32_t DriveType(const std::string& root) { return ::GetDriveTypeW(win32::Wide(root).c_str()); }

bool VolumeLabel(const std::string& root, std::string& label) {
  wchar_t name[MAX_PATH + 1];
  if (!::GetVolumeInformationW(win32::Wide(root).c_str(), name, MAX_PATH + 1, nullptr, nullptr, nullptr, nullptr, 0))
    return false;
  label = win32::Narrow(name);
  return true;
}

std::uint32_t ErrorModeSet(std::uint32_t mode) { return ::SetErrorMode(mode); }

} // namespace run::platform
