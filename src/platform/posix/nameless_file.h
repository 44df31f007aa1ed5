// Files without a name (O_TMPFILE): written whole before anything can see them.
#pragma once

#include <sys/types.h>

#include <string>

namespace run::platform::posix {

// A new file without a name in the host folder dir, open for reading and writing:
// its descriptor, or -1 with errno set; EOPNOTSUPP where the kernel or the file
// system has no such files, so the caller makes a named one instead.
int OpenNameless(const std::string& dir, mode_t mode);

} // namespace run::platform::posix
