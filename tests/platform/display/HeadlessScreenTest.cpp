// The headless screen: composition of windows in z-order and through regions, 32- and 8-bit
// screens, window captures, PNG files and the choice of display.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "platform/core/Exceptions.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/Screenshot.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/WmTesting.h"
#include "platform/wm/WinUser.h"
#include "tests/support/Environment.h"

namespace veneer {
namespace {

constexpr COLORREF kRed = RGB(255, 0, 0), kBlue = RGB(0, 0, 255), kWhite = RGB(255, 255, 255);

/// Windows of this class paint their client area in the colour stored in GWLP_USERDATA.
LRESULT SolidProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  // Returning 1 reports the background as erased, so the fill in WM_PAINT is the only drawing of
  // the client area.
  if (m == WM_ERASEBKGND) return 1;
  if (m == WM_PAINT) {
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(h, &ps);
    RECT rc;
    GetClientRect(h, &rc);
    // The colour is read afresh at each paint, so the window data must be set before the first
    // one. BeginPaint and EndPaint also validate the update region; without them WM_PAINT would
    // keep coming.
    HBRUSH b = CreateSolidBrush(COLORREF(GetWindowLongPtr(h, GWLP_USERDATA)));
    FillRect(dc, &rc, b);
    DeleteObject(b);
    EndPaint(h, &ps);
    return 0;
  }
  return DefWindowProc(h, m, w, l);
}

// Creates the window hidden, stores its colour and only then shows it, so that no paint runs while
// GWLP_USERDATA is still 0, which would fill with black. `r` holds edges, not a size: {10, 10, 30,
// 30} makes a 20 x 20 window, placed relative to the parent's client area for a child.
HWND Solid(HWND parent, DWORD style, RECT r, COLORREF color) {
  WNDCLASS wc{};
  if (!GetClassInfo(0, "Solid", &wc)) {
    wc.lpfnWndProc = SolidProc;
    wc.lpszClassName = "Solid";
    RegisterClass(&wc);
  }
  HWND h = CreateWindowEx(0, "Solid", "Solid", style & ~WS_VISIBLE, r.Left, r.Top, r.Width(), r.Height(), parent,
                          0, 0, nullptr);
  SetWindowLongPtr(h, GWLP_USERDATA, LONG_PTR(color));
  // SW_SHOWNA shows the window without activating it; a test that needs an active window calls
  // SetActiveWindow itself.
  if (style & WS_VISIBLE) ShowWindow(h, SW_SHOWNA);
  return h;
}

/// The colour a screen pixel takes for `color`: itself on 32-bit screens, the nearest system
/// palette colour on 8-bit ones.
COLORREF OnScreen(COLORREF color) {
  // The screen DC takes its depth from the installed display, so a display must be in place before
  // this is called.
  HDC dc = GetDC(HWND{});
  COLORREF c = GetDeviceCaps(dc, BITSPIXEL) == 8 ? GetNearestColor(dc, color) : color;
  ReleaseDC(HWND{}, dc);
  return c;
}

// The parameter is the screen depth in bits per pixel. Each test gets a newly installed display,
// and TearDown resets the window manager so that its windows do not reach the next test.
class HeadlessScreen : public ::testing::TestWithParam<Integer> {
protected:
  void SetUp() override {
    THeadlessOptions o;
    o.BitsPerPixel = GetParam();
    Display = &UseHeadlessDisplay(o);
  }
  void TearDown() override { ResetWindowManager(); }
  THeadlessDisplay* Display = nullptr;
};

TEST_P(HeadlessScreen, WindowsComposeInZOrderThroughTheirRegions) {
  HWND back = Solid(HWND{}, WS_POPUP | WS_VISIBLE, {100, 100, 300, 300}, kRed);
  HWND front = Solid(HWND{}, WS_POPUP | WS_VISIBLE, {200, 200, 400, 400}, kBlue);
  // Child coordinates count from the front window's client origin at (200, 200), so this one
  // covers (210, 210) to (230, 230) on the screen and holds the probe at (215, 215).
  HWND child = Solid(front, WS_CHILD | WS_VISIBLE, {10, 10, 30, 30}, kWhite);
  (void)child;
  Display->Pump();
  TImage s = Display->CaptureScreen();
  ASSERT_EQ(s.Width, 1280);
  ASSERT_EQ(s.Height, 1024);
  EXPECT_EQ(s.Color(5, 5), COLORREF(GetSysColor(COLOR_BACKGROUND))) << "the desktop";
  EXPECT_EQ(s.Color(150, 150), kRed);
  EXPECT_EQ(s.Color(250, 250), kBlue) << "the front window covers the back one";
  EXPECT_EQ(s.Color(215, 215), kWhite);
  EXPECT_EQ(s.Pixel(150, 150) >> 24, 0xFFu);

  // Only the z-order changes here. The capture follows without a Pump, so it has to reflect the
  // new order by itself.
  SetWindowPos(front, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  EXPECT_EQ(Display->CaptureScreen().Color(250, 250), kRed);

  // Shape the red window to its top-left quarter: the blue one shows through elsewhere.
  SetWindowRgn(back, CreateRectRgn(0, 0, 100, 100), TRUE);
  Display->Pump();
  s = Display->CaptureScreen();
  // Region coordinates are relative to the window, so the red part now spans (100, 100) to (200,
  // 200) on the screen. (250, 250) falls through to the blue window, while (150, 250) lies in
  // neither.
  EXPECT_EQ(s.Color(150, 150), kRed);
  EXPECT_EQ(s.Color(250, 250), kBlue);
  EXPECT_EQ(s.Color(150, 250), COLORREF(GetSysColor(COLOR_BACKGROUND)));
  // A capture keeps the full window rectangle, 200 wide although the region is 100, and marks
  // pixels outside the region with a zero alpha byte.
  TImage w = CaptureWindow(back);
  ASSERT_EQ(w.Width, 200);
  EXPECT_EQ(w.Pixel(50, 50) >> 24, 0xFFu);
  EXPECT_EQ(w.Pixel(150, 150) >> 24, 0u) << "outside the region";

  MoveWindow(front, 600, 600, 200, 200, TRUE);
  Display->Pump();
  EXPECT_EQ(Display->CaptureScreen().Color(650, 650), kBlue);
  EXPECT_EQ(Display->CaptureScreen().Color(250, 250), COLORREF(GetSysColor(COLOR_BACKGROUND)));
}

TEST_P(HeadlessScreen, WindowCaptureIncludesTheFrameAndSurvivesAPngRoundTrip) {
  HWND f = Solid(HWND{}, WS_CAPTION | WS_SYSMENU | WS_VISIBLE, {50, 60, 250, 210}, kRed);
  // An empty title keeps caption text away from the pixel probed at (100, 10).
  SetWindowText(f, "");
  SetActiveWindow(f);
  Display->Pump();
  TImage w = CaptureWindow(f);
  ASSERT_EQ(w.Width, 200);
  ASSERT_EQ(w.Height, 150);
  // The probes hit the left frame edge, the caption and the client area. The system colours go
  // through OnScreen because an 8-bit screen may only approximate them; pure red is a static
  // palette colour and is compared directly.
  EXPECT_EQ(w.Color(0, 50), OnScreen(GetSysColor(COLOR_3DLIGHT)));
  EXPECT_EQ(w.Color(100, 10), OnScreen(GetSysColor(COLOR_ACTIVECAPTION)));
  EXPECT_EQ(w.Color(100, 100), kRed);
  TImage s = Display->CaptureScreen();
  // Samples every seventh pixel in both directions; (50, 60) is the window's screen origin.
  for (Integer y = 0; y < w.Height; y += 7)
    for (Integer x = 0; x < w.Width; x += 7) ASSERT_EQ(s.Pixel(50 + x, 60 + y), w.Pixel(x, y)) << x << "," << y;

  // The depth in the name keeps the two parameter runs from sharing a file.
  auto path = std::filesystem::temp_directory_path() / ("veneer_capture_" + std::to_string(GetParam()) + ".png");
  ASSERT_TRUE(SavePng(w, path.string()));
  TImage back;
  ASSERT_TRUE(LoadPng(path.string(), back));
  EXPECT_EQ(back.Width, w.Width);
  EXPECT_EQ(back.Pixels, w.Pixels);
  std::filesystem::remove(path);
  // The file just removed serves as the missing one: loading and saving report failure by
  // returning false.
  EXPECT_FALSE(LoadPng(path.string(), back));
  EXPECT_FALSE(SavePng(w, "/nonexistent-dir/x.png"));
}

INSTANTIATE_TEST_SUITE_P(Depths, HeadlessScreen, ::testing::Values(32, 8),
                         [](const auto& info) { return info.param == 8 ? "Palette8" : "True32"; });

TEST(HeadlessScreen8, FramebufferHoldsSystemPaletteIndexes) {
  THeadlessOptions o;
  o.BitsPerPixel = 8;
  UseHeadlessDisplay(o);
  HWND h = Solid(HWND{}, WS_POPUP | WS_VISIBLE, {0, 0, 50, 50}, kRed);
  ProcessPendingMessages();
  TFrameBufferView fb = FrameBuffer(h);
  ASSERT_EQ(fb.BitsPerPixel, 8);
  // Row 5, column 5: at 8 bits a pixel is one byte, and it holds a palette index rather than a
  // colour.
  Byte index = fb.Pixels[5 * fb.Stride + 5];
  const RGBQUAD& q = gdi::SystemPaletteColors()[index];
  EXPECT_EQ(RGB(q.rgbRed, q.rgbGreen, q.rgbBlue), kRed) << "pure red is a static colour";
  HDC dc = GetDC(h);
  EXPECT_EQ(GetDeviceCaps(dc, BITSPIXEL), 8);
  ReleaseDC(h, dc);
  ResetWindowManager();
}

TEST(HeadlessScreen8, RealisingAPaletteTellsTheTopLevelWindows) {
  THeadlessOptions o;
  o.BitsPerPixel = 8;
  UseHeadlessDisplay(o);
  // The window procedure is a lambda turned into a plain function pointer, so it cannot capture
  // locals and counts in statics. They are cleared explicitly because statics keep their values if
  // the test runs again in the same process.
  static int changed, queried;
  changed = queried = 0;
  WNDCLASS wc{};
  wc.lpszClassName = "PalWatch";
  wc.lpfnWndProc = [](HWND h, UINT m, WPARAM w, LPARAM l) -> LRESULT {
    if (m == WM_PALETTECHANGED) ++changed;
    if (m == WM_QUERYNEWPALETTE) ++queried;
    return DefWindowProc(h, m, w, l);
  };
  RegisterClass(&wc);
  HWND a = CreateWindowEx(0, "PalWatch", "", WS_POPUP | WS_VISIBLE, 0, 0, 10, 10, HWND{}, 0, 0, nullptr);
  CreateWindowEx(0, "PalWatch", "", WS_POPUP | WS_VISIBLE, 20, 0, 10, 10, HWND{}, 0, 0, nullptr);
  EXPECT_EQ(queried, 2) << "each activation on a palette screen asks for the palette";
  // LOGPALETTE is a variable-length structure whose entries follow the header, hence the raw
  // buffer sized by hand.
  std::vector<Byte> buf(sizeof(LOGPALETTE) + 4 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(buf.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 4;
  for (int i = 0; i < 4; ++i) lp->palPalEntry[i] = {Byte(10 + i), Byte(100 + i), Byte(200 - i), 0};
  HPALETTE pal = CreatePalette(lp);
  HDC dc = GetDC(a);
  SelectPalette(dc, pal, FALSE);
  EXPECT_GT(RealizePalette(dc), 0u);
  // One realisation reaches both windows, including the one whose DC was used.
  EXPECT_EQ(changed, 2);
  // The DC is released first, as the palette is still selected into it.
  ReleaseDC(a, dc);
  DeleteObject(pal);
  ResetWindowManager();
}

TEST(DisplayChoice, FollowsTheEnvironmentAndRejectsUnknownNames) {
  const char* old = std::getenv("VENEER_DISPLAY");
  // Copied because the setenv below may invalidate the pointer getenv returned.
  std::string saved = old ? old : "";
  setenv("VENEER_DISPLAY", "headless", 1);
  EXPECT_EQ(ChosenDisplayName(), "headless");
  EXPECT_STREQ(InitDisplay().Name(), "headless");
  EXPECT_THROW(UseDisplay("bogus"), EInvalidArgument);
  if (!Sdl2DisplayAvailable()) {
    EXPECT_THROW(UseDisplay("sdl2"), EInvalidArgument);
  }
  unsetenv("VENEER_DISPLAY");
  // Without VENEER_DISPLAY the choice may depend on a running X or Wayland session, so the default
  // is checked only when neither variable is set to a value.
  std::string withoutX = [] {
    const char* d = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (d && *d) || (w && *w) ? std::string() : ChosenDisplayName();
  }();
  if (!withoutX.empty()) {
    EXPECT_EQ(withoutX, Win32DisplayAvailable() ? "win32" : "headless");
  }
  if (old) setenv("VENEER_DISPLAY", saved.c_str(), 1);
  ResetWindowManager();
}

TEST(DisplayChoice, WindowManagerUsesTheRegisteredChooserWhenNothingIsInstalled) {
  setenv("VENEER_DISPLAY", "headless", 1);
  RegisterDisplayChooser();
  ResetWindowManager();
  EXPECT_EQ(CurrentDisplay(), nullptr);
  // Asking for a screen metric is what makes the window manager call the chooser: the display is
  // null before this line and installed after it.
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280);
  ASSERT_NE(CurrentDisplay(), nullptr);
  EXPECT_STREQ(CurrentDisplay()->Name(), "headless");
  ResetWindowManager();
}

}  // namespace
}  // namespace veneer
