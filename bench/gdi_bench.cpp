// BitBlt between two 32-bit DIB sections at cache-sized, frame-sized (608 x 486) and large
// areas, with memcpy of the same bytes (one block, and row by row as the transfer walks them)
// measured in the same run; and BitBlt of 32-bit pixels onto an 8-bit section with nearest-colour
// matching. Counters are pixels per second.

#include <benchmark/benchmark.h>

#include <cstring>
#include <random>
#include <vector>

#include "platform/gdi/Gdi.h"

namespace veneer {
namespace {

struct TSize2 {
  int W, H;
};
const TSize2 Sizes[] = {{64, 64}, {608, 486}, {2048, 2048}};

/// A memory DC with a bottom-up DIB section of the given depth; 8-bit sections get a
/// 216-colour cube as their colour table.
struct TSection {
  TSection(int w, int h, int bpp) {
    std::vector<Byte> block(40 + 256 * 4, 0);
    BITMAPINFOHEADER header{40, w, h, 1, WORD(bpp), BI_RGB, 0, 0, 0, bpp == 8 ? 216u : 0u, 0};
    std::memcpy(block.data(), &header, 40);
    for (int i = 0; i < 216; ++i) {
      const RGBQUAD q{Byte((i % 6) * 51), Byte((i / 6 % 6) * 51), Byte((i / 36) * 51), 0};
      std::memcpy(block.data() + 40 + i * 4, &q, 4);
    }
    DC = CreateCompatibleDC(HDC{});
    void* bits = nullptr;
    Bitmap = CreateDIBSection(DC, reinterpret_cast<BITMAPINFO*>(block.data()), DIB_RGB_COLORS, &bits, nullptr, 0);
    Bits = static_cast<Byte*>(bits);
    Old = SelectObject(DC, Bitmap);
    Stride = ((w * bpp + 31) / 32) * 4;
    Bytes = std::size_t(Stride) * h;
  }
  ~TSection() {
    SelectObject(DC, Old);
    DeleteObject(Bitmap);
    DeleteDC(DC);
  }
  HDC DC;
  HBITMAP Bitmap;
  HGDIOBJ Old;
  Byte* Bits;
  int Stride;
  std::size_t Bytes;
};

void Randomise(TSection& s, unsigned seed, int colours) {
  std::mt19937 random(seed);
  std::vector<Cardinal> palette(static_cast<std::size_t>(colours));
  for (auto& c : palette) c = random();
  for (std::size_t i = 0; i + 4 <= s.Bytes; i += 4) {
    const Cardinal v = palette[random() % palette.size()];
    std::memcpy(s.Bits + i, &v, 4);
  }
}

void SetRate(benchmark::State& state, double pixels) {
  state.counters["pix/s"] = benchmark::Counter(pixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_BitBlt(benchmark::State& state) {
  const TSize2 size = Sizes[state.range(0)];
  TSection src(size.W, size.H, 32), dst(size.W, size.H, 32);
  Randomise(src, 1, 1 << 16);
  for (auto _ : state) {
    BitBlt(dst.DC, 0, 0, size.W, size.H, src.DC, 0, 0, SRCCOPY);
    benchmark::DoNotOptimize(dst.Bits);
    benchmark::ClobberMemory();
  }
  SetRate(state, double(size.W) * size.H);
  state.SetLabel(std::to_string(size.W) + "x" + std::to_string(size.H));
}

void BM_Memcpy(benchmark::State& state) {
  const TSize2 size = Sizes[state.range(0)];
  std::vector<Byte> src(std::size_t(size.W) * size.H * 4, 7), dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size());
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  SetRate(state, double(size.W) * size.H);
  state.SetLabel(std::to_string(size.W) + "x" + std::to_string(size.H));
}

void BM_MemcpyRows(benchmark::State& state) {
  const TSize2 size = Sizes[state.range(0)];
  const std::size_t row = std::size_t(size.W) * 4;
  std::vector<Byte> src(row * size.H, 7), dst(src.size());
  for (auto _ : state) {
    for (int y = 0; y < size.H; ++y) std::memcpy(dst.data() + y * row, src.data() + y * row, row);
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  SetRate(state, double(size.W) * size.H);
  state.SetLabel(std::to_string(size.W) + "x" + std::to_string(size.H));
}

// A clipped transfer: the destination clip has a hole in the middle, so rows split in two.
void BM_BitBltClipped(benchmark::State& state) {
  const TSize2 size = Sizes[1];
  TSection src(size.W, size.H, 32), dst(size.W, size.H, 32);
  Randomise(src, 2, 1 << 16);
  ExcludeClipRect(dst.DC, size.W / 4, size.H / 4, size.W * 3 / 4, size.H * 3 / 4);
  for (auto _ : state) {
    BitBlt(dst.DC, 0, 0, size.W, size.H, src.DC, 0, 0, SRCCOPY);
    benchmark::DoNotOptimize(dst.Bits);
    benchmark::ClobberMemory();
  }
  SetRate(state, double(size.W) * size.H * 3 / 4);
}

// 32-bit pixels onto an 8-bit section: nearest-colour matching, remembered per colour.
void BM_BitBltTo8Bit(benchmark::State& state) {
  const TSize2 size = Sizes[1];
  TSection src(size.W, size.H, 32), dst(size.W, size.H, 8);
  Randomise(src, 3, int(state.range(0)));
  for (auto _ : state) {
    BitBlt(dst.DC, 0, 0, size.W, size.H, src.DC, 0, 0, SRCCOPY);
    benchmark::DoNotOptimize(dst.Bits);
    benchmark::ClobberMemory();
  }
  SetRate(state, double(size.W) * size.H);
  state.SetLabel(std::to_string(state.range(0)) + " colours");
}

BENCHMARK(BM_BitBlt)->DenseRange(0, 2);
BENCHMARK(BM_Memcpy)->DenseRange(0, 2);
BENCHMARK(BM_MemcpyRows)->DenseRange(0, 2);
BENCHMARK(BM_BitBltClipped);
BENCHMARK(BM_BitBltTo8Bit)->Arg(16)->Arg(4096);

}  // namespace
}  // namespace veneer
