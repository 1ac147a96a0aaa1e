// The layouts of the slider, the knob and the image control, checked without painting.

#include <gtest/gtest.h>

#include <climits>

#include "controls/ImageGeometry.h"
#include "controls/KnobGeometry.h"
#include "controls/SliderGeometry.h"
#include "dib/DIBError.h"

namespace veneer {
namespace {

constexpr TRect kNone{-1, -1, -1, -1};

// The demo slider: 329 x 31, caps 52 x 31 and 27 x 31, track 201 x 31, pointer 15 x 31.
TSliderParts DemoSliderParts() { return {TSize{52, 31}, TSize{27, 31}, TSize{201, 31}, TSize{15, 31}}; }

TEST(SliderGeometry, DemoSliderLaysCapsTrackAndPointer) {
  const TSliderGeometry g = ComputeSliderGeometry({stHorizontal, 329, 31}, DemoSliderParts());
  EXPECT_EQ(g.End1Rect, Rect(0, 0, 51, 30));
  EXPECT_EQ(g.End2Rect, Rect(301, 0, 327, 30));
  EXPECT_EQ(g.TrackRect, Rect(51, 0, 301, 30));
  EXPECT_EQ(g.OverlayRect, g.TrackRect);
  EXPECT_EQ(g.PointerRect, Rect(51, 0, 65, 30));
  const Integer length = SliderTrackLength(g, stHorizontal);
  EXPECT_EQ(length, 236);
  EXPECT_EQ(SliderPositionToPixel(length, 0, 255, 255), 235);
  EXPECT_EQ(SliderPixelToPosition(length, 0, 255, 236), 255);
  // A request past Max maps to the very end of the track; Max itself falls short of it.
  EXPECT_EQ(SliderPositionToPixel(length, 0, 255, 265), 236);
  EXPECT_EQ(SliderCrossSize(g, stHorizontal), 31);
}

TEST(SliderGeometry, DemoProgressBarHasOverlayInsetAndNoPointer) {
  TSliderLayout layout{stHorizontal, 320, 25};
  layout.OverlayBorderY = 7;
  const TSliderGeometry g =
      ComputeSliderGeometry(layout, {TSize{78, 25}, TSize{27, 25}, TSize{216, 25}, std::nullopt});
  EXPECT_EQ(g.TrackRect, Rect(77, 0, 292, 24));
  EXPECT_EQ(g.OverlayRect, Rect(77, 7, 292, 17));
  EXPECT_EQ(g.PointerRect, kNone);
  const Integer length = SliderTrackLength(g, stHorizontal);
  EXPECT_EQ(length, 215);
  EXPECT_EQ(SliderPositionToPixel(length, 0, 255, 255), 214);
}

TEST(SliderGeometry, VerticalSliderMirrorsTheAxes) {
  TSliderLayout layout{stVertical, 31, 329};
  layout.PointerOffset = 2;
  layout.PointerPos = 10;
  const TSliderGeometry g = ComputeSliderGeometry(
      layout, {TSize{31, 52}, TSize{31, 27}, TSize{21, 201}, TSize{31, 15}});
  EXPECT_EQ(g.End1Rect, Rect(0, 0, 30, 51));
  EXPECT_EQ(g.End2Rect, Rect(0, 301, 30, 327));
  EXPECT_EQ(g.TrackRect, Rect(5, 51, 25, 301));
  EXPECT_EQ(g.PointerRect, Rect(2, 61, 32, 75));
  EXPECT_EQ(SliderTrackLength(g, stVertical), 236);
  EXPECT_EQ(SliderCrossSize(g, stVertical), 31);
}

TEST(SliderGeometry, AbsentPartsKeepTheirStartValues) {
  const TSliderGeometry g = ComputeSliderGeometry({stHorizontal, 100, 20}, {});
  EXPECT_EQ(g.End1Rect, kNone);
  EXPECT_EQ(g.End2Rect, Rect(100, 20, 100, 20));
  EXPECT_EQ(g.TrackRect, kNone);
  EXPECT_EQ(g.PointerRect, kNone);
  // Every absent part counts as one pixel across.
  EXPECT_EQ(SliderCrossSize(g, stHorizontal), 1);
  // A track without caps runs from -1 to the far edge.
  const TSliderGeometry t = ComputeSliderGeometry({stHorizontal, 100, 20}, {std::nullopt, std::nullopt, TSize{10, 8}, std::nullopt});
  EXPECT_EQ(t.TrackRect, Rect(-1, 6, 100, 13));
}

TEST(SliderGeometry, ValueMappingTable) {
  struct Case {
    Integer Length, Min, Max, In, Pixel, Position;
  };
  // Pixel = PositionToPixel(In); Position = PixelToPosition(In).
  const Case cases[] = {
      {236, 0, 255, 0, 0, 0},
      {236, 0, 255, 128, 118, 138},
      {236, 0, 255, -5, 0, 0},         // below the range: clamped
      {236, 50, 100, 75, 115, 66},
      {0, 0, 255, 100, 0, 0},          // no travel: the pointer stays, the value is Min
      {-3, 0, 255, 100, 0, 0},         // a pointer longer than the track: no travel either
      {236, INT_MIN, INT_MAX, 0, 118, INT_MIN},  // the whole Integer range does not overflow
      {236, INT_MIN, INT_MAX, INT_MAX, 235, INT_MAX},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SliderPositionToPixel(c.Length, c.Min, c.Max, c.In), c.Pixel)
        << c.Length << " " << c.Min << ".." << c.Max << " " << c.In;
    EXPECT_EQ(SliderPixelToPosition(c.Length, c.Min, c.Max, c.In), c.Position)
        << c.Length << " " << c.Min << ".." << c.Max << " " << c.In;
  }
}

TEST(SliderGeometry, HugeOffsetsSaturateInsteadOfOverflowing) {
  TSliderLayout layout{stHorizontal, INT_MAX, INT_MAX};
  layout.PointerOffset = INT_MAX;
  layout.OverlayBorderX = 255;
  const TSliderGeometry g = ComputeSliderGeometry(layout, DemoSliderParts());
  EXPECT_EQ(g.PointerRect.Top, INT_MAX);
  EXPECT_EQ(g.End2Rect.Right, INT_MAX - 2);
}

TEST(SliderGeometry, HitTestLeavesTheLastColumnAndRowOut) {
  const TRect r = Rect(10, 10, 20, 20);
  EXPECT_TRUE(HitsRect(r, 10, 10));
  EXPECT_TRUE(HitsRect(r, 19, 19));
  EXPECT_FALSE(HitsRect(r, 20, 15));
  EXPECT_FALSE(HitsRect(r, 15, 20));
  EXPECT_FALSE(HitsRect(kNone, -1, -1));
}

TEST(KnobGeometry, DemoKnobBodyAndPointer) {
  const auto at = [](TAngle a) {
    return ComputeKnobGeometry(38, 38, 6, a, TSize{37, 37}, TSize{12, 12});
  };
  EXPECT_EQ(at(0).MainRect, Rect(1, 1, 38, 38));
  EXPECT_EQ(at(0).PointerRect, Rect(13, 6, 24, 17));
  EXPECT_EQ(at(90).PointerRect, Rect(20, 13, 31, 24));
  EXPECT_EQ(at(180).PointerRect, Rect(13, 20, 24, 31));
  EXPECT_EQ(at(270).PointerRect, Rect(6, 13, 17, 24));
  EXPECT_EQ(at(450).PointerRect, at(90).PointerRect);
  const TKnobGeometry none = ComputeKnobGeometry(38, 38, 6, 0, std::nullopt, std::nullopt);
  EXPECT_EQ(none.MainRect, kNone);
  EXPECT_EQ(none.PointerRect, kNone);
  // A border beyond any size saturates.
  const TKnobGeometry far = ComputeKnobGeometry(38, 38, INT_MIN, 0, std::nullopt, TSize{12, 12});
  EXPECT_EQ(far.PointerRect.Top, INT_MIN);
}

TEST(KnobGeometry, ValueAngleMapping) {
  EXPECT_EQ(KnobPositionToAngle(0, 359, 359), 358);
  EXPECT_EQ(KnobPositionToAngle(50, 100, 100), 351);
  EXPECT_EQ(KnobPositionToAngle(50, 100, 50), 0);
  EXPECT_EQ(KnobAngleToPosition(0, 359, 180), 180);
  EXPECT_EQ(KnobAngleToPosition(0, 100, 359), 100);
  EXPECT_EQ(KnobPositionToAngle(INT_MIN, INT_MAX, INT_MAX), 358);
  EXPECT_EQ(KnobAngleToPosition(INT_MIN, INT_MAX, 359), INT_MAX - 11930464);
}

TEST(ImageGeometry, PlacementTable) {
  struct Case {
    Integer W, H;
    Word IW, IH;
    TAngle Angle;
    double Scale;
    bool Stretch, Center, AutoSize;
    double SX, SY;
    TPoint Box;
    Integer X, Y;
  };
  const Case cases[] = {
      // The demo logo turned by 45 degrees, centred: drawn from (-22, -22) and clipped.
      {103, 103, 103, 103, 45, 100, false, true, false, 100, 100, {146, 146}, -22, -22},
      // AutoSize sizes the control to the box; Center then plays no part.
      {20, 184, 92, 10, 90, 200, false, true, true, 200, 200, {20, 184}, 0, 0},
      // Stretch: whole percentages of the control's size.
      {75, 120, 50, 50, 0, 100, true, false, false, 150, 240, {75, 120}, 0, 0},
      {10, 10, 3, 3, 0, 100, true, false, false, 333, 333, {10, 10}, 0, 0},
      {0, 0, 50, 50, 0, 100, true, false, false, 0, 0, {0, 0}, 0, 0},
  };
  for (const Case& c : cases) {
    const TImagePlacement p =
        PlaceImage(c.W, c.H, c.IW, c.IH, c.Angle, c.Scale, c.Stretch, c.Center, c.AutoSize);
    EXPECT_EQ(p.ScaleX, c.SX);
    EXPECT_EQ(p.ScaleY, c.SY);
    EXPECT_EQ(p.Box, c.Box);
    EXPECT_EQ(p.X, c.X);
    EXPECT_EQ(p.Y, c.Y);
  }
  EXPECT_THROW((void)PlaceImage(10, 10, 60000, 60000, 0, 1e9, false, false, false), EDIBError);
  EXPECT_FALSE(IsRenderableBox({0, 10}));
  EXPECT_FALSE(IsRenderableBox({70000, 1}));
  EXPECT_FALSE(IsRenderableBox({5000, 5000}));
  EXPECT_TRUE(IsRenderableBox({4096, 4096}));
}

}  // namespace
}  // namespace veneer
