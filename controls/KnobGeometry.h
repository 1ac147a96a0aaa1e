#pragma once
// The knob's layout as pure functions: the body centred in the control, the pointer on an
// ellipse around the centre at the knob's angle, and the mapping between values and angles.

#include <optional>

#include "platform/core/Types.h"

namespace veneer {

/// The knob's two rectangles. PointerRect is inclusive (Right = Left + width - 1); MainRect's
/// Right and Bottom lie one pixel further (Right = Left + width), and the body is stretched to
/// that one pixel more. Both are (-1, -1, -1, -1) without their image.
struct TKnobGeometry {
  /// The body's rectangle.
  TRect MainRect{-1, -1, -1, -1};
  /// The pointer's rectangle.
  TRect PointerRect{-1, -1, -1, -1};
  friend bool operator==(const TKnobGeometry&, const TKnobGeometry&) = default;
};

/// Body and pointer of a Width x Height knob. The pointer's top-left corner is
///   (rx * Sin[a] / 256 + W / 2 - w / 2, H / 2 - ry * Cos[a] / 256 - h / 2)
/// with rx = W / 2 - BorderSize - w / 2 and ry likewise, so it circles the centre at
/// BorderSize inside the edges, angle 0 at the top, clockwise. Angle is taken modulo 360;
/// coordinates that would leave the 32-bit range saturate.
[[nodiscard]] TKnobGeometry ComputeKnobGeometry(Integer Width, Integer Height, Integer BorderSize,
                                                TAngle PointerAngle, std::optional<TSize> Main,
                                                std::optional<TSize> Pointer);

/// (Position - Min) * 359 / Range: Max lands at most on 358.
[[nodiscard]] TAngle KnobPositionToAngle(Integer Min, Integer Max, Integer Position);
/// Range * Angle / 360 + Min.
[[nodiscard]] Integer KnobAngleToPosition(Integer Min, Integer Max, TAngle Angle);

}  // namespace veneer
