/*
 * Builds expected pictures one pixel at a time and reports where a painted one departs from them.
 * MakePicture is the shared loop: surface reads, stretching and cropping each hand it a function
 * that picks one pixel, while RefRotate fills its own result. RefDraw puts a finished picture onto
 * a destination through RefCombine, reading what is already there, so layers must be drawn back to
 * front.
 */
#include "tests/controls/ReferenceDrawing.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace veneer::test {

TPicture MakePicture(Integer W, Integer H, const std::function<Cardinal(Integer, Integer)>& F) {
  TPicture p(W, H);
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) p.At(x, y) = F(x, y);
  return p;
}

TPicture PictureOf(const TAbstractSuperDIB& DIB) {
  return MakePicture(DIB.Width(), DIB.Height(), [&](Integer x, Integer y) { return DIB.Pixel(x, y); });
}

void LoadPicture(TAbstractSuperDIB& DIB, const TPicture& Picture) {
  // The surface takes its size first, so that every SetPixel below lands inside it.
  DIB.Resize(Word(Picture.Width), Word(Picture.Height));
  for (Integer y = 0; y < Picture.Height; ++y)
    for (Integer x = 0; x < Picture.Width; ++x) DIB.SetPixel(x, y, Picture.At(x, y));
}

namespace {
// The weights add up to 255 but the divisor is 256, so even the end weights lose a little: s = 200
// at w = 255 gives 51000 / 256 = 199, and w = 0 turns d = 200 into 199.
Cardinal Blend(Cardinal s, Cardinal d, Cardinal w) {
  Cardinal out = d & 0xFF000000u;
  for (int shift = 0; shift < 24; shift += 8) {
    const Cardinal sc = (s >> shift) & 0xFF, dc = (d >> shift) & 0xFF;
    out |= ((sc * w + dc * (255 - w)) / 256) << shift;
  }
  return out;
}
}  // namespace

Cardinal RefCombine(Cardinal Src, Cardinal Dst, TRefMode Mode, Byte Opacity, Cardinal Key) {
  switch (Mode) {
    case TRefMode::Copy: return Src;
    case TRefMode::Opacity: return Blend(Src, Dst, Opacity);
    case TRefMode::Alpha: return Blend(Src, Dst, Src >> 24);
    case TRefMode::AlphaOpacity: return Blend(Src, Dst, (Src >> 24) * Opacity / 256);
    // The top byte takes no part in the key match, and a pixel that is drawn gets a top byte of 0.
    case TRefMode::Key: return (Src & 0xFFFFFF) == (Key & 0xFFFFFF) ? Dst : (Src & 0xFFFFFF);
  }
  return Dst;
}

void RefDraw(TPicture& Dst, const TPicture& Src, Integer X, Integer Y, TRefMode Mode,
             Byte Opacity, Cardinal Key) {
  for (Integer y = 0; y < Src.Height; ++y)
    for (Integer x = 0; x < Src.Width; ++x)
      if (Dst.Inside(X + x, Y + y))
        Dst.At(X + x, Y + y) = RefCombine(Src.At(x, y), Dst.At(X + x, Y + y), Mode, Opacity, Key);
}

TPicture RefStretch(const TPicture& Src, Integer W, Integer H) {
  // W and H are divisors and must not be 0. Rounding down keeps the last index in range: 201
  // columns stretched to 251 give rx = 52481, and x = 250 reads column 200.
  const UInt64 rx = (UInt64(Src.Width) << 16) / UInt64(W), ry = (UInt64(Src.Height) << 16) / UInt64(H);
  return MakePicture(W, H, [&](Integer x, Integer y) {
    const Integer memRow = H - 1 - y;  // rows are anchored at the bottom
    const Integer sx = Integer((UInt64(x) * rx) >> 16), sMemRow = Integer((UInt64(memRow) * ry) >> 16);
    return Src.At(sx, Src.Height - 1 - sMemRow);
  });
}

TPicture RefRotate(const TPicture& Src, Integer Angle, double ScaleX, double ScaleY, Integer W,
                   Integer H, Cardinal Background) {
  const double rad = Angle * 3.14159265358979323846 / 180.0;
  const double sinA = std::nearbyint(256 * std::sin(rad)), cosA = std::nearbyint(256 * std::cos(rad));
  const double sx = ScaleX / 100, sy = ScaleY / 100;
  // Source steps in 1/256 pixel per result pixel, so enlarging shrinks them: at angle 0, c1 is 256
  // for 100 percent and 128 for 200.
  const Int64 c1 = Int64(std::nearbyint(cosA / sx)), c2 = Int64(std::nearbyint(sinA / sy));
  const Int64 c3 = Int64(std::nearbyint(-sinA / sx)), c4 = Int64(std::nearbyint(cosA / sy));
  const Int64 p0 = -c1 * (W / 2) - c3 * (H / 2), q0 = -c2 * (W / 2) - c4 * (H / 2);
  const Int64 hw = Src.Width / 2, hh = Src.Height / 2;
  TPicture out(W, H);
  for (Integer j = 0; j < H; ++j)
    for (Integer i = 0; i < W; ++i) {
      const Int64 r = (q0 + j * c4 + i * c2) / 256, c = (p0 + j * c3 + i * c1) / 256;
      // With a source width of 4, hw is 2 and c may be -1 to 1, so columns 1 to 3 are read and
      // column 0 is not.
      const bool inside = -hh < r && r < hh && -hw < c && c < hw;
      out.At(i, H - 1 - j) =
          inside ? Src.At(Integer(hw + c), Integer(Src.Height - 1 - (hh + r))) : Background;
    }
  return out;
}

TPicture RefCrop(const TPicture& Src, Integer W, Integer H) {
  // At does not check bounds, so W x H must fit within Src.
  return MakePicture(W, H, [&](Integer x, Integer y) { return Src.At(x, y); });
}

std::string FirstDifference(const TPicture& Got, const TPicture& Want) {
  if (Got.Width != Want.Width || Got.Height != Want.Height)
    return "size " + std::to_string(Got.Width) + "x" + std::to_string(Got.Height) + ", want " +
           std::to_string(Want.Width) + "x" + std::to_string(Want.Height);
  for (Integer y = 0; y < Got.Height; ++y)
    for (Integer x = 0; x < Got.Width; ++x)
      if (Got.At(x, y) != Want.At(x, y)) {
        char buf[96];
        std::snprintf(buf, sizeof buf, "(%d, %d): got %08X, want %08X", x, y, Got.At(x, y), Want.At(x, y));
        return buf;
      }
  return "";
}

}  // namespace veneer::test
