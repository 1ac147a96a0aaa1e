#pragma once
// What the device layer shows of its pixels to the layers that present them: region arithmetic,
// pixel surfaces, the screen framebuffer and the system palette. Displays include this header;
// the rest of the device layer's internals stay in GdiInternal.h.

#include <cstddef>
#include <span>
#include <vector>

#include "platform/gdi/WinTypes.h"

namespace veneer::gdi {

// --- Regions ---------------------------------------------------------------------------------

/// A set of pixels as y-banded rectangles: sorted by band (Top), then by Left; the rectangles
/// of a band share Top and Bottom, do not touch or overlap, and no two adjacent bands with the
/// same spans stay unmerged. The form is canonical, so equal sets have equal rectangle lists.
class TRegion {
public:
  TRegion() = default;
  /// The rectangle with its corners ordered; empty when it has no area.
  explicit TRegion(const TRect& rect);
  /// The union of the rectangles; empty ones (Right <= Left or Bottom <= Top) are skipped.
  static TRegion FromRects(std::span<const TRect> rects);
  /// RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF (A minus B) or RGN_COPY (A).
  static TRegion Combine(const TRegion& a, const TRegion& b, int mode);

  /// The rectangles in their canonical order.
  [[nodiscard]] const std::vector<TRect>& Rects() const { return FRects; }
  /// Whether the region holds no pixel.
  [[nodiscard]] bool IsEmpty() const { return FRects.empty(); }
  /// The bounding box, (0, 0, 0, 0) when empty.
  [[nodiscard]] TRect Bounds() const;
  /// NULLREGION, SIMPLEREGION or COMPLEXREGION.
  [[nodiscard]] int Complexity() const;
  /// Whether the pixel (x, y) is in the region.
  [[nodiscard]] bool Contains(Integer x, Integer y) const;
  /// Whether the region and rect share a pixel.
  [[nodiscard]] bool Intersects(const TRect& rect) const;
  /// The part of the region inside rect.
  [[nodiscard]] TRegion Intersect(const TRect& rect) const;
  /// Moves the region by (dx, dy).
  void Offset(Integer dx, Integer dy);
  friend bool operator==(const TRegion&, const TRegion&) = default;

private:
  std::vector<TRect> FRects;
};

// --- Pixel surfaces --------------------------------------------------------------------------

/// Pixel memory a DC draws into. Coordinates are top-down: row y lies at
/// Bits + (TopDown ? y : Height - 1 - y) * Stride. 32-bit pixels are blue, green, red, alpha
/// (0xAARRGGBB as a little-endian value); 8-bit pixels are indexes into Colors.
struct TSurfaceDesc {
  /// The first byte of the pixel memory.
  Byte* Bits = nullptr;
  /// The size in pixels.
  ///@{
  Integer Width = 0;
  Integer Height = 0;
  ///@}
  /// Bytes from one row to the next in memory.
  Integer Stride = 0;
  /// 32 or 8.
  Integer BitsPerPixel = 32;
  /// Rows lie top row first in memory (else bottom row first).
  bool TopDown = false;
  /// 8 bits per pixel: the colour table (ColorCount entries, at most 256).
  const RGBQUAD* Colors = nullptr;
  /// The number of entries of Colors.
  Integer ColorCount = 0;
  /// 8 bits per pixel: the indexes are into the screen's system palette (the framebuffer of an
  /// 8-bit screen and its windows). CreateSurfaceDC then points Colors at SystemPaletteColors.
  bool SystemPalette = false;

  /// The first byte of row y (0 = top).
  [[nodiscard]] Byte* Row(Integer y) const {
    return Bits + std::ptrdiff_t(TopDown ? y : Height - 1 - y) * Stride;
  }
  /// Whether the description can be drawn into: pixels, a positive size, 32 or 8 bits and a
  /// stride that holds a row.
  [[nodiscard]] bool Valid() const {
    return Bits && Width > 0 && Height > 0 && (BitsPerPixel == 32 || BitsPerPixel == 8) &&
           Stride >= Width * (BitsPerPixel / 8);
  }
};

/// The colour of pixel (x, y) of a surface as a COLORREF (alpha ignored); callers clip.
COLORREF SurfacePixelColor(const TSurfaceDesc& surface, Integer x, Integer y);
/// Stores a device value (see DeviceColor) at x0 .. x1 - 1 of row y; callers clip.
void FillSpan(const TSurfaceDesc& surface, Integer y, Integer x0, Integer x1, Cardinal value);
void PutPixel(const TSurfaceDesc& surface, Integer x, Integer y, Cardinal value);

// --- Screen and system palette ----------------------------------------------------------------

/// The screen framebuffer (what GetDC(0) draws into and the display presents).
const TSurfaceDesc& ScreenSurface();
/// The 256 entries of the system palette as colours (blue, green, red, 0), the table that
/// presentation of an 8-bit screen maps indexes through. Static entries: 0..9 and 246..255.
const RGBQUAD* SystemPaletteColors();
/// Whether a system palette entry is in use (static, or taken by a realised palette).
bool SystemPaletteEntryInUse(Integer index);

}  // namespace veneer::gdi
