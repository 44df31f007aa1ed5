// A window of class NAME exists while a live process holds a flock (shared or
// exclusive) on <prefix>/run/windows/NAME; the file alone, left by a process that
// ended, means nothing.
#include "platform/window.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "platform/posix/prefix.h"

namespace run::platform {

bool WindowClassExists(const std::string& className) {
  std::string host;
  if (className.empty() || className.find_first_of("\\/") != std::string::npos ||
      !posix::MapPath(posix::WindowsPathOf(posix::RunDir("windows")) + "\\" + className, host))
    return false;
  const int fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
  ::close(fd);
  return held;
}

} // namespace run::platform
