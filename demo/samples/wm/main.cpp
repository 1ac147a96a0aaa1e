// A top-level window with a child window that paints rectangles and text. Clicking the child
// counts clicks and swaps its colour; typing appends to its text (one marker square per
// character); Escape closes. Runs headless (writes a screenshot and exits) or in a real window.
//
//   veneer-wm-sample [--headless [--script]] [--screenshot FILE] [--shape] [--exit-after MS]
//
// --script plays on the headless display what the end-to-end test does with a real mouse and
// keyboard: a click on the red square, "hi", a drag of the caption by (60, 40), then Escape.
//
// On exit it prints "clicks=N text=TEXT" and, with --screenshot, saves the window (frame
// included) as PNG.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "cli/OutputFile.h"
#include "demo/samples/SampleOptions.h"
#include "platform/core/Exceptions.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/Screenshot.h"
#include "platform/gdi/Gdi.h"
#include "platform/wm/WinUser.h"
#include "platform/wm/WindowManager.h"

using namespace veneer;

namespace {

constexpr Integer kClientWidth = 320, kClientHeight = 200;
constexpr UINT_PTR kExitTimer = 1;

struct TState {
  HWND Frame{};
  HWND Panel{};
  Integer Clicks = 0;
  std::string Text;
  std::string Screenshot;
  TImage Picture;
} gApp;

void Fill(HDC dc, RECT r, COLORREF color) {
  HBRUSH b = CreateSolidBrush(color);
  FillRect(dc, &r, b);
  DeleteObject(b);
}

void PaintPanel(HWND hwnd) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(hwnd, &ps);
  RECT rc;
  GetClientRect(hwnd, &rc);
  Fill(dc, rc, RGB(255, 255, 255));
  // The click indicator: red before the first click, then green and red in turn.
  Fill(dc, {10, 10, 110, 60}, gApp.Clicks % 2 ? RGB(0, 160, 0) : RGB(200, 0, 0));
  HBRUSH frame = CreateSolidBrush(RGB(0, 0, 128));
  RECT box{120, 10, 290, 60};
  FrameRect(dc, &box, frame);
  DeleteObject(frame);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  std::string clicks = "Clicks: " + std::to_string(gApp.Clicks);
  RECT t{126, 14, 288, 56};
  DrawTextA(dc, clicks.c_str(), -1, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
  RECT line{10, 70, rc.Right - 10, 100};
  std::string shown = gApp.Text.empty() ? "Type something" : gApp.Text;
  DrawTextA(dc, shown.c_str(), -1, &line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
  for (size_t i = 0; i < gApp.Text.size() && i < 30; ++i) {
    Integer x = 10 + Integer(i) * 9;
    Fill(dc, {x, 110, x + 6, 116}, RGB(0, 0, 0));
  }
  EndPaint(hwnd, &ps);
}

LRESULT PanelProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_PAINT: PaintPanel(hwnd); return 0;
    case WM_ERASEBKGND: return 1;
    case WM_LBUTTONDOWN:
      SetFocus(hwnd);
      ++gApp.Clicks;
      InvalidateRect(hwnd, nullptr, FALSE);
      return 0;
    case WM_CHAR:
      if (wParam == 27) {
        PostMessage(gApp.Frame, WM_CLOSE, 0, 0);
      } else if (wParam >= 32) {
        gApp.Text += char(wParam);
        InvalidateRect(hwnd, nullptr, FALSE);
      }
      return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

// The picture is taken while the window is still there; main saves it.
void TakePicture() {
  if (gApp.Screenshot.empty()) return;
  // Paints still pending (WM_CLOSE is posted and so comes before them) are done first.
  RedrawWindow(gApp.Frame, nullptr, HRGN{}, RDW_UPDATENOW | RDW_ALLCHILDREN);
  gApp.Picture = CaptureWindow(gApp.Frame);
}

LRESULT FrameProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
  switch (msg) {
    case WM_CHAR:
      // Keys reach the frame until the panel has the focus.
      return SendMessage(gApp.Panel, msg, wParam, lParam);
    case WM_TIMER:
      if (wParam == kExitTimer) PostMessage(hwnd, WM_CLOSE, 0, 0);
      return 0;
    case WM_CLOSE:
      TakePicture();
      DestroyWindow(hwnd);
      return 0;
    case WM_DESTROY: PostQuitMessage(0); return 0;
    default: return DefWindowProc(hwnd, msg, wParam, lParam);
  }
}

void Register(const char* name, WNDPROC proc, Integer background) {
  WNDCLASS wc{};
  wc.lpfnWndProc = proc;
  wc.lpszClassName = name;
  wc.hCursor = LoadCursor(0, IDC_ARROW);
  wc.hbrBackground = HBRUSH(std::uintptr_t(background + 1));
  RegisterClass(&wc);
}

int Run(const sample::TSampleOptions& options, bool shape) {
  // Headless (asked for, or for want of a display), the window is drawn and closed at once.
  const bool headless = cli::OpenProgramDisplay("veneer-wm-sample", options.Headless, std::cerr).Headless;
  const bool script = options.Script;
  gApp.Screenshot = options.Screenshot;

  Register("SampleFrame", FrameProc, COLOR_BTNFACE);
  Register("SamplePanel", PanelProc, COLOR_WINDOW);
  DWORD style = WS_CAPTION | WS_SYSMENU;
  RECT r{0, 0, kClientWidth, kClientHeight};
  AdjustWindowRect(&r, style, FALSE);
  gApp.Frame = CreateWindowEx(0, "SampleFrame", "Veneer sample", style, 100, 100, r.Width(), r.Height(),
                              HWND{}, 0, 0, nullptr);
  gApp.Panel = CreateWindowEx(WS_EX_CLIENTEDGE, "SamplePanel", "", WS_CHILD | WS_VISIBLE, 10, 10,
                              kClientWidth - 20, kClientHeight - 20, gApp.Frame, 0, 0, nullptr);
  if (!gApp.Frame || !gApp.Panel) {
    throw EInvalidOperation("cannot create the windows (error " + std::to_string(GetLastError()) + ")");
  }
  if (shape) {
    // Everything but a 20-pixel strip at the bottom of the window.
    SetWindowRgn(gApp.Frame, CreateRectRgn(0, 0, r.Width(), r.Height() - 20), TRUE);
  }
  ShowWindow(gApp.Frame, SW_SHOW);
  UpdateWindow(gApp.Frame);
  if (options.ExitAfter >= 0) SetTimer(gApp.Frame, kExitTimer, UINT(options.ExitAfter), nullptr);

  if (headless && script) {
    THeadlessDisplay* d = HeadlessDisplay();
    ProcessPendingMessages();
    d->Click(175, 169);
    d->TypeText("hi");
    d->MoveMouse(200, 110);
    d->Press();
    d->MoveMouse(230, 130);
    d->MoveMouse(260, 150);
    d->Release();
    d->KeyPress(VK_ESCAPE);
    MSG m;
    while (GetMessage(&m, HWND{}, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  } else if (headless) {
    ProcessPendingMessages();
    SendMessage(gApp.Frame, WM_CLOSE, 0, 0);
    ProcessPendingMessages();
  } else {
    MSG m;
    while (GetMessage(&m, HWND{}, 0, 0) > 0) {
      TranslateMessage(&m);
      DispatchMessage(&m);
    }
  }
  std::printf("clicks=%d text=%s\n", int(gApp.Clicks), gApp.Text.c_str());
  std::fflush(stdout);
  if (!gApp.Screenshot.empty()) cli::SavePicture(gApp.Picture, gApp.Screenshot);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  sample::TSampleCommandLine line("veneer-wm-sample",
                         "veneer-wm-sample [--headless [--script]] [--screenshot FILE] [--shape] [--exit-after MS]",
                         "a window and a child window painted through the window manager and the device layer");
  bool shape = false;
  line.App().add_flag("--shape", shape, "give the window a region (all but a strip at the bottom)");
  return line.RunMain(argc, argv, [&] { return Run(line.Options, shape); });
}
