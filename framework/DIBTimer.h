#pragma once
// TDIBTimer: calls OnTimer periodically on the GUI thread. All running timers share one hidden
// window and one system timer (framework/AnimationClockPrivate.h); each keeps its own period.

#include "platform/core/Component.h"
#include "platform/core/Events.h"
#include "platform/wm/Messages.h"
#include "platform/wm/WinUser.h"

namespace veneer {

namespace detail {
class TAnimationClock;
}

/// A window-message timer. It starts disabled with an interval of 1000 ms, and runs while
/// Enabled is True, Interval is above 0 and OnTimer is assigned. When the system refuses the
/// timer, the timer turns itself off without raising.
class TDIBTimer : public TComponent {
  VENEER_CLASS(TDIBTimer, TComponent)

public:
  /// A stopped timer with an Interval of 1000 ms and no handler.
  explicit TDIBTimer(TComponent* AOwner);
  /// Stops the timer.
  ~TDIBTimer() override;

  ///@{
  [[nodiscard]] bool Enabled() const { return FEnabled; }
  /// On a change: store and re-arm.
  void SetEnabled(bool Value);
  ///@}
  /// Milliseconds; 0 sets no system timer.
  [[nodiscard]] Cardinal Interval() const { return FInterval; }
  /// On a change: store and re-arm (the period restarts from zero).
  void SetInterval(Cardinal Value);
  /// The handler each tick calls.
  ///@{
  [[nodiscard]] const TNotifyEvent& OnTimer() const { return FOnTimer; }
  /// Stores the handler and re-arms, also when it is the same one.
  void SetOnTimer(const TNotifyEvent& Value);
  ///@}

  /// The hidden window that delivers the ticks while the timer runs, else 0. Running timers
  /// share it.
  [[nodiscard]] HWND WindowHandle() const { return FWindowHandle; }

protected:
  /// Fires OnTimer(this) if assigned.
  virtual void Timer();
  /// Stops the timer, then starts it anew, its period counted from now, when it should run.
  void UpdateTimer();
  /// Takes the ticks the clock's hidden window delivers: WM_TIMER calls Timer (exceptions go to
  /// the application's handler, the timer keeps running); everything else goes to
  /// DefWindowProc.
  void WndProc(TMessage& Message);

private:
  friend class detail::TAnimationClock;

  Cardinal FInterval = 1000;
  HWND FWindowHandle{};
  TNotifyEvent FOnTimer;
  bool FEnabled = false;
};

}  // namespace veneer
