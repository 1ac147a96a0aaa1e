// The preview's reload: a good save replaces the form where it stood, a broken one keeps the
// last good form and says why, and the next good one replaces it; a save is seen by the watch.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "platform/display/Headless.h"
#include "platform/ui/Forms.h"
#include "tools/FileStamp.h"
#include "tools/Png.h"
#include "tools/Preview.h"

namespace veneer::tools {
namespace {

namespace fs = std::filesystem;

std::string FormText(int ClientWidth) {
  return "object Skin: TForm\n  Left = 30\n  Top = 40\n  BorderStyle = bsNone\n  ClientWidth = " +
         std::to_string(ClientWidth) + "\n  ClientHeight = 10\nend\n";
}

TEST(Preview, ReloadsGoodSavesKeepsTheLastGoodFormOnABrokenOneAndSeesSaves) {
  const fs::path dir = fs::temp_directory_path() / ("veneer-preview-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  const fs::path form = dir / "skin.txt";
  const fs::path skin = dir / "skin.toml";
  auto write = [](const fs::path& P, const std::string& Text) { std::ofstream(P, std::ios::binary) << Text; };
  write(form, FormText(20));
  write(skin, "form = \"skin.txt\"\n");
  UseHeadlessDisplay();
  for (const fs::path& source : {skin, form}) {
    SCOPED_TRACE(source.string());
    write(form, FormText(20));
    TPreview preview(source.string(), false);
    ASSERT_TRUE(preview.Reload()) << preview.Error();
    ASSERT_NE(preview.Form(), nullptr);
    EXPECT_EQ(preview.Form()->ClientWidth(), 20);
    EXPECT_EQ(Application->MainForm(), preview.Form());
    EXPECT_FALSE(preview.Changed());
    // Moved by the user: the reload keeps it there.
    preview.Form()->SetBounds(70, 80, preview.Form()->Width(), preview.Form()->Height());

    write(form, "object Skin: TForm\n  ClientWidth = = 3\nend\n");
    EXPECT_TRUE(preview.Changed());
    TCustomForm* good = preview.Form();
    EXPECT_FALSE(preview.Reload());
    EXPECT_EQ(preview.Form(), good);
    EXPECT_NE(preview.Error().find(form.string() + ":2: "), std::string::npos) << preview.Error();

    write(form, FormText(25));
    EXPECT_TRUE(preview.Changed());
    ASSERT_TRUE(preview.Reload()) << preview.Error();
    EXPECT_EQ(preview.Error(), "");
    EXPECT_EQ(preview.Form()->ClientWidth(), 25);
    EXPECT_EQ(preview.Form()->Left(), 70);
    EXPECT_EQ(preview.Form()->Top(), 80);
    EXPECT_TRUE(preview.Form()->Visible());
    // Another file in the folder is not one of the source's.
    write(dir / "unrelated.txt", "x");
    EXPECT_FALSE(preview.Changed());
  }
  DoneApplication();
  fs::remove_all(dir);
}

// Assembling a skin with a shape measures the window on the preview's own display: it must not
// tear that display down with the form that shows.
// A watch without change notification (as on Windows) compares stamps: a save of the same size a
// moment after the last one must still change the stamp, and its write time must be now's.
TEST(Preview, AStampSeesASaveOfTheSameSizeAMomentLater) {
  const fs::path file = fs::temp_directory_path() / ("veneer-stamp-" + std::to_string(::getpid()));
  std::ofstream(file, std::ios::binary) << "Left = 50";
  const TFileStamp first = StampOf(file.string());
  ASSERT_TRUE(first.Exists);
  EXPECT_EQ(first.Size, 9u);
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  std::ofstream(file, std::ios::binary) << "Left = 52";
  const TFileStamp second = StampOf(file.string());
  EXPECT_EQ(second.Size, 9u);
  EXPECT_NE(second, first);
  const auto age = std::chrono::system_clock::now() - WriteTimeOf(file.string());
  EXPECT_LT(std::chrono::abs(age), std::chrono::seconds(5));
  fs::remove(file);
  EXPECT_FALSE(StampOf(file.string()).Exists);
  EXPECT_EQ(WriteTimeOf(file.string()), std::chrono::system_clock::time_point{});
}

TEST(Preview, AShapedSkinReloadsWithoutLosingTheFormThatShows) {
  const fs::path dir = fs::temp_directory_path() / ("veneer-preview-shaped-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream(dir / "skin.txt", std::ios::binary)
      << "object Skin: TForm\n  BorderStyle = bsNone\n  ClientWidth = 8\n  ClientHeight = 4\n"
         "  object Shaper: TDIBFormShaper\n    ControlToShape = Skin\n  end\nend\n";
  TMemoryDIB mask(8, 4);
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 8; ++x) mask.SetPixel(x, y, 0xFF000000);
  const std::vector<Byte> png = EncodePng(mask);
  std::ofstream(dir / "mask.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  std::ofstream(dir / "skin.toml", std::ios::binary)
      << "form = \"skin.txt\"\n[shape]\nshaper = \"Shaper\"\nmask = \"mask.png\"\n";
  UseHeadlessDisplay();
  {
    TPreview preview((dir / "skin.toml").string(), false);
    ASSERT_TRUE(preview.Reload()) << preview.Error();
    ASSERT_TRUE(preview.Reload()) << preview.Error();
    EXPECT_EQ(Application->MainForm(), preview.Form());
    EXPECT_TRUE(preview.Form()->HandleAllocated());
  }
  DoneApplication();
  fs::remove_all(dir);
}

}  // namespace
}  // namespace veneer::tools
