// Files, shaped after the Win32 handle calls. Paths are Windows paths; the backend
// maps them onto the host.
#pragma once

#include <cstdint>
#include <string>

namespace run::platform {

using FileHandle = std::intptr_t;
constexpr FileHandle InvalidFileHandle = -1;

enum FileOpenMode : unsigned {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareDenyNone = 0x0040,
};

enum class SeekOrigin { Beginning, Current, End };

// Open an existing file; InvalidFileHandle on failure.
FileHandle FileOpen(const std::string& path, unsigned mode);
// Create a file or empty an existing one, open for writing; InvalidFileHandle on failure.
FileHandle FileCreate(const std::string& path);
// Bytes transferred, or -1 on failure.
std::int32_t FileRead(FileHandle handle, void* buffer, std::int32_t count);
std::int32_t FileWrite(FileHandle handle, const void* buffer, std::int32_t count);
// The new position, or -1 on failure.
std::int64_t FileSeek(FileHandle handle, std::int64_t offset, SeekOrigin origin);
bool FileTruncate(FileHandle handle);  // cut the file at the current position
void FileClose(FileHandle handle);

} // namespace run::platform
