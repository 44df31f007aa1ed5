// The copies of an install pass on a second thread, while the calling thread opens
// the next files (and, where it would wait, copies the next one itself): to the
// calling thread (and to the progress window it reports to) they look as if they
// ran one after the other. Each copy's file is committed only after the files
// queued before it, by whichever thread ends the copy that lets it go (no thread
// sleeps for its turn); progress, the work that follows a copy and the first
// failure come in the order the copies were queued. After a failure no copy queued
// after it is started or committed; once the calling thread stops waiting (a
// cancel), none at all.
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

  // Progress goes to window's progress proc (none without a window).
  explicit TCopyQueue(ISetupCallBack *window);
  // Stops: copies not yet begun are dropped, with what they hold.
  ~TCopyQueue();
  TCopyQueue(const TCopyQueue &) = delete;
  TCopyQueue &operator=(const TCopyQueue &) = delete;

  // A job to be queued. Its source reports the bytes read through Progress(job),
  // from either thread; the window hears them when the job's turn has come.
  TJobPtr NewJob();
  // False with one processor (or no thread to be had): the copies are then better
  // made one by one by their callers, whose progress reaches the window as it goes.
  bool Parallel() const { return Worker.joinable(); }
  TSetupProgressProc Progress(const TJobPtr &job);
  // Queues job, of about size bytes: copy runs on the worker (or, if small, on this
  // thread) once the jobs queued before it have begun; commit runs once copy and
  // the commits of the jobs before it have succeeded, on either thread; done runs
  // on this thread, in order, after commit. Reports the jobs that have ended
  // meanwhile, and works or waits while too many are open.
  void Add(const TJobPtr &job, std::int64_t size, std::function<void()> copy, std::function<void()> commit,
           std::function<void()> done);
  // Waits for every job queued, reporting each; raises the first failure.
  void Finish();

private:
  void Work();
  // Runs job's copy (on either thread), then the commits whose turn has come.
  void Run(const TJobPtr &job);
  // Commits the copied jobs at the front of Open, in order, unless another thread
  // does (under Lock, released while a commit runs).
  void CommitReady(std::unique_lock<std::mutex> &lock);
  // Notes how job ended (under Lock); a failure stops the jobs after it.
  void End(const TJobPtr &job, std::exception_ptr failure);
  // Ends every job numbered seq or later that is not under way (not yet begun, or
  // copied and waiting for its commit) as cancelled (under Lock).
  void DropWaiting(std::uint64_t seq);
  // Tells the window what the jobs at the front have copied, and hands on those
  // that have ended: done, or the failure raised.
  void Report();
  // Copies the next jobs, or sleeps, until no more than unended jobs are open, the
  // oldest has ended or moved, or the copies stop.
  void Wait(std::size_t unended);
  // Runs step; where it raises, the copies stop first.
  void Guarded(const std::function<void()> &step);
  void Stop();

  // Open files per job (source and the new file): well under the usual limit.
  static constexpr std::size_t MaxOpen = 32;
  // An idle worker is woken once this many copies wait (or the calling thread
  // waits), not for every one: each wake is a trip through the system.
  static constexpr std::size_t WakeBatch = 4;
  // The calling thread, waiting, is woken for a file's progress in steps this large;
  // it copies a file itself only up to this size, as the window hears nothing
  // meanwhile (and on Windows would stop answering).
  static constexpr std::int64_t WakeStep = 1 << 20;

  TSetupProgressProc WindowProgress;
  TSetupProgressTotals *Totals = nullptr;
  std::deque<TJobPtr> Queued; // not yet reported, in order (the calling thread's)
  std::uint64_t NextSeq = 0;  // the calling thread's: the number of the next job
  std::mutex Lock;
  std::condition_variable WorkerWake, CallerWake;
  // Under Lock.
  std::deque<TJobPtr> ToCopy; // not yet begun
  std::deque<TJobPtr> Open;   // queued and not yet ended, in order
  bool Committing = false;    // a thread works through the commits
  std::uint64_t FailedSeq = NoFailure; // the first job in order that failed
  static constexpr std::uint64_t NoFailure = ~std::uint64_t{0};
  bool Stopping = false;
  bool Idle = false;    // the worker sleeps
  bool Waiting = false; // the calling thread sleeps, until no more than WakeAt are open
  std::size_t WakeAt = 0;
  std::thread Worker;
};

} // namespace run
