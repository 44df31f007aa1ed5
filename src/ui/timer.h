// The toolkit's timer: calls OnTimer on the GUI thread whenever Interval
// milliseconds of the tick counter have passed since its last call. The backend's
// message loop fires the timers that are due (FireDueTimers); like a window
// timer, a late timer fires once, not once per missed interval.
#pragma once

#include <cstdint>
#include <functional>

namespace run::ui {

class TTimer {
public:
  TTimer();
  TTimer(const TTimer&) = delete;
  TTimer& operator=(const TTimer&) = delete;
  ~TTimer();

  std::uint32_t Interval() const { return FInterval; }
  void SetInterval(std::uint32_t interval);
  // Enabling starts the interval afresh. A new timer is disabled.
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool enabled);

  std::function<void()> OnTimer;

private:
  friend void FireDueTimers();
  std::uint32_t FInterval = 1000;
  bool FEnabled = false;
  std::uint32_t FStart = 0;  // tick count of the last call, or of enabling
};

// Calls OnTimer of every enabled timer whose interval has passed; the backends'
// message loops call it (GUI thread). A handler may create, change or destroy
// timers.
void FireDueTimers();

} // namespace run::ui
