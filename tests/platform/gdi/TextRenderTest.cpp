// Glyphs and text cells going into pixel memory: exact colours, the alpha byte, clipping,
// bottom-up rows and 8-bit targets.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/TextLayout.h"
#include "platform/gdi/TextRender.h"

using namespace veneer;
using namespace veneer::gdi;

namespace {

// The top byte is 1 so that a comparison also catches a write that leaves alpha alone; drawn
// pixels must end with top byte 0.
constexpr Cardinal kKey = 0x01234576;  // the fade label's fill: a colour with alpha 1
constexpr Cardinal kRed = 0x00FF0000;  // 0x00RRGGBB

// Measures with the font that is later drawn, so laid-out positions match its glyphs. It keeps a
// reference, so the font must outlive it.
class TFontMeasure : public TTextMeasure {
public:
  explicit TFontMeasure(TFontInstance& font) : FFont(font) {}
  Integer Advance(Byte ch) override { return FFont.Advance(ch); }
  TFontInstance& FFont;
};

struct TPixels {
  Integer Width, Height;
  std::vector<Cardinal> Data;
  TPixels(Integer w, Integer h, Cardinal fill) : Width(w), Height(h), Data(std::size_t(w) * h, fill) {}
  // The target points into Data and stays valid only while this object lives and Data is not
  // resized. The stride is in bytes, with row 0 first in memory.
  TTextTarget Target() { return {reinterpret_cast<Byte*>(Data.data()), Width * 4, Width, Height, 32}; }
  Cardinal At(Integer x, Integer y) const { return Data[std::size_t(y) * Width + x]; }
};

/// Coverage of the laid-out line's glyphs at (x, y), with the baseline at row Baseline.
Byte CoverageAt(TFontInstance& font, const TLaidLine& line, Integer baseline, Integer x, Integer y) {
  // Where glyphs overlap, the stronger coverage wins.
  Byte best = 0;
  for (const TLaidChar& ch : line.Chars) {
    const TGlyph& g = font.Glyph(ch.Ch);
    // Turns a surface pixel into a cell of the glyph's bitmap: Left shifts the bitmap from the
    // character's X, and Top is how many rows it rises above the baseline.
    const Integer gx = x - (ch.X + g.Left), gy = y - (baseline - g.Top);
    if (gx >= 0 && gy >= 0 && gx < g.Width && gy < g.Height)
      best = std::max(best, g.Coverage[std::size_t(gy) * g.Width + gx]);
  }
  return best;
}

}  // namespace

TEST(TextRender, BilevelGlyphsWriteExactlyTheTextColourWithAlphaZeroAndNothingElse) {
  auto font = RealiseFont({"MS Sans Serif", -11, 400, false, 0, false});
  ASSERT_NE(font, nullptr);
  TFontMeasure measure(*font);
  const TLaidLine line = LayoutTextLine("Ag&W", 2, 0, nullptr, false, 1252, measure);
  const Integer baseline = 2 + font->Metrics().Ascent;
  TPixels pixels(40, 16, kKey);
  const TRect all = Rect(0, 0, 40, 16);
  DrawTextGlyphs(pixels.Target(), line, baseline, *font, std::span(&all, 1), kRed);
  int drawn = 0;
  for (Integer y = 0; y < 16; ++y)
    for (Integer x = 0; x < 40; ++x) {
      const bool covered = CoverageAt(*font, line, baseline, x, y) == 255;
      EXPECT_EQ(pixels.At(x, y), covered ? kRed : kKey) << x << "," << y;
      drawn += covered;
    }
  // Guards against passing because nothing was drawn.
  EXPECT_GT(drawn, 20);
}

TEST(TextRender, ClipRectanglesAndSurfaceEdgesBoundEveryWrite) {
  auto font = RealiseFont({"Arial", -16, 700, false, 0, false});
  TFontMeasure measure(*font);
  // The line starts left of the surface and runs past its right and bottom edges.
  const TLaidLine line = LayoutTextLine("WWWWWWWW", -7, 0, nullptr, false, 1252, measure);
  TPixels pixels(30, 10, kKey);
  // The second rectangle reaches x 90 on a surface 30 wide, so the surface edge has to cut it too.
  // Right and bottom edges are exclusive.
  const TRect clip[] = {Rect(0, 0, 5, 10), Rect(20, 3, 90, 6)};
  DrawTextGlyphs(pixels.Target(), line, 12, *font, clip, kRed);
  // Filling after the text makes rows 8 and 9 plain green where the clip allows, which is columns
  // 0 to 4 only: the second rectangle ends before row 6.
  FillTextRect(pixels.Target(), Rect(-100, 8, 100, 100), clip, 0x0000FF00);
  int inside = 0;
  for (Integer y = 0; y < 10; ++y)
    for (Integer x = 0; x < 30; ++x) {
      const bool inClip = x < 5 || (x >= 20 && y >= 3 && y < 6);
      if (!inClip) {
        EXPECT_EQ(pixels.At(x, y), kKey) << x << "," << y;
      }
      inside += inClip && pixels.At(x, y) != kKey;
    }
  EXPECT_GT(inside, 0);
  EXPECT_EQ(pixels.At(0, 9), 0x0000FF00u);
  EXPECT_EQ(pixels.At(25, 9), kKey);
}

TEST(TextRender, BottomUpRowsHoldTheSameImageFlipped) {
  auto font = RealiseFont({"MS Sans Serif", -11, 400, false, 0, false});
  TFontMeasure measure(*font);
  const TLaidLine line = LayoutTextLine("Fj", 1, 0, nullptr, false, 1252, measure);
  const TRect all = Rect(0, 0, 16, 14);
  TPixels topDown(16, 14, kKey), bottomUp(16, 14, kKey);
  DrawTextGlyphs(topDown.Target(), line, 10, *font, std::span(&all, 1), kRed);
  TTextTarget flipped = bottomUp.Target();
  // Row 0 now starts at the last stored row, 13 * 16 * 4 = 832 bytes in, and the stride of -64
  // walks back from there, so image row y lands in stored row 13 - y.
  flipped.Bits += std::ptrdiff_t(13) * 16 * 4;
  flipped.Stride = -16 * 4;
  DrawTextGlyphs(flipped, line, 10, *font, std::span(&all, 1), kRed);
  for (Integer y = 0; y < 14; ++y)
    for (Integer x = 0; x < 16; ++x) EXPECT_EQ(topDown.At(x, y), bottomUp.At(x, 13 - y));
}

TEST(TextRender, AntialiasedEdgesBlendTowardTheTextColourByCoverage) {
  auto font = RealiseFont({"MS Sans Serif", -20, 400, false, 0, true});
  TFontMeasure measure(*font);
  const TLaidLine line = LayoutTextLine("O", 0, 0, nullptr, false, 1252, measure);
  const Cardinal background = 0x80204060;  // alpha 0x80, red 0x20, green 0x40, blue 0x60
  TPixels pixels(20, 24, background);
  const TRect all = Rect(0, 0, 20, 24);
  DrawTextGlyphs(pixels.Target(), line, 18, *font, std::span(&all, 1), 0x00F0A000);
  int partial = 0;
  for (Integer y = 0; y < 24; ++y)
    for (Integer x = 0; x < 20; ++x) {
      const Integer c = CoverageAt(*font, line, 18, x, y);
      // Untouched pixels keep even their alpha of 0x80, while a pixel with the slightest coverage
      // gets alpha 0.
      if (c == 0) {
        EXPECT_EQ(pixels.At(x, y), background);
        continue;
      }
      // Stretches 0..255 to 0..256, so full coverage gives exactly the text colour. Coverage 128
      // weighs 129: red goes from 32 to 32 + (208 * 129 >> 8) = 136.
      const Integer w = c + (c >> 7);
      // The shift rounds a falling channel down, not toward zero: blue at weight 129 is 96 +
      // (-12384 >> 8) = 96 - 49 = 47, where a division would give 48.
      auto blend = [&](Integer d, Integer t) { return Cardinal(d + (((t - d) * w) >> 8)); };
      const Cardinal expected = (blend(0x20, 0xF0) << 16) | (blend(0x40, 0xA0) << 8) | blend(0x60, 0x00);
      EXPECT_EQ(pixels.At(x, y), expected) << x << "," << y << " coverage " << c;
      partial += c < 255;
    }
  EXPECT_GT(partial, 0);
}

TEST(TextRender, EightBitTargetsTakeTheIndexWhereCoverageReachesHalf) {
  for (bool aa : {false, true}) {
    SCOPED_TRACE(aa);
    auto font = RealiseFont({"Arial", -14, 400, false, 0, aa});
    TFontMeasure measure(*font);
    const TLaidLine line = LayoutTextLine("e", 0, 0, nullptr, false, 1252, measure);
    std::vector<Byte> pixels(12 * 16, 3);
    const TTextTarget target{pixels.data(), 12, 12, 16, 8};
    const TRect all = Rect(0, 0, 12, 16);
    DrawTextGlyphs(target, line, 12, *font, std::span(&all, 1), 7);
    // The fill covers columns 10 and 11 of rows 0 and 1, outside the columns the loop below
    // compares.
    FillTextRect(target, Rect(10, 0, 12, 2), std::span(&all, 1), 9);
    for (Integer y = 0; y < 16; ++y)
      for (Integer x = 0; x < 10; ++x)
        EXPECT_EQ(pixels[y * 12 + x], CoverageAt(*font, line, 12, x, y) >= 128 ? 7 : 3) << x << "," << y;
    EXPECT_EQ(pixels[11], 9);
    // Row 2 is the exclusive bottom of the fill and stays 3.
    EXPECT_EQ(pixels[2 * 12 + 11], 3);
  }
}

TEST(TextRender, AntialiasedRowLoopMatchesThePlainGlyphWalkByteForByte) {
  // Random lines in fonts with wide and narrow glyphs, synthesised bold and italics, placed
  // partly off the surface, clipped to overlapping rectangles, onto random pixels (alpha too),
  // top-down and bottom-up: the row loop and the plain walk of runs and edges leave the same
  // bytes everywhere.
  const TFontRequest requests[] = {{"MS Sans Serif", -11, 400, false, 0, true},
                                   {"Arial", -23, 700, true, 0, true},
                                   {"Times New Roman", -9, 400, false, 0, true},
                                   {"Courier New", -31, 900, false, 0, true}};
  // The fixed seed repeats the same sequence of numbers on each run, so a failing round can be
  // reproduced.
  std::mt19937 rng(19);
  constexpr Integer kW = 53, kH = 37;
  for (const TFontRequest& request : requests) {
    auto font = RealiseFont(request);
    ASSERT_NE(font, nullptr);
    TFontMeasure measure(*font);
    for (int round = 0; round < 40; ++round) {
      std::string text;
      // Takes 1 to 12 characters from code 33 to 126, printable ASCII without the space.
      for (int n = 1 + int(rng() % 12); n > 0; --n) text += char(33 + rng() % 94);
      // The cast comes before the subtraction because rng() is unsigned: 3 - 10 has to give -7,
      // not wrap. The line starts between -10 and 29.
      const TLaidLine line = LayoutTextLine(text, Integer(rng() % 40) - 10, 0, nullptr, false, 1252, measure);
      const Integer baseline = Integer(rng() % 50) - 5;
      std::vector<TRect> clip;
      if (round % 4 == 0) clip.push_back(Rect(0, 0, kW, kH));  // whole glyphs, with room around them
      for (int n = 1 + int(rng() % 3); n > 0; --n) {
        const Integer x = Integer(rng() % 60) - 5, y = Integer(rng() % 44) - 5;
        // Width and height can come out 0, so empty rectangles are tried as well.
        clip.push_back(Rect(x, y, x + Integer(rng() % 40), y + Integer(rng() % 30)));
      }
      const bool bottomUp = rng() % 2 != 0;
      const TTextPixel colour = rng() & 0x00FFFFFFu;
      TPixels fast(kW, kH, 0), plain(kW, kH, 0);
      for (auto& p : fast.Data) p = Cardinal(rng());
      // Both surfaces must start from the same random pixels, since blending reads what is already
      // there.
      plain.Data = fast.Data;
      auto target = [&](TPixels& pixels) {
        TTextTarget t = pixels.Target();
        if (bottomUp) {
          t.Bits += std::ptrdiff_t(kH - 1) * kW * 4;
          t.Stride = -kW * 4;
        }
        return t;
      };
      DrawTextGlyphs(target(fast), line, baseline, *font, clip, colour);
      DrawTextGlyphsPlain(target(plain), line, baseline, *font, clip, colour);
      ASSERT_EQ(fast.Data, plain.Data) << request.FaceName << " \"" << text << "\" round " << round;
    }
  }
}
