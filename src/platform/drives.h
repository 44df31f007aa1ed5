// Drives, shaped after GetDriveType, GetVolumeInformation and SetErrorMode.
#pragma once

#include <cstdint>
#include <string>

namespace run::platform {

enum : std::uint32_t {
  drUnknown = 0,
  drNoRootDir = 1,
  drRemovable = 2,
  drFixed = 3,
  drRemote = 4,
  drCDRom = 5,
  drRamDisk = 6,
};

// The kind of the drive whose root is given ("D:\").
std::uint32_t DriveType(const std::string& root);
// The volume label of the drive whose root is given; false when it cannot be read
// (no such drive, no disc).
bool VolumeLabel(const std::string& root, std::string& label);

// The bytes free to this process on the drive holding directory (an existing
// directory, "D:\" or deeper), as GetDiskFreeSpaceEx gives them; false with
// LastError set when it cannot be asked.
bool DiskFreeSpace(const std::string& directory, std::uint64_t& freeBytes);

// semFailCriticalErrors: no "insert a disk" dialog, the call fails instead.
enum : std::uint32_t { semFailCriticalErrors = 0x0001 };
// Sets the process's error mode; gives the previous one.
std::uint32_t ErrorModeSet(std::uint32_t mode);

} // namespace run::platform
