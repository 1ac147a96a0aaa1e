// What the font backends share: the glyph cache of a realised font, the drawing tables built
// from a glyph's coverage, and the classic average-width rule.

#include "platform/gdi/FontEngine.h"

#include <algorithm>
#include <cctype>

namespace veneer::gdi {

namespace {

/// Weights of the lower-case letters a..z and of the space in the classic average-width rule.
constexpr Integer kAverageWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6, 35, 20, 56,
                                         56, 17, 4,  49, 56, 71,  31, 10, 18, 3,  18, 2, 166};

}  // namespace

const TGlyph& TFontInstance::Glyph(Byte ch) {
  auto& slot = FGlyphs[ch];
  // The test is for a pointer, not for content, so an empty glyph from a failed load is kept too
  // and not tried again. References handed out stay valid while the instance lives.
  if (!slot) slot = std::make_unique<TGlyph>(Rasterise(ch));
  return *slot;
}

std::string TrimFaceName(const std::string& faceName) {
  const auto b = faceName.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  const auto e = faceName.find_last_not_of(" \t");
  return faceName.substr(b, e - b + 1);
}

std::string FaceKey(const std::string& faceName) {
  std::string key = TrimFaceName(faceName);
  // The inner cast matters for bytes of 128 and up, because std::tolower is undefined for negative
  // values other than EOF.
  for (char& c : key) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return key;
}

TCellSize CellOfHeight(Integer height, Int64 upem, Int64 winAscent, Int64 winDescent) {
  TCellSize cell;
  if (height > 0) {
    // The cell grows with the em, so em = height * upem / (ascent + descent). Height 16 with upem
    // 2048, ascent 1854 and descent 434 gives 917 (about 14.3 pixels); the ascent becomes 13 and
    // the descent takes the remaining 3, so both add up to the height exactly.
    cell.Em26 = std::max<Int64>(64, RoundDiv(Int64(height) * 64 * upem, winAscent + winDescent));
    cell.Ascent = RoundDiv(Int64(height) * winAscent, winAscent + winDescent);
    cell.Descent = height - cell.Ascent;
  } else {
    const Int64 em = height < 0 ? -Int64(height) : kDefaultEm;
    cell.Em26 = em * 64;
    cell.Ascent = CeilDiv(winAscent * em, upem);
    cell.Descent = CeilDiv(winDescent * em, upem);
  }
  return cell;
}

void CompleteGlyph(TGlyph& glyph, bool antialiased) {
  for (Integer y = 0; y < glyph.Height; ++y) {
    const Byte* out = glyph.Coverage.data() + static_cast<std::size_t>(y) * glyph.Width;
    TGlyphRow extent;
    for (Integer x = 0; x < glyph.Width; ++x)
      if (out[x] != 0) {
        if (extent.X1 == 0) extent.X0 = x;
        extent.X1 = x + 1;
      }
    if (extent.X1 > extent.X0) {
      // A row narrower than four columns is extended to the left: X0 = 0 and X1 = 1 give Start =
      // -3, which the three padding bytes before the row cover.
      extent.Start = extent.X1 - extent.X0 >= 4 ? extent.X0 : extent.X1 - 4;
      extent.Count = std::max<Integer>(extent.X1 - extent.X0, 4);
    }
    glyph.Rows.push_back(extent);
    glyph.Padded.insert(glyph.Padded.end(), TGlyph::kCoveragePad, 0);
    glyph.Padded.insert(glyph.Padded.end(), out, out + glyph.Width);
    glyph.Padded.insert(glyph.Padded.end(), TGlyph::kCoveragePad, 0);
    if (antialiased)
      for (auto c = glyph.Padded.end() - (glyph.Width + 2 * TGlyph::kCoveragePad); c != glyph.Padded.end(); ++c) {
        // Stretches 0..255 to 0..256 so that full coverage weighs exactly 256: 255 gives 256, 128
        // gives 129, 127 stays 127.
        const Word w = Word(*c + (*c >> 7));
        glyph.Weights.insert(glyph.Weights.end(), {w, w, w, Word(*c != 0 ? 256 : 0)});
      }
    for (Integer x = 0; x < glyph.Width;) {
      if (out[x] != 255) {
        if (out[x] != 0) glyph.Edges.push_back({y, x, out[x]});
        ++x;
        continue;
      }
      const Integer x0 = x;
      while (x < glyph.Width && out[x] == 255) ++x;
      glyph.Spans.push_back({y, x0, x});
    }
  }
}

Integer ClassicAverageWidth(TFontInstance& font) {
  Int64 sum = 0;
  // The weights add up to 1000, hence the divisor. Advance rasterises glyphs not cached yet, so
  // the face must already be sized.
  for (int i = 0; i < 27; ++i) sum += Int64(kAverageWeights[i]) * font.Advance(i < 26 ? Byte('a' + i) : Byte(' '));
  return RoundDiv(sum, 1000);
}

}  // namespace veneer::gdi
