// The sdl2 display: one borderless SDL window per visible top-level window, presented from
// the window's framebuffer, real time, and real input turned into injected events.

#ifdef VENEER_HAVE_SDL2

#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/display/Display.h"
#include "platform/display/DisplayPrivate.h"
#include "platform/display/X11Window.h"
#include "platform/display/ZoomKernels.h"
#include "platform/gdi/FontCodePages.h"
#include "platform/gdi/SysColors.h"
#include "platform/gdi/Surface.h"
#include "platform/wm/DisplayBackend.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/DeviceInput.h"
#include "platform/wm/Zoom.h"

namespace veneer {

namespace {

Word VkFromKeycode(SDL_Keycode k) {
  if (k >= SDLK_a && k <= SDLK_z) return Word('A' + (k - SDLK_a));
  if (k >= SDLK_0 && k <= SDLK_9) return Word('0' + (k - SDLK_0));
  if (k >= SDLK_F1 && k <= SDLK_F12) return Word(VK_F1 + (k - SDLK_F1));
  if (k >= SDLK_KP_1 && k <= SDLK_KP_9) return Word(VK_NUMPAD0 + 1 + (k - SDLK_KP_1));
  switch (k) {
    case SDLK_KP_0: return VK_NUMPAD0;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return VK_RETURN;
    case SDLK_ESCAPE: return VK_ESCAPE;
    case SDLK_BACKSPACE: return VK_BACK;
    case SDLK_TAB: return VK_TAB;
    case SDLK_SPACE: return VK_SPACE;
    case SDLK_LSHIFT: return VK_LSHIFT;
    case SDLK_RSHIFT: return VK_RSHIFT;
    case SDLK_LCTRL: return VK_LCONTROL;
    case SDLK_RCTRL: return VK_RCONTROL;
    case SDLK_LALT: return VK_LMENU;
    case SDLK_RALT: return VK_RMENU;
    case SDLK_CAPSLOCK: return VK_CAPITAL;
    case SDLK_LEFT: return VK_LEFT;
    case SDLK_RIGHT: return VK_RIGHT;
    case SDLK_UP: return VK_UP;
    case SDLK_DOWN: return VK_DOWN;
    case SDLK_HOME: return VK_HOME;
    case SDLK_END: return VK_END;
    case SDLK_PAGEUP: return VK_PRIOR;
    case SDLK_PAGEDOWN: return VK_NEXT;
    case SDLK_INSERT: return VK_INSERT;
    case SDLK_DELETE: return VK_DELETE;
    case SDLK_SEMICOLON: return VK_OEM_1;
    case SDLK_EQUALS: return VK_OEM_PLUS;
    case SDLK_COMMA: return VK_OEM_COMMA;
    case SDLK_MINUS: return VK_OEM_MINUS;
    case SDLK_PERIOD: return VK_OEM_PERIOD;
    case SDLK_SLASH: return VK_OEM_2;
    case SDLK_BACKQUOTE: return VK_OEM_3;
    case SDLK_LEFTBRACKET: return VK_OEM_4;
    case SDLK_BACKSLASH: return VK_OEM_5;
    case SDLK_RIGHTBRACKET: return VK_OEM_6;
    case SDLK_QUOTE: return VK_OEM_7;
    case SDLK_KP_MULTIPLY: return VK_MULTIPLY;
    case SDLK_KP_PLUS: return VK_ADD;
    case SDLK_KP_MINUS: return VK_SUBTRACT;
    case SDLK_KP_PERIOD: return VK_DECIMAL;
    case SDLK_KP_DIVIDE: return VK_DIVIDE;
    default: return 0;
  }
}

bool Set(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// Whether the machine has a GPU render node. Without one, presenting through a GL texture
// runs on a software GL stack (tens of threads and about 100 MB for a small window) to draw the
// very pixels the plain window surface shows with one copy.
bool HaveRenderNode() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/dev/dri", ec))
    if (entry.path().filename().string().starts_with("renderD")) return true;
  return false;
}

// Steers SDL's choices before it starts; a setting the user made in SDL's own variables wins.
void ChooseSdlDrivers() {
#ifdef __linux__
  // With only DISPLAY set, SDL would also try Wayland (which complains about XDG_RUNTIME_DIR)
  // and then its offscreen driver, an invisible window; ask for X11 alone.
  if (!Set("SDL_VIDEODRIVER") && Set("DISPLAY") && !Set("WAYLAND_DISPLAY"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "x11");
  if (!Set("SDL_FRAMEBUFFER_ACCELERATION") && !HaveRenderNode())
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#endif
  // SIGINT and SIGTERM become SDL_QUIT, which closes the windows (see Poll); closing the last
  // window is a close request of its own and needs no SDL_QUIT on top.
  SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
}

// Drivers that show nothing: a program on them runs with no window anyone can see.
bool InvisibleDriver(const char* name) {
  return name == nullptr || std::strcmp(name, "offscreen") == 0 || std::strcmp(name, "dummy") == 0 ||
         std::strcmp(name, "evdev") == 0;
}

std::string DisplayVariables() {
  std::string vars;
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* v = std::getenv(name);
    vars += std::string(vars.empty() ? "" : ", ") + name + (v && *v ? "=" + std::string(v) : " unset");
  }
  return vars;
}

// The scale of the screen a window is on, from SDL's DPI of that display (96 DPI = 1); 0 when
// SDL knows none.
Integer MonitorZoom(int displayIndex) {
  float ddpi = 0, hdpi = 0, vdpi = 0;
  if (displayIndex < 0 || SDL_GetDisplayDPI(displayIndex, &ddpi, &hdpi, &vdpi) != 0 || !(hdpi > 0)) return 0;
  return ZoomFromFactor(hdpi / 96.0);
}

// The scale the desktop asks for, before any monitor's DPI: Xft.dpi of the X resources, then
// GDK_SCALE. 0 when neither says.
Integer DesktopZoom() {
  if (const double dpi = X11ResourceDpi(); dpi > 0) return ZoomFromFactor(dpi / 96.0);
  const char* gdk = std::getenv("GDK_SCALE");
  if (gdk && *gdk) {
    char* end = nullptr;
    const double f = std::strtod(gdk, &end);
    if (end && *end == 0) return ZoomFromFactor(f);
  }
  return 0;
}

struct TSdlWindow {
  SDL_Window* Window = nullptr;
  RECT Rect{};  // device pixels
  Integer Monitor = 0;  // the zoom of the screen the window is on, 0 when unknown
  bool Shown = false;
  bool Shaped = false;
  std::vector<RECT> Shape;
  std::string Title;
};

class TSdl2Display : public TDisplayBackend {
public:
  TSdl2Display() {
    FBits = ScreenBitsFromEnvironment();
    FEnvZoom = ZoomFromEnvironment();
#ifdef __linux__
    // SDL would fall back to its offscreen driver: a program nobody can see or reach.
    if (!Set("SDL_VIDEODRIVER") && !Set("DISPLAY") && !Set("WAYLAND_DISPLAY"))
      throw EInvalidOperation("The sdl2 display needs an X11 or Wayland display: neither DISPLAY nor "
                              "WAYLAND_DISPLAY is set");
#endif
    ChooseSdlDrivers();
    if (SDL_Init(SDL_INIT_VIDEO) != 0)
      throw EInvalidOperation(std::string("The sdl2 display cannot start (") + DisplayVariables() +
                              "): " + SDL_GetError());
    const char* driver = SDL_GetCurrentVideoDriver();
    if (InvisibleDriver(driver) && !Set("SDL_VIDEODRIVER")) {
      const std::string name = driver ? driver : "none";
      SDL_Quit();
      throw EInvalidOperation("The sdl2 display found no real video driver (" + DisplayVariables() +
                              "; SDL offers only \"" + name + "\")");
    }
    SDL_DisplayMode mode;
    if (SDL_GetDesktopDisplayMode(0, &mode) == 0) FSize = {mode.w, mode.h};
    FDesktopZoom = DesktopZoom();
    FPrimaryZoom = MonitorZoom(0);
    SDL_StartTextInput();
    // The window system's own events, for the pointer positions they carry (see Poll).
    SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  }

  ~TSdl2Display() override {
    for (auto& [h, w] : FWindows)
      if (w.Window) SDL_DestroyWindow(w.Window);
    for (auto& [id, c] : FCursors) SDL_FreeCursor(c);
    SDL_Quit();
  }

  const char* Name() const override { return "sdl2"; }
  TSize ScreenSize() const override { return FSize; }
  Integer BitsPerPixel() const override { return FBits; }
  DWORD Now() override { return SDL_GetTicks(); }
  /// VENEER_SCALE, else the desktop's scale (Xft.dpi, GDK_SCALE), else that of the window's
  /// monitor.
  Integer SystemZoom(HWND h) override {
    if (FEnvZoom) return FEnvZoom;
    if (FDesktopZoom) return FDesktopZoom;
    auto it = FWindows.find(h.Value);
    if (it != FWindows.end() && it->second.Monitor) return it->second.Monitor;
    return FPrimaryZoom;
  }

  void Poll() override {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_SYSWMEVENT: {
          // An X pointer event comes just before SDL's own event for it, with the screen
          // position it happened at: a button takes effect where it went down or up, even when
          // the program reads it late and the pointer has moved on.
          POINT at;
          switch (e.syswm.msg ? X11EventPointer(*e.syswm.msg, at) : TX11Pointer::xpNone) {
            case TX11Pointer::xpMotion: FMotionPositions = true; Pointer(at); break;
            case TX11Pointer::xpButton: FButtonPositions = true; Pointer(at); break;
            case TX11Pointer::xpNone: break;
          }
          break;
        }
        case SDL_MOUSEMOTION:
          if (e.motion.state == 0) MoveTo(e.motion.windowID, e.motion.x, e.motion.y);
          else FollowDrag();
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          // Without the X event's position, no move: SDL gives a button the coordinates of its
          // latest motion event, which that event has delivered already, relative to where
          // the window was then; added to the window's position now (moved by a caption drag
          // since), they would be wrong. The pointer's place now is the nearest to a release.
          if (e.type == SDL_MOUSEBUTTONUP && !FButtonPositions) ReadPointerFromServer();
          TMouseButton b = e.button.button == SDL_BUTTON_RIGHT    ? TMouseButton::mbRight
                           : e.button.button == SDL_BUTTON_MIDDLE ? TMouseButton::mbMiddle
                                                                  : TMouseButton::mbLeft;
          InjectMouseButton(b, e.type == SDL_MOUSEBUTTONDOWN);
          break;
        }
        case SDL_MOUSEWHEEL: InjectMouseWheel(e.wheel.y * WHEEL_DELTA); break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          Word vk = VkFromKeycode(e.key.keysym.sym);
          if (vk) InjectKey(vk, e.type == SDL_KEYDOWN);
          break;
        }
        case SDL_TEXTINPUT: InjectText(e.text.text); break;
        case SDL_WINDOWEVENT: WindowEvent(e.window); break;
        case SDL_QUIT:
          // SIGINT, SIGTERM or the window system asking the program to end: every window is
          // closed as by its close box, so the program ends the way it normally does.
          for (HWND h : TopLevelWindowsFrontToBack())
            if (FWindows.count(h.Value)) NotifyCloseRequested(h);
          break;
        default: break;
      }
    }
    FollowDrag();
  }

  bool Wait(DWORD timeoutMs) override {
    if (PollsDrag()) timeoutMs = std::min(timeoutMs, kDragPollMs);
    if (timeoutMs == kWaitForever) SDL_WaitEvent(nullptr);
    else SDL_WaitEventTimeout(nullptr, int(std::min<DWORD>(timeoutMs, 0x7FFFFFFF)));
    Poll();
    return true;
  }

  void WindowCreated(HWND h) override { Sync(h); }
  void WindowChanged(HWND h) override { Sync(h); }
  void WindowDestroyed(HWND h) override {
    ForgetWindow(FWindows, h, [](TSdlWindow& w) {
      if (w.Window) SDL_DestroyWindow(w.Window);
    });
  }

  void Present(HWND h, const TRect& damage) override {
    auto it = FWindows.find(h.Value);
    if (it == FWindows.end() || !it->second.Window || !it->second.Shown) return;
    SDL_Surface* dst = SDL_GetWindowSurface(it->second.Window);
    TFrameBufferView fb = FrameBuffer(h);
    if (!dst || !fb.Pixels) return;
    TRect r = DeviceDamage(h, damage);
    r.Right = std::min(r.Right, dst->w);
    r.Bottom = std::min(r.Bottom, dst->h);
    if (r.Right <= r.Left || r.Bottom <= r.Top) return;
    const Integer q = WindowZoom(h);
    SDL_Rect to{r.Left, r.Top, r.Width(), r.Height()};
    const bool direct = fb.BitsPerPixel == 32 && dst->format->BytesPerPixel == 4 &&
                        (dst->format->format == SDL_PIXELFORMAT_RGB888 || dst->format->format == SDL_PIXELFORMAT_ARGB8888);
    if (direct && SDL_LockSurface(dst) == 0) {
      // The window surface holds the framebuffer's byte order: the zoom writes straight into it.
      Byte* out = static_cast<Byte*>(dst->pixels) + size_t(r.Top) * size_t(dst->pitch) + size_t(r.Left) * 4;
      PresentZoomed(fb, q, r, out, dst->pitch);
      SDL_UnlockSurface(dst);
    } else {
      std::vector<Cardinal> converted = PresentZoomedColors(fb, q, r);
      SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(converted.data(), r.Width(), r.Height(), 32, r.Width() * 4,
                                                          SDL_PIXELFORMAT_RGB888);
      if (!s) return;
      SDL_SetSurfaceBlendMode(s, SDL_BLENDMODE_NONE);
      SDL_BlitSurface(s, nullptr, dst, &to);
      SDL_FreeSurface(s);
    }
    SDL_UpdateWindowSurfaceRects(it->second.Window, &to, 1);
  }

  void PaletteChanged() override {
    for (auto& [v, w] : FWindows) PresentAll(HWND(v));
  }

  void WarpPointer(POINT p) override { SDL_WarpMouseGlobal(p.X, p.Y); }

  void SetCursorShape(std::uintptr_t id) override {
    SDL_SystemCursor c = SDL_SYSTEM_CURSOR_ARROW;
    switch (id) {
      case IDC_IBEAM: c = SDL_SYSTEM_CURSOR_IBEAM; break;
      case IDC_WAIT: c = SDL_SYSTEM_CURSOR_WAIT; break;
      case IDC_CROSS: c = SDL_SYSTEM_CURSOR_CROSSHAIR; break;
      case IDC_SIZENWSE: c = SDL_SYSTEM_CURSOR_SIZENWSE; break;
      case IDC_SIZENESW: c = SDL_SYSTEM_CURSOR_SIZENESW; break;
      case IDC_SIZEWE: c = SDL_SYSTEM_CURSOR_SIZEWE; break;
      case IDC_SIZENS: c = SDL_SYSTEM_CURSOR_SIZENS; break;
      case IDC_SIZEALL: c = SDL_SYSTEM_CURSOR_SIZEALL; break;
      case IDC_NO: c = SDL_SYSTEM_CURSOR_NO; break;
      case IDC_HAND: c = SDL_SYSTEM_CURSOR_HAND; break;
      default: break;
    }
    SDL_Cursor*& cur = FCursors[int(c)];
    if (!cur) cur = SDL_CreateSystemCursor(c);
    if (cur) SDL_SetCursor(cur);
  }

private:
  /// While it lives, windows that SDL shows are not given the focus (when Active).
  /// Where the hint is not enough (X11 gives an override-redirect window the focus when it is
  /// mapped), the window that had the keyboard focus gets it back.
  struct TNoActivation {
    explicit TNoActivation(bool Active) : FActive(Active) {
      if (!FActive) return;
      FFocus = SDL_GetKeyboardFocus();
      SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "1");
    }
    ~TNoActivation() {
      if (!FActive) return;
      SDL_SetHint(SDL_HINT_WINDOW_NO_ACTIVATION_WHEN_SHOWN, "0");
      if (FFocus != nullptr) SDL_SetWindowInputFocus(FFocus);
    }
    bool FActive;
    SDL_Window* FFocus = nullptr;
  };

  /// The pointer at the window coordinates of a motion event, on the screen: the event's own
  /// coordinates from the window's position. SDL's global mouse state is no substitute: it is
  /// a cache that X test input (xdotool) does not refresh.
  void MoveTo(Uint32 windowId, int x, int y) {
    for (auto& [v, w] : FWindows) {
      if (!w.Window || SDL_GetWindowID(w.Window) != windowId) continue;
      int wx = 0, wy = 0;
      SDL_GetWindowPosition(w.Window, &wx, &wy);
      Pointer({wx + x, wy + y});
      return;
    }
  }

  void Pointer(POINT at) {
    if (FHavePointer && at.X == FPointer.X && at.Y == FPointer.Y) return;
    FHavePointer = true;
    FPointer = at;
    InjectMouseMove(at.X, at.Y);
  }

  /// While a button is held, a caption drag moves the window under the pointer. SDL then
  /// drops the motion events (the pointer keeps its place in the window) and reports the moves
  /// it made itself to nobody. The X motion events give the positions where they come (X11,
  /// while a button is held); elsewhere the pointer is read from the X server instead, after
  /// every batch of events and at least every kDragPollMs (see Wait).
  bool PollsDrag() const { return !FMotionPositions && SDL_GetMouseState(nullptr, nullptr) != 0; }
  void FollowDrag() {
    if (PollsDrag()) ReadPointerFromServer();
  }
  void ReadPointerFromServer() {
    for (auto& [v, w] : FWindows) {
      POINT at;
      if (w.Window && w.Shown && X11PointerNow(w.Window, at)) {
        Pointer(at);
        return;
      }
    }
  }
  static constexpr DWORD kDragPollMs = 10;

  void InjectText(const char* utf8) {
    // Printable ASCII comes from the key events through TranslateMessage; the rest that the
    // toolkit's code page holds arrives as characters (what it lacks, as '?', is dropped).
    for (char c : gdi::UTF8ToToolkit(utf8))
      if (Byte(c) >= 0x80) InjectChar(Byte(c));
  }

  HWND HandleOf(Uint32 windowId) {
    for (auto& [v, w] : FWindows)
      if (w.Window && SDL_GetWindowID(w.Window) == windowId) return HWND(v);
    return HWND{};
  }

  void WindowEvent(const SDL_WindowEvent& e) {
    HWND h = HandleOf(e.windowID);
    if (!h) return;
    switch (e.event) {
      case SDL_WINDOWEVENT_EXPOSED:
      case SDL_WINDOWEVENT_SIZE_CHANGED: PresentAll(h); break;
      case SDL_WINDOWEVENT_CLOSE: NotifyCloseRequested(h); break;
      case SDL_WINDOWEVENT_MOVED: {
        TSdlWindow& w = FWindows[h.Value];
        if (e.data1 != w.Rect.Left || e.data2 != w.Rect.Top) {
          w.Rect = Bounds(e.data1, e.data2, w.Rect.Width(), w.Rect.Height());
          NotifyWindowMovedByDisplay(h, e.data1, e.data2);
        }
        break;
      }
#if SDL_VERSION_ATLEAST(2, 0, 18)
      case SDL_WINDOWEVENT_DISPLAY_CHANGED: Rezoom(h, int(e.data1)); break;
#endif
      default: break;
    }
  }

  /// The window moved to another monitor: it takes that monitor's scale (when nothing before the
  /// monitor decides), keeping its place on the screen.
  void Rezoom(HWND h, int displayIndex) {
    TSdlWindow& w = FWindows[h.Value];
    const Integer before = WindowZoom(h);
    w.Monitor = MonitorZoom(displayIndex);
    if (WindowZoom(h) == before) return;
    const POINT at{w.Rect.Left, w.Rect.Top};
    NotifyWindowMovedByDisplay(h, at.X, at.Y);
    Sync(h);
  }

  void PresentAll(HWND h) {
    TFrameBufferView fb = FrameBuffer(h);
    if (fb.Pixels) Present(h, {0, 0, fb.Width, fb.Height});
    FillBeyondWindow(h);
  }

  /// A window manager may make the X window larger than the window (it need not honour the
  /// size hints): the part beyond is filled with the face colour instead of staying black.
  void FillBeyondWindow(HWND h) {
    auto it = FWindows.find(h.Value);
    if (it == FWindows.end() || !it->second.Window || !it->second.Shown) return;
    SDL_Surface* dst = SDL_GetWindowSurface(it->second.Window);
    if (!dst) return;
    const RECT r = DeviceWindowRect(h);
    const int w = int(r.Right - r.Left), hgt = int(r.Bottom - r.Top);
    if (dst->w <= w && dst->h <= hgt) return;
    const DWORD face = GetSysColor(COLOR_BTNFACE);  // 0x00BBGGRR
    const Uint32 colour = SDL_MapRGB(dst->format, Uint8(face), Uint8(face >> 8), Uint8(face >> 16));
    const SDL_Rect strips[2] = {{w, 0, std::max(0, dst->w - w), dst->h}, {0, hgt, std::min(w, dst->w), std::max(0, dst->h - hgt)}};
    for (const SDL_Rect& strip : strips)
      if (strip.w > 0 && strip.h > 0) SDL_FillRect(dst, &strip, colour);
    SDL_UpdateWindowSurface(it->second.Window);
  }

  void Sync(HWND h) {
    RECT r;
    if (!GetWindowRect(h, &r)) return;
    r = DeviceWindowRect(h);
    bool visible = IsWindowVisible(h);
    auto it = FWindows.find(h.Value);
    if (!visible) {
      if (it != FWindows.end() && it->second.Window && it->second.Shown) {
        SDL_HideWindow(it->second.Window);
        it->second.Shown = false;
      }
      return;
    }
    TSdlWindow& w = FWindows[h.Value];
    // Captions are the toolkit's 8-bit text; the window system takes UTF-8.
    std::string title = gdi::ToolkitToUTF8(WindowCaption(h));
    const bool noActivate = (GetWindowLongPtr(h, GWL_EXSTYLE) & WS_EX_NOACTIVATE) != 0;
    bool fresh = false;
    if (!w.Window) {
      // A window that must not take the focus (a tooltip) is one for the window system too.
      Uint32 flags = SDL_WINDOW_BORDERLESS | SDL_WINDOW_SHOWN;
      if (noActivate) flags |= SDL_WINDOW_TOOLTIP | SDL_WINDOW_SKIP_TASKBAR;
      TNoActivation quiet(noActivate);
      w.Window = SDL_CreateWindow(title.c_str(), r.Left, r.Top, std::max(1, r.Width()), std::max(1, r.Height()),
                                  flags);
      if (!w.Window) return;
      w.Rect = r;
      w.Title = title;
      w.Shown = true;
      fresh = true;
      SDL_GetWindowSurface(w.Window);  // the surface first: SDL may re-create the X window for it
    }
    if (!w.Shown) {
      TNoActivation quiet(noActivate);
      SDL_ShowWindow(w.Window);
      w.Shown = true;
      fresh = true;
    }
    if (r.Left != w.Rect.Left || r.Top != w.Rect.Top) SDL_SetWindowPosition(w.Window, r.Left, r.Top);
    if (r.Width() != w.Rect.Width() || r.Height() != w.Rect.Height()) {
      SDL_SetWindowSize(w.Window, std::max(1, r.Width()), std::max(1, r.Height()));
      SDL_GetWindowSurface(w.Window);
      fresh = true;
    }
    w.Rect = r;
    if (fresh || title != w.Title) {
      if (title != w.Title) SDL_SetWindowTitle(w.Window, title.c_str());
      SetX11Latin1Name(w.Window, title);
      w.Title = title;
    }
    std::vector<RECT> shape;
    bool shaped = DeviceWindowShape(h, shape);
    if (fresh || shaped != w.Shaped || shape != w.Shape) {
      ApplyX11Shape(w.Window, shaped ? &shape : nullptr);
      w.Shaped = shaped;
      w.Shape = shape;
    }
    if (fresh) PresentAll(h);
  }

  TSize FSize{1280, 1024};
  Integer FBits = 32;
  Integer FEnvZoom = 0;      // VENEER_SCALE
  Integer FDesktopZoom = 0;  // Xft.dpi or GDK_SCALE
  Integer FPrimaryZoom = 0;  // the first monitor's DPI
  POINT FPointer{};  // the pointer's screen position as last injected
  bool FHavePointer = false;
  bool FMotionPositions = false;  // X motion events with their positions have come
  bool FButtonPositions = false;  // X button events with their positions have come
  std::map<std::uintptr_t, TSdlWindow> FWindows;
  std::map<int, SDL_Cursor*> FCursors;
};

}  // namespace

std::unique_ptr<TDisplayBackend> CreateSdl2Display() { return std::make_unique<TSdl2Display>(); }

}  // namespace veneer

#endif
