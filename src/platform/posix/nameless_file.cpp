#include "platform/posix/nameless_file.h"

#include <fcntl.h>

#include <cerrno>

namespace run::platform::posix {

int OpenNameless(const std::string& dir, mode_t mode) {
  const int fd = ::open(dir.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
  // Older kernels say EISDIR, some file systems EINVAL.
  if (fd < 0 && (errno == EISDIR || errno == EINVAL)) errno = EOPNOTSUPP;
  return fd;
}

} // namespace run::platform::posix
