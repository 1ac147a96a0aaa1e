// The block transfers between surfaces: BitBlt, StretchBlt, PatBlt, SetDIBitsToDevice,
// StretchDIBits and single pixels, with the raster operations and colour conversion between
// 32-bit pixels and 8-bit indexes.

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>

#include "platform/gdi/GdiPrivate.h"
#include "platform/gdi/IndexMapInternal.h"

namespace veneer::gdi {

namespace {

Cardinal LoadPixel(const Byte* p) {
  Cardinal v;
  std::memcpy(&v, p, 4);
  return v;
}
void StorePixel(Byte* p, Cardinal v) { std::memcpy(p, &v, 4); }

/// The 32-bit pixel of each colour-table entry (alpha 0).
void ColorPixels(const TSurfaceDesc& s, std::array<Cardinal, 256>& out) {
  out.fill(0);
  const Integer n = s.Colors ? std::clamp(s.ColorCount, 0, 256) : 0;
  for (Integer i = 0; i < n; ++i)
    out[std::size_t(i)] = (Cardinal(s.Colors[i].rgbRed) << 16) | (Cardinal(s.Colors[i].rgbGreen) << 8) | s.Colors[i].rgbBlue;
}

/// Turns source pixels into destination values, row segment by row segment.
class TConverter {
public:
  TConverter(const TSurfaceDesc& source, TDCObject& dest) : FSource(source), FDestBpp(dest.Surface.BitsPerPixel) {
    if (source.BitsPerPixel == 8 && FDestBpp == 32) ColorPixels(source, FPixels);
    if (FDestBpp == 8) {
      FMatcher = std::make_unique<TColorMatcher>(dest, 15);
      if (source.BitsPerPixel == 8) {
        const bool same = source.Colors == dest.Surface.Colors && source.ColorCount == dest.Surface.ColorCount;
        for (Integer i = 0; i < 256; ++i) {
          if (same) {
            FIndexes[std::size_t(i)] = Byte(i);
          } else {
            const bool known = source.Colors && i < source.ColorCount;
            const RGBQUAD q = known ? source.Colors[i] : RGBQUAD{0, 0, 0, 0};
            FIndexes[std::size_t(i)] = FMatcher->Match(q.rgbRed, q.rgbGreen, q.rgbBlue);
          }
        }
      }
    }
  }

  /// Source pixel (sx, sy) as a destination value.
  Cardinal At(Integer sx, Integer sy) {
    const Byte* row = FSource.Row(sy);
    if (FSource.BitsPerPixel == 32) {
      const Cardinal p = LoadPixel(row + std::ptrdiff_t(sx) * 4);
      return FDestBpp == 32 ? p : FMatcher->Match(Byte(p >> 16), Byte(p >> 8), Byte(p));
    }
    const Byte i = row[sx];
    return FDestBpp == 32 ? FPixels[i] : FIndexes[i];
  }

  /// Count contiguous source pixels from (sx, sy) into Out.
  void Row(Integer sx, Integer sy, Integer count, Cardinal* out) {
    const Byte* row = FSource.Row(sy);
    if (FSource.BitsPerPixel == 32) {
      const Byte* p = row + std::ptrdiff_t(sx) * 4;
      if (FDestBpp == 32) {
        std::memcpy(out, p, std::size_t(count) * 4);
      } else {
        FMatcher->MatchRow(p, count, out);
      }
    } else {
      const Byte* p = row + sx;
      if (FDestBpp == 32)
        for (Integer i = 0; i < count; ++i) out[i] = FPixels[p[i]];
      else
        for (Integer i = 0; i < count; ++i) out[i] = FIndexes[p[i]];
    }
  }

  /// For 8-bit sources onto 8-bit targets: the device index of each source index.
  [[nodiscard]] const std::array<Byte, 256>& Indexes() const { return FIndexes; }

private:
  const TSurfaceDesc& FSource;
  Integer FDestBpp;
  std::array<Cardinal, 256> FPixels{};
  std::array<Byte, 256> FIndexes{};
  std::unique_ptr<TColorMatcher> FMatcher;  // 8-bit targets only
};

/// The device values of the DC's brush, for pattern raster operations.
class TPattern {
public:
  explicit TPattern(const TDCObject& dc) {
    const TBrushObject* b = dc.State.Brush.get();
    if (!b || b->Style == BS_NULL) return;
    FPresent = true;
    FForeground = DeviceColor(dc, b->DCColor ? dc.State.DCBrushColor : b->Color);
    if (b->Style == BS_HATCHED) {
      FHatched = true;
      FBackground = DeviceColor(dc, dc.State.BkColor);
      FOpaque = dc.State.BkMode != TRANSPARENT;
      FOriginX = dc.DeviceOrigin.X + dc.State.BrushOrg.X;
      FOriginY = dc.DeviceOrigin.Y + dc.State.BrushOrg.Y;
      for (Integer y = 0; y < 8; ++y) FRows[std::size_t(y)] = HatchRow(b->Hatch, y);
    }
  }
  [[nodiscard]] bool Present() const { return FPresent; }
  [[nodiscard]] bool Solid() const { return FPresent && !FHatched; }
  [[nodiscard]] Cardinal Color() const { return FForeground; }
  /// The pattern value at surface (x, y); false where the pattern leaves the pixel alone.
  bool At(Integer x, Integer y, Cardinal& value) const {
    if (!FPresent) return false;
    if (!FHatched) {
      value = FForeground;
      return true;
    }
    const Byte bits = FRows[std::size_t((y - FOriginY) & 7)];
    if (bits & (0x80 >> ((x - FOriginX) & 7))) {
      value = FForeground;
      return true;
    }
    value = FBackground;
    return FOpaque;
  }

  static Byte HatchRow(int hatch, Integer y) {
    switch (hatch) {
      case HS_HORIZONTAL: return y == 0 ? 0xFF : 0x00;
      case HS_VERTICAL: return 0x80;
      case HS_FDIAGONAL: return Byte(0x80 >> y);
      case HS_BDIAGONAL: return Byte(0x01 << y);
      case HS_CROSS: return y == 0 ? 0xFF : 0x80;
      case HS_DIAGCROSS: return Byte((0x80 >> y) | (0x01 << y));
      default: return 0xFF;
    }
  }

private:
  bool FPresent = false;
  bool FHatched = false;
  bool FOpaque = true;
  Cardinal FForeground = 0;
  Cardinal FBackground = 0;
  Integer FOriginX = 0;
  Integer FOriginY = 0;
  std::array<Byte, 8> FRows{};
};

/// A rectangle given by origin and extent in surface coordinates, without overflow.
TRect SurfaceRect(const TDCObject& dc, int x, int y, Int64 w, Int64 h) {
  const TPoint a = dc.ToSurface(TPoint{x, y});
  return {a.X, a.Y, TDCObject::Clamp(a.X + w), TDCObject::Clamp(a.Y + h)};
}

TRect Normalized(const TRect& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

TRect Intersection(const TRect& a, const TRect& b) {
  return {std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right), std::min(a.Bottom, b.Bottom)};
}

bool Empty(const TRect& r) { return r.Left >= r.Right || r.Top >= r.Bottom; }

/// Writes one span of source values (or of no source) with a raster operation.
/// Values holds the converted source pixels for x0 .. x1 - 1 (may be null when the operation
/// does not read the source).
void ApplySpan(TDCObject& dest, Integer y, Integer x0, Integer x1, const Cardinal* values, Byte rop,
               const TPattern& pattern) {
  const TSurfaceDesc& s = dest.Surface;
  Byte* row = s.Row(y);
  const bool wide = s.BitsPerPixel == 32;
  if (rop == 0xCC) {  // SRCCOPY
    if (wide)
      std::memcpy(row + std::ptrdiff_t(x0) * 4, values, std::size_t(x1 - x0) * 4);
    else
      for (Integer x = x0; x < x1; ++x) row[x] = Byte(values[x - x0]);
    return;
  }
  const bool usesPattern = RopUsesPattern(rop);
  if (usesPattern && !pattern.Present()) return;
  // Drawing operations produce colour only; the alpha byte of 32-bit pixels ends up 0.
  const Cardinal mask = wide ? 0x00FFFFFFu : 0xFFu;
  for (Integer x = x0; x < x1; ++x) {
    Cardinal p = 0;
    if (usesPattern && !pattern.At(x, y, p)) continue;
    const Cardinal src = values ? values[x - x0] : 0;
    const Cardinal d = wide ? LoadPixel(row + std::ptrdiff_t(x) * 4) : row[x];
    const Cardinal r = Rop3(rop, p, src, d) & mask;
    if (wide)
      StorePixel(row + std::ptrdiff_t(x) * 4, r);
    else
      row[x] = Byte(r);
  }
}

/// Copies the source area that a transfer reads when source and destination share pixels and
/// could overlap, so that the transfer reads the pixels as they were before it.
struct TSourceCopy {
  std::vector<Byte> Pixels;
  TSurfaceDesc Surface;
};

bool SharesPixels(const TSurfaceDesc& a, const TSurfaceDesc& b) {
  const Byte* a0 = a.Bits;
  const Byte* a1 = a.Bits + std::ptrdiff_t(a.Stride) * a.Height;
  const Byte* b0 = b.Bits;
  const Byte* b1 = b.Bits + std::ptrdiff_t(b.Stride) * b.Height;
  return a0 < b1 && b0 < a1;
}

const TSurfaceDesc& Snapshot(const TSurfaceDesc& source, const TSurfaceDesc& dest, TSourceCopy& copy) {
  if (!SharesPixels(source, dest)) return source;
  copy.Pixels.assign(std::size_t(source.Stride) * std::size_t(source.Height), 0);
  copy.Surface = source;
  copy.Surface.Bits = copy.Pixels.data();
  for (Integer y = 0; y < source.Height; ++y)
    std::memcpy(copy.Surface.Row(y), source.Row(y), std::size_t(source.Stride));
  return copy.Surface;
}

/// The transfer shared by the block calls: Rect (surface coordinates of Dest, already cut to
/// the source) receives source pixel (Cols[x - Rect.Left], Rows[y - Rect.Top]), or, when Cols
/// is empty, (x + dx, y + dy).
void Transfer(TDCObject& dest, const TRect& area, const TSurfaceDesc* source, Integer dx, Integer dy,
              const std::vector<Integer>& cols, const std::vector<Integer>& rows, Byte rop) {
  if (!dest.Surface.Valid()) return;
  // Stretch tables are made for the visible part already; plain transfers are cut here.
  const TRect rect = cols.empty() ? Intersection(area, dest.Clip().Bounds()) : area;
  if (Empty(rect)) return;
  const bool usesSource = RopUsesSource(rop) && source;
  TSourceCopy copy;
  const TSurfaceDesc* src = usesSource ? &Snapshot(*source, dest.Surface, copy) : nullptr;
  std::optional<TConverter> converter;
  if (src) converter.emplace(*src, dest);
  const TPattern pattern(dest);
  const Cardinal fill = pattern.Solid() ? pattern.Color() : 0;
  // Straight copies of pixels in the destination's own format go row to row.
  const bool direct = src && rop == 0xCC && cols.empty() &&
                      ((src->BitsPerPixel == 32 && dest.Surface.BitsPerPixel == 32) ||
                       (src->BitsPerPixel == 8 && dest.Surface.BitsPerPixel == 8 && src->Colors == dest.Surface.Colors &&
                        src->ColorCount == dest.Surface.ColorCount));
  const std::size_t pixelBytes = std::size_t(dest.Surface.BitsPerPixel / 8);
  std::vector<Cardinal> values(direct ? 0 : std::size_t(rect.Right - rect.Left));
  if (direct) {
    // Rows in the destination's memory order, which the prefetcher follows best.
    const bool up = !dest.Surface.TopDown;
    for (const TRect& c : dest.Clip().Rects()) {
      const TRect r = Intersection(c, rect);
      if (Empty(r)) continue;
      const std::size_t bytes = std::size_t(r.Right - r.Left) * pixelBytes;
      for (Integer k = 0; k < r.Bottom - r.Top; ++k) {
        const Integer y = up ? r.Bottom - 1 - k : r.Top + k;
        std::memcpy(dest.Surface.Row(y) + std::size_t(r.Left) * pixelBytes,
                    src->Row(y + dy) + std::size_t(r.Left + dx) * pixelBytes, bytes);
      }
    }
    return;
  }
  // Copies of 8-bit pixels onto an 8-bit target under another colour table map each index once
  // per transfer and then go row to row through that map.
  if (src && rop == 0xCC && cols.empty() && src->BitsPerPixel == 8 && dest.Surface.BitsPerPixel == 8) {
    const std::array<Byte, 256>& map = converter->Indexes();
    const TIndexMapRow mapRow = IndexMapRow();
    const bool up = !dest.Surface.TopDown;
    for (const TRect& c : dest.Clip().Rects()) {
      const TRect r = Intersection(c, rect);
      if (Empty(r)) continue;
      for (Integer k = 0; k < r.Bottom - r.Top; ++k) {
        const Integer y = up ? r.Bottom - 1 - k : r.Top + k;
        mapRow(dest.Surface.Row(y) + r.Left, src->Row(y + dy) + (r.Left + dx), r.Right - r.Left, map.data());
      }
    }
    return;
  }
  ForEachClipSpan(dest, rect, [&](Integer y, Integer x0, Integer x1) {
    const Integer count = x1 - x0;
    if (src) {
      if (cols.empty()) {
        converter->Row(x0 + dx, y + dy, count, values.data());
      } else {
        const Integer sy = rows[std::size_t(y - rect.Top)];
        for (Integer x = x0; x < x1; ++x) values[std::size_t(x - x0)] = converter->At(cols[std::size_t(x - rect.Left)], sy);
      }
      ApplySpan(dest, y, x0, x1, values.data(), rop, pattern);
    } else if (rop == 0xF0 && pattern.Solid()) {  // PATCOPY with a solid brush
      FillSpan(dest.Surface, y, x0, x1, fill);
    } else {
      ApplySpan(dest, y, x0, x1, nullptr, rop, pattern);
    }
  });
}

/// The nearest-neighbour source coordinate for destination offsets From .. To - 1 (counted
/// from the left or top of the destination rectangle, whose signed extent is DestExtent) of a
/// source run starting at SrcStart with signed extent SrcExtent. Keeps the offsets whose source
/// lies in 0 .. Limit - 1 (they form one run): First is the first of them.
void StretchMap(Int64 destExtent, Int64 srcStart, Int64 srcExtent, Integer limit, Int64 from, Int64 to,
                std::vector<Integer>& map, Int64& first) {
  const Int64 n = destExtent < 0 ? -destExtent : destExtent;
  const Int64 m = srcExtent < 0 ? -srcExtent : srcExtent;
  map.clear();
  first = to;
  for (Int64 j = from; j < to; ++j) {
    const Int64 i = destExtent > 0 ? j : n - 1 - j;
    const Int64 k = ((2 * i + 1) * m) / (2 * n);
    const Int64 src = srcExtent > 0 ? srcStart + k : srcStart - 1 - k;
    if (src < 0 || src >= limit) continue;
    if (map.empty()) first = j;
    map.push_back(Integer(src));
  }
}

}  // namespace

COLORREF SurfacePixelColor(const TSurfaceDesc& s, Integer x, Integer y) {
  const Byte* row = s.Row(y);
  if (s.BitsPerPixel == 32) return RGBOfPixel(LoadPixel(row + std::ptrdiff_t(x) * 4) & 0xFFFFFF);
  const Byte i = row[x];
  if (!s.Colors || i >= s.ColorCount) return 0;
  return RGB(s.Colors[i].rgbRed, s.Colors[i].rgbGreen, s.Colors[i].rgbBlue);
}

void FillSpan(const TSurfaceDesc& s, Integer y, Integer x0, Integer x1, Cardinal value) {
  if (x1 <= x0) return;
  Byte* row = s.Row(y);
  if (s.BitsPerPixel == 8) {
    std::memset(row + x0, int(value & 0xFF), std::size_t(x1 - x0));
    return;
  }
  Byte* p = row + std::ptrdiff_t(x0) * 4;
  for (Integer x = x0; x < x1; ++x, p += 4) StorePixel(p, value);
}

void PutPixel(const TSurfaceDesc& s, Integer x, Integer y, Cardinal value) {
  Byte* row = s.Row(y);
  if (s.BitsPerPixel == 8)
    row[x] = Byte(value);
  else
    StorePixel(row + std::ptrdiff_t(x) * 4, value);
}

/// Shared by PatBlt and the shape calls: a raster operation without source on a surface
/// rectangle, through the clip.
void PatternFill(TDCObject& dc, const TRect& rect, Byte rop) {
  static const std::vector<Integer> none;
  Transfer(dc, Intersection(rect, TRect{0, 0, dc.Surface.Width, dc.Surface.Height}), nullptr, 0, 0, none, none, rop);
}

}  // namespace veneer::gdi

namespace veneer {

using namespace gdi;

namespace {

/// The DCs of a blit: the destination, and the source when the raster operation reads it
/// (else null). False, with the error Resolve set, when one of them is not a DC.
bool ResolveBlitDCs(HDC dest, HDC source, Byte code, TDCObject*& d, TDCObject*& s) {
  d = Resolve<TDCObject>(dest);
  if (!d) return false;
  s = nullptr;
  if (!RopUsesSource(code)) return true;
  s = Resolve<TDCObject>(source);
  return s != nullptr;
}

}  // namespace

BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop) {
  const Byte code = Byte(rop >> 16);
  TDCObject *d, *s;
  if (!ResolveBlitDCs(dest, source, code, d, s)) return FALSE;
  if (width <= 0 || height <= 0) return TRUE;
  TRect rect = SurfaceRect(*d, x, y, width, height);
  Integer dx = 0, dy = 0;
  if (s) {
    if (!s->Surface.Valid()) return TRUE;
    const TPoint o = s->ToSurface(TPoint{sx, sy});
    const Int64 ox = Int64(o.X) - rect.Left, oy = Int64(o.Y) - rect.Top;
    rect = Intersection(rect, TRect{TDCObject::Clamp(-ox), TDCObject::Clamp(-oy),
                                    TDCObject::Clamp(Int64(s->Surface.Width) - ox),
                                    TDCObject::Clamp(Int64(s->Surface.Height) - oy)});
    rect = Intersection(rect, d->Clip().Bounds());
    if (Empty(rect)) return TRUE;
    // Both rectangles lie on their surfaces now, so the offsets fit.
    dx = Integer(ox);
    dy = Integer(oy);
  }
  static const std::vector<Integer> none;
  try {
    Transfer(*d, rect, s ? &s->Surface : nullptr, dx, dy, none, none, code);
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
  return TRUE;
}

namespace {

/// The stretching transfer of StretchBlt and StretchDIBits: the destination rectangle (origin
/// and signed extent, logical) takes the source rectangle (origin and signed extent, in top-down
/// surface coordinates of Source); negative extents mirror.
void StretchTransfer(TDCObject& d, int x, int y, int width, int height, const TSurfaceDesc* source, Int64 sx,
                     Int64 sy, int sourceWidth, int sourceHeight, Byte code) {
  if (width == 0 || height == 0) return;
  const TPoint a = d.ToSurface(TPoint{x, y});
  const TRect whole =
      Normalized(TRect{a.X, a.Y, TDCObject::Clamp(Int64(a.X) + width), TDCObject::Clamp(Int64(a.Y) + height)});
  const TRect visible = Intersection(whole, d.Clip().Bounds());
  if (Empty(visible)) return;
  static const std::vector<Integer> none;
  if (!source || !RopUsesSource(code)) {
    Transfer(d, visible, nullptr, 0, 0, none, none, code);
    return;
  }
  if (sourceWidth == 0 || sourceHeight == 0) return;
  std::vector<Integer> cols, rows;
  Int64 c0, r0;
  StretchMap(width, sx, sourceWidth, source->Width, visible.Left - whole.Left, visible.Right - whole.Left, cols, c0);
  StretchMap(height, sy, sourceHeight, source->Height, visible.Top - whole.Top, visible.Bottom - whole.Top, rows, r0);
  if (cols.empty() || rows.empty()) return;
  const TRect rect{Integer(whole.Left + c0), Integer(whole.Top + r0), Integer(whole.Left + c0 + Int64(cols.size())),
                   Integer(whole.Top + r0 + Int64(rows.size()))};
  Transfer(d, rect, source, 0, 0, cols, rows, code);
}

}  // namespace

BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, int sourceWidth,
                int sourceHeight, DWORD rop) {
  const Byte code = Byte(rop >> 16);
  TDCObject *d, *s;
  if (!ResolveBlitDCs(dest, source, code, d, s)) return FALSE;
  if (s && width == sourceWidth && height == sourceHeight && width > 0 && height > 0)
    return BitBlt(dest, x, y, width, height, source, sx, sy, rop);
  if (std::abs(Int64(width)) > (1 << 28) || std::abs(Int64(height)) > (1 << 28))
    return Fail(ERROR_INVALID_PARAMETER, FALSE);
  try {
    const TPoint o = s ? s->ToSurface(TPoint{sx, sy}) : TPoint{};
    StretchTransfer(*d, x, y, width, height, s ? &s->Surface : nullptr, o.X, o.Y, sourceWidth, sourceHeight, code);
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
  return TRUE;
}

BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return FALSE;
  const Byte code = Byte(rop >> 16);
  if (RopUsesSource(code)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  const TRect rect = Normalized(SurfaceRect(*d, x, y, width, height));
  PatternFill(*d, rect, code);
  return TRUE;
}

int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sx, int sy, UINT startScan, UINT lines,
                      const void* bits, const BITMAPINFO* info, UINT usage) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return 0;
  if (!bits) return Fail(ERROR_INVALID_PARAMETER, 0);
  BITMAPINFOHEADER header;
  std::array<RGBQUAD, 256> colors;
  Integer colorCount = 0;
  if (!DescribeDIB(info, usage, d, header, colors, colorCount)) return 0;
  const Int64 dibHeight = header.biHeight < 0 ? -Int64(header.biHeight) : header.biHeight;
  const bool topDown = header.biHeight < 0;
  if (Int64(startScan) >= dibHeight || lines == 0) return 0;
  const Int64 available = std::min<Int64>(lines, dibHeight - startScan);
  // The scan lines Bits holds, as a surface of their own (scan line 0 at the bottom for
  // bottom-up DIBs).
  TSurfaceDesc s = DIBBitsSurface(bits, header, Integer(available), colors, colorCount);
  if (width == 0 || height == 0) return int(available);
  const Int64 w = std::min<Int64>(width, 1 << 28), h = std::min<Int64>(height, 1 << 28);
  // Source rows in this surface's top-down coordinates. For bottom-up DIBs sy counts from the
  // bottom scan line: the area's rows are scan lines sy .. sy + h - 1, its top row the last.
  Int64 top;
  if (topDown)
    top = Int64(sy) - startScan;
  else
    top = (Int64(startScan) + available - 1) - (Int64(sy) + h - 1);
  TRect rect = SurfaceRect(*d, x, y, w, h);
  const Int64 dx = Int64(sx) - rect.Left;
  const Int64 dy = top - rect.Top;
  rect = Intersection(rect, TRect{TDCObject::Clamp(-dx), TDCObject::Clamp(-dy), TDCObject::Clamp(s.Width - dx),
                                  TDCObject::Clamp(s.Height - dy)});
  rect = Intersection(rect, d->Clip().Bounds());
  if (Empty(rect)) return int(available);
  static const std::vector<Integer> none;
  try {
    Transfer(*d, rect, &s, Integer(dx), Integer(dy), none, none, 0xCC);
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, 0);
  }
  return int(available);
}

BOOL GetDIBIndexMap(HDC dc, const RGBQUAD* colors, UINT count, Byte* indexes) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return FALSE;
  if (!indexes || (count > 0 && !colors) || d->Surface.BitsPerPixel != 8) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  std::array<RGBQUAD, 256> table{};
  const UINT n = std::min<UINT>(count, 256);
  std::copy_n(colors, n, table.begin());
  TSurfaceDesc source;
  source.BitsPerPixel = 8;
  source.Colors = table.data();
  source.ColorCount = Integer(n);
  try {
    // The converter of a transfer from such a DIB, so the map is the one SetDIBitsToDevice uses.
    const TConverter converter(source, *d);
    std::copy(converter.Indexes().begin(), converter.Indexes().end(), indexes);
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, FALSE);
  }
  return TRUE;
}

BOOL SetDeviceIndexRows(HDC dc, int x, int y, int width, int height,
                        const std::function<void(Integer Column, Integer Row, Integer Count, Byte* Out)>& rows) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return FALSE;
  if (d->Surface.BitsPerPixel != 8 || !rows) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (width <= 0 || height <= 0 || !d->Surface.Valid()) return TRUE;
  const TRect area = SurfaceRect(*d, x, y, std::min<Int64>(width, 1 << 28), std::min<Int64>(height, 1 << 28));
  const TRect rect = Intersection(Intersection(area, d->Clip().Bounds()), TRect{0, 0, d->Surface.Width, d->Surface.Height});
  if (Empty(rect)) return TRUE;
  // Rows in the surface's memory order, as the transfers go.
  const bool up = !d->Surface.TopDown;
  for (const TRect& c : d->Clip().Rects()) {
    const TRect r = Intersection(c, rect);
    if (Empty(r)) continue;
    for (Integer k = 0; k < r.Bottom - r.Top; ++k) {
      const Integer row = up ? r.Bottom - 1 - k : r.Top + k;
      rows(r.Left - area.Left, row - area.Top, r.Right - r.Left, d->Surface.Row(row) + r.Left);
    }
  }
  return TRUE;
}

int StretchDIBits(HDC dc, int x, int y, int width, int height, int sx, int sy, int sourceWidth, int sourceHeight,
                  const void* bits, const BITMAPINFO* info, UINT usage, DWORD rop) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return 0;
  const Byte code = Byte(rop >> 16);
  BITMAPINFOHEADER header;
  std::array<RGBQUAD, 256> colors;
  Integer colorCount = 0;
  if (!DescribeDIB(info, usage, d, header, colors, colorCount)) return 0;
  if (!bits && RopUsesSource(code)) return Fail(ERROR_INVALID_PARAMETER, 0);
  if (std::abs(Int64(width)) > (1 << 28) || std::abs(Int64(height)) > (1 << 28))
    return Fail(ERROR_INVALID_PARAMETER, 0);
  const Int64 dibHeight = header.biHeight < 0 ? -Int64(header.biHeight) : header.biHeight;
  TSurfaceDesc s = DIBBitsSurface(bits, header, Integer(dibHeight), colors, colorCount);
  // For bottom-up DIBs the source origin counts rows from the bottom, as on the platform: the
  // rows are scan lines sy .. sy + sourceHeight - 1 with the image upright.
  const Int64 top = s.TopDown ? Int64(sy) : dibHeight - Int64(sy) - sourceHeight;
  try {
    StretchTransfer(*d, x, y, width, height, bits ? &s : nullptr, sx, top, sourceWidth, sourceHeight, code);
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, 0);
  }
  return int(std::abs(Int64(sourceHeight)));
}

COLORREF SetPixel(HDC dc, int x, int y, COLORREF color) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return CLR_INVALID;
  const TPoint p = d->ToSurface(TPoint{x, y});
  if (!d->Clip().Contains(p.X, p.Y)) return CLR_INVALID;
  const Cardinal value = DeviceColor(*d, color);
  if (d->State.Rop2 == R2_COPYPEN) {
    PutPixel(d->Surface, p.X, p.Y, value);
  } else {
    const Cardinal mask = d->Surface.BitsPerPixel == 32 ? 0x00FFFFFFu : 0xFFu;
    const Byte* row = d->Surface.Row(p.Y);
    const Cardinal old = d->Surface.BitsPerPixel == 32 ? LoadPixel(row + std::ptrdiff_t(p.X) * 4) : row[p.X];
    PutPixel(d->Surface, p.X, p.Y, Rop2(d->State.Rop2, value, old) & mask);
  }
  return SurfacePixelColor(d->Surface, p.X, p.Y);
}

COLORREF GetPixel(HDC dc, int x, int y) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return CLR_INVALID;
  const TPoint p = d->ToSurface(TPoint{x, y});
  if (!d->Clip().Contains(p.X, p.Y)) return CLR_INVALID;
  return SurfacePixelColor(d->Surface, p.X, p.Y);
}

}  // namespace veneer
