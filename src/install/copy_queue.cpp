#include "install/copy_queue.h"

#include <system_error>

#include "base/exception.h"
#include "base/worker_count.h"

namespace run {

class TCopyQueue::TJob {
public:
  std::function<void()> Copy, Commit, Done;
  std::uint64_t Seq = 0;
  std::int64_t Size = 0;
  // Under the queue's lock: the last byte position reported (-1: none yet), the
  // position the calling thread was last woken for, whether the copy has run (and
  // the commit waits for its turn), whether the job has ended and how.
  std::int64_t Position = -1;
  std::int64_t Woken = 0;
  bool Copied = false;
  bool Ended = false;
  std::exception_ptr Failure;
  // The calling thread's: what the window has heard of the job.
  bool Begun = false;
  std::int64_t Reported = -1;

  // Ends the job as cancelled, its steps dropped: its files are closed (and a named
  // temporary file removed) with them, a copied file left unfinished.
  void Cancel() {
    Copy = nullptr;
    Commit = nullptr;
    Ended = true;
    Failure = std::make_exception_ptr(EAbort());
  }
};

TCopyQueue::TCopyQueue(ISetupCallBack *window) {
  if (window) {
    WindowProgress = window->GetProgressProc();
    Totals = window->GetProgressTotals();
  }
  if (WorkerCount(0) < 2) return;
  try {
    Worker = std::thread([this] { Work(); });
  } catch (const std::system_error &) {
    // No thread to be had: the copies run here.
  }
}

TCopyQueue::~TCopyQueue() { Stop(); }

void TCopyQueue::Stop() {
  {
    const std::lock_guard guard(Lock);
    Stopping = true;
    DropWaiting(0);
  }
  WorkerWake.notify_one();
  if (Worker.joinable()) Worker.join();
}

void TCopyQueue::DropWaiting(std::uint64_t seq) {
  for (const TJobPtr &job : ToCopy)
    if (job->Seq >= seq) job->Cancel();
  std::erase_if(ToCopy, [](const TJobPtr &job) { return job->Ended; });
  for (const TJobPtr &job : Open)
    if (job->Seq >= seq && job->Copied) job->Cancel();
  std::erase_if(Open, [](const TJobPtr &job) { return job->Ended; });
}

void TCopyQueue::End(const TJobPtr &job, std::exception_ptr failure) {
  job->Ended = true;
  job->Failure = failure;
  std::erase(Open, job);
  if (failure && job->Seq < FailedSeq) {
    // One by one, the copies after a failed one would not have run.
    FailedSeq = job->Seq;
    DropWaiting(job->Seq + 1);
  }
  if (Waiting && (Open.size() <= WakeAt || failure)) CallerWake.notify_one();
}

TCopyQueue::TJobPtr TCopyQueue::NewJob() {
  auto job = std::make_shared<TJob>();
  // Numbered as it is made, so that its source, once opened, already knows of a
  // failure before it.
  job->Seq = NextSeq++;
  return job;
}

TSetupProgressProc TCopyQueue::Progress(const TJobPtr &job) {
  // The job is held by the queue until it is reported, which is after its last byte.
  return [this, raw = job.get()](std::int64_t position, std::int64_t, TSetupProgressTotals *) {
    if (position < 0) return true; // a file's start: the window hears it in turn
    bool wake = false;
    {
      const std::lock_guard guard(Lock);
      // A cancel, or the failure of a copy before, ends the copy under way.
      if (Stopping || FailedSeq < raw->Seq) throw EAbort();
      raw->Position = position;
      if (Waiting && position - raw->Woken >= WakeStep) {
        raw->Woken = position;
        wake = true;
      }
    }
    if (wake) CallerWake.notify_one();
    return true;
  };
}

void TCopyQueue::Add(const TJobPtr &job, std::int64_t size, std::function<void()> copy,
                     std::function<void()> commit, std::function<void()> done) {
  job->Size = size;
  job->Copy = std::move(copy);
  job->Commit = std::move(commit);
  job->Done = std::move(done);
  Queued.push_back(job);
  bool wake = false;
  {
    const std::lock_guard guard(Lock);
    // After a failure nothing more is copied: the failure is raised before this
    // job's turn comes.
    if (Stopping || FailedSeq != NoFailure) {
      job->Cancel();
    } else {
      ToCopy.push_back(job);
      Open.push_back(job);
      wake = Idle && ToCopy.size() >= WakeBatch;
    }
  }
  if (wake) WorkerWake.notify_one();
  Guarded([&] {
    Report();
    if (Queued.size() < MaxOpen) return;
    Wait(MaxOpen / 2);
    Report();
  });
}

void TCopyQueue::Finish() {
  Guarded([&] {
    for (Report(); !Queued.empty(); Report())
      Wait(0);
  });
}

void TCopyQueue::Run(const TJobPtr &job) {
  std::exception_ptr failure;
  try {
    job->Copy();
  } catch (...) {
    failure = std::current_exception();
  }
  job->Copy = nullptr; // the source is closed on the thread that read it
  std::unique_lock lock(Lock);
  if (!failure && (Stopping || FailedSeq < job->Seq)) failure = std::make_exception_ptr(EAbort());
  if (failure) {
    job->Commit = nullptr;
    End(job, failure);
    return;
  }
  job->Copied = true;
  CommitReady(lock);
}

void TCopyQueue::CommitReady(std::unique_lock<std::mutex> &lock) {
  if (Committing) return; // the thread at it takes this job too, in its turn
  Committing = true;
  while (!Stopping && !Open.empty() && Open.front()->Copied) {
    const TJobPtr job = Open.front();
    job->Copied = false; // under way: no cancel drops it now
    lock.unlock();
    std::exception_ptr failure;
    try {
      job->Commit();
    } catch (...) {
      failure = std::current_exception();
    }
    job->Commit = nullptr;
    lock.lock();
    End(job, failure);
  }
  Committing = false;
}

void TCopyQueue::Work() {
  std::unique_lock lock(Lock);
  for (;;) {
    Idle = true;
    WorkerWake.wait(lock, [this] { return Stopping || !ToCopy.empty(); });
    Idle = false;
    if (Stopping) return;
    const TJobPtr job = ToCopy.front();
    ToCopy.pop_front();
    lock.unlock();
    Run(job);
    lock.lock();
  }
}

void TCopyQueue::Wait(std::size_t unended) {
  std::unique_lock lock(Lock);
  for (;;) {
    const TJob &head = *Queued.front();
    if (Stopping || Open.size() <= unended || head.Ended || head.Position != head.Reported) return;
    if (Idle && !ToCopy.empty()) WorkerWake.notify_one();
    if (!ToCopy.empty() && ToCopy.front()->Size <= WakeStep) {
      // Rather than wait, this thread copies the next job itself.
      const TJobPtr job = ToCopy.front();
      ToCopy.pop_front();
      lock.unlock();
      Run(job);
      lock.lock();
      continue;
    }
    Waiting = true;
    WakeAt = unended;
    CallerWake.wait(lock);
    Waiting = false;
  }
}

void TCopyQueue::Report() {
  while (!Queued.empty()) {
    const TJobPtr job = Queued.front();
    if (!job->Begun) {
      job->Begun = true;
      if (WindowProgress) WindowProgress(-1, -1, Totals);
    }
    std::int64_t position;
    bool ended;
    {
      const std::lock_guard guard(Lock);
      position = job->Position;
      ended = job->Ended;
    }
    if (position != job->Reported) {
      job->Reported = position;
      if (WindowProgress) WindowProgress(position, position, Totals);
    }
    if (!ended) return;
    Queued.pop_front();
    if (job->Failure) std::rethrow_exception(job->Failure);
    job->Done();
  }
}

void TCopyQueue::Guarded(const std::function<void()> &step) {
  try {
    step();
  } catch (...) {
    Stop();
    throw;
  }
}

} // namespace run
