/*
 * Maps window handles to controls, and lets a control without a window of its own capture the
 * mouse: its parent's window holds the capture while gCaptureControl remembers the control. Hidden
 * windows are also made here, with their messages routed to a method through a map.
 */
#include "platform/ui/Controls.h"

#include <map>

#include "platform/core/Exceptions.h"
#include "platform/ui/ControlsPrivate.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"

namespace veneer {

TControl* ui::gCaptureControl = nullptr;

namespace {

// Hidden utility windows: each HWND's method.
std::map<HWND, TWndMethod>& UtilMethods() {
  static std::map<HWND, TWndMethod> methods;
  return methods;
}
/// Creation messages go to the default procedure: the method takes over once the window exists.
LRESULT UtilWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto& methods = UtilMethods();
  auto it = methods.find(Wnd);
  if (it == methods.end() || !it->second) return DefWindowProc(Wnd, Msg, WParam, LParam);
  // A copy, so the function survives when the method deallocates its own window.
  TWndMethod method = it->second;
  TMessage m{Msg, WParam, LParam, 0};
  try {
    method(m);
  } catch (...) {
    Application->HandleException(nullptr);
  }
  return m.Result;
}

}  // namespace

using ui::EnsureWindowClass;
using ui::gCaptureControl;

// --- capture, lookup, hidden windows ---------------------------------------------------------

TControl* GetCaptureControl() {
  // gCaptureControl counts only while its parent holds the capture, so a stale value is ignored
  // once another window has taken it.
  TControl* result = FindControl(GetCapture());
  if (result != nullptr && gCaptureControl != nullptr && gCaptureControl->Parent() == result)
    result = gCaptureControl;
  return result;
}

void SetCaptureControl(TControl* Control) {
  ReleaseCapture();
  gCaptureControl = nullptr;
  if (Control == nullptr) return;
  TWinControl* win = dynamic_cast<TWinControl*>(Control);
  if (win == nullptr) {
    // Without a parent there is no window to capture with.
    if (Control->Parent() == nullptr) return;
    gCaptureControl = Control;
    win = Control->Parent();
  }
  SetCapture(win->Handle());
}

TWinControl* FindControl(HWND Wnd) { return TWinControl::FromHandle(Wnd); }

TWinControl* FindVCLWindow(TPoint Pos) {
  HWND wnd = WindowFromPoint(Pos);
  while (wnd) {
    if (TWinControl* c = FindControl(wnd)) return c;
    wnd = GetParent(wnd);
  }
  return nullptr;
}

TControl* FindDragTarget(TPoint Pos, bool AllowDisabled) {
  TWinControl* window = FindVCLWindow(Pos);
  if (window == nullptr) return nullptr;
  // ControlAtPos gets client coordinates; where it finds nothing, the window itself is the answer.
  TControl* control = window->ControlAtPos(window->ScreenToClient(Pos), AllowDisabled);
  return control != nullptr ? control : window;
}

HWND AllocateHWnd(TWndMethod Method) {
  EnsureWindowClass("TPUtilWindow", &UtilWindowProc);
  HWND wnd = CreateWindowEx(0, "TPUtilWindow", "", 0, 0, 0, 0, 0, HWND_MESSAGE, 0, 0, nullptr);
  if (!wnd) throw EInvalidOperation("Error creating window");
  UtilMethods()[wnd] = std::move(Method);
  return wnd;
}

void DeallocateHWnd(HWND Wnd) {
  // Erased first, so the messages DestroyWindow sends go to the default procedure and not to the
  // method, whose object may be in its destructor.
  UtilMethods().erase(Wnd);
  if (Wnd) DestroyWindow(Wnd);
}

}  // namespace veneer
