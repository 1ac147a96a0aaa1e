// veneer shape: a PNG silhouette becomes a shaper's stored shape (in every shape of form), the
// stored shape is drawn back as the same silhouette, and bad input fails clearly, writing nothing.

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "controls/ControlsClasses.h"
#include "controls/FormShaper.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "tools/Commands.h"
#include "tools/Png.h"
#include "tests/tools/CommandFixture.h"

namespace veneer::tools {
namespace {

namespace fs = std::filesystem;

// Root of the test forms, a plain component rather than a real form, so that a stored form can be
// loaded and its parts looked up without a window.
class TShapeRoot : public TComponent {
  VENEER_CLASS(TShapeRoot, TComponent)
public:
  explicit TShapeRoot(TComponent* AOwner) : TComponent(AOwner) {}
  // Every owned component is reported as a child, in index order. Ownership is the only link used,
  // so Other and the shaper, which have no place on screen, are listed next to the panel.
  void GetChildren(const TGetChildProc& Proc, TComponent*) override {
    for (Integer i = 0; i < ComponentCount(); ++i) Proc(Components(i));
  }
};
// Runs during static initialization, before any test, because loading looks up "TShapeRoot" by
// name. The comma expression only gives the call a value to initialize the constant with.
[[maybe_unused]] const bool kRegistered = (RegisterClass(TShapeRoot::StaticClass()), true);

// A 9 x 6 silhouette: '#' alpha 255, '+' alpha 128 (inside), '-' alpha 127 (outside), '.' 0.
const char* const kMask[] = {
    "..+###+..",
    ".#######.",
    "#########",
    "###-.-###",
    "###...###",
    ".-.......",
};

// The silhouette as rectangles with right and bottom exclusive, from top to bottom and then left
// to right. Row 0 has columns 2 to 6 inside, giving {2, 0, 7, 1}. Rows 3 and 4 have the same runs
// once '-' counts as outside, so they merge into two rectangles from 3 to 5. Row 5 has nothing
// inside and gives none.
const std::vector<TRect> kMaskRects = {{2, 0, 7, 1}, {1, 1, 8, 2}, {0, 2, 9, 3}, {0, 3, 3, 5}, {6, 3, 9, 5}};

class ShapeCommand : public CommandTest {
protected:
  ShapeCommand() : CommandTest("shape") {}
  // The control classes are registered first, since the form names TPanel and TDIBFormShaper. The
  // base set-up must come before the first use of Dir.
  void SetUp() override {
    RegisterControlsClasses();
    CommandTest::SetUp();
    TMemoryDIB mask(9, 6);
    for (Integer y = 0; y < 6; ++y)
      for (Integer x = 0; x < 9; ++x) {
        const char c = kMask[y][x];
        // 128 and 127 sit on either side of the inside test, so an error of one in the threshold
        // changes the shape.
        const Cardinal alpha = c == '#' ? 255 : c == '+' ? 128 : c == '-' ? 127 : 0;
        // The shift binds tighter than the "or", so alpha lands in the top byte above a fixed
        // color. The unsigned type keeps 255 << 24 in range.
        mask.SetPixel(x, y, alpha << 24 | 0x336699);
      }
    Mask = Dir / "mask.png";
    WritePng(mask, Mask);
    Form = Dir / "form.txt";
    // Target is 9 x 6 because an import refuses a mask whose size differs from the window to
    // shape. Other carries a Tag only so that a test can see it survive the edit.
    WriteText(Form,
              "object Root: TShapeRoot\n"
              "  object Other: TComponent\n"
              "    Tag = 7\n"
              "  end\n"
              "  object Target: TPanel\n"
              "    Width = 9\n"
              "    Height = 6\n"
              "  end\n"
              "  object DIBFormShaper1: TDIBFormShaper\n"
              "    ControlToShape = Target\n"
              "    ClientAreaOnly = False\n"
              "    Active = False\n"
              "  end\n"
              "end\n");
  }
  static void WritePng(const TMemoryDIB& D, const fs::path& P) {
    const std::vector<Byte> png = EncodePng(D);
    TMemoryStream s(png);
    s.SaveToFile(P.string());
  }
  // The span only refers to the bytes of Text, which outlives the stream inside this function.
  static void WriteText(const fs::path& P, const std::string& Text) {
    TMemoryStream s(std::span<const Byte>(reinterpret_cast<const Byte*>(Text.data()), Text.size()));
    s.SaveToFile(P.string());
  }
  static std::unique_ptr<TShapeRoot> Load(const fs::path& P) { return LoadRoot<TShapeRoot>(P); }

  fs::path Form, Mask;
};

TEST_F(ShapeCommand, ImportStoresTheSilhouetteAsSortedBandsInEveryFormShape) {
  TMemoryStream text, bin, res;
  text.LoadFromFile(Form.string());
  FormToBinary(text, bin);
  // The first conversion has read the stream to its end, so it is rewound before the second, which
  // writes the resource form.
  text.SetPosition(0);
  FormToBinary(text, res, true);
  bin.SaveToFile((Dir / "form.bin").string());
  res.SaveToFile((Dir / "form.res").string());

  for (const char* name : {"form.txt", "form.bin", "form.res"}) {
    SCOPED_TRACE(name);
    const fs::path in = Dir / name, out = Dir / (std::string("new-") + name);
    // The shaper is named in lower case while the form spells it DIBFormShaper1: names match in
    // any case, and the summary repeats the name as typed.
    ASSERT_EQ(Veneer({"shape", "import", in.string(), "dibformshaper1", Mask.string(), out.string()}), 0) << Err.str();
    // The bounds end at 5 and not at the mask's height of 6, because row 5 has no pixel inside.
    EXPECT_EQ(Out.str(), "dibformshaper1: 5 rectangles, bounds 0, 0, 9, 5, 116 bytes\n");
    TMemoryStream a, b;
    a.LoadFromFile(in.string());
    b.LoadFromFile(out.string());
    EXPECT_EQ(DetectFormFormat(b), DetectFormFormat(a)) << "the form keeps its shape";

    auto root = Load(out);
    auto* shaper = As<TDIBFormShaper>(root->FindComponent("DIBFormShaper1"));
    // The expected bytes are built from the rectangles written out by hand above, so the
    // conversion from picture to rectangles is checked independently.
    const std::vector<Byte> expected = BuildShapeRegionData(kMaskRects);
    EXPECT_EQ(std::vector<Byte>(shaper->RegionData().begin(), shaper->RegionData().end()), expected);
    EXPECT_EQ(root->FindComponent("Other")->Tag(), 7) << "the rest of the form is untouched";

    // A second import replaces the value instead of adding one.
    ASSERT_EQ(Veneer({"shape", "import", out.string(), "DIBFormShaper1", Mask.string(), out.string()}), 0) << Err.str();
    // The second import read and wrote the same file. The first result is still held in b, loaded
    // before it was overwritten; a second stored value beside the first would make c larger.
    TMemoryStream c;
    c.LoadFromFile(out.string());
    EXPECT_EQ(c.Size(), b.Size());
  }
}

TEST_F(ShapeCommand, ExportDrawsTheStoredShapeBackAsTheSilhouette) {
  const fs::path shaped = Dir / "shaped.txt", png = Dir / "shape.png";
  ASSERT_EQ(Veneer({"shape", "import", Form.string(), "DIBFormShaper1", Mask.string(), shaped.string()}), 0) << Err.str();
  ASSERT_EQ(Veneer({"shape", "export", shaped.string(), "DIBFormShaper1", png.string()}), 0) << Err.str();
  // The exported picture has the size of the shape's bounds, 9 x 5, so the empty last row of the
  // mask is gone.
  EXPECT_EQ(Out.str(), png.string() + ": 9 x 5, 5 rectangles\n");
  TMemoryDIB drawn;
  DecodePng(png.string(), drawn);
  ASSERT_EQ(drawn.Width(), 9);
  ASSERT_EQ(drawn.Height(), 5);
  // The bounds start at 0, 0, so picture and mask share coordinates.
  for (Integer y = 0; y < 5; ++y)
    for (Integer x = 0; x < 9; ++x) {
      const char c = kMask[y][x];
      const bool inside = c == '#' || c == '+';
      // Only inside or outside is stored: the mask's color and its partial alpha come back as
      // opaque white or fully transparent.
      EXPECT_EQ(drawn.Pixel(x, y), inside ? 0xFFFFFFFFu : 0u) << x << "," << y;
    }
}

TEST_F(ShapeCommand, BadInputFailsClearlyAndWritesNothing) {
  TMemoryDIB empty(9, 6), small(4, 4);
  // Each pixel gets alpha 127, one below the threshold, so the picture is not blank and yet has
  // nothing inside.
  for (Integer y = 0; y < 6; ++y)
    for (Integer x = 0; x < 9; ++x) empty.SetPixel(x, y, 127u << 24);
  for (Integer y = 0; y < 4; ++y)
    for (Integer x = 0; x < 4; ++x) small.SetPixel(x, y, 0xFFFFFFFFu);
  WritePng(empty, Dir / "empty.png");
  WritePng(small, Dir / "small.png");
  WriteText(Dir / "junk.png", "not a picture");
  // The stored value is valid hexadecimal, so the form itself loads; the failure has to come from
  // reading those eight bytes as a shape.
  WriteText(Dir / "damaged.txt",
            "object Root: TShapeRoot\n  object DIBFormShaper1: TDIBFormShaper\n"
            "    FormShape = {0800000020000000}\n  end\nend\n");
  // All cases name the same output, which must never come into being.
  const std::string form = Form.string(), mask = Mask.string(), out = (Dir / "out").string();
  struct Case {
    std::vector<std::string> args;
    int code;
    std::string message;
  };
  // Code 1 marks a sound command line with unusable content, code 2 a missing argument or unknown
  // subcommand. One import passes the mask as the form, so a PNG must be refused as not a stored
  // form.
  const std::vector<Case> cases = {
      {{"shape", "import", form, "DIBFormShaper1", (Dir / "empty.png").string(), out}, 1, "no pixel has an alpha of 128"},
      {{"shape", "import", form, "DIBFormShaper1", (Dir / "junk.png").string(), out}, 1, "not a PNG image"},
      {{"shape", "import", form, "DIBFormShaper1", (Dir / "small.png").string(), out}, 1,
       "small.png is 4 x 4, but the window of Target is 9 x 6: draw the mask at that size"},
      {{"shape", "import", form, "Shaper9", mask, out}, 1, "no component named Shaper9"},
      {{"shape", "import", form, "Other", mask, out}, 1, "Other is a TComponent, not a form shaper"},
      {{"shape", "import", mask, "DIBFormShaper1", mask, out}, 1, "not a stored form"},
      {{"shape", "export", form, "DIBFormShaper1", out}, 1, "DIBFormShaper1 has no shape"},
      {{"shape", "export", (Dir / "damaged.txt").string(), "DIBFormShaper1", out}, 1, "is damaged"},
      {{"shape", "import", form, "DIBFormShaper1", mask}, 2, "veneer shape import: OUT is required"},
      {{"shape", "export", form}, 2, "veneer shape export: SHAPER is required"},
      {{"shape", "draw"}, 2, "veneer shape: unknown subcommand 'draw'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    EXPECT_EQ(Veneer(c.args), c.code);
    EXPECT_NE(Err.str().find(c.message), std::string::npos) << Err.str();
    EXPECT_FALSE(fs::exists(out));
  }
  // Nothing but the inputs is left in the folder (no temporary files).
  std::vector<std::string> left;
  for (const auto& e : fs::directory_iterator(Dir)) left.push_back(e.path().filename().string());
  // Directory iteration has no fixed order, so the names are sorted before the comparison.
  std::sort(left.begin(), left.end());
  // form.txt and mask.png come from SetUp, the other four from this test.
  EXPECT_EQ(left, (std::vector<std::string>{"damaged.txt", "empty.png", "form.txt", "junk.png", "mask.png", "small.png"}));
}

}  // namespace
}  // namespace veneer::tools
