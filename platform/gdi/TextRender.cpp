#include "platform/gdi/TextRender.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

/// One pixel of a 32-bit target under coverage 1..255 (255 writes the colour itself): old +
/// (colour - old) * w / 256 rounded down, w = c + c / 128, which equals (old * (256 - w) +
/// colour * w) >> 8; red and blue are worked together in one word, each in its own 16-bit lane.
/// Alpha becomes 0.
inline void BlendCoverage(Byte* p, Cardinal c, TTextPixel pixel) {
  const Cardinal trb = pixel & 0x00FF00FFu, tg = pixel & 0x0000FF00u;
  const Cardinal w = c + (c >> 7), iw = 256 - w;
  Cardinal d;
  std::memcpy(&d, p, 4);
  const Cardinal v = ((((d & 0x00FF00FFu) * iw + trb * w) >> 8) & 0x00FF00FFu) |
                     ((((d & 0x0000FF00u) * iw + tg * w) >> 8) & 0x0000FF00u);
  std::memcpy(p, &v, 4);
}

/// Draws a glyph clipped to Box; (gx, gy) is the device position of its first coverage pixel.
/// Runs of full coverage are filled; only antialiased edges go pixel by pixel.
template <bool ThirtyTwo, bool Antialiased>
[[gnu::always_inline]] inline void BlitGlyph(const TTextTarget& target, const TGlyph& glyph, Integer gx, Integer gy,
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
    for (const TGlyphEdge& edge : glyph.Edges) {
      const Integer y = gy + edge.Row, x = gx + edge.X;
      if (y < box.Top) continue;
      if (y >= box.Bottom) break;
      if (x < box.Left || x >= box.Right) continue;
      Byte* row = Row(target, y);
      if constexpr (ThirtyTwo) {
        BlendCoverage(row + static_cast<std::ptrdiff_t>(x) * 4, edge.Coverage, pixel);
      } else if (edge.Coverage >= 128) {
        row[x] = static_cast<Byte>(pixel);
      }
    }
  }
}

/// An antialiased glyph onto a 32-bit target, clipped to Box, row by row through its coverage
/// bytes: four pixels a step where the processor has SSE2, with the formula of BlendCoverage.
/// Area (holding Box) is where pixels may be written: a step may reach past the glyph there,
/// over pixels of coverage 0, which keep their bytes.
[[gnu::always_inline]] inline void BlitCoverageRows(const TTextTarget& target, const TGlyph& glyph, Integer gx, Integer gy, const TRect& box,
                      const TRect& area, TTextPixel pixel) {
  const Integer stride = glyph.Width + 2 * TGlyph::kCoveragePad;
  const Integer reach = std::min(area.Right, gx + glyph.Width + TGlyph::kCoveragePad);  // a step ends by here
  const Integer start = std::max(area.Left, gx - TGlyph::kCoveragePad);                 // and starts here
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i colour = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(pixel & 0x00FFFFFFu)), zero);
  // Four pixels at p under the four weights at w (see TGlyph::Weights). With coverage 0 the
  // pixel keeps all its bytes; where it is covered, alpha becomes 0.
  const auto blend4 = [&](const Word* w, const Byte* p) {
    const __m128i wlo = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w));
    const __m128i whi = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + 8));
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
    // old * (256 - w) + colour * w = old * 256 + (colour - old) * w lies in 0..65280, so the
    // sum taken modulo 65536 in 16-bit lanes is exact, a product's upper half not needed.
    const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
    const __m128i lo = _mm_add_epi16(_mm_slli_epi16(dlo, 8), _mm_mullo_epi16(_mm_sub_epi16(colour, dlo), wlo));
    const __m128i hi = _mm_add_epi16(_mm_slli_epi16(dhi, 8), _mm_mullo_epi16(_mm_sub_epi16(colour, dhi), whi));
    return _mm_packus_epi16(_mm_srli_epi16(lo, 8), _mm_srli_epi16(hi, 8));
  };
  const auto coverage4 = [](const Byte* c) {
    Cardinal c4;
    std::memcpy(&c4, c, 4);
    return c4;
  };
  // Count >= 4 pixels at p, their coverage at cov and weights at w. A run that is not a whole
  // number of steps ends with a step over its last four pixels, overlapping the one before. It
  // is worked out from the pixels as they were, before that step stores, so the pixels of both
  // get the same values.
  const auto run = [&](const Byte* cov, const Word* w, Byte* p, Integer count) {
    const Integer last = count - 4;
    const bool tailed = (count & 3) != 0 && coverage4(cov + last) != 0;
    const __m128i tail = tailed ? blend4(w + last * 4, p + last * 4) : zero;
    for (Integer i = 0; i + 4 <= count; i += 4)
      if (coverage4(cov + i) != 0)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(p + i * 4), blend4(w + i * 4, p + i * 4));
    if (tailed) _mm_storeu_si128(reinterpret_cast<__m128i*>(p + last * 4), tail);
  };
  if (box.Left == gx && box.Right == gx + glyph.Width && box.Top == gy && box.Bottom == gy + glyph.Height &&
      start == gx - TGlyph::kCoveragePad && reach == gx + glyph.Width + TGlyph::kCoveragePad) {
    // The whole glyph, with room for its steps: each row's steps as the glyph keeps them.
    const Byte* cov = glyph.Padded.data() + TGlyph::kCoveragePad;
    const Word* w = glyph.Weights.data() + TGlyph::kCoveragePad * 4;
    Byte* p = Row(target, gy) + static_cast<std::ptrdiff_t>(gx) * 4;
    for (const TGlyphRow& row : glyph.Rows) {
      if (row.Count != 0) run(cov + row.Start, w + row.Start * 4, p + row.Start * 4, row.Count);
      cov += stride;
      w += stride * 4;
      p += target.Stride;
    }
    return;
  }
#endif
  for (Integer y = box.Top; y < box.Bottom; ++y) {
    // Only the row's covered columns within the box are worked on.
    const TGlyphRow& extent = glyph.Rows[static_cast<std::size_t>(y - gy)];
    Integer x0 = std::max(box.Left, gx + extent.X0), x1 = std::min(box.Right, gx + extent.X1);
    if (x0 >= x1) continue;
#if defined(__SSE2__)
    // Fewer than four: widened to a step of four where there is room.
    if (x1 - x0 < 4 && reach - start >= 4) {
      x0 = std::clamp(x1 - 4, start, reach - 4);
      x1 = x0 + 4;
    }
#endif
    const Integer count = x1 - x0;
    const std::size_t at = static_cast<std::size_t>(y - gy) * stride + (x0 - gx + TGlyph::kCoveragePad);
    const Byte* cov = glyph.Padded.data() + at;
    Byte* p = Row(target, y) + static_cast<std::ptrdiff_t>(x0) * 4;
#if defined(__SSE2__)
    if (count >= 4) {
      run(cov, glyph.Weights.data() + at * 4, p, count);
      continue;
    }
#endif
    for (Integer i = 0; i < count; ++i)
      if (cov[i] != 0) BlendCoverage(p + i * 4, cov[i], pixel);
  }
}

// Every glyph of the line, through each clip rectangle: drawn from its runs and edges, or with
// Rows (antialiased onto 32 bits) row by row through its coverage.
template <bool ThirtyTwo, bool Antialiased, bool Rows>
void DrawGlyphs(const TTextTarget& target, const TLaidLine& line, Integer baselineY, TFontInstance& font,
                std::span<const TRect> clip, TTextPixel pixel) {
  const TRect surface = Rect(0, 0, target.Width, target.Height);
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
      if constexpr (Rows)
        BlitCoverageRows(target, glyph, gx, gy, r, Intersect(surface, c), pixel);
      else
        BlitGlyph<ThirtyTwo, Antialiased>(target, glyph, gx, gy, r, pixel);
    }
  }
}

template <bool Plain>
void DrawLineGlyphs(const TTextTarget& target, const TLaidLine& line, Integer baselineY, TFontInstance& font,
                    std::span<const TRect> clip, TTextPixel pixel) {
  if (!target.Bits) return;
  const bool aa = font.Antialiased();
  if (target.BitsPerPixel == 32) {
    if (!aa)
      DrawGlyphs<true, false, false>(target, line, baselineY, font, clip, pixel);
    else if (Plain)
      DrawGlyphs<true, true, false>(target, line, baselineY, font, clip, pixel);
    else
      DrawGlyphs<true, true, true>(target, line, baselineY, font, clip, pixel);
  } else {
    aa ? DrawGlyphs<false, true, false>(target, line, baselineY, font, clip, pixel)
       : DrawGlyphs<false, false, false>(target, line, baselineY, font, clip, pixel);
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
  DrawLineGlyphs<false>(target, line, baselineY, font, clip, pixel);
}

void DrawTextGlyphsPlain(const TTextTarget& target, const TLaidLine& line, Integer baselineY,
                         TFontInstance& font, std::span<const TRect> clip, TTextPixel pixel) {
  DrawLineGlyphs<true>(target, line, baselineY, font, clip, pixel);
}

}  // namespace veneer::gdi
