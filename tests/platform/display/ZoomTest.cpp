// Window zoom: reading zooms, the presentation kernels against their reference and each other,
// the headless screen at every zoom, input mapped back to the control under the pointer, and
// the order in which a window's zoom is chosen.

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <random>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/Screenshot.h"
#include "platform/display/ZoomKernels.h"
#include "platform/gdi/Gdi.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/WinUser.h"
#include "platform/wm/WmTesting.h"
#include "platform/wm/Zoom.h"
#include "tests/support/Environment.h"

namespace veneer {
namespace {

TEST(Zoom, ReadsQuarterStepsFromOneToFourAndRefusesTheRest) {
  const std::vector<std::pair<const char*, Integer>> good = {
      {"1", 4}, {"1.25", 5}, {"1.5", 6}, {"1.50", 6}, {"2", 8}, {"2.0", 8}, {"2.75", 11}, {"3", 12}, {"4", 16}, {"4.00", 16}};
  for (const auto& [text, q] : good) EXPECT_EQ(ParseZoom(text), q) << text;
  for (const char* bad : {"", "0", "0.75", "1.3", "1.125", "4.25", "5", "-2", "2x", " 2", "2.", ".5", "1e0", "auto", "1.2500001"}) {
    try {
      (void)ParseZoom(bad, "VENEER_SCALE");
      ADD_FAILURE() << "accepted \"" << bad << "\"";
    } catch (const EInvalidArgument& e) {
      EXPECT_NE(e.Message().find("VENEER_SCALE must be a number from 1 to 4 in steps of 0.25"), std::string::npos);
      EXPECT_NE(e.Message().find("\"" + std::string(bad) + "\""), std::string::npos) << e.Message();
    }
  }
  EXPECT_EQ(ZoomText(6), "1.5");
  EXPECT_EQ(ZoomText(9), "2.25");
  EXPECT_EQ(ZoomText(8), "2");
  EXPECT_EQ(ZoomFromValue(1.75), 7);
  EXPECT_EQ(ZoomFromValue(0), 0);
  EXPECT_THROW((void)ZoomFromValue(1.1), EInvalidArgument);
  EXPECT_THROW((void)ZoomFromValue(4.5), EInvalidArgument);
  // Screen DPI / 96 to the nearest quarter, within 1..4.
  EXPECT_EQ(ZoomFromFactor(192 / 96.0), 8);
  EXPECT_EQ(ZoomFromFactor(144 / 96.0), 6);
  EXPECT_EQ(ZoomFromFactor(100 / 96.0), 4);
  EXPECT_EQ(ZoomFromFactor(0.5), 4);
  EXPECT_EQ(ZoomFromFactor(9), 16);
  EXPECT_EQ(ZoomFromFactor(0), 0);
}

// --- The kernels --------------------------------------------------------------------------------

std::vector<Cardinal> RandomPixels(std::mt19937& rng, Integer w, Integer h) {
  std::vector<Cardinal> p(size_t(w) * size_t(h));
  for (Cardinal& v : p) v = Cardinal(rng());
  return p;
}

TFrameBufferView View(std::vector<Cardinal>& p, Integer w, Integer h) {
  return {reinterpret_cast<Byte*>(p.data()), w, h, w * 4, 32};
}

// The area filter written out directly: device pixel (x, y) at zoom q covers
// [4x/q, (4x+4)/q) x [4y/q, (4y+4)/q) of the picture (edge pixels continue beyond its border);
// each byte is the overlap-weighted mean, rounded half up.
Cardinal ReferencePixel(const std::vector<Cardinal>& src, Integer w, Integer h, Integer q, Integer x, Integer y) {
  // In units of 1/q of a device pixel... rather of 1/(4q) picture pixels: device x spans
  // [4x, 4x + 4), picture column j spans [jq, jq + q).
  Int64 sum[4] = {0, 0, 0, 0};
  for (Integer j = 0; j * q < 4 * x + 4 || j < w; ++j) {
    const Int64 ox = std::max<Int64>(0, std::min<Int64>(4 * x + 4, Int64(j + 1) * q) - std::max<Int64>(4 * x, Int64(j) * q));
    if (!ox) continue;
    for (Integer i = 0; i * q < 4 * y + 4 || i < h; ++i) {
      const Int64 oy = std::max<Int64>(0, std::min<Int64>(4 * y + 4, Int64(i + 1) * q) - std::max<Int64>(4 * y, Int64(i) * q));
      if (!oy) continue;
      const Cardinal p = src[size_t(std::min(i, h - 1)) * size_t(w) + size_t(std::min(j, w - 1))];
      for (int c = 0; c < 4; ++c) sum[c] += ox * oy * ((p >> (8 * c)) & 0xFF);
    }
    if (j >= w + 2) break;
  }
  Cardinal r = 0;
  for (int c = 0; c < 4; ++c) r |= Cardinal((sum[c] + 8) / 16) << (8 * c);
  return r;
}

TEST(ZoomKernels, TheFractionalFilterIsTheAreaWeightedMeanAndIntegerZoomsReplicate) {
  std::mt19937 rng(25);
  for (Integer q = kZoomOne; q <= kZoomMax; ++q) {
    const Integer w = 7 + q % 5, h = 5 + q % 3;
    std::vector<Cardinal> src = RandomPixels(rng, w, h);
    const Integer dw = ZoomCeil(w, q), dh = ZoomCeil(h, q);
    std::vector<Cardinal> out(size_t(dw) * size_t(dh));
    PresentZoomed(View(src, w, h), q, {0, 0, dw, dh}, reinterpret_cast<Byte*>(out.data()), dw * 4, ScalarZoomKernels());
    Integer differ = 0;
    for (Integer y = 0; y < dh; ++y)
      for (Integer x = 0; x < dw; ++x) {
        const Cardinal got = out[size_t(y) * size_t(dw) + size_t(x)];
        const Cardinal want = q % 4 ? ReferencePixel(src, w, h, q, x, y)
                                    : src[size_t(y * 4 / q) * size_t(w) + size_t(x * 4 / q)];
        if (got != want && differ++ < 3) ADD_FAILURE() << "zoom " << ZoomText(q) << " at " << x << "," << y << ": " << std::hex << got << " vs " << want;
      }
  }
}

TEST(ZoomKernels, EveryLevelGivesTheScalarBytes) {
  std::mt19937 rng(2027);
  for (const char* level : kZoomKernelLevels) {
    const TZoomKernels* k = ZoomKernelsForLevel(level);
    if (!k) continue;
    for (int round = 0; round < 300; ++round) {
      const Integer q = kZoomOne + Integer(rng() % 13);
      const Integer w = 1 + Integer(rng() % 70), h = 1 + Integer(rng() % 20);
      std::vector<Cardinal> src = RandomPixels(rng, w, h);
      const Integer dw = ZoomCeil(w, q), dh = ZoomCeil(h, q);
      // A random part of the device picture, as damage asks for.
      const Integer l = Integer(rng() % Cardinal(dw)), t = Integer(rng() % Cardinal(dh));
      const TRect area{l, t, l + 1 + Integer(rng() % Cardinal(dw - l)), t + 1 + Integer(rng() % Cardinal(dh - t))};
      std::vector<Cardinal> want(size_t(area.Width()) * size_t(area.Height())), got(want.size());
      PresentZoomed(View(src, w, h), q, area, reinterpret_cast<Byte*>(want.data()), area.Width() * 4, ScalarZoomKernels());
      PresentZoomed(View(src, w, h), q, area, reinterpret_cast<Byte*>(got.data()), area.Width() * 4, *k);
      ASSERT_EQ(got, want) << level << " zoom " << ZoomText(q) << " " << w << "x" << h << " area " << area.Left << ","
                           << area.Top << "-" << area.Right << "," << area.Bottom;
    }
  }
}

// --- The headless screen ----------------------------------------------------------------------

constexpr COLORREF kColors[] = {RGB(200, 0, 0), RGB(0, 160, 0), RGB(0, 0, 255), RGB(255, 255, 0)};

std::map<HWND, Integer> gDowns;  // windows and the buttons pressed on them
POINT gLastClient{};
bool gPattern = true;  // paint the diagonal
POINT gWheelAt{};      // screen position of the last wheel message

LRESULT ColourProc(HWND h, UINT m, WPARAM w, LPARAM l) {
  switch (m) {
    case WM_ERASEBKGND: return 1;
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(h, &ps);
      RECT rc;
      GetClientRect(h, &rc);
      HBRUSH b = CreateSolidBrush(COLORREF(GetWindowLongPtr(h, GWLP_USERDATA)));
      FillRect(dc, &rc, b);
      DeleteObject(b);
      // A pattern no replication can fake: every pixel of a diagonal row differs.
      for (Integer i = 0; gPattern && i < std::min(rc.Right, rc.Bottom); ++i) SetPixel(dc, i, i, RGB(i * 7, 255 - i * 5, i * 3));
      EndPaint(h, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_NCLBUTTONDOWN:
      ++gDowns[h];
      if (m == WM_LBUTTONDOWN) gLastClient = {SHORT(LOWORD(l)), SHORT(HIWORD(l))};
      break;
    case WM_MOUSEMOVE: gLastClient = {SHORT(LOWORD(l)), SHORT(HIWORD(l))}; break;
    case WM_MOUSEWHEEL: gWheelAt = {SHORT(LOWORD(l)), SHORT(HIWORD(l))}; return 0;
    default: break;
  }
  return DefWindowProc(h, m, w, l);
}

HWND Make(HWND parent, DWORD style, RECT r, COLORREF color, const char* text = "Zoomed") {
  WNDCLASS wc{};
  if (!GetClassInfo(0, "ZoomColour", &wc)) {
    wc.lpfnWndProc = ColourProc;
    wc.lpszClassName = "ZoomColour";
    RegisterClass(&wc);
  }
  HWND h = CreateWindowEx(0, "ZoomColour", text, style & ~WS_VISIBLE, r.Left, r.Top, r.Width(), r.Height(), parent, 0, 0,
                          nullptr);
  SetWindowLongPtr(h, GWLP_USERDATA, LONG_PTR(color));
  if (style & WS_VISIBLE) ShowWindow(h, SW_SHOWNA);
  return h;
}

class ZoomedScreen : public ::testing::TestWithParam<Integer> {
protected:
  void SetUp() override {
    THeadlessOptions o;
    o.BitsPerPixel = GetParam();
    o.Width = 1400;
    o.Height = 1100;
    Display = &UseHeadlessDisplay(o);
    gDowns.clear();
    gPattern = true;
  }
  void TearDown() override { ResetWindowManager(); }
  /// A captioned window (no close box, which a click would press) with three coloured children, the last one partly outside its client area.
  HWND Window() {
    HWND top = Make(HWND{}, WS_OVERLAPPED | WS_CAPTION | WS_VISIBLE, {30, 20, 230, 170}, kColors[0]);
    Kids = {Make(top, WS_CHILD | WS_VISIBLE, {10, 10, 60, 40}, kColors[1]),
            Make(top, WS_CHILD | WS_VISIBLE, {61, 10, 62, 80}, kColors[2]),
            Make(top, WS_CHILD | WS_VISIBLE, {150, 90, 250, 140}, kColors[3])};
    Display->Pump();
    return top;
  }
  THeadlessDisplay* Display = nullptr;
  std::vector<HWND> Kids;
};

TEST_P(ZoomedScreen, AnIntegerZoomShowsEveryPixelReplicatedAndDamageStaysDamage) {
  HWND top = Window();
  const TImage one = CaptureWindow(top);
  for (Integer k : {2, 3, 4}) {
    ASSERT_TRUE(SetWindowZoom(top, 4 * k));
    const TImage screen = Display->CaptureScreen();
    const TImage shot = CaptureWindow(top);
    ASSERT_EQ(shot.Width, one.Width * k);
    ASSERT_EQ(shot.Height, one.Height * k);
    const RECT d = DeviceWindowRect(top);
    EXPECT_EQ(d.Left, 30 * k);
    EXPECT_EQ(d.Top, 20 * k);
    Integer differ = 0;
    for (Integer y = 0; y < shot.Height; ++y)
      for (Integer x = 0; x < shot.Width; ++x) {
        const Cardinal want = one.Pixel(x / k, y / k);
        if ((shot.Pixel(x, y) != want || screen.Pixel(d.Left + x, d.Top + y) != want) && differ++ < 3)
          ADD_FAILURE() << k << "x at " << x << "," << y;
      }
  }
  // A change of one child presents its own device area and nothing else.
  ASSERT_TRUE(SetWindowZoom(top, 8));
  (void)Display->CaptureScreen();
  const TRect damage = {14, 32, 78, 96};  // a 64 x 64 area of the framebuffer
  const TRect device = DeviceDamage(top, damage);
  EXPECT_EQ(device.Width(), 128);
  EXPECT_EQ(device.Height(), 128);
  EXPECT_EQ(device.Left, 28);
  EXPECT_EQ(DeviceDamage(top, {0, 0, 1, 1}).Width(), 2);
  // At 1.5x a device pixel also blends the framebuffer pixel after its own: one more column.
  ASSERT_TRUE(SetWindowZoom(top, 6));
  const TRect fractional = DeviceDamage(top, damage);
  EXPECT_EQ(fractional.Left, 20);
  EXPECT_EQ(fractional.Right, 117);
}

TEST_P(ZoomedScreen, TheRegionScalesWithTheWindowAndFractionalZoomsFilterOnlyTrueColour) {
  HWND top = Window();
  HRGN rgn = CreateRectRgn(0, 0, 150, 100);
  HRGN cut = CreateRectRgn(20, 30, 40, 50);
  CombineRgn(rgn, rgn, cut, RGN_DIFF);
  DeleteObject(cut);
  SetWindowRgn(top, rgn, TRUE);
  Display->Pump();
  ASSERT_TRUE(SetWindowZoom(top, 8));
  std::vector<RECT> one, two;
  ASSERT_TRUE(WindowShape(top, one));
  ASSERT_TRUE(DeviceWindowShape(top, two));
  ASSERT_EQ(one.size(), two.size());
  for (size_t i = 0; i < one.size(); ++i)
    EXPECT_EQ(two[i], (RECT{one[i].Left * 2, one[i].Top * 2, one[i].Right * 2, one[i].Bottom * 2})) << i;
  const TImage shot = CaptureWindow(top);
  EXPECT_EQ(shot.Pixel(50, 70) >> 24, 0u) << "inside the hole";
  EXPECT_EQ(shot.Pixel(39, 59) >> 24, 255u) << "left of the hole";
  EXPECT_EQ(shot.Pixel(300, 100) >> 24, 0u) << "right of the region";
  // The desktop shows through the hole on the screen.
  const TImage screen = Display->CaptureScreen();
  const COLORREF desk = GetSysColor(COLOR_BACKGROUND);
  if (GetParam() == 32) {
    EXPECT_EQ(screen.Color(60 + 50, 40 + 70), desk);
  }

  // At 1.5x a palette screen takes the nearest index, a true-colour one blends.
  ASSERT_TRUE(SetWindowZoom(top, 6));
  const TImage blended = CaptureWindow(top);
  const TImage plain = CaptureWindow(top, false);
  std::map<Cardinal, bool> colours;
  for (Cardinal p : plain.Pixels) colours[p | 0xFF000000u] = true;
  Integer fresh = 0;
  for (Cardinal p : blended.Pixels)
    if (p >> 24 && !colours.count(p)) ++fresh;
  if (GetParam() == 8) EXPECT_EQ(fresh, 0);
  else EXPECT_GT(fresh, 0);
}

TEST_P(ZoomedScreen, InputAtEveryZoomReachesTheWindowTheScreenShowsThere) {
  gPattern = false;
  HWND top = Window();
  // Each child's colour as this screen shows it.
  std::map<COLORREF, HWND> byColour;
  const TImage one = Display->CaptureScreen();
  for (HWND kid : Kids) {
    RECT r;
    GetWindowRect(kid, &r);
    byColour[one.Color(r.Left, r.Top)] = kid;
  }
  ASSERT_EQ(byColour.size(), Kids.size());
  // Colours of the 1x window; at fractional zooms edges blend into others, which say nothing.
  std::map<COLORREF, bool> plain;
  const TImage window = CaptureWindow(top);
  for (Integer y = 0; y < window.Height; ++y)
    for (Integer x = 0; x < window.Width; ++x) plain[window.Color(x, y)] = true;
  for (Integer q = kZoomOne; q <= kZoomMax; ++q) {
    ASSERT_TRUE(SetWindowZoom(top, q));
    const TImage screen = Display->CaptureScreen();
    const RECT d = DeviceWindowRect(top);
    for (Integer y = d.Top + 1; y < d.Bottom; y += std::max(1, (d.Bottom - d.Top) / 23))
      for (Integer x = d.Left + 1; x < d.Right; x += std::max(1, (d.Right - d.Left) / 29)) {
        gDowns.clear();
        Display->Click(x, y);
        Display->Pump();
        const COLORREF shown = screen.Color(x, y);
        if (!plain.count(shown)) continue;
        // A child's colour: the click is the child's; anything else of the window: the window's.
        HWND want = top;
        if (auto it = byColour.find(shown); it != byColour.end()) want = it->second;
        ASSERT_EQ(gDowns[want], 1) << "zoom " << ZoomText(q) << " at " << x << "," << y;
        ASSERT_EQ(gDowns.size(), 1u);
      }
  }
}

// Two windows at different zooms: the one at 2x covers skin pixels that lie, on the screen,
// over the one at 1x; a click goes to the window the screen shows.
TEST_P(ZoomedScreen, WindowsAtOtherZoomsTakeOnlyTheClicksOnTheirDevicePixels) {
  gPattern = false;
  HWND back = Make(HWND{}, WS_POPUP | WS_VISIBLE, {0, 0, 300, 200}, kColors[0]);
  HWND front = Make(HWND{}, WS_POPUP | WS_VISIBLE, {200, 0, 300, 100}, kColors[1]);
  ASSERT_TRUE(SetWindowZoom(front, 8));  // device (400, 0) - (600, 200)
  Display->Pump();
  Display->Click(250, 50);
  Display->Pump();
  EXPECT_EQ(gDowns[back], 1);
  EXPECT_EQ(gDowns[front], 0);
  Display->Click(450, 50);
  Display->Pump();
  EXPECT_EQ(gDowns[front], 1);
  EXPECT_EQ(gLastClient.X, 25);
}

TEST_P(ZoomedScreen, DragsMoveByTheDeviceDistanceOverTheZoomWithoutDrift) {
  HWND top = Window();
  ASSERT_TRUE(SetWindowZoom(top, 6));  // 1.5x
  HWND kid = Kids[0];
  SetCapture(kid);
  // From device x 150 one device pixel at a time to 240 and back: 90 device pixels are 60 skin
  // pixels, and coming back lands where it began.
  const RECT d = DeviceWindowRect(top);
  Display->MoveMouse(d.Left + 150, d.Top + 90);
  Display->Pump();
  const POINT start = gLastClient;
  for (Integer i = 1; i <= 90; ++i) {
    Display->MoveMouse(d.Left + 150 + i, d.Top + 90);
    Display->Pump();
  }
  EXPECT_EQ(gLastClient.X, start.X + 60);
  for (Integer i = 89; i >= 0; --i) {
    Display->MoveMouse(d.Left + 150 + i, d.Top + 90);
    Display->Pump();
  }
  EXPECT_EQ(gLastClient.X, start.X);
  // Captured, the pointer far outside the window still speaks the window's skin pixels.
  Display->MoveMouse(d.Right + 300, d.Top + 90);
  Display->Pump();
  EXPECT_EQ(gLastClient.X, start.X + ZoomFromDevice(d.Right - d.Left + 300, 6) - ZoomFromDevice(150, 6));
  ReleaseCapture();

  // The caption, dragged by 90 device pixels in small steps, moves the window by 60 skin pixels.
  const RECT before = DeviceWindowRect(top);
  Display->MoveMouse(before.Left + 100, before.Top + 15);
  Display->Press();
  Display->Pump();
  for (Integer i = 1; i <= 30; ++i) {
    Display->MoveMouse(before.Left + 100 + 3 * i, before.Top + 15 + i);
    Display->Pump();
  }
  Display->Release();
  Display->Pump();
  RECT wr;
  GetWindowRect(top, &wr);
  EXPECT_EQ(wr.Left, 30 + 60);
  EXPECT_EQ(wr.Top, 20 + 20);
  // The pointer, still on the caption, is there in skin pixels too.
  POINT p;
  GetCursorPos(&p);
  EXPECT_EQ(WindowFromPoint(p), top);
  EXPECT_EQ(SendMessage(top, WM_NCHITTEST, 0, MakeLParam(p.X, p.Y)), LRESULT(HTCAPTION));
  // The wheel over a child, at the child's skin position.
  SetFocus(Kids[0]);
  RECT kr;
  GetWindowRect(Kids[0], &kr);
  const POINT over = ScreenToDevice({kr.Left + 7, kr.Top + 5});
  Display->MoveMouse(over.X, over.Y);
  Display->Wheel(WHEEL_DELTA);
  Display->Pump();
  EXPECT_EQ(gWheelAt.X, kr.Left + 7);
  EXPECT_EQ(gWheelAt.Y, kr.Top + 5);
}

INSTANTIATE_TEST_SUITE_P(Depths, ZoomedScreen, ::testing::Values(32, 8),
                         [](const auto& info) { return info.param == 8 ? "Palette8" : "True32"; });

TEST(ZoomChoice, TheFormsSettingComesFirstThenTheProgramsThenVeneerScaleThenTheScreens) {
  THeadlessOptions o;
  o.Zoom = 6;  // the screen's own scale
  ::unsetenv("VENEER_SCALE");
  THeadlessDisplay& display = UseHeadlessDisplay(o);
  HWND a = Make(HWND{}, WS_POPUP | WS_VISIBLE, {0, 0, 40, 40}, kColors[0]);
  HWND b = Make(HWND{}, WS_POPUP | WS_VISIBLE, {50, 0, 90, 40}, kColors[1]);
  EXPECT_EQ(WindowZoom(a), 6);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280 * 4 / 6) << "programs see the screen in skin pixels";
  SetProgramZoom(12);
  EXPECT_EQ(WindowZoom(a), 12);
  ASSERT_TRUE(SetWindowZoom(b, 8));
  EXPECT_EQ(WindowZoom(a), 12);
  EXPECT_EQ(WindowZoom(b), 8);
  EXPECT_FALSE(SetWindowZoom(b, 17));
  EXPECT_THROW(SetProgramZoom(3), EInvalidArgument);
  SetProgramZoom(0);
  EXPECT_EQ(WindowZoom(a), 6);
  (void)display;
  ResetWindowManager();

  ::setenv("VENEER_SCALE", "2.5", 1);
  UseHeadlessDisplay(o);
  HWND c = Make(HWND{}, WS_POPUP | WS_VISIBLE, {0, 0, 40, 40}, kColors[0]);
  EXPECT_EQ(WindowZoom(c), 10) << "VENEER_SCALE comes before the screen's scale";
  ResetWindowManager();
  ::setenv("VENEER_SCALE", "auto", 1);
  EXPECT_EQ(ZoomFromEnvironment(), 0);
  ::setenv("VENEER_SCALE", "7", 1);
  EXPECT_THROW(UseDisplay("headless"), EInvalidArgument);
  ::unsetenv("VENEER_SCALE");
  ResetWindowManager();
}

}  // namespace
}  // namespace veneer
