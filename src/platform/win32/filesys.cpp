/*
 * Lists directory entries and wraps basic path operations. FindEntries walks a wildcard pattern
 * with FindFirstFileW and FindNextFileW, skips the "." and ".." entries, and records each entry's
 * name, attributes, size (0 for directories) and last-write time as a packed local DOS date and
 * time, or -1 when that cannot be converted. An empty result sets ERROR_FILE_NOT_FOUND, so the
 * last error gives a reason even when only the dot entries matched.
 */
#include "platform/filesys.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace run::platform {

std::uint32_t FileGetAttr(const std::string& path) { return ::GetFileAttributesW(win32::Wide(path).c_str()); }

std::vector<FindData> FindEntries(const std::string& pattern) {
  std::vector<FindData> found;
  WIN32_FIND_DATAW data;
  const HANDLE find = ::FindFirstFileW(win32::Wide(pattern).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return found;
  do {
    const std::string name = win32::Narrow(data.cFileName);
    if (name == "." || name == "..") continue;
    FILETIME local;
    WORD date = 0, time = 0;
    const bool dated = ::FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) && ::FileTimeToDosDateTime(&local, &date, &time);
    const bool directory = (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    found.push_back({name, data.dwFileAttributes,
                     directory ? 0 : static_cast<std::int64_t>((static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow),
                     dated ? static_cast<std::int32_t>((static_cast<std::uint32_t>(date) << 16) | time) : -1});
  } while (::FindNextFileW(find, &data));
  ::FindClose(find);
  if (found.empty()) ::SetLastError(ERROR_FILE_NOT_FOUND);
  return found;
}

bool DirCreate(const std::string& path) { return ::CreateDirectoryW(win32::Wide(path).c_str(), nullptr) != 0; }

bool DirRemove(const std::string& path) { return ::RemoveDirectoryW(win32::Wide(path).c_str()) != 0; }

bool FileDelete(const std::string& path) { return ::DeleteFileW(win32::Wide(path).c_str()) != 0; }

// Replaces an existing target, and across volumes may copy and then delete the source.
bool FileMove(const std::string& from, const std::string& to) {
  return ::MoveFileExW(win32::Wide(from).c_str(), win32::Wide(to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED) != 0;
}

// Windows maps drives itself.
TFilePass::TFilePass() = default;
TFilePass::~TFilePass() = default;

} // namespace run::platform
