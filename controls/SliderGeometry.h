#pragma once
// The slider's layout as pure functions: from the control's size, orientation and the sizes of
// its images to the five rectangles it paints and hit-tests, and the mapping between values and
// pointer offsets along the track.

#include <optional>

#include "platform/core/Object.h"
#include "platform/core/Types.h"

namespace veneer {

/// Orientation of a slider.
enum TSliderType : Byte { stHorizontal, stVertical };
VENEER_ENUM(TSliderType, stHorizontal, stVertical)

/// The sizes of the slider's images whose indexes are valid; an absent image is nullopt.
struct TSliderParts {
  /// The sizes of the first cap, the second cap, the track and the pointer images.
  ///@{
  std::optional<TSize> End1, End2, Main, Pointer;
  ///@}
};

/// What the layout depends on besides the images.
struct TSliderLayout {
  /// Horizontal or vertical.
  TSliderType SliderType = stHorizontal;
  /// The control's size.
  ///@{
  Integer Width = 0, Height = 0;
  ///@}
  /// The overlay's insets from the track.
  ///@{
  Integer OverlayBorderX = 0, OverlayBorderY = 0;
  ///@}
  /// The pointer's shift across the track.
  Integer PointerOffset = 0;
  /// The pointer's offset along the track, in pixels from the track's start.
  Integer PointerPos = 0;
};

/// The five rectangles, each with inclusive Right and Bottom (Right = Left + width - 1). Absent
/// parts keep the start values: (-1, -1, -1, -1), and (W, H, W, H) for the second cap.
struct TSliderGeometry {
  /// The first cap (left or top).
  TRect End1Rect{-1, -1, -1, -1};
  /// The second cap (right or bottom).
  TRect End2Rect{-1, -1, -1, -1};
  /// The track between the caps.
  TRect TrackRect{-1, -1, -1, -1};
  /// The overlay, the track inset by the overlay borders.
  TRect OverlayRect{-1, -1, -1, -1};
  /// The pointer.
  TRect PointerRect{-1, -1, -1, -1};
  friend bool operator==(const TSliderGeometry&, const TSliderGeometry&) = default;
};

/// Lays the caps at the ends (the second one pixel inside the far edge), the track between
/// them overlapping each cap by a pixel and centred across, the overlay inset by its borders,
/// and the pointer at PointerPos along the track, centred across and shifted by PointerOffset.
/// Coordinates that would leave the 32-bit range saturate.
[[nodiscard]] TSliderGeometry ComputeSliderGeometry(const TSliderLayout& Layout,
                                                    const TSliderParts& Parts);

/// The pixels the pointer can travel: the track's length less the pointer's, along the
/// orientation (an absent pointer counts as one pixel). May be 0 or negative.
[[nodiscard]] Integer SliderTrackLength(const TSliderGeometry& G, TSliderType Type);

/// The largest cross size of the caps and the track (an absent part counts as one pixel),
/// never below 0.
[[nodiscard]] Integer SliderCrossSize(const TSliderGeometry& G, TSliderType Type);

/// Range = Max - Min + 1, in 64 bits so that no Min and Max overflow it.
[[nodiscard]] constexpr Int64 ValueRange(Integer Min, Integer Max) { return Int64(Max) - Min + 1; }

/// TrackLength * (V - Min) / Range, clamped to 0..TrackLength; 0 when the pointer cannot
/// travel (TrackLength <= 0) or the range is empty.
[[nodiscard]] Integer SliderPositionToPixel(Integer TrackLength, Integer Min, Integer Max,
                                            Integer V);

/// Range * P / TrackLength + Min, clamped to Min..Max; Min when the pointer cannot travel.
[[nodiscard]] Integer SliderPixelToPosition(Integer TrackLength, Integer Min, Integer Max,
                                            Integer P);

/// The page step of a track click Distance (>= 0) pixels from the pointer's centre: the
/// values those pixels stand for, Range * Distance / TrackLength, within 0..Range - 1; 0 when
/// the pointer cannot travel. It counts from 0, not from Min, so that the step always goes
/// toward the mouse.
[[nodiscard]] Int64 SliderPageStep(Integer TrackLength, Integer Min, Integer Max, Integer Distance);

/// Whether (X, Y) lies in R by the hit-test rule of the toolkit: Right and Bottom are outside,
/// so the last column and row of an inclusive rectangle do not hit.
[[nodiscard]] constexpr bool HitsRect(const TRect& R, Integer X, Integer Y) {
  return X >= R.Left && X < R.Right && Y >= R.Top && Y < R.Bottom;
}

/// Saturates a 64-bit value into the 32-bit range.
[[nodiscard]] constexpr Integer SaturateInteger(Int64 V) {
  return V < INT32_MIN ? INT32_MIN : V > INT32_MAX ? INT32_MAX : Integer(V);
}

// The value range of the slider and the knob: Max stays above Min across the whole Integer
// range (at its ends the new bound gives way by one), and a step lies in 1..32767.
/// A new Min: any value but the largest Integer, which gives way by one.
[[nodiscard]] constexpr Integer RangeMin(Integer Value) { return Value == INT32_MAX ? Value - 1 : Value; }
/// A new Max: any value but the smallest Integer, which gives way by one.
[[nodiscard]] constexpr Integer RangeMax(Integer Value) { return Value == INT32_MIN ? Value + 1 : Value; }
/// A step brought into 1..32767.
[[nodiscard]] constexpr Word RangeStep(Word Value) { return Value < 1 ? 1 : Value > 32767 ? 32767 : Value; }

}  // namespace veneer
