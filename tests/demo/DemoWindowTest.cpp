// End to end: the demo in a real SDL2 window on a private Xvfb server, driven with xdotool as a
// user drives it (pointer moves without clicks, drags in steps, typing, Tab), the window shape
// read back with xwininfo, and the final picture compared with the same session played on the
// headless display; once at 1x and once with both runs at VENEER_SCALE=2, and a zoom taken from
// the X server's Xft.dpi.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/display/Display.h"
#include "platform/display/Screenshot.h"
#include "tests/support/EndToEnd.h"
#include "tests/support/Processes.h"
#include "tests/support/XvfbServer.h"

namespace veneer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReadFile;
using testing::Shell;
using testing::Spawn;
using testing::TProcess;

// The session as event script lines (client coordinates) that both runs play: the headless
// one reads them as its script, the real one turns them into xdotool commands.
const std::vector<std::string> kSession = {
    "move 60 150", "move 90 200", "move 105 215", "move 112 224", "wait 800",  // hover a button
    "move 250 440", "wait 500",                                                 // and leave it
    "click 106 442", "wait 700",                                                // a check box
    "drag 60 149 240 149", "wait 300",                                          // the slider
    "click 51 83", "char a", "char b", "wait 200",                              // type on the logo
    "key Tab", "key Tab", "wait 300",                                           // focus to the knob
    "move 400 62", "move 424 62", "wait 300", "click 424 62", "wait 700",       // shape on
    "click 424 62", "wait 700",                                                 // and off
    "move 250 440", "wait 1200",
};

std::vector<std::string> Words(const std::string& Line) {
  std::vector<std::string> w;
  std::istringstream in(Line);
  for (std::string s; in >> s;) w.push_back(s);
  return w;
}

// Strips a sanitizer report or other noise: the state line only.
std::string StateLine(const std::string& Out) {
  std::istringstream in(Out);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("client-offset=", 0) == 0) return line;
  return "";
}

struct TSessionResult {
  std::string State, Expected;
  std::vector<std::string> Shapes;  // xwininfo -shape after each click on the shaping label
  TImage Real, Headless;
  Integer OffsetX = 0, OffsetY = 0;
  fs::path Work;  // kept when a test fails
};

// "" when the real window can be had, else what is missing.
std::string Missing() {
  if (!Sdl2DisplayAvailable()) return "the sdl2 display";
  return veneer::testing::FirstMissingTool({"Xvfb", "xdotool", "xwininfo"});
}

// Starts the demo in a real window on the server, saving its picture as real.png in Work when
// it ends, and finds its window.
void StartRealDemo(veneer::testing::TXvfbServer& Server, const fs::path& Work, std::vector<std::string> Args,
                   const std::string& Scale, TProcess& Demo, std::string& Wid) {
  Args.insert(Args.begin(), {VENEER_DEMO, "--screenshot", (Work / "real.png").string()});
  Demo.Pid = Spawn(Args,
                   {"DISPLAY=" + Server.Display(), "VENEER_DISPLAY=sdl2", Scale,
                    "LSAN_OPTIONS=suppressions=" + std::string(VENEER_SDL_SUPPRESSIONS)},
                   (Work / "real.out").string());
  ASSERT_GT(Demo.Pid, 0);
  Wid = Shell("DISPLAY=" + Server.Display() + " timeout 10 xdotool search --sync --name Form1 2>/dev/null | head -n 1");
  while (!Wid.empty() && (Wid.back() == '\n' || Wid.back() == ' ')) Wid.pop_back();
  ASSERT_FALSE(Wid.empty()) << "the demo window did not appear; " << ReadFile(Work / "real.out.err");
}

// Plays Session on the headless display and in a real window on a private Xvfb server, both
// at zoom Zoom (VENEER_SCALE, a whole number; the script's skin pixels become Zoom x Zoom device
// pixels).
void RunSession(const std::vector<std::string>& Session, const std::string& Name, Integer ExitAfter,
                TSessionResult& R, Integer Zoom = 1) {
  const std::string scale = "VENEER_SCALE=" + std::to_string(Zoom);
  const fs::path work = fs::temp_directory_path() / ("veneer_demo_e2e_" + std::to_string(getpid()) + "_" + Name);
  fs::create_directories(work);
  R.Work = work;
  veneer::testing::TXvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start("1280x1024x24", (work / "xvfb.log").string(), error)) << error;
  const std::string x = "DISPLAY=" + server.Display() + " ";

  // The headless twin first: its state line gives the frame's offset of the client area.
  std::string script;
  for (const std::string& line : Session) script += line + "\n";
  std::ofstream(work / "session.txt") << script;
  TProcess twin;
  twin.Pid = Spawn({VENEER_DEMO, "--headless", "--script", (work / "session.txt").string(), "--screenshot",
                    (work / "headless.png").string(), "--state"},
                   {"VENEER_DISPLAY=headless", scale}, (work / "headless.out").string());
  ASSERT_GT(twin.Pid, 0);
  ASSERT_EQ(twin.Wait(60s), 0) << ReadFile(work / "headless.out.err");
  R.Expected = StateLine(ReadFile(work / "headless.out"));
  ASSERT_EQ(std::sscanf(R.Expected.c_str(), "client-offset=%d,%d", &R.OffsetX, &R.OffsetY), 2) << R.Expected;

  TProcess demo;
  std::string wid;
  StartRealDemo(server, work, {"--state", "--exit-after", std::to_string(ExitAfter)}, scale, demo, wid);
  if (::testing::Test::HasFatalFailure()) return;
  const std::string geometry = Shell(x + "xdotool getwindowgeometry --shell " + wid);
  Integer left = 0, top = 0;
  ASSERT_EQ(std::sscanf(geometry.substr(geometry.find("X=")).c_str(), "X=%d\nY=%d", &left, &top), 2) << geometry;
  R.Shapes.push_back(Shell(x + "xwininfo -shape -id " + wid));
  std::this_thread::sleep_for(500ms);

  auto at = [&](Integer cx, Integer cy) {
    return std::to_string(left + Zoom * (R.OffsetX + cx)) + " " + std::to_string(top + Zoom * (R.OffsetY + cy));
  };
  for (const std::string& line : Session) {
    const auto w = Words(line);
    std::vector<Integer> n;
    for (size_t i = 1; i < w.size() && w[0] != "char" && w[0] != "key"; ++i) n.push_back(std::stoi(w[i]));
    if (w[0] == "move") {
      Shell(x + "xdotool mousemove " + at(n[0], n[1]));
    } else if (w[0] == "click") {
      // The pointer rests a moment before the press, as a hand's does (the headless player lets
      // the application see the move first too).
      Shell(x + "xdotool mousemove " + at(n[0], n[1]) + " sleep 0.15 click 1");
      if (n[0] == 424) {
        std::this_thread::sleep_for(300ms);
        R.Shapes.push_back(Shell(x + "xwininfo -shape -id " + wid));
      }
    } else if (w[0] == "drag") {
      // Pressed, moved in the eight steps the headless player takes, released.
      std::string cmd = x + "xdotool mousemove " + at(n[0], n[1]) + " sleep 0.15 mousedown 1";
      for (Integer i = 1; i <= 8; ++i)
        cmd += " sleep 0.03 mousemove " + at(n[0] + (n[2] - n[0]) * i / 8, n[1] + (n[3] - n[1]) * i / 8);
      Shell(cmd + " sleep 0.03 mouseup 1");
    } else if (w[0] == "char") {
      Shell(x + "xdotool type " + w[1]);
    } else if (w[0] == "key") {
      Shell(x + "xdotool key " + w[1]);
    } else if (w[0] == "wait") {
      std::this_thread::sleep_for(std::chrono::milliseconds(n[0]));
    }
    std::this_thread::sleep_for(40ms);
  }
  // Closed by its timer, it prints its state and saves its picture.
  ASSERT_EQ(demo.Wait(60s), 0) << ReadFile(work / "real.out.err");
  R.State = StateLine(ReadFile(work / "real.out"));
  ASSERT_TRUE(LoadPng((work / "real.png").string(), R.Real));
  ASSERT_TRUE(LoadPng((work / "headless.png").string(), R.Headless));
  server.Stop();
}

// The real window's last picture is the headless run's, pixel for pixel.
void ExpectSamePicture(const TSessionResult& R) {
  ASSERT_EQ(R.Real.Width, R.Headless.Width);
  ASSERT_EQ(R.Real.Height, R.Headless.Height);
  Integer differ = 0, firstX = -1, firstY = -1;
  for (Integer y = 0; y < R.Real.Height; ++y)
    for (Integer x = 0; x < R.Real.Width; ++x)
      if (R.Real.Pixel(x, y) != R.Headless.Pixel(x, y) && differ++ == 0) firstX = x, firstY = y;
  EXPECT_EQ(differ, 0) << "first difference at " << firstX << "," << firstY;
}

class DemoWindow : public ::testing::TestWithParam<Integer> {};

TEST_P(DemoWindow, ARealSessionShapesTheWindowAndEndsAndLooksAsOnTheHeadlessDisplay) {
#ifndef VENEER_DEMO
  VENEER_E2E_UNAVAILABLE() << "the demo is not part of this build";
#else
  if (const std::string missing = Missing(); !missing.empty())
    VENEER_E2E_UNAVAILABLE() << missing << " is missing (scripts/setup installs it)";
  const Integer k = GetParam();
  TSessionResult r;
  RunSession(kSession, "session" + std::to_string(k), 22000, r, k);
  if (::testing::Test::HasFatalFailure()) return;
  // No shape at first; the label shapes the window (the caption bar outside) and restores it.
  // At zoom k the shape is the 1x shape with every pixel k x k.
  ASSERT_EQ(r.Shapes.size(), 3u);
  EXPECT_NE(r.Shapes[0].find("No window shape defined"), std::string::npos) << r.Shapes[0];
  EXPECT_NE(r.Shapes[1].find("Window shape extents:  " + std::to_string(608 * k) + "x" + std::to_string(486 * k) +
                             "+" + std::to_string(k * r.OffsetX) + "+" + std::to_string(k * r.OffsetY)),
            std::string::npos)
      << r.Shapes[1];
  EXPECT_NE(r.Shapes[2].find("No window shape defined"), std::string::npos) << r.Shapes[2];
  // Typing on the logo lengthened the caption, Tab walked to the knob, the slider filled the
  // progress bar, and every pixel is the headless run's.
  EXPECT_EQ(r.State, r.Expected);
  EXPECT_NE(r.State.find("caption=Form1ab "), std::string::npos) << r.State;
  EXPECT_NE(r.State.find("focus=dkLogo"), std::string::npos) << r.State;
  EXPECT_NE(r.State.find("shaped=0"), std::string::npos) << r.State;
  EXPECT_NE(r.State.find("slider=195 progress=195"), std::string::npos) << r.State;
  EXPECT_EQ(r.Real.Width, 614 * k);
  ExpectSamePicture(r);
  if (!::testing::Test::HasFailure()) fs::remove_all(r.Work);
#endif
}

INSTANTIATE_TEST_SUITE_P(Zoom, DemoWindow, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<Integer>& i) { return "At" + std::to_string(i.param) + "x"; });

// --scale 2 on the headless display: the picture at device resolution is the 1x picture with
// every pixel doubled; a scale between the quarters is a usage error.
TEST(DemoWindowZoom, ScaleGivesTheHeadlessPictureAtDeviceResolution) {
#ifndef VENEER_DEMO
  GTEST_SKIP() << "the demo is not part of this build";
#else
  const fs::path work = fs::temp_directory_path() / ("veneer_demo_scale_" + std::to_string(getpid()));
  fs::create_directories(work);
  TImage pictures[2];
  for (int i = 0; i < 2; ++i) {
    const fs::path png = work / (std::to_string(i + 1) + "x.png");
    TProcess run;
    run.Pid = Spawn({VENEER_DEMO, "--headless", "--scale", std::to_string(i + 1), "--screenshot", png.string()},
                    {"VENEER_DISPLAY=headless"}, (work / "run.out").string());
    ASSERT_EQ(run.Wait(60s), 0) << ReadFile(work / "run.out.err");
    ASSERT_TRUE(LoadPng(png.string(), pictures[i]));
  }
  ASSERT_EQ(pictures[1].Width, 2 * pictures[0].Width);
  ASSERT_EQ(pictures[1].Height, 2 * pictures[0].Height);
  Integer differ = 0;
  for (Integer y = 0; y < pictures[1].Height; ++y)
    for (Integer x = 0; x < pictures[1].Width; ++x) differ += pictures[1].Pixel(x, y) != pictures[0].Pixel(x / 2, y / 2);
  EXPECT_EQ(differ, 0);
  TProcess bad;
  bad.Pid = Spawn({VENEER_DEMO, "--headless", "--scale", "1.3"}, {"VENEER_DISPLAY=headless"}, (work / "bad.out").string());
  EXPECT_EQ(bad.Wait(60s), 2);
  EXPECT_NE(ReadFile(work / "bad.out.err").find("--scale: the zoom must be a number from 1 to 4 in steps of 0.25"), std::string::npos);
  if (!::testing::Test::HasFailure()) fs::remove_all(work);
#endif
}

// Xft.dpi 192 on the X server (set with xrdb, as a desktop does) shows the window at 2x, its
// shape included; VENEER_SCALE=auto leaves the choice to the screen.
TEST(DemoWindowZoom, XftDpiOfTheServerChoosesTheZoom) {
#ifndef VENEER_DEMO
  VENEER_E2E_UNAVAILABLE() << "the demo is not part of this build";
#else
  if (const std::string missing = Missing(); !missing.empty())
    VENEER_E2E_UNAVAILABLE() << missing << " is missing (scripts/setup installs it)";
  if (const std::string missing = veneer::testing::FirstMissingTool({"xrdb"}); !missing.empty())
    VENEER_E2E_UNAVAILABLE() << missing << " is missing (scripts/setup installs it)";
  const fs::path work = fs::temp_directory_path() / ("veneer_demo_dpi_" + std::to_string(getpid()));
  fs::create_directories(work);
  veneer::testing::TXvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start("1280x1024x24", (work / "xvfb.log").string(), error)) << error;
  const std::string x = "DISPLAY=" + server.Display() + " ";
  std::ofstream(work / "resources") << "Xft.dpi: 192\n";
  Shell(x + "xrdb -nocpp -merge " + (work / "resources").string());
  ASSERT_NE(Shell(x + "xrdb -query").find("Xft.dpi:\t192"), std::string::npos);
  TProcess demo;
  std::string wid;
  StartRealDemo(server, work, {"--exit-after", "4000"}, "VENEER_SCALE=auto", demo, wid);
  if (::testing::Test::HasFatalFailure()) return;
  const std::string info = Shell(x + "xwininfo -id " + wid);
  EXPECT_NE(info.find("Width: 1228"), std::string::npos) << info;
  EXPECT_NE(info.find("Height: 1022"), std::string::npos) << info;
  ASSERT_EQ(demo.Wait(60s), 0) << ReadFile(work / "real.out.err");
  TImage picture;
  ASSERT_TRUE(LoadPng((work / "real.png").string(), picture));
  EXPECT_EQ(picture.Width, 1228);
  EXPECT_EQ(picture.Height, 1022);
  server.Stop();
  if (!::testing::Test::HasFailure()) fs::remove_all(work);
#endif
}

// A caption typed beyond ASCII reaches the window system as UTF-8 (and as Latin-1 where the
// property is Latin-1), the wheel steps the slider under the pointer without the focus, and a
// window manager that makes the window larger than its fixed size sees the rest painted.
TEST(DemoWindowText, TheTitleTheWheelAndAnOuterResizeWorkInARealWindow) {
#ifndef VENEER_DEMO
  VENEER_E2E_UNAVAILABLE() << "the demo is not part of this build";
#else
  if (const std::string missing = Missing(); !missing.empty())
    VENEER_E2E_UNAVAILABLE() << missing << " is missing (scripts/setup installs it)";
  if (const std::string missing = veneer::testing::FirstMissingTool({"xprop", "import"}); !missing.empty())
    VENEER_E2E_UNAVAILABLE() << missing << " is missing (scripts/setup installs it)";
  const fs::path work = fs::temp_directory_path() / ("veneer_demo_text_" + std::to_string(getpid()));
  fs::create_directories(work);
  veneer::testing::TXvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start("1280x1024x24", (work / "xvfb.log").string(), error)) << error;
  const std::string x = "DISPLAY=" + server.Display() + " LC_ALL=C.UTF-8 ";
  TProcess demo;
  std::string wid;
  StartRealDemo(server, work, {"--state", "--exit-after", "5000"}, "VENEER_SCALE=1", demo, wid);
  if (::testing::Test::HasFatalFailure()) return;
  std::this_thread::sleep_for(500ms);
  const std::string geometry = Shell(x + "xdotool getwindowgeometry --shell " + wid);
  Integer left = 0, top = 0;
  ASSERT_EQ(std::sscanf(geometry.substr(geometry.find("X=")).c_str(), "X=%d\nY=%d", &left, &top), 2) << geometry;
  // The logo has the focus: what is typed lengthens the caption.
  Shell(x + "xdotool windowfocus " + wid + " sleep 0.2 type --delay 40 'Hello, World! \xC3\xA4\xC3\xA9'");
  // Five notches up over the slider (client 100, 149 below a 3 x 22 frame).
  Shell(x + "xdotool mousemove " + std::to_string(left + 103) + " " + std::to_string(top + 171) +
        " sleep 0.2 click --repeat 5 --delay 60 4");
  std::this_thread::sleep_for(500ms);
  const std::string names = Shell(x + "xprop -id " + wid + " _NET_WM_NAME WM_NAME WM_NORMAL_HINTS");
  EXPECT_NE(names.find("_NET_WM_NAME(UTF8_STRING) = \"Form1Hello, World! \xC3\xA4\xC3\xA9\""), std::string::npos) << names;
  EXPECT_NE(names.find("WM_NAME(STRING) = \"Form1Hello, World! \xC3\xA4\xC3\xA9\""), std::string::npos)
      << "xprop shows Latin-1 as UTF-8; raw UTF-8 there would show as two characters each\n" << names;
  EXPECT_NE(names.find("minimum size: 614 by 511"), std::string::npos) << names;
  EXPECT_NE(names.find("maximum size: 614 by 511"), std::string::npos) << names;
  // No window manager runs here, so the hints are not enforced: the window grows.
  Shell(x + "xdotool windowsize " + wid + " 800 700");
  std::this_thread::sleep_for(700ms);
  Shell(x + "import -window " + wid + " " + (work / "grown.png").string());
  TImage grown;
  ASSERT_TRUE(LoadPng((work / "grown.png").string(), grown));
  ASSERT_EQ(grown.Width, 800);
  for (const auto& [px, py] : {std::pair{700, 100}, {300, 650}, {790, 690}})
    EXPECT_NE(grown.Pixel(px, py) & 0xFFFFFF, 0u) << px << "," << py << " is black";
  ASSERT_EQ(demo.Wait(60s), 0) << ReadFile(work / "real.out.err");
  const std::string state = StateLine(ReadFile(work / "real.out"));
  EXPECT_NE(state.find(" slider=5 "), std::string::npos) << state;
  EXPECT_NE(state.find(" focus=diLogo"), std::string::npos) << state;
  server.Stop();
  if (!::testing::Test::HasFailure()) fs::remove_all(work);
#endif
}

}  // namespace
}  // namespace veneer
