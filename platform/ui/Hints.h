#pragma once
// Tooltips: THintWindow, the small frameless window that shows a control's Hint, and the text
// helpers. The application shows it when the pointer rests on a control whose ShowHint is set
// (TApplication's HintPause, HintHidePause).

#include <string>

#include "platform/ui/Controls.h"

namespace veneer {

/// The part of a hint before the first "|" (the whole hint when there is none).
[[nodiscard]] std::string GetShortHint(const std::string& Hint);

/// A top-level window without frame, caption or activation, always on top, that shows one line
/// of text on the info colours inside a one-pixel frame.
class THintWindow : public TCustomControl {
  VENEER_CLASS(THintWindow, TCustomControl)
public:
  /// A hidden hint window.
  explicit THintWindow(TComponent* AOwner);

  /// The window's rectangle for Text with its top-left corner at Pos (screen coordinates):
  /// the text's extent plus margins, moved left and up as needed to stay on the screen.
  [[nodiscard]] TRect CalcHintRect(const std::string& Text, TPoint Pos);
  /// Shows Text in Rect (screen coordinates) without taking the focus.
  void ActivateHint(const TRect& Rect, const std::string& Text);
  /// Hides the window.
  void ReleaseHint();
  /// Whether the hint is shown.
  [[nodiscard]] bool Active() const { return FActive; }

protected:
  void CreateParams(TCreateParams& Params) override;
  /// The text on the info colours inside a one-pixel frame.
  void Paint() override;

private:
  bool FActive = false;
};

}  // namespace veneer
