// Version resources, shaped after GetFileVersionInfoSize, GetFileVersionInfo and
// VerQueryValue(block, "\").
#pragma once

#include <cstdint>
#include <string>

namespace run::platform {

// VS_FIXEDFILEINFO.
struct FixedFileInfo {
  std::uint32_t Signature, StrucVersion;
  std::uint32_t FileVersionMS, FileVersionLS;
  std::uint32_t ProductVersionMS, ProductVersionLS;
  std::uint32_t FileFlagsMask, FileFlags, FileOS, FileType, FileSubtype;
  std::uint32_t FileDateMS, FileDateLS;
};

// The size of the file's version block; 0 (LastError set) when it has none.
std::uint32_t FileVersionInfoSize(const std::string& path);
// Reads the version block into data (size bytes); false when it cannot.
bool FileVersionInfo(const std::string& path, std::uint32_t size, void* data);
// The root value of a version block; false when there is none or it is empty.
bool VerQueryFixedInfo(const void* data, std::uint32_t size, FixedFileInfo& info);

} // namespace run::platform
