#include "framework/timer_manager.h"

#include <algorithm>
#include <exception>

#include "base/error_display.h"
#include "base/properties.h"
#include "framework/force_timer_thread.h"
#include "platform/tick.h"
#include "ui/timer.h"

namespace run {

TTimerManager::TTimerManager() : Clock(&platform::TickCount) {}

TTimerManager::~TTimerManager() = default;

TTimerManager& TimerManager() {
  static TTimerManager manager;
  return manager;
}

void TTimerManager::SetMode(TTimerMode mode) {
  if (mode == FMode) return;
  FThread.reset();
  FToolkitTimer.reset();
  FActive = false;
  FMode = mode;
  if (mode == tm_ToolkitTimer) {
    FToolkitTimer = std::make_unique<ui::TTimer>();
    FToolkitTimer->SetInterval(1);
    FToolkitTimer->OnTimer = [this] { Tick(); };
  } else if (mode == tm_Thread) {
    FThread = std::make_unique<TForceTimerThread>([this] { Tick(); });
  }
  // Timers already enabled keep ticking under the new driver.
  if (mode != tm_None) ApplyActive(!FTimers.empty());
}

void TTimerManager::SetActive(bool active) {
  if (FMode == tm_None) SetMode(tm_ToolkitTimer);
  ApplyActive(active);
}

void TTimerManager::ApplyActive(bool active) {
  FActive = active;
  if (FToolkitTimer) FToolkitTimer->SetEnabled(active);
  if (FThread) {
    if (active) FThread->Resume();
    else FThread->Suspend();
  }
}

void TTimerManager::Add(TMyTimer* timer) {
  // A timer enabled during a tick waits for the next one.
  timer->FVisited = FTicking;
  FTimers.push_back(timer);
  SetActive(true);
}

void TTimerManager::Remove(TMyTimer* timer) {
  std::erase(FTimers, timer);
  if (FCurrent == timer) FCurrent = nullptr;
  SetActive(!FTimers.empty());
}

void TTimerManager::Tick() {
  if (FTicking) return;
  FTicking = true;
  struct Done {
    TTimerManager& Manager;
    ~Done() {
      Manager.FTicking = false;
      Manager.FCurrent = nullptr;
    }
  } done{*this};
  const std::uint32_t now = Clock();
  for (TMyTimer* timer : FTimers) timer->FVisited = false;
  try {
    // Handlers may enable, disable or destroy timers: passes go on until one finds
    // no timer left unvisited.
    for (bool processed = true; processed;) {
      processed = false;
      for (std::size_t i = 0; i < FTimers.size(); ++i) {
        TMyTimer& timer = *FTimers[i];
        if (timer.FVisited) continue;
        timer.FVisited = true;
        processed = true;
        Process(timer, now);
      }
    }
  } catch (const std::exception& error) {
    ShowException(error);
  }
}

void TTimerManager::Process(TMyTimer& timer, std::uint32_t now) {
  // Differences of the wrapping tick counter stay right across its wrap.
  const std::uint64_t interval = static_cast<std::uint32_t>(timer.FInterval);
  std::uint32_t elapsed = now - timer.FLastTick;
  if (!timer.OnTimer || interval == 0 || elapsed < interval) return;
  FCurrent = &timer;
  if (timer.KeepPlane) {
    while (elapsed > 2 * interval) {
      timer.FLastTick += static_cast<std::uint32_t>(interval);
      elapsed -= static_cast<std::uint32_t>(interval);
      const auto handler = timer.OnTimer;  // a handler may destroy its timer
      handler(nullptr);
      if (FCurrent != &timer) return;  // disabled or destroyed by the handler
    }
  }
  timer.FLastTick = now;
  const auto handler = timer.OnTimer;
  handler(&timer);
}

const TClassInfo& TMyTimer::StaticClass() {
  static const TClassInfo info = DeclareClass<TMyTimer, TComponent>("TMyTimer", {
      Property("Interval", &TMyTimer::Interval, &TMyTimer::SetInterval),
      Property("Enabled", &TMyTimer::Enabled, &TMyTimer::SetEnabled),
      Property("KeepPlane", &TMyTimer::KeepPlane),
  });
  return info;
}

// The manager is reached here first, so that it outlives every timer.
TMyTimer::TMyTimer(TComponent* owner) : TComponent(owner), FManager(TimerManager()) {}

TMyTimer::~TMyTimer() { SetEnabled(false); }

void TMyTimer::SetInterval(std::int32_t value) {
  if (value > 0) FInterval = value;
}

void TMyTimer::SetEnabled(bool value) {
  if (value == FEnabled) return;
  FEnabled = value;
  if (value) {
    FEnabledTick = FLastTick = FManager.Clock();
    FManager.Add(this);
  } else {
    FManager.Remove(this);
  }
}

} // namespace run
