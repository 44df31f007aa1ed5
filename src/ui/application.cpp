/*
 * Raises the idle event and runs between-message work; Application() returns one instance, built
 * on its first call.
 */
#include "ui/application.h"

#include "ui/synchronize.h"
#include "ui/timer.h"

namespace run::ui {

bool TApplication::Idle() {
  bool done = true;
  if (OnIdle) OnIdle(this, done);
  return done;
}

void TApplication::DoBackgroundWork() {
  CheckSynchronize();
  FireDueTimers();
}

TApplication& Application() {
  static TApplication application;
  return application;
}

} // namespace run::ui
