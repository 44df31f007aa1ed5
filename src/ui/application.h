// The application object of the toolkit: its idle event, which the backend's
// message loop raises whenever a modal loop has no message left to deliver.
#pragma once

#include <functional>

namespace run::ui {

class TApplication;

// The handler leaves done true when it has no more idle work; false asks to be
// called again before the loop waits for input.
using TIdleEvent = std::function<void(TApplication* sender, bool& done)>;

class TApplication {
public:
  TIdleEvent OnIdle;

  // Raises the idle event; whether the handlers are done (true without a handler).
  bool Idle();
  // What a message loop does between messages: runs the calls other threads
  // handed over (synchronize.h) and fires the toolkit timers that are due (timer.h).
  void DoBackgroundWork();
};

TApplication& Application();

} // namespace run::ui
