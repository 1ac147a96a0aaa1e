#pragma once
// Helpers shared by the device layer's own source files (not part of its contract).

#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiInternal.h"

namespace veneer::gdi {

/// The 20 static colours of an 8-bit system palette: entries 0..9 and 246..255.
inline constexpr std::array<PALETTEENTRY, 20> StaticColors = {{
    {0, 0, 0, 0},       {128, 0, 0, 0},     {0, 128, 0, 0},     {128, 128, 0, 0},
    {0, 0, 128, 0},     {128, 0, 128, 0},   {0, 128, 128, 0},   {192, 192, 192, 0},
    {192, 220, 192, 0}, {166, 202, 240, 0}, {255, 251, 240, 0}, {160, 160, 164, 0},
    {128, 128, 128, 0}, {255, 0, 0, 0},     {0, 255, 0, 0},     {255, 255, 0, 0},
    {0, 0, 255, 0},     {255, 0, 255, 0},   {0, 255, 255, 0},   {255, 255, 255, 0},
}};

/// The system palette index of static colour i (0..19).
constexpr Integer StaticIndex(Integer i) { return i < 10 ? i : 236 + i; }

template <class T>
T Fail(DWORD error, T result) {
  SetLastError(error);
  return result;
}

/// Squared distance of two colours.
constexpr Integer ColorDistance(Integer r1, Integer g1, Integer b1, Integer r2, Integer g2, Integer b2) {
  return (r1 - r2) * (r1 - r2) + (g1 - g2) * (g1 - g2) + (b1 - b2) * (b1 - b2);
}

/// The index of the nearest of Count entries (ties to the lower index); -1 when Count is 0.
Integer NearestEntry(const PALETTEENTRY* entries, Integer count, Byte r, Byte g, Byte b);

/// The system palette entries (Palette.cpp).
const PALETTEENTRY* SystemPaletteEntries();

/// A 32-bit pixel (0x00RRGGBB) for a plain RGB colour.
constexpr Cardinal PixelOfRGB(COLORREF c) {
  return ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr COLORREF RGBOfPixel(Cardinal p) {
  return ((p >> 16) & 0xFF) | (p & 0xFF00) | ((p & 0xFF) << 16);
}

/// The result of a ternary raster operation (its index, bits 16..23 of the code) on 32 bits.
inline Cardinal Rop3(Byte rop, Cardinal p, Cardinal s, Cardinal d) {
  Cardinal r = 0;
  for (int i = 0; i < 8; ++i)
    if (rop & (1 << i)) r |= ((i & 4) ? p : ~p) & ((i & 2) ? s : ~s) & ((i & 1) ? d : ~d);
  return r;
}
/// The result of a binary mix mode (R2_BLACK .. R2_WHITE) on 32 bits.
inline Cardinal Rop2(int mode, Cardinal p, Cardinal d) {
  const int table = (mode - 1) & 15;
  Cardinal r = 0;
  for (int i = 0; i < 4; ++i)
    if (table & (1 << i)) r |= ((i & 2) ? p : ~p) & ((i & 1) ? d : ~d);
  return r;
}

/// Whether a ternary raster operation reads the source, the pattern or the destination.
constexpr bool RopUsesSource(Byte rop) { return ((rop >> 2) & 0x33) != (rop & 0x33); }
constexpr bool RopUsesPattern(Byte rop) { return ((rop >> 4) & 0x0F) != (rop & 0x0F); }
constexpr bool RopUsesDest(Byte rop) { return ((rop >> 1) & 0x55) != (rop & 0x55); }

/// A raster operation without source (the DC's brush as pattern) on a surface rectangle,
/// through the DC's clip (Blit.cpp).
void PatternFill(TDCObject& dc, const TRect& rect, Byte rop);

/// Reads and checks a caller's DIB header and colour table (Bitmap.cpp); false with the last
/// error set when the header is unusable.
bool DescribeDIB(const BITMAPINFO* info, UINT usage, const TDCObject* dc, BITMAPINFOHEADER& header,
                 std::array<RGBQUAD, 256>& colors, Integer& colorCount);
/// A caller's DIB bits as a surface of `height` scan lines, with the colours DescribeDIB gave.
TSurfaceDesc DIBBitsSurface(const void* bits, const BITMAPINFOHEADER& header, Integer height,
                            const std::array<RGBQUAD, 256>& colors, Integer colorCount);

/// The screen's depth, 32 or 8.
Integer ScreenBitsPerPixel();
/// Back to the 20 static colours, every other entry free (Palette.cpp).
void ResetSystemPalette();
/// Tells the window manager's hook that the system palette changed (DeviceContext.cpp).
void NotifyPaletteChanged(HWND owner);

/// Picks 8-bit device values for colours: for a system-palette surface through the DC's
/// logical palette (the default palette when none is selected) and its realisation, for a
/// colour-table surface the nearest table entry. Remembers answers, so that blocks of pixels
/// cost one search per colour; a matcher for block transfers (CacheBits 12 or more) shares its
/// answers with the next ones for the same candidates, so repeated transfers onto one surface
/// search only for colours they have not seen. Every answer is the plain search's.
class TColorMatcher {
public:
  /// CacheBits: log2 of the number of slots for remembered colours (block transfers ask for
  /// more).
  explicit TColorMatcher(const TDCObject& dc, int cacheBits = 8);
  Byte Match(Byte r, Byte g, Byte b) {
    const TCache& c = *FCache;
    return Lookup(0x01000000u | (Cardinal(r) << 16) | (Cardinal(g) << 8) | b, c.Keys.data(), c.Values.data(),
                  c.Shift);
  }
  /// Count 32-bit pixels (0x..RRGGBB) at Src matched into Out.
  void MatchRow(const Byte* src, Integer count, Cardinal* out) {
    // The table's fields are read once: the stores to Out could otherwise alias them.
    const TCache& c = *FCache;
    const Cardinal* const keys = c.Keys.data();
    const Byte* const values = c.Values.data();
    const int shift = c.Shift;
    for (Integer i = 0; i < count; ++i) {
      Cardinal v;
      std::memcpy(&v, src + std::ptrdiff_t(i) * 4, 4);
      out[i] = Lookup(0x01000000u | (v & 0x00FFFFFFu), keys, values, shift);
    }
  }
  /// The device value of a COLORREF (PALETTEINDEX and PALETTERGB included).
  Byte MatchColorRef(COLORREF color);

  /// Remembered answers for one list of candidates and their device values.
  struct TCache {
    std::vector<PALETTEENTRY> Candidates;
    std::vector<Byte> Index;  // device value of each candidate
    int Shift;                   // 32 - log2 of the slot count
    std::vector<Cardinal> Keys;  // 0x01RRGGBB, 0 for a free slot
    std::vector<Byte> Values;
  };

private:
  // Each colour has two slots, from two hashes; a lookup reads both and takes the one holding
  // it without a branch on which, so that pixels of many colours take the same path. A search
  // stores its answer in the table, which stays where it is.
  static std::size_t Slot1(Cardinal key, int shift) { return (key * 2654435761u) >> shift; }
  static std::size_t Slot2(Cardinal key, int shift) { return (key * 0x85EBCA77u) >> shift; }
  Byte Lookup(Cardinal key, const Cardinal* keys, const Byte* values, int shift) {
    const std::size_t first = Slot1(key, shift), second = Slot2(key, shift);
    const std::size_t slot = keys[first] == key ? first : second;
    if (keys[slot] == key) [[likely]] return values[slot];
    return Search(key);
  }
  Byte Search(Cardinal key);

  std::shared_ptr<TPaletteObject> FPalette;
  bool FSystem = false;
  std::shared_ptr<TCache> FCache;
};

// --- DC state accessors --------------------------------------------------------------------

/// Replaces one field of a DC's state and returns the old value; `failure` (with the error set)
/// for a handle that names no DC.
template <class V>
V ExchangeDCState(HDC dc, V TDCState::*field, V value, V failure) {
  TDCObject* object = Resolve<TDCObject>(dc);
  return object ? std::exchange(object->State.*field, value) : failure;
}

/// One field of a DC's state, or `failure` for a handle that names no DC.
template <class V>
V DCStateOf(HDC dc, V TDCState::*field, V failure) {
  const TDCObject* object = Resolve<TDCObject>(dc);
  return object ? object->State.*field : failure;
}

/// Copies a point of a DC's state (an origin, the current position) to `out`.
inline BOOL GetDCStatePoint(HDC dc, TPoint TDCState::*field, LPPOINT out) {
  const TDCObject* object = Resolve<TDCObject>(dc);
  if (!object) return FALSE;
  if (!out) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  *out = object->State.*field;
  return TRUE;
}

}  // namespace veneer::gdi
