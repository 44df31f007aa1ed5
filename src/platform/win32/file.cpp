/*
 * Implements the file layer over CreateFileW handles: open modes combine an access field in the
 * low two bits with a share field in bits 4 to 7, and FileHandle carries the HANDLE, with
 * InvalidFileHandle standing for INVALID_HANDLE_VALUE. Reads and writes return byte counts or -1,
 * offsets and sizes are 64-bit, and file dates are local DOS date and time pairs packed into one
 * 32-bit value. Nameless files and handle-to-handle copies are not offered here, so callers must
 * fall back to named files and read/write loops.
 */
#include "platform/file.h"

#include <windows.h>

#include "platform/win32/wide.h"

namespace run::platform {

namespace {

HANDLE AsHandle(FileHandle handle) { return reinterpret_cast<HANDLE>(handle); }

DWORD ShareOf(unsigned mode) {
  switch (mode & 0xF0) {
    case fmShareExclusive: return 0;
    case fmShareDenyWrite: return FILE_SHARE_READ;
    case fmShareDenyRead: return FILE_SHARE_WRITE;
    case fmShareDenyNone: return FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    default: return FILE_SHARE_READ;  // no share mode given: others may read
  }
}

// Only the two access bits count; any value other than write or read-write opens for reading.
DWORD AccessOf(unsigned mode) {
  switch (mode & 0x03) {
    case fmOpenWrite: return GENERIC_WRITE;
    case fmOpenReadWrite: return GENERIC_READ | GENERIC_WRITE;
    default: return GENERIC_READ;
  }
}

// Every open adds FILE_ATTRIBUTE_NORMAL and no security attributes; on failure the system's last
// error is left for the caller.
FileHandle Open(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags = 0) {
  const HANDLE handle = ::CreateFileW(win32::Wide(path).c_str(), access, share, nullptr, disposition,
                                      FILE_ATTRIBUTE_NORMAL | flags, nullptr);
  return handle == INVALID_HANDLE_VALUE ? InvalidFileHandle : reinterpret_cast<FileHandle>(handle);
}

} // namespace

// Opens existing files only; a missing file fails instead of being created.
FileHandle FileOpen(const std::string& path, unsigned mode) {
  return Open(path, AccessOf(mode), ShareOf(mode), OPEN_EXISTING);
}

// Empties an existing file or creates a new one; others may only read while it is open.
FileHandle FileCreate(const std::string& path) {
  return Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS);
}

FileHandle FileCreateNew(const std::string& path) {
  // A link already at the path is an existing name, never a way to somewhere else.
  const FileHandle handle = Open(path, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_NEW,
                                 FILE_FLAG_OPEN_REPARSE_POINT);
  // CREATE_NEW says ERROR_FILE_EXISTS; callers know one code for "already there".
  if (handle == InvalidFileHandle && ::GetLastError() == ERROR_FILE_EXISTS) ::SetLastError(ERROR_ALREADY_EXISTS);
  return handle;
}

// Windows has no nameless files that can be linked later: callers write a named
// temporary file.
FileHandle FileCreateNameless(const std::string&) {
  ::SetLastError(ERROR_NOT_SUPPORTED);
  return InvalidFileHandle;
}

bool FileLinkNew(FileHandle, const std::string&) {
  ::SetLastError(ERROR_NOT_SUPPORTED);
  return false;
}

std::int32_t FileRead(FileHandle handle, void* buffer, std::int32_t count) {
  DWORD done = 0;
  // A negative count is refused before the cast to DWORD could turn it into a huge length.
  if (count < 0 || !::ReadFile(AsHandle(handle), buffer, static_cast<DWORD>(count), &done, nullptr)) return -1;
  return static_cast<std::int32_t>(done);
}

std::int32_t FileReadAt(FileHandle handle, void* buffer, std::int32_t count, std::int64_t offset) {
  // A read at an offset through a synchronous handle moves its position: it is put back.
  const std::int64_t position = FileSeek(handle, 0, SeekOrigin::Current);
  // When the current position cannot be read, the read is not tried, since the position could not
  // be put back.
  if (count < 0 || position < 0) return -1;
  OVERLAPPED at{};
  at.Offset = static_cast<DWORD>(offset);
  // Splits the 64-bit offset into the two halves OVERLAPPED wants; e.g. 0x100000010 gives Offset
  // 0x10 and OffsetHigh 1.
  at.OffsetHigh = static_cast<DWORD>(static_cast<std::uint64_t>(offset) >> 32);
  DWORD done = 0;
  // A read at or past the end reports ERROR_HANDLE_EOF, which is taken as a successful read of
  // done bytes, not a failure.
  const bool read = ::ReadFile(AsHandle(handle), buffer, static_cast<DWORD>(count), &done, &at) ||
                    ::GetLastError() == ERROR_HANDLE_EOF;
  // The old position is restored whether or not the read worked.
  FileSeek(handle, position, SeekOrigin::Beginning);
  return read ? static_cast<std::int32_t>(done) : -1;
}

std::int32_t FileWrite(FileHandle handle, const void* buffer, std::int32_t count) {
  DWORD done = 0;
  if (count < 0 || !::WriteFile(AsHandle(handle), buffer, static_cast<DWORD>(count), &done, nullptr)) return -1;
  return static_cast<std::int32_t>(done);
}

std::int64_t FileSeek(FileHandle handle, std::int64_t offset, SeekOrigin origin) {
  LARGE_INTEGER distance, position;
  distance.QuadPart = offset;
  const DWORD method = origin == SeekOrigin::Beginning ? FILE_BEGIN : origin == SeekOrigin::Current ? FILE_CURRENT : FILE_END;
  // Returns the new absolute position, or -1 on failure.
  if (!::SetFilePointerEx(AsHandle(handle), distance, &position, method)) return -1;
  return position.QuadPart;
}

// Cuts the file at the current position, so callers seek there first.
bool FileTruncate(FileHandle handle) { return ::SetEndOfFile(AsHandle(handle)) != 0; }

std::int64_t FileGetSize(FileHandle handle) {
  LARGE_INTEGER size;
  return ::GetFileSizeEx(AsHandle(handle), &size) ? size.QuadPart : -1;
}

// Win32 has no copy between two open handles: callers read and write.
std::int64_t FileCopyRange(FileHandle, FileHandle, std::int64_t) { return -1; }

void FileClose(FileHandle handle) {
  // Closing InvalidFileHandle does nothing, so a failed open can be closed without a check.
  if (handle != InvalidFileHandle) ::CloseHandle(AsHandle(handle));
}

bool FileTryLock(FileHandle handle) {
  // Takes an exclusive lock on the range from offset 0 with MAXDWORD in both length halves,
  // failing at once when another handle holds it.
  OVERLAPPED from{};
  return ::LockFileEx(AsHandle(handle), LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD,
                      &from) != 0;
}

// Packs the DOS date into the high 16 bits and the DOS time into the low 16, in local time; e.g.
// date 0x5A21 and time 0x6000 give 0x5A216000. Any failed conversion gives -1.
std::int32_t FileGetDate(FileHandle handle) {
  FILETIME written, local;
  WORD date = 0, time = 0;
  if (!::GetFileTime(AsHandle(handle), nullptr, nullptr, &written) || !::FileTimeToLocalFileTime(&written, &local) ||
      !::FileTimeToDosDateTime(&local, &date, &time))
    return -1;
  return static_cast<std::int32_t>((static_cast<std::uint32_t>(date) << 16) | time);
}

bool FileSetDate(FileHandle handle, std::int32_t age) {
  // Unpacks the layout FileGetDate produces, turns local time back into UTC and sets only the
  // last-write time.
  const auto packed = static_cast<std::uint32_t>(age);
  FILETIME local, written;
  if (!::DosDateTimeToFileTime(static_cast<WORD>(packed >> 16), static_cast<WORD>(packed & 0xFFFF), &local) ||
      !::LocalFileTimeToFileTime(&local, &written))
    return false;
  return ::SetFileTime(AsHandle(handle), nullptr, nullptr, &written) != 0;
}

} // namespace run::platform
