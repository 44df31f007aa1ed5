// Framework timers: TMyTimer components that all hang on the one process-wide
// TTimerManager, driven by a single 1 ms toolkit timer (mode 1) or by a thread
// that hands every tick to the GUI thread (mode 2). Handlers always run on the GUI
// thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "base/component.h"

namespace run {

namespace ui {
class TTimer;
}

class TMyTimer;
class TForceTimerThread;

enum TTimerMode { tm_None, tm_ToolkitTimer, tm_Thread };

class TTimerManager {
public:
  TTimerManager();
  TTimerManager(const TTimerManager&) = delete;
  TTimerManager& operator=(const TTimerManager&) = delete;
  ~TTimerManager();

  // The milliseconds of the system tick counter; tests put a fake clock here.
  std::function<std::uint32_t()> Clock;

  TTimerMode Mode() const { return FMode; }
  // Stops the current driver and creates the new one; a driver is active while
  // timers are enabled.
  void SetMode(TTimerMode mode);
  // Starts (true) or stops the driver; without one the toolkit timer is chosen.
  void SetActive(bool active);
  bool Active() const { return FActive; }

  // The enabled timers, in the order in which they were enabled.
  const std::vector<TMyTimer*>& Timers() const { return FTimers; }

  // The driver's handler: processes each enabled timer at most once at the clock's
  // time. An exception from a handler ends the tick and is shown with the standard
  // error box. A tick that a handler starts inside a tick does nothing.
  void Tick();

private:
  friend class TMyTimer;
  void Add(TMyTimer* timer);
  void Remove(TMyTimer* timer);
  void Process(TMyTimer& timer, std::uint32_t now);
  void ApplyActive(bool active);

  std::vector<TMyTimer*> FTimers;
  TTimerMode FMode = tm_None;
  bool FActive = false;
  std::unique_ptr<ui::TTimer> FToolkitTimer;
  std::unique_ptr<TForceTimerThread> FThread;
  bool FTicking = false;
  TMyTimer* FCurrent = nullptr;  // the timer being processed, until it is disabled
};

// The process-wide manager, created on first use.
TTimerManager& TimerManager();

class TMyTimer : public TComponent {
  RUN_CLASS(TMyTimer)
public:
  explicit TMyTimer(TComponent* owner);
  // Disables the timer first.
  ~TMyTimer() override;

  // Called on every tick; a timer without a handler never ticks. Catch-up calls
  // for missed intervals (KeepPlane) come with a null sender, the call that brings
  // the timer up to date with the timer itself.
  std::function<void(TMyTimer* sender)> OnTimer;

  // Milliseconds; a timer with interval 0 never ticks. 0 or less is ignored.
  std::int32_t Interval() const { return FInterval; }
  void SetInterval(std::int32_t value);
  // An enabled timer is in the manager's list; enabling starts its interval at the
  // current tick count.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool value);
  // Deliver missed ticks as catch-up calls.
  bool KeepPlane = false;

  std::uint32_t EnabledTick() const { return FEnabledTick; }
  std::uint32_t LastTick() const { return FLastTick; }

private:
  friend class TTimerManager;
  TTimerManager& FManager;
  std::int32_t FInterval = 0;
  bool FEnabled = false;
  std::uint32_t FEnabledTick = 0;
  std::uint32_t FLastTick = 0;
  bool FVisited = false;  // in the current tick
};

} // namespace run
