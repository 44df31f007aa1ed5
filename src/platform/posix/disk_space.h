// A test seam: a disk that fills up. Tests set how many more bytes file writes may
// put down; a write past that fails as a full disk does (errDiskFull).
#pragma once

#include <cstdint>

namespace run::platform::posix {

// bytes < 0: no limit (the start state).
void SetDiskSpace(std::int64_t bytes);
// Takes count bytes of the space left; false (nothing taken) when they do not fit.
bool TakeDiskSpace(std::int64_t count);

} // namespace run::platform::posix
