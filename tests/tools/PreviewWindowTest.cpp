// End to end: `veneer preview` shows the starter skin in a real SDL2 window on a private Xvfb
// server; one of its PNG files is rewritten the way an editor saves (a new file renamed over the
// old one) and the window's pixels, read back from the X server, change to the new artwork while
// the window stays where it was. The time from the save to the new picture is printed.
// In design mode a control is dragged with the real pointer and saved with Ctrl+S; a broken save
// of the text form shows its error in the window, and the next good save takes it away.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "dib/MemoryDIB.h"
#include "platform/display/Display.h"
#include "tests/support/EndToEnd.h"
#include "tests/support/Processes.h"
#include "tests/support/XvfbServer.h"
#include "tools/Png.h"

namespace veneer::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using veneer::testing::ReadFile;
using veneer::testing::ShellLine;
using veneer::testing::TProcess;

constexpr Cardinal kNewTrack = 0xFFFF0000;  // the rewritten track: opaque red

// The pixels of the window's capture that are the new track's colour.
Integer NewTrackPixels(const fs::path& Capture) {
  TMemoryDIB dib;
  DecodePng(Capture.string(), dib);
  Integer n = 0;
  for (Integer y = 0; y < dib.Height(); ++y)
    for (Integer x = 0; x < dib.Width(); ++x)
      if ((dib.Pixel(x, y) & 0xFFFFFF) == (kNewTrack & 0xFFFFFF)) ++n;
  return n;
}

// A work folder with the starter's form and PNG files and a skin description naming them.
fs::path StarterSkin(const std::string& Prefix) {
  const fs::path work = veneer::testing::WorkDir(Prefix);
  for (const char* f : {"Starter.txt", "track.png", "pointer.png"})
    fs::copy_file(fs::path(VENEER_STARTER_DIR) / f, work / f, fs::copy_options::overwrite_existing);
  std::ofstream(work / "skin.toml") << "form = \"Starter.txt\"\n\n[images.Images]\nfiles = [\"track.png\", \"pointer.png\"]\n";
  return work;
}

// The preview's environment: the server's display through SDL2.
std::vector<std::string> PreviewEnvironment(const veneer::testing::TXvfbServer& Server) {
  return {"DISPLAY=" + Server.Display(), "VENEER_DISPLAY=sdl2",
          "LSAN_OPTIONS=suppressions=" + std::string(VENEER_SDL_SUPPRESSIONS)};
}

TEST(PreviewWindow, ARewrittenPngShowsInTheWindowWhereItStands) {
  if (!Sdl2DisplayAvailable()) VENEER_E2E_UNAVAILABLE() << "the sdl2 display";
  if (const std::string tool = veneer::testing::FirstMissingTool({"Xvfb", "xdotool", "import"}); !tool.empty())
    VENEER_E2E_UNAVAILABLE() << tool << " is not on PATH";

  const fs::path work = StarterSkin("veneer_preview_e2e_");

  veneer::testing::TXvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start("640x480x24", (work / "xvfb.log").string(), error)) << error;
  const std::string x = "DISPLAY=" + server.Display() + " ";
  TProcess preview({VENEER_TOOL, "preview", (work / "skin.toml").string()}, PreviewEnvironment(server),
                   work / "preview.out");
  ASSERT_GT(preview.Pid, 0);
  const std::string wid = ShellLine(x + "timeout 10 xdotool search --sync --name 'Volume 75' 2>/dev/null | head -n 1");
  ASSERT_FALSE(wid.empty()) << "the preview's window did not appear; " << ReadFile(work / "preview.out.err");
  // A reload shows the new form in a window of its own at the old one's place: the newest
  // window of that name is the one showing.
  auto window = [&] { return ShellLine(x + "xdotool search --name 'Volume 75' 2>/dev/null | tail -n 1"); };
  auto geometry = [&](const std::string& Wid) {
    const std::string g = ShellLine(x + "xdotool getwindowgeometry --shell " + Wid);
    return g.find("X=") == std::string::npos ? g : g.substr(g.find("X="));
  };
  // The whole screen (nothing else is on it): a capture of a window that a reload is closing
  // can stall until the X server lets it go.
  auto capture = [&](const fs::path& To) {
    return ShellLine(x + "timeout 5 import -silent -window root png:" + To.string() + " 2>&1");
  };
  std::this_thread::sleep_for(500ms);  // the first frame
  const std::string before = geometry(wid);
  ASSERT_EQ(capture(work / "before.png"), "");
  ASSERT_EQ(NewTrackPixels(work / "before.png"), 0);

  // The new track, saved as an editor saves: written beside, then renamed over the old file.
  TMemoryDIB track(240, 16);
  for (Integer y = 0; y < 16; ++y)
    for (Integer px = 0; px < 240; ++px) track.SetPixel(px, y, kNewTrack);
  const std::vector<Byte> png = EncodePng(track);
  std::ofstream(work / "track.png.new", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  const auto saved = std::chrono::steady_clock::now();
  fs::rename(work / "track.png.new", work / "track.png");

  // Captures until the new track shows (a capture takes tens of milliseconds itself, so the
  // figure is an upper bound of the time to the new frame).
  Integer seen = 0;
  double ms = 0;
  for (int attempt = 0; attempt < 100 && seen < 1000; ++attempt) {
    ASSERT_EQ(capture(work / "after.png"), "");
    seen = NewTrackPixels(work / "after.png");
    ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - saved).count();
  }
  const std::string shown = window();
  // The slider draws most of the 240 x 16 track; the pointer covers some of it.
  EXPECT_GE(seen, 1000) << "the window did not show the new track; " << ReadFile(work / "preview.out.err");
  EXPECT_EQ(geometry(shown), before) << "the window moved";
  const std::string log = ReadFile(work / "preview.out.err");
  EXPECT_NE(log.find("reloaded in "), std::string::npos) << log;
  const std::size_t at = log.find("reloaded in ");
  const std::string reload = at == std::string::npos ? "" : log.substr(at, log.find('\n', at) - at);
  std::printf("veneer preview: a rewritten PNG on screen %.0f ms after its save (%s)\n", ms, reload.c_str());
  EXPECT_TRUE(preview.Running()) << log;
  preview.Stop();
  if (!::testing::Test::HasFailure()) fs::remove_all(work);
}

// The root window's pixels, 0xAARRGGBB.
std::vector<Cardinal> Pixels(const fs::path& Capture) {
  TMemoryDIB dib;
  DecodePng(Capture.string(), dib);
  std::vector<Cardinal> p;
  for (Integer y = 0; y < dib.Height(); ++y)
    for (Integer x = 0; x < dib.Width(); ++x) p.push_back(dib.Pixel(x, y) | 0xFF000000u);
  return p;
}

TEST(PreviewWindow, DesignModeDragsAControlSavesItAndShowsABrokenSave) {
  if (!Sdl2DisplayAvailable()) VENEER_E2E_UNAVAILABLE() << "the sdl2 display";
  if (const std::string tool = veneer::testing::FirstMissingTool({"Xvfb", "xdotool", "import"}); !tool.empty())
    VENEER_E2E_UNAVAILABLE() << tool << " is not on PATH";

  const fs::path work = StarterSkin("veneer_preview_design_e2e_");
  const fs::path form = work / "Starter.txt";
  const std::string original = ReadFile(form);

  veneer::testing::TXvfbServer server;
  std::string error;
  ASSERT_TRUE(server.Start("640x480x24", (work / "xvfb.log").string(), error)) << error;
  const std::string x = "DISPLAY=" + server.Display() + " ";
  TProcess preview({VENEER_TOOL, "preview", "--design", (work / "skin.toml").string()}, PreviewEnvironment(server),
                   work / "preview.out");
  ASSERT_GT(preview.Pid, 0);
  const std::string wid = ShellLine(x + "timeout 10 xdotool search --sync --name 'Volume 75' 2>/dev/null | head -n 1");
  ASSERT_FALSE(wid.empty()) << "the preview's window did not appear; " << ReadFile(work / "preview.out.err");
  const std::string g = ShellLine(x + "xdotool getwindowgeometry --shell " + wid + " | tr '\\n' ' '");
  Integer left = 0, top = 0, width = 0, height = 0;
  ASSERT_EQ(std::sscanf(g.substr(g.find("X=")).c_str(), "X=%d Y=%d WIDTH=%d HEIGHT=%d", &left, &top, &width, &height), 4)
      << g;
  // The form's own frame is as wide on every side; the caption adds to the top (client 280 x 64).
  const Integer border = (width - 280) / 2;
  const Integer clientX = left + border, clientY = top + height - 64 - border;
  auto at = [&](Integer X, Integer Y) { return std::to_string(clientX + X) + " " + std::to_string(clientY + Y); };
  auto capture = [&](const fs::path& To) {
    return ShellLine(x + "timeout 5 import -silent -window root png:" + To.string() + " 2>&1");
  };
  std::this_thread::sleep_for(500ms);

  // The slider (client 20, 20, 240 x 24) is dragged by (30, 6): the pointer comes in, rests,
  // presses, moves in steps and lets go.
  std::string drag = x + "xdotool mousemove " + at(10, 10) + " sleep 0.1 mousemove " + at(60, 32) +
                     " sleep 0.15 mousedown 1";
  for (Integer i = 1; i <= 6; ++i) drag += " sleep 0.03 mousemove " + at(60 + 30 * i / 6, 32 + 6 * i / 6);
  ShellLine(drag + " sleep 0.1 mouseup 1");
  ShellLine(x + "xdotool windowfocus " + wid + " sleep 0.2 key ctrl+s");
  std::string saved;
  for (int attempt = 0; attempt < 50 && (saved = ReadFile(form)) == original; ++attempt)
    std::this_thread::sleep_for(50ms);
  std::istringstream was(original), now(saved);
  std::vector<std::string> differ;
  std::size_t lines = 0;
  for (std::string a, b; std::getline(was, a) && std::getline(now, b); ++lines)
    if (a != b) differ.push_back(a + " -> " + b);
  EXPECT_EQ(differ, (std::vector<std::string>{"      Left = 20 ->       Left = 50", "      Top = 20 ->       Top = 26"}))
      << ReadFile(work / "preview.out.err");
  EXPECT_EQ(std::count(saved.begin(), saved.end(), '\n'), std::count(original.begin(), original.end(), '\n'));
  std::this_thread::sleep_for(300ms);
  ASSERT_EQ(capture(work / "saved.png"), "");
  const std::vector<Cardinal> good = Pixels(work / "saved.png");

  // A broken save (as an editor saves: beside, then renamed over) shows the error over the picture.
  auto save = [&](const std::string& Text) {
    std::ofstream(work / "Starter.txt.new", std::ios::binary) << Text;
    fs::rename(work / "Starter.txt.new", form);
  };
  std::string broken = saved;
  broken.replace(broken.find("Max = 100"), 9, "Max = = 100");
  save(broken);
  std::vector<std::size_t> changed;
  for (int attempt = 0; attempt < 40 && changed.size() < 500; ++attempt) {
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(capture(work / "broken.png"), "");
    const std::vector<Cardinal> p = Pixels(work / "broken.png");
    changed.clear();
    for (std::size_t i = 0; i < p.size() && i < good.size(); ++i)
      if (p[i] != good[i]) changed.push_back(i);
  }
  EXPECT_GE(changed.size(), 500u) << "the error did not show; " << ReadFile(work / "preview.out.err");
  // The next good save takes the error away: those pixels are the picture's again.
  save(saved);
  std::size_t left_over = changed.size();
  for (int attempt = 0; attempt < 40 && left_over > 0; ++attempt) {
    std::this_thread::sleep_for(50ms);
    ASSERT_EQ(capture(work / "restored.png"), "");
    const std::vector<Cardinal> p = Pixels(work / "restored.png");
    left_over = 0;
    for (std::size_t i : changed) left_over += p[i] != good[i];
  }
  EXPECT_EQ(left_over, 0u) << "the error stayed; " << ReadFile(work / "preview.out.err");
  EXPECT_TRUE(preview.Running()) << ReadFile(work / "preview.out.err");
  preview.Stop();
  if (!::testing::Test::HasFailure()) fs::remove_all(work);
}

}  // namespace
}  // namespace veneer::tools
