// Pens, brushes and the shapes drawn with them, on small pictures.

#include "tests/platform/gdi/GdiTestSupport.h"

namespace veneer {
namespace {

using testing::TDibDC;
using TPicture = std::vector<std::string>;

// Draws on small 32-bit pictures in memory and compares the result with rows of characters, so an
// expected picture can be read as a drawing. A test draws through the DC handle, then Picture
// reads the pixels back and Key turns each value into a letter. The constants are pixel values as
// stored, 0x00RRGGBB, while pens and brushes take RGB(), which puts red in the lowest byte; Red
// therefore matches RGB(255, 0, 0). TShapeDC supplies the pen and brush for the shape and line
// tests, and the others pass brushes or colours directly.
constexpr Cardinal Red = 0x00FF0000u, Blue = 0x000000FFu, Green = 0x0000FF00u, White = 0x00FFFFFFu;

// Zero is what a new DIB section holds, so '.' marks pixels left alone (or painted black). A value
// outside the five known ones becomes '?' and cannot match an expected row.
char Key(Cardinal v) {
  switch (v) {
    case 0: return '.';
    case Red: return '#';
    case Blue: return 'o';
    case Green: return 'g';
    case White: return 'w';
    default: return '?';
  }
}

/// A DC with a red pen and a blue brush selected, and its objects freed with it.
struct TShapeDC : TDibDC {
  TShapeDC(int w, int h, int penStyle = PS_SOLID, int penWidth = 1) : TDibDC(w, h) {
    Pen = CreatePen(penStyle, penWidth, RGB(255, 0, 0));
    Brush = CreateSolidBrush(RGB(0, 0, 255));
    OldPen = SelectObject(DC(), Pen);
    OldBrush = SelectObject(DC(), Brush);
  }
  ~TShapeDC() {
    // The old objects go back in before the deletes, so neither pen nor brush is still selected
    // when freed. The base destructor deletes the DC only after this body.
    SelectObject(DC(), OldPen);
    SelectObject(DC(), OldBrush);
    DeleteObject(Pen);
    DeleteObject(Brush);
  }
  // The qualification is needed: this overload hides the base template, so a plain Picture(Key)
  // would not compile.
  TPicture Picture() const { return TDibDC::Picture(Key); }
  HPEN Pen;
  HBRUSH Brush;
  HGDIOBJ OldPen, OldBrush;
};

TEST(Shapes, RectangleOutlinesWithThePenAndFillsWithTheBrush) {
  TShapeDC dc(7, 5);
  // Sorted, the corners are (1, 0) and (5, 4). Right and bottom are exclusive, so the outline
  // covers columns 1 to 4 and rows 0 to 3.
  EXPECT_TRUE(Rectangle(dc.DC(), 5, 4, 1, 0));  // corners in any order
  EXPECT_EQ(dc.Picture(), (TPicture{".####..", ".#oo#..", ".#oo#..", ".####..", "......."}));
}

TEST(Shapes, NullPenRectangleIsOnePixelSmaller) {
  TShapeDC dc(6, 4);
  SelectObject(dc.DC(), GetStockObject(NULL_PEN));
  // With a pen this would cover columns 1 to 4 and rows 0 to 2; without one the fill stops a pixel
  // earlier, at column 3 and row 1.
  Rectangle(dc.DC(), 1, 0, 5, 3);
  EXPECT_EQ(dc.Picture(), (TPicture{".ooo..", ".ooo..", "......", "......"}));
  // And a null brush leaves the inside alone.
  TShapeDC hollow(5, 4);
  SelectObject(hollow.DC(), GetStockObject(NULL_BRUSH));
  Rectangle(hollow.DC(), 0, 0, 5, 4);
  EXPECT_EQ(hollow.Picture(), (TPicture{"#####", "#...#", "#...#", "#####"}));
}

TEST(Shapes, WidePenInsideFrame) {
  TShapeDC dc(6, 6, PS_INSIDEFRAME, 2);
  // The two-pixel band grows inwards from the edge, which leaves columns 2 and 3 of rows 2 and 3
  // for the brush.
  Rectangle(dc.DC(), 0, 0, 6, 6);
  EXPECT_EQ(dc.Picture(), (TPicture{"######", "######", "##oo##", "##oo##", "######", "######"}));
}

TEST(Shapes, FillRectAndFrameRectStopBeforeRightAndBottom) {
  TShapeDC dc(6, 5);
  const RECT r{1, 1, 5, 4};
  FillRect(dc.DC(), &r, HBRUSH(GetStockObject(WHITE_BRUSH)));
  const HBRUSH green = CreateSolidBrush(RGB(0, 255, 0));
  FrameRect(dc.DC(), &r, green);
  EXPECT_EQ(dc.Picture(), (TPicture{"......", ".gggg.", ".gwwg.", ".gggg.", "......"}));
  const RECT inverted{5, 1, 1, 4};
  FillRect(dc.DC(), &inverted, dc.Brush);  // nothing: left > right
  FrameRect(dc.DC(), &inverted, dc.Brush);
  // Row 2 crosses the span between the swapped edges, so blue would show here if these calls
  // sorted corners as Rectangle does.
  EXPECT_EQ(dc.Picture()[2], ".gwwg.");
  DeleteObject(green);
}

TEST(Lines, LineToLeavesOutItsEndPointAndMovesThePosition) {
  TShapeDC dc(6, 4);
  MoveToEx(dc.DC(), 0, 0, nullptr);
  // This paints columns 0 to 4 only; the corner at (5, 0) comes from the next line, which starts
  // there and stops before row 3.
  LineTo(dc.DC(), 5, 0);
  LineTo(dc.DC(), 5, 3);
  POINT p;
  GetCurrentPositionEx(dc.DC(), &p);
  EXPECT_EQ(p, (POINT{5, 3}));
  MoveToEx(dc.DC(), 0, 1, nullptr);
  LineTo(dc.DC(), 3, 4);  // diagonal
  EXPECT_EQ(dc.Picture(), (TPicture{"######", "#....#", ".#...#", "..#..."}));
}

TEST(Lines, DottedPenFillsItsGapsWithTheBackgroundWhenOpaque) {
  // Dots are three pixels on and three off, so 14 pixels give 3+3+3+3 and a cut dash of 2.
  TShapeDC dc(14, 2, PS_DOT);
  auto* state = gdi::Resolve<gdi::TDCObject>(dc.DC());
  ASSERT_TRUE(state);
  state->State.BkColor = RGB(0, 255, 0);
  state->State.BkMode = OPAQUE;
  MoveToEx(dc.DC(), 0, 0, nullptr);
  LineTo(dc.DC(), 14, 0);
  state->State.BkMode = TRANSPARENT;
  MoveToEx(dc.DC(), 0, 1, nullptr);
  LineTo(dc.DC(), 14, 1);
  EXPECT_EQ(dc.Picture(), (TPicture{"###ggg###ggg##", "###...###...##"}));
}

TEST(Lines, WidePenSweepsASquareAlongTheLine) {
  TShapeDC dc(8, 6, PS_SOLID, 3);
  MoveToEx(dc.DC(), 1, 1, nullptr);
  // The centres are (1,1), (2,2), (3,2) and (4,3), each painting a 3 x 3 square. The end point
  // (5,3) is left out, since its square would reach column 6.
  LineTo(dc.DC(), 5, 3);
  EXPECT_EQ(dc.Picture(), (TPicture{"###.....", "#####...", "######..", ".#####..", "...###..", "........"}));
  // A very wide pen over a long line stays cheap: only rows and spans it covers are written.
  TShapeDC big(64, 64, PS_SOLID, 1024);
  MoveToEx(big.DC(), -100000, 10, nullptr);
  EXPECT_TRUE(LineTo(big.DC(), 100000, 20));
  // Near x = 63 the line is at about y = 15, and the pen reaches some 512 pixels each way, so the
  // far corner must be covered.
  EXPECT_EQ(big.At(63, 63), Red);
}

TEST(Lines, XorPenDrawnTwiceRestoresThePicture) {
  TShapeDC dc(5, 1);
  dc.Fill(0x00123456u);
  EXPECT_EQ(SetROP2(dc.DC(), R2_XORPEN), R2_COPYPEN);
  MoveToEx(dc.DC(), 0, 0, nullptr);
  LineTo(dc.DC(), 5, 0);
  EXPECT_EQ(dc.At(2, 0), (0x00123456u ^ Red));
  // The first LineTo left the position at (5, 0), so it must be reset for the second pass to hit
  // the same pixels.
  MoveToEx(dc.DC(), 0, 0, nullptr);
  LineTo(dc.DC(), 5, 0);
  EXPECT_EQ(dc.At(2, 0), 0x00123456u);
  EXPECT_EQ(SetROP2(dc.DC(), 0), 0);  // out of range
}

TEST(Brushes, HatchesRepeatEveryEightPixelsFromTheBrushOrigin) {
  TDibDC dc(10, 3);
  const HBRUSH cross = CreateHatchBrush(HS_CROSS, RGB(255, 0, 0));
  auto* state = gdi::Resolve<gdi::TDCObject>(dc.DC());
  state->State.BkMode = TRANSPARENT;
  const RECT r{0, 0, 10, 3};
  FillRect(dc.DC(), &r, cross);
  // Lines fall on row 0 and on columns 0 and 8; the gaps stay 0 because the background mode is
  // transparent.
  EXPECT_EQ(dc.Picture(Key), (TPicture{"##########", "#.......#.", "#.......#."}));
  SetLastError(0);
  EXPECT_FALSE(CreateHatchBrush(6, 0));
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  const LOGBRUSH pattern{3, 0, 0};  // BS_PATTERN is not supported
  EXPECT_FALSE(CreateBrushIndirect(&pattern));
  const LOGBRUSH hollow{BS_NULL, 0, 0};
  const HBRUSH none = CreateBrushIndirect(&hollow);
  ASSERT_TRUE(none);
  FillRect(dc.DC(), &r, none);  // paints nothing
  EXPECT_EQ(dc.At(1, 1), 0u);
  DeleteObject(none);
  DeleteObject(cross);
}

TEST(Pens, CreationChecksStyleAndWidth) {
  EXPECT_FALSE(CreatePen(7, 1, 0));
  EXPECT_FALSE(CreatePen(PS_SOLID, -1, 0));
  // A width of 0 is accepted and reads back as 1, unlike the negative width above.
  const HPEN zero = CreatePen(PS_DASH, 0, RGB(1, 2, 3));
  LOGPEN lp{};
  ASSERT_EQ(GetObjectA(zero, sizeof lp, &lp), int(sizeof lp));
  EXPECT_EQ(lp.lopnStyle, UINT(PS_DASH));
  EXPECT_EQ(lp.lopnWidth.X, 1);
  EXPECT_EQ(lp.lopnColor, RGB(1, 2, 3));
  DeleteObject(zero);
}

TEST(Pixels, SetPixelAnswersWithTheColourSetAndRespectsTheClip) {
  TDibDC dc(3, 3);
  EXPECT_EQ(SetPixel(dc.DC(), 1, 1, RGB(10, 20, 30)), RGB(10, 20, 30));
  EXPECT_EQ(dc.At(1, 1), 0x000A141Eu);
  EXPECT_EQ(GetPixel(dc.DC(), 1, 1), RGB(10, 20, 30));
  EXPECT_EQ(SetPixel(dc.DC(), 3, 0, 0), CLR_INVALID);
  EXPECT_EQ(GetPixel(dc.DC(), -1, 0), CLR_INVALID);
  ExcludeClipRect(dc.DC(), 0, 0, 1, 1);
  EXPECT_EQ(SetPixel(dc.DC(), 0, 0, RGB(1, 1, 1)), CLR_INVALID);
  EXPECT_EQ(dc.At(0, 0), 0u);
}

TEST(Regions, FillAndFrameARegionWithAHole) {
  TDibDC dc(6, 6);
  HRGN outer = CreateRectRgn(0, 0, 6, 6), hole = CreateRectRgn(2, 2, 4, 4);
  CombineRgn(outer, outer, hole, RGN_DIFF);
  const HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
  const HBRUSH blue = CreateSolidBrush(RGB(0, 0, 255));
  SetWindowOrgEx(dc.DC(), 0, 0, nullptr);
  FillRgn(dc.DC(), outer, blue);
  // Pixel (1, 1) touches the hole only at a corner and stays blue, while (2, 1) lies directly
  // above it and turns red.
  FrameRgn(dc.DC(), outer, red, 1, 1);
  // The frame runs along the outside and around the hole; diagonal neighbours do not count.
  EXPECT_EQ(dc.Picture(Key), (TPicture{"######", "#o##o#", "##..##", "##..##", "#o##o#", "######"}));
  EXPECT_FALSE(FrameRgn(dc.DC(), outer, red, 0, 1));
  // Logical coordinates: the region moves with the window origin.
  TDibDC moved(3, 1);
  HRGN dot = CreateRectRgn(5, 0, 6, 1);
  SetWindowOrgEx(moved.DC(), 4, 0, nullptr);
  // Logical column 5 less the origin 4 is device column 1.
  FillRgn(moved.DC(), dot, red);
  EXPECT_EQ(moved.Picture(Key), (TPicture{".#."}));
  for (HGDIOBJ o : {HGDIOBJ(outer), HGDIOBJ(hole), HGDIOBJ(dot), HGDIOBJ(red), HGDIOBJ(blue)}) DeleteObject(o);
}

}  // namespace
}  // namespace veneer
