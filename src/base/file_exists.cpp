/*
 * Reports whether a path has readable attributes and is not a directory.
 */
#include "base/file_exists.h"

#include "platform/filesys.h"

namespace run {

bool FileExists(const std::string &path) {
  const std::uint32_t attributes = platform::FileGetAttr(path);
  return attributes != platform::InvalidFileAttributes && !(attributes & platform::faDirectory);
}

} // namespace run
