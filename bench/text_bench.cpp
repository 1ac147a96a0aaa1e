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

#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Gdi.h"

using namespace veneer;
using namespace veneer::gdi;

namespace {

constexpr const char* kLine = "Click me for FormShaper demo !";  // 30 characters
constexpr int kWidth = 608, kHeight = 486;                       // the demo form's client area

struct TDIBTarget {
  HBITMAP Bitmap;
  HDC DC;
  HFONT Font;
  void* Bits = nullptr;
  explicit TDIBTarget(BYTE quality) {
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    Bitmap = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &Bits, nullptr, 0);
    DC = CreateCompatibleDC(HDC());
    SelectObject(DC, Bitmap);
    Font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0, quality, 0, "MS Sans Serif");
    SelectObject(DC, Font);
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, RGB(0, 0, 0));
  }
  ~TDIBTarget() {
    DeleteDC(DC);
    DeleteObject(Bitmap);
    DeleteObject(Font);
  }
};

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
  DrawTextA(target.DC, kLine, -1, &cell, DT_CALCRECT | DT_SINGLELINE);
  const Integer pixels = cell.Width() * cell.Height();
  for (auto _ : state) {
    RECT r{20, 40, 20 + kWidth / 2, 40 + 13};
    benchmark::DoNotOptimize(DrawTextA(target.DC, kLine, 30, &r, DT_EXPANDTABS | DT_LEFT));
    benchmark::ClobberMemory();
  }
  Report(state, pixels);
}

void BM_DrawText_Bilevel(benchmark::State& state) { DrawTextLine(state, DEFAULT_QUALITY); }
void BM_DrawText_Antialiased(benchmark::State& state) { DrawTextLine(state, ANTIALIASED_QUALITY); }

void PixmanGlyphs(benchmark::State& state, bool antialiased) {
  auto font = RealiseFont({"MS Sans Serif", -11, 400, false, 0, antialiased});
  std::vector<Cardinal> pixels(std::size_t(kWidth) * kHeight, 0xFFFFFFFF);
  pixman_image_t* dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, kWidth, kHeight, pixels.data(), kWidth * 4);
  pixman_color_t black{0, 0, 0, 0xFFFF};
  pixman_image_t* source = pixman_image_create_solid_fill(&black);
  pixman_glyph_cache_t* cache = pixman_glyph_cache_create();
  std::vector<pixman_image_t*> masks;
  std::vector<pixman_glyph_t> glyphs;
  Integer x = 20;
  const Integer baseline = 40 + font->Metrics().Ascent;
  pixman_glyph_cache_freeze(cache);
  for (const char* p = kLine; *p; ++p) {
    const Byte ch = static_cast<Byte>(*p);
    const TGlyph& g = font->Glyph(ch);
    if (g.Width > 0 && g.Height > 0) {
      void* key = reinterpret_cast<void*>(std::uintptr_t(ch) + 1);
      const void* cached = pixman_glyph_cache_lookup(cache, nullptr, key);
      if (!cached) {
        pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, g.Width, g.Height, nullptr, 0);
        const int stride = pixman_image_get_stride(mask);
        auto* bits = reinterpret_cast<Byte*>(pixman_image_get_data(mask));
        for (Integer row = 0; row < g.Height; ++row)
          std::memcpy(bits + row * stride, g.Coverage.data() + std::size_t(row) * g.Width, std::size_t(g.Width));
        cached = pixman_glyph_cache_insert(cache, nullptr, key, -g.Left, g.Top, mask);
        masks.push_back(mask);
      }
      glyphs.push_back({int(x), int(baseline), cached});
    }
    x += g.Advance;
  }
  pixman_glyph_cache_thaw(cache);
  const Integer pixels13 = (x - 20) * font->Metrics().Height;
  for (auto _ : state) {
    pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, source, dest, 0, 0, 0, 0, cache, int(glyphs.size()),
                                    glyphs.data());
    benchmark::ClobberMemory();
  }
  Report(state, pixels13);
  pixman_glyph_cache_destroy(cache);
  for (pixman_image_t* m : masks) pixman_image_unref(m);
  pixman_image_unref(source);
  pixman_image_unref(dest);
}

void BM_Pixman_Glyphs_Bilevel(benchmark::State& state) { PixmanGlyphs(state, false); }
void BM_Pixman_Glyphs_Antialiased(benchmark::State& state) { PixmanGlyphs(state, true); }

void BM_Memcpy_Cell(benchmark::State& state) {
  auto font = RealiseFont({"MS Sans Serif", -11, 400, false, 0, false});
  Integer width = 0;
  for (const char* p = kLine; *p; ++p) width += font->Advance(static_cast<Byte>(*p));
  const Integer height = font->Metrics().Height;
  std::vector<Cardinal> from(std::size_t(kWidth) * kHeight, 1), to(std::size_t(kWidth) * kHeight, 2);
  for (auto _ : state) {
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
