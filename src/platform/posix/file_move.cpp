/*
 * Renames a file between two mapped paths with rename, first refusing, as Windows does, to replace
 * a directory or a read-only file.
 */
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>

#include "platform/error.h"
#include "platform/filesys.h"
#include "platform/posix/error.h"
#include "platform/posix/prefix.h"

namespace run::platform {

bool FileMove(const std::string& from, const std::string& to) {
  std::string hostFrom, hostTo;
  if (!posix::MapPath(from, hostFrom) || !posix::MapPath(to, hostTo)) return false;
  struct stat st;
  // rename() would replace a read-only file; Windows refuses to.
  const bool exists = ::stat(hostTo.c_str(), &st) == 0;
  // A directory target is refused with errAccessDenied before rename is tried.
  if (exists && S_ISDIR(st.st_mode)) return posix::Fail(errAccessDenied);
  if (exists && (st.st_mode & 0222) == 0) return posix::Fail(errAccessDenied, posix::ReadOnlyText);
  // A writable target is replaced; other failures go through FailErrno, so a missing source
  // (ENOENT) reports errFileNotFound.
  return std::rename(hostFrom.c_str(), hostTo.c_str()) == 0 || posix::FailErrno(errno);
}

} // namespace run::platform
