// What the slider, knob, image and lens painters draw, against the tests' reference drawing.

#include <gtest/gtest.h>

#include <limits>

#include "controls/ImagePainter.h"
#include "controls/KnobPainter.h"
#include "controls/LensPainter.h"
#include "controls/SliderPainter.h"
#include "tests/controls/ControlsTestSupport.h"

namespace veneer::test {
namespace {

// Paints small seeded pictures through the slider, knob, image and lens painters onto a surface
// preloaded with a background, then compares the pixels with an expectation built from the Ref
// drawing helpers. Pictures enter the painters as entries of an image list, and the looks name
// them by index, so the order of the AddPicture calls decides which number means which part. The
// returned DIB belongs to its list entry; tests use it to set masking, transparency or opacity
// before painting. An empty string from FirstDifference means the two pictures match.
TMemoryDIB* AddPicture(TDIBImageList& List, const TPicture& P) {
  TMemoryDIB* dib = List.DIBImages()->Add()->DIB();
  LoadPicture(*dib, P);
  return dib;
}

class PainterTest : public ::testing::Test {
protected:
  // GoogleTest builds a new fixture for each test, so the list starts empty and the first picture
  // added has index 0.
  TDIBImageList List{nullptr};
};

TEST_F(PainterTest, SliderDrawsTrackOverlayCapsAndPointerInOrder) {
  const TPicture end1 = PatternPicture(5, 10, 1), end2 = PatternPicture(4, 10, 2),
                 main = PatternPicture(8, 6, 3), overlay = PatternPicture(8, 6, 4),
                 pointer = PatternPicture(3, 10, 5), background = PatternPicture(40, 10, 6);
  AddPicture(List, end1);
  AddPicture(List, end2)->SetTransparent(true);  // keyed by its first pixel in memory
  AddPicture(List, main);
  AddPicture(List, overlay);
  TMemoryDIB* p = AddPicture(List, pointer);
  p->SetMasked(true);
  p->SetOpacity(10);  // the entry's own opacity; the paint sets the view's

  TSliderLayout layout{stHorizontal, 40, 10};
  layout.OverlayBorderX = 1;
  layout.PointerPos = 12;
  // These sizes must match the pictures added above, since the geometry is computed from them
  // alone and never sees the list.
  const TSliderParts parts{TSize{5, 10}, TSize{4, 10}, TSize{8, 6}, TSize{3, 10}};
  const TSliderGeometry g = ComputeSliderGeometry(layout, parts);
  // The first five values are list indexes in the order of the AddPicture calls: the two caps,
  // main, overlay, pointer. Then come type, pointer position 12, overlay borders 1 and 0, overlay
  // opacity 100 and pointer opacity 196.
  TSliderLook look{0, 1, 2, 3, 4, stHorizontal, 12, 1, 0, 100, 196, false};

  TMemoryDIB target;
  LoadPicture(target, background);
  PaintSlider(target, &List, g, look);

  TPicture want = background;
  // The track runs one pixel under both caps: it covers columns 4 to 35, while the caps cover 0 to
  // 4 and 35 to 38. Drawing the caps before the track would therefore change columns 4 and 35.
  RefDraw(want, RefStretch(main, 32, 6), 4, 2, TRefMode::Copy);
  // The overlay is stretched to the track less its border on both sides, 32 - 2 * 1 = 30, and only
  // then cut at the pointer: 12 - 1 = 11 columns stay. Cropping before stretching would give
  // different pixels.
  RefDraw(want, RefCrop(RefStretch(overlay, 30, 6), 11, 6), 5, 2, TRefMode::Opacity, 100);
  RefDraw(want, end1, 0, 0, TRefMode::Copy);
  // At(0, 9) is the bottom-left pixel, the first in memory because rows are stored from the bottom
  // up.
  RefDraw(want, end2, 35, 0, TRefMode::Key, 255, end2.At(0, 9));
  // The pointer's left edge is the track's start plus its position, 4 + 12 = 16.
  RefDraw(want, pointer, 16, 0, TRefMode::AlphaOpacity, 196);
  EXPECT_EQ(FirstDifference(PictureOf(target), want), "");
  // List entries can be shared between controls, so painting with opacity 196 must leave the
  // entry's own value alone.
  EXPECT_EQ(p->Opacity(), 10);

  // Design time shows the whole overlay; a pointer at the track's start shows none of it.
  for (const bool whole : {true, false}) {
    look.WholeOverlay = whole;
    look.PointerPos = whole ? 12 : 0;
    LoadPicture(target, background);
    // Only the overlay index is given, and the parts left at their defaults draw nothing, so the
    // overlay is tested alone. With the pointer at 0 the cut width would be 0 - 1, which must come
    // out as no drawing.
    PaintSlider(target, &List, g, TSliderLook{.IndexOverlay = 3, .PointerPos = look.PointerPos,
                                              .OverlayBorderX = 1, .OverlayOpacity = 100,
                                              .WholeOverlay = whole});
    TPicture expect = background;
    if (whole) RefDraw(expect, RefStretch(overlay, 30, 6), 5, 2, TRefMode::Opacity, 100);
    EXPECT_EQ(FirstDifference(PictureOf(target), expect), "") << whole;
  }
}

TEST_F(PainterTest, VerticalSliderOverlayIsCutAlongTheHeight) {
  const TPicture main = PatternPicture(6, 8, 3), overlay = PatternPicture(6, 8, 4),
                 background = PatternPicture(10, 40, 6);
  AddPicture(List, main);
  AddPicture(List, overlay);
  TSliderLayout layout{stVertical, 10, 40};
  layout.OverlayBorderY = 2;
  const TSliderGeometry g =
      ComputeSliderGeometry(layout, {std::nullopt, std::nullopt, TSize{6, 8}, std::nullopt});
  // The right and bottom edges are inclusive: rows -1 to 40 make 42 rows, one beyond each end of
  // the 40-pixel control. The 6 columns from 2 to 7 are centred in the width of 10.
  ASSERT_EQ(g.TrackRect, Rect(2, -1, 7, 40));
  TMemoryDIB target;
  LoadPicture(target, background);
  PaintSlider(target, &List, g,
              TSliderLook{.IndexMain = 0, .IndexOverlay = 1, .SliderType = stVertical,
                          .PointerPos = 9, .OverlayBorderY = 2, .OverlayOpacity = 255});
  TPicture want = background;
  RefDraw(want, RefStretch(main, 6, 42), 2, -1, TRefMode::Copy);
  // The stretched overlay is 42 - 2 * 2 = 38 rows high and starts at -1 + 2 = 1; the pointer at 9
  // less the border of 2 leaves 7 rows.
  RefDraw(want, RefCrop(RefStretch(overlay, 6, 38), 6, 7), 2, 1, TRefMode::Copy);
  EXPECT_EQ(FirstDifference(PictureOf(target), want), "");
}

TEST_F(PainterTest, SliderWithoutImagesOrListDrawsNothing) {
  const TPicture background = PatternPicture(20, 8, 6);
  TMemoryDIB target;
  LoadPicture(target, background);
  const TSliderGeometry g = ComputeSliderGeometry({stHorizontal, 20, 8}, {});
  PaintSlider(target, nullptr, g, TSliderLook{0, 1, 2, 3, 4});
  // Here the list exists but is empty, so all five indexes lie past its end.
  PaintSlider(target, &List, g, TSliderLook{0, 1, 2, 3, 4});
  EXPECT_EQ(FirstDifference(PictureOf(target), background), "");
}

TEST_F(PainterTest, KnobStretchesItsBodyOnePixelLargerAndDrawsThePointer) {
  const TPicture body = PatternPicture(9, 9, 7), pointer = PatternPicture(3, 3, 8),
                 background = PatternPicture(12, 12, 9);
  AddPicture(List, body);
  AddPicture(List, pointer)->SetMasked(true);
  const TKnobGeometry g = ComputeKnobGeometry(12, 12, 1, 90, TSize{9, 9}, TSize{3, 3});
  // Inclusive edges again: 2 to 11 is 10 pixels, so the 9 x 9 body is stretched by one.
  ASSERT_EQ(g.MainRect, Rect(2, 2, 11, 11));
  for (const Byte opacity : {Byte(196), Byte(255)}) {
    TMemoryDIB target;
    LoadPicture(target, background);
    PaintKnob(target, &List, g, 0, 1, opacity);
    TPicture want = background;
    RefDraw(want, RefStretch(body, 10, 10), 2, 2, TRefMode::Copy);
    RefDraw(want, pointer, g.PointerRect.Left, g.PointerRect.Top,
            opacity == 255 ? TRefMode::Alpha : TRefMode::AlphaOpacity, opacity);
    EXPECT_EQ(FirstDifference(PictureOf(target), want), "") << int(opacity);
  }
}

TEST_F(PainterTest, ImageControlCentresAnUnturnedImage) {
  const TPicture image = PatternPicture(10, 8, 10), background = PatternPicture(15, 12, 11);
  AddPicture(List, image)->SetMasked(true);
  TMemoryDIB target;
  LoadPicture(target, background);
  PaintImageControl(target, &List, 15, 12, TImageLook{.IndexImage = 0, .Center = true});
  TPicture want = background;
  // Control and image sizes are halved separately, each rounding down: 15 / 2 - 10 / 2 = 2 and 12
  // / 2 - 8 / 2 = 2.
  RefDraw(want, image, 7 - 5, 6 - 4, TRefMode::Alpha);
  EXPECT_EQ(FirstDifference(PictureOf(target), want), "");
}

TEST_F(PainterTest, ImageControlRefusesPicturesItCannotRender) {
  const TPicture background = PatternPicture(15, 12, 11);
  AddPicture(List, PatternPicture(10, 8, 10));
  struct Case {
    double Scale;
    bool Stretch;
    Integer W, H;
  };
  // Scale 0 and a stretch into a control without size have no picture; a scale past any
  // surface and a scale that is not a number are refused.
  for (const Case c : {Case{0, false, 15, 12}, Case{100, true, 0, 12}, Case{1e9, false, 15, 12},
                       Case{std::numeric_limits<double>::quiet_NaN(), false, 15, 12}}) {
    TMemoryDIB target;
    LoadPicture(target, background);
    // The case's size is passed as the control's size while the target stays 15 x 12, so a stray
    // drawing would still show.
    PaintImageControl(target, &List, c.W, c.H,
                      TImageLook{.IndexImage = 0, .Scale = c.Scale, .Stretch = c.Stretch});
    EXPECT_EQ(FirstDifference(PictureOf(target), background), "") << c.Scale;
  }
  TPoint box;
  EXPECT_FALSE(ImageControlAutoSize(&List, TImageLook{.IndexImage = 0, .Scale = 1e9}, box));
  EXPECT_FALSE(ImageControlAutoSize(&List, TImageLook{.IndexImage = 5}, box));
  // The 10 x 8 image at 200 percent is 20 x 16, and the quarter turn swaps the sides to 16 x 20.
  ASSERT_TRUE(ImageControlAutoSize(&List, TImageLook{.IndexImage = 0, .Angle = 90, .Scale = 200}, box));
  EXPECT_EQ(box, Point(16, 20));
}

// The lens of a 16 x 16 magnifier at scale 200, angle 0: view pixel (x, y) shows the
// background at (8 + (x - 8) / 2, 7 - (7 - y) / 2), divisions truncating toward zero, as the
// resampling steps by half a pixel from the centre (image rows counted from the bottom).
TEST_F(PainterTest, LensEnlargesMasksBlendsAndFrames) {
  const TPicture background = PatternPicture(16, 16, 12), mask = PatternPicture(14, 14, 13),
                 frame = PatternPicture(16, 16, 14);
  TMemoryDIB* maskDIB = AddPicture(List, mask);
  TMemoryDIB* frameDIB = AddPicture(List, frame);
  frameDIB->SetMasked(true);
  TMemoryDIB target, view;
  LoadPicture(target, background);
  // The first 200 is the scale in percent, the second the opacity; the angle lies between them.
  PaintLens(target, view, 200, 0, 200, maskDIB, frameDIB);

  TPicture lens = MakePicture(16, 16, [&](Integer x, Integer y) {
    // Columns 0 to 15 show background columns 4 to 11. Truncation toward zero makes the middle
    // uneven: x = 7, 8 and 9 all give column 8, and y = 6, 7 and 8 all give row 7.
    return background.At(8 + (x - 8) / 2, 7 - (7 - y) / 2);
  });
  // The mask covers the top-left 14 x 14 pixels; the strips keep the background's alpha.
  for (Integer y = 0; y < 14; ++y)
    for (Integer x = 0; x < 14; ++x)
      lens.At(x, y) = (lens.At(x, y) & 0xFFFFFF) | (mask.At(x, y) & 0xFF000000u);
  TPicture want = background;
  RefDraw(want, lens, 0, 0, TRefMode::AlphaOpacity, 200);
  RefDraw(want, frame, 0, 0, TRefMode::Alpha);
  EXPECT_EQ(FirstDifference(PictureOf(target), want), "");
}

TEST_F(PainterTest, LensAtScale100ShowsTheBackgroundUnchanged) {
  const TPicture background = PatternPicture(16, 16, 12);
  TMemoryDIB target, view;
  LoadPicture(target, background);
  PaintLens(target, view, 100, 0, 255, nullptr, nullptr);
  EXPECT_EQ(FirstDifference(PictureOf(target), background), "");
  // Without a mask the whole square is blended with the opacity.
  PaintLens(target, view, 100, 0, 0, nullptr, nullptr);
  TPicture faded = background;
  // The target still equals the background after the first paint, so it serves again. The
  // expectation goes through the reference blend instead of assuming that opacity 0 leaves the
  // pixels as they were.
  RefDraw(faded, background, 0, 0, TRefMode::Opacity, 0);
  EXPECT_EQ(FirstDifference(PictureOf(target), faded), "");
}

TEST_F(PainterTest, LensWithAnUnusableScaleDrawsOnlyTheFrame) {
  const TPicture background = PatternPicture(16, 16, 12), frame = PatternPicture(16, 16, 14);
  TMemoryDIB* frameDIB = AddPicture(List, frame);
  frameDIB->SetMasked(true);
  for (const double scale : {0.0, 1e-9, std::numeric_limits<double>::quiet_NaN()}) {
    TMemoryDIB target, view;
    LoadPicture(target, background);
    PaintLens(target, view, scale, 0, 255, nullptr, frameDIB);
    TPicture want = background;
    RefDraw(want, frame, 0, 0, TRefMode::Alpha);
    EXPECT_EQ(FirstDifference(PictureOf(target), want), "") << scale;
  }
}

// The lens resamples straight into its view; the same paint done step by step as described
// (a copy of the background with the lens's angle and scale drawn into a fresh surface, the
// mask's alpha stamped on, the result blended, the frame over it) gives the same pixels.
TEST_F(PainterTest, LensMatchesTheStepByStepPaint) {
  const Integer n = 45;
  // The mask is 5 columns narrower and 3 rows lower than the lens, so the edge strips without mask
  // are compared too.
  const TPicture background = PatternPicture(n, n, 20), mask = PatternPicture(40, 42, 21),
                 frame = PatternPicture(n, n, 22);
  TMemoryDIB* maskDIB = AddPicture(List, mask);
  TMemoryDIB* frameDIB = AddPicture(List, frame);
  frameDIB->SetMasked(true);
  for (const TAngle angle : {TAngle(0), TAngle(30), TAngle(200)})
    for (const double scale : {100.0, 200.0, 37.5, -150.0}) {
      TMemoryDIB target, view;
      LoadPicture(target, background);
      PaintLens(target, view, scale, angle, 170, maskDIB, frameDIB);

      TMemoryDIB expected, a, b(n, n);
      LoadPicture(expected, background);
      // Scale and angle are set on a copy because expected is later the surface drawn onto.
      a.Assign(&expected);
      a.SetScale(scale);
      a.SetAngle(angle);
      // Four bytes per pixel are cleared, so pixels the turned or shrunken copy does not reach
      // have a known value.
      std::fill_n(b.Bits(), size_t(n) * n * 4, Byte(0));
      a.Draw(0, 0, n, n, b, 0, 0);
      maskDIB->DrawAlpha(0, 0, n, n, b, 0, 0);
      // Masking makes the blend use the alpha stamped by DrawAlpha, so it must be on before b is
      // drawn.
      b.SetMasked(true);
      b.SetOpacity(170);
      b.Draw(0, 0, n, n, expected, 0, 0);
      frameDIB->Draw(0, 0, n, n, expected, 0, 0);
      EXPECT_EQ(FirstDifference(PictureOf(target), PictureOf(expected)), "")
          << angle << " " << scale;
    }
}

}  // namespace
}  // namespace veneer::test
