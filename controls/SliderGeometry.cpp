/*
 * Lays out a slider's parts and converts between its values and pixel offsets along the track.
 * ComputeSliderGeometry places the caps first because the track spans between them, then the
 * overlay and the pointer, which are measured from the track. SliderTrackLength reduces that
 * result to the pointer's travel, the length the value, pixel and page-step conversions work with.
 * Nothing is kept between calls.
 */
#include "controls/SliderGeometry.h"

#include <algorithm>

namespace veneer {

namespace {

// An inclusive rectangle of the image's size with its top-left corner at (Left, Top).
TRect PlaceImage(Int64 Left, Int64 Top, TSize Size) {
  return {SaturateInteger(Left), SaturateInteger(Top), SaturateInteger(Left + Size.cx - 1),
          SaturateInteger(Top + Size.cy - 1)};
}

Int64 Along(const TRect& R, TSliderType Type) {
  return Type == stHorizontal ? Int64(R.Right) - R.Left + 1 : Int64(R.Bottom) - R.Top + 1;
}

Int64 Across(const TRect& R, TSliderType Type) {
  return Type == stHorizontal ? Int64(R.Bottom) - R.Top + 1 : Int64(R.Right) - R.Left + 1;
}

}  // namespace

TSliderGeometry ComputeSliderGeometry(const TSliderLayout& L, const TSliderParts& Parts) {
  const bool horizontal = L.SliderType == stHorizontal;
  const Int64 W = L.Width, H = L.Height;
  TSliderGeometry g;
  // The track takes its far end from this rectangle, so without a second cap it runs to W or H
  // instead of collapsing to -1.
  g.End2Rect = {L.Width, L.Height, L.Width, L.Height};

  if (Parts.End1) {
    const TSize s = *Parts.End1;
    // The two halves truncate separately: an image 15 high in a height of 31 starts at 15 - 7 = 8
    // and ends at 22.
    g.End1Rect = horizontal ? PlaceImage(0, H / 2 - s.cy / 2, s)
                            : PlaceImage(W / 2 - s.cx / 2, 0, s);
  }
  if (Parts.End2) {
    const TSize s = *Parts.End2;
    // A cap 27 wide in a width of 200 covers columns 172 to 198, leaving column 199 free.
    g.End2Rect = horizontal ? PlaceImage(W - 1 - s.cx, H / 2 - s.cy / 2, s)
                            : PlaceImage(W / 2 - s.cx / 2, H - 1 - s.cy, s);
  }
  if (Parts.Main) {
    const TSize s = *Parts.Main;
    // The track spans from the first cap's far corner to the second cap's near corner, so it
    // overlaps each cap by one pixel; across, it is centred at its own size.
    g.TrackRect = {g.End1Rect.Right, g.End1Rect.Bottom, g.End2Rect.Left, g.End2Rect.Top};
    if (horizontal) {
      const TRect r = PlaceImage(0, H / 2 - s.cy / 2, s);
      g.TrackRect.Top = r.Top;
      g.TrackRect.Bottom = r.Bottom;
    } else {
      const TRect r = PlaceImage(W / 2 - s.cx / 2, 0, s);
      g.TrackRect.Left = r.Left;
      g.TrackRect.Right = r.Right;
    }
  }
  g.OverlayRect = {SaturateInteger(Int64(g.TrackRect.Left) + L.OverlayBorderX),
                   SaturateInteger(Int64(g.TrackRect.Top) + L.OverlayBorderY),
                   SaturateInteger(Int64(g.TrackRect.Right) - L.OverlayBorderX),
                   SaturateInteger(Int64(g.TrackRect.Bottom) - L.OverlayBorderY)};
  if (Parts.Pointer) {
    const TSize s = *Parts.Pointer;
    g.PointerRect = horizontal
        ? PlaceImage(Int64(g.TrackRect.Left) + L.PointerPos, H / 2 + L.PointerOffset - s.cy / 2, s)
        : PlaceImage(W / 2 + L.PointerOffset - s.cx / 2, Int64(g.TrackRect.Top) + L.PointerPos, s);
  }
  return g;
}

Integer SliderTrackLength(const TSliderGeometry& G, TSliderType Type) {
  // A track from 51 to 172 is 122 pixels long; with a pointer of 15 the travel is 107.
  return SaturateInteger(Along(G.TrackRect, Type) - Along(G.PointerRect, Type));
}

Integer SliderCrossSize(const TSliderGeometry& G, TSliderType Type) {
  const Int64 s = std::max({Across(G.End1Rect, Type), Across(G.End2Rect, Type),
                            Across(G.TrackRect, Type), Int64(0)});
  return SaturateInteger(s);
}

Integer SliderPositionToPixel(Integer TrackLength, Integer Min, Integer Max, Integer V) {
  const Int64 range = ValueRange(Min, Max);
  if (TrackLength <= 0 || range <= 0) return 0;
  // |V - Min| < 2^32 and TrackLength < 2^31: the product fits 64 bits.
  const Int64 p = Int64(TrackLength) * (Int64(V) - Min) / range;
  // Dividing by the count of values keeps Max short of the end: in 0..100 over 107 pixels, 100
  // lands on 107 * 100 / 101 = 105. The clamp catches a V outside Min..Max.
  return Integer(std::clamp<Int64>(p, 0, TrackLength));
}

Integer SliderPixelToPosition(Integer TrackLength, Integer Min, Integer Max, Integer P) {
  const Int64 range = ValueRange(Min, Max);
  // A positive range also means Min <= Max, which std::clamp needs below.
  if (TrackLength <= 0 || range <= 0) return Min;
  // P equal to TrackLength gives Max + 1 before the clamp. Truncation means this is no exact
  // inverse: pixel 105 of the example above gives 99, not 100.
  const Int64 v = range * P / TrackLength + Min;
  return Integer(std::clamp<Int64>(v, Min, Max));
}

Int64 SliderPageStep(Integer TrackLength, Integer Min, Integer Max, Integer Distance) {
  const Int64 range = ValueRange(Min, Max);
  if (TrackLength <= 0 || range <= 0 || Distance <= 0) return 0;
  // In 0..100 over 107 pixels, a distance of 20 steps 101 * 20 / 107 = 18 values.
  return std::min(range * Distance / TrackLength, range - 1);
}

}  // namespace veneer
