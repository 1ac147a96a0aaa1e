// The framework sample run as a program: headless with its scripted input, and in a real SDL2
// window on a private Xvfb server driven with xdotool (mouse moves, a drag, a click, a key), whose
// window must show the very pixels of the headless run.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/Screenshot.h"
#include "platform/ui/Forms.h"
#include "tests/support/EndToEnd.h"
#include "tests/support/Processes.h"

extern char** environ;

namespace veneer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#ifdef VENEER_FRAMEWORK_SAMPLE

using namespace testing;
using TChild = TProcess;

constexpr const char* kExpected = "handle=60,50 box=60,70 focus=Box\n";

/// The client area of a window picture (frame of a single border).
TImage ClientOf(const TImage& Window) {
  const TRect f = TCustomForm::FrameSize(bsSingle);
  TImage c;
  c.Width = Window.Width - f.Left - f.Right;
  c.Height = Window.Height - f.Top - f.Bottom;
  for (Integer y = 0; y < c.Height; ++y)
    for (Integer x = 0; x < c.Width; ++x) c.Pixels.push_back(Window.Pixel(x + f.Left, y + f.Top));
  return c;
}

TImage HeadlessRun(const fs::path& work) {
  const fs::path shot = work / "headless.png";
  TChild sample({VENEER_FRAMEWORK_SAMPLE, "--headless", "--screenshot", shot.string()},
                {"VENEER_DISPLAY=headless"}, work / "headless.txt");
  EXPECT_GT(sample.Pid, 0);
  EXPECT_EQ(sample.Wait(60s), 0) << ReadFile(work / "headless.txt.err");
  EXPECT_EQ(ReadFile(work / "headless.txt"), kExpected);
  TImage image;
  EXPECT_TRUE(LoadPng(shot.string(), image));
  return image;
}

TEST(FrameworkSample, HeadlessRunComposesDragsAndHighlights) {
  const fs::path work = WorkDir("veneer_framework_");
  const TImage client = ClientOf(HeadlessRun(work));
  ASSERT_EQ(client.Width, 240);
  ASSERT_EQ(client.Height, 160);
  // Box focused and Glow hovered show at full opacity; the handle at 128 over the background.
  EXPECT_EQ(client.Color(70, 80), RGB(0xC0, 0, 0));
  EXPECT_EQ(client.Color(180, 60), RGB(0, 0xC0, 0xFF));
  const auto blend = [](Byte s, Byte d, Byte w) { return Byte((s * w + d * (255 - w)) >> 8); };
  EXPECT_EQ(client.Color(100, 55), RGB(blend(255, 0x10, 128), blend(255, 0x20, 128), blend(255, 0x40, 128)));
  // The backdrop starts 20 pixels off the left edge.
  EXPECT_EQ(client.Color(0, 150), RGB(0x40, 0x80, 0x20));
  EXPECT_EQ(client.Color(120, 150), RGB(0x10, 0x20, 0x40));
  fs::remove_all(work);
}

TEST(FrameworkSample, RunsInARealWindowWithThePixelsOfTheHeadlessRun) {
  if (!Sdl2DisplayAvailable()) VENEER_E2E_UNAVAILABLE() << "the sdl2 display is not part of this build";
  const std::string missing = testing::FirstMissingTool({"Xvfb", "xdotool"});
  if (!missing.empty()) VENEER_E2E_UNAVAILABLE() << missing << " is not installed (scripts/setup installs it)";
  const fs::path work = WorkDir("veneer_framework_x_");
  testing::TXvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start("1024x768x24", (work / "xvfb.log").string(), error)) << error;
  const std::string display = server.Display();
  const fs::path shot = work / "window.png";
  TChild sample({VENEER_FRAMEWORK_SAMPLE, "--screenshot", shot.string(), "--exit-after", "30000"},
                {"DISPLAY=" + display, "VENEER_DISPLAY=sdl2",
                 "LSAN_OPTIONS=suppressions=" + std::string(VENEER_SOURCE_DIR) +
                     "/tests/platform/display/sdl_lsan.supp"},
                work / "window.txt");
  ASSERT_GT(sample.Pid, 0);
  const std::string x = "DISPLAY=" + display + " ";
  const std::string wid =
      ShellLine(x + "timeout 10 xdotool search --sync --onlyvisible --name 'Framework sample' | head -n 1");
  ASSERT_FALSE(wid.empty()) << ReadFile(work / "window.txt.err");
  std::this_thread::sleep_for(500ms);
  // The same input as the headless script, in screen coordinates of the client area.
  const TRect f = TCustomForm::FrameSize(bsSingle);
  const Integer ox = 100 + f.Left, oy = 100 + f.Top;
  auto at = [&](Integer cx, Integer cy) { return std::to_string(ox + cx) + " " + std::to_string(oy + cy); };
  auto xdo = [&](const std::string& args) {
    ShellLine(x + "xdotool " + args);
    std::this_thread::sleep_for(80ms);
  };
  xdo("mousemove " + at(170, 50));
  xdo("mousemove " + at(30, 25));
  xdo("mousedown 1");
  for (Integer i = 1; i <= 4; ++i) xdo("mousemove " + at(30 + 10 * i, 25 + 30 * i / 4));
  xdo("mouseup 1");
  xdo("mousemove " + at(80, 100));
  xdo("click 1");
  xdo("mousemove " + at(180, 60));
  // Resting on the glow brings up its tooltip, a window of its own named by its text, which
  // leaves the keyboard focus where it was.
  const std::string focus = ShellLine(x + "xdotool getwindowfocus");
  const std::string tip =
      ShellLine(x + "timeout 5 xdotool search --sync --onlyvisible --name '^Glow$' | head -n 1");
  EXPECT_FALSE(tip.empty()) << "the tooltip did not appear";
  EXPECT_EQ(ShellLine(x + "xdotool getwindowfocus"), focus);
  xdo("key Escape");
  ASSERT_EQ(sample.Wait(20s), 0) << ReadFile(work / "window.txt.err");
  EXPECT_EQ(ReadFile(work / "window.txt"), kExpected);
  TImage window;
  ASSERT_TRUE(LoadPng(shot.string(), window));
  // The whole window, frame included.
  const TImage& real = window;
  const TImage headless = HeadlessRun(work);
  ASSERT_EQ(real.Width, headless.Width);
  ASSERT_EQ(real.Height, headless.Height);
  Integer differ = 0, firstX = -1, firstY = -1;
  for (Integer y = 0; y < real.Height; ++y)
    for (Integer x = 0; x < real.Width; ++x)
      if (real.Pixel(x, y) != headless.Pixel(x, y) && differ++ == 0) firstX = x, firstY = y;
  EXPECT_EQ(differ, 0) << "first at " << firstX << "," << firstY;
  fs::remove_all(work);
}

#else

TEST(FrameworkSample, NotBuilt) { VENEER_E2E_UNAVAILABLE() << "the framework sample is not part of this build"; }

#endif

}  // namespace
}  // namespace veneer
