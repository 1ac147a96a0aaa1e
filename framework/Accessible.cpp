/*
 * Builds a description of a control, or of the application when given null, from the live
 * component each time it is asked, and carries out actions and value changes on it. What is common
 * to controls is worked out here; the role and anything class-specific come from a registry of
 * callbacks keyed by class, searched from the control's own class up through its parents. Both
 * operating functions first describe the control afresh and act only on what that description
 * offers, so a class's Describe callback decides what its Press and SetValue callbacks can be
 * asked. Classes therefore have to be registered before their controls are described.
 */
#include "framework/Accessible.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "framework/DIBContainer.h"
#include "framework/DIBControl.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Hints.h"
#include "platform/wm/WinUser.h"
#include "platform/wm/Zoom.h"

namespace veneer {
namespace {

std::map<TClass, TAccessibleClass>& Registry() {
  // Being local, the map is constructed on the first call, so a registration made during static
  // initialisation finds it ready. Entries are never erased, which keeps the references ClassOf
  // hands out valid.
  static std::map<TClass, TAccessibleClass> registry;
  return registry;
}

/// The description of the nearest registered class of Control; an empty one when none is.
const TAccessibleClass& ClassOf(const TControl& Control) {
  static const TAccessibleClass none;
  const auto& registry = Registry();
  // The first entry found is used whole, not merged with those above it: a class registered with
  // Describe alone hides an ancestor's Press and SetValue.
  for (TClass c = Control.ClassType(); c != nullptr; c = c->Parent)
    if (auto it = registry.find(c); it != registry.end()) return it->second;
  return none;
}

/// The skin rectangle on the screen shown at the top-level window's zoom, in device pixels: the
/// window's origin at floor(x * q / 4) and the offset inside it scaled from there.
TRect DeviceBounds(TControl& Control) {
  const TPoint origin = Control.ClientToScreen(TPoint{0, 0});
  TRect r{origin.X, origin.Y, origin.X + Control.Width(), origin.Y + Control.Height()};
  TCustomForm* form = Control.GetParentForm();
  if (form == nullptr || !form->HandleAllocated()) return r;
  const Integer q = WindowZoom(form->Handle());
  if (q == kZoomOne) return r;
  RECT window{};
  GetWindowRect(form->Handle(), &window);
  // Origin and offset are rounded separately, so the result can differ from scaling the screen
  // position at once. With q = 6, a window at 101 and a control at 104 give 151 + 4 = 155, where
  // 104 scaled directly would give 156.
  const Integer left = ZoomToDevice(window.Left, q), top = ZoomToDevice(window.Top, q);
  const Integer x = left + ZoomToDevice(r.Left - window.Left, q);
  const Integer y = top + ZoomToDevice(r.Top - window.Top, q);
  return {x, y, x + ZoomCeil(r.Width(), q), y + ZoomCeil(r.Height(), q)};
}

bool Focusable(TControl& Control) {
  if (auto* dib = dynamic_cast<TAbstractDIBControl*>(&Control)) return dib->TabOrder() >= 0;
  // A form and a container pass their focus on to the controls inside.
  if (dynamic_cast<TCustomForm*>(&Control) != nullptr || dynamic_cast<TCustomDIBContainer*>(&Control) != nullptr)
    return false;
  auto* win = dynamic_cast<TWinControl*>(&Control);
  return win != nullptr && win->TabStop();
}

bool HasFocus(TControl& Control) {
  TCustomForm* form = Control.GetParentForm();
  // A DIB control's own Focused() does not tell whether its form has the keyboard, so the focused
  // window must also be the form's or one inside it.
  const bool formActive = form != nullptr && form->HandleAllocated() && GetFocus() != HWND{} &&
                          (GetFocus() == form->Handle() || IsChild(form->Handle(), GetFocus()));
  if (auto* dib = dynamic_cast<TAbstractDIBControl*>(&Control)) return dib->Focused() && formActive;
  auto* win = dynamic_cast<TWinControl*>(&Control);
  // A windowed control counts only when its own window holds the focus, not a child's. Forms and
  // containers are left out here as in Focusable.
  return win != nullptr && dynamic_cast<TCustomDIBContainer*>(win) == nullptr && win->HandleAllocated() &&
         GetFocus() == win->Handle() && dynamic_cast<TCustomForm*>(win) == nullptr;
}

std::string KeyBindingOf(TControl& Control) {
  auto* dib = dynamic_cast<TAbstractDIBControl*>(&Control);
  if (dib == nullptr || dib->Accelerator() == 0) return {};
  return std::string("<Alt>") + dib->Accelerator();
}

/// The caption as read: "&&" is "&" and a lone "&" (which marks the underlined letter) goes.
std::string StripAccelChar(const std::string& Caption) {
  std::string out;
  for (size_t i = 0; i < Caption.size(); ++i) {
    // Stepping over the first "&" lets the next character through whatever it is: "A && &B"
    // becomes "A & B". An "&" at the very end has no successor and falls to the branch below,
    // which drops it.
    if (Caption[i] == '&' && i + 1 < Caption.size()) ++i;
    else if (Caption[i] == '&') continue;
    out += Caption[i];
  }
  return out;
}

void DescribeForm(TControl&, TAccessibleInfo& Info) { Info.Role = TAccessibleRole::Frame; }
void DescribePanel(TControl&, TAccessibleInfo& Info) { Info.Role = TAccessibleRole::Panel; }
void DescribeFiller(TControl&, TAccessibleInfo& Info) { Info.Role = TAccessibleRole::Filler; }
void DescribeHint(TControl& Control, TAccessibleInfo& Info) {
  Info.Role = TAccessibleRole::ToolTip;
  Info.Text = Control.Caption();
}

}  // namespace

const char* AccessibleRoleName(TAccessibleRole Role) {
  switch (Role) {
    case TAccessibleRole::Application: return "application";
    case TAccessibleRole::Frame: return "frame";
    case TAccessibleRole::Panel: return "panel";
    case TAccessibleRole::Filler: return "filler";
    case TAccessibleRole::PushButton: return "push button";
    case TAccessibleRole::ToggleButton: return "toggle button";
    case TAccessibleRole::CheckBox: return "check box";
    case TAccessibleRole::RadioButton: return "radio button";
    case TAccessibleRole::Slider: return "slider";
    case TAccessibleRole::Label: return "label";
    case TAccessibleRole::Image: return "image";
    case TAccessibleRole::ToolTip: return "tool tip";
    // With no default label, a compiler can warn when a new role lacks a name; a value outside the
    // enumeration still ends at "unknown".
    case TAccessibleRole::Unknown: break;
  }
  return "unknown";
}

const char* AccessibleActionName(TAccessibleAction Action) {
  return Action == TAccessibleAction::Press ? "press" : "focus";
}

void RegisterAccessibleClass(TClass AClass, const TAccessibleClass& Description) {
  Registry()[AClass] = Description;
}

TAccessibleInfo DescribeAccessible(TControl* Control) {
  TAccessibleInfo info;
  if (Control == nullptr) {
    info.Role = TAccessibleRole::Application;
    info.Name = Application->Title();
    info.States = {asEnabled, asVisible, asShowing};
    return info;
  }
  TControl& c = *Control;
  // A class that publishes no Caption still holds one (the toolkit sets it to the Name), which
  // is not a name a person chose.
  const bool captioned = IsPublishedProp(c.ClassType(), "Caption") && !c.Caption().empty();
  // The hint and the component name are taken as they are; only a caption has its accelerator
  // marks removed.
  info.Name = captioned ? StripAccelChar(c.Caption()) : !c.Hint().empty() ? c.Hint() : c.Name();
  info.KeyBinding = KeyBindingOf(c);
  if (c.Enabled()) info.States.Include(asEnabled);
  if (c.Visible()) info.States.Include(asVisible);
  if (c.Showing()) info.States.Include(asShowing);
  if (Focusable(c)) {
    info.States.Include(asFocusable);
    if (HasFocus(c)) info.States.Include(asFocused);
    // SetFocus is listed even for a disabled or hidden control; DoAccessibleAction tests those
    // states itself.
    info.Actions.push_back(TAccessibleAction::SetFocus);
  }
  info.Bounds = DeviceBounds(c);
  // Running last, the callback can override any common field and is the only source of Press in
  // Actions. Without one the role stays Unknown.
  if (const TAccessibleClass& cls = ClassOf(c); cls.Describe != nullptr) cls.Describe(c, info);
  return info;
}

std::vector<TControl*> AccessibleChildren(TControl* Control) {
  std::vector<TControl*> children;
  if (Control == nullptr) {
    for (Integer i = 0; i < Screen->FormCount(); ++i) children.push_back(Screen->Forms(i));
    // The screen lists forms by activation; the tree keeps them in a fixed order.
    std::sort(children.begin(), children.end(),
              [](TControl* a, TControl* b) { return a->Name() < b->Name() || (a->Name() == b->Name() && a < b); });
    // Equal names are ordered by address, so the order holds for as long as the forms live. The
    // pointers are borrowed, not owned.
    return children;
  }
  if (auto* win = dynamic_cast<TWinControl*>(Control))
    for (Integer i = 0; i < win->ControlCount(); ++i) children.push_back(win->Controls(i));
  return children;
}

TControl* AccessibleParent(TControl& Control) {
  if (dynamic_cast<TCustomForm*>(&Control) != nullptr) return nullptr;
  return Control.Parent();
}

bool DoAccessibleAction(TControl& Control, TAccessibleAction Action) {
  const TAccessibleInfo info = DescribeAccessible(&Control);
  if (std::find(info.Actions.begin(), info.Actions.end(), Action) == info.Actions.end()) return false;
  if (!Control.Enabled() || !Control.Showing()) return false;
  if (Action == TAccessibleAction::Press) {
    const TAccessibleClass& cls = ClassOf(Control);
    // Press needs both halves of a registration: Describe must have listed the action, and the
    // Press callback must be set.
    return cls.Press != nullptr && cls.Press(Control);
  }
  if (auto* dib = dynamic_cast<TAbstractDIBControl*>(&Control)) {
    // The form's window takes the focus first, so the control's focus is the real one.
    if (TCustomForm* form = Control.GetParentForm(); form != nullptr && form->HandleAllocated())
      SetForegroundWindow(form->Handle());
    dib->SetFocus();
    return true;
  }
  if (auto* win = dynamic_cast<TWinControl*>(&Control); win != nullptr && win->CanFocus()) {
    win->SetFocus();
    return true;
  }
  return false;
}

bool SetAccessibleValue(TControl& Control, double Value) {
  const TAccessibleInfo info = DescribeAccessible(&Control);
  const TAccessibleClass& cls = ClassOf(Control);
  // NaN has to be refused before the clamp, which would pass it through because its comparisons
  // are all false. Infinities are fine and land on an end of the range.
  if (!info.Value || cls.SetValue == nullptr || !Control.Enabled() || std::isnan(Value)) return false;
  // For a range of 0 to 100, a request for 150 reaches the callback as 100. The clamp requires
  // Minimum not to exceed Maximum, which the class's Describe must ensure.
  return cls.SetValue(Control, std::clamp(Value, info.Value->Minimum, info.Value->Maximum));
}

void RegisterFrameworkAccessibility() {
  // The static's initialiser runs once, even with several threads calling, so a later call does
  // not overwrite a description that has since replaced one of these.
  static const bool done = [] {
    RegisterAccessibleClass(TCustomForm::StaticClass(), {DescribeForm});
    // This is the fallback for windowed controls: one with no nearer entry is reported as a
    // filler. The order of these calls does not matter, since lookup goes by ancestry.
    RegisterAccessibleClass(TWinControl::StaticClass(), {DescribeFiller});
    RegisterAccessibleClass(TCustomPanel::StaticClass(), {DescribePanel});
    RegisterAccessibleClass(THintWindow::StaticClass(), {DescribeHint});
    return true;
  }();
  (void)done;
}

}  // namespace veneer
