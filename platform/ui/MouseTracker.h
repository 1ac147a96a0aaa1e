#pragma once
// Which control hears the pointer arrive and go: CM_MOUSEENTER and CM_MOUSELEAVE.

#include "platform/ui/Controls.h"

namespace veneer {

/// Decides, in one place, which control hears CM_MOUSEENTER and CM_MOUSELEAVE. Three moments
/// ask it; around a drag they come in this order:
///
/// 1. Idle time (Track): when the control under the pointer changes, the one it left hears
///    CM_MOUSELEAVE, then the one it reached hears CM_MOUSEENTER, each only while nobody holds
///    the mouse capture or that control holds it itself. During a press only the pressed
///    control hears anything: a leave when the pointer goes out, an enter when it comes back.
/// 2. The left-button release, in the window that receives it and before it is dispatched
///    (CompleteRelease): when the pointer is outside the capture control, that control hears
///    CM_MOUSELEAVE again (if it still holds the capture and is not the window itself), and the
///    enabled windowless control now under the pointer hears the CM_MOUSEENTER that idle time
///    held back during the press.
/// 3. The capture control's own button-up, before the toolkit releases the capture
///    (CompleteLeave): a control that the pointer left during the press hears CM_MOUSELEAVE
///    once more. A control that stays hovered while it holds the capture ends its hover there
///    only if the capture is already gone (a feature may release it on seeing the button-up);
///    otherwise it stays hovered until the pointer comes back and leaves again.
///
/// The application owns one tracker for its idle time; the other two moments need no state.
class TMouseTracker {
public:
  /// The control under the pointer as of the last Track (null: none, or it was freed).
  [[nodiscard]] TControl* Control() const { return FControl; }
  /// Moment 1: finds the control under the pointer (a window when no windowless control is
  /// there; none while designing) and sends the leave and the enter of a change. A leave
  /// handler may free, move or capture controls, so the pointer is looked up again after it.
  /// Returns whether a control held the capture when the enter was decided.
  bool Track();
  /// Forgets Component if it is the tracked control (it is being freed).
  void Forget(const TComponent* Component);
  /// Moment 2: a left-button release that Receiver is about to handle.
  static void CompleteRelease(TWinControl* Receiver);
  /// Moment 3: Control's own left-button up; LeftDuringPress tells that the pointer left it
  /// while it held the capture and has not come back.
  static void CompleteLeave(TControl* Control, bool LeftDuringPress);

private:
  /// Whether Control hears the idle-time enter and leave while Capture holds the mouse.
  static bool Hears(const TControl* Control, const TControl* Capture);

  TControl* FControl = nullptr;
};

}  // namespace veneer
