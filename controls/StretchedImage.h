#pragma once
// The stretched copy through which the slider and the knob draw their tracks, overlays and
// bodies: a stored image resampled to an area of the control and drawn with the image's own
// settings.

#include <optional>

#include "dib/MemoryDIB.h"

namespace veneer {

/// The largest stretched copy made (64 MB): a control far larger than its artwork would
/// otherwise ask for a copy of gigabytes, of which only the control's part could show.
inline constexpr Int64 kMaxStretchedPixels = Int64(4096) * 4096;

/// A stretched copy kept from one paint to the next. Draw stretches Image (nearest neighbour)
/// to Width x Height, gives the copy the image's drawing settings (and Opacity when given) and
/// draws its top-left VisibleWidth x VisibleHeight pixels at (X, Y) of Target. The pixels are
/// stretched again only when the image's pixel memory (its address or size) or the area's size
/// differ from the last draw's, or after Forget: its owner forgets the copy whenever the image
/// list reports a change. An area without a positive size, larger than a surface can be (65535
/// pixels a side) or than kMaxStretchedPixels draws nothing.
class TStretchedCopy {
public:
  /// Draws the copy as the class comment says, stretching it again first when needed.
  void Draw(TAbstractSuperDIB& Target, TMemoryDIB& Image, Integer X, Integer Y, Integer Width,
            Integer Height, std::optional<Byte> Opacity, Integer VisibleWidth,
            Integer VisibleHeight);
  /// Makes the next Draw stretch again.
  void Forget() { FSourceBits = nullptr; }

private:
  TMemoryDIB FCopy;
  const Byte* FSourceBits = nullptr;
  Word FSourceWidth = 0, FSourceHeight = 0;
};

/// The inclusive rectangle's width and height (Right - Left + 1), in 64 bits.
///@{
[[nodiscard]] constexpr Int64 InclusiveWidth(const TRect& R) { return Int64(R.Right) - R.Left + 1; }
[[nodiscard]] constexpr Int64 InclusiveHeight(const TRect& R) {
  return Int64(R.Bottom) - R.Top + 1;
}
///@}

}  // namespace veneer
