#include "framework/AnimationClockPrivate.h"

#include <algorithm>

#include "framework/DIBTimer.h"
#include "platform/ui/Controls.h"

namespace veneer::detail {

namespace {
// The clock's one system timer on its window.
constexpr UINT_PTR kTimerID = 1;

// Wrap-safe "a is at or after b" on the 32-bit millisecond clock.
bool Reached(DWORD now, DWORD due) { return Integer(now - due) >= 0; }

// The period the system gives a window timer of this interval.
DWORD Period(Cardinal interval) {
  return std::clamp<DWORD>(interval, USER_TIMER_MINIMUM, 0x7FFFFFFF);
}
}  // namespace

TAnimationClock& TAnimationClock::Instance() {
  static TAnimationClock clock;
  return clock;
}

HWND TAnimationClock::Start(TDIBTimer* Timer, Cardinal Interval) {
  Stop(Timer);
  if (FWindow && !IsWindow(FWindow)) {  // the window manager was reset under the clock
    FWindow = HWND{};
    FArmed = false;
  }
  if (!FWindow) FWindow = AllocateHWnd([this](TMessage& Message) { WndProc(Message); });
  const DWORD period = Period(Interval);
  const DWORD due = GetTickCount() + period;
  FEntries.push_back({Timer, period, due});
  if (!FArmed || Integer(due - FArmedDue) < 0) {
    if (!Arm(due)) {
      Stop(Timer);
      return HWND{};
    }
  }
  return FWindow;
}

void TAnimationClock::Stop(TDIBTimer* Timer) {
  const auto it = std::find_if(FEntries.begin(), FEntries.end(), [&](const TEntry& e) { return e.Timer == Timer; });
  if (it == FEntries.end()) return;
  FEntries.erase(it);
  if (!FEntries.empty()) return;  // a tick that finds nothing due sets the system timer anew
  const HWND wnd = FWindow;
  FWindow = HWND{};
  FArmed = false;
  if (wnd) {
    KillTimer(wnd, kTimerID);
    DeallocateHWnd(wnd);
  }
}

bool TAnimationClock::Arm(DWORD Due) {
  const DWORD now = GetTickCount();
  const DWORD elapse = Reached(now, Due) ? 0 : Due - now;
  if (SetTimer(FWindow, kTimerID, elapse, nullptr) == 0) return false;
  FArmed = true;
  FArmedDue = now + std::max<DWORD>(elapse, USER_TIMER_MINIMUM);
  return true;
}

void TAnimationClock::WndProc(TMessage& Message) {
  if (Message.Msg == WM_TIMER) {
    Tick();
    return;
  }
  Message.Result = DefWindowProc(FWindow, Message.Msg, Message.WParam, Message.LParam);
}

void TAnimationClock::Tick() {
  const DWORD now = GetTickCount();
  // The list is searched again after every handler, which may have changed it; each timer's
  // next due time is set before its handler runs, so it ticks once in this round.
  for (;;) {
    TEntry* next = nullptr;
    for (TEntry& e : FEntries)
      if (Reached(now, e.Due) && (!next || Integer(e.Due - next->Due) < 0)) next = &e;
    if (!next) break;
    TDIBTimer* timer = next->Timer;
    next->Due = now + next->Interval;
    TMessage tick{WM_TIMER, kTimerID, 0, 0};
    timer->WndProc(tick);
  }
  if (FEntries.empty()) return;
  const auto earliest = std::min_element(FEntries.begin(), FEntries.end(), [](const TEntry& a, const TEntry& b) {
    return Integer(a.Due - b.Due) < 0;
  });
  // A refused re-arm leaves the system timer as the message loop re-armed it, a period on.
  Arm(earliest->Due);
}

}  // namespace veneer::detail
