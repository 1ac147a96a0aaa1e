#pragma once
// The toolkit's fixed-size integer types, points and rectangles.

#include <cstdint>

namespace veneer {

using Byte = std::uint8_t;
using ShortInt = std::int8_t;
using Word = std::uint16_t;
using SmallInt = std::int16_t;
using Integer = std::int32_t;
using Cardinal = std::uint32_t;
using LongWord = std::uint32_t;
using Int64 = std::int64_t;
using UInt64 = std::uint64_t;

/// Whole degrees 0..359, clockwise on screen.
using TAngle = Word;
/// The toolkit's colour: 0x00BBGGRR for RGB values (low byte red); system colours have the high
/// byte 0xFF and are resolved with ColorToRGB.
using TColor = std::int32_t;

struct TPoint {
  Integer X = 0;
  Integer Y = 0;
  friend bool operator==(const TPoint&, const TPoint&) = default;
};

struct TSize {
  Integer cx = 0;
  Integer cy = 0;
  friend bool operator==(const TSize&, const TSize&) = default;
};

/// Left, Top, Right, Bottom. Hit tests treat Right and Bottom as outside.
struct TRect {
  Integer Left = 0;
  Integer Top = 0;
  Integer Right = 0;
  Integer Bottom = 0;

  [[nodiscard]] constexpr Integer Width() const { return Right - Left; }
  [[nodiscard]] constexpr Integer Height() const { return Bottom - Top; }
  [[nodiscard]] constexpr TPoint TopLeft() const { return {Left, Top}; }
  [[nodiscard]] constexpr TPoint BottomRight() const { return {Right, Bottom}; }
  friend bool operator==(const TRect&, const TRect&) = default;
};

constexpr TPoint Point(Integer x, Integer y) { return {x, y}; }
constexpr TRect Rect(Integer left, Integer top, Integer right, Integer bottom) {
  return {left, top, right, bottom};
}
constexpr TRect Bounds(Integer left, Integer top, Integer width, Integer height) {
  return {left, top, left + width, top + height};
}

}  // namespace veneer
