#include "controls/DIBCheckBox.h"

#include "controls/ControlProperties.h"
#include "platform/core/TypInfo.h"

namespace veneer {

TDIBCheckBox::TDIBCheckBox(TComponent* AOwner) : TCustomDIBButton(AOwner) { SetToggleDown(true); }

void TDIBCheckBox::UpdateClickDirection() {
  TDIBButtonState* transition = AnimMouseClick();
  transition->SetAnimMethod(Checked() ? amBackward : amForward);
  if (transition->HasFrames()) transition->Restart();
}

void TDIBCheckBox::SetDown(bool Value) {
  const std::shared_ptr<const bool> alive = AliveToken();
  inherited::SetDown(Value);
  if (*alive) UpdateClickDirection();
}

void TDIBCheckBox::Click() {
  // A click that the button drops (disabled, or during the transition) leaves the running
  // transition where it is.
  if (Enabled() && Animation() != baMouseClick) UpdateClickDirection();
  inherited::Click();
}

// The button's down and enabled states and Down under the check box's names; the mouse
// states, ToggleDown and Action are not published.
VENEER_BEGIN_PROPERTIES(TDIBCheckBox)
  .Property("AnimChecked", &TDIBCheckBox::AnimChecked, &TDIBCheckBox::SetAnimChecked)
  .Property("AnimUnchecked", &TDIBCheckBox::AnimUnchecked, &TDIBCheckBox::SetAnimUnchecked)
  .Property("Checked", &TDIBCheckBox::Checked, &TDIBCheckBox::SetChecked)
  .Property("AnimMouseClick", &TDIBCheckBox::AnimMouseClick, &TDIBCheckBox::SetAnimMouseClick)
  .Property("AnimDisabled", &TDIBCheckBox::AnimDisabled, &TDIBCheckBox::SetAnimDisabled)
  .Property("Group", &TDIBCheckBox::Group, &TDIBCheckBox::SetGroup)
  .Publish("Accelerator")
  .Publish("Children")
  .Publish("DIBFeatures")
  .Publish("Opacity")
  .Publish("TabOrder");
  PublishToolkitProperties(veneerBuilder);
  PublishControlEvents(veneerBuilder, peClick)
VENEER_END_PROPERTIES

}  // namespace veneer
