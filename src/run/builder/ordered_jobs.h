// Jobs run several at once that look, to the calling thread, as if they ran one
// after the other: steps in order, the first failure in order.
#pragma once

#include <cstddef>
#include <functional>

namespace run {

// Runs job(0) .. job(count - 1) on up to workers threads (0: one per processor).
// The calling thread calls step() once for each job, in order: before the job when
// the jobs run one by one (a single worker, a single job), after it has ended
// otherwise. The failure of the first job in order that failed is raised once every
// job started has ended; jobs after it may have run, and no further job is started.
// A step that raises stops the jobs alike.
void RunOrderedJobs(std::size_t count, unsigned workers, const std::function<void()> &step,
                    const std::function<void(std::size_t)> &job);

} // namespace run
