// 8-bit device output: every pixel through the palette's table, rows and strides of the index
// buffer, areas cut at the surface's edges, and the two refusals.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framework/DIBPalette.h"
#include "dib/MemoryDIB.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/Forms.h"

namespace veneer {
namespace {

class Render8BitTest : public ::testing::Test {
protected:
  void SetUp() override { Start(8); }
  void TearDown() override {
    if (Screen) ReleaseDC(HWND{}, Screen);
    Palette.reset();
    Form.reset();
    DoneApplication();
  }
  void Start(Integer Bpp) {
    THeadlessOptions o;
    o.BitsPerPixel = Bpp;
    UseHeadlessDisplay(o);
    Application->Initialize();
    Form = std::make_unique<TForm>(nullptr);
    Palette = std::make_unique<TDIBPalette>(Form.get());
    // 235 distinct colours, none of them black, bytes unlike each other so that a mix-up of
    // b0 and b2 shows.
    for (Integer i = 0; i < 235; ++i)
      Palette->Entries()[i] = {Byte(i * 37 + 1), Byte(i * 91), Byte(i * 53 + 7), 0};
    Palette->CreatePaletteHandle();
    Palette->SetUseTable(true);
    Screen = GetDC(HWND{});
    SelectPalette(Screen, Palette->Handle(), FALSE);
    RealizePalette(Screen);
    PatBlt(Screen, 0, 0, 200, 200, BLACKNESS);
  }

  /// The colour the screen shows at (x, y).
  static COLORREF ScreenColor(Integer X, Integer Y) {
    const RGBQUAD& q = gdi::SystemPaletteColors()[gdi::ScreenSurface().Row(Y)[X]];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  /// The colour a pixel must come out as: its table entry, read with blue b0 and red b2.
  COLORREF Expected(Cardinal Pixel) const {
    const PALETTEENTRY& e = Palette->Entries()[Palette->Table()[PaletteCellOfPixel(Pixel)]];
    return RGB(e.peBlue, e.peGreen, e.peRed);
  }

  std::unique_ptr<TForm> Form;
  std::unique_ptr<TDIBPalette> Palette;
  HDC Screen{};
};

void Randomise(TMemoryDIB& D, unsigned Seed) {
  std::mt19937 rng(Seed);
  for (Integer y = 0; y < D.Height(); ++y)
    for (Integer x = 0; x < D.Width(); ++x) D.SetPixel(x, y, Cardinal(rng()));
}

TEST_F(Render8BitTest, EachPixelShowsTheEntryItsCellNames) {
  TMemoryDIB d(16, 6);
  Randomise(d, 1);
  d.SetPixel(0, 0, 0xFFFF0000u);  // red: cell 258048
  d.SetPixel(1, 0, 0x000000FFu);  // blue: cell 63
  d.SetPixel(2, 0, 0x80FF0000u);  // red again, alpha ignored
  d.Render8Bit(Screen, 10, 5, 16, 6, 0, 0, SRCCOPY, *Palette);
  for (Integer y = 0; y < 6; ++y)
    for (Integer x = 0; x < 16; ++x) ASSERT_EQ(ScreenColor(10 + x, 5 + y), Expected(d.Pixel(x, y))) << x << "," << y;
  const PALETTEENTRY& red = Palette->Entries()[Palette->Table()[258048]];
  EXPECT_EQ(ScreenColor(10, 5), RGB(red.peBlue, red.peGreen, red.peRed));
  EXPECT_EQ(ScreenColor(12, 5), ScreenColor(10, 5));
  const PALETTEENTRY& blue = Palette->Entries()[Palette->Table()[63]];
  EXPECT_EQ(ScreenColor(11, 5), RGB(blue.peBlue, blue.peGreen, blue.peRed));
}

TEST_F(Render8BitTest, AreasOfAnyWidthAndAtTheEdgesAreCutToTheSurface) {
  TMemoryDIB d(20, 9);
  Randomise(d, 2);
  struct TCase {
    const char* Name;
    Integer X, Y, W, H;
    Word SrcX, SrcY;
    TRect Drawn;  // the screen rectangle that must show the surface (right, bottom exclusive)
  };
  const TCase cases[] = {
      {"width 5 (stride 8)", 30, 40, 5, 7, 3, 1, {30, 40, 35, 47}},
      {"width 8 (stride 8)", 30, 40, 8, 3, 0, 6, {30, 40, 38, 43}},
      {"width 7, one row", 30, 40, 7, 1, 13, 8, {30, 40, 37, 41}},
      {"overhangs right and bottom", 30, 40, 50, 50, 17, 5, {30, 40, 33, 44}},
      {"starts at the width", 30, 40, 4, 4, 20, 0, {0, 0, 0, 0}},
      {"starts at the height", 30, 40, 4, 4, 0, 9, {0, 0, 0, 0}},
      {"no width", 30, 40, 0, 4, 0, 0, {0, 0, 0, 0}},
      {"negative height", 30, 40, 4, -1, 0, 0, {0, 0, 0, 0}},
      {"left of the screen", -2, 40, 5, 2, 4, 4, {0, 40, 3, 42}},
  };
  for (const TCase& c : cases) {
    PatBlt(Screen, 0, 0, 200, 200, BLACKNESS);
    d.Render8Bit(Screen, c.X, c.Y, c.W, c.H, c.SrcX, c.SrcY, SRCCOPY, *Palette);
    for (Integer y = 20; y < 70; ++y)
      for (Integer x = 0; x < 100; ++x) {
        const bool inside = x >= c.Drawn.Left && x < c.Drawn.Right && y >= c.Drawn.Top && y < c.Drawn.Bottom;
        const COLORREF want = inside ? Expected(d.Pixel(c.SrcX + x - c.X, c.SrcY + y - c.Y)) : RGB(0, 0, 0);
        ASSERT_EQ(ScreenColor(x, y), want) << c.Name << " at " << x << "," << y;
      }
  }
}

TEST_F(Render8BitTest, RefusesAPaletteWithoutTableFirstThenADeviceOfOtherDepth) {
  TMemoryDIB d(4, 4);
  Randomise(d, 3);
  Palette->SetUseTable(false);
  // The table is checked before the device: even a DC that is none gives this error.
  for (HDC dc : {HDC{}, Screen}) {
    try {
      d.Render8Bit(dc, 0, 0, 4, 4, 0, 0, SRCCOPY, *Palette);
      ADD_FAILURE();
    } catch (const EDIBError& e) {
      EXPECT_EQ(e.Message(), "Render8Bit can only be used with a palette containing a lookup table");
    }
  }
  EXPECT_EQ(ScreenColor(0, 0), RGB(0, 0, 0));

  Palette->SetUseTable(true);
  ReleaseDC(HWND{}, Screen);
  Screen = HDC{};
  Palette.reset();
  Form.reset();
  DoneApplication();
  Start(32);
  ASSERT_EQ(GetDeviceCaps(Screen, BITSPIXEL), 32);
  try {
    d.Render8Bit(Screen, 0, 0, 4, 4, 0, 0, SRCCOPY, *Palette);
    ADD_FAILURE();
  } catch (const EDIBError& e) {
    EXPECT_EQ(e.Message(), "Render8Bit can only be used to blit to an 8 bit DC");
  }
  EXPECT_EQ(GetPixel(Screen, 0, 0), RGB(0, 0, 0));
}


/// The screen's pixels of the top-left 200 x 200.
std::vector<Byte> ScreenPixels() {
  const gdi::TSurfaceDesc& s = gdi::ScreenSurface();
  std::vector<Byte> out;
  for (Integer y = 0; y < 200; ++y) out.insert(out.end(), s.Row(y), s.Row(y) + 200);
  return out;
}

TEST_F(Render8BitTest, DeviceTablePathPutsTheSamePixelsAsTheIndexBuffer) {
  // The palette component's serial lets the output compose its table with the screen's map and
  // write device values in place; a lookup without serial goes through the index buffer and
  // SetDIBitsToDevice. Both must leave the same screen, through clips and origins, after the
  // table or the realised palette changes, and for areas too small to make a device table.
  TMemoryDIB d(301, 233);  // over the pixels that make a device table
  Randomise(d, 4);
  std::mt19937 rng(7);
  const auto plain = [&] { return TPaletteLookup{Palette->Handle(), Palette->Table(), 0}; };
  const auto compare = [&](Integer X, Integer Y, Integer W, Integer H, Word SrcX, Word SrcY, const char* what) {
    PatBlt(Screen, 0, 0, 200, 200, BLACKNESS);
    d.Render8Bit(Screen, X, Y, W, H, SrcX, SrcY, SRCCOPY, plain());
    const std::vector<Byte> want = ScreenPixels();
    PatBlt(Screen, 0, 0, 200, 200, BLACKNESS);
    d.Render8Bit(Screen, X, Y, W, H, SrcX, SrcY, SRCCOPY, *Palette);
    ASSERT_EQ(ScreenPixels(), want) << what << ": " << X << "," << Y << " " << W << "x" << H << " from " << SrcX << ","
                                    << SrcY;
  };
  const auto randomAreas = [&](const char* what) {
    for (int round = 0; round < 40; ++round) {
      SelectClipRgn(Screen, HRGN{});
      if (round % 3 != 0) {
        IntersectClipRect(Screen, Integer(rng() % 40), Integer(rng() % 40), 60 + Integer(rng() % 140), 50 + Integer(rng() % 150));
        ExcludeClipRect(Screen, 30, 30, 30 + Integer(rng() % 60), 30 + Integer(rng() % 60));
      }
      SetViewportOrgEx(Screen, round % 4 == 0 ? 5 : 0, round % 4 == 0 ? -2 : 0, nullptr);
      compare(Integer(rng() % 120) - 10, Integer(rng() % 120) - 10, 1 + Integer(rng() % 150), 1 + Integer(rng() % 150),
              Word(rng() % 300), Word(rng() % 240), what);
    }
    SelectClipRgn(Screen, HRGN{});
    SetViewportOrgEx(Screen, 0, 0, nullptr);
  };

  // The first large area makes the device table; later small ones use it.
  compare(0, 0, 301, 233, 0, 0, "whole surface");
  randomAreas("grey ramp realised");

  // The kept table is used as long as the serial says the cells are the same: a lookup that
  // claims the serial for other cells shows the kept ones, so the in-place path ran.
  {
    std::vector<Byte> other(kPaletteTableSize + kPaletteTablePadding, 7);
    const TPaletteLookup stale{Palette->Handle(), other.data(), TPaletteLookup(*Palette).Serial};
    PatBlt(Screen, 0, 0, 200, 200, BLACKNESS);
    d.Render8Bit(Screen, 0, 0, 50, 50, 0, 0, SRCCOPY, plain());
    const std::vector<Byte> kept = ScreenPixels();
    PatBlt(Screen, 0, 0, 200, 200, BLACKNESS);
    d.Render8Bit(Screen, 0, 0, 50, 50, 0, 0, SRCCOPY, stale);
    EXPECT_EQ(ScreenPixels(), kept);
  }

  // Other entries and a table built from them: a new serial.
  for (Integer i = 0; i < 235; ++i) Palette->Entries()[i] = {Byte(i * 11 + 3), Byte(255 - i), Byte(i * 29), 0};
  Palette->CreatePaletteHandle();
  Palette->BuildTable();
  SelectPalette(Screen, Palette->Handle(), FALSE);
  RealizePalette(Screen);
  compare(10, 10, 40, 40, 5, 5, "small area, new table");
  compare(0, 0, 301, 233, 0, 0, "whole surface, new table");
  randomAreas("new table");

  // The same table under another realisation (the palette in the background behind another
  // window's): the device's map changes, the serial does not.
  std::vector<Byte> block(sizeof(LOGPALETTE) + 236 * sizeof(PALETTEENTRY));
  auto* lp = reinterpret_cast<LOGPALETTE*>(block.data());
  lp->palVersion = 0x300;
  lp->palNumEntries = 236;
  for (Integer i = 0; i < 236; ++i) lp->palPalEntry[i] = {Byte(rng()), Byte(rng()), Byte(rng()), 0};
  const HPALETTE foreign = CreatePalette(lp);
  const HDC other = GetDC(HWND{});
  SelectPalette(other, foreign, FALSE);
  RealizePalette(other);
  SelectPalette(Screen, Palette->Handle(), TRUE);
  RealizePalette(Screen);
  compare(0, 0, 301, 233, 0, 0, "whole surface, background");
  randomAreas("background");
  ReleaseDC(HWND{}, other);
  DeleteObject(foreign);
}

}  // namespace
}  // namespace veneer
