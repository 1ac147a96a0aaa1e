#pragma once
// The check box: the animated button as a two-state box. The checked look is the button's down
// animation, the unchecked look its enabled animation, and one transition plays forward when
// the box becomes checked and backward when it becomes unchecked.

#include "controls/DIBButton.h"

namespace veneer {

/// A check box that always toggles. Boxes of one owner with the same non-zero Group form a
/// radio group in which at most one box is checked.
class TDIBCheckBox : public TCustomDIBButton {
  VENEER_CLASS(TDIBCheckBox, TCustomDIBButton)

public:
  /// An unchecked box that toggles on each click.
  explicit TDIBCheckBox(TComponent* AOwner);

  /// The frames shown while checked (the button's AnimDown).
  ///@{
  [[nodiscard]] TDIBButtonState* AnimChecked() const { return AnimDown(); }
  void SetAnimChecked(TDIBButtonState* Value) { SetAnimDown(Value); }
  ///@}
  /// The frames shown while unchecked (the button's AnimEnabled).
  ///@{
  [[nodiscard]] TDIBButtonState* AnimUnchecked() const { return AnimEnabled(); }
  void SetAnimUnchecked(TDIBButtonState* Value) { SetAnimEnabled(Value); }
  ///@}
  /// Whether the box is checked (the button's Down); setting plays the transition the way it goes.
  ///@{
  [[nodiscard]] bool Checked() const { return Down(); }
  void SetChecked(bool Value) { SetDown(Value); }
  ///@}

  /// The button's SetDown, then the transition is pointed the way the next click goes.
  void SetDown(bool Value) override;
  /// Points the transition the way this click goes, then the button's Click.
  void Click() override;

  /// The transition plays backward when checked, forward when not, from its first frame.
  void UpdateClickDirection();
};

}  // namespace veneer
