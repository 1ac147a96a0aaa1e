// The win32 display: one real popup window per visible top-level window, presented from the
// window's framebuffer at the window's zoom over the damaged rectangle only, the system's
// clock, and real input turned into the window manager's device input (device pixels, which
// the window manager maps through the window's zoom). The system's side is in Win32Window.cpp.

#ifdef _WIN32

#include <algorithm>
#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/display/Display.h"
#include "platform/display/DisplayPrivate.h"
#include "platform/display/Win32Window.h"
#include "platform/display/ZoomKernels.h"
#include "platform/gdi/Surface.h"
#include "platform/wm/DeviceInput.h"
#include "platform/wm/DisplayBackend.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/Zoom.h"

namespace veneer {

namespace {

// Keeps a map from window handle values to system windows, each with the state last passed to the
// system. Sync compares a window's rectangle, title, shape and visibility with that record and
// passes on the differences, and Present paints only windows recorded as shown. In the other
// direction, the TWindowEvents callbacks turn system events into injected input or notices to the
// window manager. They find the window by its tag, which is the handle value given at creation.
// Both directions share the recorded rectangle, which tells a move made outside from one that Sync
// asked for.
struct TWin32Window {
  win32::TSystemWindow* Window = nullptr;
  RECT Rect{};  // device pixels
  bool Shown = false;
  bool Shaped = false;
  // Shaped is kept apart from this list because a shaped window may have no rectangles at all,
  // which differs from having no shape.
  std::vector<RECT> Shape;
  std::string Title;
};

// The event base is private, so the display is handed out as an event receiver only from inside,
// as Sync does when it creates a window.
class TWin32Display : public TDisplayBackend, private win32::TWindowEvents {
public:
  TWin32Display() {
    FBits = ScreenBitsFromEnvironment();
    FEnvZoom = ZoomFromEnvironment();
    // 96 DPI is the factor 1, so a screen at 144 DPI gives 1.5.
    FScreenZoom = ZoomFromFactor(win32::SystemScreenDpi() / 96.0);
    int w = 0, h = 0;
    win32::SystemScreenSize(w, h);
    if (w > 0 && h > 0) FSize = {w, h};
  }

  ~TWin32Display() override {
    for (auto& [h, w] : FWindows) win32::DestroySystemWindow(w.Window);
  }

  const char* Name() const override { return "win32"; }
  TSize ScreenSize() const override { return FSize; }
  Integer BitsPerPixel() const override { return FBits; }
  DWORD Now() override { return win32::SystemTicks(); }
  /// VENEER_SCALE, else the screen's scale (its DPI against 96).
  Integer SystemZoom(HWND) override { return FEnvZoom ? FEnvZoom : FScreenZoom; }

  void Poll() override { win32::PumpSystemMessages(); }

  bool Wait(DWORD timeoutMs) override {
    win32::WaitForSystemMessages(timeoutMs);
    Poll();
    return true;
  }

  void WindowCreated(HWND h) override { Sync(h); }
  void WindowChanged(HWND h) override { Sync(h); }
  void WindowDestroyed(HWND h) override {
    ForgetWindow(FWindows, h, [](TWin32Window& w) { win32::DestroySystemWindow(w.Window); });
  }

  void Present(HWND h, const TRect& damage) override {
    auto it = FWindows.find(h.Value);
    // Damage to a hidden window is dropped without loss, because Sync presents the whole
    // framebuffer when it shows the window again.
    if (it == FWindows.end() || !it->second.Window || !it->second.Shown) return;
    TFrameBufferView fb = FrameBuffer(h);
    if (!fb.Pixels) return;
    const TRect r = DeviceDamage(h, damage);
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    const Integer q = WindowZoom(h);
    if (fb.BitsPerPixel == 32 && q == kZoomOne) {  // the framebuffer's own pixels, no copy
      // At this zoom device and framebuffer pixels coincide, so r indexes the framebuffer
      // directly. With a stride of 400, Top 2 and Left 3 start at byte 2 * 400 + 3 * 4 = 812, and
      // rows stay a full stride apart.
      win32::PaintSystemWindow(it->second.Window, fb.Pixels + size_t(r.Top) * size_t(fb.Stride) + size_t(r.Left) * 4,
                               fb.Stride, r.Left, r.Top, r.Right, r.Bottom);
      return;
    }
    // The converted buffer holds only r, so its rows are r.Width() * 4 bytes apart (50 pixels: 200
    // bytes) and painting starts at its first pixel. It lives only until this call returns.
    const std::vector<Cardinal> pixels = PresentZoomedColors(fb, q, r);
    win32::PaintSystemWindow(it->second.Window, reinterpret_cast<const uint8_t*>(pixels.data()), r.Width() * 4,
                             r.Left, r.Top, r.Right, r.Bottom);
  }

  void PaletteChanged() override {
    for (auto& [v, w] : FWindows) PresentAll(HWND(v));
  }

  void WarpPointer(POINT p) override { win32::MoveSystemPointer(p.X, p.Y); }
  void SetCursorShape(std::uintptr_t id) override { win32::SetSystemCursor(id); }

private:
  // The system's events.
  void PointerMoved(int x, int y) override {
    // Repeated positions are dropped. FHavePointer lets a first position of (0, 0) through, which
    // would otherwise equal the initial FPointer.
    if (FHavePointer && x == FPointer.X && y == FPointer.Y) return;
    FHavePointer = true;
    FPointer = {x, y};
    InjectMouseMove(x, y);
  }
  void Button(int button, bool down) override {
    InjectMouseButton(button == 1 ? TMouseButton::mbRight : button == 2 ? TMouseButton::mbMiddle : TMouseButton::mbLeft,
                      down);
  }
  void Wheel(int delta) override { InjectMouseWheel(delta); }
  void Key(uint16_t vk, bool down, uint16_t repeat) override { InjectKey(Word(vk), down, Word(repeat)); }
  void Character(uint8_t ch) override { InjectChar(Byte(ch)); }
  void CloseRequested(std::uintptr_t tag) override {
    if (FWindows.count(tag)) NotifyCloseRequested(HWND(tag));
  }
  void Moved(std::uintptr_t tag, int x, int y) override {
    auto it = FWindows.find(tag);
    // A position equal to the recorded one is the echo of a placement by Sync and is not reported
    // back.
    if (it == FWindows.end() || (x == it->second.Rect.Left && y == it->second.Rect.Top)) return;
    // Recorded before the notice goes out, so a Sync that follows from it compares against the new
    // place.
    it->second.Rect = Bounds(x, y, it->second.Rect.Width(), it->second.Rect.Height());
    NotifyWindowMovedByDisplay(HWND(tag), x, y);
  }
  void Exposed(std::uintptr_t tag) override {
    if (FWindows.count(tag)) PresentAll(HWND(tag));
  }
  void SessionEnding() override {
    // The session ends: every window is closed as by its close box, and the program ends the
    // way it normally does.
    for (HWND h : TopLevelWindowsFrontToBack())
      if (FWindows.count(h.Value)) NotifyCloseRequested(h);
  }

  void PresentAll(HWND h) {
    TFrameBufferView fb = FrameBuffer(h);
    if (fb.Pixels) Present(h, {0, 0, fb.Width, fb.Height});
  }

  void Sync(HWND h) {
    RECT r;
    // This call only tests that the window exists; its rectangle is replaced by the one in device
    // pixels.
    if (!GetWindowRect(h, &r)) return;
    r = DeviceWindowRect(h);
    const bool visible = IsWindowVisible(h);
    auto it = FWindows.find(h.Value);
    if (!visible) {
      if (it != FWindows.end() && it->second.Window && it->second.Shown) {
        win32::ShowSystemWindow(it->second.Window, false);
        // The system window and its entry are kept while hidden. Changes made meanwhile are found
        // by comparison at the next visible Sync.
        it->second.Shown = false;
      }
      return;
    }
    TWin32Window& w = FWindows[h.Value];
    bool fresh = false;
    if (!w.Window) {
      // The style is read only here, so a later change of it does not reach an existing system
      // window.
      const bool noActivate = (GetWindowLongPtr(h, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
      w.Window = win32::CreateSystemWindow(*this, h.Value, noActivate);
      if (!w.Window) {
        FWindows.erase(h.Value);
        return;
      }
      win32::PlaceSystemWindow(w.Window, r.Left, r.Top, r.Width(), r.Height());
      w.Rect = r;
      w.Title.clear();
      // Forces the title and shape to be sent even if they equal the empty record, and the whole
      // window to be presented at the end.
      fresh = true;
    }
    if (r.Left != w.Rect.Left || r.Top != w.Rect.Top || r.Width() != w.Rect.Width() || r.Height() != w.Rect.Height()) {
      // Only a new size needs a repaint: going from 300x200 to 320x200 sets fresh, moving from
      // (10, 10) to (40, 10) does not.
      fresh = fresh || r.Width() != w.Rect.Width() || r.Height() != w.Rect.Height();
      w.Rect = r;  // first, so the system's move notice is known as ours
      win32::PlaceSystemWindow(w.Window, r.Left, r.Top, r.Width(), r.Height());
    }
    const std::string title = WindowCaption(h);
    if (fresh || title != w.Title) {
      win32::SetSystemWindowTitle(w.Window, title);
      w.Title = title;
    }
    std::vector<RECT> shape;
    const bool shaped = DeviceWindowShape(h, shape);
    if (fresh || shaped != w.Shaped || shape != w.Shape) {
      std::vector<std::array<int, 4>> rects;
      for (const RECT& s : shape) rects.push_back({s.Left, s.Top, s.Right, s.Bottom});
      // A null pointer means no shape, while an empty list would be a shape without any area.
      win32::SetSystemWindowShape(w.Window, shaped ? &rects : nullptr);
      w.Shaped = shaped;
      w.Shape = shape;
    }
    // Shown only after place, title and shape are set, so the window does not appear in an earlier
    // state.
    if (!w.Shown) {
      win32::ShowSystemWindow(w.Window, true);
      w.Shown = true;
      fresh = true;
    }
    // Must follow the setting of Shown, since Present returns early for a window not recorded as
    // shown.
    if (fresh) PresentAll(h);
  }

  // Stays in force when the system reports no usable screen size.
  TSize FSize{1280, 1024};
  Integer FBits = 32;
  // 0 leaves the choice to FScreenZoom.
  Integer FEnvZoom = 0;     // VENEER_SCALE
  Integer FScreenZoom = 0;  // the screen's DPI against 96
  POINT FPointer{};
  bool FHavePointer = false;
  std::map<std::uintptr_t, TWin32Window> FWindows;
};

}  // namespace

std::unique_ptr<TDisplayBackend> CreateWin32Display() { return std::make_unique<TWin32Display>(); }

}  // namespace veneer

#endif  // _WIN32
