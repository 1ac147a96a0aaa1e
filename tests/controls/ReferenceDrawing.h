#pragma once
// The controls tests' own reference drawing: a plain top-down RGBA picture and the few drawing
// steps the controls are made of, written pixel by pixel from the rules (blend by (s * w +
// d * (255 - w)) >> 8, colour key, nearest-neighbour stretch), independent of the engine's
// kernels. Expected pictures of a known layout are drawn with these and compared exactly.

#include <functional>
#include <string>
#include <vector>

#include "dib/MemoryDIB.h"

namespace veneer::test {

/// Pixels as 0xAARRGGBB, top-down.
struct TPicture {
  Integer Width = 0, Height = 0;
  std::vector<Cardinal> Pixels;

  TPicture() = default;
  TPicture(Integer W, Integer H, Cardinal Fill = 0) : Width(W), Height(H), Pixels(size_t(W) * H, Fill) {}
  [[nodiscard]] Cardinal At(Integer X, Integer Y) const { return Pixels[size_t(Y) * Width + X]; }
  Cardinal& At(Integer X, Integer Y) { return Pixels[size_t(Y) * Width + X]; }
  [[nodiscard]] bool Inside(Integer X, Integer Y) const { return X >= 0 && Y >= 0 && X < Width && Y < Height; }
  friend bool operator==(const TPicture&, const TPicture&) = default;
};

/// A picture made by a function of (x, y).
TPicture MakePicture(Integer W, Integer H, const std::function<Cardinal(Integer, Integer)>& F);
/// The surface's pixels, and a surface of the picture's pixels.
TPicture PictureOf(const TAbstractSuperDIB& DIB);
void LoadPicture(TAbstractSuperDIB& DIB, const TPicture& Picture);

/// How a source pixel lands on a destination pixel.
enum class TRefMode { Copy, Opacity, Alpha, AlphaOpacity, Key };
/// One pixel by the rules: Copy takes all four bytes; the blends keep the destination alpha.
Cardinal RefCombine(Cardinal Src, Cardinal Dst, TRefMode Mode, Byte Opacity, Cardinal Key = 0);
/// The source picture drawn with its top-left at (X, Y) of Dst, clipped to Dst.
void RefDraw(TPicture& Dst, const TPicture& Src, Integer X, Integer Y, TRefMode Mode,
             Byte Opacity = 255, Cardinal Key = 0);
/// Src stretched to W x H by nearest neighbour, anchored at the bottom-left pixel: column i
/// takes source column floor(i * sw / W) computed in 16.16 (i * ((sw << 16) / W)) >> 16,
/// likewise rows counted from the bottom.
TPicture RefStretch(const TPicture& Src, Integer W, Integer H);
/// Src turned by Angle degrees and scaled by ScaleX / ScaleY percent about the centres of Src
/// and of a W x H result, nearest neighbour in 8.8 fixed point: steps Round(cos / sx),
/// Round(sin / sy), Round(-sin / sx), Round(cos / sy) of Round(256 * sin) and Round(256 *
/// cos), source offsets truncated toward zero and taken only strictly inside the half sizes,
/// rows counted from the bottom. Uncovered pixels get Background.
TPicture RefRotate(const TPicture& Src, Integer Angle, double ScaleX, double ScaleY, Integer W,
                   Integer H, Cardinal Background);
/// The top-left W x H part of Src.
TPicture RefCrop(const TPicture& Src, Integer W, Integer H);

/// First difference as "(x, y): got G, want W", or "" when equal.
std::string FirstDifference(const TPicture& Got, const TPicture& Want);

}  // namespace veneer::test
