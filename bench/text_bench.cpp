// One line of about 30 characters, as a label draws it, into a 32-bit memory DC: DrawTextA
// (layout, glyph lookup, clipping and pixel writes) in bilevel and antialiased quality, beside
// pixman compositing the same glyph masks at the same positions (pixman_composite_glyphs with a
// glyph cache, no layout) and memcpy of the text cell (the bandwidth floor). Mpix/s counts the
// pixels of the text cell, lines/s the calls.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <string>
#include <vector>

#include "bench/PixmanText.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Gdi.h"

using namespace veneer;
using namespace veneer::gdi;

namespace {

constexpr const char* kLine = "Click me for FormShaper demo !";  // 30 characters
constexpr int kWidth = 608, kHeight = 486;                       // the demo form's client area

// A memory DC drawing black text into its own 32-bit bitmap. The quality passed in is the only
// thing that differs between the bilevel and the antialiased run.
struct TDIBTarget {
  HBITMAP Bitmap;
  HDC DC;
  HFONT Font;
  void* Bits = nullptr;
  explicit TDIBTarget(BYTE quality) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    // Bits starts out null and receives the pixel address here; DrawTextLine tests it to detect
    // that no bitmap was made.
    Bitmap = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    DC = CreateCompatibleDC(HDC());
    SelectObject(DC, Bitmap);
    // A negative height asks for a character height of 11 pixels rather than a cell height.
    Font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, quality, 0, "MS Sans Serif");
    SelectObject(DC, Font);
    // Only glyph pixels are written; the background of the cell is not filled.
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, RGB(0, 0, 0));
  }
  ~TDIBTarget() {
    // The DC goes first, because GDI objects must not be deleted while they are selected into a
    // DC.
    DeleteDC(DC);
    DeleteObject(Bitmap);
    DeleteObject(Font);
  }
};

// One iteration is one line of text. kIsRate divides the totals by the elapsed time, so a cell of
// 150 x 13 pixels adds 0.00195 Mpix per call.
void Report(benchmark::State& state, Integer cellPixels) {
  state.SetItemsProcessed(state.iterations());
  state.counters["lines/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["Mpix/s"] = benchmark::Counter(double(state.iterations()) * cellPixels / 1e6,
                                                benchmark::Counter::kIsRate);
}

void DrawTextLine(benchmark::State& state, BYTE quality) {
  TDIBTarget target(quality);
  if (!target.Bits) {
    state.SkipWithError("no DIB section");
    return;
  }
  RECT cell{20, 40, 20 + kWidth / 2, 40 + 13};
  // DT_CALCRECT draws nothing and fits the rectangle to the text; the fitted size, not the 304 x
  // 13 passed in, is what Mpix/s counts.
  DrawTextA(target.DC, kLine, -1, &cell, DT_CALCRECT | DT_SINGLELINE);
  const Integer pixels = cell.Width() * cell.Height();
  for (auto _ : state) {
    // DrawTextA takes the rectangle through a pointer, so each call starts from a fresh one.
    RECT r{20, 40, 20 + kWidth / 2, 40 + 13};
    // The 30 is the length of kLine and has to change with it; the measuring call above passes -1
    // and finds the terminator itself.
    benchmark::DoNotOptimize(DrawTextA(target.DC, kLine, 30, &r, DT_EXPANDTABS | DT_LEFT));
    benchmark::ClobberMemory();
  }
  Report(state, pixels);
}

void BM_DrawText_Bilevel(benchmark::State& state) { DrawTextLine(state, DEFAULT_QUALITY); }
void BM_DrawText_Antialiased(benchmark::State& state) { DrawTextLine(state, ANTIALIASED_QUALITY); }

// Uses the face, height and weight of TDIBTarget (400 is FW_NORMAL) and the same origin, 20, 40.
// The line object is built before the loop, so only compositing is timed.
void PixmanGlyphs(benchmark::State& state, bool antialiased) {
  auto font = RealiseFont({"MS Sans Serif", -11, 400, false, 0, antialiased});
  std::vector<Cardinal> pixels(std::size_t(kWidth) * kHeight, 0xFFFFFFFF);
  // Pixman draws straight into the vector's memory without owning it, so the vector must outlive
  // the image.
  pixman_image_t* dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
  pixman_color_t black{0, 0, 0, 0xFFFF};
  pixman_image_t* source = pixman_image_create_solid_fill(&black);
  bench::TPixmanText line(*font, kLine, 20, 40);
  for (auto _ : state) {
    line.Composite(source, dest);
    benchmark::ClobberMemory();
  }
  Report(state, line.Width() * line.Height());
  pixman_image_unref(source);
  pixman_image_unref(dest);
}

void BM_Pixman_Glyphs_Bilevel(benchmark::State& state) { PixmanGlyphs(state, false); }
void BM_Pixman_Glyphs_Antialiased(benchmark::State& state) { PixmanGlyphs(state, true); }

void BM_Memcpy_Cell(benchmark::State& state) {
  auto font = RealiseFont({"MS Sans Serif", -11, 400, false, 0, false});
  Integer width = 0;
  // The cast keeps character codes above 127 from becoming negative where char is signed.
  for (const char* p = kLine; *p; ++p) width += font->Advance(static_cast<Byte>(*p));
  const Integer height = font->Metrics().Height;
  // Filling both buffers touches their pages before timing starts.
  std::vector<Cardinal> from(std::size_t(kWidth) * kHeight, 1), to(std::size_t(kWidth) * kHeight, 2);
  for (auto _ : state) {
    // Rows of the cell lie 608 pixels apart, so each is copied separately; the first starts at
    // index 40 * 608 + 20 = 24,340.
    for (Integer y = 0; y < height; ++y)
      std::memcpy(&to[std::size_t(40 + y) * kWidth + 20], &from[std::size_t(40 + y) * kWidth + 20],
                  std::size_t(width) * 4);
    benchmark::ClobberMemory();
  }
  Report(state, width * height);
}

}  // namespace

BENCHMARK(BM_DrawText_Bilevel);
BENCHMARK(BM_Pixman_Glyphs_Bilevel);
BENCHMARK(BM_DrawText_Antialiased);
BENCHMARK(BM_Pixman_Glyphs_Antialiased);
BENCHMARK(BM_Memcpy_Cell);
