#pragma once
// Line layout of DrawText and TextOut: prefixes, line breaks, word wrapping, tabs, ellipsis,
// right-to-left ordering and alignment, as whole-pixel positions. Pure geometry: it measures
// through TTextMeasure and draws nothing.

#include <string_view>
#include <vector>

#include "platform/core/Types.h"
#include "platform/gdi/WinTypes.h"

namespace veneer::gdi {

/// Text coordinates are kept within +-2^28 and extents below 2^29, far beyond any surface, so
/// that no sum of a position, an extent and a DC origin can overflow.
inline constexpr Integer kTextCoordLimit = 1 << 28;
inline constexpr Integer kTextExtentLimit = 1 << 29;
[[nodiscard]] constexpr Integer ClampTextCoord(Int64 v) {
  return v < -kTextCoordLimit ? -kTextCoordLimit : v > kTextCoordLimit ? kTextCoordLimit : Integer(v);
}
[[nodiscard]] constexpr TRect ClampTextRect(const TRect& r) {
  return {ClampTextCoord(r.Left), ClampTextCoord(r.Top), ClampTextCoord(r.Right), ClampTextCoord(r.Bottom)};
}

/// Advance widths of the selected font.
class TTextMeasure {
public:
  virtual ~TTextMeasure() = default;
  virtual Integer Advance(Byte ch) = 0;
};

/// One character placed on a line: its left edge X (absolute) and advance.
struct TLaidChar {
  Byte Ch = 0;
  Integer X = 0;
  Integer Advance = 0;
  bool Underline = false;  ///< marked by an "&" prefix
};

/// One line: its cell is X .. X + Width by Y .. Y + line height. Tabs are not characters of
/// the line; they only move the characters after them.
struct TLaidLine {
  Integer X = 0;
  Integer Y = 0;
  Integer Width = 0;
  std::vector<TLaidChar> Chars;
};

struct TTextLayout {
  std::vector<TLaidLine> Lines;
  Integer MaxWidth = 0;  ///< width of the widest line
  Integer Bottom = 0;    ///< bottom of the last line's cell
  Integer LineHeight = 0;
};

/// Settings that come from the font and the DC rather than from the format flags.
struct TTextLayoutFont {
  Integer LineHeight = 0;    ///< cell height, plus the external leading for DT_EXTERNALLEADING
  Integer AveCharWidth = 0;  ///< tab stops lie every 8 (or the DT_TABSTOP count) of these
  Word CodePage = 1252;      ///< classifies right-to-left letters for reordering
};

/// Lays out DrawText's text in Rect with Format:
/// - "&x" draws x underlined and "&&" draws "&" unless DT_NOPREFIX; a final lone "&" is dropped;
/// - CR, LF and CR LF break lines unless DT_SINGLELINE; a final break adds no empty line;
/// - DT_WORDBREAK wraps at spaces when a line would pass the rectangle's right edge; the spaces
///   at a wrap are dropped, and a word longer than the line stays whole;
/// - DT_EXPANDTABS moves a tab to the next multiple of the tab width from the line's start;
/// - DT_END_ELLIPSIS and DT_WORD_ELLIPSIS shorten lines wider than the rectangle and end them
///   with "...";
/// - DT_RTLREADING orders each line right to left; right-to-left letters of the code page are
///   reordered in either direction;
/// - lines align by DT_LEFT/CENTER/RIGHT; DT_VCENTER and DT_BOTTOM apply to DT_SINGLELINE only.
/// Empty text has no lines (and Bottom = Rect.Top). Rect is clamped with ClampTextRect.
[[nodiscard]] TTextLayout LayoutDrawText(std::string_view text, Cardinal format, const TRect& rect,
                                         const TTextLayoutFont& font, TTextMeasure& measure);

/// Lays out one line of TextOut/ExtTextOut text from pen position X on row Y: no prefixes,
/// tabs or breaks; Dx, when given, holds the advance of each character. RightToLeft orders the
/// line as DT_RTLREADING does.
[[nodiscard]] TLaidLine LayoutTextLine(std::string_view text, Integer x, Integer y,
                                       const Integer* dx, bool rightToLeft, Word codePage,
                                       TTextMeasure& measure);

}  // namespace veneer::gdi
