#pragma once
// Small fixtures for the device layer tests: memory DCs on DIB sections with pixel access.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiInternal.h"

namespace veneer::testing {

/// A memory DC holding a zeroed DIB section of Width x Height (top-down unless asked), with
/// pixel access in top-down coordinates.
class TDibDC {
public:
  TDibDC(int width, int height, int bpp = 32, const std::vector<RGBQUAD>& colors = {}, bool bottomUp = false)
      : FWidth(width), FHeight(height), FBottomUp(bottomUp) {
    std::vector<Byte> block(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD), 0);
    auto* info = reinterpret_cast<BITMAPINFO*>(block.data());
    info->bmiHeader = {40, width, bottomUp ? height : -height, 1, WORD(bpp), BI_RGB, 0, 0, 0, DWORD(colors.size()), 0};
    if (!colors.empty()) std::memcpy(block.data() + 40, colors.data(), colors.size() * 4);
    FDC = CreateCompatibleDC(HDC{});
    void* bits = nullptr;
    FBitmap = CreateDIBSection(FDC, info, DIB_RGB_COLORS, &bits, nullptr, 0);
    FBits = static_cast<Byte*>(bits);
    FOld = SelectObject(FDC, FBitmap);
    FStride = ((width * bpp + 31) / 32) * 4;
    FBpp = bpp;
  }
  ~TDibDC() {
    SelectObject(FDC, FOld);
    DeleteObject(FBitmap);
    DeleteDC(FDC);
  }
  TDibDC(const TDibDC&) = delete;
  TDibDC& operator=(const TDibDC&) = delete;

  [[nodiscard]] HDC DC() const { return FDC; }
  [[nodiscard]] HBITMAP Bitmap() const { return FBitmap; }
  [[nodiscard]] Byte* Bits() const { return FBits; }
  /// The 32-bit value of pixel (x, y) (0xAARRGGBB), or the index of an 8-bit pixel.
  [[nodiscard]] Cardinal At(int x, int y) const {
    const Byte* row = FBits + (FBottomUp ? FHeight - 1 - y : y) * FStride;
    if (FBpp == 8) return row[x];
    Cardinal v;
    std::memcpy(&v, row + x * 4, 4);
    return v;
  }
  void Set(int x, int y, Cardinal v) {
    Byte* row = FBits + (FBottomUp ? FHeight - 1 - y : y) * FStride;
    if (FBpp == 8)
      row[x] = Byte(v);
    else
      std::memcpy(row + x * 4, &v, 4);
  }
  void Fill(Cardinal v) {
    for (int y = 0; y < FHeight; ++y)
      for (int x = 0; x < FWidth; ++x) Set(x, y, v);
  }
  /// The picture as rows of characters: Key maps a pixel value to a character.
  template <class F>
  [[nodiscard]] std::vector<std::string> Picture(F key) const {
    std::vector<std::string> rows;
    for (int y = 0; y < FHeight; ++y) {
      std::string row;
      for (int x = 0; x < FWidth; ++x) row += key(At(x, y));
      rows.push_back(row);
    }
    return rows;
  }
  [[nodiscard]] int Width() const { return FWidth; }
  [[nodiscard]] int Height() const { return FHeight; }

private:
  int FWidth, FHeight, FStride = 0, FBpp = 32;
  bool FBottomUp = false;
  HDC FDC;
  HBITMAP FBitmap;
  HGDIOBJ FOld;
  Byte* FBits = nullptr;
};

/// Switches the screen to a depth for one test and back to 1280 x 1024 x 32 afterwards.
class TScreenDepth {
public:
  explicit TScreenDepth(int bpp, int width = 64, int height = 48) { gdi::SetScreenDevice(width, height, bpp); }
  ~TScreenDepth() { gdi::SetScreenDevice(1280, 1024, 32); }
};

}  // namespace veneer::testing
