// Paints of the controls, each with its peer in the same run:
//  - the magnifier's 153 x 153 lens at scale 200 and angle 30 with a round mask and a ring
//    frame, beside pixman doing the same work (a transformed nearest-filter composite of the
//    background through the mask, then the frame OVER it); both restore the background first;
//  - the demo slider's 329 x 31 paint (caps, stretched track, overlay, pointer), with its
//    stretched copies kept as the control keeps them and stretched afresh, beside memcpy of a
//    329 x 31 frame, for its memcpy multiple.
// Counters are pixels per second of the painted area. On a busy machine compare the peers with
// --benchmark_enable_random_interleaving=true and repetitions, so both see the same load.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

#include "bench/PixelData.h"
#include "controls/LensPainter.h"
#include "controls/SliderPainter.h"
#include "resources/DIBImageList.h"

namespace veneer {
namespace {

using bench::Premultiply;

constexpr int kLens = 153;

std::vector<Cardinal> RandomPixels(int w, int h, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<Cardinal> v(size_t(w) * h);
  for (auto& p : v) p = rng() | 0xFF000000u;
  return v;
}

// A round lens mask (opaque inside radius 72, a soft one-pixel edge) and a ring frame over
// it, as 0xAARRGGBB top-down.
std::vector<Cardinal> RoundMask(int n) {
  std::vector<Cardinal> v(size_t(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double r = std::hypot(x - n / 2.0, y - n / 2.0);
      const Cardinal a = r < 72 ? 255 : r < 73 ? 128 : 0;
      v[size_t(y) * n + x] = a << 24;
    }
  return v;
}
std::vector<Cardinal> RingFrame(int n) {
  std::vector<Cardinal> v(size_t(n) * n);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      const double r = std::hypot(x - n / 2.0, y - n / 2.0);
      const Cardinal a = r >= 70 && r < 75 ? 255 : r >= 69 && r < 76 ? 100 : 0;
      v[size_t(y) * n + x] = (a << 24) | 0x304050u;
    }
  return v;
}

void Load(TAbstractSuperDIB& DIB, const std::vector<Cardinal>& Pixels, int w, int h) {
  DIB.Resize(Word(w), Word(h));
  for (int y = 0; y < h; ++y) std::memcpy(DIB.ScanLine(y), Pixels.data() + size_t(y) * w, size_t(w) * 4);
}

void SetRate(benchmark::State& state, double pixels) {
  state.counters["pixels/s"] =
      benchmark::Counter(pixels * double(state.iterations()), benchmark::Counter::kIsRate);
}

void LensPaint(benchmark::State& state) {
  const auto background = RandomPixels(kLens, kLens, 1);
  TMemoryDIB target, view, mask, frame;
  Load(mask, RoundMask(kLens), kLens, kLens);
  Load(frame, RingFrame(kLens), kLens, kLens);
  frame.SetMasked(true);
  Load(target, background, kLens, kLens);
  const size_t bytes = background.size() * 4;
  for (auto _ : state) {
    // The background under the lens, as the container fetches it before each paint.
    std::memcpy(target.Bits(), background.data(), bytes);
    PaintLens(target, view, 200, 30, 255, &mask, &frame);
    benchmark::ClobberMemory();
  }
  SetRate(state, double(kLens) * kLens);
}
BENCHMARK(LensPaint);

void PixmanLens(benchmark::State& state) {
  const auto background = RandomPixels(kLens, kLens, 1);
  auto source = background;  // the copy the lens reads, as the lens reads a copy of its target
  auto target = background;
  auto mask = RoundMask(kLens);
  auto frame = Premultiply(RingFrame(kLens));
  pixman_image_t* src = pixman_image_create_bits(PIXMAN_a8r8g8b8, kLens, kLens, source.data(), kLens * 4);
  pixman_image_t* dst = pixman_image_create_bits(PIXMAN_a8r8g8b8, kLens, kLens, target.data(), kLens * 4);
  pixman_image_t* msk = pixman_image_create_bits(PIXMAN_a8r8g8b8, kLens, kLens, mask.data(), kLens * 4);
  pixman_image_t* frm = pixman_image_create_bits(PIXMAN_a8r8g8b8, kLens, kLens, frame.data(), kLens * 4);
  pixman_f_transform f;
  pixman_f_transform_init_translate(&f, -kLens / 2.0, -kLens / 2.0);
  pixman_f_transform_scale(&f, nullptr, 0.5, 0.5);
  const double a = 30.0 * std::numbers::pi / 180.0;
  pixman_f_transform_rotate(&f, nullptr, std::cos(-a), std::sin(-a));
  pixman_f_transform_translate(&f, nullptr, kLens / 2.0, kLens / 2.0);
  pixman_transform t;
  pixman_transform_from_pixman_f_transform(&t, &f);
  pixman_image_set_transform(src, &t);
  pixman_image_set_filter(src, PIXMAN_FILTER_NEAREST, nullptr, 0);
  const size_t bytes = background.size() * 4;
  for (auto _ : state) {
    std::memcpy(target.data(), background.data(), bytes);
    pixman_image_composite32(PIXMAN_OP_OVER, src, msk, dst, 0, 0, 0, 0, 0, 0, kLens, kLens);
    pixman_image_composite32(PIXMAN_OP_OVER, frm, nullptr, dst, 0, 0, 0, 0, 0, 0, kLens, kLens);
    benchmark::ClobberMemory();
  }
  for (pixman_image_t* i : {src, dst, msk, frm}) pixman_image_unref(i);
  SetRate(state, double(kLens) * kLens);
}
BENCHMARK(PixmanLens);

// The demo slider: caps 52 x 31 and 27 x 31 (the second masked), a 201 x 31 track and overlay
// stretched to 251 pixels, a masked 15 x 31 pointer, value 128 of 0..255.
void SliderPaint(benchmark::State& state) {
  TDIBImageList list(nullptr);
  const int sizes[5][2] = {{52, 31}, {27, 31}, {201, 31}, {201, 31}, {15, 31}};
  for (int i = 0; i < 5; ++i) {
    TMemoryDIB* dib = list.DIBImages()->Add()->DIB();
    Load(*dib, RandomPixels(sizes[i][0], sizes[i][1], 10 + i), sizes[i][0], sizes[i][1]);
    dib->SetMasked(i == 1 || i == 4);
  }
  TSliderLayout layout{stHorizontal, 329, 31};
  const TSliderParts parts{TSize{52, 31}, TSize{27, 31}, TSize{201, 31}, TSize{15, 31}};
  const TSliderGeometry g0 = ComputeSliderGeometry(layout, parts);
  layout.PointerPos = SliderPositionToPixel(SliderTrackLength(g0, stHorizontal), 0, 255, 128);
  const TSliderGeometry g = ComputeSliderGeometry(layout, parts);
  const TSliderLook look{0, 1, 2, 3, 4, stHorizontal, layout.PointerPos, 0, 0, 64, 196, false};
  TMemoryDIB target;
  Load(target, RandomPixels(329, 31, 2), 329, 31);
  // The control keeps its stretched track and overlay between paints; state.range(0) = 0
  // stretches them afresh every paint.
  TSliderCopies copies;
  TSliderCopies* kept = state.range(0) != 0 ? &copies : nullptr;
  for (auto _ : state) {
    PaintSlider(target, &list, g, look, kept);
    benchmark::ClobberMemory();
  }
  SetRate(state, 329.0 * 31);
}
BENCHMARK(SliderPaint)->ArgName("kept")->Arg(1)->Arg(0);

void MemcpySliderFrame(benchmark::State& state) {
  const auto src = RandomPixels(329, 31, 1);
  std::vector<Cardinal> dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 4);
    benchmark::ClobberMemory();
  }
  SetRate(state, 329.0 * 31);
}
BENCHMARK(MemcpySliderFrame);

}  // namespace
}  // namespace veneer
