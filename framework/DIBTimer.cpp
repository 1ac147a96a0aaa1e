#include "framework/DIBTimer.h"

#include "platform/core/TypInfo.h"
#include "platform/ui/Controls.h"
#include "platform/ui/Forms.h"

namespace veneer {
namespace {
// Each timer has its own window, so one identifier serves all.
constexpr UINT_PTR kTimerID = 1;
}  // namespace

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

void TDIBTimer::ReleaseWindow() {
  if (FWindowHandle) {
    HWND wnd = FWindowHandle;
    FWindowHandle = HWND{};
    DeallocateHWnd(wnd);
  }
}

void TDIBTimer::UpdateTimer() {
  if (FWindowHandle) KillTimer(FWindowHandle, kTimerID);
  ReleaseWindow();
  if (FInterval == 0 || !FEnabled || !FOnTimer) return;
  FWindowHandle = AllocateHWnd([this](TMessage& Message) { WndProc(Message); });
  if (SetTimer(FWindowHandle, kTimerID, FInterval, nullptr) == 0) {
    FEnabled = false;
    ReleaseWindow();
  }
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
