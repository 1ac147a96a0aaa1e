// Row combiners and resamplers on 1024 x 1024 and 608 x 486 surfaces, every kernel level, with
// memcpy and pixman measured in the same run. Counters are pixels per second.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <string>
#include <string_view>
#include <initializer_list>
#include <vector>

#include "bench/PixelData.h"
#include "dib/Combiners.h"
#include "dib/Rotation.h"

namespace veneer {
namespace {

using bench::Premultiply;

// RegisterAll runs at static initialisation and crosses the surface sizes with the kernel tables
// that KernelsForLevel returns, handing each benchmark its table, kernel and size as arguments.
// The benchmarks build their surfaces before the timed loop, so the loop holds just the kernel,
// memcpy or pixman calls, and they report through SetRate. MakePixels is seeded, 1 for sources and
// 2 for random targets, so peers start from the same pixels, premultiplied for pixman. Targets are
// not refilled between iterations, so a blend works on the result of the one before.
struct TSize2 {
  int W, H;
};
// One surface of the first size takes 4 MiB, one of the second about 1.1 MiB.
const TSize2 kSizes[] = {{1024, 1024}, {608, 486}};

enum class Alpha { Random, Artwork };

// Pixels with random colours; alpha random, or like artwork: runs of 16 to 128 transparent or
// opaque pixels with one semi-transparent edge pixel between runs.
std::vector<Cardinal> MakePixels(int w, int h, Alpha kind, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<Cardinal> v(size_t(w) * h);
  for (auto& p : v) p = rng();
  // The colours are already drawn at this point, so for one seed both kinds share them and differ
  // in alpha alone.
  if (kind == Alpha::Artwork) {
    size_t i = 0;
    bool opaque = false;
    while (i < v.size()) {
      // The remainder is 0 to 112, which gives runs of 16 to 128 pixels. The first run is
      // transparent, and the inner loop also stops at the end of the surface, where the last run
      // may be cut short.
      const size_t run = 16 + rng() % 113;
      for (size_t k = 0; k < run && i < v.size(); ++k, ++i)
        v[i] = (v[i] & 0x00FFFFFFu) | (opaque ? 0xFF000000u : 0u);
      if (i < v.size()) ++i;  // the edge pixel keeps its random alpha
      opaque = !opaque;
    }
  }
  return v;
}

// Takes the pixels of one iteration: the counter flag makes the library multiply by the iteration
// count and divide by the time. A caller that multiplied by the iterations itself would count them
// twice.
void SetRate(benchmark::State& state, double pixels) {
  state.counters["pix/s"] = benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate);
}

using KernelField = TRowKernel TCombinerKernels::*;

void CombinerBench(benchmark::State& state, const TCombinerKernels* k, KernelField kernel, TSize2 sz,
                   Alpha kind, Byte opacity) {
  auto src = MakePixels(sz.W, sz.H, kind, 1);
  auto dst = MakePixels(sz.W, sz.H, Alpha::Random, 2);
  // One row's bytes plus one stride, which are equal here. From the start of the last row, a walk
  // that moves W * 4 bytes through a row and then goes back by the step lands on the row above:
  // for W = 608, 2432 - 4864 = -2432.
  const Integer step = sz.W * 4 * 2;
  const Byte* s = reinterpret_cast<const Byte*>(src.data() + size_t(sz.H - 1) * sz.W);
  Byte* d = reinterpret_cast<Byte*>(dst.data() + size_t(sz.H - 1) * sz.W);
  for (auto _ : state) {
    // Copy has its own row runner, which takes neither opacity nor colour, so those two arguments
    // have no effect on the CombineCopy cases.
    if (kernel == &TCombinerKernels::Copy)
      RunCopyRows(k->Copy, s, d, step, step, sz.W, sz.H);  // as CombineCopy walks the rows
    else
      RunRows(k->*kernel, s, d, step, step, sz.W, sz.H, opacity, 0x00123456u);
    benchmark::ClobberMemory();
  }
  SetRate(state, double(sz.W) * sz.H);
}

// CombineCopy of a W x H area into a target 64 pixels wider: row by row through the kernel.
void CopyIntoWiderBench(benchmark::State& state, const TCombinerKernels* k, TSize2 sz) {
  auto src = MakePixels(sz.W, sz.H, Alpha::Random, 1);
  auto dst = MakePixels(sz.W + 64, sz.H, Alpha::Random, 2);
  const Byte* s = reinterpret_cast<const Byte*>(src.data() + size_t(sz.H - 1) * sz.W);
  Byte* d = reinterpret_cast<Byte*>(dst.data() + size_t(sz.H - 1) * (sz.W + 64));
  for (auto _ : state) {
    // The two steps differ because the target's stride is 64 pixels longer. For W = 608 the target
    // goes 2432 bytes forward and 5120 back, a net -2688, which is its stride of 672 * 4. The rate
    // below leaves the 64 untouched pixels of each row out.
    RunCopyRows(k->Copy, s, d, sz.W * 8, sz.W * 8 + 64 * 4, sz.W, sz.H);
    benchmark::ClobberMemory();
  }
  SetRate(state, double(sz.W) * sz.H);
}

void MemcpyBench(benchmark::State& state, TSize2 sz) {
  auto src = MakePixels(sz.W, sz.H, Alpha::Random, 1);
  auto dst = MakePixels(sz.W, sz.H, Alpha::Random, 2);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 4);
    benchmark::ClobberMemory();
  }
  SetRate(state, double(sz.W) * sz.H);
}

// memcpy row by row, as a combiner is called: the same bytes with the per-row call overhead.
void MemcpyRowsBench(benchmark::State& state, TSize2 sz) {
  auto src = MakePixels(sz.W, sz.H, Alpha::Random, 1);
  auto dst = MakePixels(sz.W, sz.H, Alpha::Random, 2);
  for (auto _ : state) {
    for (int y = 0; y < sz.H; ++y) std::memcpy(dst.data() + size_t(y) * sz.W, src.data() + size_t(y) * sz.W, size_t(sz.W) * 4);
    benchmark::ClobberMemory();
  }
  SetRate(state, double(sz.W) * sz.H);
}

// S and D draw straight from and into the vectors' memory, so the vectors must keep their size and
// outlive the images. The destructor body releases the images before the members are destroyed.
struct PixmanImages {
  std::vector<Cardinal> Src, Dst;
  pixman_image_t* S = nullptr;
  pixman_image_t* D = nullptr;
  PixmanImages(TSize2 sz, Alpha kind) : Src(Premultiply(MakePixels(sz.W, sz.H, kind, 1))),
                                        Dst(Premultiply(MakePixels(sz.W, sz.H, Alpha::Random, 2))) {
    S = pixman_image_create_bits(PIXMAN_a8r8g8b8, sz.W, sz.H, Src.data(), sz.W * 4);
    D = pixman_image_create_bits(PIXMAN_a8r8g8b8, sz.W, sz.H, Dst.data(), sz.W * 4);
  }
  ~PixmanImages() {
    pixman_image_unref(S);
    pixman_image_unref(D);
  }
};

// pixman's OVER, optionally through a constant a8 mask (its form of a global opacity).
void PixmanOverBench(benchmark::State& state, TSize2 sz, Alpha kind, bool masked) {
  PixmanImages im(sz, kind);
  // Four bytes for a one-pixel mask, because pixman wants strides in multiples of 4. The value 200
  // matches the opacity of the kernels' opacity cases.
  std::vector<Byte> maskBits(4, 200);
  pixman_image_t* mask = nullptr;
  if (masked) {
    mask = pixman_image_create_bits(PIXMAN_a8, 1, 1, reinterpret_cast<uint32_t*>(maskBits.data()), 4);
    // Without the repeat, the mask would be transparent outside its single pixel and nearly the
    // whole composite would draw nothing.
    pixman_image_set_repeat(mask, PIXMAN_REPEAT_NORMAL);
  }
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_OVER, im.S, mask, im.D, 0, 0, 0, 0, 0, 0, sz.W, sz.H);
    benchmark::ClobberMemory();
  }
  if (mask) pixman_image_unref(mask);
  SetRate(state, double(sz.W) * sz.H);
}

// Rotation by 30 degrees and 200 % about the centres, nearest neighbour, into a target of the
// source's size.
void PixmanRotateBench(benchmark::State& state, TSize2 sz) {
  PixmanImages im(sz, Alpha::Random);
  pixman_f_transform f;
  // The transform maps target positions to source positions, hence the factor 0.5 for 200 % and
  // the negated angle. The order matters: centre to origin, scale, rotate, back to the centre. At
  // 1024 x 1024, target (612, 512) becomes (100, 0), (50, 0), about (43.3, -25) and finally
  // (555.3, 487).
  pixman_f_transform_init_translate(&f, -sz.W / 2.0, -sz.H / 2.0);
  pixman_f_transform_scale(&f, nullptr, 0.5, 0.5);
  const double a = 30.0 * std::numbers::pi / 180.0;
  pixman_f_transform_rotate(&f, nullptr, std::cos(-a), std::sin(-a));
  pixman_f_transform_translate(&f, nullptr, sz.W / 2.0, sz.H / 2.0);
  pixman_transform t;
  pixman_transform_from_pixman_f_transform(&t, &f);
  pixman_image_set_transform(im.S, &t);
  pixman_image_set_filter(im.S, PIXMAN_FILTER_NEAREST, nullptr, 0);
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, im.S, nullptr, im.D, 0, 0, 0, 0, 0, 0, sz.W, sz.H);
    benchmark::ClobberMemory();
  }
  SetRate(state, double(sz.W) * sz.H);
}

void RotateBench(benchmark::State& state, const TCombinerKernels* k, TSize2 sz) {
  auto src = MakePixels(sz.W, sz.H, Alpha::Random, 1);
  std::vector<Cardinal> dst(src.size());
  // Computed once outside the loop, so the timing covers the kernel alone.
  const TRotateSteps st = ComputeRotateSteps(sz.W, sz.H, 30, 200.0, 200.0);
  for (auto _ : state) {
    k->RotateScale({reinterpret_cast<const Byte*>(src.data()), sz.W, sz.H},
                   reinterpret_cast<Byte*>(dst.data()), sz.W, sz.H, st, 0);
    benchmark::ClobberMemory();
  }
  SetRate(state, double(sz.W) * sz.H);
}

void StretchBench(benchmark::State& state, const TCombinerKernels* k, TSize2 sz, int dw, int dh) {
  auto src = MakePixels(sz.W, sz.H, Alpha::Random, 1);
  std::vector<Cardinal> dst(size_t(dw) * dh);
  for (auto _ : state) {
    k->Stretch({reinterpret_cast<const Byte*>(src.data()), sz.W, sz.H}, reinterpret_cast<Byte*>(dst.data()),
               dw, dh);
    benchmark::ClobberMemory();
  }
  // Counts target pixels, so enlarging and shrinking compare by the output they produce.
  SetRate(state, double(dw) * dh);
}

// Names a kernel by its field rather than by a function, so one row of the table serves every
// level.
struct CombinerCase {
  const char* Name;
  KernelField Kernel;
  Byte Opacity;
  bool PixmanMasked;
};

// Benchmark names from parts (appending, which also keeps g++ 12's -Wrestrict false positive
// on string concatenation away).
std::string Join(std::initializer_list<std::string_view> parts) {
  std::string s;
  for (std::string_view p : parts) s.append(p);
  return s;
}

int RegisterAll() {
  const CombinerCase cases[] = {
      {"CombineAlpha", &TCombinerKernels::Alpha, 255, false},
      {"CombineAlphaOpacity", &TCombinerKernels::AlphaOpacity, 200, true},
      {"CombineOpacity", &TCombinerKernels::Opacity, 200, true},
      {"CombineKey", &TCombinerKernels::Key, 255, false},
      {"CombineKeyOpacity", &TCombinerKernels::KeyOpacity, 200, false},
      {"CombineAlphaOnly", &TCombinerKernels::AlphaOnly, 255, false},
  };
  std::vector<const TCombinerKernels*> levels;
  // A level for which no table comes back is left out and gets no benchmarks.
  for (const char* l : kKernelLevels)
    if (const TCombinerKernels* k = KernelsForLevel(l)) levels.push_back(k);
  for (const TSize2 sz : kSizes) {
    // The views may point at the temporary strings, which live until the full expression ends,
    // after Join has returned its own copy.
    const std::string size = Join({"/", std::to_string(sz.W), "x", std::to_string(sz.H)});
    benchmark::RegisterBenchmark(Join({"memcpy", size}).c_str(), MemcpyBench, sz);
    benchmark::RegisterBenchmark(Join({"memcpy_rows", size}).c_str(), MemcpyRowsBench, sz);
    for (const auto* k : levels)
      benchmark::RegisterBenchmark(Join({"CombineCopy/", k->Level, size}).c_str(), CombinerBench, k,
                                   &TCombinerKernels::Copy, sz, Alpha::Random, Byte(255));
    for (const auto* k : levels)
      benchmark::RegisterBenchmark(Join({"CombineCopy_rows/", k->Level, size}).c_str(), CopyIntoWiderBench, k, sz);
    benchmark::RegisterBenchmark(Join({"pixman_over/random", size}).c_str(), PixmanOverBench, sz, Alpha::Random, false);
    benchmark::RegisterBenchmark(Join({"pixman_over/artwork", size}).c_str(), PixmanOverBench, sz, Alpha::Artwork, false);
    benchmark::RegisterBenchmark(Join({"pixman_over_mask/random", size}).c_str(), PixmanOverBench, sz, Alpha::Random,
                                 true);
    for (const auto& c : cases)
      for (const auto* k : levels) {
        benchmark::RegisterBenchmark(Join({c.Name, "/", k->Level, "/random", size}).c_str(),
                                     CombinerBench, k, c.Kernel, sz, Alpha::Random, c.Opacity);
        // Alpha alone also runs on artwork, as the counterpart of pixman_over/artwork.
        if (c.Kernel == &TCombinerKernels::Alpha)
          benchmark::RegisterBenchmark(Join({c.Name, "/", k->Level, "/artwork", size}).c_str(),
                                       CombinerBench, k, c.Kernel, sz, Alpha::Artwork, c.Opacity);
      }
    benchmark::RegisterBenchmark(Join({"pixman_rotate_nearest/30deg_200pct", size}).c_str(), PixmanRotateBench, sz);
    for (const auto* k : levels)
      benchmark::RegisterBenchmark(Join({"RotateScaleTo/", k->Level, "/30deg_200pct", size}).c_str(),
                                   RotateBench, k, sz);
  }
  // Outside the size loop, since these cases fix their own source size: once 1.5 times larger and
  // once half as large per side.
  for (const auto* k : levels) {
    benchmark::RegisterBenchmark(Join({"StretchFrom/", k->Level, "/1024_to_1536"}).c_str(), StretchBench,
                                 k, TSize2{1024, 1024}, 1536, 1536);
    benchmark::RegisterBenchmark(Join({"StretchFrom/", k->Level, "/1024_to_512"}).c_str(), StretchBench,
                                 k, TSize2{1024, 1024}, 512, 512);
  }
  return 0;
}

// The initialiser is there for its side effect of registering the benchmarks before they are run;
// the value itself means nothing.
[[maybe_unused]] const int gRegistered = RegisterAll();

}  // namespace
}  // namespace veneer
