// The container on an 8-bit screen: the palette found by notification, the output through the
// palette's lookup table, the palette copy without a table, and the plain copy without a
// palette; what the screen shows is compared with the 32-bit composition of the same form.

#include <algorithm>
#include <cstdio>
#include <string>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/wm/WinUser.h"
#include "tests/framework/FrameworkTestSupport.h"

namespace veneer::test {
namespace {

// 235 colours unlike greys, stored blue, green, red: a 6 x 6 x 6 grid whose red and blue
// levels differ (so that reading b0 as red would show other colours) and 19 bright blues.
std::vector<PALETTEENTRY> GridColours() {
  const int red[6] = {0, 45, 95, 145, 200, 255}, blue[6] = {0, 60, 110, 160, 210, 250};
  std::vector<PALETTEENTRY> e;
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) e.push_back({Byte(blue[b]), Byte(g * 51), Byte(red[r]), 0});
  for (int i = 0; e.size() < 235; ++i) e.push_back({Byte(240 + i / 2), Byte(12 * i), Byte(250 - 4 * i), 0});
  return e;
}

std::string Hex(const std::vector<PALETTEENTRY>& E) {
  std::string out;
  const auto* b = reinterpret_cast<const Byte*>(E.data());
  for (std::size_t i = 0; i < E.size() * 4; ++i) {
    char h[3];
    std::snprintf(h, sizeof h, "%02X", b[i]);
    out += h;
    if (i % 32 == 31) out += "\n      ";
  }
  return out;
}

// A container with a coloured background, an opaque child and a half-transparent one over
// it, and (unless Palette is empty) a palette component stored after the container. The
// opaque child's red, 23, lies nearer to level 45 than to 0, but its table cell (level 20)
// nearer to 0: the table and an exact search differ there.
std::string FormText(const std::string& Palette) {
  std::string text = R"(object FrameworkForm: TFrameworkForm
  Left = 0
  Top = 0
  BorderStyle = bsNone
  ClientHeight = 60
  ClientWidth = 90
  object Container: TDIBContainer
    Left = 0
    Top = 0
    Width = 90
    Height = 60
    Color = $00407080
    object Back: TTestDIBControl
      Left = 10
      Top = 10
      Width = 40
      Height = 30
      FillColor = $00215017
      Opacity = 255
      TabOrder = -1
    end
    object Front: TTestDIBControl
      Left = 30
      Top = 20
      Width = 50
      Height = 35
      FillColor = $00F03010
      Opacity = 150
      TabOrder = -1
    end
  end
)";
  text += Palette;
  return text + "end\n";
}

std::string PaletteText(bool UseTable) {
  return std::string("  object Palette: TDIBPalette\n    UseTable = ") + (UseTable ? "True" : "False") +
         "\n    DIBPaletteColors = {\n      " + Hex(GridColours()) + "}\n  end\n";
}

/// The colour an entry shows: red b2, green b1, blue b0.
Cardinal EntryColour(const PALETTEENTRY& E) { return Cardinal(E.peBlue) << 16 | Cardinal(E.peGreen) << 8 | E.peRed; }

class PaletteContainer : public FrameworkTest {
protected:
  /// The form's client area composed on a fresh headless screen of Bpp bits.
  TImage Show(const std::string& Text, Integer Bpp) {
    Form = nullptr;
    DoneApplication();
    THeadlessOptions o;
    o.BitsPerPixel = Bpp;
    Display = &UseHeadlessDisplay(o);
    Application->Initialize();
    LoadForm(Text);
    if (auto* palette = Find<TDIBPalette>("Palette"); palette && palette->UseTable()) {
      // Loading reads the stored table; this form stores none, so build it now and repaint.
      palette->SetUseTable(true);
      Find<TDIBContainer>("Container")->Invalidate();
    }
    return Client();
  }
};

TEST_F(PaletteContainer, ScreenShowsTheTrueColourCompositionThroughTheTable) {
  const TImage truth = Show(FormText(PaletteText(true)), 32);
  const TImage shown = Show(FormText(PaletteText(true)), 8);
  auto* palette = Find<TDIBPalette>("Palette");
  ASSERT_EQ(Find<TDIBContainer>("Container")->Palette(), palette) << "found by notification";
  ASSERT_EQ(shown.Width, truth.Width);
  ASSERT_EQ(shown.Height, truth.Height);
  Integer differFromExact = 0;
  for (Integer y = 0; y < shown.Height; ++y)
    for (Integer x = 0; x < shown.Width; ++x) {
      const Byte index = palette->Table()[PaletteCellOfPixel(truth.Pixel(x, y))];
      ASSERT_EQ(shown.Pixel(x, y) & 0xFFFFFFu, EntryColour(palette->Entries()[index])) << x << "," << y;
      differFromExact += index != palette->NearestEntry(truth.Pixel(x, y));
    }
  EXPECT_GT(differFromExact, 0) << "the scene tells the table from a nearest-colour copy";
  // The screen as a whole shows the same: the window's pixels are the screen's.
  const TImage screen = Display->CaptureScreen();
  const TPoint origin = Form->ClientToScreen(TPoint{0, 0});
  for (Integer y = 0; y < shown.Height; y += 7)
    for (Integer x = 0; x < shown.Width; x += 7) ASSERT_EQ(screen.Pixel(origin.X + x, origin.Y + y), shown.Pixel(x, y));
}

TEST_F(PaletteContainer, AnotherWindowTakingTheSystemPaletteRecoloursTheScreenUntilTheFormRepaints) {
  Show(FormText(PaletteText(true)), 8);
  auto* palette = Find<TDIBPalette>("Palette");
  const TPoint at = Form->ClientToScreen(TPoint{20, 15});  // the opaque child
  const Cardinal before = Display->CaptureScreen().Pixel(at.X, at.Y) & 0xFFFFFFu;
  const Byte index = palette->Table()[PaletteCellOfPixel(0x00175021u)];
  EXPECT_EQ(before, EntryColour(palette->Entries()[index]));

  // A second form with a grey palette comes to the front elsewhere and takes the system palette:
  // the first form's pixels keep their indexes, which now hold greys.
  TForm other(nullptr);
  other.SetBorderStyle(bsNone);
  other.SetBounds(300, 300, 40, 40);
  TDIBPalette greys(&other);
  other.Show();
  const Cardinal recoloured = Display->CaptureScreen().Pixel(at.X, at.Y) & 0xFFFFFFu;
  EXPECT_NE(recoloured, before);
  EXPECT_EQ(recoloured >> 16, recoloured & 0xFF) << "a grey";
  // WM_PALETTECHANGED made the form realise its palette in the background and repaint: it
  // shows the system colour nearest to its own again.
  Settle();
  const Cardinal repainted = Display->CaptureScreen().Pixel(at.X, at.Y) & 0xFFFFFFu;
  COLORREF nearest = 0;
  Integer best = 1 << 30;
  for (Integer i = 0; i < 256; ++i) {
    if (!gdi::SystemPaletteEntryInUse(i)) continue;
    const RGBQUAD& q = gdi::SystemPaletteColors()[i];
    const Integer d = PaletteColorDistance(Cardinal(q.rgbRed) << 16 | Cardinal(q.rgbGreen) << 8 | q.rgbBlue, before);
    if (d < best) best = d, nearest = Cardinal(q.rgbRed) << 16 | Cardinal(q.rgbGreen) << 8 | q.rgbBlue;
  }
  EXPECT_EQ(repainted, nearest);
  EXPECT_NE(repainted, recoloured);
}

TEST_F(PaletteContainer, WithoutATableTheCopyMatchesAgainstTheRealisedPalette) {
  const TImage truth = Show(FormText(PaletteText(false)), 32);
  const TImage shown = Show(FormText(PaletteText(false)), 8);
  auto* palette = Find<TDIBPalette>("Palette");
  // The entries read with b0 as red, to check that the scene shows the difference.
  std::vector<PALETTEENTRY> swapped(palette->Entries(), palette->Entries() + 235);
  for (PALETTEENTRY& e : swapped) std::swap(e.peRed, e.peBlue);
  Integer differIfSwapped = 0;
  for (Integer y = 0; y < shown.Height; ++y)
    for (Integer x = 0; x < shown.Width; ++x) {
      const Cardinal pixel = truth.Pixel(x, y);
      const Byte index = palette->NearestEntry(pixel);
      ASSERT_EQ(shown.Pixel(x, y) & 0xFFFFFFu, EntryColour(palette->Entries()[index])) << x << "," << y;
      const PALETTEENTRY& other = swapped[NearestPaletteEntry(swapped.data(), 235, pixel)];
      differIfSwapped += EntryColour({other.peBlue, other.peGreen, other.peRed, 0}) != EntryColour(palette->Entries()[index]);
    }
  EXPECT_GT(differIfSwapped, 0);
}

TEST_F(PaletteContainer, WithoutAPaletteTheCopyUsesTheStaticColours) {
  Show(FormText(""), 8);
  EXPECT_EQ(Find<TDIBContainer>("Container")->Palette(), nullptr);
  const TImage shown = Client();
  for (Integer y = 0; y < shown.Height; y += 3)
    for (Integer x = 0; x < shown.Width; x += 3) {
      const Cardinal p = shown.Pixel(x, y);
      const COLORREF c = RGB(Byte(p >> 16), Byte(p >> 8), Byte(p));
      bool isStatic = false;
      for (Integer i : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 246, 247, 248, 249, 250, 251, 252, 253, 254, 255}) {
        const RGBQUAD& q = gdi::SystemPaletteColors()[i];
        isStatic = isStatic || RGB(q.rgbRed, q.rgbGreen, q.rgbBlue) == c;
      }
      ASSERT_TRUE(isStatic) << x << "," << y;
    }
}

TEST_F(PaletteContainer, ThePaletteLinkFollowsInsertionAndRemoval) {
  Show(FormText(PaletteText(true)), 8);
  auto* container = Find<TDIBContainer>("Container");
  auto* first = Find<TDIBPalette>("Palette");
  ASSERT_EQ(container->Palette(), first);
  auto* second = new TDIBPalette(Form);
  EXPECT_EQ(container->Palette(), second) << "the last one inserted wins";
  delete second;
  EXPECT_EQ(container->Palette(), nullptr);
  // Painting goes on with the plain copy.
  container->Invalidate();
  EXPECT_EQ(Client().Width, 90);
  // A palette made before the container is not picked up.
  delete first;
  auto* early = new TDIBPalette(Form);
  auto* later = new TDIBContainer(Form);
  EXPECT_EQ(later->Palette(), nullptr);
  (void)early;
}

}  // namespace
}  // namespace veneer::test
