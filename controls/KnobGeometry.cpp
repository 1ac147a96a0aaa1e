/*
 * Works out where a knob's body and pointer lie and converts between values and angles, keeping no
 * state. Products and sums run in Int64 and are narrowed only at the end, so extreme sizes clamp
 * instead of wrapping.
 */
#include "controls/KnobGeometry.h"

#include <algorithm>

#include "controls/SliderGeometry.h"
#include "dib/Rotation.h"

namespace veneer {

TKnobGeometry ComputeKnobGeometry(Integer Width, Integer Height, Integer BorderSize,
                                  TAngle PointerAngle, std::optional<TSize> Main,
                                  std::optional<TSize> Pointer) {
  const Int64 W = Width, H = Height;
  TKnobGeometry g;
  if (Main) {
    const Int64 left = W / 2 - Main->cx / 2, top = H / 2 - Main->cy / 2;
    g.MainRect = {SaturateInteger(left), SaturateInteger(top), SaturateInteger(left + Main->cx),
                  SaturateInteger(top + Main->cy)};
  }
  if (Pointer) {
    const Int64 w = Pointer->cx, h = Pointer->cy;
    const Int64 rx = W / 2 - BorderSize - w / 2, ry = H / 2 - BorderSize - h / 2;
    const unsigned a = PointerAngle % 360u;
    // With W 100, BorderSize 10 and w 20, rx is 30; a sine entry of 256 gives left 70, so the
    // pointer covers 70..89.
    const Int64 left = rx * SinTable()[a] / 256 + W / 2 - w / 2;
    const Int64 top = H / 2 - ry * CosTable()[a] / 256 - h / 2;
    g.PointerRect = {SaturateInteger(left), SaturateInteger(top), SaturateInteger(left + w - 1),
                     SaturateInteger(top + h - 1)};
  }
  return g;
}

TAngle KnobPositionToAngle(Integer Min, Integer Max, Integer Position) {
  const Int64 range = ValueRange(Min, Max);
  // Guards the division below; an empty range has no angle but 0.
  if (range <= 0) return 0;
  return TAngle(std::clamp<Int64>((Int64(Position) - Min) * 359 / range, 0, 359));
}

Integer KnobAngleToPosition(Integer Min, Integer Max, TAngle Angle) {
  const Int64 range = ValueRange(Min, Max);
  // A range of 0 yields Min for any angle, so no guard is needed.
  return SaturateInteger(range * Angle / 360 + Min);
}

}  // namespace veneer
