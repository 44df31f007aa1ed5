// The timer manager's thread driver: at idle priority, it hands the tick to the GUI
// thread (ui::Synchronize) again and again, with no pause, waiting for each.
#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace run {

class TForceTimerThread {
public:
  // Created suspended.
  explicit TForceTimerThread(std::function<void()> tick);
  // Tells the thread to terminate and waits for it; a tick handed over but not yet
  // run is withdrawn, so this does not wait for the GUI thread.
  ~TForceTimerThread();

  void Resume();
  // Takes effect after the tick in progress.
  void Suspend();
  bool Suspended() const;

private:
  void Execute(std::stop_token stop);

  std::function<void()> FTick;
  mutable std::mutex FLock;
  std::condition_variable_any FResumed;
  bool FSuspended = true;
  std::jthread FThread;  // last: started when everything it uses is ready
};

} // namespace run
