// What each control of the library tells assistive technology: its role, value, checked and
// pressed states and its press action, on top of the framework's common description (name,
// enabled, visible, focus, geometry).

#include "controls/ControlsAccessible.h"

#include <cmath>

#include "controls/DIBButton.h"
#include "controls/DIBCheckBox.h"
#include "controls/DIBFadeLabel.h"
#include "controls/Image.h"
#include "controls/Knob.h"
#include "controls/Magnifier.h"
#include "controls/Slider.h"
#include "framework/Accessible.h"

namespace veneer {
namespace {

// Serves both the slider and the knob. The static_cast is unchecked, so each instantiation must be
// registered under the class it is made for, as RegisterControlsAccessibility does.
template <class T>
void DescribeValue(TControl& Control, TAccessibleInfo& Info) {
  auto& c = static_cast<T&>(Control);
  Info.Role = TAccessibleRole::Slider;
  Info.Value = TAccessibleValue{double(c.Min()), double(c.Max()), double(c.Position()), double(c.SmallChange())};
}

template <class T>
bool SetValue(TControl& Control, double Value) {
  static_cast<T&>(Control).SetPosition(Integer(std::lround(Value)));
  return true;
}

void DescribeButton(TControl& Control, TAccessibleInfo& Info) {
  auto& b = static_cast<TCustomDIBButton&>(Control);
  // A group member counts as a toggle even with ToggleDown off, since it too can stay down.
  // ToggleDown starts true, so a fresh button is described as a toggle.
  Info.Role = b.ToggleDown() || b.Group() != 0 ? TAccessibleRole::ToggleButton : TAccessibleRole::PushButton;
  if (b.Down()) Info.States.Include(asPressed);
  Info.Actions.insert(Info.Actions.begin(), TAccessibleAction::Press);
}

void DescribeCheckBox(TControl& Control, TAccessibleInfo& Info) {
  auto& b = static_cast<TDIBCheckBox&>(Control);
  // Group 0 gives a check box, any other group a radio button; the on state is reported as
  // checked, not as pressed.
  Info.Role = b.Group() != 0 ? TAccessibleRole::RadioButton : TAccessibleRole::CheckBox;
  Info.States.Include(asCheckable);
  if (b.Checked()) Info.States.Include(asChecked);
  Info.Actions.insert(Info.Actions.begin(), TAccessibleAction::Press);
}

/// What the space key and the accelerator do: the click, with its animation.
bool PressButton(TControl& Control) {
  static_cast<TCustomDIBButton&>(Control).Click();
  return true;
}

void DescribeLabel(TControl& Control, TAccessibleInfo& Info) {
  Info.Role = TAccessibleRole::Label;
  // Reads Name, so the common description must have filled it in before this runs.
  Info.Text = Info.Name;
  (void)Control;
}

void DescribeImage(TControl&, TAccessibleInfo& Info) { Info.Role = TAccessibleRole::Image; }

void DescribeMagnifier(TControl& Control, TAccessibleInfo& Info) {
  auto& m = static_cast<TCustomDIBMagnifier&>(Control);
  Info.Role = TAccessibleRole::Image;
  // Scale is already a percentage here: 149.6 reads as "150%".
  Info.Description = "Magnifier: enlarges what lies under it " + std::to_string(std::lround(m.Scale())) + "%";
}

}  // namespace

// The static's initializer runs on the first call only; if it throws, the next call tries again.
void RegisterControlsAccessibility() {
  static const bool done = [] {
    RegisterAccessibleClass(TCustomDIBSlider::StaticClass(),
                            {DescribeValue<TCustomDIBSlider>, nullptr, SetValue<TCustomDIBSlider>});
    RegisterAccessibleClass(TCustomDIBKnob::StaticClass(),
                            {DescribeValue<TCustomDIBKnob>, nullptr, SetValue<TCustomDIBKnob>});
    RegisterAccessibleClass(TCustomDIBButton::StaticClass(), {DescribeButton, PressButton});
    RegisterAccessibleClass(TDIBCheckBox::StaticClass(), {DescribeCheckBox, PressButton});
    RegisterAccessibleClass(TCustomDIBFadeLabel::StaticClass(), {DescribeLabel});
    RegisterAccessibleClass(TCustomDIBImage::StaticClass(), {DescribeImage});
    RegisterAccessibleClass(TCustomDIBMagnifier::StaticClass(), {DescribeMagnifier});
    return true;
  }();
  (void)done;
}

}  // namespace veneer
