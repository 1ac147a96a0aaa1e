// Focus, activation and capture: which window hears the keys, which top-level window is in
// front and active, and which window takes all mouse input; and how they leave a window that is
// being destroyed.

#include "platform/gdi/Gdi.h"
#include "platform/wm/WmState.h"

namespace veneer {

namespace wm {

/// Activates a top-level window: the old one hears WM_NCACTIVATE/WM_ACTIVATE(WA_INACTIVE) and
/// loses the focus, the new one comes to the front and hears WM_QUERYNEWPALETTE (palette
/// screens), WM_NCACTIVATE and WM_ACTIVATE; DefWindowProc then gives it the focus.
void ActivateWindow(TWindow* w, WPARAM how) {
  TState& s = S();
  HWND newH = w ? w->Handle : HWND{};
  HWND oldH = s.Active;
  if (Value(newH) == Value(oldH)) return;
  s.Active = newH;
  if (TWindow* old = Find(oldH)) {
    Send(old, WM_NCACTIVATE, FALSE, LPARAM(Value(newH)));
    if ((old = Find(oldH))) Send(old, WM_ACTIVATE, MakeWParam(Integer(WA_INACTIVE), old->Iconic), LPARAM(Value(newH)));
    if (TWindow* f = Find(s.Focus); f && (old = Find(oldH)) && IsAncestorOrSelf(old, f)) {
      s.Focus = HWND{};
      Send(f, WM_KILLFOCUS, 0, 0);
    }
  }
  if (Value(s.Active) != Value(newH)) return;  // a handler moved the activation on
  if (TWindow* nw = Find(newH)) {
    SetWindowPos(newH, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    if (!(nw = Find(newH))) return;
    if (Display().BitsPerPixel() == 8) {
      Send(nw, WM_QUERYNEWPALETTE, 0, 0);
      if (!(nw = Find(newH))) return;
    }
    Send(nw, WM_NCACTIVATE, TRUE, LPARAM(Value(oldH)));
    if ((nw = Find(newH))) Send(nw, WM_ACTIVATE, MakeWParam(Integer(how), nw->Iconic), LPARAM(Value(oldH)));
  }
}

/// Focus, capture and activation leave a window that is being destroyed.
void WindowGoingAway(TWindow* w) {
  TState& s = S();
  HWND h = w->Handle;
  if (TWindow* c = Find(s.Capture); c && IsAncestorOrSelf(w, c)) ReleaseCapture();
  if (!(w = Find(h))) return;
  if (TWindow* f = Find(s.Focus); f && IsAncestorOrSelf(w, f)) {
    if (w->Parent && !w->Parent->Destroying) SetFocus(w->Parent->Handle);
    else {
      s.Focus = HWND{};
      Send(f, WM_KILLFOCUS, 0, 0);
    }
  }
  if (!(w = Find(h))) return;
  if (Value(s.Active) == Value(h)) {
    TWindow* next = nullptr;
    for (TWindow* t : s.TopLevels)
      if (t != w && !t->Destroying && (t->Style & WS_VISIBLE) && !(t->Style & WS_DISABLED)) {
        next = t;
        break;
      }
    ActivateWindow(next, WA_ACTIVE);
  }
  if (Value(s.TrackWindow) == Value(h)) s.Track = TTrack::tkNone;
  if (Value(s.LastClick.Window) == Value(h)) s.LastClick.Valid = false;
}

}  // namespace wm

using namespace wm;

HWND SetFocus(HWND hwnd) {
  TState& s = S();
  HWND old = s.Focus;
  if (Value(hwnd) == 0) {
    if (TWindow* f = Find(old)) {
      s.Focus = HWND{};
      Send(f, WM_KILLFOCUS, 0, 0);
    }
    return old;
  }
  TWindow* w = Check(hwnd);
  if (!w) return HWND{};
  if (Value(hwnd) == Value(old)) return old;
  if (!w->MessageOnly) {
    TWindow* top = Root(w);
    if (Value(top->Handle) != Value(s.Active)) {
      ActivateWindow(top, WA_ACTIVE);
      if (!(w = Find(hwnd))) return HWND{};
      if (Value(s.Focus) == Value(hwnd)) return old;
    }
  }
  HWND prev = s.Focus;
  s.Focus = hwnd;
  if (TWindow* p = Find(prev)) Send(p, WM_KILLFOCUS, WPARAM(Value(hwnd)), 0);
  if (Value(s.Focus) == Value(hwnd) && (w = Find(hwnd))) Send(w, WM_SETFOCUS, WPARAM(Value(prev)), 0);
  return old;
}

HWND GetFocus() { return Find(S().Focus) ? S().Focus : HWND{}; }

HWND SetActiveWindow(HWND hwnd) {
  HWND old = S().Active;
  if (Value(hwnd) == 0) {
    ActivateWindow(nullptr, WA_INACTIVE);
    return old;
  }
  TWindow* w = Check(hwnd);
  if (!w) return HWND{};
  if (w->MessageOnly) {
    SetError(ERROR_INVALID_PARAMETER);
    return HWND{};
  }
  ActivateWindow(Root(w), WA_ACTIVE);
  return old;
}

HWND GetActiveWindow() { return Find(S().Active) ? S().Active : HWND{}; }

BOOL SetForegroundWindow(HWND hwnd) { return Value(SetActiveWindow(hwnd)) || Find(hwnd) ? TRUE : FALSE; }

HWND GetForegroundWindow() { return GetActiveWindow(); }

HWND SetCapture(HWND hwnd) {
  TState& s = S();
  HWND old = s.Capture;
  if (Value(hwnd) != 0 && !Check(hwnd)) return HWND{};
  if (Value(old) == Value(hwnd)) return old;
  s.Capture = hwnd;
  if (TWindow* o = Find(old)) Send(o, WM_CAPTURECHANGED, 0, LPARAM(Value(hwnd)));
  return Find(old) ? old : HWND{};
}

BOOL ReleaseCapture() {
  TState& s = S();
  HWND old = s.Capture;
  s.Capture = HWND{};
  if (TWindow* o = Find(old)) Send(o, WM_CAPTURECHANGED, 0, 0);
  return TRUE;
}

HWND GetCapture() { return Find(S().Capture) ? S().Capture : HWND{}; }

}  // namespace veneer
