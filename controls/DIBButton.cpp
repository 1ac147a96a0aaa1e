/*
 * Runs the button as a small state machine over seven animations. Clicks, hovering and changes of
 * Down end in SetAnimation, which picks the state to play and arms the timer. Each tick goes
 * through StepAnimation to the state's NextFrame, and when a transitional animation completes its
 * cycle, AnimationEnded chooses what follows. Paint only draws the frame the current state stands
 * on. OnClick handlers may free the button in the middle of these paths, so methods that go on
 * afterwards hold an AliveToken and test it before touching a member.
 */
#include "controls/DIBButton.h"

#include "controls/ControlProperties.h"
#include "controls/DIBCheckBox.h"
#include "framework/DIBContainer.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/AccessibleEvents.h"
#include "platform/ui/ActnList.h"

namespace veneer {

TCustomDIBButton::TCustomDIBButton(TComponent* AOwner) : TCustomDIBControl(AOwner) {
  // The states come first because the handler bindings below dereference them. A state sits at its
  // code minus one: baDisabled (1) in slot 0, baDown (7) in slot 6.
  for (auto& state : FStates) state = std::make_unique<TDIBButtonState>(this);
  // A button created with an owner is placed in a container at once: the owner itself, or the
  // first container the owner owns.
  SetParent(OwnerContainer(AOwner));
  // Only the transitional states report their end; the steady ones loop without a handler.
  const TNotifyEvent ended = TNotifyEvent::Bind(this, &TCustomDIBButton::AnimationEnded);
  AnimMouseEnter()->OnAnimationEnd = ended;
  AnimMouseClick()->OnAnimationEnd = ended;
  AnimMouseLeave()->OnAnimationEnd = ended;
  FAnimTimer = std::make_unique<TDIBTimer>(nullptr);
  // The timer starts disabled: with no animation chosen yet its ticks would do nothing.
  FAnimTimer->SetOnTimer(TNotifyEvent::Bind(this, &TCustomDIBButton::StepAnimation));
  FAnimation = baNone;
  FControlStyle.Exclude(csOpaque);
  FToggleDown = true;
}

TCustomDIBButton::~TCustomDIBButton() {
  // The timer goes first, so that no tick can reach a freed state.
  FAnimTimer.reset();
  for (auto& state : FStates) state.reset();
  FCurrentState = nullptr;
}

void TCustomDIBButton::SetAnimation(TButtonAnimation Value) {
  const TButtonAnimation old = FAnimation;
  FAnimTimer->SetEnabled(false);
  FAnimation = Value;
  if (FDown && AnimDown()->HasFrames() && !FToggleDown) {
    // A pressed non-toggle button shows its down frames in every state.
    FCurrentState = AnimDown();
  } else {
    // baNone has no slot in FStates, so State must not be asked for it.
    FCurrentState = Value == baNone ? nullptr : State(Value);
  }
  if (Value == baNone) return;

  // Every fallback chain ends at baEnabled, so the recursion stops. With only enabled frames,
  // baMouseEnter goes to baMouseOver and then to baEnabled; that last call sees baMouseOver as the
  // old animation and therefore still repaints.
  if (!FCurrentState->HasFrames() || (Value == baDown && !FDown)) {
    // A state without frames falls back to the next one, which finishes the change itself.
    switch (Value) {
      case baDisabled: SetAnimation(baEnabled); return;
      case baEnabled: break;  // stays, with no frames
      case baMouseEnter: SetAnimation(baMouseOver); return;
      case baMouseOver: SetAnimation(baEnabled); return;
      case baMouseClick: SetAnimation(baMouseOver); return;
      case baMouseLeave: SetAnimation(baEnabled); return;
      case baDown: SetAnimation(Highlighted() ? baMouseOver : baEnabled); return;
      case baNone: break;
    }
  } else {
    FAnimTimer->SetInterval(FCurrentState->FrameDelay());
    FCurrentState->Restart();
    FAnimTimer->SetEnabled(true);
  }
  // Has the last word on the timer: a steady state with a single frame is stopped again here.
  UpdateAnimTimer();
  if (FAnimation != old) Invalidate();
  if (FCurrentState != nullptr && FAnimTimer->Interval() != FCurrentState->FrameDelay())
    FAnimTimer->SetInterval(FCurrentState->FrameDelay());
  // Siblings are released as the click animation starts, not at its end. This stays the last
  // statement, because a sibling's click may free this button.
  if (FAnimation == baMouseClick) ReleaseGroup();
}

void TCustomDIBButton::UpdateAnimTimer() {
  bool run;
  if (ComponentState().Contains(csDesigning) || ComponentState().Contains(csLoading)) {
    run = false;
  } else if (FAnimation == baMouseClick) {
    // The click animation ticks even with one frame: its end raises the click, and until then
    // Click drops every further click.
    run = true;
  } else {
    run = FCurrentState != nullptr && FCurrentState->FrameCount() > 1;
  }
  FAnimTimer->SetEnabled(run);
}

void TCustomDIBButton::AnimationEnded(TObject*) {
  if (!AnimEnabled()->HasFrames()) return;
  const std::shared_ptr<const bool> alive = AliveToken();
  if (FAnimation == baMouseClick) {
    TCustomDIBControl::Click();
    if (!*alive) return;
  }
  // Tested after the click, whose handler may have disabled the button.
  if (!Enabled()) {
    SetAnimation(baDisabled);
    return;
  }
  if (FAnimation == baMouseClick && (FGroup != 0 || FToggleDown)) {
    SetDown(!FDown);
    return;
  }
  // The pointer may have moved during the animation. If it is over the button, a finished enter or
  // click settles on baMouseOver, while a finished leave plays baMouseEnter. If it is away, a
  // finished leave settles on baEnabled and the others play baMouseLeave first.
  if (Highlighted()) {
    SetAnimation(FAnimation == baMouseEnter || FAnimation == baMouseClick ? baMouseOver
                                                                            : baMouseEnter);
  } else {
    SetAnimation(FAnimation == baMouseLeave ? baEnabled : baMouseLeave);
  }
}

void TCustomDIBButton::StepAnimation(TObject*) {
  if (FAnimation == baNone || FCurrentState == nullptr) return;
  // The copied token outlives the button. NextFrame can reach AnimationEnded and through it a
  // click handler that frees this object.
  const std::shared_ptr<const bool> alive = AliveToken();
  FCurrentState->NextFrame();
  if (!*alive) return;
  Repaint();
}

// A running transition is not interrupted; AnimationEnded looks at Highlighted when it ends and
// catches up.
void TCustomDIBButton::Highlight() {
  if (FDown || FAnimation == baMouseEnter || FAnimation == baMouseClick ||
      FAnimation == baMouseLeave || !Enabled())
    return;
  SetAnimation(baMouseEnter);
}

void TCustomDIBButton::Unhighlight() {
  if (FDown || FAnimation == baMouseEnter || FAnimation == baMouseClick ||
      FAnimation == baMouseLeave || !Enabled())
    return;
  SetAnimation(baMouseLeave);
}

void TCustomDIBButton::Click() {
  if (!Enabled() || FAnimation == baMouseClick) return;
  // With click frames this only starts the animation, and AnimationEnded does the rest.
  if (AnimMouseClick()->HasFrames()) {
    SetAnimation(baMouseClick);
    return;
  }
  if (FToggleDown) {
    const std::shared_ptr<const bool> alive = AliveToken();
    SetDown(!FDown);
    if (!*alive) return;
  }
  TCustomDIBControl::Click();
}

void TCustomDIBButton::SetDown(bool Value) {
  const std::shared_ptr<const bool> alive = AliveToken();
  if (Value) {
    ReleaseGroup();
    if (!*alive) return;
  }
  // The handler runs before FDown is written, so it still reads the old value of Down.
  if (Value != FDown && OnClick) {
    OnClick(this);
    if (!*alive) return;
  }
  // Compared again because the handler may have changed Down itself; assistive technology hears
  // only of a real change.
  const bool changed = FDown != Value;
  FDown = Value;
  SetAnimation(FDown ? baDown : Highlighted() ? baMouseOver : baEnabled);
  if (changed) NotifyAccessible(*this, TAccessibleEvent::State);
}

void TCustomDIBButton::ReleaseGroup() {
  TComponent* owner = Owner();
  if (FGroup == 0 || owner == nullptr) return;
  const std::shared_ptr<const bool> alive = AliveToken();
  // A sibling's click may free components; the count is read again at every step.
  for (Integer i = 0; i < owner->ComponentCount(); ++i) {
    auto* button = dynamic_cast<TCustomDIBButton*>(owner->Components(i));
    if (button == nullptr || button == this || button->FGroup != FGroup || !button->FDown) continue;
    button->Click();
    if (!*alive) return;
  }
}

void TCustomDIBButton::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_CHAR) {
    // Only space is handled, and characters never reach OnKeyPress or the form's preview.
    if (Message.WParam == ' ') Click();
    return;
  }
  inherited::Dispatch(Message);
}

void TCustomDIBButton::Paint() {
  if (FPainting) return;
  FPainting = true;
  // Clears the flag on every way out, including the exception below; otherwise the button would
  // never paint again.
  struct TGuard {
    bool& Flag;
    ~TGuard() { Flag = false; }
  } guard{FPainting};

  if (!AnimEnabled()->HasFrames()) {
    if (ComponentState().Contains(csDesigning)) return;
    throw Exception("No ENABLED animation has been declared for " + Name());
  }
  // The first animation is chosen at the first paint, unless something has chosen one before.
  if (FAnimation == baNone) {
    SetAnimation(Enabled() ? baEnabled : baDisabled);
  } else {
    // The design state can be switched without the button hearing of it: the timer's rule (it
    // runs only outside the design state) is applied again whenever a frame is drawn.
    UpdateAnimTimer();
  }
  TMemoryDIB* dib = nullptr;
  if (FCurrentState != nullptr && FCurrentState->GetFrameDIB(dib) && dib->Width() > 0)
    dib->Draw(0, 0, Width(), Height(), *PaintDIB(), 0, 0);
}

void TCustomDIBButton::Loaded() {
  inherited::Loaded();
  if (FDown) SetAnimation(baDown);
  // The timer is held off while csLoading is set, so its rule is applied again after loading.
  UpdateAnimTimer();
}

void TCustomDIBButton::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // A slot can be empty while the button is being built or torn down.
  for (auto& state : FStates)
    if (state) state->CellsRemoved(AComponent);
}

TDIBButton::TDIBButton(TComponent* AOwner) : TCustomDIBButton(AOwner) {}

// The button's own properties, always stored, then the toolkit's and the events.
VENEER_BEGIN_PROPERTIES(TDIBButton)
  .Publish("Accelerator")
  .Property("AnimEnabled", &TDIBButton::AnimEnabled, &TDIBButton::SetAnimEnabled)
  .Property("AnimDown", &TDIBButton::AnimDown, &TDIBButton::SetAnimDown)
  .Property("AnimDisabled", &TDIBButton::AnimDisabled, &TDIBButton::SetAnimDisabled)
  .Property("AnimMouseEnter", &TDIBButton::AnimMouseEnter, &TDIBButton::SetAnimMouseEnter)
  .Property("AnimMouseOver", &TDIBButton::AnimMouseOver, &TDIBButton::SetAnimMouseOver)
  .Property("AnimMouseClick", &TDIBButton::AnimMouseClick, &TDIBButton::SetAnimMouseClick)
  .Property("AnimMouseLeave", &TDIBButton::AnimMouseLeave, &TDIBButton::SetAnimMouseLeave)
  .Publish("Children")
  .Publish("DIBFeatures")
  .Property("Down", &TDIBButton::Down, &TDIBButton::SetDown)
  .Property("Group", &TDIBButton::Group, &TDIBButton::SetGroup)
  .Publish("Opacity")
  .Publish("TabOrder")
  .Property("ToggleDown", &TDIBButton::ToggleDown, &TDIBButton::SetToggleDown)
  .Property("Action", &TDIBButton::Action, &TDIBButton::SetAction)
  .Publish("Constraints");
  PublishToolkitProperties(veneerBuilder);
  // peClick publishes OnClick without OnDblClick, and OnResize is left out too.
  PublishControlEvents(veneerBuilder, peClick)
VENEER_END_PROPERTIES

bool TCustomDIBButton::PaintsWithDrawOnly() const { return IsExactly<TDIBButton, TDIBCheckBox>(); }

}  // namespace veneer
