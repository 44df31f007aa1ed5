/*
 * Milliseconds of the monotonic clock, cut to 32 bits, so the count wraps after 2^32 ms, about
 * 49.7 days.
 */
#include "platform/tick.h"

#include <time.h>

namespace run::platform {

std::uint32_t TickCount() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::uint32_t>(static_cast<std::uint64_t>(now.tv_sec) * 1000 +
                                    static_cast<std::uint64_t>(now.tv_nsec) / 1'000'000);
}

} // namespace run::platform
