/*
 * Runs a periodic callback on a clock shared by the timers. The setters that change something and
 * the destructor end in UpdateTimer, which leaves the clock and joins it again only when the timer
 * should run. Ticks come back as WM_TIMER through WndProc and Timer to the handler.
 */
#include "framework/DIBTimer.h"

#include "framework/AnimationClockPrivate.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/Forms.h"

namespace veneer {

TDIBTimer::TDIBTimer(TComponent* AOwner) : TComponent(AOwner) {}

TDIBTimer::~TDIBTimer() {
  FEnabled = false;
  UpdateTimer();
}

void TDIBTimer::SetEnabled(bool Value) {
  if (Value == FEnabled) return;
  FEnabled = Value;
  UpdateTimer();
}

void TDIBTimer::SetInterval(Cardinal Value) {
  if (Value == FInterval) return;
  FInterval = Value;
  UpdateTimer();
}

void TDIBTimer::SetOnTimer(const TNotifyEvent& Value) {
  FOnTimer = Value;
  UpdateTimer();
}

void TDIBTimer::Timer() {
  if (FOnTimer) FOnTimer(this);
}

void TDIBTimer::UpdateTimer() {
  auto& clock = detail::TAnimationClock::Instance();
  clock.Stop(this);
  FWindowHandle = HWND{};
  // FEnabled is kept here, so with Enabled set first, assigning OnTimer later starts the timer.
  if (FInterval == 0 || !FEnabled || !FOnTimer) return;
  FWindowHandle = clock.Start(this, FInterval);
  // Cleared directly, so UpdateTimer is not re-entered and a later SetEnabled(true) counts as a
  // change and tries again.
  if (!FWindowHandle) FEnabled = false;
}

void TDIBTimer::WndProc(TMessage& Message) {
  if (Message.Msg == WM_TIMER) {
    // The handler may free this timer; nothing here touches it afterwards.
    try {
      Timer();
    } catch (...) {
      Application->HandleException(this);
    }
    return;
  }
  Message.Result = DefWindowProc(FWindowHandle, Message.Msg, Message.WParam, Message.LParam);
}

// Enabled's stored default follows the constructor (False), so a stored running timer reads
// back running.
VENEER_BEGIN_PROPERTIES(TDIBTimer)
  .Property("Enabled", &TDIBTimer::Enabled, &TDIBTimer::SetEnabled).Default(false)
  .Property("Interval", &TDIBTimer::Interval, &TDIBTimer::SetInterval).Default(Cardinal(1000))
  .Property("OnTimer", &TDIBTimer::OnTimer, &TDIBTimer::SetOnTimer)
VENEER_END_PROPERTIES

}  // namespace veneer
