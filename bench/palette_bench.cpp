// The palette lookup table and 8-bit output. BuildTable (the envelope construction) is measured
// beside the plain per-cell scan it must equal; Render8Bit of a 608 x 486 area beside the
// device layer's own 32-to-8-bit BitBlt of the same pixels, which matches every colour against
// the realised palette, and a memcpy of the window; also Render8Bit's index-buffer road and the
// cost of making its device table. Counters are cells or pixels per second.

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <random>
#include <vector>

#include "framework/DIBPalette.h"
#include "dib/MemoryDIB.h"
#include "dib/WinDIB.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Forms.h"

namespace veneer {
namespace {

std::vector<PALETTEENTRY> GreyRamp() {
  std::vector<PALETTEENTRY> e(235);
  for (int i = 0; i < 235; ++i) e[size_t(i)] = {Byte(255 - i), Byte(255 - i), Byte(255 - i), 0};
  return e;
}

std::vector<PALETTEENTRY> RandomColours() {
  std::mt19937 rng(14);
  std::vector<PALETTEENTRY> e(235);
  for (auto& p : e) p = {Byte(rng()), Byte(rng()), Byte(rng()), 0};
  return e;
}

const std::vector<PALETTEENTRY>& Entries(int kind) {
  static const std::vector<PALETTEENTRY> grey = GreyRamp(), random = RandomColours();
  return kind == 0 ? grey : random;
}

using TBuild = void (*)(const PALETTEENTRY*, Integer, Byte*);

// Arg 0: the grey ramp, 1: random colours.
void BM_Build(benchmark::State& state, TBuild build) {
  const auto& e = Entries(int(state.range(0)));
  std::vector<Byte> table(kPaletteTableSize);
  for (auto _ : state) {
    build(e.data(), Integer(e.size()), table.data());
    benchmark::DoNotOptimize(table.data());
  }
  state.counters["cells/s"] = benchmark::Counter(double(kPaletteTableSize), benchmark::Counter::kIsIterationInvariantRate);
  state.SetLabel(state.range(0) == 0 ? "grey ramp" : "random colours");
}
void PlainScan(const PALETTEENTRY* e, Integer n, Byte* t) { BuildPaletteTablePlain(e, n, t); }
BENCHMARK_CAPTURE(BM_Build, BuildTable, &BuildPaletteTable)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Build, PlainScan, &PlainScan)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

/// An 8-bit headless screen with a form whose palette (grey ramp, table built) is selected and
/// realised on the screen DC, and a 608 x 486 surface of smooth colour gradients with noise.
struct TEightBitScene {
  std::unique_ptr<TForm> Form;
  std::unique_ptr<TDIBPalette> Palette;
  std::unique_ptr<TWinDIB> Surface;
  HDC Screen{};

  TEightBitScene() {
    THeadlessOptions o;
    o.BitsPerPixel = 8;
    UseHeadlessDisplay(o);
    Application->Initialize();
    Form = std::make_unique<TForm>(nullptr);
    Palette = std::make_unique<TDIBPalette>(Form.get());
    Palette->SetUseTable(true);
    Screen = GetDC(HWND{});
    SelectPalette(Screen, Palette->Handle(), FALSE);
    RealizePalette(Screen);
    Surface = std::make_unique<TWinDIB>(608, 486);
    std::mt19937 rng(5);
    for (Integer y = 0; y < 486; ++y)
      for (Integer x = 0; x < 608; ++x) {
        const Cardinal r = Cardinal(x * 255 / 607), g = Cardinal(y * 255 / 485), b = Cardinal((x + y) * 255 / 1092);
        const Cardinal n = rng() & 7;
        Surface->SetPixel(x, y, 0xFF000000u | (std::min(r + n, 255u) << 16) | (g << 8) | b);
      }
  }
};

TEightBitScene& Scene() {
  static TEightBitScene scene;
  return scene;
}

void BM_Render8Bit(benchmark::State& state) {
  TEightBitScene& s = Scene();
  for (auto _ : state) s.Surface->Render8Bit(s.Screen, 0, 0, 608, 486, 0, 0, SRCCOPY, *s.Palette);
  state.counters["pix/s"] = benchmark::Counter(608.0 * 486.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Render8Bit)->Unit(benchmark::kMicrosecond);

// Render8Bit by its two other roads: a lookup without serial goes through the index buffer and
// SetDIBitsToDevice on every call; one with a new serial each call makes the device table each
// time, as the first repaint after the table or the palette's realisation changed does.
void BM_Render8BitRoad(benchmark::State& state, bool newTable) {
  TEightBitScene& s = Scene();
  const TPaletteLookup palette = *s.Palette;
  for (auto _ : state)
    s.Surface->Render8Bit(s.Screen, 0, 0, 608, 486, 0, 0, SRCCOPY,
                          TPaletteLookup{palette.Handle, palette.Table, newTable ? NewPaletteTableSerial() : 0});
  state.counters["pix/s"] = benchmark::Counter(608.0 * 486.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_Render8BitRoad, IndexBuffer, false)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Render8BitRoad, NewDeviceTable, true)->Unit(benchmark::kMicrosecond);

// The peer of Render8Bit in the same run: one memcpy of the 608 x 486 window's 32-bit pixels.
void BM_MemcpyWindow(benchmark::State& state) {
  std::vector<Cardinal> src(608 * 486, 0x12345678u), dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 4);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MemcpyWindow)->Unit(benchmark::kMicrosecond);

// The lookup loop alone at each kernel level, without the index buffer and the transfer.
void BM_IndexPixelRows(benchmark::State& state, const char* level) {
  const TIndexRowKernel kernel = IndexRowKernelForLevel(level);
  if (!kernel) {
    state.SkipWithError("level not available");
    return;
  }
  TEightBitScene& s = Scene();
  std::vector<Byte> out(608 * 486);
  for (auto _ : state) {
    for (Integer y = 0; y < 486; ++y) kernel(s.Surface->ScanLine(y), out.data() + y * 608, 608, s.Palette->Table());
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["pix/s"] = benchmark::Counter(608.0 * 486.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK_CAPTURE(BM_IndexPixelRows, scalar, "scalar")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_IndexPixelRows, avx2, "avx2")->Unit(benchmark::kMicrosecond);

void BM_BitBlt32To8NearestColour(benchmark::State& state) {
  TEightBitScene& s = Scene();
  for (auto _ : state) BitBlt(s.Screen, 0, 0, 608, 486, s.Surface->Handle(), 0, 0, SRCCOPY);
  state.counters["pix/s"] = benchmark::Counter(608.0 * 486.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_BitBlt32To8NearestColour)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veneer
