// End to end: the window manager sample in a real SDL2 window on a private Xvfb server, driven
// with xdotool; the outcome is read back from the X server, from xwininfo's shape report and
// from the sample's own screenshot.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/display/Screenshot.h"
#include "platform/wm/WmTesting.h"
#include "tests/support/EndToEnd.h"
#include "tests/support/Processes.h"
#include "platform/gdi/Gdi.h"

#ifdef VENEER_TEST_X11
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

extern char** environ;

namespace veneer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

using namespace testing;

#ifdef VENEER_TEST_X11
/// A pixel of the X server's root window as COLORREF.
COLORREF ServerPixel(const std::string& display, int x, int y) {
  ::Display* d = XOpenDisplay(display.c_str());
  if (!d) return CLR_INVALID;
  XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, 1, 1, AllPlanes, ZPixmap);
  COLORREF c = CLR_INVALID;
  if (img) {
    unsigned long p = XGetPixel(img, 0, 0);
    c = RGB(Byte(p >> 16), Byte(p >> 8), Byte(p));
    XDestroyImage(img);
  }
  XCloseDisplay(d);
  return c;
}

/// An area of the X server's root window, as 0x00RRGGBB, rows top-down; empty on failure.
std::vector<Cardinal> ServerArea(const std::string& display, int x, int y, int w, int h) {
  std::vector<Cardinal> pixels;
  ::Display* d = XOpenDisplay(display.c_str());
  if (!d) return pixels;
  if (XImage* img = XGetImage(d, DefaultRootWindow(d), x, y, unsigned(w), unsigned(h), AllPlanes, ZPixmap)) {
    pixels.resize(size_t(w) * size_t(h));
    for (int r = 0; r < h; ++r)
      for (int c = 0; c < w; ++c) pixels[size_t(r) * size_t(w) + size_t(c)] = Cardinal(XGetPixel(img, c, r)) & 0xFFFFFFu;
    XDestroyImage(img);
  }
  XCloseDisplay(d);
  return pixels;
}
#endif

/// The colour a screen of the given depth shows for `color`: on a palette screen with only the
/// static colours realised, the nearest of them.
COLORREF Shown(COLORREF color, Integer bitsPerPixel) {
  if (bitsPerPixel == 32) return color;
  THeadlessOptions o;
  o.BitsPerPixel = 8;
  UseHeadlessDisplay(o);
  HDC dc = GetDC(HWND{});
  COLORREF c = GetNearestColor(dc, color);
  ReleaseDC(HWND{}, dc);
  ResetWindowManager();
  return c;
}

class Sdl2Sample : public ::testing::TestWithParam<Integer> {};

TEST_P(Sdl2Sample, RunsInARealWindowDrivenByTheMouseAndKeyboardLikeOnTheHeadlessDisplay) {
#ifndef VENEER_WM_SAMPLE
  VENEER_E2E_UNAVAILABLE() << "the sample is not part of this build";
#else
  if (!Sdl2DisplayAvailable()) VENEER_E2E_UNAVAILABLE() << "the sdl2 display is not part of this build";
  const std::string missing = testing::FirstMissingTool({"Xvfb", "xdotool", "xwininfo"});
  if (!missing.empty()) VENEER_E2E_UNAVAILABLE() << missing << " is not installed (scripts/setup installs it)";

  fs::path work = fs::temp_directory_path() / ("veneer_e2e_" + std::to_string(getpid()) + "_" + std::to_string(GetParam()));
  fs::create_directories(work);
  testing::TXvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start("1024x768x24", (work / "xvfb.log").string(), error)) << error << ": " << ReadFile(work / "xvfb.log");
  const std::string display = server.Display();

  const fs::path shot = work / "sample.png";
  const fs::path out = work / "sample.out";
  TProcess sample;
  sample.Pid = Spawn({VENEER_WM_SAMPLE, "--shape", "--screenshot", shot.string(), "--exit-after", "30000"},
                     {"DISPLAY=" + display, "VENEER_DISPLAY=sdl2",
                      "VENEER_BPP=" + std::to_string(GetParam()),
                      "LSAN_OPTIONS=suppressions=" + std::string(VENEER_TEST_DIR) + "/sdl_lsan.supp"},
                     out.string());
  ASSERT_GT(sample.Pid, 0);
  const std::string x = "DISPLAY=" + display + " ";
  std::string wid = Shell(x + "timeout 10 xdotool search --sync --name 'Veneer sample' 2>/dev/null | head -n 1");
  while (!wid.empty() && (wid.back() == '\n' || wid.back() == ' ')) wid.pop_back();
  ASSERT_FALSE(wid.empty()) << "the sample window did not appear; " << ReadFile(out.string() + ".err");

  // The window is 326 x 225 at (100, 100); its region leaves out the bottom 20 pixels. The
  // window may be found before the sample has shaped it, so the shape is asked for a while.
  std::string shape;
  for (int tries = 0; tries < 50; ++tries) {
    shape = Shell(x + "xwininfo -shape -id " + wid);
    if (shape.find("326x205+0+0") != std::string::npos) break;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_NE(shape.find("326x205+0+0"), std::string::npos) << shape;

  // The panel's red square lies at (125, 144) - (225, 194) on the screen; a click turns it green.
#ifdef VENEER_TEST_X11
  const COLORREF red = Shown(RGB(200, 0, 0), GetParam()), green = Shown(RGB(0, 160, 0), GetParam());
  COLORREF before = CLR_INVALID;
  for (int i = 0; i < 300 && (before = ServerPixel(display, 130, 150)) != red; ++i)
    std::this_thread::sleep_for(30ms);
  EXPECT_EQ(before, red) << "the real window shows the panel";
#endif
  Shell(x + "xdotool mousemove 175 169 click 1");
  Shell(x + "xdotool type --delay 30 hi");
#ifdef VENEER_TEST_X11
  COLORREF seen = CLR_INVALID;
  for (int i = 0; i < 300 && (seen = ServerPixel(display, 130, 150)) != green; ++i)
    std::this_thread::sleep_for(30ms);
  EXPECT_EQ(seen, green) << "the real window shows the repainted panel";
  EXPECT_EQ(ServerPixel(display, 200, 316), RGB(0, 0, 0)) << "pixels below the region show the root window";
#endif
  // Dragging the caption moves the real window.
  Shell(x + "xdotool mousemove 200 110 mousedown 1 mousemove 230 130 mousemove 260 150 mouseup 1");
  std::string where;
  for (int i = 0; i < 300; ++i) {
    where = Shell(x + "xwininfo -id " + wid);
    if (where.find("upper-left X:  160") != std::string::npos && where.find("upper-left Y:  140") != std::string::npos)
      break;
    std::this_thread::sleep_for(30ms);
  }
  EXPECT_NE(where.find("Absolute upper-left X:  160"), std::string::npos) << where;
  EXPECT_NE(where.find("Absolute upper-left Y:  140"), std::string::npos) << where;
  Shell(x + "xdotool key Escape");
  EXPECT_EQ(sample.Wait(10s), 0) << ReadFile(out.string() + ".err");
  EXPECT_EQ(ReadFile(out), "clicks=1 text=hi\n");

  TImage img;
  ASSERT_TRUE(LoadPng(shot.string(), img));
  // The same scenario played on the headless display draws the very same window.
  const fs::path headlessShot = work / "headless.png";
  TProcess twin;
  twin.Pid = Spawn({VENEER_WM_SAMPLE, "--headless", "--script", "--shape", "--screenshot", headlessShot.string()},
                   {"VENEER_DISPLAY=headless", "VENEER_BPP=" + std::to_string(GetParam())},
                   (work / "headless.out").string());
  ASSERT_GT(twin.Pid, 0);
  EXPECT_EQ(twin.Wait(20s), 0) << ReadFile(work / "headless.out.err");
  EXPECT_EQ(ReadFile(work / "headless.out"), "clicks=1 text=hi\n");
  TImage same;
  ASSERT_TRUE(LoadPng(headlessShot.string(), same));
  ASSERT_EQ(same.Width, img.Width);
  ASSERT_EQ(same.Height, img.Height);
  Integer differ = 0, firstX = -1, firstY = -1;
  for (Integer y = 0; y < img.Height; ++y)
    for (Integer x = 0; x < img.Width; ++x)
      if (same.Pixel(x, y) != img.Pixel(x, y) && differ++ == 0) firstX = x, firstY = y;
  EXPECT_EQ(differ, 0) << "headless and real window differ, first at " << firstX << "," << firstY << ": "
                       << std::hex << same.Pixel(firstX, firstY) << " vs " << img.Pixel(firstX, firstY);
  ASSERT_EQ(img.Width, 326);
  ASSERT_EQ(img.Height, 225);
  EXPECT_EQ(img.Color(35, 54), Shown(RGB(0, 160, 0), GetParam()));  // the square after one click
  EXPECT_EQ(img.Color(27, 146), RGB(0, 0, 0));            // marker of the first typed character
  EXPECT_EQ(img.Color(36, 146), RGB(0, 0, 0));            // and of the second
  EXPECT_EQ(img.Color(45, 146), RGB(255, 255, 255));      // no third
  EXPECT_EQ(img.Pixel(100, 215) >> 24, 0u) << "outside the region";
  EXPECT_EQ(img.Color(100, 8), RGB(0, 0, 128)) << "the active caption";
  server.Stop();
  fs::remove_all(work);
#endif
}

struct TZoomCase {
  Integer Bits;
  Integer Zoom;
};

class Sdl2SampleZoom : public ::testing::TestWithParam<TZoomCase> {};

// At zoom k the real window on the X server is the 1x picture with every pixel k x k (on a
// palette screen too: no colour appears that the 1x picture lacks), its shape is the 1x shape
// scaled, and a caption drag moves it by the pointer's device distance.
TEST_P(Sdl2SampleZoom, TheRealWindowIsTheOneTimesPictureWithEveryPixelReplicated) {
#if !defined(VENEER_WM_SAMPLE) || !defined(VENEER_TEST_X11)
  VENEER_E2E_UNAVAILABLE() << "the sample or X11 is not part of this build";
#else
  if (!Sdl2DisplayAvailable()) VENEER_E2E_UNAVAILABLE() << "the sdl2 display is not part of this build";
  const std::string missing = testing::FirstMissingTool({"Xvfb", "xdotool", "xwininfo"});
  if (!missing.empty()) VENEER_E2E_UNAVAILABLE() << missing << " is not installed (scripts/setup installs it)";
  const auto [bits, k] = GetParam();
  const std::string name = std::to_string(bits) + "_" + std::to_string(k);
  fs::path work = fs::temp_directory_path() / ("veneer_zoom_e2e_" + std::to_string(getpid()) + "_" + name);
  fs::create_directories(work);

  // The 1x picture, from the headless display.
  const fs::path one = work / "one.png";
  TProcess twin;
  twin.Pid = Spawn({VENEER_WM_SAMPLE, "--headless", "--shape", "--screenshot", one.string()},
                   {"VENEER_DISPLAY=headless", "VENEER_BPP=" + std::to_string(bits)}, (work / "one.out").string());
  ASSERT_GT(twin.Pid, 0);
  ASSERT_EQ(twin.Wait(20s), 0) << ReadFile(work / "one.out.err");
  TImage picture;
  ASSERT_TRUE(LoadPng(one.string(), picture));

  testing::TXvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start("1600x1200x24", (work / "xvfb.log").string(), error)) << error;
  const std::string display = server.Display(), x = "DISPLAY=" + display + " ";
  TProcess sample;
  sample.Pid = Spawn({VENEER_WM_SAMPLE, "--shape", "--exit-after", "30000"},
                     {"DISPLAY=" + display, "VENEER_DISPLAY=sdl2", "VENEER_BPP=" + std::to_string(bits),
                      "VENEER_SCALE=" + std::to_string(k),
                      "LSAN_OPTIONS=suppressions=" + std::string(VENEER_TEST_DIR) + "/sdl_lsan.supp"},
                     (work / "sample.out").string());
  ASSERT_GT(sample.Pid, 0);
  std::string wid = Shell(x + "timeout 10 xdotool search --sync --name 'Veneer sample' 2>/dev/null | head -n 1");
  while (!wid.empty() && (wid.back() == '\n' || wid.back() == ' ')) wid.pop_back();
  ASSERT_FALSE(wid.empty()) << "the sample window did not appear; " << ReadFile(work / "sample.out.err");

  // The 326 x 225 window at (100, 100) with its region 20 pixels short at the bottom.
  const std::string shapeAt = std::to_string(326 * k) + "x" + std::to_string(205 * k) + "+0+0";
  std::string shape;
  for (int tries = 0; tries < 50; ++tries) {
    shape = Shell(x + "xwininfo -shape -id " + wid);
    if (shape.find(shapeAt) != std::string::npos) break;
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_NE(shape.find(shapeAt), std::string::npos) << shape;
  const int left = int(100 * k), top = int(100 * k), w = int(picture.Width * k), h = int(picture.Height * k);
  Integer differ = 0, firstX = -1, firstY = -1;
  for (int tries = 0; tries < 100; ++tries) {
    const std::vector<Cardinal> seen = ServerArea(display, left, top, w, h);
    ASSERT_EQ(seen.size(), size_t(w) * size_t(h));
    differ = 0;
    for (Integer y = 0; y < h; ++y)
      for (Integer c = 0; c < w; ++c) {
        const Cardinal want = picture.Pixel(c / k, y / k);
        const Cardinal expected = want >> 24 ? want & 0xFFFFFFu : 0u;  // the root shows outside the region
        if (seen[size_t(y) * size_t(w) + size_t(c)] != expected && differ++ == 0) firstX = c, firstY = y;
      }
    if (differ == 0) break;
    std::this_thread::sleep_for(50ms);
  }
  EXPECT_EQ(differ, 0) << "first difference at " << firstX << "," << firstY;

  // A drag of the caption by (60, 40) device pixels moves the window by that many device
  // pixels in whole skin pixels, measured from where the drag began.
  const std::string grab = std::to_string(left + 100) + " " + std::to_string(top + 10 * k);
  Shell(x + "xdotool mousemove " + grab + " mousedown 1 mousemove_relative 30 20 mousemove_relative 30 20 mouseup 1");
  const std::string wantX = "upper-left X:  " + std::to_string(left + 60 / k * k),
                    wantY = "upper-left Y:  " + std::to_string(top + 40 / k * k);
  std::string where;
  for (int i = 0; i < 300; ++i) {
    where = Shell(x + "xwininfo -id " + wid);
    if (where.find(wantX) != std::string::npos && where.find(wantY) != std::string::npos) break;
    std::this_thread::sleep_for(30ms);
  }
  EXPECT_NE(where.find(wantX), std::string::npos) << where;
  EXPECT_NE(where.find(wantY), std::string::npos) << where;
  Shell(x + "xdotool key Escape");
  EXPECT_EQ(sample.Wait(10s), 0) << ReadFile(work / "sample.out.err");
  server.Stop();
  if (!::testing::Test::HasFailure()) fs::remove_all(work);
#endif
}

INSTANTIATE_TEST_SUITE_P(Zooms, Sdl2SampleZoom, ::testing::Values(TZoomCase{32, 2}, TZoomCase{32, 3}, TZoomCase{8, 2}),
                         [](const auto& info) {
                           return "Bpp" + std::to_string(info.param.Bits) + "At" + std::to_string(info.param.Zoom) + "x";
                         });

INSTANTIATE_TEST_SUITE_P(Depths, Sdl2Sample, ::testing::Values(32, 8),
                         [](const auto& info) { return info.param == 8 ? "Palette8" : "True32"; });

}  // namespace
}  // namespace veneer
