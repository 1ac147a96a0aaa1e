// Logical palettes, the system palette of an 8-bit screen, realisation counts, and colour
// matching when 32-bit pixels reach 8-bit targets.

#include <memory>
#include <random>

#include "tests/platform/gdi/GdiTestSupport.h"

namespace veneer {
namespace {

using testing::TDibDC;
using testing::TScreenDepth;

/// A palette of Count entries made by Entry(i).
template <class F>
HPALETTE MakePalette(int count, F entry) {
  std::vector<Byte> block(sizeof(LOGPALETTE) + std::max(count, 1) * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = WORD(count);
  for (int i = 0; i < count; ++i) lp->palPalEntry[i] = entry(i);
  return CreatePalette(lp);
}

/// The grey ramp 255 - i of the system's stored palettes.
HPALETTE GreyRamp() {
  return MakePalette(235, [](int i) { return PALETTEENTRY{Byte(255 - i), Byte(255 - i), Byte(255 - i), 0}; });
}

Byte ScreenIndex(int x, int y) { return gdi::ScreenSurface().Row(y)[x]; }

RGBQUAD SystemColor(int index) { return gdi::SystemPaletteColors()[index]; }

TEST(Palette, CreationLimitsAndEntries) {
  SetLastError(0);
  EXPECT_FALSE(MakePalette(0, [](int) { return PALETTEENTRY{}; }));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_FALSE(MakePalette(257, [](int) { return PALETTEENTRY{}; }));
  EXPECT_FALSE(CreatePalette(nullptr));
  LOGPALETTE old{0x200, 1, {{1, 2, 3, 0}}};
  EXPECT_FALSE(CreatePalette(&old));
  const HPALETTE full = MakePalette(256, [](int i) { return PALETTEENTRY{Byte(i), 0, 0, 0}; });
  ASSERT_TRUE(full);
  EXPECT_EQ(GetPaletteEntries(full, 0, 0, nullptr), 256u);
  PALETTEENTRY e[4];
  EXPECT_EQ(GetPaletteEntries(full, 254, 4, e), 2u);
  EXPECT_EQ(e[1].peRed, 255);
  EXPECT_EQ(GetPaletteEntries(full, 256, 1, e), 0u);
  const PALETTEENTRY changed[2] = {{9, 9, 9, 0}, {8, 8, 8, 0}};
  EXPECT_EQ(SetPaletteEntries(full, 255, 2, changed), 1u);
  GetPaletteEntries(full, 255, 1, e);
  EXPECT_EQ(e[0], changed[0]);
  WORD count = 0;
  EXPECT_EQ(GetObjectA(full, sizeof count, &count), 2);
  EXPECT_EQ(count, 256);
  DeleteObject(full);
}

TEST(Palette, NearestIndexPrefersExactThenLowerIndex) {
  const HPALETTE p = MakePalette(4, [](int i) {
    const PALETTEENTRY e[4] = {{0, 0, 0, 0}, {100, 100, 100, 0}, {120, 120, 120, 0}, {100, 100, 100, 0}};
    return e[i];
  });
  EXPECT_EQ(GetNearestPaletteIndex(p, RGB(100, 100, 100)), 1u);
  EXPECT_EQ(GetNearestPaletteIndex(p, RGB(110, 110, 110)), 1u);  // tie between 1 and 2
  EXPECT_EQ(GetNearestPaletteIndex(p, RGB(111, 110, 110)), 2u);
  EXPECT_EQ(GetNearestPaletteIndex(p, RGB(20, 0, 0)), 0u);
  EXPECT_EQ(GetNearestPaletteIndex(p, PALETTEINDEX(3)), 3u);
  DeleteObject(p);
}

TEST(Palette, TrueColourScreenHasNoSystemPalette) {
  const HDC screen = GetDC(HWND{});
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 32);
  EXPECT_EQ(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 0);
  EXPECT_EQ(GetDeviceCaps(screen, HORZRES), 1280);
  EXPECT_EQ(GetDeviceCaps(screen, VERTRES), 1024);
  EXPECT_EQ(GetDeviceCaps(screen, LOGPIXELSY), 96);
  PALETTEENTRY e;
  EXPECT_EQ(GetSystemPaletteEntries(screen, 0, 1, &e), 0u);
  const HPALETTE p = GreyRamp();
  SelectPalette(screen, p, FALSE);
  EXPECT_EQ(RealizePalette(screen), 0u);
  EXPECT_EQ(GetNearestColor(screen, RGB(1, 2, 3)), RGB(1, 2, 3));
  ReleaseDC(HWND{}, screen);
  DeleteObject(p);
}

TEST(Palette, ScreenDCOutlivesAChangeOfScreen) {
  const HDC before = GetDC(HWND{});
  {
    TScreenDepth depth(8);
    const RECT r{0, 0, 1280, 1024};
    EXPECT_TRUE(FillRect(before, &r, HBRUSH(GetStockObject(WHITE_BRUSH))));  // into the old framebuffer
    EXPECT_EQ(GetDeviceCaps(before, BITSPIXEL), 32);
  }
  ReleaseDC(HWND{}, before);
}

TEST(Palette, EightBitScreenStartsWithTheTwentyStaticColours) {
  TScreenDepth depth(8);
  const HDC screen = GetDC(HWND{});
  EXPECT_EQ(GetDeviceCaps(screen, BITSPIXEL), 8);
  EXPECT_NE(GetDeviceCaps(screen, RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GetDeviceCaps(screen, SIZEPALETTE), 256);
  EXPECT_EQ(GetDeviceCaps(screen, NUMRESERVED), 20);
  PALETTEENTRY sys[256];
  ASSERT_EQ(GetSystemPaletteEntries(screen, 0, 256, sys), 256u);
  EXPECT_EQ(sys[0], (PALETTEENTRY{0, 0, 0, 0}));
  EXPECT_EQ(sys[7], (PALETTEENTRY{192, 192, 192, 0}));
  EXPECT_EQ(sys[9], (PALETTEENTRY{166, 202, 240, 0}));
  EXPECT_EQ(sys[246], (PALETTEENTRY{255, 251, 240, 0}));
  EXPECT_EQ(sys[249], (PALETTEENTRY{255, 0, 0, 0}));
  EXPECT_EQ(sys[255], (PALETTEENTRY{255, 255, 255, 0}));
  // With the default palette, colours go to the nearest static colour.
  const HBRUSH orange = CreateSolidBrush(RGB(250, 100, 10));
  const RECT r{0, 0, 2, 2};
  FillRect(screen, &r, orange);
  EXPECT_EQ(ScreenIndex(1, 1), 249);
  EXPECT_EQ(GetNearestColor(screen, RGB(250, 100, 10)), RGB(255, 0, 0));
  // The 3D light grey (223, 223, 223) of the classic frame has no static match: the nearest is
  // the pale green (192, 220, 192) at a squared distance of 1931, before cream (255, 251, 240)
  // at 2097, white at 3072 and silver at 2883. That pale green is what an 8-bit screen with
  // only the static colours shows on a frame's inner edges.
  EXPECT_EQ(GetNearestColor(screen, RGB(223, 223, 223)), RGB(192, 220, 192));
  // Raster operations work on indexes, and the static colours are laid out so that inverting
  // an index gives the complementary colour.
  PatBlt(screen, 0, 0, 1, 1, DSTINVERT);
  EXPECT_EQ(ScreenIndex(0, 0), 6);
  EXPECT_EQ(GetPixel(screen, 0, 0), RGB(0, 128, 128));  // the inverse of red 249 is dark cyan 6
  PatBlt(screen, 0, 0, 1, 1, BLACKNESS);
  PatBlt(screen, 0, 0, 1, 1, DSTINVERT);
  EXPECT_EQ(GetPixel(screen, 0, 0), RGB(255, 255, 255));
  DeleteObject(orange);
  ReleaseDC(HWND{}, screen);
}

TEST(Palette, RealisationCountsChangedSystemEntriesAndNotifies) {
  TScreenDepth depth(8);
  std::vector<HWND> notified;
  gdi::SetPaletteChangedHook([&](HWND owner) { notified.push_back(owner); });
  gdi::TSurfaceDesc window = gdi::ScreenSurface();
  const HDC dc = gdi::CreateSurfaceDC(window, HWND(std::uintptr_t(77)));
  const HPALETTE grey = GreyRamp();
  SelectPalette(dc, grey, FALSE);
  // 235 greys, of which white, 192 and 128 are static colours already: 232 new entries.
  EXPECT_EQ(RealizePalette(dc), 232u);
  ASSERT_EQ(notified.size(), 1u);
  EXPECT_EQ(notified[0], HWND(std::uintptr_t(77)));
  EXPECT_EQ(RealizePalette(dc), 0u);  // nothing changes the second time
  EXPECT_EQ(notified.size(), 1u);

  // 32-bit pixels drawn to the screen match the nearest grey of the realised palette.
  TDibDC src(3, 1);
  src.Set(0, 0, 0x00646464u);  // grey 100: exact
  src.Set(1, 0, 0x00646864u);  // (100, 104, 100): nearest grey is 101
  src.Set(2, 0, 0x00000000u);  // black: grey 21 is the darkest grey, black the static entry 0
  ASSERT_TRUE(BitBlt(dc, 0, 0, 3, 1, src.DC(), 0, 0, SRCCOPY));
  EXPECT_EQ(SystemColor(ScreenIndex(0, 0)).rgbRed, 100);
  EXPECT_EQ(SystemColor(ScreenIndex(1, 0)).rgbGreen, 101);
  EXPECT_EQ(SystemColor(ScreenIndex(2, 0)).rgbBlue, 21);  // the palette's own nearest, not static black
  // PALETTEINDEX reaches the entry through the realisation.
  const HBRUSH index5 = CreateSolidBrush(PALETTEINDEX(5));
  const RECT r{0, 1, 1, 2};
  FillRect(dc, &r, index5);
  EXPECT_EQ(SystemColor(ScreenIndex(0, 1)).rgbRed, 250);
  DeleteObject(index5);

  // A background palette maps onto the entries in use and changes none; its first realisation
  // reports all its entries as mapped anew, the next one none.
  const HPALETTE reds = MakePalette(10, [](int i) { return PALETTEENTRY{Byte(200 + i), 0, 0, 0}; });
  const HDC other = gdi::CreateSurfaceDC(window, HWND(std::uintptr_t(78)));
  SelectPalette(other, reds, TRUE);
  PALETTEENTRY before[256], after[256];
  GetSystemPaletteEntries(dc, 0, 256, before);
  EXPECT_EQ(RealizePalette(other), 10u);
  EXPECT_EQ(RealizePalette(other), 0u);
  GetSystemPaletteEntries(dc, 0, 256, after);
  EXPECT_TRUE(std::equal(before, before + 256, after));
  EXPECT_EQ(notified.size(), 1u);

  // In the foreground the reds take 10 entries; the greys, realised again in the background,
  // find some of their entries moved.
  SelectPalette(other, reds, FALSE);
  EXPECT_EQ(RealizePalette(other), 10u);
  ASSERT_EQ(notified.size(), 2u);
  EXPECT_EQ(notified[1], HWND(std::uintptr_t(78)));
  SelectPalette(dc, grey, TRUE);
  const UINT moved = RealizePalette(dc);
  EXPECT_GT(moved, 0u);
  EXPECT_LE(moved, 235u);
  GetSystemPaletteEntries(dc, 0, 256, after);
  EXPECT_EQ(after[10], (PALETTEENTRY{200, 0, 0, 0}));

  gdi::SetPaletteChangedHook(nullptr);
  DeleteDC(dc);
  DeleteDC(other);
  DeleteObject(grey);
  DeleteObject(reds);
}

TEST(Palette, EightBitIndexBufferReachesTheScreenThroughItsColourTable) {
  // As a palette-table output does: an 8-bit DIB whose colour table is the palette's entries,
  // sent with SetDIBitsToDevice to a screen DC that has the palette realised.
  TScreenDepth depth(8);
  const HDC dc = GetDC(HWND{});
  const HPALETTE grey = GreyRamp();
  const HPALETTE old = SelectPalette(dc, grey, FALSE);
  RealizePalette(dc);
  std::vector<Byte> block(40 + 256 * 4, 0);
  BITMAPINFOHEADER h{40, 4, 1, 1, 8, BI_RGB, 0, 0, 0, 0, 0};
  std::memcpy(block.data(), &h, 40);
  GetPaletteEntries(grey, 0, 235, reinterpret_cast<PALETTEENTRY*>(block.data() + 40));
  const Byte indexes[4] = {0, 3, 100, 234};
  ASSERT_EQ(SetDIBitsToDevice(dc, 10, 5, 4, 1, 0, 0, 0, 1, indexes, reinterpret_cast<BITMAPINFO*>(block.data()),
                              DIB_RGB_COLORS),
            1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(SystemColor(ScreenIndex(10 + i, 5)).rgbRed, 255 - indexes[i]) << i;
  SelectPalette(dc, old, TRUE);
  ReleaseDC(HWND{}, dc);
  DeleteObject(grey);
}


TEST(Palette, DeviceIndexRowsPutTheSamePixelsAsSetDIBitsToDeviceThroughItsMap) {
  // An 8-bit DIB sent with SetDIBitsToDevice, against GetDIBIndexMap of its colour table applied
  // by SetDeviceIndexRows: on the screen under a realised palette of random colours (some match
  // the static colours, the rest are mapped) and on an 8-bit DIB section with its own colours,
  // through offsets, origins and clip regions of several rectangles.
  TScreenDepth depth(8, 96, 80);
  std::mt19937 rng(29);
  const HPALETTE colours = MakePalette(200, [&](int) { return PALETTEENTRY{Byte(rng()), Byte(rng()), Byte(rng()), 0}; });
  const HDC screen = GetDC(HWND{});
  const HPALETTE old = SelectPalette(screen, colours, FALSE);
  RealizePalette(screen);
  std::vector<RGBQUAD> own(256);
  for (auto& q : own) q = {Byte(rng()), Byte(rng()), Byte(rng()), 0};
  TDibDC section(90, 70, 8, own, true);
  struct TTarget {
    HDC DC;
    Byte* Bits;
    std::size_t Size;
  };
  const TTarget targets[] = {{screen, gdi::ScreenSurface().Bits, std::size_t(gdi::ScreenSurface().Stride) * 80},
                             {section.DC(), section.Bits(), std::size_t((90 + 3) & ~3) * 70}};
  for (const TTarget& t : targets) {
    for (int round = 0; round < 60; ++round) {
      const int w = 1 + int(rng() % 61), h = 1 + int(rng() % 47);
      const int x = int(rng() % 80) - 20, y = int(rng() % 70) - 20;
      const UINT count = round % 3 == 0 ? 256 : UINT(rng() % 256);
      std::vector<Byte> block(40 + 256 * 4, 0);
      const BITMAPINFOHEADER header{40, w, h, 1, 8, BI_RGB, 0, 0, 0, count == 256 ? 0 : count, 0};
      std::memcpy(block.data(), &header, 40);
      for (UINT i = 0; i < count; ++i) {
        const RGBQUAD q = round % 2 ? own[rng() % 256] : RGBQUAD{Byte(rng()), Byte(rng()), Byte(rng()), 0};
        std::memcpy(block.data() + 40 + i * 4, &q, 4);
      }
      const std::size_t stride = std::size_t((w + 3) & ~3);
      std::vector<Byte> bits(stride * std::size_t(h));
      for (Byte& b : bits) b = Byte(rng());
      // A clip of two rectangles, or none, and a viewport origin now and then.
      SelectClipRgn(t.DC, HRGN{});
      if (round % 4 != 0) {
        IntersectClipRect(t.DC, int(rng() % 30), int(rng() % 30), 40 + int(rng() % 60), 30 + int(rng() % 50));
        ExcludeClipRect(t.DC, 20, 20, 20 + int(rng() % 25), 20 + int(rng() % 25));
      }
      SetViewportOrgEx(t.DC, round % 5 == 0 ? 7 : 0, round % 5 == 0 ? -3 : 0, nullptr);

      std::memset(t.Bits, 0x5A, t.Size);
      ASSERT_EQ(SetDIBitsToDevice(t.DC, x, y, DWORD(w), DWORD(h), 0, 0, 0, UINT(h), bits.data(),
                                  reinterpret_cast<BITMAPINFO*>(block.data()), DIB_RGB_COLORS),
                h);
      const std::vector<Byte> want(t.Bits, t.Bits + t.Size);

      std::memset(t.Bits, 0x5A, t.Size);
      std::array<Byte, 256> map{};
      ASSERT_TRUE(GetDIBIndexMap(t.DC, reinterpret_cast<RGBQUAD*>(block.data() + 40), count, map.data()));
      ASSERT_TRUE(SetDeviceIndexRows(t.DC, x, y, w, h, [&](Integer Column, Integer Row, Integer Count, Byte* Out) {
        ASSERT_TRUE(Column >= 0 && Row >= 0 && Column + Count <= w && Row < h);
        const Byte* in = bits.data() + std::size_t(h - 1 - Row) * stride + std::size_t(Column);
        for (Integer i = 0; i < Count; ++i) Out[i] = map[in[i]];
      }));
      ASSERT_EQ(std::vector<Byte>(t.Bits, t.Bits + t.Size), want) << "round " << round;
    }
    SelectClipRgn(t.DC, HRGN{});
    SetViewportOrgEx(t.DC, 0, 0, nullptr);
  }

  // Targets whose pixels are not 8 bits wide take neither call.
  TDibDC wide(4, 4);
  Byte map[256];
  const RGBQUAD black{};
  EXPECT_FALSE(GetDIBIndexMap(wide.DC(), &black, 1, map));
  EXPECT_FALSE(SetDeviceIndexRows(wide.DC(), 0, 0, 4, 4, [](Integer, Integer, Integer, Byte*) { ADD_FAILURE(); }));
  EXPECT_FALSE(GetDIBIndexMap(HDC{}, &black, 1, map));
  SelectPalette(screen, old, TRUE);
  ReleaseDC(HWND{}, screen);
  DeleteObject(colours);
}

}  // namespace
}  // namespace veneer
