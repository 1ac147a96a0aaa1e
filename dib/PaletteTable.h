#pragma once
// The 64 x 64 x 64 lookup table that maps a 32-bit colour to the nearest entry of a palette,
// and the nearest-entry search it is built from.
//
// An entry is four bytes b0, b1, b2, flags. A colour's three low bytes c0, c1, c2 (blue, green
// and red of a pixel) are compared with b0, b1 and b2. The cell of a pixel with red R, green G
// and blue B is (R >> 2) * 4096 + (G >> 2) * 64 + (B >> 2); cell (i, j, k) holds the nearest
// entry to the colour c0 = 4k, c1 = 4j, c2 = 4i.

#include <cstddef>
#include <string_view>

#include "platform/core/Types.h"
#include "platform/gdi/WinTypes.h"

namespace veneer {

/// Cells of a lookup table: six bits of each colour byte, 64 x 64 x 64.
inline constexpr std::size_t kPaletteTableSize = 64 * 64 * 64;
/// Bytes a table handed to IndexPixelRow must have readable after its last cell (the wide
/// kernels fetch four bytes per cell and keep the first).
inline constexpr std::size_t kPaletteTablePadding = 4;

/// The table cell of a pixel read as 0xAARRGGBB (alpha ignored).
[[nodiscard]] constexpr std::size_t PaletteCellOfPixel(Cardinal Pixel) noexcept {
  return ((Pixel >> 6) & 0x3F000u) | ((Pixel >> 4) & 0xFC0u) | ((Pixel >> 2) & 0x3Fu);
}

/// (a0 - b0)^2 + (a1 - b1)^2 + (a2 - b2)^2 over the three low bytes of A and B.
[[nodiscard]] constexpr Integer PaletteColorDistance(Cardinal A, Cardinal B) noexcept {
  const Integer d0 = Integer(A & 0xFF) - Integer(B & 0xFF);
  const Integer d1 = Integer((A >> 8) & 0xFF) - Integer((B >> 8) & 0xFF);
  const Integer d2 = Integer((A >> 16) & 0xFF) - Integer((B >> 16) & 0xFF);
  return d0 * d0 + d1 * d1 + d2 * d2;
}

/// An entry's bytes b0, b1, b2, flags as the little-endian value a colour is compared with.
[[nodiscard]] constexpr Cardinal PaletteEntryValue(const PALETTEENTRY& E) noexcept {
  return Cardinal(E.peRed) | (Cardinal(E.peGreen) << 8) | (Cardinal(E.peBlue) << 16) |
         (Cardinal(E.peFlags) << 24);
}

/// The nearest of Count (1..256) entries to Color: entries are scanned in order, one replaces
/// the best so far only when strictly nearer (ties go to the lower index), and an exact match
/// ends the scan.
[[nodiscard]] Byte NearestPaletteEntry(const PALETTEENTRY* Entries, Integer Count, Cardinal Color) noexcept;

/// Fills the 262,144 cells of Table with NearestPaletteEntry of each cell's colour, one search
/// per cell. The reference for BuildPaletteTable.
void BuildPaletteTablePlain(const PALETTEENTRY* Entries, Integer Count, Byte* Table) noexcept;

/// The same table as BuildPaletteTablePlain, byte for byte, ties included, without a search
/// per cell. Along a row of 64 cells only the first byte c0 = x varies, so the distance to entry
/// e is x^2 + q_e - 2 b0_e x, with q_e fixed for the row: the nearest entry is the lowest of a
/// set of lines in x, whose lower envelope is built once per row (entries sorted by b0) and
/// walked by the 64 cells in order. Where two envelope lines meet at a cell, the lines through
/// that point are compared so that the lowest index wins, as in the scan.
void BuildPaletteTable(const PALETTEENTRY* Entries, Integer Count, Byte* Table);

/// Count pixels at Src (0xAARRGGBB, any alignment) become their table entries at Dst: one
/// lookup per pixel. Table has kPaletteTablePadding bytes after its cells. Callers clip.
using TIndexRowKernel = void (*)(const Byte* Src, Byte* Dst, Integer Count, const Byte* Table) noexcept;

/// The fastest kernel this processor runs and VENEER_DISABLE leaves on ("avx2": a gather of
/// eight cells per step; else the scalar loop), chosen on first use.
void IndexPixelRow(const Byte* Src, Byte* Dst, Integer Count, const Byte* Table) noexcept;
/// The kernel of a level ("scalar", "avx2"), or nullptr when this processor or build cannot
/// run it; tests and benchmarks run them side by side.
[[nodiscard]] TIndexRowKernel IndexRowKernelForLevel(std::string_view Level) noexcept;

/// What the 8-bit output takes of a palette: the palette object whose first 235 entries make
/// the colour table of the output, and its lookup table of kPaletteTableSize cells (followed by
/// kPaletteTablePadding readable bytes), null when the palette has none. The palette component
/// converts to it, so the output needs nothing of the component itself.
struct TPaletteLookup {
  /// The palette object.
  HPALETTE Handle{};
  /// The lookup table; null when the palette has none.
  const Byte* Table = nullptr;
  /// A NewPaletteTableSerial value that the table's owner renews whenever the cells change, or
  /// 0. The output keeps what it derives from a table (the table composed with the device's
  /// colours) under this number, and derives it afresh on every call when it is 0.
  Cardinal Serial = 0;
};

/// A number no earlier call returned (never 0), for TPaletteLookup::Serial.
[[nodiscard]] Cardinal NewPaletteTableSerial() noexcept;

namespace detail {
void IndexPixelRowScalar(const Byte* Src, Byte* Dst, Integer Count, const Byte* Table) noexcept;
void IndexPixelRowAvx2(const Byte* Src, Byte* Dst, Integer Count, const Byte* Table) noexcept;
}  // namespace detail

}  // namespace veneer
