#pragma once
// Helpers shared by the device layer's own source files (not part of its contract).

#include <array>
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
/// through the DC's clip (Bitmap.cpp).
void PatternFill(TDCObject& dc, const TRect& rect, Byte rop);

/// The screen's depth, 32 or 8.
Integer ScreenBitsPerPixel();
/// Back to the 20 static colours, every other entry free (Palette.cpp).
void ResetSystemPalette();
/// Tells the window manager's hook that the system palette changed (DeviceContext.cpp).
void NotifyPaletteChanged(HWND owner);

/// Picks 8-bit device values for colours: for a system-palette surface through the DC's
/// logical palette (the default palette when none is selected) and its realisation, for a
/// colour-table surface the nearest table entry. Remembers recent answers, so that blocks of
/// pixels with few colours cost one search per colour.
class TColorMatcher {
public:
  /// CacheBits: log2 of the number of remembered colours (block transfers ask for more).
  explicit TColorMatcher(const TDCObject& dc, int cacheBits = 8);
  Byte Match(Byte r, Byte g, Byte b);
  /// The device value of a COLORREF (PALETTEINDEX and PALETTERGB included).
  Byte MatchColorRef(COLORREF color);

private:
  std::vector<PALETTEENTRY> FCandidates;
  std::vector<Byte> FIndex;  // device value of each candidate
  std::shared_ptr<TPaletteObject> FPalette;
  bool FSystem = false;
  int FShift;
  std::vector<Cardinal> FKeys;
  std::vector<Byte> FValues;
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
