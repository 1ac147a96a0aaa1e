#include "platform/gdi/TextRender.h"

#include <algorithm>
#include <cstring>

namespace veneer::gdi {

namespace {

TRect Intersect(const TRect& a, const TRect& b) {
  TRect r{std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
          std::min(a.Bottom, b.Bottom)};
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

bool Empty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

Byte* Row(const TTextTarget& target, Integer y) {
  return target.Bits + static_cast<std::ptrdiff_t>(y) * target.Stride;
}

/// Draws a glyph clipped to Box; (gx, gy) is the device position of its first coverage pixel.
/// Runs of full coverage are filled; only antialiased edges go pixel by pixel.
template <bool ThirtyTwo, bool Antialiased>
void BlitGlyph(const TTextTarget& target, const TGlyph& glyph, Integer gx, Integer gy,
               const TRect& box, TTextPixel pixel) {
  for (const TGlyphSpan& span : glyph.Spans) {
    const Integer y = gy + span.Row;
    if (y < box.Top) continue;
    if (y >= box.Bottom) break;
    const Integer x0 = std::max(gx + span.X0, box.Left), x1 = std::min(gx + span.X1, box.Right);
    if (x0 >= x1) continue;
    Byte* row = Row(target, y);
    if constexpr (ThirtyTwo) {
      const Cardinal v = pixel & 0x00FFFFFFu;
      Byte* p = row + static_cast<std::ptrdiff_t>(x0) * 4;
      for (Integer x = x0; x < x1; ++x, p += 4) std::memcpy(p, &v, 4);
    } else {
      std::memset(row + x0, static_cast<Byte>(pixel), static_cast<std::size_t>(x1 - x0));
    }
  }
  if constexpr (Antialiased) {
    // old + (colour - old) * w / 256 rounded down equals (old * (256 - w) + colour * w) >> 8;
    // red and blue are worked together in one word, each in its own 16-bit lane.
    const Cardinal trb = pixel & 0x00FF00FFu, tg = pixel & 0x0000FF00u;
    for (const TGlyphEdge& edge : glyph.Edges) {
      const Integer y = gy + edge.Row, x = gx + edge.X;
      if (y < box.Top) continue;
      if (y >= box.Bottom) break;
      if (x < box.Left || x >= box.Right) continue;
      const Cardinal c = edge.Coverage;
      Byte* row = Row(target, y);
      if constexpr (ThirtyTwo) {
        Byte* p = row + static_cast<std::ptrdiff_t>(x) * 4;
        const Cardinal w = c + (c >> 7), iw = 256 - w;
        Cardinal d;
        std::memcpy(&d, p, 4);
        const Cardinal v = ((((d & 0x00FF00FFu) * iw + trb * w) >> 8) & 0x00FF00FFu) |
                           ((((d & 0x0000FF00u) * iw + tg * w) >> 8) & 0x0000FF00u);
        std::memcpy(p, &v, 4);
      } else if (c >= 128) {
        row[x] = static_cast<Byte>(pixel);
      }
    }
  }
}

}  // namespace

void FillTextRect(const TTextTarget& target, const TRect& rect, std::span<const TRect> clip,
                  TTextPixel pixel) noexcept {
  if (!target.Bits) return;
  const TRect bounded = Intersect(rect, Rect(0, 0, target.Width, target.Height));
  for (const TRect& c : clip) {
    const TRect r = Intersect(bounded, c);
    if (Empty(r)) continue;
    for (Integer y = r.Top; y < r.Bottom; ++y) {
      Byte* row = Row(target, y);
      if (target.BitsPerPixel == 32) {
        const Cardinal v = pixel & 0x00FFFFFFu;
        for (Integer x = r.Left; x < r.Right; ++x) std::memcpy(row + static_cast<std::ptrdiff_t>(x) * 4, &v, 4);
      } else {
        std::memset(row + r.Left, static_cast<Byte>(pixel), static_cast<std::size_t>(r.Right - r.Left));
      }
    }
  }
}

void DrawTextGlyphs(const TTextTarget& target, const TLaidLine& line, Integer baselineY,
                    TFontInstance& font, std::span<const TRect> clip, TTextPixel pixel) {
  if (!target.Bits) return;
  const TRect surface = Rect(0, 0, target.Width, target.Height);
  const bool thirtyTwo = target.BitsPerPixel == 32;
  const bool aa = font.Antialiased();
  for (const TLaidChar& ch : line.Chars) {
    const TGlyph& glyph = font.Glyph(ch.Ch);
    if (glyph.Width == 0 || glyph.Height == 0) continue;
    const Integer gx = ch.X + glyph.Left;
    const Integer gy = baselineY - glyph.Top;
    const TRect box = Intersect(Rect(gx, gy, gx + glyph.Width, gy + glyph.Height), surface);
    if (Empty(box)) continue;
    for (const TRect& c : clip) {
      const TRect r = Intersect(box, c);
      if (Empty(r)) continue;
      if (thirtyTwo)
        aa ? BlitGlyph<true, true>(target, glyph, gx, gy, r, pixel)
           : BlitGlyph<true, false>(target, glyph, gx, gy, r, pixel);
      else
        aa ? BlitGlyph<false, true>(target, glyph, gx, gy, r, pixel)
           : BlitGlyph<false, false>(target, glyph, gx, gy, r, pixel);
    }
  }
}

}  // namespace veneer::gdi
