/*
 * Answers the Windows path queries on a POSIX host: fixed C: folders, and host paths given as Z:
 * paths through WindowsPathOf.
 */
#include "platform/paths.h"

#include <unistd.h>

#include <climits>

#include "platform/posix/prefix.h"

namespace run::platform {

std::string WindowsDirectory() { return "C:\\windows"; }

std::string SystemDirectory() { return "C:\\windows\\system32"; }

std::string ModuleFileName() {
  char buffer[PATH_MAX];
  const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
  return posix::WindowsPathOf(n > 0 ? std::string(buffer, static_cast<std::size_t>(n)) : "/");
}

std::string FullPathName(const std::string& path) {
  if (path.size() >= 2 && (path[1] == ':' || (path[0] == '\\' && path[1] == '\\'))) return path;
  if (!path.empty() && path[0] == '/') return posix::WindowsPathOf(path);
  char buffer[PATH_MAX];
  const std::string cwd = ::getcwd(buffer, sizeof buffer) ? buffer : "/";
  if (!path.empty() && path[0] == '\\') return "Z:" + path;
  return posix::WindowsPathOf(cwd) + (cwd == "/" ? "" : "\\") + path;
}

} // namespace run::platform
