// The window manager's shared state, the display it talks to, system metrics and colours.

#include "platform/wm/WindowManager.h"

#include <algorithm>

#include "platform/core/Exceptions.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/WindowDevice.h"
#include "platform/wm/WmState.h"

namespace veneer {

namespace wm {

namespace {
// Kept outside TState, so ResetWindowManager does not clear it and a display can be opened again
// later.
TDisplayFactory gFactory = nullptr;
}  // namespace

TState& S() {
  static TState* state = new TState();  // lives for the program; windows may outlive statics
  return *state;
}

std::uintptr_t Value(HWND h) { return h.Value; }
HWND MakeHandle(std::uintptr_t v) { return HWND(v); }
void SetError(DWORD code) { SetLastError(code); }

// The table owns the windows. The returned pointer is good until the window's entry is erased, so
// code that sends messages keeps the handle and looks the window up again. An old or null handle
// that is not in the table gives nullptr.
TWindow* Find(HWND hwnd) {
  auto& map = S().Windows;
  auto it = map.find(hwnd.Value);
  return it == map.end() ? nullptr : it->second.get();
}

// The same lookup for calls that must report a bad handle through the last error.
TWindow* Check(HWND hwnd) {
  TWindow* w = Find(hwnd);
  if (!w) SetError(ERROR_INVALID_WINDOW_HANDLE);
  return w;
}

// Calls the window procedure directly and returns its result. The handler may destroy the window,
// so w may be dangling on return. A missing window or procedure gives 0, which WM_NCCREATE senders
// read as refusal.
LRESULT Send(TWindow* w, UINT msg, WPARAM wp, LPARAM lp) {
  if (!w || !w->Proc) return 0;
  return w->Proc(w->Handle, msg, wp, lp);
}

DWORD Now() { return Display().Now(); }

}  // namespace wm

using namespace wm;

void SetDisplayFactory(TDisplayFactory factory) { gFactory = factory; }

namespace {
void AttachDisplay(std::unique_ptr<TDisplayBackend> display) {
  // The display is stored first, since its size and colour depth are then read through the shared
  // state to set up the screen device.
  S().Display = std::move(display);
  TSize size = S().Display->ScreenSize();
  gdi::SetScreenDevice(size.cx, size.cy, S().Display->BitsPerPixel());
  EnsureGdiHooks();
}
}  // namespace

void InstallDisplay(std::unique_ptr<TDisplayBackend> display) {
  // Everything tied to the old display goes before the new one is attached. With a null argument
  // no display remains, and the next call to Display opens one through the factory.
  ResetWindowManager();
  if (display) AttachDisplay(std::move(display));
}

// Opens the display on first use. It throws when no factory is set or the factory returns nothing,
// so the returned reference is valid.
TDisplayBackend& Display() {
  if (!S().Display) {
    if (!gFactory) throw EInvalidOperation("No display is linked into this program");
    auto display = gFactory();
    if (!display) throw EInvalidOperation("No display could be opened");
    AttachDisplay(std::move(display));
  }
  return *S().Display;
}

// Unlike Display, this does not open anything and may return null.
TDisplayBackend* CurrentDisplay() { return S().Display.get(); }

void ResetWindowManager() {
  TState& s = S();
  // Paint state is released while the windows still exist. No WM_DESTROY is sent on this path.
  // Registered classes and cached system brushes are left in place.
  for (auto& [v, w] : s.Windows) FreePaintState(w.get());
  s.Windows.clear();
  // These are plain pointers to the windows just freed, so the list must be emptied together with
  // the table.
  s.TopLevels.clear();
  s.Posted.clear();
  s.Input.clear();
  s.QuitPosted = false;
  s.QuitCode = 0;
  s.Timers.clear();
  s.RefuseTimers = false;
  s.Focus = s.Active = s.Capture = HWND{};
  s.Cursor = {};
  s.DeviceCursor = {};
  s.ProgramZoom = 0;
  std::fill(std::begin(s.KeyState), std::end(s.KeyState), Byte(0));
  std::fill(std::begin(s.AsyncKeyState), std::end(s.AsyncKeyState), Byte(0));
  s.DoubleClickTime = 500;
  s.LastClick = {};
  s.Track = TTrack::tkNone;
  s.TrackWindow = HWND{};
  s.MessageTime = 0;
  s.MessagePos = 0;
  s.WindowDCs.clear();
  s.Display.reset();
}

std::vector<HWND> TopLevelWindowsFrontToBack() {
  std::vector<HWND> r;
  for (TWindow* w : S().TopLevels)
    if (w->Style & WS_VISIBLE) r.push_back(w->Handle);
  return r;
}

std::vector<HWND> AllTopLevelWindows() {
  std::vector<HWND> r;
  for (TWindow* w : S().TopLevels) r.push_back(w->Handle);
  return r;
}

TFrameBufferView FrameBuffer(HWND topLevel) {
  TWindow* w = Find(topLevel);
  // Just a top-level window with a filled buffer has a view to give; anything else returns an
  // empty one. The view points into the window's own memory, so it must not be kept across a
  // resize or the window's destruction.
  if (!w || w->Parent || w->MessageOnly || w->Frame.empty()) return {};
  return {w->FramePixels(), w->FrameWidth, w->FrameHeight, w->FrameStride, w->FrameBits};
}

bool WindowShape(HWND hwnd, std::vector<RECT>& rects) {
  // The list is emptied first, so a false result comes with no rectangles. False means a plain
  // rectangular window or an unknown handle.
  rects.clear();
  TWindow* w = Find(hwnd);
  if (!w || !w->Shape) return false;
  rects = w->Shape->Rects();
  return true;
}

std::string WindowCaption(HWND hwnd) {
  TWindow* w = Find(hwnd);
  return w ? w->Text : std::string();
}

RECT WindowRectInTopLevel(HWND hwnd) {
  TWindow* w = Find(hwnd);
  if (!w) return {};
  // Offsets count from the top-level window's corner, borders included, which matches the
  // framebuffer's coordinates.
  POINT o = OriginInTopLevel(w);
  return Bounds(o.X, o.Y, w->Width(), w->Height());
}

// --- Metrics and colours -------------------------------------------------------------------

Integer GetSystemMetrics(Integer index) {
  // The frame sizes below feed NonClientInsets, so changing one shifts the client area of every
  // window that has that frame. Unknown indexes give 0.
  switch (index) {
    case SM_CXSCREEN:
    case SM_CXFULLSCREEN:
    case SM_CXMAXIMIZED:
    case SM_CXVIRTUALSCREEN: return LogicalScreenSize().cx;
    case SM_CYSCREEN:
    case SM_CYMAXIMIZED:
    case SM_CYVIRTUALSCREEN: return LogicalScreenSize().cy;
    // The caption height is taken off: a screen 600 high gives 581.
    case SM_CYFULLSCREEN: return LogicalScreenSize().cy - 19;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
    case SM_CYVSCROLL:
    case SM_CXHSCROLL:
    case SM_CYVTHUMB:
    case SM_CXHTHUMB: return 16;
    case SM_CYCAPTION: return 19;  // 18 for the bar + 1 for the line under it
    case SM_CXBORDER:
    case SM_CYBORDER: return 1;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME: return 3;
    case SM_CXFRAME:
    case SM_CYFRAME: return 4;
    case SM_CXEDGE:
    case SM_CYEDGE: return 2;
    case SM_CXICON:
    case SM_CYICON:
    case SM_CXCURSOR:
    case SM_CYCURSOR: return 32;
    case SM_CXICONSPACING:
    case SM_CYICONSPACING: return 75;
    case SM_CYMENU: return 19;
    case SM_MOUSEPRESENT:
    case SM_MOUSEWHEELPRESENT:
    case SM_CMONITORS: return 1;
    case SM_SWAPBUTTON: return 0;
    case SM_CXMIN:
    case SM_CXMINTRACK: return 112;
    case SM_CYMIN:
    case SM_CYMINTRACK: return 27;
    case SM_CXSIZE:
    case SM_CYSIZE:
    case SM_CXMENUSIZE:
    case SM_CYMENUSIZE: return 18;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK: return 4;
    case SM_CXSMICON:
    case SM_CYSMICON: return 16;
    case SM_CYSMCAPTION: return 15;
    case SM_CXSMSIZE: return 12;
    case SM_CYSMSIZE: return 14;
    default: return 0;
  }
}


HBRUSH GetSysColorBrush(Integer index) {
  if (index < 0 || index >= COLOR_COUNT) return HBRUSH{};
  // Each brush is created once per colour index and then shared. A caller must not delete it, or
  // the cache would go on handing out a dead handle.
  auto& cache = S().SysBrushes;
  auto it = cache.find(index);
  if (it != cache.end()) return it->second;
  HBRUSH b = CreateSolidBrush(GetSysColor(index));
  cache[index] = b;
  return b;
}

}  // namespace veneer
