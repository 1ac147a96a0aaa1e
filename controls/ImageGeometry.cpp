/*
 * Works out the scales, rotated box and position without drawing anything, so painting code only
 * has to apply the result.
 */
#include "controls/ImageGeometry.h"

#include "dib/Rotation.h"

namespace veneer {

TImagePlacement PlaceImage(Integer Width, Integer Height, Word ImageWidth, Word ImageHeight,
                           TAngle Angle, double Scale, bool Stretch, bool Center, bool AutoSize) {
  TImagePlacement p;
  p.ScaleX = p.ScaleY = Scale;
  if (Stretch && ImageWidth > 0 && ImageHeight > 0) {
    // The percentage is cut off, not rounded: a width of 100 over an image width of 30 gives 333.
    p.ScaleX = double(Int64(Width) * 100 / ImageWidth);
    p.ScaleY = double(Int64(Height) * 100 / ImageHeight);
  }
  p.Box = GetRotatedSize(ImageWidth, ImageHeight, TAngle(Angle % 360), p.ScaleX, p.ScaleY);
  if (Center && !AutoSize) {
    p.X = Integer(Int64(Width) / 2 - p.Box.X / 2);
    p.Y = Integer(Int64(Height) / 2 - p.Box.Y / 2);
  }
  return p;
}

}  // namespace veneer
