/*
 * Resolves a requested worker count, where 0 means one per reported processor, and never returns
 * less than one.
 */
#include "base/worker_count.h"

#include <algorithm>
#include <thread>

namespace run {

unsigned WorkerCount(unsigned workers) {
  return workers != 0 ? workers : std::max(1u, std::thread::hardware_concurrency());
}

} // namespace run
