// Bad handles (0, freed, of another kind) make every call fail with ERROR_INVALID_HANDLE, and
// objects selected into a DC outlive their handles safely.

#include <functional>
#include <string>

#include "tests/platform/gdi/GdiTestSupport.h"

namespace veneer {
namespace {

using testing::TDibDC;

// Passes unusable handles to a table of calls and checks that each call reports failure and sets
// ERROR_INVALID_HANDLE. Zero, Freed and WrongKind each fill one TBadHandles; the parameter of
// BadHandle picks the set, and the table runs over it beside a live DC and region that must come
// out unchanged. The other tests follow the lifetime of objects: a slot used again, a bitmap held
// by a DC, a brush and pen deleted while selected, stock objects, and the defaults in a new DC.
struct TBadHandles {
  HDC DC;
  HRGN Rgn;
  HBITMAP Bitmap;
  HPALETTE Palette;
  HBRUSH Brush;
  HPEN Pen;
};

// Empty braces value-initialise the struct, so each field is a null handle.
TBadHandles Zero() { return {}; }

// Each object is created and deleted at once, before anything selects it, so the deletes are not
// held up by a DC. What remains are handles that were valid a moment ago.
TBadHandles Freed() {
  TBadHandles b;
  b.DC = CreateCompatibleDC(HDC{});
  DeleteDC(b.DC);
  b.Rgn = CreateRectRgn(0, 0, 1, 1);
  DeleteObject(b.Rgn);
  BITMAPINFO info{{40, 1, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {}};
  b.Bitmap = CreateDIBSection(HDC{}, &info, DIB_RGB_COLORS, nullptr, nullptr, 0);
  DeleteObject(b.Bitmap);
  LOGPALETTE lp{0x300, 1, {{1, 2, 3, 0}}};
  b.Palette = CreatePalette(&lp);
  DeleteObject(b.Palette);
  b.Brush = CreateSolidBrush(RGB(1, 2, 3));
  DeleteObject(b.Brush);
  b.Pen = CreatePen(PS_SOLID, 1, 0);
  DeleteObject(b.Pen);
  return b;
}

// Every handle names a live object of another kind (one that the calls taking any GDI object,
// SelectObject and DeleteObject, refuse as well: a DC).
TBadHandles WrongKind(HRGN rgn, HDC dc) {
  // The values follow the field order of TBadHandles. SelectObject also accepts regions, and
  // DeleteObject would free one, so the fields passed to those two calls as the object hold the
  // DC. The DC field needs another kind, hence the region there.
  return {HDC(rgn.Value), HRGN(dc.Value), HBITMAP(dc.Value), HPALETTE(rgn.Value), HBRUSH(dc.Value), HPEN(dc.Value)};
}

struct TCall {
  const char* Name;
  // Returns true when the call reported failure in its own way. That differs from call to call:
  // null, FALSE, 0, -1, ERROR, GDI_ERROR or CLR_INVALID, so each entry does its own comparison.
  std::function<bool(const TBadHandles&, HDC good, HRGN goodRgn)> FailsAsExpected;
};

// An entry puts a bad handle in one role and fills the rest with valid arguments, so the handle is
// the only reason to fail. Calls with two handle roles, such as BitBlt and CombineRgn, have an
// entry for each. A new call belongs here with the same split.
const TCall Calls[] = {
    {"SelectObject dc", [](auto& b, HDC, HRGN) { return !SelectObject(b.DC, GetStockObject(BLACK_BRUSH)); }},
    {"SelectObject brush", [](auto& b, HDC g, HRGN) { return !SelectObject(g, b.Brush); }},
    {"SelectObject bitmap", [](auto& b, HDC g, HRGN) { return !SelectObject(g, b.Bitmap); }},
    {"GetCurrentObject", [](auto& b, HDC, HRGN) { return !GetCurrentObject(b.DC, OBJ_BRUSH); }},
    {"DeleteDC", [](auto& b, HDC, HRGN) { return !DeleteDC(b.DC); }},
    {"DeleteObject", [](auto& b, HDC, HRGN) { return !DeleteObject(b.Rgn); }},
    {"SelectObject pen", [](auto& b, HDC g, HRGN) { return !SelectObject(g, b.Pen); }},
    {"GetObjectA", [](auto& b, HDC, HRGN) { BITMAP bm; return GetObjectA(b.Bitmap, sizeof bm, &bm) == 0; }},
    {"GetDeviceCaps", [](auto& b, HDC, HRGN) { return GetDeviceCaps(b.DC, BITSPIXEL) == 0; }},
    {"SaveDC", [](auto& b, HDC, HRGN) { return SaveDC(b.DC) == 0; }},
    {"RestoreDC", [](auto& b, HDC, HRGN) { return !RestoreDC(b.DC, -1); }},
    {"SetWindowOrgEx", [](auto& b, HDC, HRGN) { return !SetWindowOrgEx(b.DC, 1, 1, nullptr); }},
    {"IntersectClipRect", [](auto& b, HDC, HRGN) { return IntersectClipRect(b.DC, 0, 0, 1, 1) == ERROR; }},
    {"ExcludeClipRect", [](auto& b, HDC, HRGN) { return ExcludeClipRect(b.DC, 0, 0, 1, 1) == ERROR; }},
    {"GetClipRgn", [](auto& b, HDC g, HRGN) { return GetClipRgn(g, b.Rgn) == -1; }},
    {"GetClipBox", [](auto& b, HDC, HRGN) { RECT r; return GetClipBox(b.DC, &r) == ERROR; }},
    {"RectVisible", [](auto& b, HDC, HRGN) { RECT r{0, 0, 1, 1}; return !RectVisible(b.DC, &r); }},
    {"BitBlt source", [](auto& b, HDC g, HRGN) { return !BitBlt(g, 0, 0, 1, 1, b.DC, 0, 0, SRCCOPY); }},
    {"BitBlt dest", [](auto& b, HDC g, HRGN) { return !BitBlt(b.DC, 0, 0, 1, 1, g, 0, 0, SRCCOPY); }},
    {"PatBlt", [](auto& b, HDC, HRGN) { return !PatBlt(b.DC, 0, 0, 1, 1, PATCOPY); }},
    {"CreateCompatibleBitmap", [](auto& b, HDC, HRGN) { return !CreateCompatibleBitmap(b.DC, 1, 1); }},
    {"SetDIBitsToDevice", [](auto& b, HDC, HRGN) {
       // The header and pixel are valid for a 1 x 1 image, so the destination DC is the only thing
       // wrong.
       BITMAPINFO info{{40, 1, 1, 1, 32, BI_RGB, 0, 0, 0, 0, 0}, {}};
       Cardinal pixel = 0;
       return SetDIBitsToDevice(b.DC, 0, 0, 1, 1, 0, 0, 0, 1, &pixel, &info, DIB_RGB_COLORS) == 0;
     }},
    {"GetPixel", [](auto& b, HDC, HRGN) { return GetPixel(b.DC, 0, 0) == CLR_INVALID; }},
    {"FillRect", [](auto& b, HDC g, HRGN) { RECT r{0, 0, 1, 1}; return FillRect(g, &r, b.Brush) == 0; }},
    {"Rectangle", [](auto& b, HDC, HRGN) { return !Rectangle(b.DC, 0, 0, 2, 2); }},
    {"LineTo", [](auto& b, HDC, HRGN) { return !LineTo(b.DC, 2, 2); }},
    {"GetPaletteEntries", [](auto& b, HDC, HRGN) { PALETTEENTRY e; return GetPaletteEntries(b.Palette, 0, 1, &e) == 0; }},
    {"SelectPalette", [](auto& b, HDC g, HRGN) { return !SelectPalette(g, b.Palette, FALSE); }},
    {"RealizePalette", [](auto& b, HDC, HRGN) { return RealizePalette(b.DC) == GDI_ERROR; }},
    {"GetNearestPaletteIndex", [](auto& b, HDC, HRGN) { return GetNearestPaletteIndex(b.Palette, 0) == CLR_INVALID; }},
    {"CombineRgn", [](auto& b, HDC, HRGN g) { return CombineRgn(g, b.Rgn, g, RGN_OR) == ERROR; }},
    {"CombineRgn dest", [](auto& b, HDC, HRGN g) { return CombineRgn(b.Rgn, g, g, RGN_OR) == ERROR; }},
    {"OffsetRgn", [](auto& b, HDC, HRGN) { return OffsetRgn(b.Rgn, 1, 1) == ERROR; }},
    {"GetRgnBox", [](auto& b, HDC, HRGN) { RECT r; return GetRgnBox(b.Rgn, &r) == ERROR; }},
    {"EqualRgn", [](auto& b, HDC, HRGN g) { return EqualRgn(b.Rgn, g) == ERROR; }},
    {"GetRegionData", [](auto& b, HDC, HRGN) { return GetRegionData(b.Rgn, 0, nullptr) == 0; }},
    {"FillRgn", [](auto& b, HDC g, HRGN) { return !FillRgn(g, b.Rgn, HBRUSH(GetStockObject(BLACK_BRUSH))); }},
};

class BadHandle : public ::testing::TestWithParam<int> {};

TEST_P(BadHandle, EveryCallFailsWithInvalidHandle) {
  TDibDC good(4, 4);
  const HRGN goodRgn = CreateRectRgn(0, 0, 2, 2);
  const HBRUSH brush = CreateSolidBrush(RGB(9, 9, 9));
  // The good objects already exist at this point, so none of them can take a slot that Freed gives
  // up. WrongKind borrows their handles, which is why they are checked again after the loop.
  const TBadHandles bad = GetParam() == 0 ? Zero() : GetParam() == 1 ? Freed() : WrongKind(goodRgn, good.DC());
  for (const TCall& call : Calls) {
    // Clearing the code for each entry keeps an error left by the previous call from passing as
    // this one's.
    SetLastError(0);
    EXPECT_TRUE(call.FailsAsExpected(bad, good.DC(), goodRgn)) << call.Name;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << call.Name;
  }
  // The good objects were not disturbed by the calls that named them wrongly.
  RECT box;
  // In the wrong-kind run DeleteDC was handed this region and DeleteObject the good DC. In each
  // run the region was also the destination of a CombineRgn that had to fail, so its box must
  // still be the original.
  EXPECT_EQ(GetRgnBox(goodRgn, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{0, 0, 2, 2}));
  EXPECT_EQ(GetObjectType(brush), OBJ_BRUSH);
  EXPECT_EQ(GetObjectType(good.DC()), OBJ_MEMDC);
  DeleteObject(goodRgn);
  DeleteObject(brush);
}

// The values stand for zero, freed and wrong kind, in the order the test body chooses between
// them.
INSTANTIATE_TEST_SUITE_P(ZeroFreedWrongKind, BadHandle, ::testing::Values(0, 1, 2));

TEST(Handles, FreedHandleStaysInvalidWhenItsSlotIsReused) {
  const HRGN a = CreateRectRgn(0, 0, 1, 1);
  ASSERT_TRUE(DeleteObject(a));
  const HRGN b = CreateRectRgn(0, 0, 5, 5);  // takes the freed slot
  RECT r;
  // The old handle must fail even though its slot holds a live region again. A handle therefore
  // has to differ between two uses of one slot, which the comparison of a and b checks.
  EXPECT_EQ(GetRgnBox(a, &r), ERROR);
  EXPECT_EQ(GetRgnBox(b, &r), SIMPLEREGION);
  EXPECT_NE(a, b);
  // If the stale handle were accepted here, it would free b, which belongs to someone else.
  EXPECT_FALSE(DeleteObject(a));
  DeleteObject(b);
}

TEST(Handles, SelectedBitmapCannotBeDeletedUntilSelectedOut) {
  TDibDC dc(2, 2);
  SetLastError(0);
  // TDibDC selects its bitmap in the constructor, so the delete is refused. Its destructor selects
  // the old bitmap back in first for the same reason.
  EXPECT_FALSE(DeleteObject(dc.Bitmap()));
  // A bitmap lives in one DC at a time.
  const HDC other = CreateCompatibleDC(HDC{});
  EXPECT_FALSE(SelectObject(other, dc.Bitmap()));
  DeleteDC(other);
  // Neither the refused delete nor the refused selection, nor deleting the second DC, may have
  // harmed the bitmap.
  EXPECT_EQ(GetObjectType(dc.Bitmap()), OBJ_BITMAP);
}

TEST(Handles, DeletedBrushAndPenStayUsableWhileSelected) {
  TDibDC dc(4, 4);
  const HBRUSH brush = CreateSolidBrush(RGB(255, 0, 0));
  const HPEN pen = CreatePen(PS_SOLID, 1, RGB(0, 0, 255));
  const HGDIOBJ oldBrush = SelectObject(dc.DC(), brush);
  const HGDIOBJ oldPen = SelectObject(dc.DC(), pen);
  // Unlike a bitmap, a selected brush or pen can be deleted: the call succeeds and the handle is
  // dead at once, as the type 0 below shows. The DC goes on drawing with the object until another
  // is selected.
  EXPECT_TRUE(DeleteObject(brush));
  EXPECT_TRUE(DeleteObject(pen));
  EXPECT_EQ(GetObjectType(brush), 0u);
  EXPECT_TRUE(Rectangle(dc.DC(), 0, 0, 4, 4));
  EXPECT_EQ(dc.At(0, 0), 0x000000FFu);  // blue outline
  EXPECT_EQ(dc.At(1, 1), 0x00FF0000u);  // red inside
  // Putting the old objects back ends the DC's use of the deleted pair. There is nothing left to
  // free by handle.
  SelectObject(dc.DC(), oldBrush);
  SelectObject(dc.DC(), oldPen);
}

TEST(Handles, StockObjectsAreSharedAndSurviveDeleteObject) {
  const HGDIOBJ black = GetStockObject(BLACK_BRUSH);
  EXPECT_EQ(GetObjectType(black), OBJ_BRUSH);
  // Deleting a stock object reports success but changes nothing. The type and the handle are the
  // same afterwards, so code that deletes whatever it holds does no harm to other users.
  EXPECT_TRUE(DeleteObject(black));
  EXPECT_EQ(GetObjectType(black), OBJ_BRUSH);
  EXPECT_EQ(GetStockObject(BLACK_BRUSH), black);
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_PALETTE)), OBJ_PAL);
  EXPECT_EQ(GetObjectType(GetStockObject(DEFAULT_GUI_FONT)), OBJ_FONT);
  EXPECT_EQ(GetObjectType(GetStockObject(NULL_PEN)), OBJ_PEN);
  SetLastError(0);
  // Index 9 is a gap in the stock numbering, between NULL_PEN (8) and OEM_FIXED_FONT (10), so a
  // plain range check would not be enough.
  EXPECT_FALSE(GetStockObject(9));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  LOGBRUSH lb{};
  // On success the result is the number of bytes written, so it is compared with the size of the
  // structure.
  ASSERT_EQ(GetObjectA(black, sizeof lb, &lb), int(sizeof lb));
  EXPECT_EQ(lb.lbStyle, BS_SOLID);
  EXPECT_EQ(lb.lbColor, RGB(0, 0, 0));
}

TEST(Handles, NewDCHoldsTheDefaultObjects) {
  const HDC dc = CreateCompatibleDC(HDC{});
  // Comparing handles is enough because a stock object has one shared handle, the same on each
  // request.
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), GetStockObject(BLACK_PEN));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_FONT), GetStockObject(SYSTEM_FONT));
  EXPECT_EQ(GetCurrentObject(dc, OBJ_PAL), GetStockObject(DEFAULT_PALETTE));
  BITMAP bm{};
  // A memory DC starts with a bitmap of one pixel. Drawing has hardly any surface until a real
  // bitmap is selected, which TDibDC does for the other tests.
  ASSERT_EQ(GetObjectA(GetCurrentObject(dc, OBJ_BITMAP), sizeof bm, &bm), int(sizeof bm));
  EXPECT_EQ(bm.bmWidth, 1);
  EXPECT_EQ(bm.bmHeight, 1);
  DeleteDC(dc);
}

}  // namespace
}  // namespace veneer
