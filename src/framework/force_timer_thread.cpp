/*
 * Runs a worker thread that, while not suspended, hands FTick to the GUI thread through
 * ui::Synchronize in a loop. Resume and Suspend change FSuspended under FLock. The worker waits on
 * FResumed until the flag is cleared or a stop is requested.
 */
#include "framework/force_timer_thread.h"

#include "platform/thread.h"
#include "ui/synchronize.h"

namespace run {

TForceTimerThread::TForceTimerThread(std::function<void()> tick)
    : FTick(std::move(tick)), FThread([this](std::stop_token stop) { Execute(stop); }) {}

TForceTimerThread::~TForceTimerThread() {
  FThread.request_stop();
  FThread.join();
}

void TForceTimerThread::Resume() {
  std::lock_guard lock(FLock);
  FSuspended = false;
  FResumed.notify_all();
}

void TForceTimerThread::Suspend() {
  std::lock_guard lock(FLock);
  FSuspended = true;
}

bool TForceTimerThread::Suspended() const {
  std::lock_guard lock(FLock);
  return FSuspended;
}

void TForceTimerThread::Execute(std::stop_token stop) {
  platform::SetCurrentThreadIdlePriority();
  while (!stop.stop_requested()) {
    {
      std::unique_lock lock(FLock);
      // The stop-aware wait returns false only when a stop comes while the thread is still
      // suspended; the thread then ends without another tick.
      if (!FResumed.wait(lock, stop, [this] { return !FSuspended; })) return;
    }
    ui::Synchronize(FTick, stop);
  }
}

} // namespace run
