#pragma once
// Putting laid-out text into pixel memory: glyphs, text-cell backgrounds and underlines,
// clipped to a list of device rectangles.
//
// What text does to a pixel of a 32-bit target: a pixel that a glyph covers fully, a background
// cell or an underline gets the colour's red, green and blue and alpha 0, as GDI leaves the alpha
// byte of DIB sections it draws on; antialiased edges move red, green and blue toward the text
// colour by their coverage (w = coverage + coverage / 128, new = old + (colour - old) * w / 256
// rounded down) and also get alpha 0. Pixels no glyph covers keep all four bytes, so a surface
// filled with a key colour keeps the key around and between the letters, and bilevel text never
// writes anything but the exact text colour. On an 8-bit target the pixel gets the palette index
// the caller matched; antialiased coverage of half or more counts as covered.

#include <cstddef>
#include <span>

#include "platform/core/Types.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/TextLayout.h"

namespace veneer::gdi {

/// Pixel memory that text is drawn into, in device coordinates (row 0 at the top).
struct TTextTarget {
  Byte* Bits = nullptr;         ///< first pixel of device row 0
  std::ptrdiff_t Stride = 0;    ///< bytes from a row to the row below; negative when bottom-up
  Integer Width = 0;
  Integer Height = 0;
  Integer BitsPerPixel = 32;    ///< 32 or 8
};

/// A colour ready for the target: 0x00RRGGBB for 32 bits per pixel, a palette index for 8.
using TTextPixel = Cardinal;

/// Fills Rect (device coordinates) within the clip rectangles with Pixel, alpha 0.
void FillTextRect(const TTextTarget& target, const TRect& rect, std::span<const TRect> clip,
                  TTextPixel pixel) noexcept;

/// Draws the glyphs of Line, whose baseline is device row BaselineY, in Pixel. Characters' X
/// are device columns.
void DrawTextGlyphs(const TTextTarget& target, const TLaidLine& line, Integer baselineY,
                    TFontInstance& font, std::span<const TRect> clip, TTextPixel pixel);
/// DrawTextGlyphs with every glyph drawn from its runs and edges one pixel at a time: the plain
/// twin of its row loop for antialiased text, with the same result. For tests.
void DrawTextGlyphsPlain(const TTextTarget& target, const TLaidLine& line, Integer baselineY,
                         TFontInstance& font, std::span<const TRect> clip, TTextPixel pixel);

}  // namespace veneer::gdi
