#include "platform/file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <mutex>
#include <string>
#include <unordered_map>

#include "platform/error.h"
#include "platform/posix/disk_space.h"
#include "platform/posix/dos_date.h"
#include "platform/posix/error.h"
#include "platform/posix/nameless_file.h"
#include "platform/posix/prefix.h"

namespace run::platform {

namespace {
int Fd(FileHandle handle) { return static_cast<int>(handle); }

// Windows refuses to open a directory as a file, and to write a read-only file even
// for an administrator; POSIX lets root write anything, so the write bits are
// checked here.
bool MayOpen(const std::string& host, bool forWriting) {
  struct stat st;
  if (::stat(host.c_str(), &st) != 0) return true;  // open reports what is missing
  if (S_ISDIR(st.st_mode)) return posix::Fail(errAccessDenied);
  if (forWriting && (st.st_mode & 0222) == 0) return posix::Fail(errAccessDenied, posix::ReadOnlyText);
  return true;
}

// What the kernel reads ahead of a sequential reader anyway (128 KiB by default).
constexpr off_t ReadAheadBytes = 128 * 1024;
// What is asked for at once when a file is opened for reading.
constexpr off_t EarlyReadBytes = 1 << 20;

// The nameless files not yet closed, with the name and host name each was made
// for: the name it is given as a rule, which then needs no second mapping. A file
// may be made on one thread and named on another.
class TNamelessFiles {
public:
  void Add(FileHandle handle, const std::string& path, const std::string& host) {
    const std::lock_guard guard(Lock);
    Files[handle] = {path, host};
  }
  // The host name handle was made for when path is its name.
  bool HostOf(FileHandle handle, const std::string& path, std::string& host) {
    const std::lock_guard guard(Lock);
    const auto found = Files.find(handle);
    if (found == Files.end() || found->second.first != path) return false;
    host = found->second.second;
    return true;
  }
  bool Holds(FileHandle handle) {
    const std::lock_guard guard(Lock);
    return Files.count(handle) != 0;
  }
  void Remove(FileHandle handle) {
    const std::lock_guard guard(Lock);
    Files.erase(handle);
  }

private:
  std::mutex Lock;
  std::unordered_map<FileHandle, std::pair<std::string, std::string>> Files;
};

TNamelessFiles& NamelessFiles() {
  static auto* files = new TNamelessFiles;  // never destroyed: files may be closed from exit handlers
  return *files;
}

// The size fstat gave as the last file this thread opened for reading was opened:
// the stream asks for it at once, and is given it without asking the system again.
struct TOpenedSize {
  FileHandle Handle = InvalidFileHandle;
  std::int64_t Size = 0;
};
thread_local TOpenedSize OpenedSize;

// A handle just made: a size noted for an earlier file of the same number is gone
// (that file may have been closed on another thread, which cannot clear this one's
// note).
void ForgetOpenedSize(int fd) {
  if (fd == OpenedSize.Handle) OpenedSize.Handle = InvalidFileHandle;
}

FileHandle Opened(int fd) {
  ForgetOpenedSize(fd);
  if (fd >= 0) return fd;
  posix::FailErrno(errno);
  return InvalidFileHandle;
}

// Nearly every file read is named in the case it has: it is opened by that name at
// once, and the mapping (which finds a name without regard to case) runs only where
// that fails, without asking again for the name it knows missing.
FileHandle OpenForReading(const std::string& path) {
  std::string host;
  if (!posix::ExactHostPath(path, host)) host.clear();
  if (!host.empty() && posix::InMissingFolder(host)) {
    posix::Fail(errFileNotFound);
    return InvalidFileHandle;
  }
  int fd = host.empty() ? -1 : ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    const bool exactAbsent = !host.empty() && (errno == ENOENT || errno == ENOTDIR);
    posix::TMapped mapped;
    if (!posix::MapPath(path, host, mapped, exactAbsent)) return InvalidFileHandle;
    // A name the mapping found missing (in a folder whose listing is kept) is not
    // asked for again.
    if (!mapped.Exists) {
      posix::Fail(errFileNotFound);
      return InvalidFileHandle;
    }
    fd = ::open(host.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return Opened(fd);
  }
  // Checked once open (one fstat rather than a stat of the path before).
  struct stat st;
  if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
    ::close(fd);
    posix::Fail(errAccessDenied);
    return InvalidFileHandle;
  }
  // Files opened for reading are read from start to end: a larger read-ahead pays
  // where they come from a disc or a cold disk, for files past the usual read-ahead.
  if (st.st_size > ReadAheadBytes) ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
  OpenedSize = {fd, st.st_size};
  return fd;
}
} // namespace

FileHandle FileOpen(const std::string& path, unsigned mode) {
  const unsigned access = mode & 3;
  if (access == fmOpenRead) return OpenForReading(path);
  std::string host;
  posix::TMapped mapped;
  if (!posix::MapPath(path, host, mapped)) return InvalidFileHandle;
  if (!mapped.Exists) {
    posix::Fail(errFileNotFound);
    return InvalidFileHandle;
  }
  // Checked before, so that a read-only file is not touched.
  if (!MayOpen(host, true)) return InvalidFileHandle;
  return Opened(::open(host.c_str(), (access == fmOpenWrite ? O_WRONLY : O_RDWR) | O_CLOEXEC));
}

FileHandle FileCreate(const std::string& path) {
  std::string host;
  if (!posix::MapPath(path, host) || !MayOpen(host, true)) return InvalidFileHandle;
  return Opened(::open(host.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
}

FileHandle FileCreateNew(const std::string& path) {
  std::string host;
  if (!posix::MapPath(path, host)) return InvalidFileHandle;
  return Opened(::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666));
}

FileHandle FileCreateNameless(const std::string& path) {
  std::string host;
  posix::TMapped mapped;
  // The folder's listing knows the name in any case; linking would refuse an entry
  // that came meanwhile anyway.
  if (!posix::MapPath(path, host, mapped, true)) return InvalidFileHandle;
  if (mapped.Exists) {
    posix::Fail(errAlreadyExists);
    return InvalidFileHandle;
  }
  const int fd = posix::OpenNameless(host.substr(0, host.rfind('/') + 1), 0666);
  if (fd < 0) {
    posix::FailErrno(errno);
    return InvalidFileHandle;
  }
  ForgetOpenedSize(fd);
  NamelessFiles().Add(fd, path, host);
  return fd;
}

bool FileLinkNew(FileHandle handle, const std::string& path) {
  std::string host;
  if (!NamelessFiles().HostOf(handle, path, host) && !posix::MapPath(path, host)) return false;
  // AT_EMPTY_PATH links the file itself where the process may (with
  // CAP_DAC_READ_SEARCH); elsewhere the descriptor's name under /proc does, which
  // needs no privilege. Which one works is learnt once.
  static std::atomic<bool> byProc{false};
  if (!byProc.load(std::memory_order_relaxed)) {
    if (::linkat(Fd(handle), "", AT_FDCWD, host.c_str(), AT_EMPTY_PATH) == 0) return true;
    if (errno != ENOENT && errno != EPERM) return posix::FailErrno(errno);
    byProc.store(true, std::memory_order_relaxed);
  }
  const std::string self = "/proc/self/fd/" + std::to_string(Fd(handle));
  return ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, host.c_str(), AT_SYMLINK_FOLLOW) == 0 || posix::FailErrno(errno);
}

std::int32_t FileRead(FileHandle handle, void* buffer, std::int32_t count) {
  if (count <= 0) return 0;
  const ssize_t n = ::read(Fd(handle), buffer, static_cast<size_t>(count));
  if (n < 0) posix::FailErrno(errno);
  return static_cast<std::int32_t>(n);
}

std::int32_t FileReadAt(FileHandle handle, void* buffer, std::int32_t count, std::int64_t offset) {
  if (count <= 0) return 0;
  const ssize_t n = ::pread(Fd(handle), buffer, static_cast<size_t>(count), static_cast<off_t>(offset));
  if (n < 0) posix::FailErrno(errno);
  return static_cast<std::int32_t>(n);
}

std::int32_t FileWrite(FileHandle handle, const void* buffer, std::int32_t count) {
  if (count <= 0) return 0;
  if (!posix::TakeDiskSpace(count)) {
    posix::Fail(errDiskFull);
    return -1;
  }
  const ssize_t n = ::write(Fd(handle), buffer, static_cast<size_t>(count));
  if (n < 0) posix::FailErrno(errno);
  return static_cast<std::int32_t>(n);
}

std::int64_t FileSeek(FileHandle handle, std::int64_t offset, SeekOrigin origin) {
  const int whence = origin == SeekOrigin::Beginning ? SEEK_SET : origin == SeekOrigin::Current ? SEEK_CUR : SEEK_END;
  return ::lseek(Fd(handle), offset, whence);
}

bool FileTruncate(FileHandle handle) {
  const off_t at = ::lseek(Fd(handle), 0, SEEK_CUR);
  return at >= 0 && ::ftruncate(Fd(handle), at) == 0;
}

std::int64_t FileGetSize(FileHandle handle) {
  if (handle == OpenedSize.Handle) {
    OpenedSize.Handle = InvalidFileHandle;  // once: later the file may have grown
    // A stream asks for the size as it is made, to read the file (a look at a date
    // does not): the reading starts now, in the background, so that a file opened
    // while others are copied is on its way from a cold disk when its turn comes.
    ::posix_fadvise(Fd(handle), 0, std::min<off_t>(OpenedSize.Size, EarlyReadBytes), POSIX_FADV_WILLNEED);
    return OpenedSize.Size;
  }
  struct stat st;
  if (::fstat(Fd(handle), &st) == 0) return st.st_size;
  posix::FailErrno(errno);
  return -1;
}

std::int64_t FileCopyRange(FileHandle from, FileHandle to, std::int64_t count) {
  if (count <= 0) return 0;
  if (!posix::TakeDiskSpace(count)) return -1;  // writing reports the full disk
  const ssize_t n = ::copy_file_range(Fd(from), nullptr, Fd(to), nullptr, static_cast<size_t>(count), 0);
  if (n >= 0) {
    posix::TakeDiskSpace(n - count);  // what was not copied is given back
    return n;
  }
  posix::TakeDiskSpace(-count);
  posix::FailErrno(errno);
  return -1;
}

void FileClose(FileHandle handle) {
  NamelessFiles().Remove(handle);
  if (handle == OpenedSize.Handle) OpenedSize.Handle = InvalidFileHandle;
  if (handle != InvalidFileHandle) ::close(Fd(handle));
}

bool FileTryLock(FileHandle handle) {
  if (::flock(Fd(handle), LOCK_EX | LOCK_NB) == 0) return true;
  return posix::FailErrno(errno);
}

std::int32_t FileGetDate(FileHandle handle) {
  struct stat st;
  if (::fstat(Fd(handle), &st) == 0) return posix::PackDate(st.st_mtime);
  posix::FailErrno(errno);
  return -1;
}

bool FileSetDate(FileHandle handle, std::int32_t age) {
  std::time_t time = 0;
  if (!posix::UnpackDate(age, time)) return posix::Fail(errInvalidParameter);
  // As on Windows, setting a date needs a handle opened for writing (a nameless
  // file always is).
  if (!NamelessFiles().Holds(handle)) {
    const int flags = ::fcntl(Fd(handle), F_GETFL);
    if (flags < 0) return posix::FailErrno(errno);
    if ((flags & O_ACCMODE) == O_RDONLY) return posix::Fail(errAccessDenied);
  }
  const timespec times[2] = {{0, UTIME_OMIT}, {time, 0}};
  return ::futimens(Fd(handle), times) == 0 || posix::FailErrno(errno);
}

} // namespace run::platform
