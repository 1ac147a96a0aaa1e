#pragma once
// Realised fonts and their glyphs, both cached. Two backends implement this interface, chosen
// at build time: FreeType with faces found through fontconfig (FontEngineFreeType.cpp), and the
// system's own font mapper and glyph outlines on Windows (FontEngineGdi.cpp).
//
// Layout is deterministic: every advance is a whole number of pixels taken from the hinted glyph,
// and no kerning is applied, so the same text always measures the same on the same fonts.
// Like the rest of the device layer this runs on the GUI thread. The process-wide caches of face
// matches and realised fonts take a lock; the glyphs of one realised font are rasterised on
// first use without one, so a font instance belongs to one thread at a time.

#include <array>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace veneer::gdi {

/// The fields of a logical font that choose and size the face.
struct TFontRequest {
  std::string FaceName;
  /// Negative: character (em) height in pixels; positive: cell height (ascent + descent);
  /// 0: the default, 11 pixels em.
  Integer Height = 0;
  /// 0 = normal (400); 600 and above is bold, synthesised when the face has no bold style.
  Integer Weight = 0;
  /// Italic, slanted when the face has no italic style.
  bool Italic = false;
  Byte CharSet = 0;
  /// Grey-level glyphs; otherwise glyphs are bilevel (each pixel fully in or out).
  bool Antialiased = false;

  friend bool operator==(const TFontRequest&, const TFontRequest&) = default;
};

/// A run of fully covered pixels in row Row of a glyph, columns X0 .. X1 - 1.
struct TGlyphSpan {
  Integer Row = 0;
  Integer X0 = 0;
  Integer X1 = 0;
};

/// A partly covered pixel of a glyph: row, column and coverage 1..254.
struct TGlyphEdge {
  Integer Row = 0;
  Integer X = 0;
  Byte Coverage = 0;
};

/// The covered columns X0 .. X1 - 1 of one glyph row, from its first to its last pixel of
/// non-zero coverage (X0 == X1 for a row with none), and the Count >= 4 columns from Start that
/// hold them in steps of four pixels (Start may lie up to kCoveragePad left of the glyph).
struct TGlyphRow {
  Integer X0 = 0;
  Integer X1 = 0;
  Integer Start = 0;
  Integer Count = 0;
};

/// A rasterised glyph, placed relative to the pen on the baseline: its first column is at
/// pen + Left, its first row at baseline - Top. Coverage holds Width x Height bytes, rows top
/// down, 0 = empty and 255 = full; bilevel glyphs hold only those two values. Spans lists the
/// runs of full coverage and Edges the partly covered pixels, both row by row, so that drawing
/// visits only what it writes. For drawing that walks the coverage row by row, Rows gives each
/// row's covered columns and Padded the coverage again with kCoveragePad zero bytes before and
/// after each row, so that four bytes read from anywhere within a row's reach are all there;
/// an antialiased glyph also keeps Weights, four 16-bit blend weights per byte of Padded
/// (blue, green and red: c + c / 128; alpha: 256 where c is not 0), ready for vector lanes.
struct TGlyph {
  Integer Advance = 0;
  Integer Left = 0;
  Integer Top = 0;
  Integer Width = 0;
  Integer Height = 0;
  std::vector<Byte> Coverage;
  std::vector<TGlyphSpan> Spans;
  std::vector<TGlyphEdge> Edges;
  std::vector<TGlyphRow> Rows;
  std::vector<Byte> Padded;  // rows of Width + 2 * kCoveragePad bytes
  std::vector<Word> Weights;
  static constexpr Integer kCoveragePad = 3;
};

/// Cell metrics of a realised font, in pixels. The baseline of a cell whose top is y lies at
/// y + Ascent: rows y .. y + Ascent - 1 hold the parts above it.
struct TFontMetrics {
  Integer Height = 0;  ///< Ascent + Descent
  Integer Ascent = 0;
  Integer Descent = 0;
  Integer InternalLeading = 0;  ///< Height minus the em size
  Integer ExternalLeading = 0;
  Integer AveCharWidth = 0;  ///< frequency-weighted average of the lower-case letters and space
  Integer MaxCharWidth = 0;
  Integer Weight = 400;
  Integer Overhang = 0;  ///< extra width of synthesised bold
  Integer UnderlineOffset = 1;  ///< the top underline row is baseline + UnderlineOffset
  Integer UnderlineThickness = 1;
  Integer StrikeoutOffset = 3;  ///< the top strike-out row is baseline - StrikeoutOffset
  Integer StrikeoutThickness = 1;
  bool Italic = false;
  bool FixedPitch = false;
};

/// A face at one size and rendering mode, with its glyphs for the 256 bytes of its code page.
class TFontInstance {
public:
  ~TFontInstance();
  TFontInstance(const TFontInstance&) = delete;
  TFontInstance& operator=(const TFontInstance&) = delete;

  [[nodiscard]] const TFontMetrics& Metrics() const { return FMetrics; }
  /// The family of the face actually used, e.g. "Liberation Sans" for "MS Sans Serif".
  [[nodiscard]] const std::string& FamilyName() const { return FFamily; }
  [[nodiscard]] Word CodePage() const { return FCodePage; }
  [[nodiscard]] bool Antialiased() const { return FAntialiased; }

  /// The glyph of byte Ch, rasterised on first use. Bytes the face has no glyph for give its
  /// missing-glyph shape.
  const TGlyph& Glyph(Byte ch);
  Integer Advance(Byte ch) { return Glyph(ch).Advance; }

private:
  friend class TFontCache;
  struct TImpl;
  explicit TFontInstance(std::unique_ptr<TImpl> impl);
  void ComputeMetrics(const TFontRequest& request);
  TGlyph Rasterise(Byte ch);
  /// The instance of impl's face for request realised at height and weight, added to cache
  /// under key; both font backends make their instances through it.
  template <class Cache, class Key>
  static std::shared_ptr<TFontInstance> Keep(Cache& cache, const Key& key, std::unique_ptr<TImpl> impl,
                                             const std::string& family, Word codePage,
                                             const TFontRequest& request, Integer height, Integer weight);

  std::unique_ptr<TImpl> FImpl;
  TFontMetrics FMetrics;
  std::string FFamily;
  Word FCodePage = 1252;
  bool FAntialiased = false;
  std::array<std::unique_ptr<TGlyph>, 256> FGlyphs;
};

/// The em of a request of height 0, in pixels.
inline constexpr Integer kDefaultEm = 11;
/// Requested heights are clamped to this many pixels, so glyph bitmaps stay bounded.
inline constexpr Integer kMaxPixelSize = 1024;
/// Realised fonts beyond this many are dropped from the cache once nothing else holds them.
inline constexpr std::size_t kInstanceCacheSize = 64;

template <class Cache, class Key>
std::shared_ptr<TFontInstance> TFontInstance::Keep(Cache& cache, const Key& key, std::unique_ptr<TImpl> impl,
                                                   const std::string& family, Word codePage,
                                                   const TFontRequest& request, Integer height, Integer weight) {
  std::shared_ptr<TFontInstance> instance(new TFontInstance(std::move(impl)));
  instance->FFamily = family;
  instance->FCodePage = codePage;
  instance->FAntialiased = request.Antialiased;
  TFontRequest sized = request;
  sized.Height = height;
  sized.Weight = weight;
  instance->ComputeMetrics(sized);

  if (cache.size() >= kInstanceCacheSize) {
    // Drop the fonts that nothing but the cache holds.
    std::erase_if(cache, [](const auto& entry) { return entry.second.use_count() == 1; });
  }
  cache.emplace(key, instance);
  return instance;
}

/// A face name without the blanks around it.
[[nodiscard]] std::string TrimFaceName(const std::string& faceName);
/// A face name as caches compare it: trimmed and in lower case (ASCII letters).
[[nodiscard]] std::string FaceKey(const std::string& faceName);

[[nodiscard]] inline Integer RoundDiv(Int64 num, Int64 den) {  // den > 0, num >= 0
  return static_cast<Integer>((2 * num + den) / (2 * den));
}
[[nodiscard]] inline Integer CeilDiv(Int64 num, Int64 den) {  // den > 0, num >= 0
  return static_cast<Integer>((num + den - 1) / den);
}

/// The cell of a face at a requested height, from its em square and its Windows ascent and
/// descent (OS/2 usWinAscent, usWinDescent; winAscent >= 1): a positive height is the cell,
/// split in the face's proportion, with the em that gives it; a negative one is a whole-pixel
/// em with ascent and descent rounded outwards. Em26 is the em in 1/64 pixels.
struct TCellSize {
  Integer Ascent = 0;
  Integer Descent = 0;
  Int64 Em26 = 0;
};
[[nodiscard]] TCellSize CellOfHeight(Integer height, Int64 upem, Int64 winAscent, Int64 winDescent);

/// Fills a glyph's Rows, Padded, Weights (antialiased only), Spans and Edges from its Coverage.
void CompleteGlyph(TGlyph& glyph, bool antialiased);
/// The frequency-weighted average advance of the lower-case letters and the space, rounded.
[[nodiscard]] Integer ClassicAverageWidth(TFontInstance& font);

/// Where a face name leads: the family and file the backend chose (on Windows the face name
/// the system mapped to, as there is no file), and whether that face is bold or italic itself.
struct TFaceMatch {
  std::string Family;
  std::string File;
  Integer Index = 0;
  bool Bold = false;
  bool Italic = false;
};

/// The face file for a face name. "MS Sans Serif", "Microsoft Sans Serif", "Arial", "Tahoma"
/// and an empty name map to Liberation Sans, "Times New Roman" to Liberation Serif, "Courier
/// New" and "Courier" to Liberation Mono; other names go through fontconfig's matching. When
/// matching finds nothing loadable the fallback is DejaVu Sans. Empty File: no font at all.
[[nodiscard]] TFaceMatch MatchFace(const std::string& faceName, Integer weight, bool italic);

/// The shared realised font for a request; requests that differ only in ways that do not
/// change the result share one instance. Null when no face can be loaded.
[[nodiscard]] std::shared_ptr<TFontInstance> RealiseFont(const TFontRequest& request);

}  // namespace veneer::gdi
