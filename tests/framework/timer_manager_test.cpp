/*
 * Tests the process-wide TimerManager, the TMyTimer objects it serves and the idle manager.
 * TimerTest points the manager's Clock at the fixture's Now, so each TickAt is one tick at an
 * exact time. TearDown sets the toolkit driver back and restores the real tick counter, since the
 * manager outlives each test. The tests cover when a timer first fires and the catch-up calls
 * KeepPlane asks for. They also cover elapsed times across a wrap of the 32-bit counter, handlers
 * that change the timer list and which timers keep the manager active. Another test checks that
 * both drivers call handlers on the GUI thread.
 */
#include "framework/timer_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "framework/idle_manager.h"
#include "platform/tick.h"
#include "ui/application.h"

namespace run {
namespace {

// The process-wide manager on a clock the test sets.
class TimerTest : public ::testing::Test {
protected:
  void SetUp() override { TimerManager().Clock = [this] { return Now; }; }
  void TearDown() override {
    TimerManager().SetMode(tm_ToolkitTimer);
    TimerManager().Clock = &platform::TickCount;
  }

  // A timer that records the sender of every call: nullptr for catch-up calls.
  std::unique_ptr<TMyTimer> NewTimer(std::int32_t interval, std::vector<TMyTimer*>& calls) {
    auto timer = std::make_unique<TMyTimer>(nullptr);
    timer->SetInterval(interval);
    timer->OnTimer = [&calls](TMyTimer* sender) { calls.push_back(sender); };
    return timer;
  }

  void TickAt(std::uint32_t now) {
    Now = now;
    TimerManager().Tick();
  }

  std::uint32_t Now = 0;
};

// A timer first fires one interval after EnabledTick, at 1000 + 100 = 1100 and not at 1099. It
// then waits a full interval from LastTick, so nothing fires at 1150.
TEST_F(TimerTest, FirstTickComesOneIntervalAfterEnabling) {
  std::vector<TMyTimer*> calls;
  auto timer = NewTimer(100, calls);
  Now = 1000;
  timer->SetEnabled(true);
  EXPECT_EQ(timer->EnabledTick(), 1000u);
  TickAt(1099);
  EXPECT_TRUE(calls.empty());
  TickAt(1100);
  EXPECT_EQ(calls, std::vector<TMyTimer*>{timer.get()});
  EXPECT_EQ(timer->LastTick(), 1100u);
  TickAt(1150);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TimerTest, KeepPlaneDeliversMissedTicksWithNullSender) {
  for (const bool keepPlane : {true, false}) {
    SCOPED_TRACE(keepPlane);
    std::vector<TMyTimer*> calls;
    auto timer = NewTimer(100, calls);
    timer->KeepPlane = keepPlane;
    Now = 0;
    timer->SetEnabled(true);
    TickAt(450);
    std::vector<TMyTimer*> expected;
    // From 0 to 450 four intervals have passed. KeepPlane adds three catch-up calls with a null
    // sender before the normal call, and LastTick becomes 450, not 400.
    if (keepPlane) expected = {nullptr, nullptr, nullptr};
    expected.push_back(timer.get());
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(timer->LastTick(), 450u);
  }
}

TEST_F(TimerTest, CountsAcrossTheWrapOfTheTickCounter) {
  std::vector<TMyTimer*> calls;
  auto timer = NewTimer(100, calls);
  Now = 0xFFFFFFC0;
  timer->SetEnabled(true);
  // The elapsed time is unsigned: 0x10 - 0xFFFFFFC0 wraps to 0x50 = 80, short of 100, while 0x24
  // gives 0x64 = 100 and fires.
  TickAt(0x10);
  EXPECT_TRUE(calls.empty());
  TickAt(0x24);
  EXPECT_EQ(calls.size(), 1u);
}

TEST_F(TimerTest, HandlersThatChangeTheListLeaveOtherTimersTickingOnce) {
  std::vector<TMyTimer*> calls;
  auto first = NewTimer(10, calls), own = NewTimer(10, calls), doomed = NewTimer(10, calls), last = NewTimer(10, calls);
  std::unique_ptr<TMyTimer> late;
  own->OnTimer = [&](TMyTimer* sender) {
    calls.push_back(sender);
    own->SetEnabled(false);  // itself
    doomed.reset();          // one not yet processed
    late = NewTimer(1, calls);
    late->SetEnabled(true);  // waits for the next tick
  };
  for (TMyTimer* t : {first.get(), own.get(), doomed.get(), last.get()}) t->SetEnabled(true);
  TickAt(10);
  // In the tick where own's handler runs, doomed is destroyed before its turn and skipped. The
  // newly enabled late timer waits for the next tick, and first and last are each called once.
  EXPECT_EQ(calls, (std::vector<TMyTimer*>{first.get(), own.get(), last.get()}));
  calls.clear();
  TickAt(20);
  EXPECT_EQ(calls, (std::vector<TMyTimer*>{first.get(), last.get(), late.get()}));
  EXPECT_EQ(TimerManager().Timers(), (std::vector<TMyTimer*>{first.get(), last.get(), late.get()}));
}

TEST_F(TimerTest, CatchUpStopsWhenTheHandlerDestroysItsTimer) {
  std::vector<TMyTimer*> calls;
  auto timer = NewTimer(10, calls);
  timer->KeepPlane = true;
  timer->OnTimer = [&](TMyTimer* sender) {
    calls.push_back(sender);
    timer.reset();
  };
  Now = 0;
  timer->SetEnabled(true);
  TickAt(1000);
  // Ten milliseconds over 1000 would give many catch-up calls. Destroying the timer in the first
  // one ends the catch-up.
  EXPECT_EQ(calls, std::vector<TMyTimer*>{nullptr});
}

TEST_F(TimerTest, IntervalsOfZeroOrLessAreIgnored) {
  std::vector<TMyTimer*> calls;
  auto never = NewTimer(0, calls);
  EXPECT_EQ(never->Interval(), 0);
  never->SetEnabled(true);
  TickAt(1000000);
  EXPECT_TRUE(calls.empty());

  auto timer = NewTimer(100, calls);
  timer->SetInterval(0);
  timer->SetInterval(-5);
  // A non-positive interval is ignored: a new timer keeps 0 and never fires, and an existing one
  // keeps 100.
  EXPECT_EQ(timer->Interval(), 100);
}

TEST_F(TimerTest, ManagerIsActiveWhileTimersAreEnabled) {
  std::vector<TMyTimer*> calls;
  auto a = NewTimer(10, calls), b = NewTimer(10, calls);
  a->SetEnabled(true);
  b->SetEnabled(true);
  EXPECT_EQ(TimerManager().Mode(), tm_ToolkitTimer);
  EXPECT_TRUE(TimerManager().Active());
  a->SetEnabled(false);
  EXPECT_TRUE(TimerManager().Active());
  b.reset();  // destroying disables
  // The manager stays active while any timer is enabled. Destroying the last enabled timer also
  // removes it from the list.
  EXPECT_FALSE(TimerManager().Active());
  EXPECT_TRUE(TimerManager().Timers().empty());
}

// Both drivers on the real clock, served as the message loop serves them; the
// handlers run on this (the GUI) thread.
TEST_F(TimerTest, DriversTickOnTheGuiThread) {
  TimerManager().Clock = &platform::TickCount;
#ifdef _WIN32
  // Under Wine the thread driver, stopped from its own handler, now and then never
  // finishes joining its thread (seen under ctest, not when run alone); until that
  // is understood only the toolkit driver is checked there.
  const std::vector<TTimerMode> modes{tm_ToolkitTimer};
#else
  const std::vector<TTimerMode> modes{tm_ToolkitTimer, tm_Thread};
#endif
  for (const TTimerMode mode : modes) {
    SCOPED_TRACE(mode);
    TimerManager().SetMode(mode);
    EXPECT_FALSE(TimerManager().Active());
    std::vector<std::thread::id> threads;
    TMyTimer timer(nullptr);
    timer.SetInterval(1);
    timer.OnTimer = [&](TMyTimer*) { threads.push_back(std::this_thread::get_id()); };
    timer.SetEnabled(true);
    EXPECT_TRUE(TimerManager().Active());
    const std::uint32_t start = platform::TickCount();
    while (threads.size() < 3 && platform::TickCount() - start < 5000) ui::Application().DoBackgroundWork();
    ASSERT_GE(threads.size(), 3u);
    for (const std::thread::id& id : threads) EXPECT_EQ(id, std::this_thread::get_id());

    // A handler may stop the driver that called it.
    timer.OnTimer = [&](TMyTimer*) { TimerManager().SetMode(tm_None); };
    while (TimerManager().Mode() == mode && platform::TickCount() - start < 5000) ui::Application().DoBackgroundWork();
    EXPECT_EQ(TimerManager().Mode(), tm_None);
  }
}

TEST_F(TimerTest, SwitchingTheDriverKeepsEnabledTimersTicking) {
  TMyTimer timer(nullptr);
  timer.SetInterval(10);
  timer.SetEnabled(true);
  // A driver switch carries enabled timers over to the new driver.
  TimerManager().SetMode(tm_Thread);
  EXPECT_TRUE(TimerManager().Active());
  TimerManager().SetMode(tm_ToolkitTimer);
  EXPECT_TRUE(TimerManager().Active());
}

TEST(IdleManager, CallsEveryHandlerInOrderFromTheIdleEvent) {
  std::vector<int> order;
  TIdleItem* first = IdleManager().AddHandler([&](ui::TApplication* sender, bool&) {
    EXPECT_EQ(sender, &ui::Application());
    order.push_back(1);
  });
  TIdleItem* second = IdleManager().AddHandler([&](ui::TApplication*, bool& done) {
    order.push_back(2);
    done = false;  // more work waits
  });
  // Idle calls the handlers in the order they were added and passes the application as sender. It
  // returns false once a handler sets done to false. Deleting an item unregisters its handler, so
  // later Idle calls reach only the first one.
  EXPECT_FALSE(ui::Application().Idle());
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  delete second;
  EXPECT_TRUE(ui::Application().Idle());
  EXPECT_EQ(order, (std::vector<int>{1, 2, 1}));
  delete first;
}

} // namespace
} // namespace run
