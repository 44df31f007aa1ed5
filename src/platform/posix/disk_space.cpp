/*
 * One byte budget shared by all threads; a negative value means no limit.
 */
#include "platform/posix/disk_space.h"

#include <atomic>

namespace run::platform::posix {

namespace {
std::atomic<std::int64_t> gSpace{-1};
}

void SetDiskSpace(std::int64_t bytes) { gSpace = bytes; }

bool TakeDiskSpace(std::int64_t count) {
  std::int64_t space = gSpace.load();
  do {
    if (space < 0) return true;
    if (space < count) return false;
  } while (!gSpace.compare_exchange_weak(space, space - count));
  return true;
}

} // namespace run::platform::posix
