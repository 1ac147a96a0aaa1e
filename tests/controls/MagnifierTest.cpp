// The magnifier in a stored form on the headless display: the lens shows what lies under it.

#include <limits>

#include "controls/Image.h"
#include "controls/Magnifier.h"
#include "tests/controls/ControlsTestSupport.h"

namespace veneer::test {
namespace {

class MagnifierTest : public ControlsTest {
protected:
  // A 200 x 200 container filled by an image control ("Under", image 0), a 60 x 60 lens at
  // (30, 40) with a 56 x 56 mask (image 1) and a 60 x 60 frame (image 2), scale 200, angle 30,
  // and a small image control ("Top", image 3) after the lens.
  void Load(const std::string& LensExtra = "") {
    Under = PatternPicture(200, 200, 51);
    Mask = PatternPicture(56, 56, 52);
    Frame = MakePicture(60, 60, [](Integer x, Integer y) {
      const bool rim = x < 3 || y < 3 || x >= 57 || y >= 57;
      return rim ? 0xFF102030u : 0x00000000u;
    });
    Other = PatternPicture(200, 200, 54);
    std::vector<TStoredImage> images{{Under}, {Mask}, {Frame, true}, {SolidPicture(8, 8, 0xFFFFFFFF)}, {Other}};
    for (Cardinal seed = 0; seed < 6; ++seed) images.push_back({PatternPicture(2, 2, seed)});
    LoadForm(ControlsForm(
        200, 200,
        ObjectText(4, "Under", "TDIBImage", 0, 0, 200, 200, "IndexImage = 0\nDIBImageList = Images") +
            ObjectText(4, "Lens", "TDIBMagnifier", 30, 40, 60, 60,
                       "IndexMain = 2\nIndexMagnifyMask = 1\nScale = 200\nAngle = 30\nMagnifyOpacity = 200\n"
                       "DIBImageList = Images",
                       LensExtra) +
            ObjectText(4, "Top", "TDIBImage", 150, 150, 8, 8, "IndexImage = 3\nDIBImageList = Images"),
        ImageListText("Images", images)));
    Lens = Find<TDIBMagnifier>("Lens");
  }

  // The lens over Below (the composed picture under it) by the reference drawing.
  TPicture ExpectedLens(const TPicture& Below, Integer Angle, double Scale, Byte Opacity) {
    const Integer L = Lens->Left(), T = Lens->Top(), W = Lens->Width(), H = Lens->Height();
    const TPicture patch = MakePicture(W, H, [&](Integer x, Integer y) { return Below.At(L + x, T + y); });
    TPicture view = RefRotate(patch, Angle, Scale, Scale, W, H, patch.At(0, H - 1));
    for (Integer y = 0; y < std::min(H, Mask.Height); ++y)
      for (Integer x = 0; x < std::min(W, Mask.Width); ++x)
        view.At(x, y) = (view.At(x, y) & 0xFFFFFF) | (Mask.At(x, y) & 0xFF000000u);
    TPicture want = patch;
    RefDraw(want, view, 0, 0, Opacity == 255 ? TRefMode::Alpha : TRefMode::AlphaOpacity, Opacity);
    RefDraw(want, Frame, 0, 0, TRefMode::Alpha);
    return Colours(want);
  }
  TPicture ShownLens() { return ClientColours(Lens->Left(), Lens->Top(), Lens->Width(), Lens->Height()); }

  TDIBMagnifier* Lens = nullptr;
  TPicture Under, Mask, Frame, Other;
};

TEST_F(MagnifierTest, LensShowsWhatLiesUnderItEnlargedTurnedMaskedAndFramed) {
  Load();
  EXPECT_EQ(FirstDifference(ShownLens(), ExpectedLens(Under, 30, 200, 200)), "");
  // Outside the lens nothing is magnified.
  EXPECT_EQ(ClientColours(10, 10, 1, 1).At(0, 0), Under.At(10, 10) & 0xFFFFFF);
}

TEST_F(MagnifierTest, ViewMovesWithTheLensAndWithWhatLiesUnderIt) {
  Load();
  Lens->SetBounds(100, 70, 60, 60);
  EXPECT_EQ(FirstDifference(ShownLens(), ExpectedLens(Under, 30, 200, 200)), "");
  // The lens's old place shows the plain background again.
  const TPicture oldPlace =
      MakePicture(60, 30, [&](Integer x, Integer y) { return Under.At(30 + x, 40 + y) & 0xFFFFFF; });
  EXPECT_EQ(FirstDifference(ClientColours(30, 40, 60, 30), oldPlace), "");
  Find<TDIBImage>("Under")->SetIndexImage(4);
  EXPECT_EQ(FirstDifference(ShownLens(), ExpectedLens(Other, 30, 200, 200)), "");
  Lens->SetAngle(0);
  Lens->SetScale(100);
  Lens->SetMagnifyOpacity(255);
  EXPECT_EQ(FirstDifference(ShownLens(), ExpectedLens(Other, 0, 100, 255)), "");
}

// A small change under the lens repaints the whole lens: its enlarged picture lies elsewhere
// in the lens than the changed rectangle itself.
TEST_F(MagnifierTest, AChangeUnderTheLensRecomposesAllOfIt) {
  Load("      Angle = 0\n");
  TDIBImage* small = Find<TDIBImage>("Top");
  small->SetBounds(35, 45, 8, 8);  // under the lens now, yet drawn after it
  small->SendToBack();
  Find<TDIBImage>("Under")->SendToBack();
  (void)Client();
  TPicture below = Under;
  RefDraw(below, SolidPicture(8, 8, 0xFFFFFFFF), 35, 45, TRefMode::Copy);
  EXPECT_EQ(FirstDifference(ShownLens(), ExpectedLens(below, 0, 200, 200)), "");
  small->SetOpacity(0);  // invalidates only its own 8 x 8 pixels
  RefDraw(below, Under, 0, 0, TRefMode::Copy);
  RefDraw(below, SolidPicture(8, 8, 0xFFFFFFFF), 35, 45, TRefMode::Opacity, 0);
  EXPECT_EQ(FirstDifference(ShownLens(), ExpectedLens(below, 0, 200, 200)), "");
}

TEST_F(MagnifierTest, AdjustUpdateRectWidensOnlyRectanglesThatMeetTheLens) {
  Load();
  struct Case {
    TRect In, Out;
  };
  const Case cases[] = {
      {Rect(35, 45, 40, 50), Rect(30, 40, 90, 100)},   // inside
      {Rect(0, 0, 31, 41), Rect(0, 0, 90, 100)},       // one pixel of overlap
      {Rect(0, 0, 30, 40), Rect(0, 0, 30, 40)},        // touching corner: outside
      {Rect(90, 40, 120, 100), Rect(90, 40, 120, 100)},  // right of it
      {Rect(50, 50, 50, 60), Rect(50, 50, 50, 60)},    // empty
  };
  for (const Case& c : cases) {
    TRect r = c.In;
    Lens->AdjustUpdateRect(r);
    EXPECT_EQ(r, c.Out) << c.In.Left << "," << c.In.Top;
  }
}

TEST_F(MagnifierTest, DeletingTheMaskMakesTheLensSquare) {
  Load("      Angle = 0\n");
  delete Lens->DIBImageList()->DIBImages()->Items(1);
  EXPECT_EQ(Lens->IndexMagnifyMask(), -1);
  EXPECT_EQ(Lens->IndexMain(), 1);
  const TPicture patch = MakePicture(60, 60, [&](Integer x, Integer y) { return Under.At(30 + x, 40 + y); });
  TPicture want = patch;
  RefDraw(want, RefRotate(patch, 0, 200, 200, 60, 60, patch.At(0, 59)), 0, 0, TRefMode::Opacity, 200);
  RefDraw(want, Frame, 0, 0, TRefMode::Alpha);
  EXPECT_EQ(FirstDifference(ShownLens(), Colours(want)), "");
}

TEST_F(MagnifierTest, DetachingTheListMovesTheIndexesByTheDeletionRule) {
  Load("      IndexMain = 8\n      IndexMagnifyMask = 9\n");
  Lens->SetDIBImageList(nullptr);
  EXPECT_EQ(Lens->IndexMain(), -1);
  EXPECT_EQ(Lens->IndexMagnifyMask(), 4);
}

TEST_F(MagnifierTest, UnusableScalesAndOddMasksAreNoFault) {
  Load();
  for (const double scale : {0.0, 1e-9, 1e9, -200.0, std::numeric_limits<double>::infinity(),
                             std::numeric_limits<double>::quiet_NaN()}) {
    Lens->SetScale(scale);
    (void)Client();
  }
  Lens->SetScale(0);
  const TPicture patch = MakePicture(60, 60, [&](Integer x, Integer y) { return Under.At(30 + x, 40 + y); });
  TPicture want = patch;
  RefDraw(want, Frame, 0, 0, TRefMode::Alpha);
  EXPECT_EQ(FirstDifference(ShownLens(), Colours(want)), "");
  // A mask larger than the lens, an index past the list, no list at all.
  Lens->SetScale(200);
  Lens->SetIndexMagnifyMask(0);
  (void)Client();
  Lens->SetIndexMagnifyMask(1000);
  Lens->SetIndexMain(-7);
  EXPECT_EQ(Lens->IndexMain(), -1);
  (void)Client();
  Lens->SetDIBImageList(nullptr);
  Lens->SetBounds(0, 0, 0, 0);
  (void)Client();
  Lens->SetBounds(-20, -20, 300, 300);
  (void)Client();
}

}  // namespace
}  // namespace veneer::test
