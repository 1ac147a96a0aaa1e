// docs/skins.md followed as a reader follows it: the form of step 2 and the skin description of
// step 3, the commands of steps 3 to 6 run as written by a shell, the outline drawn at the size step 1 states, and the program of
// step 7 (built from the page by tests/tools/docs.cmake) loading the skin the steps made.

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Processes.h"
#include "tools/Png.h"

namespace veneer::tools {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string Read(const fs::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// The page's fenced blocks, without their fences.
std::vector<std::string> Blocks(const std::string& Page) {
  std::vector<std::string> blocks;
  std::istringstream in(Page);
  std::string line, block;
  bool inside = false;
  while (std::getline(in, line)) {
    if (line.rfind("```", 0) == 0) {
      if (inside) blocks.push_back(block);
      inside = !inside;
      block.clear();
    } else if (inside) {
      block += line + "\n";
    }
  }
  return blocks;
}

void WriteOutline(const fs::path& File, Integer Width, Integer Height) {
  TMemoryDIB outline{Word(Width), Word(Height)};
  for (Integer y = 0; y < Height; ++y)
    for (Integer x = 0; x < Width; ++x) outline.SetPixel(x, y, 0xFFFFFFFFu);
  const std::vector<Byte> png = EncodePng(outline);
  std::ofstream(File, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
}

TEST(DocsSkins, TheStepsRunAsWrittenAndTheProgramLoadsTheSkin) {
  const fs::path root = VENEER_SOURCE_DIR;
  const std::string page = Read(root / "docs" / "skins.md");
  const fs::path work = fs::temp_directory_path() / ("veneer_docs_skins_" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work);

  std::string form, skin, commands;
  for (const std::string& b : Blocks(page)) {
    if (b.rfind("object SkinForm", 0) == 0) form = b;
    if (b.rfind("form = ", 0) == 0) skin = b;
    if (b.rfind("veneer ", 0) == 0) commands += b;
  }
  ASSERT_FALSE(form.empty()) << "step 2's form";
  ASSERT_FALSE(skin.empty()) << "step 3's skin description";
  ASSERT_NE(commands.find("veneer assemble"), std::string::npos);
  ASSERT_NE(commands.find("veneer preview"), std::string::npos);
  std::ofstream(work / "skin.txt") << form;
  std::ofstream(work / "skin.toml") << skin;
  // The artwork of step 1: the starter's track and pointer, and the outline at the size the
  // page gives for this form.
  fs::copy_file(root / "examples" / "starter" / "track.png", work / "tile.png");
  fs::copy_file(root / "examples" / "starter" / "track.png", work / "track.png");
  fs::copy_file(root / "examples" / "starter" / "pointer.png", work / "pointer.png");
  const size_t stated = page.find("takes a ");
  ASSERT_NE(stated, std::string::npos) << "step 1 states the outline's size";
  Integer width = 0, height = 0;
  char by = 0;
  std::istringstream(page.substr(stated + 8)) >> width >> by >> height;
  ASSERT_EQ(by, 'x');
  WriteOutline(work / "outline.png", width, height);

  const std::string path = "PATH=\"" + fs::path(VENEER_TOOL).parent_path().string() + ":$PATH\"";
  std::ofstream(work / "steps.sh") << "set -e\n" << commands;
  const std::string run = "cd \"" + work.string() + "\" && env " + path + " sh steps.sh > steps.out 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0) << Read(work / "steps.out");
  EXPECT_TRUE(fs::exists(work / "skin.bin"));
  EXPECT_TRUE(fs::exists(work / "after.png"));
  EXPECT_TRUE(fs::exists(work / "shot.png"));
  // Design mode's picture is the preview's with the outlines and the status line over it.
  ASSERT_TRUE(fs::exists(work / "design.png"));
  EXPECT_NE(Read(work / "design.png"), Read(work / "shot.png"));

  // An outline of another size is refused, naming both.
  WriteOutline(work / "small.png", 16, 16);
  const std::string wrong = "cd \"" + work.string() + "\" && \"" + VENEER_TOOL +
                            "\" shape import skin.dfm Shaper small.png x.dfm 2> wrong.err";
  EXPECT_NE(std::system(wrong.c_str()), 0);
  EXPECT_NE(Read(work / "wrong.err").find("small.png is 16 x 16, but the window of SkinForm (frame included) is " +
                                          std::to_string(width) + " x " + std::to_string(height)),
            std::string::npos)
      << Read(work / "wrong.err");

  // Step 7's program reads skin.bin beside it and runs until its loop ends (headless, at once).
  fs::current_path(work);
  testing::TProcess program({VENEER_SKINS_PROGRAM}, {"VENEER_DISPLAY=headless"}, work / "program.out");
  const int code = program.Wait(60s);
  fs::current_path(root);
  EXPECT_EQ(code, 0) << Read(work / "program.out.err");
  fs::remove_all(work);
}

}  // namespace
}  // namespace veneer::tools
