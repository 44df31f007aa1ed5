// Files, shaped after the Win32 handle calls. Paths are Windows paths; the backend
// maps them onto the host. Share modes are honoured by Windows only. Failures set
// LastError (platform/error.h).
#pragma once

#include <cstdint>
#include <string>

namespace run::platform {

using FileHandle = std::intptr_t;
constexpr FileHandle InvalidFileHandle = -1;

enum FileOpenMode : unsigned {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareExclusive = 0x0010,
  fmShareDenyWrite = 0x0020,
  fmShareDenyRead = 0x0030,
  fmShareDenyNone = 0x0040,
};

enum class SeekOrigin { Beginning, Current, End };

// Open an existing file; InvalidFileHandle on failure.
FileHandle FileOpen(const std::string& path, unsigned mode);
// Create a file or empty an existing one, open for writing; InvalidFileHandle on failure.
FileHandle FileCreate(const std::string& path);
// Create a file that is not there yet, open for reading and writing, as CREATE_NEW
// does: anything already at the path, a link included, fails with errAlreadyExists
// and is neither followed nor touched.
FileHandle FileCreateNew(const std::string& path);
// A new file for path, which does not exist yet, open for reading and writing but
// without a name in path's folder until FileLinkNew gives it one: a run that ends
// before leaves nothing behind, not even a partial file. Fails with errAlreadyExists
// when something is at path, and with errNotSupported where the system has no such
// files (the caller then writes a named temporary file).
FileHandle FileCreateNameless(const std::string& path);
// Gives a file of FileCreateNameless the name path, as a new entry: anything
// already at path fails with errAlreadyExists and is neither followed nor touched.
bool FileLinkNew(FileHandle handle, const std::string& path);
// Bytes transferred, or -1 on failure.
std::int32_t FileRead(FileHandle handle, void* buffer, std::int32_t count);
std::int32_t FileWrite(FileHandle handle, const void* buffer, std::int32_t count);
// Reads up to count bytes at offset, leaving the position where it was: the bytes
// read, or -1 on failure.
std::int32_t FileReadAt(FileHandle handle, void* buffer, std::int32_t count, std::int64_t offset);
// The new position, or -1 on failure.
std::int64_t FileSeek(FileHandle handle, std::int64_t offset, SeekOrigin origin);
bool FileTruncate(FileHandle handle);  // cut the file at the current position
// The file's size, without moving its position; -1 on failure.
std::int64_t FileGetSize(FileHandle handle);
// Copies up to count bytes from from's position to to's inside the system, moving
// both positions: the bytes copied, 0 at the end of from. -1 when the system cannot
// copy between the two (other file systems, no such call) or the copy failed, with
// nothing copied by this call: reading and writing then does the rest and reports
// the reason of a failure.
std::int64_t FileCopyRange(FileHandle from, FileHandle to, std::int64_t count);
void FileClose(FileHandle handle);
// Takes an exclusive lock on the whole file for this handle without waiting, as
// LockFileEx with LOCKFILE_FAIL_IMMEDIATELY does; false while another handle, in
// this process or another, holds it. Closing the handle releases the lock.
bool FileTryLock(FileHandle handle);

// Packed date and time of the last write (date in the high word, time in the low
// word, local time, two-second resolution); -1 when it cannot be read or packed.
std::int32_t FileGetDate(FileHandle handle);
// False when the date is not a valid packed date or the file's date cannot be set.
bool FileSetDate(FileHandle handle, std::int32_t age);

} // namespace run::platform
