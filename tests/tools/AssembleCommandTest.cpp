// veneer assemble: a skin description becomes a stored form with its images in order and with
// their settings, its shape and its palette; mistakes are reported at the skin's line.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "controls/FormShaper.h"
#include "controls/LoadForm.h"
#include "framework/DIBPalette.h"
#include "platform/core/Exceptions.h"
#include "platform/display/Headless.h"
#include "resources/DIBImageList.h"
#include "tools/AssemblyCache.h"
#include "tools/Commands.h"
#include "tools/Png.h"
#include "tools/Skin.h"

namespace veneer::tools {
namespace {

namespace fs = std::filesystem;

// The form the skins in these tests fill in. With bsNone the window has no frame, so window and
// client are both 20 x 10, the size a shape mask has to match. Both image lists and the palette
// are stored empty, so whatever a test finds in them after loading came from the skin. The skins
// refer to the components by these names.
const char* const kForm =
    "object Skin: TForm\n"
    "  BorderStyle = bsNone\n  ClientWidth = 20\n  ClientHeight = 10\n"
    "  object Images: TDIBImageList\n  end\n"
    "  object Icons: TDIBImageList\n  end\n"
    "  object Shaper: TDIBFormShaper\n    ControlToShape = Skin\n  end\n"
    "  object Palette: TDIBPalette\n  end\n"
    "end\n";

// Gives each test a folder with the form, a set of pictures and a subfolder of icons, and runs the
// assemble command on a skin written there. The skin stands beside the files it names, so tests
// can use bare relative names such as "red.png".
class AssembleCommand : public ::testing::Test {
protected:
  fs::path Dir;
  void SetUp() override {
    // Process id and test name together keep tests that run at the same time out of each other's
    // folders.
    Dir = fs::temp_directory_path() / ("veneer-assemble-test-" + std::to_string(::getpid()) + "-" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clearing first also lets a test call SetUp again to return to the starting files, as the
    // cache test does before each of its cases.
    fs::remove_all(Dir);
    fs::create_directories(Dir / "icons");
    Write("skin.txt", kForm);
    // Pictures told apart by their colour.
    Png("red.png", 4, 3, 0xFFFF0000);
    // The top byte differs from the other pictures: 0x80 rather than 0xFF.
    Png("green.png", 2, 2, 0x8000FF00);
    // b.png is written before a.png, so a list filled in order of creation would differ from one
    // filled by name.
    Png("icons/b.png", 1, 1, 0xFF0000FF);
    Png("icons/a.png", 1, 1, 0xFFFFFFFF);
    Png("shape.png", 20, 10, 0xFF000000);
    // One pixel narrower than the 20 x 10 window, for the tests of a refused shape mask.
    Png("small.png", 19, 10, 0xFF000000);
  }
  void TearDown() override { fs::remove_all(Dir); }
  void Write(const std::string& Name, const std::string& Text) {
    // The temporary stream is closed at the end of the statement, so the text is on disk before
    // the tool reads it. Binary mode keeps line ends as written.
    std::ofstream(Dir / Name, std::ios::binary) << Text;
  }
  // Writes a W x H picture in which each pixel has the same value, so one pixel or the width is
  // enough to recognise it later.
  void Png(const std::string& Name, Integer W, Integer H, Cardinal Pixel) {
    TMemoryDIB dib(W, H);
    for (Integer y = 0; y < H; ++y)
      for (Integer x = 0; x < W; ++x) dib.SetPixel(x, y, Pixel);
    const std::vector<Byte> png = EncodePng(dib);
    std::ofstream(Dir / Name, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }
  // Writes Skin as skin.toml, runs the command in this process and returns its exit code. Out and
  // Err are replaced on each call, but out.dfm is not removed between calls.
  int Assemble(const std::string& Skin, std::string& Out, std::string& Err) {
    Write("skin.toml", Skin);
    std::ostringstream out, err;
    const std::vector<std::string> args{"assemble", (Dir / "skin.toml").string(), (Dir / "out.dfm").string()};
    const int rc = tools::Run(args, out, err);
    Out = out.str();
    Err = err.str();
    return rc;
  }
};

TEST_F(AssembleCommand, ImagesInOrderWithTheirSettingsShapeAndPalette) {
  std::string out, err;
  // The two lists cover both ways to give images, files and folder. masked = true is set for the
  // whole Images list and taken back for green.png alone, while red.png names no settings of its
  // own.
  ASSERT_EQ(Assemble("form = \"skin.txt\"\n"
                     "[images.Images]\n"
                     "masked = true\n"
                     "files = [\"red.png\", { file = \"green.png\", masked = false, transparent = \"#00FF00\", opacity = 100 }]\n"
                     "[images.Icons]\n"
                     "folder = \"icons\"\n"
                     "opacity = 7\n"
                     "[shape]\nshaper = \"Shaper\"\nmask = \"shape.png\"\n"
                     "[palette]\nname = \"Palette\"\ncolors = \"red.png\"\n",
                     out, err),
            0)
      << err;
  EXPECT_NE(out.find("window 20 x 10 with its frame (client 20 x 10)"), std::string::npos) << out;
  // Two files named in Images plus a.png and b.png from the icons folder make 4.
  EXPECT_NE(out.find("4 images in 2 lists"), std::string::npos) << out;

  UseHeadlessDisplay();
  TCustomForm* form = LoadForm((Dir / "out.dfm").string());
  auto* images = dynamic_cast<TDIBImageList*>(form->FindComponent("Images"));
  auto* icons = dynamic_cast<TDIBImageList*>(form->FindComponent("Icons"));
  ASSERT_TRUE(images && icons);
  ASSERT_EQ(images->DIBImages()->Count(), 2);
  const TMemoryDIB& red = *images->DIBImages()->Items(0)->DIB();
  const TMemoryDIB& green = *images->DIBImages()->Items(1)->DIB();
  EXPECT_EQ(red.Width(), 4);
  // Inherited from the list; transparency and opacity, which neither the list nor the file sets,
  // keep their defaults of off and 255.
  EXPECT_TRUE(red.Masked());
  EXPECT_FALSE(red.Transparent());
  EXPECT_EQ(red.Opacity(), 255);
  EXPECT_EQ(green.Width(), 2);
  // The image's own masked = false wins over the list's true.
  EXPECT_FALSE(green.Masked());
  EXPECT_TRUE(green.Transparent());
  EXPECT_EQ(green.GetTransparentColor(), TColor(0x00FF00));
  EXPECT_EQ(green.Opacity(), 100);
  // A folder's files go in by name: a.png (white) before b.png (blue).
  ASSERT_EQ(icons->DIBImages()->Count(), 2);
  // The mask drops the top byte, so the order of the files is judged by colour alone.
  EXPECT_EQ(icons->DIBImages()->Items(0)->DIB()->Pixel(0, 0) & 0xFFFFFF, 0xFFFFFFu);
  EXPECT_EQ(icons->DIBImages()->Items(1)->DIB()->Pixel(0, 0) & 0xFFFFFF, 0x0000FFu);
  // The opacity given beside folder reaches the images taken from it.
  EXPECT_EQ(icons->DIBImages()->Items(0)->DIB()->Opacity(), 7);
  auto* shaper = dynamic_cast<TDIBFormShaper*>(form->FindComponent("Shaper"));
  ASSERT_NE(shaper, nullptr);
  EXPECT_NE(shaper->Shape(), nullptr);
  auto* palette = dynamic_cast<TDIBPalette*>(form->FindComponent("Palette"));
  ASSERT_NE(palette, nullptr);
  EXPECT_TRUE(palette->UseTable());
  delete form;
  DoneApplication();
}

TEST_F(AssembleCommand, MistakesNameTheFileAndLineAndWriteNothing) {
  const std::string form = "form = \"skin.txt\"\n";
  struct Case {
    std::string skin;
    std::string message;  // after the skin's path
  } cases[] = {
      {"form = \"skin.txt\n", ":1: "},
      {form + "colour = 3\n", ":2: unknown key 'colour'"},
      {form + "[images.Images]\nfiles = [\"red.png\"]\nfolder = \"icons\"\n", ":2: images.Images needs either folder or files"},
      {form + "[images.Images]\nfiles = [\n  \"red.png\",\n  { file = \"green.png\", opacity = 300 },\n]\n",
       ":5: opacity must be a whole number from 0 to 255"},
      {form + "[images.Images]\nfiles = [{ file = \"red.png\", transparent = \"green\" }]\n",
       ":3: transparent must be a colour written \"#RRGGBB\""},
      {form + "[shape]\nshaper = \"Shaper\"\nmask = \"small.png\"\n",
       ":4: the shape mask " + (Dir / "small.png").string() +
           " is 19 x 10 but Shaper shapes the window with its frame, 20 x 10"},
      {"[images.Images]\nfolder = \"icons\"\n", ": the skin names no form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.skin);
    std::string out, err;
    EXPECT_EQ(Assemble(c.skin, out, err), 1);
    EXPECT_NE(err.find("veneer: " + (Dir / "skin.toml").string() + c.message), std::string::npos) << err;
    // The cases share one folder, so an output written by one failing case would also fail this
    // check in the cases after it.
    EXPECT_FALSE(fs::exists(Dir / "out.dfm"));
  }
  // A list the form does not have and a broken text form are named by their own files.
  std::string out, err;
  EXPECT_EQ(Assemble(form + "[images.Nowhere]\nfiles = [\"red.png\"]\n", out, err), 1);
  EXPECT_NE(err.find("no image list named Nowhere"), std::string::npos) << err;
  Write("skin.txt", "object Skin: TForm\n  Left = = 1\nend\n");
  EXPECT_EQ(Assemble(form, out, err), 1);
  EXPECT_NE(err.find((Dir / "skin.txt").string() + ":2: "), std::string::npos) << err;
  EXPECT_FALSE(fs::exists(Dir / "out.dfm"));
}

// A cache kept between assemblies gives the bytes of a cold assembly of the skin as it is now,
// whatever changed, and makes again only the pieces whose files or settings changed.
TEST_F(AssembleCommand, WarmAssemblyMatchesColdAndRedoesOnlyWhatChanged) {
  Png("sheet.png", 3, 1, 0xFF102030);
  const std::string base =
      "form = \"skin.txt\"\n"
      "[images.Images]\n"
      "files = [\"red.png\", \"green.png\"]\n"
      "[images.Icons]\nfolder = \"icons\"\n"
      "[shape]\nshaper = \"Shaper\"\nmask = \"shape.png\"\n"
      "[palette]\nname = \"Palette\"\ncolors = \"sheet.png\"\n";
  // From must occur in Text: otherwise find gives npos and std::string::replace throws, so a
  // pattern that no longer matches base fails the test instead of leaving the skin unchanged.
  auto replace = [](std::string Text, const std::string& From, const std::string& To) {
    return Text.replace(Text.find(From), From.size(), To);
  };
  struct Case {
    const char* what;
    std::function<void()> change;
    // Reordering a list expects 0 because its images are the same pieces in another order.
    int images, palettes, shapes;  // pieces made again
  } cases[] = {
      {"nothing", [] {}, 0, 0, 0},
      {"one PNG rewritten", [&] { Png("green.png", 2, 2, 0x80FF00FF); }, 1, 0, 0},
      {"an image's setting", [&] { Write("skin.toml", replace(base, "\"green.png\"", "{ file = \"green.png\", masked = true }")); }, 1, 0, 0},
      {"a list's order", [&] { Write("skin.toml", replace(base, "\"red.png\", \"green.png\"", "\"green.png\", \"red.png\"")); }, 0, 0, 0},
      {"a file added to a folder", [&] { Png("icons/c.png", 1, 1, 0xFF00FF00); }, 1, 0, 0},
      {"the palette's source", [&] { Png("sheet.png", 3, 1, 0xFF405060); }, 0, 1, 0},
      {"the shape mask", [&] {
         TMemoryDIB mask(20, 10);
         for (Integer y = 0; y < 10; ++y)
           for (Integer x = 0; x < 20; ++x) mask.SetPixel(x, y, x < 15 ? 0xFF000000 : 0);
         const std::vector<Byte> png = EncodePng(mask);
         std::ofstream(Dir / "shape.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
       }, 0, 0, 1},
  };
  UseHeadlessDisplay();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Restores the form and pictures that the previous case may have changed. sheet.png and
    // skin.toml are not part of SetUp and are written again below.
    SetUp();
    Png("sheet.png", 3, 1, 0xFF102030);
    Write("skin.toml", base);
    const std::string skinPath = (Dir / "skin.toml").string();
    // A new cache per case, so the counts below depend on this case's change alone.
    TAssemblyCache cache;
    const std::vector<Byte> before = AssembleSkin(ReadSkin(skinPath), &cache).Binary;
    EXPECT_EQ(cache.Images.Made(), 4);
    c.change();
    // Read again after the change, since some cases rewrite skin.toml itself.
    const TSkin skin = ReadSkin(skinPath);
    const std::vector<Byte> warm = AssembleSkin(skin, &cache).Binary;
    EXPECT_TRUE(warm == AssembleSkin(skin).Binary) << "the warm assembly differs from a cold one";
    // Checks the case too: a change that left the bytes as they were would prove nothing about the
    // cache.
    EXPECT_EQ(warm == before, std::string(c.what) == "nothing");
    // The count covers the latest assembly, not a running total: it was 4 after the first one and
    // has to be 0 here when nothing changed.
    EXPECT_EQ(cache.Images.Made(), c.images);
    EXPECT_EQ(cache.Palettes.Made(), c.palettes);
    EXPECT_EQ(cache.Shapes.Made(), c.shapes);
    // A changed image takes the place of its old piece, so the cache stays at 4; the added c.png
    // makes it 5.
    EXPECT_EQ(cache.Images.Size(), std::string(c.what) == "a file added to a folder" ? 5u : 4u);
  }

  // A broken save fails and is not kept; the good save after it assembles as a cold one does.
  SetUp();
  Png("sheet.png", 3, 1, 0xFF102030);
  Write("skin.toml", base);
  const std::string skinPath = (Dir / "skin.toml").string();
  TAssemblyCache cache;
  (void)AssembleSkin(ReadSkin(skinPath), &cache);
  Write("red.png", "not a picture");
  EXPECT_THROW((void)AssembleSkin(ReadSkin(skinPath), &cache), EInvalidArgument);
  // A different colour from the first red.png, so an old piece still held by the cache would show
  // up in the bytes.
  Png("red.png", 4, 3, 0xFF0000FF);
  const TSkin skin = ReadSkin(skinPath);
  EXPECT_TRUE(AssembleSkin(skin, &cache).Binary == AssembleSkin(skin).Binary);
  // The failed assembly did not cost the cache its other three images.
  EXPECT_EQ(cache.Images.Made(), 1);

  // The preview's load: the same bytes and window, and a mask of the wrong size refused in the
  // same words, the form it read freed.
  TAssembled loaded;
  // The returned form belongs to the caller; the test needs only what is written to loaded.
  delete LoadSkin(skin, &cache, {}, &loaded);
  const TAssembled cold = AssembleSkin(skin);
  EXPECT_TRUE(loaded.Binary == cold.Binary);
  EXPECT_EQ(std::vector<Integer>({loaded.Width, loaded.Height, loaded.ClientWidth, loaded.ClientHeight}),
            std::vector<Integer>({cold.Width, cold.Height, cold.ClientWidth, cold.ClientHeight}));
  Write("skin.toml", replace(base, "shape.png", "small.png"));
  const TSkin small = ReadSkin(skinPath);
  std::string expected, got;
  try {
    (void)AssembleSkin(small);
  } catch (const EInvalidArgument& e) {
    expected = e.Message();
  }
  // Taken before the failing load, so that an equal count afterwards shows the form it had read is
  // gone from Screen.
  const Integer forms = Screen->FormCount();
  try {
    delete LoadSkin(small, &cache, {});
  } catch (const EInvalidArgument& e) {
    got = e.Message();
  }
  // Without this check two empty strings, from two calls that did not throw, would pass the
  // comparison below.
  EXPECT_NE(expected.find("is 19 x 10 but Shaper shapes"), std::string::npos) << expected;
  EXPECT_EQ(got, expected);
  EXPECT_EQ(Screen->FormCount(), forms);
  DoneApplication();
}

}  // namespace
}  // namespace veneer::tools
