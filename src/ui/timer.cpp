#include "ui/timer.h"

#include <algorithm>
#include <vector>

#include "platform/tick.h"

namespace run::ui {

namespace {
// Never destroyed: timers held by objects that outlive it at exit still find it.
std::vector<TTimer*>& Timers() {
  static auto* timers = new std::vector<TTimer*>;
  return *timers;
}
} // namespace

TTimer::TTimer() { Timers().push_back(this); }

TTimer::~TTimer() { std::erase(Timers(), this); }

void TTimer::SetInterval(std::uint32_t interval) {
  FInterval = interval;
  FStart = platform::TickCount();
}

void TTimer::SetEnabled(bool enabled) {
  if (enabled && !FEnabled) FStart = platform::TickCount();
  FEnabled = enabled;
}

void FireDueTimers() {
  // Timers a handler creates wait for the next round; destroyed ones are skipped.
  const std::vector<TTimer*> round = Timers();
  for (TTimer* timer : round) {
    if (std::find(Timers().begin(), Timers().end(), timer) == Timers().end()) continue;
    const std::uint32_t now = platform::TickCount();
    if (!timer->FEnabled || !timer->OnTimer || now - timer->FStart < timer->FInterval) continue;
    timer->FStart = now;
    const std::function<void()> handler = timer->OnTimer;  // the handler may destroy its timer
    handler();
  }
}

} // namespace run::ui
