#include "platform/gdi/TextRender.h"

#include <algorithm>
#include <cstring>

namespace veneer {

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

/// Blends one channel toward the text colour with weight w in 0..256.
inline Byte BlendChannel(Byte d, Byte t, Integer w) {
  return static_cast<Byte>(d + (((Integer(t) - Integer(d)) * w) >> 8));
}

/// Draws the coverage rows of a glyph box already clipped to Box; (gx, gy) is the device
/// position of the glyph's first coverage pixel.
template <bool ThirtyTwo, bool Antialiased>
void BlitGlyph(const TTextTarget& target, const TGlyph& glyph, Integer gx, Integer gy,
               const TRect& box, TTextPixel pixel) {
  const Byte tb = static_cast<Byte>(pixel), tg = static_cast<Byte>(pixel >> 8),
             tr = static_cast<Byte>(pixel >> 16);
  for (Integer y = box.Top; y < box.Bottom; ++y) {
    const Byte* cov = glyph.Coverage.data() + static_cast<std::size_t>(y - gy) * glyph.Width + (box.Left - gx);
    Byte* row = Row(target, y);
    for (Integer x = box.Left; x < box.Right; ++x, ++cov) {
      const Byte c = *cov;
      if (c == 0) continue;
      if constexpr (ThirtyTwo) {
        Byte* p = row + static_cast<std::ptrdiff_t>(x) * 4;
        if (Antialiased && c != 255) {
          const Integer w = c + (c >> 7);
          p[0] = BlendChannel(p[0], tb, w);
          p[1] = BlendChannel(p[1], tg, w);
          p[2] = BlendChannel(p[2], tr, w);
          p[3] = 0;
        } else {
          const Cardinal v = pixel & 0x00FFFFFFu;
          std::memcpy(p, &v, 4);
        }
      } else {
        if (Antialiased && c < 128) continue;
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

}  // namespace veneer
