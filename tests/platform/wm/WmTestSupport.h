#pragma once
// Test windows for the window manager tests: one class whose procedure logs every message and
// lets a test override the answer per window.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/gdi/Gdi.h"
#include "platform/wm/WinUser.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/WmTesting.h"

namespace veneer::test {

struct TLogged {
  HWND Window;
  UINT Msg;
  WPARAM WParam;
  LPARAM LParam;
};

using THandler = std::function<std::optional<LRESULT>(HWND, UINT, WPARAM, LPARAM)>;

inline std::vector<TLogged>& Log() {
  static std::vector<TLogged> log;
  return log;
}

inline std::map<std::uintptr_t, THandler>& Handlers() {
  static std::map<std::uintptr_t, THandler> h;
  return h;
}

/// A handler for windows created next, until replaced (for the messages of creation).
inline THandler& CreationHandler() {
  static THandler h;
  return h;
}

inline LRESULT ProbeProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  Log().push_back({h, m, w, l});
  auto it = Handlers().find(h.Value);
  const THandler* handler = it != Handlers().end() ? &it->second : nullptr;
  if (!handler && CreationHandler()) handler = &CreationHandler();
  if (handler && *handler) {
    if (auto r = (*handler)(h, m, w, l)) return *r;
  }
  return DefWindowProc(h, m, w, l);
}

inline const char* ProbeClass(bool dblClicks = false) {
  const char* name = dblClicks ? "ProbeDbl" : "Probe";
  WNDCLASS wc{};
  if (!GetClassInfo(0, name, &wc)) {
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = name;
    wc.style = dblClicks ? CS_DBLCLKS : 0;
    RegisterClass(&wc);
  }
  return name;
}

/// Messages of one window (or of all with hwnd 0) among `filter` (all if empty), in order.
inline std::vector<UINT> Messages(HWND hwnd, std::initializer_list<UINT> filter = {}) {
  std::vector<UINT> r;
  for (const TLogged& e : Log()) {
    if (hwnd && e.Window != hwnd) continue;
    if (filter.size() && std::find(filter.begin(), filter.end(), e.Msg) == filter.end()) continue;
    r.push_back(e.Msg);
  }
  return r;
}

inline std::vector<TLogged> Entries(UINT msg) {
  std::vector<TLogged> r;
  for (const TLogged& e : Log())
    if (e.Msg == msg) r.push_back(e);
  return r;
}

/// Fills the client area with one colour on WM_PAINT (and answers WM_ERASEBKGND with 1).
inline THandler PaintWith(COLORREF color) {
  return [color](HWND h, UINT m, WPARAM, LPARAM) -> std::optional<LRESULT> {
    if (m == WM_ERASEBKGND) return 1;
    if (m != WM_PAINT) return std::nullopt;
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    HBRUSH b = CreateSolidBrush(color);
    FillRect(dc, &rc, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    return 0;
  };
}

/// Colour of a framebuffer pixel of a top-level window (window coordinates).
inline COLORREF FramePixel(HWND top, Integer x, Integer y) {
  TFrameBufferView fb = FrameBuffer(top);
  if (!fb.Pixels || x < 0 || y < 0 || x >= fb.Width || y >= fb.Height) return CLR_INVALID;
  if (fb.BitsPerPixel == 8) {
    const Byte index = fb.Pixels[size_t(y) * size_t(fb.Stride) + size_t(x)];
    return PALETTEINDEX(index);
  }
  const Byte* p = fb.Pixels + size_t(y) * size_t(fb.Stride) + size_t(x) * 4;
  return RGB(p[2], p[1], p[0]);
}

class WmTest : public ::testing::Test {
protected:
  void SetUp() override {
    Display = &UseHeadlessDisplay();
    Log().clear();
    Handlers().clear();
    CreationHandler() = nullptr;
  }
  void TearDown() override {
    ResetWindowManager();
    Handlers().clear();
    CreationHandler() = nullptr;
  }

  HWND Top(Integer x, Integer y, Integer w, Integer h, DWORD style = WS_POPUP | WS_VISIBLE,
           bool dbl = false) {
    return CreateWindowEx(0, ProbeClass(dbl), "top", style, x, y, w, h, HWND{}, 0, 0, nullptr);
  }
  HWND Child(HWND parent, Integer x, Integer y, Integer w, Integer h,
             DWORD style = WS_CHILD | WS_VISIBLE, bool dbl = false) {
    return CreateWindowEx(0, ProbeClass(dbl), "child", style, x, y, w, h, parent, 0, 0, nullptr);
  }
  void Pump() { ProcessPendingMessages(); }

  THeadlessDisplay* Display = nullptr;
};

}  // namespace veneer::test
