#pragma once
// The toolkit's fixed-size integer types, points and rectangles.

#include <cstdint>

namespace veneer {

/// Unsigned 8 bits.
using Byte = std::uint8_t;
/// Signed 8 bits.
using ShortInt = std::int8_t;
/// Unsigned 16 bits.
using Word = std::uint16_t;
/// Signed 16 bits.
using SmallInt = std::int16_t;
/// Signed 32 bits.
using Integer = std::int32_t;
/// Unsigned 32 bits.
using Cardinal = std::uint32_t;
/// Unsigned 32 bits.
using LongWord = std::uint32_t;
/// Signed 64 bits.
using Int64 = std::int64_t;
/// Unsigned 64 bits.
using UInt64 = std::uint64_t;

/// Whole degrees 0..359, clockwise on screen.
using TAngle = Word;
/// The toolkit's colour: 0x00BBGGRR for RGB values (low byte red); system colours have the high
/// byte 0xFF and are resolved with ColorToRGB.
using TColor = std::int32_t;

/// A point.
struct TPoint {
  /// Horizontal, growing to the right.
  Integer X = 0;
  /// Vertical, growing downward.
  Integer Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

/// A width and a height.
struct TSize {
  /// The width.
  Integer cx = 0;
  /// The height.
  Integer cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

/// Left, Top, Right, Bottom. Hit tests treat Right and Bottom as outside.
struct TRect {
  /// The left edge.
  Integer Left = 0;
  /// The top edge.
  Integer Top = 0;
  /// The right edge.
  Integer Right = 0;
  /// The bottom edge.
  Integer Bottom = 0;

  /// Right - Left.
  [[nodiscard]] constexpr Integer Width() const { return Right - Left; }
  /// Bottom - Top.
  [[nodiscard]] constexpr Integer Height() const { return Bottom - Top; }
  /// (Left, Top).
  [[nodiscard]] constexpr TPoint TopLeft() const { return {Left, Top}; }
  /// (Right, Bottom).
  [[nodiscard]] constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

/// The point (x, y).
constexpr TPoint Point(Integer x, Integer y) { return {x, y}; }
/// The rectangle of those four edges.
constexpr TRect Rect(Integer left, Integer top, Integer right, Integer bottom) {
  return {left, top, right, bottom};
}
/// The rectangle at (left, top) of that width and height.
constexpr TRect Bounds(Integer left, Integer top, Integer width, Integer height) {
  return {left, top, left + width, top + height};
}

}  // namespace veneer
