#pragma once
// The stretched copy through which the slider and the knob draw their tracks, overlays and
// bodies: a stored image resampled to an area of the control and drawn with the image's own
// settings.

#include <optional>

#include "dib/MemoryDIB.h"

namespace veneer {

/// Stretches Image (nearest neighbour) to Width x Height, gives the copy the image's drawing
/// settings (and Opacity when given), and draws its top-left VisibleWidth x VisibleHeight
/// pixels at (X, Y) of Target. An area without a positive size, larger than a surface can be
/// (65535 pixels a side) or than kMaxStretchedPixels draws nothing.
void DrawStretchedCopy(TAbstractSuperDIB& Target, TMemoryDIB& Image, Integer X, Integer Y,
                       Integer Width, Integer Height, std::optional<Byte> Opacity,
                       Integer VisibleWidth, Integer VisibleHeight);

/// The largest stretched copy made (64 MB): a control far larger than its artwork would
/// otherwise ask for a copy of gigabytes, of which only the control's part could show.
inline constexpr Int64 kMaxStretchedPixels = Int64(4096) * 4096;

/// The inclusive rectangle's width and height (Right - Left + 1), in 64 bits.
[[nodiscard]] constexpr Int64 InclusiveWidth(const TRect& R) { return Int64(R.Right) - R.Left + 1; }
[[nodiscard]] constexpr Int64 InclusiveHeight(const TRect& R) { return Int64(R.Bottom) - R.Top + 1; }

}  // namespace veneer
