#include "platform/file.h"

#include <fcntl.h>
#include <unistd.h>

namespace run::platform {

FileHandle FileOpen(const std::string& path, unsigned mode) {
  int flags = O_RDONLY;
  if ((mode & 3) == fmOpenWrite) flags = O_WRONLY;
  if ((mode & 3) == fmOpenReadWrite) flags = O_RDWR;
  const int fd = ::open(path.c_str(), flags | O_CLOEXEC);
  return fd < 0 ? InvalidFileHandle : fd;
}

FileHandle FileCreate(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  return fd < 0 ? InvalidFileHandle : fd;
}

std::int32_t FileRead(FileHandle handle, void* buffer, std::int32_t count) {
  if (count <= 0) return 0;
  return static_cast<std::int32_t>(::read(static_cast<int>(handle), buffer, static_cast<size_t>(count)));
}

std::int32_t FileWrite(FileHandle handle, const void* buffer, std::int32_t count) {
  if (count <= 0) return 0;
  return static_cast<std::int32_t>(::write(static_cast<int>(handle), buffer, static_cast<size_t>(count)));
}

std::int64_t FileSeek(FileHandle handle, std::int64_t offset, SeekOrigin origin) {
  const int whence = origin == SeekOrigin::Beginning ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  return ::lseek(static_cast<int>(handle), offset, whence);
}

bool FileTruncate(FileHandle handle) {
  const off_t at = ::lseek(static_cast<int>(handle), 0, SEEK_CUR);
  return at >= 0 && ::ftruncate(static_cast<int>(handle), at) == 0;
}

void FileClose(FileHandle handle) { ::close(static_cast<int>(handle)); }

} // namespace run::platform
