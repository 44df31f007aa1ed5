/*
 * Reads the version resource of an executable file. OpenFile maps the Windows-style path to a host
 * path and opens it read-only. Its Locate method finds the resource through
 * posix::FindVersionResource, with a pread-based reader. FileVersionInfoSize gives the resource
 * size, or 0 on failure. FileVersionInfo copies the resource into the caller's buffer, and
 * VerQueryFixedInfo parses the fixed part from such a buffer.
 */
#include "platform/version.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/error.h"
#include "platform/posix/error.h"
#include "platform/posix/pe_version.h"
#include "platform/posix/prefix.h"

namespace run::platform {

namespace {

class OpenFile {
public:
  explicit OpenFile(const std::string& path) {
    std::string host;
    if (!posix::MapPath(path, host)) return;
    Fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    // A failed open records errno as LastError; Locate then returns false without replacing it.
    if (Fd < 0) posix::FailErrno(errno);
  }
  ~OpenFile() {
    if (Fd >= 0) ::close(Fd);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;

  bool ReadAt(std::uint64_t offset, void* buffer, std::size_t size) const {
    // A short read counts as failure.
    return ::pread(Fd, buffer, size, static_cast<off_t>(offset)) == static_cast<ssize_t>(size);
  }

  // The version resource's place in the file; false with LastError set.
  bool Locate(std::uint64_t& offset, std::uint32_t& size) const {
    if (Fd < 0) return false;
    const posix::ImageReader read = [this](std::uint64_t at, void* buffer, std::size_t n) {
      // Offsets above INT64_MAX are refused before the cast to off_t could make them negative.
      return at <= static_cast<std::uint64_t>(INT64_MAX) && ReadAt(at, buffer, n);
    };
    // A file without a version resource sets errResourceTypeNotFound.
    return posix::FindVersionResource(read, offset, size) || posix::Fail(errResourceTypeNotFound);
  }

  int Fd = -1;
};

} // namespace

std::uint32_t FileVersionInfoSize(const std::string& path) {
  const OpenFile file(path);
  std::uint64_t offset = 0;
  std::uint32_t size = 0;
  return file.Locate(offset, size) ? size : 0;
}

bool FileVersionInfo(const std::string& path, std::uint32_t size, void* data) {
  const OpenFile file(path);
  std::uint64_t offset = 0;
  std::uint32_t available = 0;
  if (!file.Locate(offset, available)) return false;
  const std::uint32_t n = std::min(size, available);
  // The whole buffer is zeroed but only n bytes are read, so with size 100 and 60 available, bytes
  // 60 to 99 stay zero.
  std::memset(data, 0, size);
  // A short read is reported as EIO.
  return file.ReadAt(offset, data, n) || posix::FailErrno(EIO);
}

bool VerQueryFixedInfo(const void* data, std::uint32_t size, FixedFileInfo& info) {
  return posix::ParseFixedFileInfo(static_cast<const unsigned char*>(data), size, info);
}

} // namespace run::platform
