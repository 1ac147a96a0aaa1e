#pragma once
// Where the image control puts its picture: the scales it draws with, the rotated box and the
// box's top-left corner in the control.

#include "platform/core/Types.h"

namespace veneer {

/// Where and how large the image control draws its picture.
struct TImagePlacement {
  /// The horizontal and vertical scales, percent.
  ///@{
  double ScaleX = 100, ScaleY = 100;
  ///@}
  /// The rotated, scaled picture's bounding box (width X, height Y).
  TPoint Box;
  /// The box's top-left corner in the control.
  ///@{
  Integer X = 0, Y = 0;
  ///@}
};

/// The picture of an ImageWidth x ImageHeight image in a Width x Height control: scaled by
/// Scale, or with Stretch by the whole percentages Width * 100 / ImageWidth and
/// Height * 100 / ImageHeight; turned by Angle; at (0, 0), or with Center and without
/// AutoSize centred (each half truncated separately). Raises EDIBError when the box is beyond
/// 32-bit sizes.
[[nodiscard]] TImagePlacement PlaceImage(Integer Width, Integer Height, Word ImageWidth,
                                         Word ImageHeight, TAngle Angle, double Scale,
                                         bool Stretch, bool Center, bool AutoSize);

/// The largest box the image control renders: a rotated or scaled picture is drawn through a
/// temporary surface of the box's size, which must be a surface size (16-bit sides) and stay
/// within 64 MB. Larger requests draw nothing and do not resize the control.
inline constexpr Int64 kMaxImageBoxPixels = Int64(4096) * 4096;
/// Whether a box of that size can be rendered: positive 16-bit sides within kMaxImageBoxPixels.
[[nodiscard]] constexpr bool IsRenderableBox(TPoint Box) {
  return Box.X > 0 && Box.Y > 0 && Box.X <= 65535 && Box.Y <= 65535 &&
         Int64(Box.X) * Box.Y <= kMaxImageBoxPixels;
}

}  // namespace veneer
