#include "run/builder/ordered_jobs.h"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "base/worker_count.h"

namespace run {

namespace {

class TOrderedJobs {
public:
  TOrderedJobs(std::size_t count, const std::function<void(std::size_t)> &job)
      : Job(job), Done(count, false), Failures(count) {}

  void Work() {
    for (;;) {
      std::size_t index;
      {
        const std::lock_guard lock(Lock);
        if (Stopped || Next == Done.size()) return;
        index = Next++;
      }
      std::exception_ptr failure;
      try {
        Job(index);
      } catch (...) {
        failure = std::current_exception();
      }
      {
        const std::lock_guard lock(Lock);
        Done[index] = true;
        Failures[index] = failure;
        // Every job before this one has been started already; the later ones would
        // not have run one by one.
        if (failure) Stopped = true;
      }
      Ended.notify_all();
    }
  }

  // Waits for the job at index; its failure, if any.
  std::exception_ptr Await(std::size_t index) {
    std::unique_lock lock(Lock);
    Ended.wait(lock, [&] { return Done[index]; });
    return Failures[index];
  }

  void Stop() {
    const std::lock_guard lock(Lock);
    Stopped = true;
  }

private:
  const std::function<void(std::size_t)> &Job;
  std::mutex Lock;
  std::condition_variable Ended;
  std::size_t Next = 0;
  bool Stopped = false;
  std::vector<bool> Done;
  std::vector<std::exception_ptr> Failures;
};

} // namespace

void RunOrderedJobs(std::size_t count, unsigned workers, const std::function<void()> &step,
                    const std::function<void(std::size_t)> &job) {
  const std::size_t threadCount = std::min<std::size_t>(WorkerCount(workers), count);
  TOrderedJobs jobs(count, job);
  std::vector<std::thread> threads;
  if (threadCount > 1)
    for (std::size_t t = 0; t < threadCount; ++t) {
      try {
        threads.emplace_back([&] { jobs.Work(); });
      } catch (const std::system_error &) {
        break; // the threads there are do the work
      }
    }
  if (threads.empty()) {
    for (std::size_t index = 0; index < count; ++index) {
      step();
      job(index);
    }
    return;
  }
  std::exception_ptr failure;
  try {
    for (std::size_t index = 0; index < count; ++index) {
      // The step comes before the job's failure is raised, as it would one by one.
      const std::exception_ptr jobFailure = jobs.Await(index);
      step();
      if (jobFailure) std::rethrow_exception(jobFailure);
    }
  } catch (...) {
    failure = std::current_exception();
    jobs.Stop();
  }
  for (std::thread &thread : threads)
    thread.join();
  if (failure) std::rethrow_exception(failure);
}

} // namespace run
