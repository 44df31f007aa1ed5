// The copies of an install pass on a second thread, while the calling thread opens
// the next files: to the calling thread (and to the progress window it reports to)
// they look as if they ran one after the other. Progress, the work that follows a
// copy and the first failure come in the order the copies were queued; after a
// failure, or once the calling thread stops waiting (a cancel), no further copy is
// started and the one under way is not committed.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

#include "install/setup_callback.h"

namespace run {

class TCopyQueue {
public:
  class TJob;
  using TJobPtr = std::shared_ptr<TJob>;

  // Progress goes to window's progress proc (none without a window). With one
  // processor the copies run on the calling thread, each as it is queued.
  explicit TCopyQueue(ISetupCallBack *window);
  // Stops: copies not yet begun are dropped, with what they hold.
  ~TCopyQueue();
  TCopyQueue(const TCopyQueue &) = delete;
  TCopyQueue &operator=(const TCopyQueue &) = delete;

  // A job to be queued. Its source reports the bytes read through Progress(job),
  // from either thread; the window hears them when the job's turn has come.
  TJobPtr NewJob();
  TSetupProgressProc Progress(const TJobPtr &job);
  // Queues job: copy runs on the worker after the jobs queued before, and done runs
  // on this thread, in order, once copy has succeeded. Reports the jobs that have
  // ended meanwhile, and waits for the oldest while too many are open.
  void Add(const TJobPtr &job, std::function<void()> copy, std::function<void()> done);
  // Waits for every job queued, reporting each; raises the first failure.
  void Finish();
  // Whether the copies stop: a copy asks before it commits its file.
  bool Stopped();

private:
  void Work();
  // Tells the window what the jobs at the front have copied, and hands on those
  // that have ended: done, or the failure raised.
  void Report();
  // Sleeps until no more than unended jobs have not ended, the oldest has ended or
  // moved, or the copies stop.
  void Wait(std::size_t unended);
  // Runs step; where it raises, the copies stop first.
  void Guarded(const std::function<void()> &step);
  void Stop();

  // Open files per job (source and the new file): well under the usual limit.
  static constexpr std::size_t MaxOpen = 32;
  // An idle worker is woken once this many copies wait (or the calling thread
  // waits), not for every one: each wake is a trip through the system.
  static constexpr std::size_t WakeBatch = 4;
  // The calling thread, waiting, is woken for a file's progress in steps this large.
  static constexpr std::int64_t WakeStep = 1 << 20;

  TSetupProgressProc WindowProgress;
  TSetupProgressTotals *Totals = nullptr;
  std::deque<TJobPtr> Queued; // not yet reported, in order (the calling thread's)
  std::mutex Lock;
  std::condition_variable WorkerWake, CallerWake;
  // Under Lock.
  std::deque<TJobPtr> ToCopy; // not yet begun
  std::size_t Unended = 0;    // handed to the worker and not yet ended
  bool Stopping = false;
  bool Idle = false;    // the worker sleeps
  bool Waiting = false; // the calling thread sleeps, until Unended <= WakeAt
  std::size_t WakeAt = 0;
  std::thread Worker;
};

} // namespace run
