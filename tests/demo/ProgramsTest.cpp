// The demo and the samples as a user runs them: one command line (help and version exit 0, bad
// usage and a bad VENEER_BPP exit 2 with the same wording), VENEER_BPP=8 taken by each of them,
// a picture that cannot be written is a failure, and the demo without a display says what it did.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/display/Screenshot.h"
#include "tests/support/Processes.h"

namespace veneer {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using testing::ReadFile;
using testing::ReadText;
using testing::TProcess;

struct TRun {
  int Code = -1;
  std::string Out, Err;
};

// Runs a program on the headless display unless Env names another.
TRun RunProgram(const std::vector<std::string>& Args, std::vector<std::string> Env, const fs::path& Work) {
  bool named = false;
  for (const std::string& e : Env) named |= e.rfind("VENEER_DISPLAY=", 0) == 0;
  if (!named) Env.push_back("VENEER_DISPLAY=headless");
  TProcess p(Args, Env, Work / "out.txt");
  TRun r;
  r.Code = p.Wait(60s);
  r.Out = ReadText(Work / "out.txt");
  r.Err = ReadText(Work / "out.txt.err");
  return r;
}

struct TProgram {
  const char* Path;
  const char* Name;
};

const TProgram kPrograms[] = {
    {VENEER_DEMO, "veneer-demo"},
    {VENEER_WM_SAMPLE, "veneer-wm-sample"},
    {VENEER_PANEL_SAMPLE, "veneer-panel-sample"},
    {VENEER_FRAMEWORK_SAMPLE, "veneer-framework-sample"},
};

TEST(Programs, ShareOneCommandLineAndOneDisplayRule) {
  const fs::path work = testing::WorkDir("veneer_programs_");
  for (const TProgram& p : kPrograms) {
    const std::string name = p.Name;
    SCOPED_TRACE(name);
    struct Case {
      std::vector<std::string> Args;
      std::vector<std::string> Env;
      int Code;
      std::string Out, Err;
    } cases[] = {
        {{"--help"}, {}, 0, "usage: " + name, ""},
        {{"--version"}, {}, 0, name + " 0.", ""},
        {{"--exit-after", "abc"}, {}, 2, "", name + ": --exit-after: 'abc' is not a whole number\nusage: " + name},
        {{"--exit-after", "-5"}, {}, 2, "", name + ": --exit-after: -5 is out of range"},
        {{"--bogus"}, {}, 2, "", name + ": The following argument was not expected: --bogus"},
        {{"--headless"}, {"VENEER_BPP=16"}, 2, "", name + ": VENEER_BPP must be 8 or 32, not \"16\"\nusage: "},
        {{}, {"VENEER_DISPLAY=vnc"}, 2, "", name + ": Unknown display \"vnc\""},
        // A word with spaces, quotes and backslashes reaches the program whole.
        {{"--headless", "--screenshot", (work / "no dir" / "x \"1\\\" 2\\").string()}, {}, 1, "",
         name + ": Cannot create file \"" + (work / "no dir" / "x \"1\\\" 2\\").string() + "\". The folder"},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(c.Args.empty() ? c.Env.front() : c.Args.front());
      std::vector<std::string> args{p.Path};
      args.insert(args.end(), c.Args.begin(), c.Args.end());
      const TRun r = RunProgram(args, c.Env, work);
      EXPECT_EQ(r.Code, c.Code) << r.Err;
      EXPECT_NE(r.Out.find(c.Out), std::string::npos) << r.Out;
      EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
    }
    // VENEER_BPP=8 gives a palette screen headless too: a picture of fewer colours.
    std::string pictures[2];
    for (int i = 0; i < 2; ++i) {
      const fs::path png = work / (name + (i ? "-8.png" : "-32.png"));
      const TRun r = RunProgram({p.Path, "--headless", "--screenshot", png.string()}, {i ? "VENEER_BPP=8" : "VENEER_BPP=32"}, work);
      EXPECT_EQ(r.Code, 0) << r.Err;
      pictures[i] = ReadFile(png);
      EXPECT_FALSE(pictures[i].empty());
    }
    EXPECT_NE(pictures[0], pictures[1]) << "VENEER_BPP=8 changes nothing";
  }
  testing::RemoveWorkDir(work);
}

TEST(Programs, TheDemoWithoutADisplaySaysSoAndWhatItDid) {
  const fs::path work = testing::WorkDir("veneer_demo_nodisplay_");
#ifndef _WIN32
  // Windows always has its own display: only an X11 or Wayland build can find none.
  const TRun r = RunProgram({VENEER_DEMO}, {"DISPLAY=", "WAYLAND_DISPLAY=", "VENEER_DISPLAY="}, work);
  EXPECT_EQ(r.Code, 0) << r.Err;
  EXPECT_NE(r.Err.find("veneer-demo: no display found (neither DISPLAY nor WAYLAND_DISPLAY is set); running on the "
                       "headless display\n"),
            std::string::npos)
      << r.Err;
  EXPECT_NE(r.Err.find("--screenshot FILE.png saves a picture of it, --tour DIR plays a tour"), std::string::npos)
      << r.Err;
#endif
  // Asked for the headless display, it does not say so.
  const TRun asked = RunProgram({VENEER_DEMO, "--headless"}, {}, work);
  EXPECT_EQ(asked.Code, 0);
  EXPECT_EQ(asked.Err.find("veneer-demo:"), std::string::npos) << asked.Err;
  testing::RemoveWorkDir(work);
}

// The tour writes a picture per step and a contact sheet that names each step under its
// picture; a folder it cannot make stops it at once, with the reason, before any picture.
TEST(Programs, TheTourLabelsItsContactSheetAndStopsAtItsFirstFailure) {
  const fs::path work = testing::WorkDir("veneer_tour_");
  const TRun r = RunProgram({VENEER_DEMO, "--tour", (work / "tour").string()}, {}, work);
  ASSERT_EQ(r.Code, 0) << r.Err;
  EXPECT_TRUE(fs::exists(work / "tour" / "07-window-shape.png"));
  TImage sheet, first;
  ASSERT_TRUE(LoadPng((work / "tour" / "contact-sheet.png").string(), sheet));
  ASSERT_TRUE(LoadPng((work / "tour" / "01-start.png").string(), first));
  // The strip under the first half-size picture holds its label: light text on the dark sheet,
  // centred, so the middle of the strip has text and its ends do not.
  const Integer top = 8 + first.Height / 2, left = 8, width = first.Width / 2;
  auto lightIn = [&](Integer x0, Integer x1) {
    Integer n = 0;
    for (Integer y = top; y < top + 18; ++y)
      for (Integer x = x0; x < x1; ++x) n += (sheet.Pixel(x, y) & 0xFF) > 0x80;
    return n;
  };
  EXPECT_GT(lightIn(left + width / 2 - 30, left + width / 2 + 30), 40) << "no label under the first picture";
  EXPECT_EQ(lightIn(left, left + 20), 0);

  std::ofstream(work / "file") << "in the way";
  const TRun blocked = RunProgram({VENEER_DEMO, "--tour", (work / "file" / "tour").string()}, {}, work);
  EXPECT_EQ(blocked.Code, 1);
  EXPECT_EQ(blocked.Out, "");
  EXPECT_EQ(blocked.Err.rfind("veneer-demo: Cannot create folder \"" + (work / "file" / "tour").string() + "\". ", 0), 0u)
      << blocked.Err;
  EXPECT_EQ(blocked.Err.find("cannot write"), std::string::npos) << blocked.Err;
  testing::RemoveWorkDir(work);
}

}  // namespace
}  // namespace veneer
