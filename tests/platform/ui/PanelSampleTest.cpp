// The panel sample run as a program: headless with its scripted input, and in a real SDL2
// window on a private Xvfb server driven with xdotool.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/Screenshot.h"
#include "platform/graphics/Colors.h"
#include "platform/ui/Forms.h"
#include "tests/support/EndToEnd.h"
#include "tests/support/Processes.h"

extern char** environ;

namespace veneer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

#ifdef VENEER_PANEL_SAMPLE

using namespace testing;
using TChild = TProcess;

/// The sample's client area is 320 x 180 inside a single border; the panel fills its top
/// 140 rows. The frame's widths: left, caption and top, right, bottom.
TRect Frame() { return TCustomForm::FrameSize(bsSingle); }

TEST(PanelSample, HeadlessRunPlaysItsScriptAndShowsTheChosenColour) {
  const fs::path work = WorkDir("veneer_panel_");
  const fs::path shot = work / "panel.png";
  TChild sample({VENEER_PANEL_SAMPLE, "--headless", "--screenshot", shot.string()},
                {"VENEER_DISPLAY=headless"}, work / "out.txt");
  ASSERT_GT(sample.Pid, 0);
  ASSERT_EQ(sample.Wait(60s), 0) << ReadFile(work / "out.txt.err");
  // The green swatch was clicked, "Hi" typed through the key preview, Alt+B picked blue.
  EXPECT_EQ(ReadFile(work / "out.txt"), "clicks=2 color=FF0000 text=Hi\n");
  TImage image;
  ASSERT_TRUE(LoadPng(shot.string(), image));
  const TRect f = Frame();
  const TPoint c{f.Left, f.Top};
  EXPECT_EQ(image.Width, 320 + f.Left + f.Right);
  EXPECT_EQ(image.Color(c.X + 300, c.Y + 120), RGB(0, 0, 255)) << "the panel face";
  EXPECT_EQ(image.Color(c.X + 25, c.Y + 25), RGB(255, 0, 0)) << "the red swatch";
  EXPECT_EQ(image.Color(c.X + 300, c.Y + 170), RGB(192, 192, 192)) << "the form below the panel";
  fs::remove_all(work);
}

TEST(PanelSample, RunsInARealWindowDrivenByTheMouseAndKeyboard) {
  if (!Sdl2DisplayAvailable()) VENEER_E2E_UNAVAILABLE() << "the sdl2 display is not part of this build";
  const std::string missing = testing::FirstMissingTool({"Xvfb", "xdotool"});
  if (!missing.empty()) VENEER_E2E_UNAVAILABLE() << missing << " is not installed (scripts/setup installs it)";
  const fs::path work = WorkDir("veneer_panel_x_");
  testing::TXvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start("1024x768x24", (work / "xvfb.log").string(), error)) << error << ": " << ReadFile(work / "xvfb.log");
  const std::string display = server.Display();

  const fs::path shot = work / "panel.png";
  TChild sample({VENEER_PANEL_SAMPLE, "--screenshot", shot.string(), "--exit-after", "30000"},
                {"DISPLAY=" + display, "VENEER_DISPLAY=sdl2",
                 "LSAN_OPTIONS=suppressions=" + std::string(VENEER_SOURCE_DIR) +
                     "/tests/platform/display/sdl_lsan.supp"},
                work / "out.txt");
  ASSERT_GT(sample.Pid, 0);
  const std::string x = "DISPLAY=" + display + " ";
  const std::string wid = ShellLine(x + "timeout 10 xdotool search --sync --onlyvisible --name 'Panel sample' | head -n 1");
  ASSERT_FALSE(wid.empty()) << ReadFile(work / "out.txt.err");
  std::this_thread::sleep_for(500ms);  // mapped; let the first paint and focus settle

  // The form is centred on the 1024 x 768 screen; click the green swatch, type, pick red by
  // its accelerator, then close with Escape.
  const TRect f = Frame();
  const TPoint c{f.Left, f.Top};
  const Integer left = (1024 - (320 + f.Left + f.Right)) / 2;
  const Integer top = (768 - (180 + f.Top + f.Bottom)) / 2;
  ShellLine(x + "xdotool mousemove " + std::to_string(left + c.X + 120) + " " +
        std::to_string(top + c.Y + 40) + " click 1");
  ShellLine(x + "xdotool type --delay 40 ok");
  ShellLine(x + "xdotool key alt+r");
  ShellLine(x + "xdotool key Escape");
  ASSERT_EQ(sample.Wait(20s), 0) << ReadFile(work / "out.txt.err");
  EXPECT_EQ(ReadFile(work / "out.txt"), "clicks=2 color=0000FF text=ok\n");
  TImage image;
  ASSERT_TRUE(LoadPng(shot.string(), image));
  EXPECT_EQ(image.Color(c.X + 300, c.Y + 120), RGB(255, 0, 0)) << "the panel took the red swatch's colour";
  fs::remove_all(work);
}

/// "X Y" of a window's upper-left corner as the X server has it.
std::string WindowCorner(const std::string& x, const std::string& wid) {
  return ShellLine(x + "xwininfo -id " + wid + " | awk '/Absolute upper-left X/{a=$4} /Absolute upper-left Y/{b=$4} END{print a\" \"b}'");
}

/// Waits until the window's corner is `want`; the last corner seen.
std::string WaitForCorner(const std::string& x, const std::string& wid, const std::string& want) {
  std::string seen;
  for (int i = 0; i < 100 && (seen = WindowCorner(x, wid)) != want; ++i) std::this_thread::sleep_for(30ms);
  return seen;
}

/// A line of /proc/PID/status ("Threads"), as a number; -1 when missing.
long ProcStatus(pid_t pid, const std::string& key) {
  std::ifstream f("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(f, line);)
    if (line.rfind(key + ":", 0) == 0) return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
  return -1;
}

bool HaveRenderNode() {
  std::error_code ec;
  for (const auto& e : fs::directory_iterator("/dev/dri", ec))
    if (e.path().filename().string().rfind("renderD", 0) == 0) return true;
  return false;
}

// Pointer motion alone, without a click: hovering frames a swatch and a caption drag moves the
// window while the button is still down. Then SIGTERM and SIGINT end the program as its close
// box would (output printed, screenshot saved, exit 0).
TEST(PanelSample, RealWindowFollowsPointerMotionAndEndsOnQuitSignals) {
  if (!Sdl2DisplayAvailable()) VENEER_E2E_UNAVAILABLE() << "the sdl2 display is not part of this build";
  const std::string missing = testing::FirstMissingTool({"Xvfb", "xdotool", "xwininfo"});
  if (!missing.empty()) VENEER_E2E_UNAVAILABLE() << missing << " is not installed (scripts/setup installs it)";
  const fs::path work = WorkDir("veneer_panel_motion_");
  testing::TXvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start("1024x768x24", (work / "xvfb.log").string(), error)) << error;
  const std::string display = server.Display();
  const std::string x = "DISPLAY=" + display + " ";
  const std::vector<std::string> env = {
      "DISPLAY=" + display, "VENEER_DISPLAY=sdl2",
      "LSAN_OPTIONS=suppressions=" + std::string(VENEER_SOURCE_DIR) + "/tests/platform/display/sdl_lsan.supp"};
  const TRect f = Frame();
  const Integer left = (1024 - (320 + f.Left + f.Right)) / 2;
  const Integer top = (768 - (180 + f.Top + f.Bottom)) / 2;
  auto at = [](Integer px, Integer py) { return std::to_string(px) + " " + std::to_string(py); };

  const fs::path shot = work / "hover.png";
  {
    TChild sample({VENEER_PANEL_SAMPLE, "--screenshot", shot.string(), "--exit-after", "30000"}, env,
                  work / "out.txt");
    ASSERT_GT(sample.Pid, 0);
    const std::string wid = ShellLine(x + "timeout 10 xdotool search --sync --onlyvisible --name 'Panel sample' | head -n 1");
    ASSERT_FALSE(wid.empty()) << ReadFile(work / "out.txt.err");
    std::this_thread::sleep_for(500ms);
    ASSERT_EQ(WindowCorner(x, wid), at(left, top));
    // The window surface is presented without a GL stack when there is no GPU.
    if (!HaveRenderNode()) {
      EXPECT_LE(ProcStatus(sample.Pid, "Threads"), 3) << "threads of the sample";
    }

    // Drag by the caption in two steps; the window follows before the button is released.
    ShellLine(x + "xdotool mousemove " + at(left + 100, top + 10) + " mousedown 1");
    ShellLine(x + "xdotool mousemove " + at(left + 130, top + 30));
    ShellLine(x + "xdotool mousemove " + at(left + 160, top + 50));
    EXPECT_EQ(WaitForCorner(x, wid, at(left + 60, top + 40)), at(left + 60, top + 40)) << "during the drag";
    // The release and the hover's motion reach the program while it is stopped, as they do
    // when it lags behind the input: the drag still ends where the button came up.
    kill(sample.Pid, SIGSTOP);
    ShellLine(x + "xdotool mouseup 1");
    // Hover the red swatch at its new place, by motion alone.
    const Integer wx = left + 60 + f.Left, wy = top + 40 + f.Top;
    ShellLine(x + "xdotool mousemove " + at(wx + 45, wy + 35));
    ShellLine(x + "xdotool mousemove " + at(wx + 50, wy + 40));
    kill(sample.Pid, SIGCONT);
    std::this_thread::sleep_for(700ms);
    EXPECT_EQ(WindowCorner(x, wid), at(left + 60, top + 40)) << "after the release";
    kill(sample.Pid, SIGTERM);
    ASSERT_EQ(sample.Wait(20s), 0) << ReadFile(work / "out.txt.err");
    EXPECT_EQ(ReadFile(work / "out.txt"), "clicks=0 color=FFFFFF text=\n");
  }
  TImage image;
  ASSERT_TRUE(LoadPng(shot.string(), image)) << "SIGTERM closed the form as its close box does";
  const TPoint c{f.Left, f.Top};
  EXPECT_EQ(image.Color(c.X + 20, c.Y + 40), ColorToRGB(clHighlight)) << "the hovered swatch's frame";
  EXPECT_EQ(image.Color(c.X + 90, c.Y + 40), RGB(0, 0, 0)) << "the green swatch is not hovered";

  TChild interrupted({VENEER_PANEL_SAMPLE, "--exit-after", "30000"}, env, work / "int.txt");
  ASSERT_GT(interrupted.Pid, 0);
  ASSERT_FALSE(ShellLine(x + "timeout 10 xdotool search --sync --onlyvisible --name 'Panel sample' | head -n 1").empty());
  kill(interrupted.Pid, SIGINT);
  EXPECT_EQ(interrupted.Wait(20s), 0) << ReadFile(work / "int.txt.err");
  EXPECT_EQ(ReadFile(work / "int.txt"), "clicks=0 color=FFFFFF text=\n");
  server.Stop();
  fs::remove_all(work);
}

// Without a usable display the sample neither spins invisibly nor ignores bad settings: with
// the display chosen from DISPLAY it falls back to headless, with sdl2 asked for it fails.
TEST(PanelSample, NoUsableDisplayAndBadSettingsGetClearOutcomes) {
  if (!Sdl2DisplayAvailable()) VENEER_E2E_UNAVAILABLE() << "the sdl2 display is not part of this build";
  const fs::path work = WorkDir("veneer_panel_nodisplay_");
  struct Case {
    std::vector<std::string> Env;
    int Code;
    const char* Out;
    const char* Err;
  } cases[] = {
      {{"DISPLAY=:64999", "VENEER_DISPLAY="}, 0, "clicks=0 color=FFFFFF text=\n", "running on the headless display"},
      {{"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "VENEER_DISPLAY=sdl2"}, 1, "",
       "needs an X11 or Wayland display"},
      {{"DISPLAY=:64999", "VENEER_DISPLAY=sdl2"}, 1, "", "The sdl2 display cannot start (DISPLAY=:64999"},
      {{"VENEER_DISPLAY=headless", "VENEER_BPP=7"}, 2, "", "VENEER_BPP must be 8 or 32, not \"7\""},
      {{"DISPLAY=:64999", "VENEER_DISPLAY=", "VENEER_BPP=abc"}, 2, "", "VENEER_BPP must be 8 or 32, not \"abc\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Err);
    std::vector<std::string> env = c.Env;
    env.push_back("LSAN_OPTIONS=suppressions=" + std::string(VENEER_SOURCE_DIR) + "/tests/platform/display/sdl_lsan.supp");
    TChild sample({VENEER_PANEL_SAMPLE, "--exit-after", "5000"}, env, work / "out.txt");
    ASSERT_GT(sample.Pid, 0);
    EXPECT_EQ(sample.Wait(20s), c.Code);
    EXPECT_EQ(ReadFile(work / "out.txt"), c.Out);
    const std::string err = ReadFile(work / "out.txt.err");
    EXPECT_NE(err.find(c.Err), std::string::npos) << err;
    EXPECT_EQ(err.find("XDG_RUNTIME_DIR"), std::string::npos) << err;
  }
  fs::remove_all(work);
}

#else

TEST(PanelSample, NotBuilt) { VENEER_E2E_UNAVAILABLE() << "the panel sample is not part of this build"; }

#endif

}  // namespace
}  // namespace veneer
