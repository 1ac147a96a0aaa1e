// Timers on the virtual clock: period, no pile-up, killing, refusal, callbacks, hidden
// message-only windows, and GetMessage waiting for the next tick.

#include "tests/platform/wm/WmTestSupport.h"

namespace veneer::test {
namespace {

using WmTimer = WmTest;

// Tests timers by moving the headless display's clock by hand, so no result depends on real time.
// Advancing the clock only makes a tick due; it reaches the log when Pump takes and dispatches it,
// and Ticks then counts the log entries for one window and identifier. The counts add up over a
// test because the log is seldom cleared. Timers with a callback and no window are recorded in a
// vector of their own.
Integer Ticks(HWND h, UINT_PTR id) {
  Integer n = 0;
  for (const TLogged& e : Entries(WM_TIMER))
    if (e.Window == h && e.WParam == id) ++n;
  return n;
}

// A window under HWND_MESSAGE receives timer and posted messages but is not shown, so no painting
// mixes with the ticks.
HWND MessageOnly() {
  return CreateWindowEx(0, ProbeClass(), "", 0, 0, 0, 0, 0, HWND_MESSAGE, 0, 0, nullptr);
}

TEST_F(WmTimer, TicksEveryPeriodAndNeverPilesUp) {
  HWND h = MessageOnly();
  ASSERT_TRUE(h);
  ASSERT_EQ(SetTimer(h, 1, 100, nullptr), 1u);
  Display->AdvanceClock(99);
  Pump();
  EXPECT_EQ(Ticks(h, 1), 0);
  Display->AdvanceClock(1);
  Pump();
  EXPECT_EQ(Ticks(h, 1), 1);
  Display->AdvanceClock(1000);  // ten periods pass while the program is busy
  Pump();
  EXPECT_EQ(Ticks(h, 1), 2) << "one pending tick per timer";
  // The last tick was taken at 1100, so 1199 is one millisecond short and 1200 is due.
  Display->AdvanceClock(99);
  Pump();
  EXPECT_EQ(Ticks(h, 1), 2) << "the period restarts when the tick is taken";
  Display->AdvanceClock(1);
  Pump();
  EXPECT_EQ(Ticks(h, 1), 3);
  EXPECT_EQ(GetTickCount(), 1200u);
}

TEST_F(WmTimer, KillTimerDropsThePendingTickAndResettingRestartsThePeriod) {
  HWND h = MessageOnly();
  SetTimer(h, 7, 50, nullptr);
  Display->AdvanceClock(60);
  MSG m;
  // PM_NOREMOVE leaves the due tick pending, so that KillTimer has something to drop.
  ASSERT_TRUE(PeekMessage(&m, HWND{}, 0, 0, PM_NOREMOVE));
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_TRUE(KillTimer(h, 7));
  EXPECT_FALSE(PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE));
  EXPECT_FALSE(KillTimer(h, 7));

  SetTimer(h, 8, 50, nullptr);
  Display->AdvanceClock(40);
  SetTimer(h, 8, 50, nullptr);  // re-armed: counts from now
  Display->AdvanceClock(40);
  // 80 ms have passed since the first SetTimer, more than the period of 50, but only 40 since the
  // second. The tick is due 10 ms later.
  Pump();
  EXPECT_EQ(Ticks(h, 8), 0);
  Display->AdvanceClock(10);
  Pump();
  EXPECT_EQ(Ticks(h, 8), 1);
  DestroyWindow(h);
  Display->AdvanceClock(100);
  EXPECT_FALSE(PeekMessage(&m, HWND{}, 0, 0, PM_REMOVE)) << "timers die with their window";
}

TEST_F(WmTimer, RefusalMakesSetTimerFailUntilLifted) {
  HWND h = MessageOnly();
  SetTimerRefusal(true);
  // Cleared so that a non-zero error afterwards must come from the refused call.
  SetLastError(0);
  EXPECT_EQ(SetTimer(h, 1, 10, nullptr), 0u);
  EXPECT_NE(GetLastError(), 0u);
  Display->AdvanceClock(100);
  Pump();
  EXPECT_EQ(Ticks(h, 1), 0);
  SetTimerRefusal(false);
  EXPECT_EQ(SetTimer(h, 1, 10, nullptr), 1u);
  // Refusal is already lifted here; this call fails because the handle names no window.
  EXPECT_EQ(SetTimer(HWND(std::uintptr_t(0x777)), 1, 10, nullptr), 0u);
}

TEST_F(WmTimer, CallbacksAndThreadTimers) {
  // Static because a TIMERPROC is a plain function pointer and its lambda cannot capture. It
  // outlives the test, hence the clear.
  static std::vector<UINT_PTR> fired;
  fired.clear();
  TIMERPROC proc = [](HWND, UINT msg, UINT_PTR id, DWORD) {
    if (msg == WM_TIMER) fired.push_back(id);
  };
  // Without a window the passed identifier 0 names no timer, and the call returns a new one.
  UINT_PTR a = SetTimer(HWND{}, 0, 20, proc);
  UINT_PTR b = SetTimer(HWND{}, 0, 30, proc);
  ASSERT_NE(a, 0u);
  ASSERT_NE(b, 0u);
  EXPECT_NE(a, b);
  EXPECT_EQ(SetTimer(HWND{}, a, 40, proc), a) << "an existing identifier is re-armed";
  Display->AdvanceClock(30);
  Pump();
  // Timer a was first set to 20 ms, so it would have fired by now had it not been re-armed to 40.
  EXPECT_EQ(fired, (std::vector<UINT_PTR>{b}));
  Display->AdvanceClock(10);
  Pump();
  EXPECT_EQ(fired, (std::vector<UINT_PTR>{b, a}));
  KillTimer(HWND{}, a);
  KillTimer(HWND{}, b);
  // Shorter periods than the platform's minimum are raised to it.
  HWND h = MessageOnly();
  SetTimer(h, 2, 1, nullptr);
  Display->AdvanceClock(5);
  Pump();
  // A period of 1 ms gives nothing at 5 ms and one tick at 10.
  EXPECT_EQ(Ticks(h, 2), 0);
  Display->AdvanceClock(5);
  Pump();
  EXPECT_EQ(Ticks(h, 2), 1);
}

TEST_F(WmTimer, RunningTheDisplayAdvancesTheClockInSteps) {
  HWND h = MessageOnly();
  SetTimer(h, 4, 100, nullptr);
  Display->Run(350, 50);
  // Seven steps of 50 reach 350, and ticks fall at 100, 200 and 300. Run dispatches them itself,
  // without Pump.
  EXPECT_EQ(Ticks(h, 4), 3);
  EXPECT_EQ(GetTickCount(), 350u);
  Display->Run(1000, 1000);  // one big step: still one tick
  EXPECT_EQ(Ticks(h, 4), 4);
}

TEST_F(WmTimer, GetMessageWaitsOnTheVirtualClockForTheNextTick) {
  HWND h = MessageOnly();
  SetTimer(h, 3, 250, nullptr);
  MSG m;
  ASSERT_EQ(GetMessage(&m, HWND{}, 0, 0), 1);
  EXPECT_EQ(m.message, WM_TIMER);
  EXPECT_EQ(m.hwnd, h);
  // Nobody advanced the clock: GetMessage moved it to the due time of the tick it was waiting for.
  EXPECT_EQ(GetTickCount(), 250u);
  EXPECT_EQ(TimeToNextTimer(), 250u);
}

TEST_F(WmTimer, OrderIsPostedThenPaintThenTimer) {
  HWND top = Top(0, 0, 10, 10);
  Pump();
  // The three sources are made ready in the reverse of the expected order, so arrival order cannot
  // pass the test.
  SetTimer(top, 1, 10, nullptr);
  Display->AdvanceClock(10);
  InvalidateRect(top, nullptr, FALSE);
  PostMessage(top, WM_USER, 0, 0);
  Log().clear();
  Pump();
  EXPECT_EQ(Messages(top, {WM_USER, WM_PAINT, WM_TIMER}), (std::vector<UINT>{WM_USER, WM_PAINT, WM_TIMER}));
}

TEST_F(WmTimer, MessageOnlyWindowsAreNeverShownOrHit) {
  HWND h = MessageOnly();
  ShowWindow(h, SW_SHOW);
  EXPECT_FALSE(IsWindowVisible(h));
  EXPECT_TRUE(AllTopLevelWindows().empty());
  EXPECT_FALSE(GetParent(h));
  EXPECT_TRUE(PostMessage(h, WM_USER + 5, 1, 2));
  Pump();
  EXPECT_EQ(Messages(h, {WM_USER + 5}).size(), 1u);
}

}  // namespace
}  // namespace veneer::test
