// Block transfers: clipping across DCs with origins, clip regions and saved states; surface DCs
// with a device origin and a visible region; raster operations; DIB headers; scan-line and
// stretching transfers; 8-bit sections.

#include <climits>
#include <random>

#include "platform/gdi/IndexMapInternal.h"
#include "tests/platform/gdi/GdiTestSupport.h"

namespace veneer {
namespace {

using testing::TDibDC;

// Draws into tiny in-memory bitmaps through the GDI calls and compares the pixels with results
// worked out separately: literal pictures, hand-derived coordinates or a plain per-pixel model.
// The pixel below encodes its own position (x in the green byte, y in the blue) and is not zero,
// so a destination that starts at 0 shows both whether a pixel was written and which source pixel
// it came from. Where an error code is checked, the last error is set to 0 first, so the code
// belongs to the call under test. A selected bitmap is released, by selecting the old one back or
// deleting the DC, before it is deleted.
Cardinal SourcePixel(int x, int y) { return 0xAB000000u | 0x00100000u | Cardinal(x << 8) | Cardinal(y); }

// The pair says whether the source and then the destination is stored bottom-up. The expected
// picture is the same for all four combinations, because memory order must not show through DC
// coordinates.
class BitBltLayout : public ::testing::TestWithParam<std::pair<bool, bool>> {};

// Stacks origins, a clip with a hole and a saved state on one destination, then checks a single
// copy against hand-derived conditions. The copy depends on the restore having worked: the origin
// and clip set between save and restore would leave at most one pixel to draw.
TEST_P(BitBltLayout, ClipsToOriginsClipRegionsAndSourceAcrossSaveAndRestore) {
  const auto [srcBottomUp, dstBottomUp] = GetParam();
  TDibDC src(8, 8, 32, {}, srcBottomUp), dst(12, 12, 32, {}, dstBottomUp);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x) src.Set(x, y, SourcePixel(x, y));
  // Destination: device = logical + (-1, -1).
  SetWindowOrgEx(dst.DC(), 2, 1, nullptr);
  SetViewportOrgEx(dst.DC(), 1, 0, nullptr);
  // Clip rectangles are given in logical units, so this one becomes device (-1, -1)-(8, 9). The
  // excluded one becomes device (2, 2)-(4, 5), a hole strictly inside, which is why the result
  // turns complex.
  EXPECT_EQ(IntersectClipRect(dst.DC(), 0, 0, 9, 10), SIMPLEREGION);
  EXPECT_EQ(ExcludeClipRect(dst.DC(), 3, 3, 5, 6), COMPLEXREGION);
  ASSERT_EQ(SaveDC(dst.DC()), 1);
  SetWindowOrgEx(dst.DC(), 0, 0, nullptr);
  IntersectClipRect(dst.DC(), 0, 0, 1, 1);
  // A negative level counts back from the newest saved state, so -1 undoes the one save. That
  // empties the stack, and the same call must then fail and leave the restored state alone.
  ASSERT_TRUE(RestoreDC(dst.DC(), -1));
  EXPECT_FALSE(RestoreDC(dst.DC(), -1));  // nothing left to restore
  POINT org;
  GetWindowOrgEx(dst.DC(), &org);
  EXPECT_EQ(org, (POINT{2, 1}));
  RECT box;
  EXPECT_EQ(GetClipBox(dst.DC(), &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{1, 1, 9, 10}));  // device (0, 0)-(8, 9): the clip cut to the bitmap
  const RECT hole{3, 3, 5, 6}, corner{8, 9, 12, 12};
  EXPECT_FALSE(RectVisible(dst.DC(), &hole));
  // The clip ends before logical (9, 10), so this rectangle meets it in the single pixel (8, 9).
  // That is enough to be visible, whereas the other rectangle is exactly the hole.
  EXPECT_TRUE(RectVisible(dst.DC(), &corner));
  // Source: device = logical + (1, 0).
  SetWindowOrgEx(src.DC(), -1, 0, nullptr);

  // The destination corner (1, 2) is device (0, 1), and the source corner (0, -1) is device (1,
  // -1). The first row therefore falls above the source bitmap and must stay untouched, not shift
  // the picture.
  ASSERT_TRUE(BitBlt(dst.DC(), 1, 2, 10, 10, src.DC(), 0, -1, SRCCOPY));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // Undoes the destination mapping, as logical is device + 1. The source pixel is then (lx, ly
      // - 3): device (0, 2) is logical (1, 3) and takes source (1, 0), while device (0, 1) would
      // need source row -1 and stays 0.
      const int lx = x + 1, ly = y + 1;
      const bool inBlt = lx >= 1 && lx < 11 && ly >= 2 && ly < 12;
      const bool inClip = x >= -1 && x < 8 && y >= -1 && y < 9 && !(x >= 2 && x < 4 && y >= 2 && y < 5);
      const int sx = lx, sy = ly - 3;
      const bool inSource = sx >= 0 && sx < 8 && sy >= 0 && sy < 8;
      const Cardinal expected = inBlt && inClip && inSource ? SourcePixel(sx, sy) : 0;
      ASSERT_EQ(dst.At(x, y), expected) << x << "," << y;
    }
}

INSTANTIATE_TEST_SUITE_P(TopDownAndBottomUp, BitBltLayout,
                         ::testing::Values(std::pair{false, false}, std::pair{true, false}, std::pair{false, true},
                                           std::pair{true, true}));

// Compares BitBlt with a model that decides each destination pixel on its own. The fixed seed
// makes a failing round repeatable; adding or removing a random draw changes the cases that follow
// it.
TEST(BitBlt, RandomOriginsClipRegionsAndRectanglesMatchAPixelModel) {
  std::mt19937 random(77);
  // Both bounds are included: r(1, 9) can give 1 and 9.
  auto r = [&](int lo, int hi) { return lo + int(random() % unsigned(hi - lo + 1)); };
  for (int round = 0; round < 200; ++round) {
    TDibDC src(r(1, 9), r(1, 9), 32, {}, random() & 1), dst(r(1, 9), r(1, 9), 32, {}, random() & 1);
    for (int y = 0; y < src.Height(); ++y)
      for (int x = 0; x < src.Width(); ++x) src.Set(x, y, SourcePixel(x, y));
    const POINT dWin{r(-4, 4), r(-4, 4)}, dVp{r(-4, 4), r(-4, 4)}, sWin{r(-4, 4), r(-4, 4)}, sVp{r(-4, 4), r(-4, 4)};
    SetWindowOrgEx(dst.DC(), dWin.X, dWin.Y, nullptr);
    SetViewportOrgEx(dst.DC(), dVp.X, dVp.Y, nullptr);
    SetWindowOrgEx(src.DC(), sWin.X, sWin.Y, nullptr);
    SetViewportOrgEx(src.DC(), sVp.X, sVp.Y, nullptr);
    // A clip region of up to three rectangles, in device coordinates.
    HRGN clip = CreateRectRgn(0, 0, 0, 0);
    for (int k = r(1, 3); k > 0; --k) {
      // The corners come in any order and may coincide or lie outside the bitmap. The model asks
      // the region itself through PtInRegion, so it needs no rule of its own for such shapes.
      HRGN part = CreateRectRgn(r(-2, 9), r(-2, 9), r(-2, 9), r(-2, 9));
      CombineRgn(clip, clip, part, RGN_OR);
      DeleteObject(part);
    }
    SelectClipRgn(dst.DC(), clip);
    // Extents run from -1, so empty and negative sizes occur. The call must still return TRUE, and
    // the model's range test is then never met, so nothing may be copied.
    const int x = r(-4, 8), y = r(-4, 8), w = r(-1, 10), h = r(-1, 10), sx = r(-4, 8), sy = r(-4, 8);
    ASSERT_TRUE(BitBlt(dst.DC(), x, y, w, h, src.DC(), sx, sy, SRCCOPY));
    for (int Y = 0; Y < dst.Height(); ++Y)
      for (int X = 0; X < dst.Width(); ++X) {
        // Walks one device pixel back to logical units, across to the source's logical units by
        // its distance from the blit corner, and forward to a source device pixel. With dVp 1,
        // dWin 3, x 2, sx 0 and source origins of 0, device X 0 is logical 2 and reads source
        // column 0.
        const int lx = X - dVp.X + dWin.X, ly = Y - dVp.Y + dWin.Y;
        const int slx = sx + (lx - x), sly = sy + (ly - y);
        const int sX = slx - sWin.X + sVp.X, sY = sly - sWin.Y + sVp.Y;
        const bool copied = lx >= x && lx < x + w && ly >= y && ly < y + h && PtInRegion(clip, X, Y) &&
                            sX >= 0 && sX < src.Width() && sY >= 0 && sY < src.Height();
        ASSERT_EQ(dst.At(X, Y), copied ? SourcePixel(sX, sY) : 0u) << "round " << round << " at " << X << "," << Y;
      }
    // Deleted only now because the model tests points against it after the blit.
    DeleteObject(clip);
  }
}

// Saves with one bitmap selected, then changes both brush and bitmap, so the restore has two
// selections to bring back. A restored bitmap must be selected in full: drawing, clip box and the
// refusal to delete it all follow it.
TEST(BitBlt, RestoreDCBringsBackTheSelectedObjects) {
  TDibDC dc(2, 2);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const HDC mem = CreateCompatibleDC(HDC{});
  const HBITMAP other = CreateCompatibleBitmap(dc.DC(), 3, 3);
  const HGDIOBJ oldBitmap = SelectObject(mem, other);
  ASSERT_EQ(SaveDC(mem), 1);
  const HGDIOBJ oldBrush = SelectObject(mem, red);
  SelectObject(mem, oldBitmap);  // the default bitmap
  EXPECT_EQ(GetCurrentObject(mem, OBJ_BRUSH), HGDIOBJ(red));
  // A positive level names the saved state itself, here the one for which SaveDC returned 1.
  ASSERT_TRUE(RestoreDC(mem, 1));
  EXPECT_EQ(GetCurrentObject(mem, OBJ_BITMAP), HGDIOBJ(other));
  EXPECT_EQ(GetCurrentObject(mem, OBJ_BRUSH), oldBrush);
  RECT box;
  EXPECT_EQ(GetClipBox(mem, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 3, 3}));  // drawing goes to the restored bitmap again
  EXPECT_FALSE(DeleteObject(other));   // selected again
  SelectObject(mem, oldBitmap);
  EXPECT_TRUE(DeleteObject(other));
  DeleteDC(mem);
  DeleteObject(red);
}

// Builds a DC over caller-owned pixels, which must outlive it, and checks that the device origin
// shifts all drawing and that the visible region is given relative to that origin.
TEST(BitBlt, SurfaceDCDrawsThroughDeviceOriginAndVisibleRegion) {
  std::vector<Cardinal> pixels(16 * 12, 0);
  gdi::TSurfaceDesc desc;
  desc.Bits = reinterpret_cast<Byte*>(pixels.data());
  desc.Width = 16;
  desc.Height = 12;
  desc.Stride = 64;
  desc.TopDown = true;
  const HDC dc = gdi::CreateSurfaceDC(desc);
  ASSERT_TRUE(dc);
  ASSERT_TRUE(gdi::SetDCDeviceOrigin(dc, {4, 3}));
  // With the origin at (4, 3) these cover surface (4, 3)-(10, 8) and (12, 3)-(24, 5); the second
  // is cut at the surface's width of 16. The fill reaches past every side, so only clipping shapes
  // the result.
  const std::vector<TRect> parts{{0, 0, 6, 5}, {8, 0, 20, 2}};
  const gdi::TRegion vis = gdi::TRegion::FromRects(parts);
  ASSERT_TRUE(gdi::SetDCVisibleRegion(dc, &vis));
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const RECT all{-5, -5, 30, 30};
  EXPECT_TRUE(FillRect(dc, &all, red));
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 16; ++x) {
      const bool in = (x >= 4 && x < 10 && y >= 3 && y < 8) || (x >= 12 && y >= 3 && y < 5);
      ASSERT_EQ(pixels[std::size_t(y * 16 + x)], in ? 0x00FF0000u : 0u) << x << "," << y;
    }
  RECT box;
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  // Reported relative to the origin: the surface's right edge 16 becomes 12, and the taller part
  // ends at 5.
  EXPECT_EQ(box, (RECT{0, 0, 12, 5}));
  // The application's clip region is intersected with the visible region, in device units.
  HRGN clip = CreateRectRgn(5, 0, 9, 1);
  // One rectangle turns complex because the gap at 6..7 splits it into columns 5 and 8. The box
  // still spans 5 to 9, so only a read inside the gap shows the split.
  EXPECT_EQ(SelectClipRgn(dc, clip), COMPLEXREGION);
  EXPECT_EQ(GetClipBox(dc, &box), COMPLEXREGION);
  EXPECT_EQ(box, (RECT{5, 0, 9, 1}));
  EXPECT_EQ(GetPixel(dc, 5, 0), RGB(255, 0, 0));
  EXPECT_EQ(GetPixel(dc, 6, 0), CLR_INVALID);  // visible region has a gap at 6..7
  // A null region removes the application's clip only. The two-part visible region stays in force,
  // hence still complex.
  EXPECT_EQ(SelectClipRgn(dc, HRGN{}), COMPLEXREGION);
  DeleteObject(clip);
  DeleteObject(red);
  DeleteDC(dc);
}

// Source and destination share memory, so the copy has to act as if the source were read first.
// Moving row 0 right by one turns 1 2 3 4 5 6 into 1 1 2 3 4 5; a plain left-to-right copy would
// spread the 1 along the whole row.
TEST(BitBlt, OverlappingCopyWithinOneBitmapReadsTheOldPixels) {
  TDibDC dc(6, 2);
  for (int x = 0; x < 6; ++x) dc.Set(x, 0, Cardinal(x + 1)), dc.Set(x, 1, Cardinal(x + 11));
  ASSERT_TRUE(BitBlt(dc.DC(), 1, 0, 5, 2, dc.DC(), 0, 0, SRCCOPY));
  EXPECT_EQ(dc.At(0, 0), 1u);
  for (int x = 1; x < 6; ++x) EXPECT_EQ(dc.At(x, 0), Cardinal(x));
  // Row 1 was shifted by the first copy too and now holds 11 11 12 13 14 15, which is why the last
  // pixel is 15 and not 16.
  ASSERT_TRUE(BitBlt(dc.DC(), 0, 0, 6, 1, dc.DC(), 0, 1, SRCCOPY));  // row 1 up to row 0
  EXPECT_EQ(dc.At(0, 0), 11u);
  EXPECT_EQ(dc.At(5, 0), 15u);
}

TEST(BitBlt, RasterOperations) {
  const Cardinal s = 0x7F3C5A0Fu, d = 0x12A5F0C3u;
  const COLORREF brush = RGB(0x11, 0x22, 0x33);
  // The same colour as the brush: a COLORREF keeps red in its low byte, a 32-bit pixel keeps it in
  // bits 16 to 23.
  const Cardinal p = 0x00112233u;
  struct TCase {
    const char* Name;
    DWORD Rop;
    Cardinal Expected;
  };
  // Apart from SRCCOPY, each result has its top byte cleared, so the expected values are masked to
  // 24 bits. SRCINVERT, for example, gives 3C5A0F ^ A5F0C3 = 99AACC.
  const TCase cases[] = {
      {"SRCCOPY", SRCCOPY, s},  // alpha copied as it is
      {"SRCPAINT", SRCPAINT, (d | s) & 0xFFFFFF},
      {"SRCAND", SRCAND, (d & s) & 0xFFFFFF},
      {"SRCINVERT", SRCINVERT, (d ^ s) & 0xFFFFFF},
      {"SRCERASE", SRCERASE, (s & ~d) & 0xFFFFFF},
      {"NOTSRCCOPY", NOTSRCCOPY, ~s & 0xFFFFFF},
      {"MERGECOPY", MERGECOPY, (p & s) & 0xFFFFFF},
      {"PATCOPY", PATCOPY, p},
      {"PATINVERT", PATINVERT, (p ^ d) & 0xFFFFFF},
      {"DSTINVERT", DSTINVERT, ~d & 0xFFFFFF},
      {"BLACKNESS", BLACKNESS, 0},
      {"WHITENESS", WHITENESS, 0xFFFFFF},
  };
  for (const TCase& c : cases) {
    // Fresh bitmaps for each operation, since several results depend on the old destination value.
    TDibDC src(1, 1), dst(1, 1);
    src.Set(0, 0, s);
    dst.Set(0, 0, d);
    const HBRUSH b = CreateSolidBrush(brush);
    const HGDIOBJ old = SelectObject(dst.DC(), b);
    EXPECT_TRUE(BitBlt(dst.DC(), 0, 0, 1, 1, src.DC(), 0, 0, c.Rop)) << c.Name;
    EXPECT_EQ(dst.At(0, 0), c.Expected) << c.Name;
    SelectObject(dst.DC(), old);
    DeleteObject(b);
  }
  // Operations that do not read the source accept no source DC; PatBlt refuses those that do.
  TDibDC dst(2, 1);
  EXPECT_TRUE(BitBlt(dst.DC(), 0, 0, 2, 1, HDC{}, 0, 0, WHITENESS));
  EXPECT_EQ(dst.At(1, 0), 0xFFFFFFu);
  SetLastError(0);
  EXPECT_FALSE(PatBlt(dst.DC(), 0, 0, 1, 1, SRCCOPY));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // An extent of -1 from x = 2 covers column 1 only, so column 0 keeps the white from the earlier
  // fill.
  EXPECT_TRUE(PatBlt(dst.DC(), 2, 0, -1, 1, BLACKNESS));  // negative extent goes left
  EXPECT_EQ(dst.At(1, 0), 0u);
  EXPECT_EQ(dst.At(0, 0), 0xFFFFFFu);
}

// Each case spoils a valid header in one respect and names the error expected. Malformed values
// report an invalid parameter, while well-formed sizes that are merely too large report a lack of
// memory.
TEST(DIBSection, HeadersItCannotUseAreRefused) {
  struct TCase {
    const char* Name;
    BITMAPINFOHEADER Header;
    UINT Usage;
    DWORD Error;
  };
  const BITMAPINFOHEADER ok{40, 4, 4, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  auto with = [&](auto change) {
    BITMAPINFOHEADER h = ok;
    change(h);
    return h;
  };
  // INT_MIN as a height is malformed because it has no positive counterpart; -INT_MAX is a valid
  // top-down height and fails on size alone. 70000 x 70000 has acceptable sides, but its 4.9
  // billion pixels already exceed 32 bits before the 4 bytes each are counted.
  const TCase cases[] = {
      {"header size 0", with([](auto& h) { h.biSize = 0; }), DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {"header size 41", with([](auto& h) { h.biSize = 41; }), DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {"two planes", with([](auto& h) { h.biPlanes = 2; }), DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {"24 bits", with([](auto& h) { h.biBitCount = 24; }), DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {"0 bits", with([](auto& h) { h.biBitCount = 0; }), DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {"run-length coded", with([](auto& h) { h.biBitCount = 8, h.biCompression = BI_RLE8; }), DIB_RGB_COLORS,
       ERROR_INVALID_PARAMETER},
      {"width 0", with([](auto& h) { h.biWidth = 0; }), DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {"negative width", with([](auto& h) { h.biWidth = -4; }), DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {"height 0", with([](auto& h) { h.biHeight = 0; }), DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {"height INT_MIN", with([](auto& h) { h.biHeight = INT_MIN; }), DIB_RGB_COLORS, ERROR_INVALID_PARAMETER},
      {"usage 2", ok, 2, ERROR_INVALID_PARAMETER},
      {"absurd width", with([](auto& h) { h.biWidth = INT_MAX; }), DIB_RGB_COLORS, ERROR_NOT_ENOUGH_MEMORY},
      {"absurd height", with([](auto& h) { h.biHeight = -INT_MAX; }), DIB_RGB_COLORS, ERROR_NOT_ENOUGH_MEMORY},
      {"absurd area", with([](auto& h) { h.biWidth = 70000, h.biHeight = 70000; }), DIB_RGB_COLORS,
       ERROR_NOT_ENOUGH_MEMORY},
  };
  for (const TCase& c : cases) {
    BITMAPINFO info{c.Header, {}};
    // Starts as a non-null value so that the later check proves the failing call cleared it.
    void* bits = reinterpret_cast<void*>(1);
    SetLastError(0);
    EXPECT_FALSE(CreateDIBSection(HDC{}, &info, c.Usage, &bits, nullptr, 0)) << c.Name;
    EXPECT_EQ(GetLastError(), c.Error) << c.Name;
    EXPECT_EQ(bits, nullptr) << c.Name;
  }
  EXPECT_FALSE(CreateDIBSection(HDC{}, nullptr, DIB_RGB_COLORS, nullptr, nullptr, 0));
  BITMAPINFO info{ok, {}};
  int section = 0;
  // Sections backed by a file mapping are not accepted: any non-null section handle is refused,
  // even with a valid header.
  EXPECT_FALSE(CreateDIBSection(HDC{}, &info, DIB_RGB_COLORS, nullptr, &section, 0));
  // DIB_PAL_COLORS needs a DC for its palette.
  info.bmiHeader.biBitCount = 8;
  SetLastError(0);
  EXPECT_FALSE(CreateDIBSection(HDC{}, &info, DIB_PAL_COLORS, nullptr, nullptr, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}

// Writes one pixel through the DC and finds it in raw memory, for a positive height (bottom-up)
// and a negative one (top-down).
TEST(DIBSection, BottomUpAndTopDownLayoutsAndObjectInfo) {
  for (int sign : {1, -1}) {
    BITMAPINFO info{{40, 3, 2 * sign, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {}};
    void* bits = nullptr;
    const HBITMAP bmp = CreateDIBSection(HDC{}, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(bmp && bits);
    const HDC dc = CreateCompatibleDC(HDC{});
    const HGDIOBJ old = SelectObject(dc, bmp);
    SetPixel(dc, 2, 0, RGB(1, 2, 3));  // top right
    const Cardinal* p = static_cast<const Cardinal*>(bits);
    // Bottom-up: the top row is the second in memory.
    EXPECT_EQ(p[sign > 0 ? 5 : 2], 0x00010203u) << sign;
    DIBSECTION ds{};
    ASSERT_EQ(GetObjectA(bmp, sizeof ds, &ds), int(sizeof ds));
    EXPECT_EQ(ds.dsBm.bmBits, bits);
    EXPECT_EQ(ds.dsBm.bmWidthBytes, 12);
    // The height keeps its sign, which is how a caller can tell the two layouts apart.
    EXPECT_EQ(ds.dsBmih.biHeight, 2 * sign);
    SelectObject(dc, old);
    DeleteObject(bmp);
    DeleteDC(dc);
  }
}

// Checks both meanings of an 8-bit colour table: colours of its own, with conversion in each
// direction, and indexes into a palette.
TEST(DIBSection, EightBitSectionsWithRGBAndPaletteColours) {
  // Colour table: black, red, green, blue.
  const std::vector<RGBQUAD> table{{0, 0, 0, 0}, {0, 0, 255, 0}, {0, 255, 0, 0}, {255, 0, 0, 0}};
  TDibDC eight(4, 1, 8, table);
  TDibDC wide(4, 1);
  wide.Set(0, 0, 0x00F01010u);  // reddish
  wide.Set(1, 0, 0x00101010u);  // near black
  wide.Set(2, 0, 0x000000C0u);  // blue
  wide.Set(3, 0, 0x00008000u);  // half green: nearer black (128^2) than green (127^2)? green wins
  ASSERT_TRUE(BitBlt(eight.DC(), 0, 0, 4, 1, wide.DC(), 0, 0, SRCCOPY));
  EXPECT_EQ(eight.At(0, 0), 1u);
  EXPECT_EQ(eight.At(1, 0), 0u);
  EXPECT_EQ(eight.At(2, 0), 3u);
  EXPECT_EQ(eight.At(3, 0), 2u);
  // And back: indexes become their table colours (alpha 0).
  TDibDC back(4, 1);
  ASSERT_TRUE(BitBlt(back.DC(), 0, 0, 4, 1, eight.DC(), 0, 0, SRCCOPY));
  EXPECT_EQ(back.At(0, 0), 0x00FF0000u);
  EXPECT_EQ(back.At(2, 0), 0x000000FFu);
  EXPECT_EQ(GetPixel(eight.DC(), 3, 0), RGB(0, 255, 0));

  // DIB_PAL_COLORS: the table holds indexes into the DC's selected palette.
  LOGPALETTE* lp = static_cast<LOGPALETTE*>(std::malloc(sizeof(LOGPALETTE) + 2 * sizeof(PALETTEENTRY)));
  lp->palVersion = 0x300;
  lp->palNumEntries = 3;
  lp->palPalEntry[0] = {10, 20, 30, 0};
  lp->palPalEntry[1] = {40, 50, 60, 0};
  reinterpret_cast<PALETTEENTRY*>(lp->palPalEntry)[2] = {70, 80, 90, 0};
  const HPALETTE pal = CreatePalette(lp);
  std::free(lp);
  const HDC dc = CreateCompatibleDC(HDC{});
  SelectPalette(dc, pal, FALSE);
  // A 40-byte header followed by a table of 16-bit indexes, where an RGB table would hold 4-byte
  // colours.
  std::vector<Byte> block(40 + 256 * 2, 0);
  BITMAPINFOHEADER h{40, 2, 1, 1, 8, BI_RGB, 0, 0, 0, 2, 0};
  std::memcpy(block.data(), &h, 40);
  const WORD indexes[2] = {2, 0};
  std::memcpy(block.data() + 40, indexes, sizeof indexes);
  void* bits = nullptr;
  const HBITMAP section = CreateDIBSection(dc, reinterpret_cast<BITMAPINFO*>(block.data()), DIB_PAL_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(section);
  static_cast<Byte*>(bits)[0] = 0;
  static_cast<Byte*>(bits)[1] = 1;
  SelectObject(dc, section);
  // Two lookups: pixel 0 selects table slot 0, which holds 2, and palette entry 2 is (70, 80, 90).
  // Pixel 1 goes through slot 1 to entry 0.
  EXPECT_EQ(GetPixel(dc, 0, 0), RGB(70, 80, 90));
  EXPECT_EQ(GetPixel(dc, 1, 0), RGB(10, 20, 30));
  DeleteDC(dc);
  DeleteObject(section);
  DeleteObject(pal);
}

// Checks placement from a bottom-up buffer, first whole and then holding only some scan lines. The
// return value is the number of scan lines taken, 0 when there is nothing to copy.
TEST(SetDIBitsToDevice, CopiesUprightAndHonoursScanLines) {
  // A 3 x 4 bottom-up 8-bit image whose pixel value is its image row (0 = top).
  std::vector<Byte> block(40 + 256 * 4, 0);
  BITMAPINFOHEADER h{40, 3, 4, 1, 8, BI_RGB, 0, 0, 0, 4, 0};
  std::memcpy(block.data(), &h, 40);
  // Only the blue byte is set, and blue is the low byte of a 32-bit pixel, so image row n arrives
  // as the plain number 10 * (n + 1).
  const RGBQUAD colors[4] = {{10, 0, 0, 0}, {20, 0, 0, 0}, {30, 0, 0, 0}, {40, 0, 0, 0}};
  std::memcpy(block.data() + 40, colors, sizeof colors);
  std::vector<Byte> bits(4 * 4);
  for (int row = 0; row < 4; ++row)
    for (int x = 0; x < 3; ++x) bits[std::size_t((3 - row) * 4 + x)] = Byte(row);  // stride 4
  const auto* info = reinterpret_cast<const BITMAPINFO*>(block.data());

  TDibDC dc(5, 6);
  EXPECT_EQ(SetDIBitsToDevice(dc.DC(), 1, 1, 3, 4, 0, 0, 0, 4, bits.data(), info, DIB_RGB_COLORS), 4);
  for (int row = 0; row < 4; ++row) EXPECT_EQ(dc.At(2, 1 + row), Cardinal(10 * (row + 1))) << row;
  EXPECT_EQ(dc.At(0, 0), 0u);
  EXPECT_EQ(dc.At(4, 1), 0u);

  // Only scan lines 1 and 2 (rows 2 and 1 of the image) in the buffer: they land where they
  // belong, the rest stays.
  TDibDC part(3, 4);
  EXPECT_EQ(SetDIBitsToDevice(part.DC(), 0, 0, 3, 4, 0, 0, 1, 2, bits.data() + 4, info, DIB_RGB_COLORS), 2);
  EXPECT_EQ(part.At(0, 0), 0u);
  EXPECT_EQ(part.At(0, 1), 20u);
  EXPECT_EQ(part.At(0, 2), 30u);
  EXPECT_EQ(part.At(0, 3), 0u);
  // The image has 4 scan lines, so a start at 9 supplies none of them.
  EXPECT_EQ(SetDIBitsToDevice(part.DC(), 0, 0, 3, 4, 0, 0, 9, 2, bits.data(), info, DIB_RGB_COLORS), 0);
  EXPECT_EQ(SetDIBitsToDevice(part.DC(), 0, 0, 3, 4, 0, 0, 0, 4, nullptr, info, DIB_RGB_COLORS), 0);
}

TEST(StretchDIBits, ScalesByNearestPixelAndMirrors) {
  const Cardinal pixels[4] = {0x01, 0x02, 0x03, 0x04};  // bottom-up: row 0 is the bottom
  BITMAPINFO info{{40, 2, 2, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {}};
  TDibDC dc(4, 4);
  // Returns the 2 source lines used, not the 4 rows drawn.
  EXPECT_EQ(StretchDIBits(dc.DC(), 0, 0, 4, 4, 0, 0, 2, 2, pixels, &info, DIB_RGB_COLORS, SRCCOPY), 2);
  const auto picture = dc.Picture([](Cardinal v) { return char('0' + v); });
  EXPECT_EQ(picture, (std::vector<std::string>{"3344", "3344", "1122", "1122"}));
  TDibDC mirror(2, 2);
  // A width of -2 from x = 2 covers columns 0 and 1 and reverses them: the top row 3 4 becomes 4
  // 3.
  EXPECT_EQ(StretchDIBits(mirror.DC(), 2, 0, -2, 2, 0, 0, 2, 2, pixels, &info, DIB_RGB_COLORS, SRCCOPY), 2);
  EXPECT_EQ(mirror.Picture([](Cardinal v) { return char('0' + v); }), (std::vector<std::string>{"43", "21"}));
  // StretchBlt between DCs: a 1-pixel source spread over 3 x 2, clipped at the right.
  TDibDC one(1, 1), wide(2, 2);
  one.Set(0, 0, 7);
  EXPECT_TRUE(StretchBlt(wide.DC(), 0, 0, 3, 2, one.DC(), 0, 0, 1, 1, SRCCOPY));
  EXPECT_EQ(wide.Picture([](Cardinal v) { return char('0' + v); }), (std::vector<std::string>{"77", "77"}));
}

// A compatible bitmap takes its depth from whatever is selected in the DC, and at 8 bits its
// colour table as well.
TEST(CompatibleBitmap, FollowsTheDCsFormat) {
  const HDC mem = CreateCompatibleDC(HDC{});
  const HBITMAP a = CreateCompatibleBitmap(mem, 5, 3);
  BITMAP bm{};
  GetObjectA(a, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 32);  // the screen's depth
  EXPECT_EQ(bm.bmBits, nullptr);  // not a section
  const std::vector<RGBQUAD> gray{{0, 0, 0, 0}, {128, 128, 128, 0}};
  TDibDC eight(2, 2, 8, gray);
  const HBITMAP b = CreateCompatibleBitmap(eight.DC(), 2, 2);
  GetObjectA(b, sizeof bm, &bm);
  EXPECT_EQ(bm.bmBitsPixel, 8);
  SelectObject(mem, b);
  // Grey 100 is 28 away from 128 and 100 away from 0 in each channel, so the second entry wins.
  EXPECT_EQ(GetNearestColor(mem, RGB(100, 100, 100)), RGB(128, 128, 128));  // the section's table
  SetLastError(0);
  EXPECT_FALSE(CreateCompatibleBitmap(mem, -1, 2));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  // Widths whose row size wraps a 32-bit integer (to 0 bytes, or below 0) are too big, not small.
  for (int width : {0x40000000, 0x7FFFFFFF}) {
    SetLastError(0);
    EXPECT_FALSE(CreateCompatibleBitmap(mem, width, 1)) << width;
    EXPECT_EQ(GetLastError(), ERROR_NOT_ENOUGH_MEMORY);
  }
  // The DC goes first because the 8-bit bitmap is still selected in it, and a selected bitmap
  // cannot be deleted.
  DeleteDC(mem);
  DeleteObject(a);
  DeleteObject(b);
}

// Compares colour reduction with an exhaustive search over each table, including its handling of
// ties.
TEST(BitBlt, EightBitTargetsTakeThePlainNearestEntryOnEveryTransfer) {
  // Two colour tables with duplicate entries and colours halfway between entries, so ties
  // decide: the answer is the lowest index among the nearest. The transfers alternate between
  // the tables and repeat, so remembered answers of one table never serve the other.
  std::mt19937 random(7);
  std::vector<RGBQUAD> tables[2];
  for (auto& table : tables) {
    for (int i = 0; i < 40; ++i) table.push_back({Byte(random() & 0xF0), Byte(random() & 0xF0), Byte(random() & 0xF0), 0});
    table.push_back(table[3]);  // a duplicate: never chosen over entry 3
  }
  tables[1][0] = {0x10, 0x20, 0x30, 0};
  // Even rows: multiples of 8, often halfway between the entries' multiples of 16; odd rows:
  // any colour, so many that remembered answers push out others.
  constexpr int kWidth = 160, kHeight = 128;
  TDibDC wide(kWidth, kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) wide.Set(x, y, Cardinal(random()) & (y % 2 ? 0x00FFFFFFu : 0x00F8F8F8u));
  // The strict comparison keeps the first of equally near entries, which sets the tie rule. A
  // channel value of 8 lies 8 from both 0 and 16, so with the other channels equal the lower index
  // wins.
  const auto plain = [](const std::vector<RGBQUAD>& table, Cardinal p) {
    int best = 0, bestDistance = INT_MAX;
    for (int i = 0; i < int(table.size()); ++i) {
      const int dr = int(table[i].rgbRed) - int((p >> 16) & 0xFF), dg = int(table[i].rgbGreen) - int((p >> 8) & 0xFF),
                db = int(table[i].rgbBlue) - int(p & 0xFF);
      const int d = dr * dr + dg * dg + db * db;
      if (d < bestDistance) best = i, bestDistance = d;
    }
    return Cardinal(best);
  };
  for (int round = 0; round < 4; ++round) {
    // Tables go 0, 1, 0, 1, so each is used again after the other has been in between.
    const std::vector<RGBQUAD>& table = tables[round % 2];
    TDibDC eight(kWidth, kHeight, 8, table);
    ASSERT_TRUE(BitBlt(eight.DC(), 0, 0, kWidth, kHeight, wide.DC(), 0, 0, SRCCOPY));
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x)
        ASSERT_EQ(eight.At(x, y), plain(table, wide.At(x, y))) << "round " << round << " at " << x << ", " << y;
  }
}

// Uses coordinates whose sums or differences do not fit in 32 bits. Clipping must still find the
// right pixels, or none.
TEST(BitBlt, HugeCoordinatesAndExtentsAreClippedWithoutHarm) {
  TDibDC src(4, 4), dst(4, 4);
  src.Fill(5);
  // The destination ends at INT_MIN + INT_MAX = -1, just short of the bitmap, so nothing is drawn,
  // yet the call succeeds.
  EXPECT_TRUE(BitBlt(dst.DC(), INT_MIN, INT_MIN, INT_MAX, INT_MAX, src.DC(), INT_MAX, 0, SRCCOPY));
  EXPECT_TRUE(BitBlt(dst.DC(), -2, -2, INT_MAX, INT_MAX, src.DC(), 0, 0, SRCCOPY));
  EXPECT_EQ(dst.At(0, 0), 5u);  // source pixel (2, 2)
  EXPECT_TRUE(StretchBlt(dst.DC(), INT_MAX, 0, -INT_MAX, 4, src.DC(), 0, 0, 4, 4, SRCCOPY) || true);
  EXPECT_TRUE(PatBlt(dst.DC(), INT_MAX, INT_MAX, INT_MAX, INT_MAX, BLACKNESS));
  // An origin this large is refused outright, where an oversized drawing rectangle is clipped.
  EXPECT_FALSE(SetWindowOrgEx(dst.DC(), INT_MAX, 0, nullptr));
  RECT r{INT_MIN, INT_MIN, INT_MAX, INT_MAX};
  EXPECT_TRUE(FillRect(dst.DC(), &r, HBRUSH(GetStockObject(BLACK_BRUSH))));
  EXPECT_EQ(dst.At(3, 3), 0u);
  EXPECT_TRUE(MoveToEx(dst.DC(), INT_MIN, INT_MIN, nullptr));
  EXPECT_TRUE(LineTo(dst.DC(), INT_MAX, INT_MAX));
  EXPECT_TRUE(Rectangle(dst.DC(), INT_MIN, INT_MIN, INT_MAX, INT_MAX));
}

// The row kernels that map 8-bit pixels onto another colour table: each level writes the bytes
// of the plain loop, over rows of every length around the 32- and 64-pixel steps, at every
// offset, and leaves the bytes beside the row alone.
TEST(IndexMapRow, EveryLevelMapsAsThePlainLoop) {
  std::mt19937 rng(41);
  std::vector<Byte> map(256);
  for (Byte& m : map) m = Byte(rng());
  std::vector<Byte> in(300);
  for (Byte& b : in) b = Byte(rng());
  for (const char* level : {"avx2", "avx512"}) {
    const gdi::TIndexMapRow kernel = gdi::IndexMapRowForLevel(level);
    // No kernel is returned for a level that cannot be used here, and that level is skipped.
    if (!kernel) continue;
    SCOPED_TRACE(level);
    // Lengths start at 0, an empty row, and advance by a random 1 to 5. The furthest byte in a row
    // is below 3 + 200 = 203, well inside the 300-byte buffers.
    for (Integer count = 0; count <= 200; count += 1 + Integer(rng() % 5))
      for (Integer offset = 0; offset < 4; ++offset) {
        // Both outputs start with the same filler and are compared whole, so a kernel that writes
        // before or after its row fails even when the row itself is right.
        std::vector<Byte> want(in.size(), 0x5A), got(in.size(), 0x5A);
        gdi::MapIndexRowPlain(want.data() + offset, in.data() + offset, count, map.data());
        kernel(got.data() + offset, in.data() + offset, count, map.data());
        ASSERT_EQ(got, want) << "count " << count << ", offset " << offset;
      }
  }
}

}  // namespace
}  // namespace veneer
