// Window classes and windows: creation, destruction, hierarchy, geometry, styles, text,
// properties and window regions.

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

#include "platform/core/Exceptions.h"
#include "platform/gdi/Gdi.h"
#include "platform/wm/WmState.h"

namespace veneer {

namespace wm {
namespace {

// Class names and property names are turned into map keys here, so "Button" and "BUTTON" reach the
// same entry. A null pointer gives an empty string. The cast to unsigned char is needed because
// std::tolower is undefined for negative char values.
std::string Lower(const char* s) {
  std::string r = s ? s : "";
  for (char& c : r) c = char(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

// Coordinates and sizes are kept where their sums cannot overflow.
constexpr Integer kMaxCoord = 1 << 24;
// kMaxCoord is 16777216, so the sum of a clamped position and a clamped size stays at or below
// 33554432, well inside 32 bits.
Integer ClampCoord(Integer v) { return std::clamp(v, -kMaxCoord, kMaxCoord); }
Integer ClampSize(Integer v) { return std::clamp(v, 0, kMaxCoord); }
// Points a caller passes are not clamped: their translation wraps in 32 bits, as on the
// platform, instead of overflowing.
Integer WrapAdd(Integer a, Integer b) { return Integer(std::uint32_t(a) + std::uint32_t(b)); }
// With the largest value, 2147483647 - (-1) yields -2147483648 instead of undefined signed
// overflow.
Integer WrapSub(Integer a, Integer b) { return Integer(std::uint32_t(a) - std::uint32_t(b)); }

// Returns the live z-order list, front window first, not a copy. A message-only window has no
// parent but is not kept in TopLevels either, so callers test MessageOnly before they use this.
std::vector<TWindow*>& Siblings(TWindow* w) {
  return w->Parent ? w->Parent->Children : S().TopLevels;
}

// The list is chosen from w->Parent, so a window must be unlinked before its Parent is changed.
// Otherwise the old list would keep a pointer to it.
void Unlink(TWindow* w) {
  if (w->MessageOnly) return;
  auto& list = Siblings(w);
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
}

/// Keeps topmost top-level windows in front of the others, order otherwise unchanged.
void SortTopmost() {
  auto& list = S().TopLevels;
  // The partition must be stable: windows on the same side of the split keep their relative
  // z-order. With T topmost, the order A, T, B becomes T, A, B.
  std::stable_partition(list.begin(), list.end(),
                        [](const TWindow* w) { return (w->ExStyle & WS_EX_TOPMOST) != 0; });
}

// Moves w within its sibling list. Removing it first keeps it from appearing twice. With A, B, C,
// placing C after A first leaves A, B and then gives A, C, B.
void InsertInZOrder(TWindow* w, HWND after) {
  auto& list = Siblings(w);
  list.erase(std::remove(list.begin(), list.end(), w), list.end());
  std::uintptr_t a = Value(after);
  if (a == Value(HWND_BOTTOM)) {
    list.push_back(w);
  } else if (a == Value(HWND_TOP) || a == Value(HWND_TOPMOST) || a == Value(HWND_NOTOPMOST)) {
    list.insert(list.begin(), w);
  } else {
    TWindow* ref = Find(after);
    auto it = std::find(list.begin(), list.end(), ref);
    // An unknown handle, or one from a different sibling list, is not found here, and the window
    // goes to the front.
    if (it == list.end()) list.insert(list.begin(), w);
    else list.insert(it + 1, w);
  }
  // An ordinary window sent to the front is pushed back behind the topmost ones here.
  if (!w->Parent) SortTopmost();
}

// Children and message-only windows are filtered out, so callers may pass any window. A missing
// display is accepted too.
void NotifyDisplay(TWindow* w) {
  if (!w->Parent && !w->MessageOnly && S().Display) S().Display->WindowChanged(w->Handle);
}

/// Invalidates what a child covers in its parent and in the siblings under it.
void InvalidateUnder(TWindow* w) {
  // Reads the current w->Rect, so it has to run before a move, hide or unlink changes what the
  // window covers. Top-level windows have no parent area and are skipped.
  if (w->Parent && IsVisibleChain(w->Parent)) InvalidateParentArea(w->Parent, w->Rect);
}

void SendSizeMove(TWindow* w) {
  // The handle is saved because the WM_SIZE handler may destroy the window. After that, w must not
  // be touched and the lookup by handle decides whether WM_MOVE follows.
  HWND h = w->Handle;
  RECT c = ClientInWindow(w);
  Send(w, WM_SIZE, w->Iconic ? SIZE_MINIMIZED : (w->Zoomed ? SIZE_MAXIMIZED : SIZE_RESTORED),
       MakeLParam(c.Right - c.Left, c.Bottom - c.Top));
  if (TWindow* again = Find(h)) {
    // WM_MOVE carries the client area's corner, not the window's. A window at (100, 50) with
    // insets of 3 and 22 reports (103, 72).
    Send(again, WM_MOVE, 0, MakeLParam(again->Rect.Left + c.Left, again->Rect.Top + c.Top));
  }
}

// Lists a parent before its children, so walking the list backwards reaches children first.
// Handles are stored rather than pointers because message handlers may free windows while the list
// is in use.
void DestroyTree(TWindow* w, std::vector<HWND>& order) {
  order.push_back(w->Handle);
  for (TWindow* c : w->Children) DestroyTree(c, order);
}

}  // namespace

// The shared pointer keeps the class alive for its holder. A null name becomes an empty key, which
// RegisterClass refuses to store, so the lookup finds nothing.
std::shared_ptr<TClass> FindClass(const char* name) {
  auto it = S().Classes.find(Lower(name));
  return it == S().Classes.end() ? nullptr : it->second;
}

// Computes the border widths from the style bits. Just one of the three frame kinds counts, the
// thickest first, and the edge styles add to it. WS_THICKFRAME with WS_CAPTION and
// WS_EX_CLIENTEDGE gives 4 + 2 = 6 on each side and 6 + 19 = 25 at the top.
RECT NonClientInsets(DWORD style, DWORD exStyle) {
  Integer b = 0;
  if (style & WS_THICKFRAME) b = GetSystemMetrics(SM_CXFRAME);
  else if ((style & WS_DLGFRAME) || (exStyle & WS_EX_DLGMODALFRAME)) b = GetSystemMetrics(SM_CXDLGFRAME);
  else if (style & WS_BORDER) b = GetSystemMetrics(SM_CXBORDER);
  if (exStyle & WS_EX_CLIENTEDGE) b += GetSystemMetrics(SM_CXEDGE);
  if (exStyle & WS_EX_STATICEDGE) b += GetSystemMetrics(SM_CXBORDER);
  RECT r{b, b, b, b};
  // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME together, so the full comparison is needed.
  // A plain nonzero test would give a title bar to a window that has just a border.
  if ((style & WS_CAPTION) == WS_CAPTION) {
    r.Top += (exStyle & WS_EX_TOOLWINDOW) ? GetSystemMetrics(SM_CYSMCAPTION)
                                          : GetSystemMetrics(SM_CYCAPTION);
  }
  return r;
}

// Gives the client area relative to the window's own corner. A 640 by 480 window with WS_CAPTION
// and no thick frame has insets 3, 22, 3, 3, so its client area runs from (3, 22) to (637, 477).
RECT ClientInWindow(const TWindow* w) {
  RECT in = NonClientInsets(w->Style, w->ExStyle);
  // The max calls stop the rectangle from turning inside out. A window 4 wide with insets of 3
  // would end at 1, left of its start, so the right edge becomes 3 and the width 0.
  RECT c{in.Left, in.Top, std::max(in.Left, w->Width() - in.Right),
         std::max(in.Top, w->Height() - in.Bottom)};
  return c;
}

// Rect is relative to the parent's client area, so the walk adds the position and client inset of
// each ancestor. A child at (10, 20) in a top-level window at (100, 50) with insets 3 and 22 lands
// at (113, 92) on the screen.
POINT WindowOrigin(const TWindow* w) {
  POINT p{w->Rect.Left, w->Rect.Top};
  for (const TWindow* a = w->Parent; a; a = a->Parent) {
    RECT c = ClientInWindow(a);
    p.X += a->Rect.Left + c.Left;
    p.Y += a->Rect.Top + c.Top;
  }
  return p;
}

// Stops before adding the top-level window's own position, so the result is an offset from that
// window's corner, borders included. The same child at (10, 20) gives (13, 42), and a top-level
// window gives (0, 0).
POINT OriginInTopLevel(const TWindow* w) {
  POINT p{0, 0};
  for (const TWindow* x = w; x->Parent; x = x->Parent) {
    RECT c = ClientInWindow(x->Parent);
    p.X += x->Rect.Left + c.Left;
    p.Y += x->Rect.Top + c.Top;
  }
  return p;
}

POINT ClientOrigin(const TWindow* w) {
  POINT p = WindowOrigin(w);
  RECT c = ClientInWindow(w);
  return {p.X + c.Left, p.Y + c.Top};
}

// Follows Parent links and ignores owners, so an owned popup is its own root. Null gives null.
TWindow* Root(TWindow* w) {
  while (w && w->Parent) w = w->Parent;
  return w;
}

// A window counts as visible when it and its ancestors all have WS_VISIBLE. A child of a hidden
// window therefore fails although its own bit is set. Null is accepted and gives false.
bool IsVisibleChain(const TWindow* w) {
  if (!w || w->MessageOnly) return false;
  for (; w; w = w->Parent)
    if (!(w->Style & WS_VISIBLE)) return false;
  return true;
}

// A window counts as its own ancestor here. SetParent relies on that to refuse making a window its
// own parent.
bool IsAncestorOrSelf(const TWindow* ancestor, const TWindow* w) {
  for (; w; w = w->Parent)
    if (w == ancestor) return true;
  return false;
}

}  // namespace wm

using namespace wm;

// --- Classes ---------------------------------------------------------------------------------

ATOM RegisterClass(const WNDCLASS* wc) {
  if (!wc || !wc->lpszClassName || !*wc->lpszClassName || !wc->lpfnWndProc) {
    SetError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  std::string key = Lower(wc->lpszClassName);
  if (S().Classes.count(key)) {
    SetError(ERROR_CLASS_ALREADY_EXISTS);
    return 0;
  }
  auto c = std::make_shared<TClass>();
  c->Name = wc->lpszClassName;
  // This copies the caller's string pointers too. The lines below redirect them to strings the
  // class owns, so the caller may free its names after registration.
  c->Info = *wc;
  if (wc->lpszMenuName) c->MenuName = wc->lpszMenuName;
  c->Info.lpszClassName = c->Name.c_str();
  c->Info.lpszMenuName = wc->lpszMenuName ? c->MenuName.c_str() : nullptr;
  S().Classes[key] = c;
  static ATOM next = 0xC000;
  // The counter stops at 0xFFFF. Another step would wrap the 16-bit atom to 0, which callers read
  // as failure.
  return next == 0xFFFF ? next : next++;
}

BOOL UnregisterClass(const char* className, HINSTANCE) {
  auto it = S().Classes.find(Lower(className));
  if (it == S().Classes.end()) {
    SetError(ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  // A class stays registered while some window still points to it. The scan covers the whole
  // window table, so children and message-only windows count as well.
  for (auto& [v, w] : S().Windows) {
    if (w->Class == it->second) {
      SetError(ERROR_CLASS_HAS_WINDOWS);
      return FALSE;
    }
  }
  S().Classes.erase(it);
  return TRUE;
}

// The name pointers in the copied structure point into the registered class, so they are valid as
// long as that class exists.
BOOL GetClassInfo(HINSTANCE, const char* className, WNDCLASS* wc) {
  auto c = FindClass(className);
  if (!c || !wc) {
    SetError(c ? ERROR_INVALID_PARAMETER : ERROR_CLASS_DOES_NOT_EXIST);
    return FALSE;
  }
  *wc = c->Info;
  return TRUE;
}

Integer GetClassName(HWND hwnd, char* buffer, Integer maxCount) {
  TWindow* w = Check(hwnd);
  if (!w || !buffer || maxCount <= 0) return 0;
  // One place is kept for the terminating zero. "Button" with maxCount 4 gives n = 3 and the text
  // "But".
  Integer n = std::min<Integer>(Integer(w->Class->Name.size()), maxCount - 1);
  std::memcpy(buffer, w->Class->Name.data(), size_t(n));
  buffer[n] = 0;
  return n;
}

// --- Creation and destruction ----------------------------------------------------------------

HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    Integer x, Integer y, Integer width, Integer height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param) {
  EnsureGdiHooks();
  auto cls = FindClass(className);
  if (!cls) {
    SetError(ERROR_CANNOT_FIND_WND_CLASS);
    return HWND{};
  }
  // HWND_MESSAGE is a marker, not a real window, so it must be recognised before the parent handle
  // is looked up.
  bool messageOnly = Value(parent) == Value(HWND_MESSAGE);
  TWindow* parentWnd = nullptr;
  if (!messageOnly && Value(parent) != 0) {
    parentWnd = Check(parent);
    if (!parentWnd) return HWND{};
  }
  if ((style & WS_CHILD) && !parentWnd && !messageOnly) {
    SetError(ERROR_INVALID_PARAMETER);  // a child window needs a parent
    return HWND{};
  }
  // WS_CHILD decides what the parent handle means. With it the window lives inside the parent;
  // without it the handle just names an owner.
  bool child = (style & WS_CHILD) && parentWnd;
  // A window that is neither child nor popup gets a caption even when the caller did not ask for
  // one. The insets and the CREATESTRUCT below use the extended style.
  if (!child && !messageOnly && !(style & WS_POPUP)) style |= WS_CLIPSIBLINGS | WS_CAPTION;
  if (messageOnly) style &= ~WS_VISIBLE;

  // A default x replaces y as well, and a default width replaces the height, whatever was passed
  // for them. This must come before clamping, which would turn the marker value into an ordinary
  // coordinate.
  if (x == CW_USEDEFAULT) x = child ? 0 : 40, y = child ? 0 : 40;
  if (width == CW_USEDEFAULT) width = child ? 0 : 640, height = child ? 0 : 480;
  x = ClampCoord(x);
  y = ClampCoord(y);
  width = ClampSize(width);
  height = ClampSize(height);

  // The raw pointer w stays valid when ownership moves into the window table, because moving a
  // unique_ptr does not move the object.
  auto owned = std::make_unique<TWindow>();
  TWindow* w = owned.get();
  std::uintptr_t v = S().NextHandle;
  S().NextHandle += 2;
  w->Handle = MakeHandle(v);
  w->Class = cls;
  w->Proc = cls->Info.lpfnWndProc;
  // The window starts hidden even if WS_VISIBLE was requested. The creation messages run first,
  // and ShowWindow at the end then sees a real change from hidden to visible.
  w->Style = style & ~WS_VISIBLE;
  w->ExStyle = exStyle;
  w->MessageOnly = messageOnly;
  w->Parent = child ? parentWnd : nullptr;
  // The owner is raised to its top-level window. Passing a button as the parent of a popup makes
  // the form around the button the owner.
  if (!child && parentWnd) w->Owner = Root(parentWnd)->Handle;
  w->Rect = Bounds(x, y, width, height);
  w->Text = windowName ? windowName : "";
  // For a child the menu argument carries the control identifier, not a menu.
  w->Id = child ? LONG_PTR(menu) : 0;
  w->Instance = instance;
  // The window enters the table before any message is sent, so its handlers can already use the
  // handle in other calls.
  S().Windows[v] = std::move(owned);
  if (!messageOnly) {
    // New windows go to the front of their siblings. For top-level ones, the topmost group is then
    // restored.
    if (child) parentWnd->Children.insert(parentWnd->Children.begin(), w);
    else {
      S().TopLevels.insert(S().TopLevels.begin(), w);
      SortTopmost();
      ResizeFrameBuffer(w);
      if (S().Display) S().Display->WindowCreated(w->Handle);
    }
  }

  HWND h = w->Handle;
  CREATESTRUCT cs;
  cs.lpCreateParams = param;
  cs.hInstance = instance;
  cs.hMenu = menu;
  cs.hwndParent = parent;
  cs.cx = width;
  cs.cy = height;
  cs.x = x;
  cs.y = y;
  cs.style = LONG(style);
  cs.lpszName = windowName;
  cs.lpszClass = className;
  cs.dwExStyle = exStyle;
  // A zero result refuses the window. The handler may have destroyed it itself, so it is looked up
  // before being destroyed. The error code is set last so that the cleanup cannot replace it.
  if (!Send(w, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&cs))) {
    if (Find(h)) DestroyWindow(h);
    SetError(ERROR_INVALID_PARAMETER);
    return HWND{};
  }
  if (!Find(h)) return HWND{};
  // Here -1 is the refusal and 0 means success, unlike WM_NCCREATE above.
  if (Send(w, WM_CREATE, 0, reinterpret_cast<LPARAM>(&cs)) == -1) {
    if (Find(h)) DestroyWindow(h);
    SetError(ERROR_INVALID_PARAMETER);
    return HWND{};
  }
  // Handlers can destroy the window at any of these steps, so w is fetched again after each
  // message. The caller gets a null handle if the window did not survive its own creation.
  if (!(w = Find(h))) return HWND{};
  SendSizeMove(w);
  if (!(w = Find(h))) return HWND{};
  if (style & WS_VISIBLE) ShowWindow(h, SW_SHOW);
  return Find(h) ? h : HWND{};
}

BOOL DestroyWindow(HWND hwnd) {
  TWindow* w = Check(hwnd);
  if (!w) return FALSE;
  // Handles nested calls: a handler that destroys its window again during destruction returns
  // here, and the outer call finishes the work.
  if (w->Destroying) return TRUE;

  // Owned popups go first.
  std::vector<HWND> ownedWindows;
  // The handles are collected before anything is destroyed, because each destruction erases
  // entries from the map this loop walks.
  for (auto& [v, o] : S().Windows)
    if (Value(o->Owner) == Value(hwnd) && !o->Destroying) ownedWindows.push_back(o->Handle);
  for (HWND o : ownedWindows)
    if (Find(o)) DestroyWindow(o);
  if (!(w = Find(hwnd))) return TRUE;

  std::vector<HWND> tree;
  DestroyTree(w, tree);
  // The whole tree is marked before the first message goes out, so a handler that calls
  // DestroyWindow on a child does not start a second teardown.
  for (HWND h : tree)
    if (TWindow* t = Find(h)) t->Destroying = true;

  // The window disappears from the screen first; its parent repaints what it covered.
  if (IsVisibleChain(w)) InvalidateUnder(w);
  w->Style &= ~WS_VISIBLE;
  NotifyDisplay(w);
  WindowGoingAway(w);

  // WM_DESTROY goes to parents first, then WM_NCDESTROY goes to children first. For a form F with
  // a button B the sequence is F, B, then B, F. Windows are freed in the second pass, so they
  // still exist for all WM_DESTROY handlers unless a handler removes them.
  for (HWND h : tree)
    if (TWindow* t = Find(h)) Send(t, WM_DESTROY, 0, 0);
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    TWindow* t = Find(*it);
    if (!t) continue;
    Send(t, WM_NCDESTROY, 0, 0);
    if (!(t = Find(*it))) continue;
    KillWindowTimers(t->Handle);
    for (TWindow* c : t->Children) c->Parent = nullptr;  // already gone or going
    Unlink(t);
    FreePaintState(t);
    // The display hears of it while the window is still in the table, since the next line erases
    // the entry and frees the window.
    if (!t->Parent && !t->MessageOnly && S().Display) S().Display->WindowDestroyed(t->Handle);
    S().Windows.erase(Value(*it));
  }
  return TRUE;
}

BOOL IsWindow(HWND hwnd) { return Find(hwnd) ? TRUE : FALSE; }

BOOL IsChild(HWND parent, HWND hwnd) {
  TWindow* p = Find(parent);
  TWindow* w = Find(hwnd);
  // Both handles are looked up without setting an error. A window is not its own child, so
  // equality is ruled out before the inclusive ancestor test.
  if (!p || !w || p == w) return FALSE;
  return IsAncestorOrSelf(p, w) ? TRUE : FALSE;
}

// A popup reports its owner. An owned window that is neither a child nor a popup gives a null
// handle; GetWindow with GW_OWNER still finds its owner.
HWND GetParent(HWND hwnd) {
  TWindow* w = Check(hwnd);
  if (!w) return HWND{};
  if (w->Parent) return w->Parent->Handle;
  if (w->Style & WS_POPUP) return w->Owner;
  return HWND{};
}

HWND SetParent(HWND hwnd, HWND newParent) {
  TWindow* w = Check(hwnd);
  if (!w) return HWND{};
  TWindow* p = nullptr;
  if (Value(newParent) != 0 && Value(newParent) != Value(HWND_MESSAGE)) {
    p = Check(newParent);
    if (!p) return HWND{};
    // Refuses a parent that is the window itself or lies inside it. Such a link would form a loop,
    // and the walks up the Parent chain would not end.
    if (IsAncestorOrSelf(w, p)) {
      SetError(ERROR_INVALID_PARAMETER);
      return HWND{};
    }
  }
  HWND old = w->Parent ? w->Parent->Handle : HWND{};
  bool wasVisible = IsVisibleChain(w);
  if (wasVisible) InvalidateUnder(w);
  // Both this flag and the list used by Unlink depend on the old Parent, so they are dealt with
  // before the new one is stored.
  bool wasTop = !w->Parent && !w->MessageOnly;
  Unlink(w);
  if (wasTop && S().Display) S().Display->WindowDestroyed(w->Handle);
  w->MessageOnly = Value(newParent) == Value(HWND_MESSAGE);
  w->Parent = p;
  if (p) {
    w->Style |= WS_CHILD;
    w->Style &= ~WS_POPUP;
    p->Children.insert(p->Children.begin(), w);
    // A child has no framebuffer of its own. Clearing alone would keep the memory reserved, hence
    // the shrink.
    w->Frame.clear();
    w->Frame.shrink_to_fit();
  } else {
    w->Style &= ~WS_CHILD;
    if (w->MessageOnly) w->Style &= ~WS_VISIBLE;
    else {
      // The same steps as for a new top-level window: the framebuffer is ready before the display
      // is told about it.
      S().TopLevels.insert(S().TopLevels.begin(), w);
      SortTopmost();
      ResizeFrameBuffer(w);
      if (S().Display) S().Display->WindowCreated(w->Handle);
    }
  }
  if (IsVisibleChain(w)) InvalidateWhole(w);
  NotifyDisplay(w);
  // A window that had no parent also returns a null handle here, so null by itself does not prove
  // failure.
  return old;
}

HWND GetAncestor(HWND hwnd, UINT flags) {
  TWindow* w = Check(hwnd);
  if (!w) return HWND{};
  switch (flags) {
    case GA_PARENT: return w->Parent ? w->Parent->Handle : HWND{};
    case GA_ROOT: return Root(w)->Handle;
    case GA_ROOTOWNER: {
      // Alternates between climbing to the top-level window and stepping to its owner. It ends
      // when the owner handle is null or no longer names a window. A button in a dialog owned by a
      // main form yields the main form.
      TWindow* r = Root(w);
      while (TWindow* o = Find(r->Owner)) r = Root(o);
      return r->Handle;
    }
    default: SetError(ERROR_INVALID_PARAMETER); return HWND{};
  }
}

HWND GetWindow(HWND hwnd, UINT relation) {
  TWindow* w = Check(hwnd);
  if (!w) return HWND{};
  if (relation == GW_CHILD) return w->Children.empty() ? HWND{} : w->Children.front()->Handle;
  if (relation == GW_OWNER) return w->Parent ? HWND{} : w->Owner;
  // A message-only window is in no sibling list, so the searches below would not find it.
  if (w->MessageOnly) return HWND{};
  auto& list = Siblings(w);
  auto it = std::find(list.begin(), list.end(), w);
  switch (relation) {
    case GW_HWNDFIRST: return list.front()->Handle;
    case GW_HWNDLAST: return list.back()->Handle;
    // Lists run front to back, so next means the window just behind and previous the one just in
    // front. The ends of the list give a null handle.
    case GW_HWNDNEXT: return (it + 1 == list.end()) ? HWND{} : (*(it + 1))->Handle;
    case GW_HWNDPREV: return it == list.begin() ? HWND{} : (*(it - 1))->Handle;
    default: SetError(ERROR_INVALID_PARAMETER); return HWND{};
  }
}

HWND GetTopWindow(HWND hwnd) {
  if (Value(hwnd) == 0) return S().TopLevels.empty() ? HWND{} : S().TopLevels.front()->Handle;
  return GetWindow(hwnd, GW_CHILD);
}

// The null handle also stands for the whole screen in GetTopWindow and MapWindowPoints.
HWND GetDesktopWindow() { return HWND{}; }

HWND FindWindow(const char* className, const char* windowName) {
  // Searches in z-order, so the frontmost match wins. A null argument matches anything. Class
  // names ignore case, while the caption must match exactly. Children are not searched.
  for (TWindow* w : S().TopLevels) {
    if (className && Lower(className) != Lower(w->Class->Name.c_str())) continue;
    if (windowName && w->Text != windowName) continue;
    return w->Handle;
  }
  return HWND{};
}

// --- Geometry ----------------------------------------------------------------------------------

BOOL SetWindowPos(HWND hwnd, HWND insertAfter, Integer x, Integer y, Integer cx, Integer cy,
                  UINT flags) {
  TWindow* w = Check(hwnd);
  if (!w) return FALSE;
  WINDOWPOS wp;
  wp.hwnd = hwnd;
  wp.hwndInsertAfter = insertAfter;
  // With SWP_NOMOVE or SWP_NOSIZE the current values are filled in, so the handler sees the real
  // geometry and the comparisons below find no change.
  wp.x = (flags & SWP_NOMOVE) ? w->Rect.Left : ClampCoord(x);
  wp.y = (flags & SWP_NOMOVE) ? w->Rect.Top : ClampCoord(y);
  wp.cx = (flags & SWP_NOSIZE) ? w->Width() : ClampSize(cx);
  wp.cy = (flags & SWP_NOSIZE) ? w->Height() : ClampSize(cy);
  wp.flags = flags;
  if (!(flags & SWP_NOSENDCHANGING)) {
    // The handler may edit the structure to limit the position, size or flags. Its values have not
    // passed the limits yet, so they are clamped again before use.
    Send(w, WM_WINDOWPOSCHANGING, 0, reinterpret_cast<LPARAM>(&wp));
    if (!(w = Find(hwnd))) return FALSE;
    wp.x = ClampCoord(wp.x);
    wp.y = ClampCoord(wp.y);
    wp.cx = ClampSize(wp.cx);
    wp.cy = ClampSize(wp.cy);
  }
  flags = wp.flags;
  RECT oldRect = w->Rect;
  bool wasVisible = IsVisibleChain(w);
  RECT newRect = Bounds(wp.x, wp.y, wp.cx, wp.cy);
  bool moved = newRect.Left != oldRect.Left || newRect.Top != oldRect.Top;
  bool sized = newRect.Width() != oldRect.Width() || newRect.Height() != oldRect.Height();
  bool zChanged = false;

  if (!(flags & SWP_NOZORDER) && !w->MessageOnly) {
    std::uintptr_t a = Value(insertAfter);
    if (!w->Parent && a == Value(HWND_TOPMOST)) w->ExStyle |= WS_EX_TOPMOST;
    if (!w->Parent && a == Value(HWND_NOTOPMOST)) w->ExStyle &= ~WS_EX_TOPMOST;
    // The old order is copied to tell whether the list really changed. Asking for the place the
    // window already has leaves zChanged false and causes no repaint for it.
    auto& list = Siblings(w);
    std::vector<TWindow*> before = list;
    // A window cannot be placed behind itself: InsertInZOrder removes it first, would not find the
    // reference and would move it to the front.
    if (a != Value(hwnd)) InsertInZOrder(w, insertAfter);
    zChanged = before != list;
  }
  // Both flags are true just for a real change of state. Showing a visible window again neither
  // repaints it for that reason nor activates it at the end.
  bool show = (flags & SWP_SHOWWINDOW) && !(w->Style & WS_VISIBLE) && !w->MessageOnly;
  bool hide = (flags & SWP_HIDEWINDOW) && (w->Style & WS_VISIBLE);

  bool redraw = !(flags & SWP_NOREDRAW);
  // Must run while w->Rect still holds the old rectangle, since that is the area being uncovered.
  if (wasVisible && redraw && (moved || sized || zChanged || hide)) InvalidateUnder(w);
  w->Rect = newRect;
  if (show) w->Style |= WS_VISIBLE;
  if (hide) w->Style &= ~WS_VISIBLE;
  if (!w->Parent && sized) ResizeFrameBuffer(w);
  RefreshDCs();
  bool nowVisible = IsVisibleChain(w);
  if (nowVisible && redraw) {
    // A top-level window keeps its pixels in its own framebuffer, so moving it needs no repaint. A
    // child is drawn into the buffer of its top-level window, so a move or a new z-order also
    // means painting it again.
    if (!w->Parent) {
      if (sized || show || (flags & SWP_FRAMECHANGED)) InvalidateWhole(w);
    } else if (moved || sized || zChanged || show || (flags & SWP_FRAMECHANGED)) {
      InvalidateWhole(w);
    }
  } else if (nowVisible && !w->Parent && sized) {
    InvalidateWhole(w);  // a new framebuffer holds nothing yet
  }
  // Focus must not stay in a hidden window. It passes to the parent, or to nothing for a top-level
  // window, also when it was held by a window deeper inside. The window is looked up again because
  // these calls may end in its destruction.
  if (hide) {
    if (TWindow* f = Find(S().Focus); f && IsAncestorOrSelf(w, f)) {
      if (w->Parent) SetFocus(w->Parent->Handle);
      else SetFocus(HWND{});
    }
    if (!(w = Find(hwnd))) return TRUE;
    if (Value(S().Active) == Value(hwnd)) {
      HWND next{};
      // Activation passes to the frontmost other window that is visible and enabled. If there is
      // none, next stays null.
      for (TWindow* t : S().TopLevels)
        if (t != w && (t->Style & WS_VISIBLE) && !(t->Style & WS_DISABLED)) {
          next = t->Handle;
          break;
        }
      SetActiveWindow(next);
    }
    if (!(w = Find(hwnd))) return TRUE;
  }
  NotifyDisplay(w);

  wp.flags = flags;
  // The message reports what really happened: a resize to the same size arrives with SWP_NOSIZE
  // set, although the caller did not pass it.
  if (!moved) wp.flags |= SWP_NOMOVE;
  if (!sized) wp.flags |= SWP_NOSIZE;
  if (!(w = Find(hwnd))) return TRUE;
  Send(w, WM_WINDOWPOSCHANGED, 0, reinterpret_cast<LPARAM>(&wp));
  if (show && !(flags & SWP_NOACTIVATE) && (w = Find(hwnd)) && !w->Parent && !w->MessageOnly)
    SetActiveWindow(hwnd);
  return TRUE;
}

BOOL MoveWindow(HWND hwnd, Integer x, Integer y, Integer width, Integer height, BOOL repaint) {
  // SWP_NOZORDER makes the null insertAfter harmless; without it, the value would be read as a
  // z-order request.
  return SetWindowPos(hwnd, HWND{}, x, y, width, height,
                      SWP_NOZORDER | SWP_NOACTIVATE | (repaint ? 0 : SWP_NOREDRAW));
}

BOOL BringWindowToTop(HWND hwnd) {
  return SetWindowPos(hwnd, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

BOOL ShowWindow(HWND hwnd, Integer cmdShow) {
  TWindow* w = Check(hwnd);
  if (!w) return FALSE;
  // Looks at the window's own bit, not at its ancestors, and is also the return value: the result
  // tells the former state, not success.
  bool wasVisible = (w->Style & WS_VISIBLE) != 0;
  bool show = cmdShow != SW_HIDE;
  bool activate = !w->Parent && cmdShow != SW_SHOWNA && cmdShow != SW_SHOWNOACTIVATE &&
                  cmdShow != SW_SHOWMINNOACTIVE && cmdShow != SW_HIDE && cmdShow != SW_MINIMIZE;
  UINT flags = SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER;
  if (!activate) flags |= SWP_NOACTIVATE;
  bool wantIconic = cmdShow == SW_MINIMIZE || cmdShow == SW_SHOWMINIMIZED ||
                    cmdShow == SW_SHOWMINNOACTIVE;
  bool wantZoomed = cmdShow == SW_SHOWMAXIMIZED;
  // WM_SHOWWINDOW is sent before the style changes, and just when the visibility is about to
  // change.
  if (show && !wasVisible) {
    Send(w, WM_SHOWWINDOW, TRUE, 0);
    if (!(w = Find(hwnd))) return FALSE;
  } else if (!show && wasVisible) {
    Send(w, WM_SHOWWINDOW, FALSE, 0);
    if (!(w = Find(hwnd))) return TRUE;
  }
  if (!w->Parent && (wantZoomed != w->Zoomed || cmdShow == SW_RESTORE || cmdShow == SW_SHOWNORMAL)) {
    if (wantZoomed && !w->Zoomed) {
      // The rectangle is saved before the screen-sized one replaces it. Leaving the maximised
      // state puts it back.
      w->RestoreRect = w->Rect;
      w->Zoomed = true;
      w->Style |= WS_MAXIMIZE;
      TSize s = LogicalScreenSize();
      SetWindowPos(hwnd, HWND{}, 0, 0, s.cx, s.cy, SWP_NOZORDER | SWP_NOACTIVATE);
    } else if (!wantZoomed && w->Zoomed) {
      w->Zoomed = false;
      w->Style &= ~WS_MAXIMIZE;
      RECT r = w->RestoreRect;
      SetWindowPos(hwnd, HWND{}, r.Left, r.Top, r.Width(), r.Height(), SWP_NOZORDER | SWP_NOACTIVATE);
    }
    if (!(w = Find(hwnd))) return FALSE;
  }
  // A minimised window has no place on this screen: it is hidden until restored.
  if (wantIconic) {
    w->Iconic = true;
    w->Style |= WS_MINIMIZE;
    SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0, flags | SWP_HIDEWINDOW);
    return wasVisible ? TRUE : FALSE;
  }
  if (show && w->Iconic) {
    w->Iconic = false;
    w->Style &= ~WS_MINIMIZE;
  }
  // A visible window that is not to be activated needs nothing more. Otherwise activation also
  // lifts it to the front, which is why SWP_NOZORDER is taken out of the flags below.
  if (show && (!wasVisible || activate)) {
    SetWindowPos(hwnd, activate ? HWND_TOP : HWND{}, 0, 0, 0, 0,
                 (flags & ~(activate ? SWP_NOZORDER : 0)) | SWP_SHOWWINDOW);
    // SetWindowPos activates just those windows it newly shows, so one that was already visible is
    // activated here.
    if (activate && wasVisible) SetActiveWindow(hwnd);
  } else if (!show && wasVisible) {
    SetWindowPos(hwnd, HWND{}, 0, 0, 0, 0, flags | SWP_HIDEWINDOW);
  }
  return wasVisible ? TRUE : FALSE;
}

BOOL IsWindowVisible(HWND hwnd) { return IsVisibleChain(Find(hwnd)) ? TRUE : FALSE; }

BOOL IsIconic(HWND hwnd) {
  TWindow* w = Find(hwnd);
  return w && w->Iconic ? TRUE : FALSE;
}

BOOL IsZoomed(HWND hwnd) {
  TWindow* w = Find(hwnd);
  return w && w->Zoomed ? TRUE : FALSE;
}

BOOL EnableWindow(HWND hwnd, BOOL enable) {
  TWindow* w = Check(hwnd);
  if (!w) return FALSE;
  bool wasDisabled = (w->Style & WS_DISABLED) != 0;
  // No change means no message. Enabling an enabled window compares true with true and returns at
  // once.
  if (bool(enable) == !wasDisabled) return wasDisabled ? TRUE : FALSE;
  if (enable) {
    w->Style &= ~WS_DISABLED;
  } else {
    w->Style |= WS_DISABLED;
    // The disabled bit is already set when the handler runs. Then focus and mouse capture are
    // taken away if the window or something inside it holds them, and WM_ENABLE follows last.
    Send(w, WM_CANCELMODE, 0, 0);
    if (!(w = Find(hwnd))) return FALSE;
    if (TWindow* f = Find(S().Focus); f && IsAncestorOrSelf(w, f)) SetFocus(HWND{});
    if (TWindow* c = Find(S().Capture); c && IsAncestorOrSelf(w, c)) ReleaseCapture();
    if (!(w = Find(hwnd))) return FALSE;
  }
  Send(w, WM_ENABLE, enable ? TRUE : FALSE, 0);
  return wasDisabled ? TRUE : FALSE;
}

BOOL IsWindowEnabled(HWND hwnd) {
  TWindow* w = Find(hwnd);
  return w && !(w->Style & WS_DISABLED) ? TRUE : FALSE;
}

BOOL GetWindowRect(HWND hwnd, RECT* rect) {
  TWindow* w = Check(hwnd);
  if (!w || !rect) return FALSE;
  // Rect is relative to the parent, so the origin is computed up the chain to give screen
  // coordinates.
  POINT o = WindowOrigin(w);
  *rect = Bounds(o.X, o.Y, w->Width(), w->Height());
  return TRUE;
}

BOOL GetClientRect(HWND hwnd, RECT* rect) {
  TWindow* w = Check(hwnd);
  if (!w || !rect) return FALSE;
  RECT c = ClientInWindow(w);
  *rect = {0, 0, c.Right - c.Left, c.Bottom - c.Top};
  return TRUE;
}

namespace {

/// Moves a point by the window's client origin: to the screen (sign +1) or back (sign -1).
BOOL OffsetByClientOrigin(HWND hwnd, POINT* pt, int sign) {
  TWindow* w = Check(hwnd);
  if (!w || !pt) return FALSE;
  // For a top-level window at (100, 50) with insets 3 and 22 the client origin is (103, 72). The
  // client point (10, 5) becomes (113, 77) on the screen, and the opposite sign brings it back.
  const POINT o = ClientOrigin(w);
  pt->X = sign > 0 ? WrapAdd(pt->X, o.X) : WrapSub(pt->X, o.X);
  pt->Y = sign > 0 ? WrapAdd(pt->Y, o.Y) : WrapSub(pt->Y, o.Y);
  return TRUE;
}

}  // namespace

BOOL ClientToScreen(HWND hwnd, POINT* pt) { return OffsetByClientOrigin(hwnd, pt, +1); }

BOOL ScreenToClient(HWND hwnd, POINT* pt) { return OffsetByClientOrigin(hwnd, pt, -1); }

Integer MapWindowPoints(HWND from, HWND to, POINT* points, UINT count) {
  // A null handle leaves its origin at (0, 0), which means screen coordinates. Both windows are
  // checked before any point is changed.
  POINT a{0, 0}, b{0, 0};
  if (Value(from)) {
    TWindow* w = Check(from);
    if (!w) return 0;
    a = ClientOrigin(w);
  }
  if (Value(to)) {
    TWindow* w = Check(to);
    if (!w) return 0;
    b = ClientOrigin(w);
  }
  Integer dx = a.X - b.X, dy = a.Y - b.Y;
  for (UINT i = 0; points && i < count; ++i) {
    points[i].X = WrapAdd(points[i].X, dx);
    points[i].Y = WrapAdd(points[i].Y, dy);
  }
  // An offset of zero is a valid result that looks like failure. Clearing the last error lets the
  // caller tell the two apart.
  SetLastError(0);
  return Integer(MakeLParam(dx, dy));
}

BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL, DWORD exStyle) {
  if (!rect) {
    SetError(ERROR_INVALID_PARAMETER);
    return FALSE;
  }
  // Grows a client rectangle to the window that holds it, the reverse of ClientInWindow. With
  // WS_CAPTION, (0, 0, 634, 455) becomes (-3, -22, 637, 458), which is 640 by 480. The menu
  // argument is ignored, so no height is added for one.
  RECT in = NonClientInsets(style, exStyle);
  rect->Left -= in.Left;
  rect->Top -= in.Top;
  rect->Right += in.Right;
  rect->Bottom += in.Bottom;
  return TRUE;
}

// --- Text, longs, properties --------------------------------------------------------------------

HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags) {
  TWindow* p = Check(parent);
  if (!p) return HWND{};
  RECT c = ClientInWindow(p);
  // The point is in the parent's client coordinates. Right and bottom edges are exclusive: in an
  // area 100 wide, 99 is inside and 100 is not.
  if (pt.X < 0 || pt.Y < 0 || pt.X >= c.Width() || pt.Y >= c.Height()) return HWND{};
  // Children are stored front to back, so the first one that passes the tests is the one on top.
  for (TWindow* ch : p->Children) {
    if ((flags & CWP_SKIPINVISIBLE) && !(ch->Style & WS_VISIBLE)) continue;
    if ((flags & CWP_SKIPDISABLED) && (ch->Style & WS_DISABLED)) continue;
    if ((flags & CWP_SKIPTRANSPARENT) && (ch->ExStyle & WS_EX_TRANSPARENT)) continue;
    if (pt.X < ch->Rect.Left || pt.Y < ch->Rect.Top || pt.X >= ch->Rect.Right || pt.Y >= ch->Rect.Bottom) continue;
    // The shape is measured from the child's own corner. A point in a cut-out part falls through
    // to the siblings behind.
    if (ch->Shape && !ch->Shape->Contains(pt.X - ch->Rect.Left, pt.Y - ch->Rect.Top)) continue;
    return ch->Handle;
  }
  return parent;
}

HWND ChildWindowFromPoint(HWND parent, POINT pt) { return ChildWindowFromPointEx(parent, pt, CWP_ALL); }

HWND WindowFromPoint(POINT pt) {
  TWindow* w = WindowAt(pt, nullptr);
  return w ? w->Handle : HWND{};
}

BOOL SetWindowText(HWND hwnd, const char* text) {
  TWindow* w = Check(hwnd);
  if (!w) return FALSE;
  // The text travels as a message, so the window procedure decides what happens to it. Null is
  // replaced by an empty string before the handler sees it.
  return Send(w, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text ? text : "")) ? TRUE : FALSE;
}

Integer GetWindowText(HWND hwnd, char* buffer, Integer maxCount) {
  TWindow* w = Check(hwnd);
  if (!w || !buffer || maxCount <= 0) return 0;
  return Integer(Send(w, WM_GETTEXT, WPARAM(maxCount), reinterpret_cast<LPARAM>(buffer)));
}

Integer GetWindowTextLength(HWND hwnd) {
  TWindow* w = Check(hwnd);
  if (!w) return 0;
  return Integer(Send(w, WM_GETTEXTLENGTH, 0, 0));
}

LONG_PTR GetWindowLongPtr(HWND hwnd, Integer index) {
  TWindow* w = Check(hwnd);
  if (!w) return 0;
  switch (index) {
    case GWLP_WNDPROC: return reinterpret_cast<LONG_PTR>(w->Proc);
    case GWLP_HINSTANCE: return LONG_PTR(w->Instance);
    // A child reports its parent, any other window its owner.
    case GWLP_HWNDPARENT: return LONG_PTR(Value(w->Parent ? w->Parent->Handle : w->Owner));
    case GWLP_ID: return w->Id;
    case GWL_STYLE: return LONG_PTR(w->Style);
    case GWL_EXSTYLE: return LONG_PTR(w->ExStyle);
    case GWLP_USERDATA: return w->UserData;
    default: SetError(ERROR_INVALID_INDEX); return 0;
  }
}

LONG_PTR SetWindowLongPtr(HWND hwnd, Integer index, LONG_PTR value) {
  TWindow* w = Check(hwnd);
  if (!w) return 0;
  LONG_PTR old = 0;
  switch (index) {
    case GWLP_WNDPROC:
      // A null procedure is refused, because Send would then silently drop all messages to this
      // window.
      if (!value) {
        SetError(ERROR_INVALID_PARAMETER);
        return 0;
      }
      old = reinterpret_cast<LONG_PTR>(w->Proc);
      w->Proc = reinterpret_cast<WNDPROC>(value);
      return old;
    case GWLP_HINSTANCE: old = LONG_PTR(w->Instance); w->Instance = HINSTANCE(value); return old;
    case GWLP_ID: old = w->Id; w->Id = value; return old;
    case GWLP_USERDATA: old = w->UserData; w->UserData = value; return old;
    case GWLP_HWNDPARENT:
      old = LONG_PTR(Value(w->Owner));
      // Changes the owner of a window without a parent. A child stays where it is; SetParent is
      // the call that moves it.
      if (!w->Parent) w->Owner = MakeHandle(std::uintptr_t(value));
      return old;
    case GWL_STYLE:
    case GWL_EXSTYLE: {
      DWORD& field = index == GWL_STYLE ? w->Style : w->ExStyle;
      old = LONG_PTR(field);
      DWORD keep = index == GWL_STYLE ? DWORD(WS_CHILD) : 0;  // the kind of window stays
      // Takes all bits from the new value except those in keep, which stay as they were. Writing a
      // style without WS_CHILD to a child leaves the bit set, so the style still agrees with the
      // Parent link.
      field = (DWORD(value) & ~keep) | (field & keep);
      // The new extended style may have gained or lost WS_EX_TOPMOST, so the order is put right at
      // once.
      if (index == GWL_EXSTYLE && !w->Parent) SortTopmost();
      NotifyDisplay(w);
      return old;
    }
    default: SetError(ERROR_INVALID_INDEX); return 0;
  }
}

BOOL SetProp(HWND hwnd, const char* name, void* data) {
  TWindow* w = Check(hwnd);
  if (!w || !name) return FALSE;
  // Setting an existing name replaces its value. Just the pointer is stored, and what it points to
  // stays the caller's to free.
  w->Props[Lower(name)] = data;
  return TRUE;
}

void* GetProp(HWND hwnd, const char* name) {
  TWindow* w = Find(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->Props.find(Lower(name));
  // Null can mean an unknown window, a missing property or a property that holds null.
  return it == w->Props.end() ? nullptr : it->second;
}

void* RemoveProp(HWND hwnd, const char* name) {
  TWindow* w = Check(hwnd);
  if (!w || !name) return nullptr;
  auto it = w->Props.find(Lower(name));
  if (it == w->Props.end()) return nullptr;
  void* d = it->second;
  w->Props.erase(it);
  // The stored pointer is handed back so that the caller can release what it refers to.
  return d;
}

// --- Window regions -----------------------------------------------------------------------------

Integer SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw) {
  TWindow* w = Check(hwnd);
  if (!w) return 0;
  // An empty optional means no special shape, so passing a null region returns the window to its
  // plain rectangle.
  std::optional<gdi::TRegion> shape;
  if (region) {
    auto* r = gdi::RegionOfHandle(region);
    // On this failure the handle is not deleted, so it still belongs to the caller.
    if (!r) return 0;
    // The region is copied by value, which is what allows the handle to be deleted further down.
    shape = *r;
  }
  bool visible = IsVisibleChain(w);
  if (visible) InvalidateUnder(w);
  w->Shape = std::move(shape);
  // The window owns the region from now on; it keeps the shape and frees the handle.
  if (region) DeleteObject(region);
  if (visible && redraw) InvalidateWhole(w);
  RefreshDCs();
  NotifyDisplay(w);
  return 1;
}

// Copies the shape into a region the caller already created. A window without a shape gives ERROR
// and leaves that region unchanged.
Integer GetWindowRgn(HWND hwnd, HRGN region) {
  TWindow* w = Check(hwnd);
  if (!w || !w->Shape) return ERROR;
  auto* r = gdi::RegionOfHandle(region);
  if (!r) return ERROR;
  *r = *w->Shape;
  return r->Complexity();
}

}  // namespace veneer
