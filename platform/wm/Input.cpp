// Input: injected device events become mouse and key messages when the program retrieves them
// (hit testing, WM_SETCURSOR, WM_MOUSEACTIVATE and double clicks happen then, as on the
// platform); key state and the pointer.

#include <algorithm>
#include <cstdlib>

#include "platform/gdi/Gdi.h"
#include "platform/wm/WmState.h"

namespace veneer {

namespace wm {
namespace {

// The tables hold one byte per virtual key: 0x80 means held, 0x01 is the toggle that SetKey flips.
bool Pressed(const Byte* state, Word vk) { return (state[vk] & 0x80) != 0; }

// Queue builds these flags from AsyncKeyState at injection, so a message reports what was held
// when the event happened, not when the program retrieves it.
WPARAM MouseKeysFrom(const Byte* state) {
  WPARAM k = 0;
  if (Pressed(state, VK_LBUTTON)) k |= MK_LBUTTON;
  if (Pressed(state, VK_RBUTTON)) k |= MK_RBUTTON;
  if (Pressed(state, VK_MBUTTON)) k |= MK_MBUTTON;
  if (Pressed(state, VK_SHIFT)) k |= MK_SHIFT;
  if (Pressed(state, VK_CONTROL)) k |= MK_CONTROL;
  return k;
}

Word ButtonVk(TMouseButton b) {
  switch (b) {
    case TMouseButton::mbLeft: return VK_LBUTTON;
    case TMouseButton::mbRight: return VK_RBUTTON;
    default: return VK_MBUTTON;
  }
}

// CookMouse derives the other messages from this one: +1 is the release, +2 the double click
// (right button: 0x0204, 0x0205, 0x0206).
UINT ButtonDownMsg(TMouseButton b) {
  switch (b) {
    case TMouseButton::mbLeft: return WM_LBUTTONDOWN;
    case TMouseButton::mbRight: return WM_RBUTTONDOWN;
    default: return WM_MBUTTONDOWN;
  }
}

/// The generic key and the left/right twin that change together.
void SetKey(Byte* state, Word vk, bool down, bool toggle) {
  auto set = [&](Word k) {
    if (down) {
      // Only a change from up to down flips the toggle, so an auto-repeating Caps Lock does not
      // flicker.
      if (toggle && !(state[k] & 0x80)) state[k] ^= 0x01;
      state[k] |= 0x80;
    } else {
      state[k] &= Byte(~0x80);
    }
  };
  set(vk);
  switch (vk) {
    case VK_SHIFT: set(VK_LSHIFT); break;
    case VK_CONTROL: set(VK_LCONTROL); break;
    case VK_MENU: set(VK_LMENU); break;
    case VK_LSHIFT:
    case VK_RSHIFT: set(VK_SHIFT); break;
    case VK_LCONTROL:
    case VK_RCONTROL: set(VK_CONTROL); break;
    case VK_LMENU:
    case VK_RMENU: set(VK_MENU); break;
    default: break;
  }
}

// Key messages carry the generic code; the side survives only in the scan code and the extended
// flag, which CookKey takes from the original key.
Word GenericKey(Word vk) {
  switch (vk) {
    case VK_LSHIFT:
    case VK_RSHIFT: return VK_SHIFT;
    case VK_LCONTROL:
    case VK_RCONTROL: return VK_CONTROL;
    case VK_LMENU:
    case VK_RMENU: return VK_MENU;
    default: return vk;
  }
}

/// Set-1 scan codes of the keys a test or a display sends; 0 for the rest.
Word ScanCode(Word vk, bool& extended) {
  extended = false;
  static const char* row1 = "QWERTYUIOP";
  static const char* row2 = "ASDFGHJKL";
  static const char* row3 = "ZXCVBNM";
  // Keys in a row have consecutive scan codes, so the index is the offset: R is at index 3 and
  // gives 0x13.
  for (int i = 0; row1[i]; ++i) if (vk == Word(row1[i])) return Word(0x10 + i);
  for (int i = 0; row2[i]; ++i) if (vk == Word(row2[i])) return Word(0x1E + i);
  for (int i = 0; row3[i]; ++i) if (vk == Word(row3[i])) return Word(0x2C + i);
  if (vk >= '1' && vk <= '9') return Word(0x02 + (vk - '1'));
  if (vk == '0') return 0x0B;
  if (vk >= VK_F1 && vk <= VK_F10) return Word(0x3B + (vk - VK_F1));
  switch (vk) {
    case VK_ESCAPE: return 0x01;
    case VK_BACK: return 0x0E;
    case VK_TAB: return 0x0F;
    case VK_RETURN: return 0x1C;
    case VK_CONTROL: case VK_LCONTROL: return 0x1D;
    case VK_SHIFT: case VK_LSHIFT: return 0x2A;
    case VK_RSHIFT: return 0x36;
    case VK_MENU: case VK_LMENU: return 0x38;
    case VK_SPACE: return 0x39;
    case VK_CAPITAL: return 0x3A;
    case VK_F11: return 0x57;
    case VK_F12: return 0x58;
    default: break;
  }
  // Several keys below share a scan code with another key (right Ctrl and left Ctrl are both
  // 0x1D); the extended flag tells them apart. It is cleared again for keys found in neither
  // switch.
  extended = true;
  switch (vk) {
    case VK_HOME: return 0x47;
    case VK_UP: return 0x48;
    case VK_PRIOR: return 0x49;
    case VK_LEFT: return 0x4B;
    case VK_RIGHT: return 0x4D;
    case VK_END: return 0x4F;
    case VK_DOWN: return 0x50;
    case VK_NEXT: return 0x51;
    case VK_INSERT: return 0x52;
    case VK_DELETE: return 0x53;
    case VK_RCONTROL: return 0x1D;
    case VK_RMENU: return 0x38;
    default: break;
  }
  extended = false;
  return 0;
}

// Stamps the event with the current pointer position and clock, or time 0 without a display. Queue
// adds the modifier state.
TInputEvent NewEvent(TInputKind kind) {
  TInputEvent e;
  e.Kind = kind;
  e.Pt = S().Cursor;
  e.Device = S().DeviceCursor;
  e.Time = S().Display ? S().Display->Now() : 0;
  return e;
}

// Reads the modifiers from AsyncKeyState, so a caller must record its own key or button there
// first.
void Queue(TInputEvent e) {
  e.MouseKeys = MouseKeysFrom(S().AsyncKeyState);
  e.AltDown = Pressed(S().AsyncKeyState, VK_MENU);
  e.CtrlDown = Pressed(S().AsyncKeyState, VK_CONTROL);
  S().Input.push_back(e);
}

/// Searches the window under a point, front to back, skipping windows in `skip`.
TWindow* Search(std::vector<TWindow*>& list, POINT p, const std::vector<TWindow*>& skip) {
  for (TWindow* w : list) {
    // The point and the rectangles in the list share one coordinate system: the screen for
    // top-level windows, the parent's client area for children. A window passed over here takes
    // its children with it.
    if (!(w->Style & WS_VISIBLE)) continue;
    if (std::find(skip.begin(), skip.end(), w) != skip.end()) continue;
    // Right and bottom edges are exclusive: a window from 10 to 20 contains 10 to 19.
    if (p.X < w->Rect.Left || p.Y < w->Rect.Top || p.X >= w->Rect.Right || p.Y >= w->Rect.Bottom)
      continue;
    if (w->Shape && !w->Shape->Contains(p.X - w->Rect.Left, p.Y - w->Rect.Top)) continue;
    // A disabled child lets the point through to what lies behind it or to its parent. A disabled
    // top-level window is still found, so it shields the windows behind it, and CookMouse then
    // drops the event.
    if (w->IsChild() && (w->Style & WS_DISABLED)) continue;
    RECT c = ClientInWindow(w);
    POINT inClient{p.X - w->Rect.Left - c.Left, p.Y - w->Rect.Top - c.Top};
    if (inClient.X >= 0 && inClient.Y >= 0 && inClient.X < c.Right - c.Left &&
        inClient.Y < c.Bottom - c.Top) {
      // Children are searched only inside the client area, so parts of a child beyond it cannot be
      // hit. When no child takes the point, the window itself does.
      if (TWindow* deeper = Search(w->Children, inClient, skip)) return deeper;
    }
    return w;
  }
  return nullptr;
}

// Lets the clicked window decide by WM_MOUSEACTIVATE whether its top-level window becomes active.
// With eat set, the caller drops the button press; the two answers are independent, so a click can
// activate and still be swallowed.
void ActivateByClick(TWindow* target, UINT downMsg, LRESULT hit, bool& eat) {
  eat = false;
  TWindow* top = Root(target);
  if (Value(top->Handle) == Value(S().Active)) return;
  if (top->ExStyle & WS_EX_NOACTIVATE) return;
  HWND h = target->Handle;
  LRESULT r = Send(target, WM_MOUSEACTIVATE, WPARAM(Value(top->Handle)), MakeLParam(Integer(hit), Integer(downMsg)));
  if (r == MA_ACTIVATEANDEAT || r == MA_NOACTIVATEANDEAT) eat = true;
  // The handler may have destroyed or reparented the target, so both it and its root are looked up
  // again.
  if ((r == MA_ACTIVATE || r == MA_ACTIVATEANDEAT) && Find(h)) {
    TWindow* t = Root(Find(h));
    ActivateWindow(t, WA_CLICKACTIVE);
  }
}

/// The skin position of a mouse event: through the window the layer tracks or that has the
/// capture, else through the window under the device position. A caption drag moves by the
/// device distance from where it began, scaled, so the window follows the pointer without drift.
POINT SkinPosition(const TInputEvent& e) {
  TState& s = S();
  if (s.Track == TTrack::tkMove) {
    if (TWindow* w = Find(s.TrackWindow)) {
      const Integer q = ZoomOf(w);
      return {s.TrackStart.X + ZoomFromDevice(e.Device.X - s.TrackDeviceStart.X, q),
              s.TrackStart.Y + ZoomFromDevice(e.Device.Y - s.TrackDeviceStart.Y, q)};
    }
  }
  if (s.Track == TTrack::tkClose)
    if (TWindow* w = Find(s.TrackWindow)) return FromDevice(e.Device, w);
  if (TWindow* c = Find(s.Capture)) return FromDevice(e.Device, c);
  return FromDevice(e.Device);
}

// Turns a move or button event into the message for one window. Returns false when nothing is left
// to deliver: a drag consumed the event, no window took it, its top-level window is disabled, or
// activation ate the click.
bool CookMouse(TInputEvent& e) {
  TState& s = S();
  e.Pt = SkinPosition(e);
  // BeginTrack takes this as the device start of a drag, so it must be set before any handler
  // runs.
  s.EventDevice = e.Device;
  // A later move may already have been injected; the pointer then stays at that newer position
  // instead of jumping back to this event's.
  if (e.Device.X == s.DeviceCursor.X && e.Device.Y == s.DeviceCursor.Y) s.Cursor = e.Pt;
  bool isMove = e.Kind == TInputKind::ikMove;
  UINT base = isMove ? WM_MOUSEMOVE : ButtonDownMsg(e.Button);
  UINT msg = isMove ? WM_MOUSEMOVE : (e.Down ? base : base + 1);

  // The layer's own drags: a window moving by its caption, a pressed close box.
  if (s.Track != TTrack::tkNone) {
    TWindow* w = Find(s.TrackWindow);
    // The tracked window is gone: the drag ends and the event continues as ordinary input.
    if (!w) {
      s.Track = TTrack::tkNone;
    } else if (s.Track == TTrack::tkMove) {
      if (isMove) {
        // Adds the whole distance since the start to the starting rectangle: left edge 100, drag
        // start 50, pointer now 62 gives 112. Rounding therefore cannot build up from move to
        // move.
        SetWindowPos(w->Handle, HWND{}, s.TrackRect.Left + e.Pt.X - s.TrackStart.X,
                     s.TrackRect.Top + e.Pt.Y - s.TrackStart.Y, 0, 0,
                     SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
      } else if (!e.Down && e.Button == TMouseButton::mbLeft) {
        // Cleared before the message goes out, so the handler already sees the drag as over.
        s.Track = TTrack::tkNone;
        Send(w, WM_EXITSIZEMOVE, 0, 0);
      }
      return false;
    } else {
      // The box looks pressed only while the pointer is over it; sliding off and releasing cancels
      // the close.
      bool over = DefHitTest(w, e.Pt) == HTCLOSE;
      if (w->CloseBoxPressed != over) {
        w->CloseBoxPressed = over;
        PaintFrame(w);
      }
      if (!isMove && !e.Down && e.Button == TMouseButton::mbLeft) {
        s.Track = TTrack::tkNone;
        HWND h = w->Handle;
        if (w->CloseBoxPressed) {
          w->CloseBoxPressed = false;
          PaintFrame(w);
          // Looked up again because the window may be gone after the repaint.
          if (Find(h)) Send(Find(h), WM_SYSCOMMAND, SC_CLOSE, MakeLParam(e.Pt.X, e.Pt.Y));
        }
      }
      return false;
    }
  }

  TWindow* target = nullptr;
  LRESULT hit = HTCLIENT;
  // With a capture there is no hit test, WM_SETCURSOR or activation. The hit code stays HTCLIENT,
  // so the owner gets client messages even for points outside it, with coordinates that may be
  // negative.
  if (TWindow* cap = Find(s.Capture)) {
    target = cap;
  } else {
    target = WindowAt(e.Pt, &hit, &e.Device);
    if (!target) return false;
    HWND h = target->Handle;
    Send(target, WM_SETCURSOR, WPARAM(Value(h)), MakeLParam(Integer(hit), Integer(msg)));
    // Handlers can destroy the target, so after each step it is looked up again by handle, never
    // reused as a pointer.
    if (!(target = Find(h))) return false;
    // Tested after WM_SETCURSOR, so a disabled top-level window still hears that message but no
    // mouse message.
    if (Root(target)->Style & WS_DISABLED) return false;
    if (!isMove && e.Down) {
      bool eat = false;
      ActivateByClick(target, msg, hit, eat);
      if (eat || !(target = Find(h))) return false;
    }
  }

  bool client = hit == HTCLIENT;
  if (!isMove && e.Down) {
    auto& lc = s.LastClick;
    // Client double clicks need CS_DBLCLKS; without it the second press is an ordinary one and is
    // remembered as a new first click. Non-client areas need no class style.
    bool wantsDbl = !client || (target->Class->Info.style & CS_DBLCLKS);
    Integer halfX = GetSystemMetrics(SM_CXDOUBLECLK) / 2, halfY = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    // Same button, same window, close in time and place. The unsigned difference survives a clock
    // wrap: from 0xFFFFFFF0 to 0x10 is 32 ms.
    bool dbl = lc.Valid && lc.DownMsg == base && Value(lc.Window) == Value(target->Handle) &&
               DWORD(e.Time - lc.Time) <= s.DoubleClickTime && std::abs(e.Pt.X - lc.Pt.X) <= halfX &&
               std::abs(e.Pt.Y - lc.Pt.Y) <= halfY;
    if (dbl && wantsDbl) {
      msg = base + 2;  // WM_xBUTTONDBLCLK
      // A third quick press thus starts a new pair instead of making another double click.
      lc.Valid = false;
    } else {
      lc.Valid = true;
      lc.DownMsg = base;
      lc.Window = target->Handle;
      lc.Time = e.Time;
      lc.Pt = e.Pt;
    }
  }
  MSG m;
  m.hwnd = target->Handle;
  m.time = e.Time;
  m.pt = e.Pt;
  if (client) {
    POINT o = ClientOrigin(target);
    m.message = msg;
    m.wParam = e.MouseKeys;
    m.lParam = MakeLParam(e.Pt.X - o.X, e.Pt.Y - o.Y);
  } else {
    // Client and non-client messages run in the same order, so shifting the base suffices:
    // WM_LBUTTONDOWN 0x0201 becomes 0x00A1. The hit code replaces the key flags, and the position
    // stays in screen coordinates.
    m.message = msg - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
    m.wParam = WPARAM(hit);
    m.lParam = MakeLParam(e.Pt.X, e.Pt.Y);
  }
  e.Message = m;
  return true;
}

// Serves keys, characters and the wheel. Keys and characters go to the focus window, or to the
// active window when there is none; with neither, the event yields no message.
bool CookKey(TInputEvent& e) {
  TState& s = S();
  MSG m;
  m.time = e.Time;
  m.pt = e.Pt;
  TWindow* target = Find(s.Focus);
  bool noFocus = !target;
  if (!target) target = Find(s.Active);
  if (e.Kind == TInputKind::ikWheel) {
    // The wheel goes to the window under the pointer (the one with the capture while a button
    // holds it), so it scrolls what the user points at; over no window of ours, to the focus.
    TWindow* under = Find(s.Capture);
    if (!under) under = WindowAt(e.Pt, nullptr, &e.Device);
    // Over a disabled top-level window the wheel falls back to the keyboard target.
    if (under && !(Root(under)->Style & WS_DISABLED)) target = under;
  }
  if (!target) return false;
  m.hwnd = target->Handle;
  if (e.Kind == TInputKind::ikChar) {
    m.message = WM_CHAR;
    m.wParam = e.Ch;
    m.lParam = 1;
    e.Message = m;
    return true;
  }
  if (e.Kind == TInputKind::ikWheel) {
    m.message = WM_MOUSEWHEEL;
    m.wParam = MakeWParam(Integer(e.MouseKeys), e.Delta);
    m.lParam = MakeLParam(e.Pt.X, e.Pt.Y);
    e.Message = m;
    return true;
  }
  Word vk = GenericKey(e.Vk);
  // Ctrl+Alt does not count as Alt, so such combinations arrive as plain WM_KEYDOWN.
  bool altContext = e.AltDown && !e.CtrlDown;
  // F10, Alt itself and keys typed without a focus window are system keys too.
  bool sys = altContext || vk == VK_F10 || (vk == VK_MENU) || noFocus;
  if (vk == VK_MENU && !e.Down) altContext = true;  // Alt's own release keeps the Alt context
  bool extended = false;
  Word scan = ScanCode(e.Vk, extended);
  // Pressing A once gives 0x001E0001: repeat count 1, scan code 0x1E. Its release adds KF_REPEAT
  // and KF_UP, making 0xC01E0001.
  LPARAM lp = LPARAM(e.Down ? e.Repeat : 1) | (LPARAM(scan) << 16);
  if (extended) lp |= KF_EXTENDED;
  if (altContext) lp |= KF_ALTDOWN;
  if (e.Down ? e.WasDown : true) lp |= KF_REPEAT;
  if (!e.Down) lp |= KF_UP;
  m.message = e.Down ? (sys ? WM_SYSKEYDOWN : WM_KEYDOWN) : (sys ? WM_SYSKEYUP : WM_KEYUP);
  m.wParam = vk;
  m.lParam = lp;
  e.Message = m;
  return true;
}

}  // namespace

bool CookInput(TInputEvent& e) {
  // Set before any handler runs: injected moves and key repeats merge only into uncooked events,
  // so input injected by a handler cannot alter this one.
  e.Cooked = true;
  switch (e.Kind) {
    case TInputKind::ikMove:
    case TInputKind::ikButton: e.HasMessage = CookMouse(e); break;
    default: e.HasMessage = CookKey(e); break;
  }
  return e.HasMessage;
}

// Updates KeyState, the table behind GetKeyState, separately from AsyncKeyState, which changes at
// injection. Only keys have a toggle; buttons do not.
void ApplyInputState(const TInputEvent& e) {
  Byte* st = S().KeyState;
  switch (e.Kind) {
    case TInputKind::ikButton: SetKey(st, ButtonVk(e.Button), e.Down, false); break;
    case TInputKind::ikKey: SetKey(st, e.Vk, e.Down, true); break;
    default: break;
  }
}

LRESULT HitTest(TWindow* w, POINT screen) {
  return Send(w, WM_NCHITTEST, 0, MakeLParam(screen.X, screen.Y));
}

// Finds the frontmost window that accepts the point. One answering HTTRANSPARENT is skipped and
// the search starts over, for at most 64 rounds. On nullptr, hit is left unwritten.
TWindow* WindowAt(POINT screen, LRESULT* hit, const POINT* device) {
  std::vector<TWindow*> skip;
  // Windows at other zooms may cover the skin point without being under the device one.
  if (device)
    for (TWindow* w : S().TopLevels) {
      const RECT d = DeviceRectOf(w);
      if (device->X < d.Left || device->Y < d.Top || device->X >= d.Right || device->Y >= d.Bottom) skip.push_back(w);
    }
  for (int guard = 0; guard < 64; ++guard) {
    TWindow* w = Search(S().TopLevels, screen, skip);
    if (!w) return nullptr;
    HWND h = w->Handle;
    LRESULT r = HitTest(w, screen);
    if (!(w = Find(h))) return nullptr;
    if (r != HTTRANSPARENT) {
      if (hit) *hit = r;
      return w;
    }
    skip.push_back(w);
  }
  return nullptr;
}

// Records where the drag began; from then on CookMouse consumes mouse events until the left button
// is released. WM_ENTERSIZEMOVE is sent last, when the state is complete.
void BeginTrack(TWindow* w, TTrack kind, POINT start) {
  TState& s = S();
  s.Track = kind;
  s.TrackWindow = w->Handle;
  s.TrackStart = start;
  s.TrackDeviceStart = s.EventDevice;
  s.TrackRect = w->Rect;
  if (kind == TTrack::tkClose) {
    w->CloseBoxPressed = true;
    PaintFrame(w);
  } else {
    Send(w, WM_ENTERSIZEMOVE, 0, 0);
  }
}

}  // namespace wm

using namespace wm;

// --- Injection ---------------------------------------------------------------------------------

void InjectMouseMove(Integer x, Integer y) {
  TState& s = S();
  s.DeviceCursor = {x, y};
  s.Cursor = FromDevice(s.DeviceCursor, Find(s.Capture));
  // Only an uncooked move at the very end of the queue is overwritten, so moves never pass a
  // button or key event.
  if (!s.Input.empty() && s.Input.back().Kind == TInputKind::ikMove && !s.Input.back().Cooked) {
    s.Input.back().Pt = s.Cursor;  // consecutive moves merge
    s.Input.back().Device = s.DeviceCursor;
    s.Input.back().Time = s.Display ? s.Display->Now() : 0;
    return;
  }
  Queue(NewEvent(TInputKind::ikMove));
}

void InjectMouseButton(TMouseButton button, bool down) {
  // Comes before Queue, so a press carries its own MK_ flag and a release does not.
  SetKey(S().AsyncKeyState, ButtonVk(button), down, false);
  TInputEvent e = NewEvent(TInputKind::ikButton);
  e.Button = button;
  e.Down = down;
  Queue(e);
}

void InjectMouseWheel(Integer delta) {
  TInputEvent e = NewEvent(TInputKind::ikWheel);
  e.Delta = delta;
  Queue(e);
}

void InjectKey(Word vk, bool down, Word repeatCount) {
  if (vk == 0 || vk > 0xFE) return;
  TState& s = S();
  // Read before SetKey changes the state; it becomes the "already down" bit of the message.
  bool wasDown = Pressed(s.AsyncKeyState, vk);
  if (down && wasDown && !s.Input.empty()) {
    TInputEvent& last = s.Input.back();
    if (last.Kind == TInputKind::ikKey && last.Down && last.Vk == vk && !last.Cooked) {
      // Auto-repeat adds to the waiting press: a count of 1 followed by 3 gives 4. A count of 0 is
      // taken as 1, and the sum stops at 0xFFFF.
      last.Repeat = Word(std::min<Integer>(0xFFFF, last.Repeat + std::max<Word>(1, repeatCount)));
      return;
    }
  }
  SetKey(s.AsyncKeyState, vk, down, true);
  TInputEvent e = NewEvent(TInputKind::ikKey);
  e.Vk = vk;
  e.Down = down;
  e.Repeat = std::max<Word>(1, repeatCount);
  e.WasDown = wasDown;
  Queue(e);
  // The key's own state is part of the context of its message: Alt held for Alt itself.
  if (vk == VK_MENU || vk == VK_LMENU || vk == VK_RMENU) s.Input.back().AltDown = down;
}

// Touches no key state; CookKey makes it a WM_CHAR directly.
void InjectChar(Byte ch) {
  TInputEvent e = NewEvent(TInputKind::ikChar);
  e.Ch = ch;
  Queue(e);
}

void NotifyWindowMovedByDisplay(HWND hwnd, Integer x, Integer y) {
  TWindow* w = Find(hwnd);
  if (!w || w->Parent) return;
  const RECT d = DeviceRectOf(w);
  // A report of the position the window already has is ignored, so the display's echo of a move
  // does not start another.
  if (d.Left == x && d.Top == y) return;
  // The skin position whose device position is nearest at or after the device one.
  const Integer q = ZoomOf(w);
  // Divides by the zoom, rounding up: device 100 at zoom 6 (one and a half) is 66.67, so 67. Int64
  // keeps the product from overflowing.
  x = -FloorDiv(-Int64(x) * 4, q);
  y = -FloorDiv(-Int64(y) * 4, q);
  if (w->Rect.Left == x && w->Rect.Top == y) return;
  SetWindowPos(hwnd, HWND{}, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void NotifyCloseRequested(HWND hwnd) {
  // Posted, not sent, so the window closes when the program handles its messages, not inside the
  // display's call.
  if (Find(hwnd)) PostMessage(hwnd, WM_SYSCOMMAND, SC_CLOSE, 0);
}
// --- Input state -------------------------------------------------------------------------------

BOOL GetCursorPos(POINT* pt) {
  if (!pt) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  *pt = S().Cursor;
  return TRUE;
}

BOOL SetCursorPos(Integer x, Integer y) {
  TSize sz = LogicalScreenSize();
  x = std::clamp(x, 0, sz.cx - 1);
  y = std::clamp(y, 0, sz.cy - 1);
  const POINT d = ToDevice({x, y});
  // The program sees a queued move, just as if the user had moved the pointer.
  InjectMouseMove(d.X, d.Y);
  Display().WarpPointer(d);
  return TRUE;
}

HCURSOR LoadCursor(HINSTANCE, std::uintptr_t name) {
  if (name < IDC_ARROW || name > IDC_HAND) {
    SetError(ERROR_INVALID_CURSOR_HANDLE);
    return 0;
  }
  // The handle is the identifier itself, so nothing is allocated.
  return HCURSOR(name);
}

HCURSOR SetCursor(HCURSOR cursor) {
  HCURSOR old = S().CursorShape;
  if (old != cursor) {
    S().CursorShape = cursor;
    if (S().Display) S().Display->SetCursorShape(cursor);
  }
  return old;
}

HCURSOR GetCursor() { return S().CursorShape; }

SHORT GetKeyState(Integer vk) {
  if (vk < 0 || vk > 255) return 0;
  Byte b = S().KeyState[vk];
  // A held key gives a negative result: 0xFF80, or 0xFF81 with the toggle on.
  return SHORT((b & 0x80 ? 0xFF80 : 0) | (b & 0x01));
}

SHORT GetAsyncKeyState(Integer vk) {
  if (vk < 0 || vk > 255) return 0;
  // Reports only whether the key is held at injection level, possibly ahead of GetKeyState; the
  // low bit is never set.
  return SHORT(S().AsyncKeyState[vk] & 0x80 ? 0x8000 : 0);
}

BOOL GetKeyboardState(Byte* state256) {
  if (!state256) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  std::copy(std::begin(S().KeyState), std::end(S().KeyState), state256);
  return TRUE;
}

BOOL SetKeyboardState(const Byte* state256) {
  if (!state256) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Replaces only KeyState and reads 256 bytes; GetAsyncKeyState and the flags of later mouse
  // events are unaffected.
  std::copy(state256, state256 + 256, S().KeyState);
  return TRUE;
}

UINT GetDoubleClickTime() { return S().DoubleClickTime; }

BOOL SetDoubleClickTime(UINT ms) {
  // Zero restores the default of 500 ms.
  S().DoubleClickTime = ms ? ms : 500;
  return TRUE;
}

}  // namespace veneer
