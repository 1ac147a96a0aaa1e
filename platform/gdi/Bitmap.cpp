// Bitmaps and DIB sections: the pixel blocks behind HBITMAP, and the checking of the DIB headers
// that callers pass in.

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>
#include <new>

#include "platform/gdi/GdiPrivate.h"

namespace veneer::gdi {

namespace {

// Larger pixel blocks are refused with ERROR_NOT_ENOUGH_MEMORY.
constexpr Int64 MaxBitmapBytes = Int64(1) << 30;

Integer StrideOf(Integer width, Integer bpp) { return Integer(((Int64(width) * bpp + 31) / 32) * 4); }

std::shared_ptr<TBitmapObject> NewBitmap(Integer width, Integer height, Integer bpp, bool topDown) {
  // The stride is worked out in 64 bits: a width near the integer limit must not wrap into a
  // small or negative stride and so a buffer smaller than the bitmap claims to be.
  const Int64 rowBytes = ((Int64(width) * bpp + 31) / 32) * 4;
  if (width > (1 << 28) || rowBytes * height > MaxBitmapBytes)
    return Fail(ERROR_NOT_ENOUGH_MEMORY, std::shared_ptr<TBitmapObject>());
  const Integer stride = Integer(rowBytes);
  const Int64 bytes = rowBytes * height;
  auto b = std::make_shared<TBitmapObject>();
  b->Pixels.reset(new (std::nothrow) Byte[std::size_t(bytes)]());
  if (!b->Pixels) return Fail(ERROR_NOT_ENOUGH_MEMORY, std::shared_ptr<TBitmapObject>());
  b->Surface = {b->Pixels.get(), width, height, stride, bpp, topDown, nullptr, 0, false};
  if (bpp == 8) {
    b->Surface.Colors = b->ColorTable.data();
    b->Surface.ColorCount = 256;
  }
  return b;
}

}  // namespace


/// Reads and checks a DIB header and, for 8 bits per pixel, its colour table (DIB_PAL_COLORS:
/// indexes into DC's selected palette, resolved to colours). False with the last error set when
/// the header is unusable.
bool DescribeDIB(const BITMAPINFO* info, UINT usage, const TDCObject* dc, BITMAPINFOHEADER& header,
                 std::array<RGBQUAD, 256>& colors, Integer& colorCount) {
  if (!info) return Fail(ERROR_INVALID_PARAMETER, false);
  DWORD size;
  std::memcpy(&size, info, 4);
  if (size != 40 && size != 52 && size != 56 && size != 108 && size != 124)
    return Fail(ERROR_INVALID_PARAMETER, false);
  std::memcpy(&header, info, sizeof header);
  if (header.biPlanes != 1 || (header.biBitCount != 8 && header.biBitCount != 32) || header.biWidth <= 0 ||
      header.biHeight == 0 || header.biHeight == std::numeric_limits<LONG>::min() ||
      (usage != DIB_RGB_COLORS && usage != DIB_PAL_COLORS))
    return Fail(ERROR_INVALID_PARAMETER, false);
  if (header.biCompression != BI_RGB) {
    // 32-bit bit fields are accepted when they give the standard layout.
    if (header.biCompression != BI_BITFIELDS || header.biBitCount != 32) return Fail(ERROR_INVALID_PARAMETER, false);
    DWORD masks[3];
    std::memcpy(masks, reinterpret_cast<const Byte*>(info) + 40, sizeof masks);
    if (masks[0] != 0x00FF0000u || masks[1] != 0x0000FF00u || masks[2] != 0x000000FFu)
      return Fail(ERROR_INVALID_PARAMETER, false);
  }
  const Int64 height = header.biHeight < 0 ? -Int64(header.biHeight) : header.biHeight;
  if (Int64(StrideOf(std::min<Int64>(header.biWidth, 1 << 28), header.biBitCount)) * height > MaxBitmapBytes ||
      header.biWidth > (1 << 28))
    return Fail(ERROR_NOT_ENOUGH_MEMORY, false);
  colors.fill({0, 0, 0, 0});
  colorCount = 0;
  if (header.biBitCount == 8) {
    colorCount = header.biClrUsed == 0 || header.biClrUsed > 256 ? 256 : Integer(header.biClrUsed);
    const Byte* table = reinterpret_cast<const Byte*>(info) + size;
    if (usage == DIB_RGB_COLORS) {
      std::memcpy(colors.data(), table, std::size_t(colorCount) * 4);
    } else {
      // Indexes into the DC's selected palette.
      if (!dc) return Fail(ERROR_INVALID_HANDLE, false);
      const auto& entries = dc->State.Palette->Entries;
      for (Integer i = 0; i < colorCount; ++i) {
        WORD index;
        std::memcpy(&index, table + i * 2, 2);
        const PALETTEENTRY e = index < entries.size() ? entries[index] : PALETTEENTRY{0, 0, 0, 0};
        colors[std::size_t(i)] = {e.peBlue, e.peGreen, e.peRed, 0};
      }
    }
    for (RGBQUAD& q : colors) q.rgbReserved = 0;
  }
  return true;
}

/// A caller's DIB bits as a surface of `height` scan lines, with the colours DescribeDIB gave.
TSurfaceDesc DIBBitsSurface(const void* bits, const BITMAPINFOHEADER& header, Integer height,
                            const std::array<RGBQUAD, 256>& colors, Integer colorCount) {
  TSurfaceDesc s;
  s.Bits = static_cast<Byte*>(const_cast<void*>(bits));
  s.Width = header.biWidth;
  s.Height = height;
  s.Stride = StrideOf(header.biWidth, header.biBitCount);
  s.BitsPerPixel = header.biBitCount;
  s.TopDown = header.biHeight < 0;
  s.Colors = colors.data();
  s.ColorCount = colorCount;
  return s;
}

}  // namespace veneer::gdi

namespace veneer {

using namespace gdi;

HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section, DWORD /*offset*/) {
  if (bits) *bits = nullptr;
  const TDCObject* d = nullptr;
  if (dc) {
    d = Resolve<TDCObject>(dc);
    if (!d) return HBITMAP{};
  }
  if (section) return Fail(ERROR_INVALID_PARAMETER, HBITMAP{});
  BITMAPINFOHEADER header;
  std::array<RGBQUAD, 256> colors;
  Integer colorCount = 0;
  if (!DescribeDIB(info, usage, d, header, colors, colorCount)) return HBITMAP{};
  const Integer height = header.biHeight < 0 ? -header.biHeight : header.biHeight;
  auto b = NewBitmap(header.biWidth, height, header.biBitCount, header.biHeight < 0);
  if (!b) return HBITMAP{};
  b->DIBSection = true;
  b->ColorTable = colors;
  if (header.biBitCount == 8) b->Surface.ColorCount = colorCount;
  b->Header = header;
  b->Header.biSize = sizeof(BITMAPINFOHEADER);
  b->Header.biSizeImage = DWORD(b->Surface.Stride) * DWORD(height);
  void* p = b->Surface.Bits;
  const HBITMAP handle(RegisterObject(std::move(b)));
  if (handle && bits) *bits = p;
  return handle;
}

HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return HBITMAP{};
  if (width < 0 || height < 0) return Fail(ERROR_INVALID_PARAMETER, HBITMAP{});
  width = std::max(width, 1);
  height = std::max(height, 1);
  // A memory DC's format is that of its bitmap, once it holds one of its own.
  const bool ownBitmap = d->DCKind == TDCKind::Memory && d->State.Bitmap && !d->State.Bitmap->Stock;
  const TSurfaceDesc* model = ownBitmap || d->DCKind == TDCKind::Surface ? &d->Surface : nullptr;
  const Integer bpp = model ? model->BitsPerPixel : ScreenBitsPerPixel();
  auto b = NewBitmap(width, height, bpp, false);
  if (!b) return HBITMAP{};
  if (bpp == 8) {
    if (!model || model->SystemPalette) {
      b->Surface.SystemPalette = true;
      b->Surface.Colors = SystemPaletteColors();
      b->Surface.ColorCount = 256;
    } else {
      std::copy_n(model->Colors, std::clamp(model->ColorCount, 0, 256), b->ColorTable.begin());
      b->Surface.ColorCount = model->ColorCount;
    }
  }
  return HBITMAP(RegisterObject(std::move(b)));
}

}  // namespace veneer
