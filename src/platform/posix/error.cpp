/*
 * Keeps the last failure of each thread as a Win32-style code with optional text, and turns errno
 * values and codes into that form. Fail and FailErrno record a failure and return false, so
 * callers can return them directly; LastError and LastErrorText read back what the calling thread
 * recorded. Without recorded text, LastErrorText falls back to a fixed message chosen by the code.
 */
#include "platform/posix/error.h"

#include <cerrno>

#include "platform/error.h"

namespace run::platform {

namespace {
// thread_local, so a failure on one thread never overwrites another's; each thread starts at
// errSuccess.
thread_local std::uint32_t gCode = errSuccess;
thread_local std::string gText;

// errno values not listed here, such as EIO, become errGenFailure; 0 becomes errSuccess.
std::uint32_t FromErrno(int error) {
  switch (error) {
    case 0: return errSuccess;
    case ENOENT: return errFileNotFound;
    case ENOTDIR: case ENAMETOOLONG: case ELOOP: return errPathNotFound;
    case EACCES: case EPERM: case EROFS: case EISDIR: case ETXTBSY: return errAccessDenied;
    case EBADF: return errInvalidHandle;
    case EEXIST: return errAlreadyExists;
    case ENOTEMPTY: return errDirNotEmpty;
    case ENOSPC: case EDQUOT: return errDiskFull;
    case EINVAL: return errInvalidParameter;
    case EOPNOTSUPP: return errNotSupported;
    default: return errGenFailure;
  }
}

// A code without its own message, errGenFailure included, gets the general device-failure text.
const char* SystemText(std::uint32_t code) {
  switch (code) {
    case errSuccess: return "The operation completed successfully.";
    case errFileNotFound: return "The system cannot find the file specified.";
    case errPathNotFound: return "The system cannot find the path specified.";
    case errAccessDenied: return "Access is denied.";
    case errInvalidHandle: return "The handle is invalid.";
    case errNotReady: return "The device is not ready.";
    case errNotSupported: return "The request is not supported.";
    case errFileExists: return "The file exists.";
    case errInvalidParameter: return "The parameter is incorrect.";
    case errDiskFull: return "There is not enough space on the disk.";
    case errModNotFound: return "The specified module could not be found.";
    case errProcNotFound: return "The specified procedure could not be found.";
    case errDirNotEmpty: return "The directory is not empty.";
    case errAlreadyExists: return "Cannot create a file when that file already exists.";
    case errResourceTypeNotFound: return "The specified resource type cannot be found in the image file.";
    default: return "A device attached to the system is not functioning.";
  }
}
} // namespace

std::uint32_t LastError() { return gCode; }

// Recorded text wins: after Fail(errAccessDenied, ReadOnlyText) this gives the read-only text
// rather than "Access is denied.".
std::string LastErrorText() { return gText.empty() ? SystemText(gCode) : gText; }

namespace posix {

// Each call replaces both values; a call without text clears the text of an earlier failure, so
// old text never goes with a new code.
void SetLastError(std::uint32_t code, std::string text) {
  gCode = code;
  gText = std::move(text);
}

bool FailErrno(int error) {
  SetLastError(FromErrno(error));
  return false;
}

bool Fail(std::uint32_t code, std::string text) {
  SetLastError(code, std::move(text));
  return false;
}

} // namespace posix
} // namespace run::platform
