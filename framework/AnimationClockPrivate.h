#pragma once
// The one clock behind every running TDIBTimer (not part of the timer's contract).

#include <vector>

#include "platform/wm/WinUser.h"

namespace veneer {

class TDIBTimer;

namespace detail {

/// Runs all timers from one hidden window and one system timer, which is set for the earliest
/// due tick. Each running timer keeps its own period and phase: it ticks a full period after it
/// was started and a full period after each tick was delivered, so a slow handler delays only
/// the next tick. Timers that come due together tick in the order they came due, the earliest
/// first and then in the order they were started. A handler may start, stop or free any timer,
/// its own included; a timer started or restarted by a handler does not tick in the same round.
class TAnimationClock {
public:
  static TAnimationClock& Instance();

  /// Starts Timer's period from now (restarting it when it runs). Returns the hidden window, or
  /// none when the system refuses the timer, in which case Timer is not running.
  HWND Start(TDIBTimer* Timer, Cardinal Interval);
  /// Stops Timer if it runs; the window and the system timer go with the last running timer.
  void Stop(TDIBTimer* Timer);

private:
  struct TEntry {
    TDIBTimer* Timer;
    DWORD Interval;
    DWORD Due;
  };

  void WndProc(TMessage& Message);
  void Tick();
  /// Sets the system timer for Due (never earlier than the system allows); false when refused.
  bool Arm(DWORD Due);

  std::vector<TEntry> FEntries;
  HWND FWindow{};
  bool FArmed = false;
  DWORD FArmedDue = 0;
};

}  // namespace detail
}  // namespace veneer
