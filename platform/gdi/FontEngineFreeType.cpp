// The font backend of FreeType and fontconfig.

#include "platform/gdi/FontEngine.h"

#if VENEER_FONTS_FREETYPE

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/gdi/FontCodePages.h"

namespace veneer::gdi {

namespace {

// Turns font requests into sized FreeType faces, and the bytes of a code page into coverage
// bitmaps. A request passes through the font cache, which under one lock picks a file with the
// substitution table and fontconfig, opens it and hands the face to TFontInstance::Keep. Keep has
// the metrics computed, and that step also sizes the face, so it must come before the first glyph
// is loaded. Later glyphs are rasterised on demand without the lock, borrowing from other faces
// the characters that the main face lacks. The cache and the realised fonts share ownership of the
// FreeType library.
constexpr const char* kFallbackFamily = "DejaVu Sans";

/// The toolkit's classic face names and the installed families with their metrics.
std::string SubstituteFamily(const std::string& faceName) {
  const std::string name = FaceKey(faceName);
  if (name.empty() || name == "ms sans serif" || name == "microsoft sans serif" || name == "arial" ||
      name == "tahoma" || name == "ms shell dlg" || name == "ms shell dlg 2" || name == "helvetica" ||
      name == "system")
    return "Liberation Sans";
  if (name == "times new roman" || name == "ms serif" || name == "times") return "Liberation Serif";
  if (name == "courier new" || name == "courier" || name == "fixedsys" || name == "terminal")
    return "Liberation Mono";
  // Names outside the table keep their case and lose just the blanks around them; fontconfig
  // decides what they lead to.
  return TrimFaceName(faceName);
}

/// Owns the FreeType library; every open face keeps it alive.
struct TFreeType {
  FT_Library Library = nullptr;
  TFreeType() {
    // A failed start leaves the library null. Open and FallbackFor test for that, so realising a
    // font then yields null.
    if (FT_Init_FreeType(&Library) != 0) Library = nullptr;
  }
  ~TFreeType() {
    if (Library) FT_Done_FreeType(Library);
  }
  TFreeType(const TFreeType&) = delete;
  TFreeType& operator=(const TFreeType&) = delete;
};

/// Asks a pattern for a scalable face of the weight and slant, then lets fontconfig fill in the
/// configured and default values.
void AddStyleAndSubstitute(FcPattern* pattern, Integer weight, bool italic) {
  // Fontconfig has a weight scale of its own: 400 becomes FC_WEIGHT_REGULAR and 700
  // FC_WEIGHT_BOLD.
  FcPatternAddInteger(pattern, FC_WEIGHT, FcWeightFromOpenType(std::clamp(weight, 1, 1000)));
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
}

// Fontconfig answers with the nearest font it has, so the family returned can differ from the one
// asked for. If there is no match at all, File stays empty, which callers take as failure.
TFaceMatch FontconfigMatch(const std::string& family, Integer weight, bool italic) {
  TFaceMatch result;
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) return result;
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
  AddStyleAndSubstitute(pattern, weight, italic);
  FcResult res = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &res);
  if (match) {
    FcChar8* file = nullptr;
    FcChar8* fam = nullptr;
    int index = 0;
    // The results of the three integer queries below are not checked; a property missing from the
    // match leaves these starting values, so the face counts as regular and upright.
    int w = FC_WEIGHT_REGULAR;
    int slant = FC_SLANT_ROMAN;
    if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file)
      result.File = reinterpret_cast<const char*>(file);
    if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch && fam)
      result.Family = reinterpret_cast<const char*>(fam);
    FcPatternGetInteger(match, FC_INDEX, 0, &index);
    FcPatternGetInteger(match, FC_WEIGHT, 0, &w);
    FcPatternGetInteger(match, FC_SLANT, 0, &slant);
    result.Index = index;
    result.Bold = w >= FC_WEIGHT_DEMIBOLD;
    result.Italic = slant != FC_SLANT_ROMAN;
    // The file and family strings belong to the match, so they had to be copied into the result
    // before this call.
    FcPatternDestroy(match);
  }
  FcPatternDestroy(pattern);
  return result;
}

}  // namespace

// What a realised font holds of FreeType. Realise fills in the faces and style flags,
// ComputeMetrics the em size and the bold shift.
struct TFontInstance::TImpl {
  std::shared_ptr<TFreeType> FreeType;
  FT_Face Face = nullptr;
  bool SymbolMap = false;  // the face addresses its glyphs through the symbol code range
  bool SynthBold = false;
  bool SynthItalic = false;
  Integer BoldShift = 1;
  // Zero until ComputeMetrics sets it. FallbackFor opens other faces at this size, so it must be
  // set before the first glyph is rasterised.
  Int64 Em26 = 0;  // em size in 1/64 pixels
  Integer Weight = 400;
  bool Italic = false;
  /// Faces that supply glyphs the face lacks, by file, opened at the same size on first need.
  std::map<std::string, FT_Face> Fallbacks;

  // The faces are closed in the body, before the members are destroyed, so the library reference
  // is still held while FT_Done_Face runs.
  ~TImpl() {
    for (auto& entry : Fallbacks)
      if (entry.second) FT_Done_Face(entry.second);
    if (Face) FT_Done_Face(Face);
  }

  /// A face that has a glyph for U, or null.
  FT_Face FallbackFor(char32_t u);
};

namespace {

/// The installed face fontconfig prefers for a character, or an empty match.
TFaceMatch FontconfigCharMatch(char32_t u, Integer weight, bool italic) {
  TFaceMatch result;
  FcPattern* pattern = FcPatternCreate();
  FcCharSet* chars = FcCharSetCreate();
  if (pattern && chars && FcCharSetAddChar(chars, u)) {
    FcPatternAddCharSet(pattern, FC_CHARSET, chars);
    AddStyleAndSubstitute(pattern, weight, italic);
    FcResult res = FcResultNoMatch;
    // The best match may still lack the character, so its character set is checked before the file
    // is accepted. That set and the file name belong to the match and are not freed separately.
    if (FcPattern* match = FcFontMatch(nullptr, pattern, &res)) {
      FcCharSet* has = nullptr;
      FcChar8* file = nullptr;
      int index = 0;
      if (FcPatternGetCharSet(match, FC_CHARSET, 0, &has) == FcResultMatch && FcCharSetHasChar(has, u) &&
          FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch && file) {
        FcPatternGetInteger(match, FC_INDEX, 0, &index);
        result.File = reinterpret_cast<const char*>(file);
        result.Index = index;
      }
      FcPatternDestroy(match);
    }
  }
  if (chars) FcCharSetDestroy(chars);
  if (pattern) FcPatternDestroy(pattern);
  return result;
}

}  // namespace

// The face returned stays owned by Fallbacks, so the caller must not close it. Null means that the
// caller keeps the missing-glyph shape.
FT_Face TFontInstance::TImpl::FallbackFor(char32_t u) {
  if (!FreeType->Library) return nullptr;
  const TFaceMatch match = FontconfigCharMatch(u, Weight, Italic);
  if (match.File.empty()) return nullptr;
  // The index is part of the key because one font file can hold several faces.
  const std::string key = match.File + "#" + std::to_string(match.Index);
  auto it = Fallbacks.find(key);
  if (it == Fallbacks.end()) {
    FT_Face face = nullptr;
    if (FT_New_Face(FreeType->Library, match.File.c_str(), match.Index, &face) != 0) face = nullptr;
    // At 72 dpi a point is a pixel, so Em26 can be passed as it is, in 1/64 units.
    if (face && (!FT_IS_SCALABLE(face) || FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 ||
                 FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(Em26), 72, 72) != 0)) {
      FT_Done_Face(face);
      face = nullptr;
    }
    // A null face is stored as well, so a file that cannot be used is not opened again for the
    // next character.
    it = Fallbacks.emplace(key, face).first;
  }
  return it->second && FT_Get_Char_Index(it->second, u) ? it->second : nullptr;
}

/// The process-wide caches of face matches and realised fonts.
class TFontCache {
public:
  static TFontCache& Get() {
    static TFontCache cache;
    return cache;
  }

  TFaceMatch Match(const std::string& faceName, Integer weight, bool italic) {
    std::lock_guard lock(FMutex);
    return MatchLocked(faceName, weight, italic);
  }

  std::shared_ptr<TFontInstance> Realise(const TFontRequest& request);

private:
  TFontCache() : FFreeType(std::make_shared<TFreeType>()) { FFontconfigReady = FcInit() == FcTrue; }

  // Needs FMutex held by the caller. Realise already holds it when it looks up a match, and a
  // std::mutex must not be locked twice by one thread.
  TFaceMatch MatchLocked(const std::string& faceName, Integer weight, bool italic);
  bool Open(const TFaceMatch& match, FT_Face& face);

  std::mutex FMutex;
  std::shared_ptr<TFreeType> FFreeType;
  bool FFontconfigReady = false;
  std::map<std::tuple<std::string, bool, bool>, TFaceMatch> FMatches;
  std::map<std::tuple<std::string, Integer, Integer, Integer, bool, Word, bool>,
           std::shared_ptr<TFontInstance>>
      FInstances;
};

TFaceMatch TFontCache::MatchLocked(const std::string& faceName, Integer weight, bool italic) {
  // Weights reduce to two classes for matching: 400 and 500 share one entry and ask for 400, while
  // 600 and 900 share another and ask for 700.
  const bool bold = weight >= 600;
  const auto key = std::make_tuple(FaceKey(faceName), bold, italic);
  if (auto it = FMatches.find(key); it != FMatches.end()) return it->second;
  TFaceMatch match;
  if (FFontconfigReady) {
    match = FontconfigMatch(SubstituteFamily(faceName), bold ? 700 : 400, italic);
    if (match.File.empty()) match = FontconfigMatch(kFallbackFamily, bold ? 700 : 400, italic);
  }
  // An empty match is remembered too, so a name that led nowhere is not searched for again.
  FMatches.emplace(key, match);
  return match;
}

// On true the caller owns the face; on false the face is null and nothing is left to close. Faces
// without outlines are refused, since requests can ask for any pixel size.
bool TFontCache::Open(const TFaceMatch& match, FT_Face& face) {
  face = nullptr;
  if (!FFreeType->Library || match.File.empty()) return false;
  if (FT_New_Face(FFreeType->Library, match.File.c_str(), match.Index, &face) != 0) {
    face = nullptr;
    return false;
  }
  if (!FT_IS_SCALABLE(face)) {
    FT_Done_Face(face);
    face = nullptr;
    return false;
  }
  return true;
}

std::shared_ptr<TFontInstance> TFontCache::Realise(const TFontRequest& request) {
  std::lock_guard lock(FMutex);
  TFaceMatch match = MatchLocked(request.FaceName, request.Weight, request.Italic);
  const Word codePage = CodePageOfCharSet(request.CharSet);
  // Normalising before the key is built lets equal results share an instance: heights 0 and -11
  // become one request, as do weights 0 and 400.
  const Integer height =
      request.Height == 0 ? -kDefaultEm : std::clamp(request.Height, -kMaxPixelSize, kMaxPixelSize);
  const Integer weight = request.Weight <= 0 ? 400 : std::min(request.Weight, 1000);
  // The key names the file, not the requested face name, so "Arial" and "Tahoma" share an instance
  // when both lead to the same file. The requested slant is needed beside the face's own, because
  // an upright file may be slanted on request.
  const auto key = std::make_tuple(match.File + "#" + std::to_string(match.Index), height, weight,
                                   Integer(match.Bold) * 2 + Integer(match.Italic),
                                   request.Italic, codePage, request.Antialiased);
  if (auto it = FInstances.find(key); it != FInstances.end()) return it->second;

  FT_Face face = nullptr;
  if (!Open(match, face)) {
    // The file matched could not be opened, so the fallback family is tried. The key is left
    // unchanged, so the next such request finds the instance in the cache without trying the bad
    // file again.
    match = FFontconfigReady ? FontconfigMatch(kFallbackFamily, weight >= 600 ? 700 : 400,
                                               request.Italic)
                             : TFaceMatch{};
    if (!Open(match, face)) return nullptr;
  }
  auto impl = std::make_unique<TFontInstance::TImpl>();
  impl->FreeType = FFreeType;
  impl->Face = face;
  // Judged by the match that was really opened, which may be the fallback: weight 700 on a face
  // that is not bold gets the overprinted bold, on a bold face it does not.
  impl->SynthBold = weight >= 600 && !match.Bold;
  impl->SynthItalic = request.Italic && !match.Italic;
  impl->Weight = weight;
  impl->Italic = request.Italic;
  // The symbol map is chosen when the face has no Unicode map; Rasterise then looks bytes up
  // directly instead of through the code page.
  if (FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0 &&
      FT_Select_Charmap(face, FT_ENCODING_MS_SYMBOL) == 0)
    impl->SymbolMap = true;

  // Keep computes the metrics, which rasterises 27 glyphs while FMutex is held. Code reached from
  // here must therefore not call MatchFace or RealiseFont.
  return TFontInstance::Keep(FInstances, key, std::move(impl), match.Family, codePage, request, height, weight);
}

TFontInstance::TFontInstance(std::unique_ptr<TImpl> impl) : FImpl(std::move(impl)) {}

// Defined here because destroying the unique_ptr needs the complete TImpl, which the header just
// declares.
TFontInstance::~TFontInstance() = default;

void TFontInstance::ComputeMetrics(const TFontRequest& request) {
  FT_Face face = FImpl->Face;
  // The em square divides in the scaling below, so a face that reports none is given 2048.
  const Int64 upem = face->units_per_EM > 0 ? face->units_per_EM : 2048;
  const TT_OS2* os2 = static_cast<const TT_OS2*>(FT_Get_Sfnt_Table(face, FT_SFNT_OS2));
  const TT_HoriHeader* hhea =
      static_cast<const TT_HoriHeader*>(FT_Get_Sfnt_Table(face, FT_SFNT_HHEA));
  Int64 winAscent = face->ascender;
  // FreeType counts the descender as negative below the baseline; the cell arithmetic wants a
  // positive depth.
  Int64 winDescent = -face->descender;
  // FreeType marks an absent OS/2 table with version 0xFFFF. Without usable values the face's own
  // ascender and descender stand.
  if (os2 && os2->version != 0xFFFF && os2->usWinAscent + os2->usWinDescent > 0) {
    winAscent = os2->usWinAscent;
    winDescent = os2->usWinDescent;
  }
  winAscent = std::max<Int64>(winAscent, 1);
  winDescent = std::max<Int64>(winDescent, 0);

  TFontMetrics& m = FMetrics;
  const TCellSize cell = CellOfHeight(request.Height, upem, winAscent, winDescent);
  FImpl->Em26 = cell.Em26;
  m.Ascent = cell.Ascent;
  m.Descent = cell.Descent;
  if (request.Height > 0)  // cell height: the em that makes ascent plus descent the height
    FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(FImpl->Em26), 72, 72);
  else  // character height: a whole-pixel em
    FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(FImpl->Em26 / 64));
  const Int64 em26 = FImpl->Em26;
  const Integer emPixels = static_cast<Integer>((em26 + 32) / 64);
  auto scale = [&](Int64 units) {  // font units to whole pixels, rounded; units >= 0
    // With an 11-pixel em (704) and upem 2048, 1024 units are 5.5 pixels and give 6.
    return RoundDiv(units * em26, upem * 64);
  };
  m.Height = m.Ascent + m.Descent;
  m.InternalLeading = std::max(0, m.Height - emPixels);
  if (hhea) {
    // The line gap is reduced by what the Windows cell already has beyond the hhea height: gap
    // 200, cell 2300 and hhea height 2200 leave 100 units. Nothing is added when the cell takes up
    // the whole gap.
    const Int64 gap = hhea->Line_Gap - ((winAscent + winDescent) - (hhea->Ascender - hhea->Descender));
    m.ExternalLeading = gap > 0 ? scale(gap) : 0;
  }
  m.MaxCharWidth = CeilDiv(static_cast<Int64>(std::max<FT_Short>(face->max_advance_width, 0)) * em26,
                           upem * 64);
  m.Weight = request.Weight;
  m.Italic = request.Italic;
  m.FixedPitch = FT_IS_FIXED_WIDTH(face);
  // One pixel per 24 of em, at least one: em 14 gives 1, em 48 gives 2. Rasterise adds it to the
  // advances of synthesised bold, so it must be set before the average width is measured.
  FImpl->BoldShift = std::max(1, emPixels / 24);
  if (FImpl->SynthBold) {
    m.Overhang = FImpl->BoldShift;
    m.MaxCharWidth += FImpl->BoldShift;
  }

  // Underline: FreeType gives the centre of the stroke below the baseline.
  m.UnderlineThickness = std::max(1, scale(std::max<FT_Short>(face->underline_thickness, 0)));
  const Int64 centre26 = static_cast<Int64>(-face->underline_position) * em26 / upem;  // 1/64 px
  // Goes from the centre up by half the thickness (32 units per pixel) and rounds. A centre of 74
  // with thickness 1 gives 74 >> 6 = 1.
  const Integer firstRow = static_cast<Integer>((centre26 - 32 * m.UnderlineThickness + 32) >> 6);
  m.UnderlineOffset = std::max(1, firstRow);
  // Moves the line up where needed to fit the descent: descent 3 and thickness 1 allow an offset
  // of 2 at most.
  m.UnderlineOffset = std::max(0, std::min(m.UnderlineOffset, m.Descent - m.UnderlineThickness));
  if (os2 && os2->version != 0xFFFF && os2->yStrikeoutSize > 0) {
    m.StrikeoutThickness = std::max(1, scale(os2->yStrikeoutSize));
    m.StrikeoutOffset = scale(std::max<FT_Short>(os2->yStrikeoutPosition, 0));
  } else {
    m.StrikeoutThickness = m.UnderlineThickness;
    m.StrikeoutOffset = m.Ascent / 3 + m.StrikeoutThickness;
  }
  m.StrikeoutOffset = std::clamp(m.StrikeoutOffset, m.StrikeoutThickness, std::max(m.Ascent, 1));

  // Comes after the sizing because it loads real glyphs; the letters and the space stay cached
  // afterwards. The OS/2 average is used when none of them has an advance.
  m.AveCharWidth = ClassicAverageWidth(*this);
  if (m.AveCharWidth == 0 && os2 && os2->xAvgCharWidth > 0) m.AveCharWidth = scale(os2->xAvgCharWidth);
}

TGlyph TFontInstance::Rasterise(Byte ch) {
  TGlyph glyph;
  FT_Face face = FImpl->Face;
  FT_UInt index = 0;
  if (FImpl->SymbolMap) {
    // Symbol fonts usually place their glyphs from 0xF000 up, so byte 0x41 is looked for at 0xF041
    // first and then at its plain value.
    index = FT_Get_Char_Index(face, 0xF000u + ch);
    if (index == 0) index = FT_Get_Char_Index(face, ch);
  } else if (const char32_t cp = CodePageToUnicode(FCodePage, ch); cp != 0) {
    index = FT_Get_Char_Index(face, cp);
    // A character the face lacks comes from a face that has it, at the same size.
    if (index == 0 && cp >= 0x20 && cp != 0x7F && !(cp >= 0x80 && cp < 0xA0)) {
      if (FT_Face other = FImpl->FallbackFor(cp)) {
        // Just the source of the glyph changes; the cell metrics and the synthesised styles remain
        // those decided for the main face.
        face = other;
        index = FT_Get_Char_Index(face, cp);
      }
    }
  }
  // Embedded bitmaps are skipped so that there is an outline to slant and render; the target picks
  // hinting suited to grey or bilevel output.
  const FT_Int32 flags = FT_LOAD_NO_BITMAP | (FAntialiased ? FT_LOAD_TARGET_NORMAL : FT_LOAD_TARGET_MONO);
  // A glyph that fails to load is replaced by glyph 0, once. If that fails as well, the result is
  // empty with advance 0.
  if (FT_Load_Glyph(face, index, flags) != 0 && (index == 0 || FT_Load_Glyph(face, 0, flags) != 0))
    return glyph;
  FT_GlyphSlot slot = face->glyph;
  // Rounds from 1/64 pixels: 458 gives 490 >> 6 = 7.
  glyph.Advance = static_cast<Integer>((slot->advance.x + 32) >> 6);
  if (slot->format == FT_GLYPH_FORMAT_OUTLINE && FImpl->SynthItalic) {
    FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};  // about 12 degrees
    // Points move right by about 0.21 of their height, so one 10 pixels up moves about 2 pixels.
    // The baseline stays put, and so does the advance, which has been read already.
    FT_Outline_Transform(&slot->outline, &shear);
  }
  if (FT_Render_Glyph(slot, FAntialiased ? FT_RENDER_MODE_NORMAL : FT_RENDER_MODE_MONO) != 0)
    return glyph;
  const FT_Bitmap& bm = slot->bitmap;
  const Integer shift = FImpl->SynthBold ? FImpl->BoldShift : 0;
  glyph.Advance += shift;
  // A space ends here, with an advance but no rows. The bold shift is added beforehand, so spaces
  // widen along with the letters.
  if (bm.width == 0 || bm.rows == 0) return glyph;
  glyph.Left = slot->bitmap_left;
  glyph.Top = slot->bitmap_top;
  const Integer srcWidth = static_cast<Integer>(bm.width);
  // Room for the shifted copy: the last source column writes up to srcWidth - 1 + shift, still
  // inside the row.
  glyph.Width = srcWidth + shift;
  glyph.Height = static_cast<Integer>(bm.rows);
  glyph.Coverage.assign(static_cast<std::size_t>(glyph.Width) * glyph.Height, 0);
  for (Integer y = 0; y < glyph.Height; ++y) {
    const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
    Byte* out = glyph.Coverage.data() + static_cast<std::size_t>(y) * glyph.Width;
    for (Integer x = 0; x < srcWidth; ++x) {
      Byte c = 0;
      // Bilevel bitmaps pack eight pixels to a byte, leftmost in the highest bit: x = 10 reads
      // byte 1 with mask 0x20.
      if (bm.pixel_mode == FT_PIXEL_MODE_MONO)
        c = (row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0;
      else if (bm.pixel_mode == FT_PIXEL_MODE_GRAY)
        c = row[x];
      // Synthesised bold overprints the glyph shifted right, as the classic emulation does.
      for (Integer s = 0; s <= shift; ++s) out[x + s] = std::max(out[x + s], c);
    }
  }
  // Must follow the last write to Coverage, since the drawing tables are derived from it and are
  // not updated later.
  CompleteGlyph(glyph, FAntialiased);
  return glyph;
}

TFaceMatch MatchFace(const std::string& faceName, Integer weight, bool italic) {
  return TFontCache::Get().Match(faceName, weight, italic);
}

std::shared_ptr<TFontInstance> RealiseFont(const TFontRequest& request) {
  return TFontCache::Get().Realise(request);
}

}  // namespace veneer::gdi

// Fontconfig 2.14 loses a few bytes while it parses its configuration at start-up; that is not
// ours to free, so LeakSanitizer is told to ignore allocations made inside the library. Weak, so
// that a program with suppressions of its own keeps them.
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  // The pattern is matched against the allocation's call stack, so leaks that do not pass through
  // this library are still reported.
  return "leak:libfontconfig.so\n";
}

#endif  // VENEER_FONTS_FREETYPE
