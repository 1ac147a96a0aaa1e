// The animation timer on the headless display's virtual clock: when it ticks, its hidden window
// and system timer, re-arming, refusal, exceptions and destruction.

#include <gtest/gtest.h>

#include <memory>

#include "framework/DIBTimer.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/display/Headless.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/WmTesting.h"

namespace veneer::test {
namespace {

// Time passes only when a test calls Run, so tick counts can be compared exactly. The clock moves
// in 10 ms steps, and the intervals used here are multiples of 10 so that ticks fall on a step.
struct DIBTimer : ::testing::Test {
  THeadlessDisplay* Display = nullptr;
  std::unique_ptr<TDIBTimer> Timer;
  Integer Ticks = 0;
  // Compares the sender with the fixture's own Timer, so a tick from a different timer fails the
  // test as well as being counted.
  TNotifyEvent Count = [this](TObject* Sender) {
    EXPECT_EQ(Sender, Timer.get());
    ++Ticks;
  };

  void SetUp() override {
    Display = &UseHeadlessDisplay();
    Application->Initialize();
    Timer = std::make_unique<TDIBTimer>(nullptr);
  }
  void TearDown() override {
    // The timer goes first, while the application and display still exist. The refusal switch is
    // put back here too, so that a test which stops early cannot pass it on to the next one.
    Timer.reset();
    SetTimerRefusal(false);
    DoneApplication();
  }
  /// Moves the clock in steps of 10 ms, dispatching the ticks.
  void Run(DWORD Ms) { Display->Run(Ms, 10); }
  // Looks at both the window and the clock's next due time. The second covers every timer, so this
  // holds only while no other timer runs, and Timer must not have been freed.
  [[nodiscard]] bool Idle() const { return !Timer->WindowHandle() && TimeToNextTimer() == kWaitForever; }
};

TEST_F(DIBTimer, StartsDisabledAndTicksOnlyWhileEnabledWithAnIntervalAndAHandler) {
  EXPECT_FALSE(Timer->Enabled());
  EXPECT_EQ(Timer->Interval(), 1000u);
  Timer->SetOnTimer(Count);
  EXPECT_TRUE(Idle());
  Run(2000);
  EXPECT_EQ(Ticks, 0);

  Timer->SetInterval(0);
  Timer->SetEnabled(true);
  EXPECT_TRUE(Idle()) << "Interval 0 sets no timer and keeps no window";
  Run(500);
  EXPECT_EQ(Ticks, 0);

  Timer->SetInterval(50);
  ASSERT_TRUE(Timer->WindowHandle());
  EXPECT_TRUE(IsWindow(Timer->WindowHandle()));
  // Ticks fall at 50, 100, 150 and 200 ms: one due exactly at the end of the run still counts.
  Run(200);
  EXPECT_EQ(Ticks, 4);

  Timer->SetOnTimer(nullptr);
  EXPECT_TRUE(Idle());
  EXPECT_TRUE(Timer->Enabled());
  Run(200);
  EXPECT_EQ(Ticks, 4);
  // Setting a handler on an enabled timer starts it again without another SetEnabled; 100 ms at 50
  // ms adds two ticks.
  Timer->SetOnTimer(Count);
  Run(100);
  EXPECT_EQ(Ticks, 6);

  Timer->SetEnabled(false);
  EXPECT_TRUE(Idle());
  Run(200);
  EXPECT_EQ(Ticks, 6);
}

TEST_F(DIBTimer, EveryReArmMakesANewWindowAndRestartsThePeriod) {
  Timer->SetOnTimer(Count);
  Timer->SetInterval(100);
  Timer->SetEnabled(true);
  // Stops 40 ms short of the first tick, so a period that was carried on can be told from one
  // started afresh.
  Run(60);
  const HWND first = Timer->WindowHandle();

  Timer->SetEnabled(true);  // no change: nothing happens
  EXPECT_EQ(Timer->WindowHandle(), first);
  Timer->SetInterval(100);
  EXPECT_EQ(Timer->WindowHandle(), first);

  Timer->SetOnTimer(Count);  // the same handler re-arms
  const HWND second = Timer->WindowHandle();
  EXPECT_FALSE(IsWindow(first));
  EXPECT_TRUE(IsWindow(second));
  // 120 ms have now passed since the timer was first enabled but only 60 since the re-arm; a
  // period that had kept running would have ticked at 100.
  Run(60);
  EXPECT_EQ(Ticks, 0) << "the period started again at the re-arm";
  Run(40);
  EXPECT_EQ(Ticks, 1);

  Timer->SetInterval(30);
  EXPECT_FALSE(IsWindow(second));
  Run(90);
  EXPECT_EQ(Ticks, 4);
}

TEST_F(DIBTimer, AHandlerCanReArmOrFreeItsOwnTimer) {
  Timer->SetInterval(20);
  Timer->SetOnTimer([this](TObject*) {
    ++Ticks;
    Timer->SetInterval(Timer->Interval() + 20);  // 40, then 60
  });
  Timer->SetEnabled(true);
  // Each tick lengthens the next period, so the ticks come at 20, 60 and 120 ms, and the third
  // leaves the interval at 80.
  Run(20 + 40 + 60);
  EXPECT_EQ(Ticks, 3);
  EXPECT_EQ(Timer->Interval(), 80u);

  Timer->SetOnTimer([this](TObject*) {
    ++Ticks;
    // Frees the timer from inside its own tick, so nothing after this may use Timer.
    Timer.reset();
  });
  // The new handler re-armed the timer at 80 ms, so one tick falls within this run.
  Run(100);
  EXPECT_EQ(Ticks, 4);
  EXPECT_EQ(Timer, nullptr);
  EXPECT_EQ(TimeToNextTimer(), kWaitForever);
}

TEST_F(DIBTimer, TwentyRunningTimersShareOneHiddenWindowAndKeepTheirOwnPeriods) {
  std::vector<std::unique_ptr<TDIBTimer>> timers;
  std::vector<Integer> ticks(20, 0);
  for (size_t i = 0; i < 20; ++i) {
    timers.push_back(std::make_unique<TDIBTimer>(nullptr));
    timers[i]->SetInterval(Cardinal(10 * (i + 1)));
    timers[i]->SetOnTimer([&ticks, i](TObject*) { ++ticks[i]; });
    timers[i]->SetEnabled(true);
  }
  const HWND shared = timers[0]->WindowHandle();
  ASSERT_TRUE(IsWindow(shared));
  for (const auto& t : timers) EXPECT_EQ(t->WindowHandle(), shared);
  Run(600);
  // The division rounds down as the clock does: an interval of 70 gives 8 ticks, with 40 ms of the
  // next period left over.
  for (size_t i = 0; i < 20; ++i) EXPECT_EQ(ticks[i], Integer(600 / (10 * (i + 1)))) << "interval " << 10 * (i + 1);

  timers[4]->SetInterval(20);  // a restart counts from now, with the others still running
  Run(50);
  // Twelve ticks at 50 ms, then two at 20 and 40 ms after the restart.
  EXPECT_EQ(ticks[4], 600 / 50 + 2);
  EXPECT_EQ(timers[4]->WindowHandle(), shared);

  for (size_t i = 0; i < 19; ++i) timers[i]->SetEnabled(false);
  EXPECT_EQ(timers[19]->WindowHandle(), shared);
  // A stopped timer reports no window even though the shared one lives on for the last timer.
  EXPECT_EQ(timers[0]->WindowHandle(), HWND{});
  timers[19].reset();
  EXPECT_FALSE(IsWindow(shared)) << "the window goes with the last running timer";
  EXPECT_EQ(TimeToNextTimer(), kWaitForever);
}

TEST_F(DIBTimer, AHandlerMayStopFreeOrStartOtherTimersDueInTheSameRound) {
  // Four timers come due together; the first one's handler stops the second, frees the third
  // and starts a fifth. The stopped and freed ones do not tick, the new one waits its period.
  std::vector<std::unique_ptr<TDIBTimer>> timers;
  std::vector<Integer> ticks(5, 0);
  for (size_t i = 0; i < 5; ++i) {
    timers.push_back(std::make_unique<TDIBTimer>(nullptr));
    timers[i]->SetInterval(50);
  }
  timers[0]->SetOnTimer([&](TObject*) {
    ++ticks[0];
    // Only the first tick interferes; afterwards timers[2] is null and the others are left to run.
    if (ticks[0] != 1) return;
    timers[1]->SetEnabled(false);
    timers[2].reset();
    timers[4]->SetEnabled(true);
  });
  for (size_t i = 1; i < 5; ++i) timers[i]->SetOnTimer([&ticks, i](TObject*) { ++ticks[i]; });
  for (size_t i = 0; i < 4; ++i) timers[i]->SetEnabled(true);
  Run(50);
  EXPECT_EQ(ticks, (std::vector<Integer>{1, 0, 0, 1, 0}));
  Run(50);
  // The fifth timer was started at 50 ms, so its first tick comes at 100, together with the second
  // ticks of the first and fourth.
  EXPECT_EQ(ticks, (std::vector<Integer>{2, 0, 0, 2, 1}));

  // A handler that frees every timer, its own included, ends the round and the clock.
  timers[3]->SetOnTimer([&](TObject*) {
    ++ticks[3];
    timers.clear();
  });
  Run(50);
  EXPECT_EQ(ticks, (std::vector<Integer>{3, 0, 0, 3, 2})) << "the re-armed timer ticks last and frees them all";
  EXPECT_TRUE(timers.empty());
  EXPECT_EQ(TimeToNextTimer(), kWaitForever);
}

TEST_F(DIBTimer, ARefusedSystemTimerTurnsTheTimerOff) {
  Timer->SetOnTimer(Count);
  Timer->SetInterval(10);
  SetTimerRefusal(true);
  EXPECT_NO_THROW(Timer->SetEnabled(true));
  EXPECT_FALSE(Timer->Enabled());
  EXPECT_TRUE(Idle());
  SetTimerRefusal(false);
  // Lifting the refusal does not bring the timer back: it was switched off, not left waiting for
  // another try.
  Run(100);
  EXPECT_EQ(Ticks, 0);
}

TEST_F(DIBTimer, ExceptionsOfTheHandlerGoToTheApplicationAndTheTimerKeepsRunning) {
  std::vector<std::string> reported;
  Application->OnException = [&](TObject* Sender, const Exception& E) {
    EXPECT_EQ(Sender, Timer.get());
    reported.push_back(E.Message());
  };
  Timer->SetOnTimer([this](TObject*) {
    ++Ticks;
    throw EInvalidOperation("tick " + std::to_string(Ticks));
  });
  Timer->SetInterval(10);
  Timer->SetEnabled(true);
  Run(30);
  // One report for each period shows that a throwing handler neither cancels the timer nor delays
  // later ticks.
  EXPECT_EQ(reported, (std::vector<std::string>{"tick 1", "tick 2", "tick 3"}));
  EXPECT_TRUE(Timer->Enabled());
}

TEST_F(DIBTimer, DestroyingARunningTimerLeavesNoWindowAndNoSystemTimer) {
  auto owner = std::make_unique<TComponent>(nullptr);
  auto* owned = new TDIBTimer(owner.get());
  owned->SetOnTimer(Count);
  owned->SetInterval(10);
  owned->SetEnabled(true);
  // The handle is kept because owned dangles once its owner is destroyed.
  const HWND wnd = owned->WindowHandle();
  ASSERT_TRUE(IsWindow(wnd));
  owner.reset();
  EXPECT_FALSE(IsWindow(wnd));
  EXPECT_EQ(TimeToNextTimer(), kWaitForever);
  Run(50);
  EXPECT_EQ(Ticks, 0);
}

TEST_F(DIBTimer, AStoredRunningTimerReadsBackRunning) {
  auto text = [](TComponent* C) {
    TMemoryStream bin, out;
    {
      TWriter w(bin);
      w.WriteRootComponent(C);
    }
    bin.SetPosition(0);
    // Fixed line ends let the text be compared with literals that use \n.
    ObjectBinaryToText(bin, out, TObjectTextOptions{lbLF});
    return std::string(reinterpret_cast<const char*>(out.Memory()), size_t(out.Size()));
  };
  EXPECT_EQ(text(Timer.get()), "object TDIBTimer\nend\n") << "defaults are not stored";

  // No handler is set, so nothing ticks here; Enabled is stored as a property, whether or not a
  // system timer exists.
  Timer->SetEnabled(true);
  Timer->SetInterval(40);
  const std::string stored = text(Timer.get());
  EXPECT_EQ(stored, "object TDIBTimer\n  Enabled = True\n  Interval = 40\nend\n");
  TMemoryStream in(std::span<const Byte>(reinterpret_cast<const Byte*>(stored.data()), stored.size())), bin;
  ObjectTextToBinary(in, bin);
  bin.SetPosition(0);
  TDIBTimer back(nullptr);
  TReader r(bin);
  r.ReadRootComponent(&back);
  EXPECT_TRUE(back.Enabled());
  EXPECT_EQ(back.Interval(), 40u);
}

}  // namespace
}  // namespace veneer::test
