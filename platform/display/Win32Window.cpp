// The system side of the win32 display (see Win32Window.h).

#ifdef _WIN32

#include "platform/display/Win32Window.h"

#include "platform/core/WindowsApi.h"
#include <windowsx.h>

#include <algorithm>

namespace veneer::win32 {

// Runs native popup windows: system messages go out to a TWindowEvents listener, and finished
// pixels, shapes and titles come in. CreateSystemWindow passes a new record along with the window
// it creates; WindowProc stores it in the window's user data and looks it up there for later
// messages. Most input arrives when PumpSystemMessages dispatches it, but calls such as
// SetWindowPos enter WindowProc directly, before they return. The cursor is shared by the windows,
// while the other window state sits in each record. The listener has to outlive the windows that
// report to it.
struct TSystemWindow {
  HWND Handle = nullptr;
  // Cleared by DestroySystemWindow, after which WindowProc leaves the window's messages to the
  // system.
  TWindowEvents* Events = nullptr;
  std::uintptr_t Tag = 0;
  bool NoActivate = false;
  // True while a leave request is pending; the system drops the request once it has sent
  // WM_MOUSELEAVE.
  bool TrackingLeave = false;
  int X = 0, Y = 0;  // where Place last put it
};

namespace {

constexpr wchar_t kClassName[] = L"VeneerWindow";
// Null until SetSystemCursor is first called; until then the arrow of the window class shows.
HCURSOR gCursor = nullptr;

TSystemWindow* Of(HWND h) { return reinterpret_cast<TSystemWindow*>(GetWindowLongPtrW(h, GWLP_USERDATA)); }

// The coordinates are signed: in a captured drag the pointer can be 5 pixels left of the window,
// which must read as -5 and not as 65531.
void ReportPointer(TSystemWindow& w, LPARAM lParam) {
  POINT p{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
  ClientToScreen(w.Handle, &p);
  w.Events->PointerMoved(p.x, p.y);
}

/// Shift, Ctrl and Alt as their left or right keys, told apart by the scan code.
uint16_t SidedKey(WPARAM vk, LPARAM lParam) {
  const UINT scan = (UINT(lParam) >> 16) & 0xFF;
  const bool extended = (lParam & (1 << 24)) != 0;
  switch (vk) {
    // The extended bit does not tell the two Shift keys apart, so the scan code is mapped instead:
    // 0x36 gives VK_RSHIFT.
    case VK_SHIFT: return uint16_t(MapVirtualKeyW(scan, MAPVK_VSC_TO_VK_EX) == VK_RSHIFT ? VK_RSHIFT : VK_LSHIFT);
    case VK_CONTROL: return uint16_t(extended ? VK_RCONTROL : VK_LCONTROL);
    case VK_MENU: return uint16_t(extended ? VK_RMENU : VK_LMENU);
    default: return uint16_t(vk);
  }
}

// In an up message the flags name the buttons still held. With left and right down, releasing left
// still carries MK_RBUTTON, so the capture stays until right goes up too.
void Capture(TSystemWindow& w, bool down, WPARAM buttons) {
  // While a button is held the window keeps the pointer, so a drag beyond it still moves.
  if (down) SetCapture(w.Handle);
  else if ((buttons & (MK_LBUTTON | MK_RBUTTON | MK_MBUTTON)) == 0 && GetCapture() == w.Handle) ReleaseCapture();
}

LRESULT CALLBACK WindowProc(HWND h, UINT msg, WPARAM wParam, LPARAM lParam) {
  // A message sent before this one finds no record and gets the default handling. Handle is set
  // here because further messages arrive before CreateWindowExW returns.
  if (msg == WM_NCCREATE) {
    auto* w = static_cast<TSystemWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
    SetWindowLongPtrW(h, GWLP_USERDATA, LONG_PTR(w));
    w->Handle = h;
  }
  TSystemWindow* w = Of(h);
  if (!w || !w->Events) return DefWindowProcW(h, msg, wParam, lParam);
  TWindowEvents& events = *w->Events;
  switch (msg) {
    case WM_MOUSEMOVE:
      // A leave request works once, so it is made again on the first move after a leave; if it
      // fails, the next move tries again.
      if (!w->TrackingLeave) {
        TRACKMOUSEEVENT track{sizeof track, TME_LEAVE, h, 0};
        w->TrackingLeave = TrackMouseEvent(&track) != FALSE;
      }
      ReportPointer(*w, lParam);
      return 0;
    case WM_MOUSELEAVE: {
      // The pointer went elsewhere: the window manager hears where, so hover ends.
      w->TrackingLeave = false;
      POINT p;
      if (GetCursorPos(&p)) events.PointerMoved(p.x, p.y);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
    case WM_MBUTTONUP: {
      const bool down = msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN;
      const int button = (msg == WM_RBUTTONDOWN || msg == WM_RBUTTONUP)   ? 1
                         : (msg == WM_MBUTTONDOWN || msg == WM_MBUTTONUP) ? 2
                                                                          : 0;
      ReportPointer(*w, lParam);  // the button takes effect where it went down or up
      Capture(*w, down, wParam);
      events.Button(button, down);
      return 0;
    }
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: return 0;  // the window class asks for none
    case WM_CAPTURECHANGED: return 0;
    case WM_MOUSEWHEEL: events.Wheel(GET_WHEEL_DELTA_WPARAM(wParam)); return 0;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      if (msg == WM_SYSKEYDOWN && wParam == VK_F4) break;  // Alt+F4 closes through the system
      // The low 16 bits count the repeats merged into this message; at least 1 is reported.
      events.Key(SidedKey(wParam, lParam), true, uint16_t(std::max<LPARAM>(1, lParam & 0xFFFF)));
      return 0;
    case WM_KEYUP:
    case WM_SYSKEYUP: events.Key(SidedKey(wParam, lParam), false, 1); return 0;
    case WM_CHAR:
    case WM_SYSCHAR: {
      const wchar_t c = wchar_t(wParam);
      if (c < 0x80 || (c >= 0xD800 && c < 0xE000)) return 0;  // ASCII comes from the keys
      char out = 0;
      BOOL lossy = FALSE;
      // Best fit would turn a character such as U+0100 into a plain A. Without it, U+20AC gives
      // byte 0x80, while a character the code page lacks sets lossy and is dropped.
      if (WideCharToMultiByte(1252, WC_NO_BEST_FIT_CHARS, &c, 1, &out, 1, nullptr, &lossy) == 1 && !lossy)
        events.Character(uint8_t(out));
      return 0;
    }
    case WM_MOUSEACTIVATE:
      if (w->NoActivate) return MA_NOACTIVATE;
      break;
    case WM_SETCURSOR:
      if (LOWORD(lParam) == HTCLIENT && gCursor) {
        SetCursor(gCursor);
        return TRUE;
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      // Nothing is drawn here, but the pair marks the window as painted; without it the system
      // would keep sending WM_PAINT.
      BeginPaint(h, &ps);
      EndPaint(h, &ps);
      events.Exposed(w->Tag);
      return 0;
    }
    case WM_ERASEBKGND: return 1;  // every pixel comes from the framebuffer
    case WM_WINDOWPOSCHANGED: {
      const auto* pos = reinterpret_cast<const WINDOWPOS*>(lParam);
      // PlaceSystemWindow stores its target before it moves the window, so its own move matches
      // here and is not reported.
      if (!(pos->flags & SWP_NOMOVE) && (pos->x != w->X || pos->y != w->Y)) {
        w->X = pos->x;
        w->Y = pos->y;
        events.Moved(w->Tag, pos->x, pos->y);
      }
      return 0;
    }
    case WM_CLOSE: events.CloseRequested(w->Tag); return 0;  // the program decides
    case WM_QUERYENDSESSION: return TRUE;
    case WM_ENDSESSION:
      // wParam is zero when the session end was called off.
      if (wParam) events.SessionEnding();
      return 0;
    default: break;
  }
  return DefWindowProcW(h, msg, wParam, lParam);
}

// The static keeps the first result, so after a failed registration later calls of
// CreateSystemWindow return null too.
bool RegisterClassOnce() {
  static const bool registered = [] {
    // The style stays zero, without CS_DBLCLKS, so the second press of a double click arrives as
    // an ordinary button down.
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc) != 0;
  }();
  return registered;
}

}  // namespace

TSystemWindow* CreateSystemWindow(TWindowEvents& events, std::uintptr_t tag, bool noActivate) {
  if (!RegisterClassOnce()) return nullptr;
  auto* w = new TSystemWindow;
  w->Events = &events;
  w->Tag = tag;
  w->NoActivate = noActivate;
  DWORD exStyle = noActivate ? WS_EX_NOACTIVATE | WS_EX_TOOLWINDOW | WS_EX_TOPMOST : 0;
  if (!CreateWindowExW(exStyle, kClassName, L"", WS_POPUP | WS_CLIPCHILDREN, 0, 0, 1, 1, nullptr, nullptr,
                       GetModuleHandleW(nullptr), w)) {
    delete w;
    return nullptr;
  }
  return w;
}

// The record is deleted last because the messages sent by DestroyWindow still reach it through the
// user data. Null is accepted.
void DestroySystemWindow(TSystemWindow* window) {
  if (!window) return;
  window->Events = nullptr;  // destruction sends messages; nobody hears them any more
  DestroyWindow(window->Handle);
  delete window;
}

void ShowSystemWindow(TSystemWindow* window, bool show) {
  ShowWindow(window->Handle, show ? (window->NoActivate ? SW_SHOWNOACTIVATE : SW_SHOW) : SW_HIDE);
}

void PlaceSystemWindow(TSystemWindow* window, int x, int y, int width, int height) {
  window->X = x;
  window->Y = y;
  SetWindowPos(window->Handle, nullptr, x, y, std::max(1, width), std::max(1, height),
               SWP_NOZORDER | SWP_NOACTIVATE);
}

void SetSystemWindowTitle(TSystemWindow* window, const std::string& title) {
  std::wstring wide;
  // MultiByteToWideChar fails on a length of zero, so an empty title skips both calls. The first
  // call only measures, the second fills the string.
  if (!title.empty()) {
    const int n = MultiByteToWideChar(1252, 0, title.data(), int(title.size()), nullptr, 0);
    wide.resize(size_t(std::max(n, 0)));
    MultiByteToWideChar(1252, 0, title.data(), int(title.size()), wide.data(), n);
  }
  SetWindowTextW(window->Handle, wide.c_str());
}

// Null removes the shape and shows the full rectangle, while an empty list hides the window.
void SetSystemWindowShape(TSystemWindow* window, const std::vector<std::array<int, 4>>* rects) {
  if (!rects) {
    SetWindowRgn(window->Handle, nullptr, TRUE);
    return;
  }
  // The header and the rectangles form one block: two rectangles take 32 + 2 x 16 = 64 bytes.
  std::vector<BYTE> data(sizeof(RGNDATAHEADER) + rects->size() * sizeof(RECT));
  auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
  rgn->rdh.dwSize = sizeof(RGNDATAHEADER);
  rgn->rdh.iType = RDH_RECTANGLES;
  rgn->rdh.nCount = DWORD(rects->size());
  rgn->rdh.nRgnSize = DWORD(rects->size() * sizeof(RECT));
  RECT bound{0, 0, 0, 0};
  auto* out = reinterpret_cast<RECT*>(rgn->Buffer);
  for (size_t i = 0; i < rects->size(); ++i) {
    const auto& r = (*rects)[i];
    out[i] = RECT{r[0], r[1], r[2], r[3]};
    // The bound grows to enclose the rectangles: {0, 0, 10, 5} and {5, 5, 20, 10} give {0, 0, 20,
    // 10}.
    if (i == 0) bound = out[i];
    else UnionRect(&bound, &bound, &out[i]);
  }
  rgn->rdh.rcBound = bound;
  HRGN region = ExtCreateRegion(nullptr, DWORD(data.size()), rgn);
  // An empty shape hides every pixel, as an empty region does.
  if (!region) region = CreateRectRgn(0, 0, 0, 0);
  if (!SetWindowRgn(window->Handle, region, TRUE)) DeleteObject(region);  // the window owns it otherwise
}

void PaintSystemWindow(TSystemWindow* window, const uint8_t* pixels, int stride, int left, int top, int right,
                       int bottom) {
  if (right <= left || bottom <= top) return;
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  // The width is that of a whole source row, so that rows step by the stride. With a stride of
  // 3200 it is 800, even if the rectangle is 100 pixels wide; the copy below takes only those 100.
  info.bmiHeader.biWidth = stride / 4;
  info.bmiHeader.biHeight = -(bottom - top);  // top-down rows of the rectangle alone
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  HDC dc = GetDC(window->Handle);
  if (!dc) return;
  SetDIBitsToDevice(dc, left, top, DWORD(right - left), DWORD(bottom - top), 0, 0, 0, UINT(bottom - top), pixels,
                    &info, DIB_RGB_COLORS);
  ReleaseDC(window->Handle, dc);
}

// The count wraps to zero after about 49.7 days; an unsigned difference of two readings stays
// right across one wrap.
uint32_t SystemTicks() { return GetTickCount(); }

// MWMO_INPUTAVAILABLE also ends the wait for input that was already seen but not removed from the
// queue. Nothing is dispatched here; that takes PumpSystemMessages.
void WaitForSystemMessages(uint32_t timeoutMs) {
  MsgWaitForMultipleObjectsEx(0, nullptr, timeoutMs == 0xFFFFFFFFu ? INFINITE : timeoutMs, QS_ALLINPUT,
                              MWMO_INPUTAVAILABLE);
}

void PumpSystemMessages() {
  MSG msg;
  while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
    // This posts the WM_CHAR messages that WindowProc turns into Character; the same loop then
    // picks them up.
    TranslateMessage(&msg);
    DispatchMessageW(&msg);
  }
}

void SystemScreenSize(int& width, int& height) {
  width = GetSystemMetrics(SM_CXSCREEN);
  height = GetSystemMetrics(SM_CYSCREEN);
}

int SystemScreenDpi() {
  HDC screen = GetDC(nullptr);
  // 96 stands in when there is no screen context or it reports no usable value.
  const int dpi = screen ? GetDeviceCaps(screen, LOGPIXELSX) : 96;
  if (screen) ReleaseDC(nullptr, screen);
  return dpi > 0 ? dpi : 96;
}

void MoveSystemPointer(int x, int y) { SetCursorPos(x, y); }

// The cursor is kept for WM_SETCURSOR, which sets it again as the pointer moves, and also set at
// once so the change shows without a move. An unknown id falls back to the arrow.
void SetSystemCursor(std::uintptr_t id) {
  gCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(id));
  if (!gCursor) gCursor = LoadCursorW(nullptr, reinterpret_cast<LPCWSTR>(IDC_ARROW));
  SetCursor(gCursor);
}

}  // namespace veneer::win32

#endif  // _WIN32
