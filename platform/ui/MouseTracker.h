#pragma once
// Which control hears the pointer arrive and go: CM_MOUSEENTER and CM_MOUSELEAVE.

#include <vector>

#include "platform/ui/Controls.h"

namespace veneer {

/// Decides, in one place, which control hears CM_MOUSEENTER and CM_MOUSELEAVE. It remembers
/// every control that has heard an enter and not yet its last leave, so that such a control
/// hears exactly one leave once the pointer is off it and it does not hold the mouse capture,
/// and no control hears a leave it had no enter for. A control that holds the capture keeps
/// its hover while dragged: it hears a leave when the pointer goes out (and an enter when it
/// comes back), and its last leave comes once it has given the capture up.
///
/// Three moments ask it; around a drag they come in this order:
///
/// 1. Idle time (Track): every remembered control that the pointer is off and that does not
///    hold the capture hears its last CM_MOUSELEAVE (the one the pointer just left first);
///    when the control under the pointer changes, it hears CM_MOUSEENTER if nobody holds the
///    capture or it holds it itself. During a press only the pressed control hears its enter
///    and leave; another that was entered before the press still hears its leave.
/// 2. The left-button release, in the window that receives it and before it is dispatched
///    (CompleteRelease): when the pointer is outside the capture control, that control hears
///    CM_MOUSELEAVE again (if it was entered, still holds the capture and is not the window
///    itself), and the enabled windowless control now under the pointer hears the
///    CM_MOUSEENTER that idle time held back during the press.
/// 3. The capture control's own button-up, before the toolkit releases the capture
///    (CompleteLeave): a control that the pointer left during the press hears CM_MOUSELEAVE
///    once more. It is the last one if the capture is already gone (a feature may release it
///    on seeing the button-up); otherwise the idle time after the release sends the last one.
///
/// The application owns the tracker; CompleteRelease and CompleteLeave use the application's.
class TMouseTracker {
public:
  /// The control under the pointer as of the last Track (null: none, or it was freed).
  [[nodiscard]] TControl* Control() const { return FControl; }
  /// Moment 1: finds the control under the pointer (a window when no windowless control is
  /// there; none while designing), sends the leaves that are due and the enter of a change. A
  /// leave handler may free, move or capture controls, so the pointer is looked up again after
  /// each. Returns whether a control held the capture when the enter was decided.
  bool Track();
  /// Forgets Component if it is the tracked control or an entered one (it is being freed).
  void Forget(const TComponent* Component);
  /// Moment 2: a left-button release that Receiver is about to handle.
  static void CompleteRelease(TWinControl* Receiver);
  /// Moment 3: Control's own left-button up; LeftDuringPress tells that the pointer left it
  /// while it held the capture and has not come back.
  static void CompleteLeave(TControl* Control, bool LeftDuringPress);

private:
  /// A control that has heard CM_MOUSEENTER and not yet its last CM_MOUSELEAVE.
  struct TEntered {
    TControl* Control;
    /// No leave since the enter (a leave under the capture clears it).
    bool Inside;
  };

  /// The application's tracker.
  static TMouseTracker& Active();
  /// Whether Control hears the idle-time enter while Capture holds the mouse.
  static bool Hears(const TControl* Control, const TControl* Capture);
  [[nodiscard]] TEntered* Find(const TControl* Control);
  /// CM_MOUSEENTER unless Control has had one and no leave since.
  void Enter(TControl* Control);
  /// CM_MOUSELEAVE if Control was entered. It stays remembered if it still holds the capture
  /// once the leave is handled.
  void Leave(TControl* Control);

  TControl* FControl = nullptr;
  std::vector<TEntered> FEntered;
};

}  // namespace veneer
