#pragma once
// The events the accessibility tree reports to a transport. The toolkit and the controls call
// NotifyAccessible where a change happens; with no listener installed (no assistive technology
// is listening) the call is one test of a null pointer, so the controls pay nothing for it.

namespace veneer {

class TControl;

/// What changed about a control.
enum class TAccessibleEvent {
  Focus,         // the control took the focus (Tab, a click, SetFocus)
  Value,         // a slider's or knob's Position
  State,         // checked, pressed, enabled or visible
  Name,          // the Caption (the name or, for a label, the text)
  ChildAdded,    // Child was placed on the control
  ChildRemoved,  // Child left the control; Child may be partly destroyed: compare it by address
  Shown,         // a form was shown
  Closed,        // a form was hidden or closed
};

/// Receives every event; Child is null except for ChildAdded and ChildRemoved.
using TAccessibleListener = void (*)(void* Context, TControl& Control, TAccessibleEvent Event, TControl* Child);

namespace detail {
struct TAccessibleHook {
  TAccessibleListener Listener = nullptr;
  void* Context = nullptr;
};
inline TAccessibleHook gAccessibleHook;
}  // namespace detail

/// Installs the listener (one at a time; null removes it).
inline void SetAccessibleListener(TAccessibleListener Listener, void* Context) {
  detail::gAccessibleHook = {Listener, Context};
}
/// Whether a listener is installed, so callers can skip work whose only use is an event.
[[nodiscard]] inline bool AccessibleListening() { return detail::gAccessibleHook.Listener != nullptr; }

/// Tells the listener, if one is installed, that Event happened to Control (Child: the child
/// added or removed); without a listener this is one test of a null pointer.
inline void NotifyAccessible(TControl& Control, TAccessibleEvent Event, TControl* Child = nullptr) {
  const detail::TAccessibleHook hook = detail::gAccessibleHook;
  if (hook.Listener != nullptr) hook.Listener(hook.Context, Control, Event, Child);
}

}  // namespace veneer
