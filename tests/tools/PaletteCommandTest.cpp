// veneer palette: listing a form's palettes, building a table exactly as the component stores
// it (also for colours chosen for an image), and failures that write nothing.

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/DIBPalette.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "platform/display/Screenshot.h"
#include "platform/ui/Forms.h"
#include "resources/DIBImageList.h"
#include "resources/ResourcesClasses.h"
#include "tools/Commands.h"
#include "tools/Png.h"
#include "tests/support/FormBytes.h"
#include "tests/tools/CommandFixture.h"

namespace veneer::tools {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<Byte>;

// These tests run veneer's palette command on a form with two palettes and check its messages, its
// exit codes and the form it writes. Write turns a component tree into bytes: the fixture uses it
// to make the input form, and Rewritten uses it on a reloaded result, so equal bytes mean the
// command stored what the toolkit would. Further tests look colours up through the stored table,
// as drawing at eight bits does. The last one chains image import, palette build and two renders,
// each step reading a file an earlier one wrote.
Bytes Write(TComponent* Root) {
  TMemoryStream m;
  {
    // The block ends the writer before the bytes are copied, so nothing it still holds back is
    // missing from the result.
    TWriter w(m);
    w.WriteRootComponent(Root);
  }
  return {m.Bytes().begin(), m.Bytes().end()};
}

class PaletteCommand : public CommandTest {
protected:
  PaletteCommand() : CommandTest("palette") {}
  void SetUp() override {
    // The palette and image list classes are registered here, ahead of the loads that have to
    // create them by name.
    RegisterResourcesClasses();
    CommandTest::SetUp();
    // A form with a plain palette, a list stored between the palettes, and a palette with
    // colours of its own and its table.
    TForm form(nullptr);
    form.SetName("Form1");
    form.SetCaption("Palettes");
    (new TDIBPalette(&form))->SetName("Plain");
    (new TDIBImageList(&form))->SetName("Images");
    auto* own = new TDIBPalette(&form);
    own->SetName("Own");
    // Green wraps past 255 (entry 86 gets 258 - 256 = 2), but the first field alone differs in
    // each entry, so all 235 colours are distinct.
    for (Integer i = 0; i < 235; ++i) own->Entries()[i] = {Byte(i), Byte(3 * i), Byte(255 - i), 0};
    own->CreatePaletteHandle();
    // The table is switched on after the colours are in place; the listing test expects the stored
    // table to match them.
    own->SetUseTable(true);
    Original = Write(&form);
    Form = Dir / "form.bin";
    std::ofstream(Form, std::ios::binary).write(reinterpret_cast<const char*>(Original.data()), std::streamsize(Original.size()));
  }
  /// The form at P read back with the toolkit, and written again by it.
  static Bytes Rewritten(const fs::path& P, std::unique_ptr<TForm>& Into) {
    // The caller receives ownership, so the components it looks up stay valid after the bytes are
    // returned.
    Into = LoadRoot<TForm>(P);
    return Write(Into.get());
  }

  fs::path Form;
  // The untouched bytes of the form, from which tests derive its text shape and a copy with bad
  // colours.
  Bytes Original;
};

TEST_F(PaletteCommand, ListsColoursInBriefAndWhetherATableIsStored) {
  ASSERT_EQ(Veneer({"palette", Form.string()}), 0) << Err.str();
  const std::string out = Out.str();
  EXPECT_NE(out.find("Plain: UseTable False\n  colours: grey ramp 255 down to 21 (the default)\n  no lookup table stored\n"),
            std::string::npos)
      << out;
  // Entries keep red and blue exchanged: entry 1 is {1, 3, 254} and is listed as #FE0301, with
  // peBlue as the leading red part.
  EXPECT_NE(out.find("Own: UseTable True\n  colours: 235 colours (235 distinct): #FF0000 #FE0301 #FD0602"), std::string::npos)
      << out;
  EXPECT_NE(out.find("  lookup table stored, matches the colours\n"), std::string::npos) << out;
  // The image list stored between the palettes must be passed over without hiding the palette
  // after it.
  EXPECT_EQ(out.find("Images"), std::string::npos);
}

TEST_F(PaletteCommand, BuildStoresWhatTheComponentWouldAndKeepsTheRestOfTheForm) {
  // Binary and text shapes both come back in their shape.
  TMemoryStream bin(Original), text;
  FormToText(bin, text);
  text.SaveToFile((Dir / "form.txt").string());
  // SetUp wrote form.bin and the lines above wrote form.txt, so both names exist. The lower-case
  // palette name below also shows that case is ignored.
  for (const char* shape : {"bin", "txt"}) {
    const fs::path in = Dir / (std::string("form.") + shape), out = Dir / (std::string("built.") + shape);
    ASSERT_EQ(Veneer({"palette", "build", in.string(), "plain", out.string()}), 0) << Err.str();
    EXPECT_NE(Out.str().find("Plain: lookup table built for its 235 colours, UseTable True"), std::string::npos) << Out.str();
    std::unique_ptr<TForm> back;
    const Bytes again = Rewritten(out, back);
    auto* plain = static_cast<TDIBPalette*>(back->FindComponent("Plain"));
    ASSERT_TRUE(plain->UseTable());
    // Entry i of the default ramp is grey 255 - i, so 234 is the darkest, 21, and the 3 expected
    // in the last cell is grey 252.
    EXPECT_EQ(plain->Table()[0], 234);
    EXPECT_EQ(plain->Table()[kPaletteTableSize - 1], 3);
    EXPECT_EQ(back->Caption(), "Palettes");
    EXPECT_NE(back->FindComponent("Images"), nullptr);
    // The form reads back and writes again byte for byte; its table is the one the component
    // builds itself, and the other palette's table is as it was.
    TMemoryStream built, builtBinary;
    built.LoadFromFile(out.string());
    // Text and binary results both pass through this conversion, so one comparison with the
    // toolkit's bytes serves the two shapes.
    FormToBinary(built, builtBinary);
    EXPECT_EQ(Bytes(builtBinary.Bytes().begin(), builtBinary.Bytes().end()), again) << shape;
    for (const char* name : {"Plain", "Own"}) {
      auto* p = static_cast<TDIBPalette*>(back->FindComponent(name));
      // A copy is needed because the pointer leads to the component's own table, which the next
      // call may rebuild.
      const Bytes stored(p->Table(), p->Table() + kPaletteTableSize);
      p->SetUseTable(true);
      EXPECT_EQ(Bytes(p->Table(), p->Table() + kPaletteTableSize), stored) << name;
    }
  }
}

TEST_F(PaletteCommand, ColoursChosenForAnImageShowItsColoursExactly) {
  // Four flat colours and a transparent corner that does not count.
  TMemoryDIB image(40, 30);
  const Cardinal colours[4] = {0xFFC01020u, 0xFF20A040u, 0xFF3050F0u, 0xFFFFFF00u};
  // Blocks of 10 by 15 pixels cycle through the colours: at x = 35, y = 20 the index is (3 + 1) %
  // 4 = 0.
  for (Integer y = 0; y < 30; ++y)
    for (Integer x = 0; x < 40; ++x) image.SetPixel(x, y, colours[(x / 10 + y / 15) % 4]);
  // Alpha is zero here. If this pixel were counted, the command would report 5 colours and not 4.
  image.SetPixel(0, 0, 0x00123456u);
  const Bytes png = EncodePng(image);
  const fs::path pngPath = Dir / "art.png";
  std::ofstream(pngPath, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));

  const fs::path out = Dir / "built.bin";
  ASSERT_EQ(Veneer({"palette", "build", Form.string(), "Own", out.string(), "--colors", pngPath.string()}), 0) << Err.str();
  EXPECT_NE(Out.str().find("Own: 4 colours chosen for"), std::string::npos) << Out.str();
  std::unique_ptr<TForm> back;
  Rewritten(out, back);
  auto* own = static_cast<TDIBPalette*>(back->FindComponent("Own"));
  for (Cardinal c : colours) {
    // Goes the way an 8-bit pixel does: colour to table cell, cell to entry index, index to entry.
    // For 0xFFC01020 the entry must hold peBlue C0, peGreen 10 and peRed 20.
    const PALETTEENTRY& e = own->Entries()[own->Table()[PaletteCellOfPixel(c)]];
    // b0 is blue, b2 red: the entry is the pixel's colour.
    EXPECT_EQ(Cardinal(e.peBlue) << 16 | Cardinal(e.peGreen) << 8 | e.peRed, c & 0xFFFFFFu) << std::hex << c;
  }
  // A picture of many colours gets 235 of them.
  TMemoryDIB wide(256, 64);
  // Red follows x and green follows y, so all 256 * 64 = 16384 pixels differ and the choice has to
  // be cut to the 235 entries available.
  for (Integer y = 0; y < 64; ++y)
    for (Integer x = 0; x < 256; ++x) wide.SetPixel(x, y, 0xFF000000u | Cardinal(x) << 16 | Cardinal(y * 4) << 8 | Cardinal(255 - x));
  const Bytes widePng = EncodePng(wide);
  std::ofstream(Dir / "wide.png", std::ios::binary).write(reinterpret_cast<const char*>(widePng.data()), std::streamsize(widePng.size()));
  // The output already exists from the first build, so this run also has to replace a file.
  ASSERT_EQ(Veneer({"palette", "build", Form.string(), "Own", out.string(), "--colors", (Dir / "wide.png").string()}), 0);
  EXPECT_NE(Out.str().find("Own: 235 colours chosen for"), std::string::npos) << Out.str();
}

TEST_F(PaletteCommand, FailuresWriteNothing) {
  const fs::path out = Dir / "out.bin";
  // The output exists beforehand with known text, so a command that opened it for writing before
  // failing would be caught even if it wrote nothing.
  std::ofstream(out) << "keep";
  struct TCase {
    std::vector<std::string> Args;
    int Code;
    const char* Message;
  };
  const fs::path notPng = Dir / "x.png";
  std::ofstream(notPng) << "not a png";
  const std::vector<TCase> cases = {
      {{"palette", "build", Form.string(), "Nope", out.string()}, 1, "no palette named Nope (it has Plain, Own)"},
      {{"palette", "build", Form.string(), "Own", out.string(), "--colors", notPng.string()}, 1, "not a PNG image"},
      {{"palette", "build", Form.string(), "Own", out.string(), "--colors"}, 2, "veneer palette build: --colors: 1 required IMAGE.png missing"},
      {{"palette", "build", Form.string(), "Own"}, 2, "veneer palette build: OUT is required"},
      {{"palette", (Dir / "missing.bin").string()}, 1, "missing.bin"},
  };
  // The file is read again after every case, so the first command to touch it is the one reported.
  for (const TCase& c : cases) {
    EXPECT_EQ(Veneer(c.Args), c.Code) << c.Message;
    EXPECT_NE(Err.str().find(c.Message), std::string::npos) << Err.str();
    std::ifstream f(out);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "keep");
  }
  // Colours of a size loading refuses are reported, and no table is built for them.
  const fs::path bad = Dir / "bad.bin";
  // 235 entries of 4 bytes make 940, so 939 is one byte short. The messages expected below show
  // that the change lands in Plain.
  const Bytes badForm = test::ReplaceBinary(Original, "DIBPaletteColors", Bytes(939, 1));
  std::ofstream(bad, std::ios::binary).write(reinterpret_cast<const char*>(badForm.data()), std::streamsize(badForm.size()));
  // Listing reports the bad size and still succeeds, while building from those colours is an
  // error.
  ASSERT_EQ(Veneer({"palette", bad.string()}), 0) << Err.str();
  EXPECT_NE(Out.str().find("Plain: UseTable False\n  colours: invalid, 939 bytes instead of 940"), std::string::npos) << Out.str();
  EXPECT_EQ(Veneer({"palette", "build", bad.string(), "Plain", out.string()}), 1);
  EXPECT_NE(Err.str().find("Plain stores 939 bytes of colours instead of 940; give --colors"), std::string::npos) << Err.str();
  std::ifstream f(out);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(f), {}), "keep");
}

TEST_F(PaletteCommand, AFormBuiltForItsArtworkRendersAtEightBitsThroughItsTable) {
  // A tiled image container, its list and a palette after it, as a user would assemble them.
  const char* text = R"(object Form1: TForm
  Left = 0
  Top = 0
  BorderStyle = bsNone
  ClientHeight = 48
  ClientWidth = 96
  object Images: TDIBImageList
  end
  object Back: TDIBImageContainer
    Left = 0
    Top = 0
    Width = 96
    Height = 48
    DIBImageList = Images
    IndexImage = 0
    TileMethod = tmTile
  end
  object Palette: TDIBPalette
    UseTable = False
  end
end
)";
  std::ofstream(Dir / "form.txt") << text;
  // Tiled over 96 by 48, the picture repeats two and a half times or so across and exactly twice
  // down.
  TMemoryDIB picture(40, 24);
  // Red reaches 39 * 6 = 234 and green falls to 255 - 230 = 25, so neither spills into its
  // neighbour; x * y can reach 897 and is masked. All 960 pixels differ, far more than the palette
  // holds.
  for (Integer y = 0; y < 24; ++y)
    for (Integer x = 0; x < 40; ++x)
      picture.SetPixel(x, y, 0xFF000000u | Cardinal(x * 6) << 16 | Cardinal(255 - y * 10) << 8 | Cardinal((x * y) & 255));
  const Bytes png = EncodePng(picture);
  std::ofstream(Dir / "art.png", std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  const std::string form = (Dir / "form.txt").string(), withArt = (Dir / "art.txt").string(),
                    built = (Dir / "built.txt").string(), art = (Dir / "art.png").string();
  // The import comes first, and the build reads its output, so the final form holds both the
  // picture and the table chosen for it.
  ASSERT_EQ(Veneer({"images", "import", form, "Images", withArt, art}), 0) << Err.str();
  ASSERT_EQ(Veneer({"palette", "build", withArt, "Palette", built, "--colors", art}), 0) << Err.str();
  // Both renders use the same form and differ only in depth, so the true-colour one can serve as
  // the reference for the other.
  ASSERT_EQ(Veneer({"render", built, (Dir / "true.png").string(), "--client"}), 0) << Err.str();
  ASSERT_EQ(Veneer({"render", built, (Dir / "eight.png").string(), "--client", "--bpp", "8"}), 0) << Err.str();

  std::unique_ptr<TForm> back;
  Rewritten(built, back);
  auto* palette = static_cast<TDIBPalette*>(back->FindComponent("Palette"));
  TImage truth, eight;
  ASSERT_TRUE(LoadPng((Dir / "true.png").string(), truth));
  ASSERT_TRUE(LoadPng((Dir / "eight.png").string(), eight));
  // The loop below addresses 96 by 48 pixels, so a render of another size must stop the test here.
  ASSERT_EQ(eight.Width, 96);
  ASSERT_EQ(eight.Height, 48);
  std::set<Cardinal> colours;
  for (Integer y = 0; y < 48; ++y)
    for (Integer x = 0; x < 96; ++x) {
      // Works out the expected colour by sending the true-colour pixel through the stored table. A
      // renderer that searched for the nearest entry itself could differ wherever the table's
      // cells are coarser.
      const PALETTEENTRY& e = palette->Entries()[palette->Table()[PaletteCellOfPixel(truth.Pixel(x, y))]];
      ASSERT_EQ(eight.Pixel(x, y) & 0xFFFFFFu, Cardinal(e.peBlue) << 16 | Cardinal(e.peGreen) << 8 | e.peRed) << x << "," << y;
      colours.insert(eight.Pixel(x, y) & 0xFFFFFFu);
    }
  // At most 235 colours are possible. The lower bound catches a render that matches its table but
  // has collapsed to a few entries.
  EXPECT_GT(colours.size(), 100u) << "the artwork keeps many of its colours on the 8-bit screen";
}

}  // namespace
}  // namespace veneer::tools
