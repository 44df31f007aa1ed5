// Files and directories by name, shaped after the Win32 calls. Failures set LastError.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace run::platform {

enum : std::uint32_t {
  faReadOnly = 0x01,
  faHidden = 0x02,
  faSysFile = 0x04,
  faDirectory = 0x10,
  faArchive = 0x20,
  faReparsePoint = 0x400,  // a link to a directory: remove it with DirRemove, never descend
};
constexpr std::uint32_t InvalidFileAttributes = 0xFFFFFFFF;

// InvalidFileAttributes when the path names nothing.
std::uint32_t FileGetAttr(const std::string& path);

struct FindData {
  std::string Name;         // the entry's name, no directory
  std::uint32_t Attributes;
  std::int64_t Size;
  std::int32_t Time;        // packed date and time, as FileGetDate
};
// The entries of a directory whose names match the pattern's last component
// ("C:\dir\*.*", "*.txt", "*." for names without extension), without regard to
// case and in the directory's own order; "." and ".." are never listed.
std::vector<FindData> FindEntries(const std::string& pattern);

bool DirCreate(const std::string& path);
// Removes an empty directory, or a link to a directory (the link, not its target).
bool DirRemove(const std::string& path);
// A read-only file (see FileGetAttr) cannot be deleted.
bool FileDelete(const std::string& path);

} // namespace run::platform

namespace run::platform {
// Moves a file, replacing an existing destination as MoveFileEx with
// MOVEFILE_REPLACE_EXISTING does: fails when the destination is read-only or a
// directory.
bool FileMove(const std::string& from, const std::string& to);

// Many file operations as one piece of work (an install pass): while one is open, a
// drive's mapping onto the host is checked at its first use only, not again for
// every path on it. Passes may nest.
class TFilePass {
public:
  TFilePass();
  ~TFilePass();
  TFilePass(const TFilePass&) = delete;
  TFilePass& operator=(const TFilePass&) = delete;
};
} // namespace run::platform
