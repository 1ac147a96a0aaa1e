#pragma once
// The accessibility tree: what assistive technology is told about the application, its forms,
// their containers and every control. It is built on request from the live components (nothing
// is cached, so it cannot go stale and costs nothing while nobody asks) and knows no transport:
// a transport reads nodes with DescribeAccessible and AccessibleChildren, operates controls
// with DoAccessibleAction and SetAccessibleValue, and hears changes through the listener of
// platform/ui/AccessibleEvents.h.
//
// Each control class says what it is through a TAccessibleClass registered for it; a class
// without one takes that of its nearest registered ancestor. The framework registers the
// toolkit's classes and the containers; the controls register theirs.

#include <optional>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Types.h"
#include "platform/gdi/WinTypes.h"
#include "platform/ui/AccessibleEvents.h"

namespace veneer {

class TControl;

/// What a node is to assistive technology; each maps to one role of the platform transport.
enum class TAccessibleRole {
  Unknown, Application, Frame, Panel, Filler, PushButton, ToggleButton, CheckBox, RadioButton,
  Slider, Label, Image, ToolTip,
};
/// The role's name as assistive technology spells it ("push button", "check box").
[[nodiscard]] const char* AccessibleRoleName(TAccessibleRole Role);

/// The states a node can be in; a node lists those that hold now.
enum TAccessibleState {
  asFocusable, asFocused, asEnabled, asVisible, asShowing, asCheckable, asChecked, asPressed,
};
/// A set of states.
using TAccessibleStates = TSet<TAccessibleState>;

/// What a client can ask a node to do: press it (click a button, toggle a check box) or give it the focus.
enum class TAccessibleAction { Press, SetFocus };
/// "press" / "focus".
[[nodiscard]] const char* AccessibleActionName(TAccessibleAction Action);

/// The value of a slider or knob: its range, its position and the step of one key press.
struct TAccessibleValue {
  double Minimum = 0,  ///< Min
      Maximum = 0,     ///< Max
      Current = 0,     ///< Position
      Step = 0;        ///< SmallChange
};

/// One node of the tree as it is now.
struct TAccessibleInfo {
  /// What the node is.
  TAccessibleRole Role = TAccessibleRole::Unknown;
  /// Caption, else Hint, else Name (the application: its Title).
  std::string Name;
  /// A longer account where the name is not enough (the magnifier's enlargement); often empty.
  std::string Description;
  /// The text a label shows (its Caption).
  std::string Text;
  /// "<Alt>x" for an Accelerator x; empty for none.
  std::string KeyBinding;
  /// The states that hold now.
  TAccessibleStates States;
  /// The value, for the controls that have one (sliders and knobs).
  std::optional<TAccessibleValue> Value;
  /// The actions the node takes now.
  std::vector<TAccessibleAction> Actions;
  /// Screen position and size in device pixels (the window's zoom applied).
  TRect Bounds{};
};

/// What a control class adds to the common description. Every member may be null.
struct TAccessibleClass {
  /// Sets Role and what only this class knows (value, description, checked, pressed, actions
  /// beyond SetFocus). Called after the common parts are filled in.
  void (*Describe)(TControl& Control, TAccessibleInfo& Info) = nullptr;
  /// Performs Press; false when the control cannot now.
  bool (*Press)(TControl& Control) = nullptr;
  /// Sets the value (already rounded to the control's units by the callee); false when refused.
  bool (*SetValue)(TControl& Control, double Value) = nullptr;
};

/// Registers (or replaces) the description of AClass and its descendants without their own.
void RegisterAccessibleClass(TClass AClass, const TAccessibleClass& Description);

/// The node of Control; null describes the application.
[[nodiscard]] TAccessibleInfo DescribeAccessible(TControl* Control);
/// The children of Control in the tree, in z-order (back to front); null gives the forms.
[[nodiscard]] std::vector<TControl*> AccessibleChildren(TControl* Control);
/// The node's parent in the tree; null for a form (its parent is the application).
[[nodiscard]] TControl* AccessibleParent(TControl& Control);
/// Performs Action; false when the node does not offer it or the control refused.
bool DoAccessibleAction(TControl& Control, TAccessibleAction Action);
/// Sets the value of a node that has one, clamped to its range; false otherwise.
bool SetAccessibleValue(TControl& Control, double Value);

/// Registers the toolkit's and the framework's classes (idempotent; RegisterFrameworkClasses
/// calls it).
void RegisterFrameworkAccessibility();

}  // namespace veneer
