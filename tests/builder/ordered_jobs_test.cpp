#include "run/builder/ordered_jobs.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <stdexcept>
#include <thread>
#include <vector>

namespace run {
namespace {

std::string FailureOf(const std::function<void()> &action) {
  try {
    action();
  } catch (const std::runtime_error &e) {
    return e.what();
  }
  return "none";
}

TEST(RunOrderedJobs, RunsEveryJobOnceWithAStepEach) {
  for (unsigned workers : {0u, 1u, 3u, 16u}) {
    std::vector<std::atomic<int>> runs(50);
    int steps = 0;
    RunOrderedJobs(runs.size(), workers, [&] { ++steps; }, [&](std::size_t i) { ++runs[i]; });
    EXPECT_EQ(steps, 50) << workers;
    for (const auto &count : runs)
      EXPECT_EQ(count, 1) << workers;
  }
  RunOrderedJobs(0, 4, [] { FAIL(); }, [](std::size_t) { FAIL(); });
}

// Job 3 fails first; job 1 fails only after it. The failure reported is job 1's,
// after two steps, as one by one.
TEST(RunOrderedJobs, TheFirstFailureInOrderWins) {
  std::promise<void> threeFailed;
  std::shared_future<void> waited = threeFailed.get_future().share();
  int steps = 0;
  const std::string failure = FailureOf([&] {
    RunOrderedJobs(8, 4, [&] { ++steps; }, [&](std::size_t i) {
      if (i == 3) {
        threeFailed.set_value();
        throw std::runtime_error("three");
      }
      if (i == 1) {
        waited.wait();
        throw std::runtime_error("one");
      }
    });
  });
  EXPECT_EQ(failure, "one");
  EXPECT_EQ(steps, 2);
}

// A step that fails (the host's cancel) stops the jobs and is what is raised.
TEST(RunOrderedJobs, AFailingStepStopsTheJobs) {
  for (unsigned workers : {1u, 4u}) {
    std::atomic<std::size_t> started{0};
    int steps = 0;
    const std::string failure = FailureOf([&] {
      RunOrderedJobs(1000, workers, [&] {
        if (++steps == 3) throw std::runtime_error("cancelled");
      }, [&](std::size_t) {
        ++started;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      });
    });
    EXPECT_EQ(failure, "cancelled") << workers;
    EXPECT_LT(started, 1000u) << workers;
  }
}

} // namespace
} // namespace run
