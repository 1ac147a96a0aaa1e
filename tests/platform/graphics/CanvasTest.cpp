/*
 * Draws through a TCanvas into a small in-memory bitmap and reads the result straight from the
 * bitmap's memory, so drawing is checked to the exact pixel. The fixture selects a DIB section
 * into a memory DC before a test starts; the test binds a canvas to that DC with SetHandle, draws,
 * and then compares pixels, colour counts or the objects selected in the DC. The canvas is unbound
 * or destroyed before TearDown frees the bitmap and the DC. The last tests need no bitmap: drawing
 * without a DC, font size conversion and change events, and colour names.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "platform/core/Exceptions.h"
#include "platform/gdi/Gdi.h"
#include "platform/graphics/Graphics.h"
#include "platform/gdi/SysColors.h"

namespace veneer {
namespace {

/// A 32 x 16 top-down 32-bit DIB section selected into a memory DC, filled with one colour.
class CanvasTest : public ::testing::Test {
protected:
  static constexpr int W = 32;
  static constexpr int H = 16;

  void SetUp() override {
    DC = CreateCompatibleDC(HDC{});
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = W;
    // A negative height makes the first row in memory the top one, and 32-bit rows need no
    // padding, so pixel (x, y) is simply Bits[y * W + x].
    bi.bmiHeader.biHeight = -H;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    // The pixel memory belongs to the bitmap: Bits is valid only until DeleteObject in TearDown.
    Bitmap = CreateDIBSection(DC, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(Bitmap);
    Bits = static_cast<std::uint32_t*>(bits);
    OldBitmap = SelectObject(DC, Bitmap);
    // A background that the tests do not draw with, so an untouched pixel can be told from a
    // painted one.
    for (int i = 0; i < W * H; ++i) Bits[i] = 0x00123456;
  }
  void TearDown() override {
    // A bitmap cannot be deleted properly while it is selected into a DC, so the old one goes back
    // first.
    SelectObject(DC, OldBitmap);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
  /// The pixel's colour as RGB (0xRRGGBB as stored in B, G, R order).
  std::uint32_t Pixel(int x, int y) const { return Bits[y * W + x] & 0xFFFFFF; }
  int CountColour(std::uint32_t rgb) const {
    int n = 0;
    // The mask drops the fourth byte, which is not part of the colour.
    for (int i = 0; i < W * H; ++i) n += (Bits[i] & 0xFFFFFF) == rgb;
    return n;
  }

  HDC DC{};
  HBITMAP Bitmap{};
  HGDIOBJ OldBitmap{};
  std::uint32_t* Bits = nullptr;
};

TEST_F(CanvasTest, FillFrameAndRectangleUseBrushAndPen) {
  TCanvas canvas;
  canvas.SetHandle(DC);
  canvas.Brush()->SetColor(clRed);  // 0x0000FF: pixel 0xFF0000
  canvas.FillRect(Rect(2, 2, 6, 5));
  EXPECT_EQ(Pixel(2, 2), 0xFF0000u);
  EXPECT_EQ(Pixel(5, 4), 0xFF0000u);
  EXPECT_EQ(Pixel(6, 4), 0x123456u) << "right edge is exclusive";
  // Four columns (2 to 5) by three rows (2 to 4) make 12 pixels, so nothing was painted outside
  // the rectangle either.
  EXPECT_EQ(CountColour(0xFF0000), 12);

  canvas.Brush()->SetColor(clLime);
  canvas.FrameRect(Rect(10, 2, 14, 6));
  EXPECT_EQ(Pixel(10, 2), 0x00FF00u);
  EXPECT_EQ(Pixel(13, 5), 0x00FF00u);
  EXPECT_EQ(Pixel(11, 3), 0x123456u) << "a frame leaves the inside alone";

  canvas.Pen()->SetColor(clBlue);
  canvas.Brush()->SetColor(clWhite);
  // Right and bottom are exclusive here too: the outline's last corner is (21, 7), not (22, 8).
  canvas.Rectangle(16, 2, 22, 8);
  EXPECT_EQ(Pixel(16, 2), 0x0000FFu);
  EXPECT_EQ(Pixel(21, 7), 0x0000FFu);
  EXPECT_EQ(Pixel(18, 4), 0xFFFFFFu);

  canvas.MoveTo(0, 12);
  canvas.LineTo(5, 12);
  EXPECT_EQ(Pixel(0, 12), 0x0000FFu);
  EXPECT_EQ(Pixel(4, 12), 0x0000FFu);
  EXPECT_EQ(Pixel(5, 12), 0x123456u) << "LineTo stops before its end point";
  EXPECT_EQ(canvas.PenPos(), Point(5, 12));
  canvas.SetHandle(HDC{});
}

TEST_F(CanvasTest, SystemColoursResolveThroughTheClassicScheme) {
  EXPECT_EQ(ColorToRGB(clBtnFace), 0xC0C0C0);
  EXPECT_EQ(ColorToRGB(clWindow), 0xFFFFFF);
  EXPECT_EQ(ColorToRGB(clBtnShadow), Integer(GetSysColor(COLOR_BTNSHADOW)));
  EXPECT_EQ(ColorToRGB(clRed), 0x0000FF);

  TCanvas canvas;
  canvas.SetHandle(DC);
  canvas.Brush()->SetColor(clBtnFace);
  canvas.FillRect(Rect(0, 0, W, H));
  // The three colour bytes are equal, so the value reads the same in TColor order and in pixel
  // order.
  EXPECT_EQ(CountColour(0xC0C0C0), W * H);
  canvas.SetHandle(HDC{});
}

TEST_F(CanvasTest, UnbindingPutsTheContextsOwnObjectsBack) {
  // Taken before a canvas touches the DC; these are the handles that must be back at the end.
  const HGDIOBJ font = GetCurrentObject(DC, OBJ_FONT);
  const HGDIOBJ brush = GetCurrentObject(DC, OBJ_BRUSH);
  const HGDIOBJ pen = GetCurrentObject(DC, OBJ_PEN);
  {
    // The inner block makes the canvas's destructor run before the final checks, with no explicit
    // SetHandle(HDC{}).
    TCanvas canvas;
    canvas.SetHandle(DC);
    canvas.Brush()->SetColor(clYellow);
    canvas.Rectangle(0, 0, 4, 4);
    (void)canvas.TextWidth("x");
    EXPECT_NE(GetCurrentObject(DC, OBJ_BRUSH), brush);
    EXPECT_NE(GetCurrentObject(DC, OBJ_FONT), font);
    // Changing a bound object deselects it at once, so its old handle can be freed.
    canvas.Brush()->SetColor(clAqua);
    // Between the colour change and the next drawing call the DC holds its own brush again.
    EXPECT_EQ(GetCurrentObject(DC, OBJ_BRUSH), brush);
    canvas.FillRect(Rect(0, 0, 1, 1));
    EXPECT_EQ(Pixel(0, 0), 0x00FFFFu) << "the new colour is selected at the next drawing call";
  }  // the destructor unbinds
  EXPECT_EQ(GetCurrentObject(DC, OBJ_FONT), font);
  EXPECT_EQ(GetCurrentObject(DC, OBJ_BRUSH), brush);
  EXPECT_EQ(GetCurrentObject(DC, OBJ_PEN), pen);
}

TEST_F(CanvasTest, TextOutDrawsInTheFontColourAndMeasuresConsistently) {
  TCanvas canvas;
  canvas.SetHandle(DC);
  // With a clear brush the text background is not painted, so black pixels can come only from the
  // glyphs.
  canvas.Brush()->SetStyle(bsClear);
  canvas.Font()->SetColor(clBlack);
  canvas.TextOut(1, 1, "Hi");
  EXPECT_GT(CountColour(0x000000), 0);
  const TSize extent = canvas.TextExtent("Hi");
  EXPECT_EQ(canvas.TextWidth("Hi"), extent.cx);
  EXPECT_GT(extent.cx, 0);
  EXPECT_GT(canvas.TextHeight("Hi"), 0);
  EXPECT_EQ(canvas.PenPos(), Point(1 + extent.cx, 1)) << "TextOut moves the pen past the text";
  // Every text pixel lies inside the text's cell.
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if (Pixel(x, y) == 0) {
        EXPECT_GE(x, 1);
        EXPECT_GE(y, 1);
        EXPECT_LT(x, 1 + extent.cx);
        EXPECT_LT(y, 1 + extent.cy);
      }

  // TextRect clips to its rectangle and fills it with a solid brush first.
  for (int i = 0; i < W * H; ++i) Bits[i] = 0x00123456;
  // Setting a colour also ends the clear style set above. The text is black, so the white counted
  // at the end can come only from the fill.
  canvas.Brush()->SetColor(clWhite);
  // The text starts at y = 2, above the rectangle, and four W's are wider than its 4 pixels, so
  // clipping is needed at the top and at the right.
  canvas.TextRect(Rect(4, 4, 8, 8), 4, 2, "WWWW");
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const bool inside = x >= 4 && x < 8 && y >= 4 && y < 8;
      if (!inside) {
        EXPECT_EQ(Pixel(x, y), 0x123456u) << x << "," << y;
      }
    }
  EXPECT_GT(CountColour(0xFFFFFF), 0);
  canvas.SetHandle(HDC{});
}

TEST(Canvas, DrawingWithoutAContextRaises) {
  TCanvas canvas;
  try {
    canvas.FillRect(Rect(0, 0, 1, 1));
    FAIL() << "no exception";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Canvas does not allow drawing");
  }
}

// Height is the negated pixel size, Size * 96 / 72 rounded. Size 12 gives -16 exactly; height -11
// is 8.25 points and reads as 8; height -13 is 9.75 points and reads as 10.
TEST(Font, SizeAndHeightConvertAtNinetySixPixelsPerInch) {
  TFont font;
  EXPECT_EQ(font.Name(), "MS Sans Serif");
  EXPECT_EQ(font.Height(), -11);
  EXPECT_EQ(font.Size(), 8);
  font.SetSize(12);
  EXPECT_EQ(font.Height(), -16);
  font.SetHeight(-13);
  EXPECT_EQ(font.Size(), 10);
  int changes = 0;
  // Attached only now, so the size and height changes above are not counted. The first SetStyle
  // and SetColor make the two events.
  font.OnChange = [&](TObject*) { ++changes; };
  font.SetStyle({fsBold});
  font.SetStyle({fsBold});  // no change, no event
  font.SetColor(clRed);
  EXPECT_EQ(changes, 2);
  TFont copy;
  copy.Assign(&font);
  EXPECT_EQ(copy.Height(), -13);
  EXPECT_TRUE(copy.Style().Contains(fsBold));
  EXPECT_EQ(copy.Color(), clRed);
  EXPECT_TRUE(font.Handle());
}


TEST(Colors, NamedConstantsAreStoredUnderTheirNames) {
  struct Case {
    TColor color;
    const char* name;
  };
  const Case cases[] = {
      {clBlack, "clBlack"},       {clMaroon, "clMaroon"},   {clNavy, "clNavy"},
      {clSilver, "clSilver"},     {clRed, "clRed"},         {clBlue, "clBlue"},
      {clWhite, "clWhite"},       {clMoneyGreen, "clMoneyGreen"}, {clSkyBlue, "clSkyBlue"},
      {clCream, "clCream"},       {clMedGray, "clMedGray"}, {clScrollBar, "clScrollBar"},
      {clBtnFace, "clBtnFace"},   {clBtnShadow, "clBtnShadow"}, {clBtnHighlight, "clBtnHighlight"},
      {clWindow, "clWindow"},     {clWindowText, "clWindowText"}, {clHighlight, "clHighlight"},
      {clInfoBk, "clInfoBk"},     {cl3DDkShadow, "cl3DDkShadow"}, {clNone, "clNone"},
      {clDefault, "clDefault"},
  };
  // Both directions are checked, so a name must lead back to the very value it was made from,
  // system colours and clNone included.
  for (const Case& c : cases) {
    EXPECT_EQ(ColorToString(c.color), c.name);
    EXPECT_EQ(StringToColor(c.name), c.color) << c.name;
  }
  // The hex form is padded to eight digits, hence the two leading zeros.
  EXPECT_EQ(ColorToString(0x123456), "$00123456") << "a colour without a name is stored as hex";
}

}  // namespace
}  // namespace veneer
