#pragma once
// The animated button: a windowless push or toggle button whose every look is an animation of
// frames from a cells component, played by its own timer. Buttons of one owner with the same
// Group release each other.

#include <array>
#include <memory>

#include "controls/DIBButtonState.h"
#include "framework/DIBControl.h"
#include "framework/DIBTimer.h"

namespace veneer {

/// The animation the button is in; each code but baNone plays one state.
enum TButtonAnimation : Byte {
  baNone, baDisabled, baEnabled, baMouseEnter, baMouseOver, baMouseClick, baMouseLeave, baDown
};
VENEER_ENUM(TButtonAnimation, baNone, baDisabled, baEnabled, baMouseEnter, baMouseOver,
            baMouseClick, baMouseLeave, baDown)

/// All behaviour of the animated button. The three transitional animations (entering,
/// clicking, leaving) always play to their end before the next state is chosen; the four
/// steady ones (enabled, disabled, over, down) loop. The timer runs only while the state shown
/// has more than one frame or the click animation plays.
class TCustomDIBButton : public TCustomDIBControl {
  VENEER_CLASS(TCustomDIBButton, TCustomDIBControl)

public:
  /// A button placed in its owner's container, with seven empty states, toggling, no group, its
  /// timer stopped.
  explicit TCustomDIBButton(TComponent* AOwner);
  /// Stops and frees the timer and the states.
  ~TCustomDIBButton() override;

  /// The steady state shown while enabled, neither hovered nor down. Each setter copies Value's
  /// settings into the state held (Assign).
  ///@{
  [[nodiscard]] TDIBButtonState* AnimEnabled() const { return State(baEnabled); }
  void SetAnimEnabled(TDIBButtonState* Value) { AnimEnabled()->Assign(Value); }
  ///@}
  /// The steady state shown while disabled.
  ///@{
  [[nodiscard]] TDIBButtonState* AnimDisabled() const { return State(baDisabled); }
  void SetAnimDisabled(TDIBButtonState* Value) { AnimDisabled()->Assign(Value); }
  ///@}
  /// The transitional state played once as the pointer enters.
  ///@{
  [[nodiscard]] TDIBButtonState* AnimMouseEnter() const { return State(baMouseEnter); }
  void SetAnimMouseEnter(TDIBButtonState* Value) { AnimMouseEnter()->Assign(Value); }
  ///@}
  /// The steady state shown while hovered.
  ///@{
  [[nodiscard]] TDIBButtonState* AnimMouseOver() const { return State(baMouseOver); }
  void SetAnimMouseOver(TDIBButtonState* Value) { AnimMouseOver()->Assign(Value); }
  ///@}
  /// The transitional state played once on a click.
  ///@{
  [[nodiscard]] TDIBButtonState* AnimMouseClick() const { return State(baMouseClick); }
  void SetAnimMouseClick(TDIBButtonState* Value) { AnimMouseClick()->Assign(Value); }
  ///@}
  /// The transitional state played once as the pointer leaves.
  ///@{
  [[nodiscard]] TDIBButtonState* AnimMouseLeave() const { return State(baMouseLeave); }
  void SetAnimMouseLeave(TDIBButtonState* Value) { AnimMouseLeave()->Assign(Value); }
  ///@}
  /// The steady state shown while Down.
  ///@{
  [[nodiscard]] TDIBButtonState* AnimDown() const { return State(baDown); }
  void SetAnimDown(TDIBButtonState* Value) { AnimDown()->Assign(Value); }
  ///@}

  /// The state being played; null until the first animation is chosen.
  [[nodiscard]] TDIBButtonState* CurrentState() const { return FCurrentState; }
  /// The animation being played; baNone until the first is chosen.
  [[nodiscard]] TButtonAnimation Animation() const { return FAnimation; }
  /// Buttons of the same owner with the same non-zero Group release each other.
  ///@{
  [[nodiscard]] Integer Group() const { return FGroup; }
  void SetGroup(Integer Value) { FGroup = Value; }
  ///@}
  /// Whether the button is down (a toggle that is on, or a released member of its group).
  [[nodiscard]] bool Down() const { return FDown; }
  /// The write method of Down: releases the group when going down, raises OnClick when the
  /// value changes, then shows the down, over or enabled animation.
  virtual void SetDown(bool Value);
  /// A click inverts Down.
  ///@{
  [[nodiscard]] bool ToggleDown() const { return FToggleDown; }
  void SetToggleDown(bool Value) { FToggleDown = Value; }
  ///@}
  /// The timer that steps the frames.
  [[nodiscard]] TDIBTimer* AnimTimer() const { return FAnimTimer.get(); }

  /// Clicks every other button of the owner with the same Group that is down.
  virtual void ReleaseGroup();
  /// Switches to an animation (falling back to one that has frames) and arms the timer.
  void SetAnimation(TButtonAnimation Value);
  /// The end handler of the entering, clicking and leaving states: chooses the next state.
  void AnimationEnded(TObject* Sender);
  /// The timer's handler: the next frame of the current state, then a repaint.
  void StepAnimation(TObject* Sender);
  /// Runs the timer while the click animation plays or the current state has several cells;
  /// never while the button is designed or loaded.
  void UpdateAnimTimer();

  /// Mouse, space key, accelerator and group release: plays the click animation (OnClick and
  /// the Down change follow at its end), or without click frames toggles and clicks at once.
  /// Dropped while disabled or during the click animation.
  void Click() override;

  /// Shows the down animation for a button loaded down, and starts the timer when needed.
  void Loaded() override;
  /// Forgets a freed cells component in every state.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  /// Space (WM_CHAR) clicks the button; no character reaches OnKeyPress. The rest as the base does.
  void Dispatch(TMessage& Message) override;

protected:
  void Highlight() override;
  void Unhighlight() override;
  /// Draws the current frame into PaintDIB. At run time, a button without enabled frames
  /// raises "No ENABLED animation has been declared for " and its Name.
  void Paint() override;
  /// The current frame, drawn with Draw: true for the library's own class (the check box too, for the button).
  [[nodiscard]] bool PaintsWithDrawOnly() const override;

private:
  [[nodiscard]] TDIBButtonState* State(TButtonAnimation Animation) const {
    return FStates[std::size_t(Animation) - 1].get();
  }

  // One state per code from baDisabled on.
  std::array<std::unique_ptr<TDIBButtonState>, 7> FStates;
  TDIBButtonState* FCurrentState = nullptr;
  TButtonAnimation FAnimation = baNone;
  bool FPainting = false;
  Integer FGroup = 0;
  bool FDown = false;
  bool FToggleDown = true;
  std::unique_ptr<TDIBTimer> FAnimTimer;
};

/// The animated button as stored in forms.
class TDIBButton : public TCustomDIBButton {
  VENEER_CLASS(TDIBButton, TCustomDIBButton)

public:
  /// Creates the button (see TCustomDIBButton).
  explicit TDIBButton(TComponent* AOwner);
};

}  // namespace veneer
