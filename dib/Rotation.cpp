// Angle tables and rotation geometry.

#include "dib/Rotation.h"

#include <cmath>
#include <numbers>

#include "dib/DIBError.h"
#include "platform/core/Exceptions.h"

namespace veneer {

namespace {

// Turns whole-degree angles, percent scales and target sizes into the integers that rotated
// drawing works with. Sines and cosines are tabulated once, scaled by 256, and ComputeRotateSteps
// divides them by the scale to get the source movement per target column and row. Those steps and
// the box of GetRotatedSize pass through RoundToInteger, which raises on a result that does not
// fit, while the start positions wrap instead. GetRotatedSize and AngleBetween compute in floating
// point and leave the tables alone.
struct TAngleTables {
  std::array<Integer, 360> Sin{};
  std::array<Integer, 360> Cos{};
  TAngleTables() {
    for (int d = 0; d < 360; ++d) {
      const double a = d * std::numbers::pi / 180.0;
      Sin[d] = Integer(std::nearbyint(256.0 * std::sin(a)));
      Cos[d] = Integer(std::nearbyint(256.0 * std::cos(a)));
    }
  }
};

const TAngleTables& Tables() noexcept {
  static const TAngleTables tables;
  return tables;
}

// Built during static initialisation, before any surface draws.
[[maybe_unused]] const TAngleTables& gStartupTables = Tables();

// Round, halves to even, into a 32-bit value; out of range is the caller's bad input.
Integer RoundToInteger(double v) {
  const double r = std::nearbyint(v);
  // Written as a negated range test so that NaN, which fails both comparisons, raises too. The
  // lower bound leaves out -2147483648, so ComputeRotateSteps can negate a step without overflow.
  if (!(r >= -2147483647.0 && r <= 2147483647.0)) throw EDIBError("Scale out of range");
  return Integer(r);
}

// 32-bit Integer arithmetic wraps; the start values of huge targets rely on it.
Integer WrapMul(Integer a, Integer b) { return Integer(Cardinal(a) * Cardinal(b)); }
Integer WrapSub(Integer a, Integer b) { return Integer(Cardinal(a) - Cardinal(b)); }

}  // namespace

const std::array<Integer, 360>& SinTable() noexcept { return Tables().Sin; }
const std::array<Integer, 360>& CosTable() noexcept { return Tables().Cos; }

TPoint GetRotatedSize(Word AWidth, Word AHeight, TAngle AAngle, double AScaleX, double AScaleY) {
  const double a = AAngle * std::numbers::pi / 180.0;
  const double w = std::fabs(AWidth * AScaleX / 100.0);
  const double h = std::fabs(AHeight * AScaleY / 100.0);
  const double c = std::fabs(std::cos(a)), s = std::fabs(std::sin(a));
  return {RoundToInteger(c * w + s * h), RoundToInteger(s * w + c * h)};
}

Integer AngleBetween(Integer CenterX, Integer CenterY, Integer X, Integer Y) {
  if (X == CenterX && Y == CenterY) return 0;
  Integer r = 90;
  if (Y != CenterY) {
    const double t = double(Int64(X) - CenterX) / double(Int64(CenterY) - Y);
    r = Integer(std::nearbyint(std::atan(t) * 180.0 / std::numbers::pi));
  }
  const Integer m = r < 0 ? -r : r;
  // The slope alone cannot tell opposite directions apart, so the quadrant decides. Ten right and
  // ten down gives t = -1, r = -45 and 180 - 45 = 135; straight above gives r = 0 and leaves
  // through the third test as 360.
  if (X >= CenterX && Y >= CenterY) return 180 - m;
  if (X <= CenterX && Y >= CenterY) return 180 + m;
  if (X <= CenterX && Y <= CenterY) return 360 - m;
  return r;
}

TRotateSteps ComputeRotateSteps(Integer DstWidth, Integer DstHeight, TAngle Angle, double ScaleX,
                                double ScaleY) {
  if (ScaleX == 0.0 || ScaleY == 0.0) throw EZeroDivide("Floating point division by zero");
  const double sx = ScaleX / 100.0, sy = ScaleY / 100.0;
  const Integer sinA = SinTable()[Angle % 360], cosA = CosTable()[Angle % 360];
  TRotateSteps st;
  st.C1 = RoundToInteger(cosA / sx);
  st.C2 = RoundToInteger(sinA / sy);
  st.C3 = RoundToInteger(-sinA / sx);
  st.C4 = RoundToInteger(cosA / sy);
  const Integer hw = DstWidth / 2, hh = DstHeight / 2;
  // Chosen so that the source position is 0 at target column hw and row hh. At angle 0, 100
  // percent and a width of 100, the start is -256 * 50 = -12800, and 50 columns of 256 bring it to
  // 0.
  st.P0 = WrapSub(WrapMul(-st.C1, hw), WrapMul(st.C3, hh));
  st.Q0 = WrapSub(WrapMul(-st.C2, hw), WrapMul(st.C4, hh));
  return st;
}

}  // namespace veneer
