// The failure of the last platform call on this thread, as Win32's GetLastError.
#pragma once

#include <cstdint>
#include <string>

namespace run::platform {

enum : std::uint32_t {
  errSuccess = 0,
  errFileNotFound = 2,
  errPathNotFound = 3,
  errAccessDenied = 5,
  errInvalidHandle = 6,
  errNotReady = 21,
  errGenFailure = 31,
  errNotSupported = 50,
  errFileExists = 80,
  errInvalidParameter = 87,
  errDiskFull = 112,
  errModNotFound = 126,
  errProcNotFound = 127,
  errDirNotEmpty = 145,
  errAlreadyExists = 183,
  errResourceTypeNotFound = 1813,
};

std::uint32_t LastError();
// The system's text for LastError(); where the backend knows more (a path that
// cannot be mapped onto the host) it says so.
std::string LastErrorText();

} // namespace run::platform
