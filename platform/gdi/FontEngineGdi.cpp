// The font backend of the Windows system: faces come from its font mapper, glyphs from
// GetGlyphOutlineW (GGO_GRAY8_BITMAP for antialiased text, GGO_BITMAP for bilevel text), so a
// build for Windows needs neither FreeType nor fontconfig. Only TrueType and OpenType faces are
// asked for (OUT_TT_ONLY_PRECIS): raster fonts give no glyph outlines, and the mapper then
// takes the nearest outline face for a classic name such as "MS Sans Serif".
//
// This file includes the system's headers and none of the device layer's own, whose types
// share their names with the system's.

#include "platform/gdi/FontEngine.h"

#if VENEER_FONTS_GDI

#include "platform/core/WindowsApi.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <tuple>

#include "platform/gdi/FontCodePages.h"

namespace veneer::gdi {

namespace {

constexpr const char* kDefaultFace = "MS Sans Serif";

/// Face names are UTF-8; one that is not is read in the ANSI code page.
std::wstring Wide(const std::string& s) {
  if (s.empty()) return {};
  for (UINT cp : {UINT(CP_UTF8), UINT(CP_ACP)}) {
    const DWORD flags = cp == CP_UTF8 ? MB_ERR_INVALID_CHARS : 0;
    const int n = MultiByteToWideChar(cp, flags, s.data(), int(s.size()), nullptr, 0);
    if (n <= 0) continue;
    std::wstring w(size_t(n), L'\0');
    MultiByteToWideChar(cp, flags, s.data(), int(s.size()), w.data(), n);
    return w;
  }
  return {};
}

std::string Utf8(const wchar_t* w) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, w, -1, nullptr, 0, nullptr, nullptr);
  if (n <= 1) return {};
  std::string s(size_t(n - 1), '\0');
  WideCharToMultiByte(CP_UTF8, 0, w, -1, s.data(), n, nullptr, nullptr);
  return s;
}

LOGFONTW LogFont(const std::string& faceName, Integer height, Integer weight, bool italic, Byte charSet,
                 bool antialiased) {
  LOGFONTW lf{};
  lf.lfHeight = height;
  lf.lfWeight = weight;
  lf.lfItalic = italic ? TRUE : FALSE;
  lf.lfCharSet = charSet;
  lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  lf.lfQuality = antialiased ? ANTIALIASED_QUALITY : NONANTIALIASED_QUALITY;
  lf.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
  const std::string trimmed = TrimFaceName(faceName);
  const std::wstring face = Wide(trimmed.empty() ? kDefaultFace : trimmed);
  wcsncpy(lf.lfFaceName, face.c_str(), LF_FACESIZE - 1);
  return lf;
}

/// A memory device context with a font selected, released together.
struct TFontDC {
  HDC DC = nullptr;
  HFONT Font = nullptr;
  HGDIOBJ Old = nullptr;

  explicit TFontDC(const LOGFONTW& lf) {
    DC = CreateCompatibleDC(nullptr);
    Font = CreateFontIndirectW(&lf);
    if (DC && Font) Old = SelectObject(DC, Font);
  }
  ~TFontDC() {
    if (DC && Old) SelectObject(DC, Old);
    if (Font) DeleteObject(Font);
    if (DC) DeleteDC(DC);
  }
  TFontDC(const TFontDC&) = delete;
  TFontDC& operator=(const TFontDC&) = delete;

  [[nodiscard]] bool Valid() const { return DC && Font && Old; }

  /// The outline metrics of the selected face, or an empty block when it has none.
  [[nodiscard]] std::vector<BYTE> OutlineMetrics() const {
    const UINT size = GetOutlineTextMetricsW(DC, 0, nullptr);
    if (size < sizeof(OUTLINETEXTMETRICW)) return {};
    std::vector<BYTE> block(size);
    if (GetOutlineTextMetricsW(DC, size, reinterpret_cast<OUTLINETEXTMETRICW*>(block.data())) == 0) return {};
    return block;
  }
};

/// The face the mapper chose for a selected font: its family name and whether the face itself
/// is bold or italic (its style name says so), as opposed to one the system emboldens or slants.
TFaceMatch Describe(const TFontDC& dc) {
  TFaceMatch match;
  wchar_t face[LF_FACESIZE] = {};
  if (GetTextFaceW(dc.DC, LF_FACESIZE, face) > 0) match.Family = Utf8(face);
  std::string style;
  const std::vector<BYTE> block = dc.OutlineMetrics();
  if (!block.empty()) {
    const auto* otm = reinterpret_cast<const OUTLINETEXTMETRICW*>(block.data());
    const auto offset = reinterpret_cast<std::uintptr_t>(otm->otmpStyleName);
    if (offset > 0 && offset < block.size())
      style = Utf8(reinterpret_cast<const wchar_t*>(block.data() + offset));
    if (const auto family = reinterpret_cast<std::uintptr_t>(otm->otmpFamilyName); family > 0 && family < block.size())
      match.Family = Utf8(reinterpret_cast<const wchar_t*>(block.data() + family));
  }
  const std::string lower = FaceKey(style);
  match.Bold = lower.find("bold") != std::string::npos || lower.find("black") != std::string::npos ||
               lower.find("heavy") != std::string::npos;
  match.Italic = lower.find("italic") != std::string::npos || lower.find("oblique") != std::string::npos;
  match.File = match.Family + (style.empty() ? std::string() : " " + style);
  return match;
}

/// A big-endian 16-bit field of one of the face's tables; false when the face has no such table.
bool TableWord(HDC dc, const char (&tag)[5], DWORD offset, Int64& value, bool isSigned) {
  const DWORD table = DWORD(BYTE(tag[0])) | (DWORD(BYTE(tag[1])) << 8) | (DWORD(BYTE(tag[2])) << 16) |
                      (DWORD(BYTE(tag[3])) << 24);
  BYTE b[2];
  if (GetFontData(dc, table, offset, b, 2) != 2) return false;
  const unsigned v = (unsigned(b[0]) << 8) | b[1];
  value = isSigned ? Int64(int16_t(v)) : Int64(v);
  return true;
}

}  // namespace

struct TFontInstance::TImpl {
  std::unique_ptr<TFontDC> DC;
  UINT Format = GGO_BITMAP;
};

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
  TFaceMatch MatchLocked(const std::string& faceName, Integer weight, bool italic);

  std::mutex FMutex;
  std::map<std::tuple<std::string, bool, bool>, TFaceMatch> FMatches;
  std::map<std::tuple<std::string, Integer, Integer, bool, Byte, bool>, std::shared_ptr<TFontInstance>> FInstances;
};

TFaceMatch TFontCache::MatchLocked(const std::string& faceName, Integer weight, bool italic) {
  const bool bold = weight >= 600;
  const auto key = std::make_tuple(FaceKey(faceName), bold, italic);
  if (auto it = FMatches.find(key); it != FMatches.end()) return it->second;
  TFontDC dc(LogFont(faceName, -kDefaultEm, bold ? FW_BOLD : FW_NORMAL, italic, DEFAULT_CHARSET, false));
  TFaceMatch match = dc.Valid() ? Describe(dc) : TFaceMatch{};
  FMatches.emplace(key, match);
  return match;
}

std::shared_ptr<TFontInstance> TFontCache::Realise(const TFontRequest& request) {
  std::lock_guard lock(FMutex);
  const Integer height =
      request.Height == 0 ? -kDefaultEm : std::clamp(request.Height, -kMaxPixelSize, kMaxPixelSize);
  const Integer weight = request.Weight <= 0 ? 400 : std::min(request.Weight, 1000);
  const auto key = std::make_tuple(FaceKey(request.FaceName), height, weight, request.Italic, request.CharSet,
                                   request.Antialiased);
  if (auto it = FInstances.find(key); it != FInstances.end()) return it->second;

  auto dc = std::make_unique<TFontDC>(
      LogFont(request.FaceName, height, weight, request.Italic, request.CharSet, request.Antialiased));
  if (!dc->Valid()) return nullptr;
  const TFaceMatch match = Describe(*dc);
  auto impl = std::make_unique<TFontInstance::TImpl>();
  impl->DC = std::move(dc);
  impl->Format = request.Antialiased ? GGO_GRAY8_BITMAP : GGO_BITMAP;

  return TFontInstance::Keep(FInstances, key, std::move(impl), match.Family, CodePageOfCharSet(request.CharSet),
                             request, height, weight);
}

TFontInstance::TFontInstance(std::unique_ptr<TImpl> impl) : FImpl(std::move(impl)) {}

TFontInstance::~TFontInstance() = default;

void TFontInstance::ComputeMetrics(const TFontRequest& request) {
  HDC dc = FImpl->DC->DC;
  TEXTMETRICW tm{};
  GetTextMetricsW(dc, &tm);
  TFontMetrics& m = FMetrics;
  m.Height = tm.tmHeight;
  m.Ascent = tm.tmAscent;
  m.Descent = tm.tmDescent;
  m.InternalLeading = tm.tmInternalLeading;
  m.ExternalLeading = tm.tmExternalLeading;
  // The cell from the face's own tables by the rule the FreeType backend follows (a character
  // height rounds ascent and descent outwards), so that a face measures the same on every
  // system; the system's own rounding is kept only for a face without those tables.
  Int64 upem = 0, winAscent = 0, winDescent = 0;
  if (TableWord(dc, "head", 18, upem, false) && upem > 0 && TableWord(dc, "OS/2", 74, winAscent, false) &&
      TableWord(dc, "OS/2", 76, winDescent, false) && winAscent + winDescent > 0) {
    const TCellSize cell = CellOfHeight(request.Height, upem, std::max<Int64>(winAscent, 1), winDescent);
    m.Ascent = cell.Ascent;
    m.Descent = cell.Descent;
    m.Height = m.Ascent + m.Descent;
    m.InternalLeading = std::max(0, m.Height - Integer((cell.Em26 + 32) / 64));
  }
  m.MaxCharWidth = tm.tmMaxCharWidth;
  m.Overhang = tm.tmOverhang;
  m.Weight = request.Weight;
  m.Italic = request.Italic;
  m.FixedPitch = (tm.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;  // the bit is set for variable pitch
  const std::vector<BYTE> block = FImpl->DC->OutlineMetrics();
  if (!block.empty()) {
    const auto* otm = reinterpret_cast<const OUTLINETEXTMETRICW*>(block.data());
    m.UnderlineThickness = std::max<Integer>(1, otm->otmsUnderscoreSize);
    m.UnderlineOffset = std::max<Integer>(1, -otm->otmsUnderscorePosition - m.UnderlineThickness / 2);
    m.StrikeoutThickness = std::max<Integer>(1, Integer(otm->otmsStrikeoutSize));
    m.StrikeoutOffset = std::max<Integer>(0, otm->otmsStrikeoutPosition);
  } else {
    m.StrikeoutOffset = m.Ascent / 3 + m.StrikeoutThickness;
  }
  m.UnderlineOffset = std::max(0, std::min(m.UnderlineOffset, m.Descent - m.UnderlineThickness));
  m.StrikeoutOffset = std::clamp(m.StrikeoutOffset, m.StrikeoutThickness, std::max(m.Ascent, 1));
  m.AveCharWidth = ClassicAverageWidth(*this);
  if (m.AveCharWidth == 0) m.AveCharWidth = tm.tmAveCharWidth;
}

TGlyph TFontInstance::Rasterise(Byte ch) {
  TGlyph glyph;
  const char32_t cp = FCodePage == 0 ? char32_t(ch) : CodePageToUnicode(FCodePage, ch);
  // A byte the code page leaves undefined shows the face's missing-glyph shape, glyph 0.
  const UINT code = cp != 0 ? UINT(cp) : 0;
  const UINT format = FImpl->Format | (cp == 0 ? GGO_GLYPH_INDEX : 0);
  const MAT2 identity{{0, 1}, {0, 0}, {0, 0}, {0, 1}};
  GLYPHMETRICS gm{};
  HDC dc = FImpl->DC->DC;
  const DWORD size = GetGlyphOutlineW(dc, code, format, &gm, 0, nullptr, &identity);
  if (size == GDI_ERROR) return glyph;
  glyph.Advance = gm.gmCellIncX;
  if (size == 0 || gm.gmBlackBoxX == 0 || gm.gmBlackBoxY == 0) return glyph;  // a blank such as the space
  std::vector<BYTE> bits(size);
  if (GetGlyphOutlineW(dc, code, format, &gm, size, bits.data(), &identity) == GDI_ERROR) return glyph;
  glyph.Left = gm.gmptGlyphOrigin.x;
  glyph.Top = gm.gmptGlyphOrigin.y;
  glyph.Width = Integer(gm.gmBlackBoxX);
  glyph.Height = Integer(gm.gmBlackBoxY);
  const bool gray = (FImpl->Format & GGO_GRAY8_BITMAP) == GGO_GRAY8_BITMAP;
  // Rows are padded to whole 32-bit words: bytes of 0..64 for grey levels, bits otherwise.
  const size_t pitch = gray ? (size_t(glyph.Width) + 3) & ~size_t(3) : ((size_t(glyph.Width) + 31) / 32) * 4;
  if (pitch * size_t(glyph.Height) > bits.size()) {
    TGlyph blank;
    blank.Advance = glyph.Advance;
    return blank;
  }
  glyph.Coverage.assign(size_t(glyph.Width) * size_t(glyph.Height), 0);
  for (Integer y = 0; y < glyph.Height; ++y) {
    const BYTE* row = bits.data() + size_t(y) * pitch;
    Byte* out = glyph.Coverage.data() + size_t(y) * size_t(glyph.Width);
    for (Integer x = 0; x < glyph.Width; ++x)
      out[x] = gray ? Byte((Cardinal(std::min<BYTE>(row[x], 64)) * 255 + 32) / 64)
                    : ((row[x >> 3] & (0x80 >> (x & 7))) ? 255 : 0);
  }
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

#endif  // VENEER_FONTS_GDI
