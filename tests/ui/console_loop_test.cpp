// What the console's message loop does besides messages: due toolkit timers,
// calls handed over by other threads, and the idle event before it waits.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "console_fixture.h"
#include "platform/tick.h"
#include "ui/application.h"
#include "ui/button.h"
#include "ui/form.h"
#include "ui/synchronize.h"
#include "ui/timer.h"

namespace run::ui {
namespace {

using ConsoleLoop = testing::ConsoleTest;

// Processes messages until done() or five seconds have passed.
template <class F> bool PumpUntil(F done) {
  const std::uint32_t start = platform::TickCount();
  while (!done()) {
    if (platform::TickCount() - start > 5000) return false;
    ProcessMessages();
    std::this_thread::yield();
  }
  return true;
}

TEST_F(ConsoleLoop, FiresDueTimersWhileProcessingMessages) {
  Install("");
  TTimer timer;
  int calls = 0;
  timer.OnTimer = [&] { ++calls; };
  timer.SetInterval(1);
  ProcessMessages();
  EXPECT_EQ(calls, 0);  // a new timer is disabled
  timer.SetEnabled(true);
  EXPECT_TRUE(PumpUntil([&] { return calls >= 3; }));
  timer.SetEnabled(false);
  const int seen = calls;
  std::this_thread::sleep_for(std::chrono::milliseconds(5));
  ProcessMessages();
  EXPECT_EQ(calls, seen);
}

TEST_F(ConsoleLoop, RunsCallsOfOtherThreadsOnItsOwn) {
  Install("");
  std::thread::id ranOn;
  std::jthread worker([&](std::stop_token stop) {
    EXPECT_TRUE(Synchronize([&] { ranOn = std::this_thread::get_id(); }, stop));
  });
  EXPECT_TRUE(PumpUntil([&] { return ranOn != std::thread::id(); }));
  EXPECT_EQ(ranOn, std::this_thread::get_id());
}

TEST_F(ConsoleLoop, StoppedWaiterWithdrawsItsCall) {
  bool ran = false;
  std::jthread worker([&](std::stop_token stop) { EXPECT_FALSE(Synchronize([&] { ran = true; }, stop)); });
  worker.request_stop();
  worker.join();
  CheckSynchronize();
  EXPECT_FALSE(ran);
}

TEST_F(ConsoleLoop, RaisesTheIdleEventUntilDoneBeforeWaiting) {
  Install("c\n");
  int idleCalls = 0;
  const std::string promptsBefore = Out.str();
  Application().OnIdle = [&](TApplication* sender, bool& done) {
    EXPECT_EQ(sender, &Application());
    EXPECT_TRUE(Out.str() == promptsBefore);  // before the form is written
    done = ++idleCalls >= 3;
  };
  TForm form;
  form.Add<TBitBtn>(bkCancel);
  form.ShowModal();
  Application().OnIdle = nullptr;
  EXPECT_EQ(idleCalls, 3);
  EXPECT_EQ(form.ModalResult(), mrCancel);
}

} // namespace
} // namespace run::ui
