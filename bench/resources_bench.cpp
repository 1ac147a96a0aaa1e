// A stored form holding two image lists with the 32 images of the demo form at their sizes
// (17 + 15 entries, about 1 MB of pixels), every image stored as an LZH container. Loading
// (reading the form, expanding every image) and writing (compressing every image) report MB/s
// of pixel bytes; zlib at its default level inflating and deflating the same payloads, and
// memcpy of them, are the peers measured in the same run. The pictures are synthetic: masked
// round shapes with gradients and a little texture, which compress about as artwork does.
//
//   bench_resources --benchmark_min_time=0.5

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/Filer.h"
#include "platform/core/Stream.h"
#include "resources/DIBImageList.h"
#include "resources/ResourcesClasses.h"

namespace veneer {
namespace {

struct TSize2 {
  Word W, H;
};
constexpr TSize2 kMain[] = {{150, 150}, {52, 31}, {27, 31}, {201, 31}, {15, 31}, {103, 103},
                            {37, 37},   {12, 12}, {150, 150}, {150, 150}, {20, 20}, {178, 381},
                            {92, 10},   {201, 25}, {78, 25}, {273, 25}, {27, 25}};
constexpr TSize2 kButtons[] = {{64, 64}, {64, 64}, {64, 64}, {64, 64}, {64, 64},
                               {64, 64}, {64, 64}, {64, 64}, {64, 64}, {50, 50},
                               {50, 50}, {50, 50}, {50, 50}, {50, 50}, {50, 50}};

class TBenchRoot : public TComponent {
  VENEER_CLASS(TBenchRoot, TComponent)
public:
  explicit TBenchRoot(TComponent* AOwner);
  void GetChildren(const TGetChildProc& Proc, TComponent*) override {
    for (Integer i = 0; i < ComponentCount(); ++i) Proc(Components(i));
  }
};
TBenchRoot::TBenchRoot(TComponent* AOwner) : TComponent(AOwner) {}
// Initialised before main runs, so both registrations are in place by the time a benchmark streams
// a form. The constant itself only carries that side effect.
[[maybe_unused]] const bool kRegistered = [] {
  RegisterResourcesClasses();
  RegisterClass(TBenchRoot::StaticClass());
  return true;
}();

// Draws an opaque disc centred in a W x H image, its diameter the shorter side, over fully zero
// pixels. At 201 x 31 the radius is 15.5 around x = 100, so the middle row is opaque for x =
// 85..115 only. The same size and seed give the same pixels.
void PaintArtwork(TMemoryDIB& D, Word W, Word H, unsigned Seed) {
  D.Resize(W, H);
  const double cx = (W - 1) / 2.0, cy = (H - 1) / 2.0, r = std::min(W, H) / 2.0;
  unsigned noise = Seed * 2654435761u;
  for (Integer y = 0; y < H; ++y) {
    Byte* row = D.ScanLine(y);
    for (Integer x = 0; x < W; ++x) {
      // Unsigned arithmetic wraps, as the generator needs. It steps for pixels outside the disc
      // too, so the texture depends only on the seed and the pixel's index.
      noise = noise * 1664525u + 1013904223u;
      const double d = std::hypot(x - cx, y - cy) / r;
      const bool inside = d <= 1.0;
      // Runs from 255 at the centre to about 102 at the rim, so subtracting a grain of 0..3 below
      // cannot wrap. Far outside the disc the expression goes negative (d = 6.45 gives about
      // -732), and the clamp keeps the conversion to Byte in range.
      const Byte shade = Byte(std::clamp(255.0 * (1.0 - d * 0.6), 0.0, 255.0));
      const Byte grain = Byte((noise >> 29) & 3);
      row[x * 4 + 0] = inside ? Byte(shade / 2 + grain) : 0;
      row[x * 4 + 1] = inside ? Byte(shade - grain) : 0;
      // A left-to-right ramp of 0..255; the max avoids dividing by zero at width 1. The XOR
      // touches only the two lowest bits, so it cannot carry past 255 as an addition could.
      row[x * 4 + 2] = inside ? Byte(Byte(x * 255 / std::max<Integer>(W - 1, 1)) ^ grain) : 0;
      row[x * 4 + 3] = inside ? 255 : 0;
    }
  }
}

// Everything the benchmarks consume, made from one set of painted images. Payloads and Zlib run
// parallel: entry i of both comes from the same image, in the order the lists are filled.
struct TFixture {
  std::vector<Byte> Stored;                // the form
  std::vector<std::vector<Byte>> Payloads; // each image's size and pixels
  std::vector<std::vector<Byte>> Zlib;     // the same, deflated
  // Pixels alone, without the four size bytes that precede each payload: 224,244 pixels, or
  // 896,976 bytes.
  size_t PixelBytes = 0;

  TFixture() {
    TBenchRoot root(nullptr);
    root.SetName("Form1");
    unsigned seed = 1;
    // The arrays decay to pointers inside the tuples, which gives both tuples one type despite
    // their 17 and 15 entries; the count therefore has to travel beside the pointer.
    for (auto [sizes, count, name] : {std::tuple{kMain, std::size(kMain), "dilMain"},
                                      std::tuple{kButtons, std::size(kButtons), "dilButtons"}}) {
      auto* list = new TDIBImageList(&root);
      list->SetName(name);
      for (size_t i = 0; i < count; ++i) {
        TDIBImagesItem* item = list->DIBImages()->Add();
        // The running seed gives equally sized images, such as the nine of 64 x 64, different
        // texture.
        PaintArtwork(*item->DIB(), sizes[i].W, sizes[i].H, seed++);
        const size_t bytes = size_t(sizes[i].W) * sizes[i].H * 4;
        // Width and height go first, low byte first: a height of 381 is stored as 125, 1.
        std::vector<Byte> p = {Byte(sizes[i].W), Byte(sizes[i].W >> 8), Byte(sizes[i].H), Byte(sizes[i].H >> 8)};
        p.insert(p.end(), item->DIB()->Bits(), item->DIB()->Bits() + bytes);
        Payloads.push_back(std::move(p));
        PixelBytes += bytes;
      }
    }
    TMemoryStream m;
    {
      // The writer's scope closes before the stream's bytes are copied, so nothing is still being
      // written when Stored is taken.
      TWriter w(m);
      w.WriteRootComponent(&root);
    }
    Stored.assign(m.Bytes().begin(), m.Bytes().end());
    for (const auto& p : Payloads) {
      // compressBound is the worst case, so the output always has room. compress2 then replaces
      // size with the real length, to which the vector is cut.
      uLongf size = compressBound(uLong(p.size()));
      std::vector<Byte> z(size);
      compress2(z.data(), &size, p.data(), uLong(p.size()), Z_DEFAULT_COMPRESSION);
      z.resize(size);
      Zlib.push_back(std::move(z));
    }
  }
};

// Built on the first call and shared from then on. Each benchmark calls it ahead of its loop,
// which keeps painting and compressing out of the timings.
const TFixture& Fixture() {
  static const TFixture f;
  return f;
}

// Counts the same pixel bytes per iteration for every benchmark, whatever the compressed sizes, so
// the rates compare directly.
void Report(benchmark::State& state) {
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(Fixture().PixelBytes));
}

// Stream, root and reader are new in each iteration, so the time also includes destroying the
// loaded form.
void BM_LoadForm(benchmark::State& state) {
  const TFixture& f = Fixture();
  for (auto _ : state) {
    TMemoryStream m(f.Stored);
    TBenchRoot root(nullptr);
    TReader r(m);
    r.ReadRootComponent(&root);
    benchmark::DoNotOptimize(root.ComponentCount());
  }
  Report(state);
  state.counters["form_bytes"] = double(f.Stored.size());
  state.counters["pixel_bytes"] = double(f.PixelBytes);
}

// The form is read once, before timing; each iteration then writes that same component tree to an
// empty stream.
void BM_WriteForm(benchmark::State& state) {
  const TFixture& f = Fixture();
  TMemoryStream in(f.Stored);
  TBenchRoot root(nullptr);
  {
    TReader r(in);
    r.ReadRootComponent(&root);
  }
  for (auto _ : state) {
    TMemoryStream m;
    TWriter w(m);
    w.WriteRootComponent(&root);
    // The writer is still alive when the size is read, so its buffer has to be emptied explicitly.
    w.FlushBuffer();
    benchmark::DoNotOptimize(m.Size());
  }
  Report(state);
}

void BM_ZlibInflate(benchmark::State& state) {
  const TFixture& f = Fixture();
  // One buffer serves all images: the largest payload, 178 x 381, takes 271,276 bytes of this 1
  // MiB.
  std::vector<Byte> out(1 << 20);
  size_t packed = 0;
  for (const auto& z : f.Zlib) packed += z.size();
  for (auto _ : state) {
    for (size_t i = 0; i < f.Zlib.size(); ++i) {
      // uncompress overwrites size with the length it produced, so the capacity is set anew each
      // time. Otherwise the 580 bytes of the 12 x 12 image would be all the room offered to the
      // 150 x 150 one after it.
      uLongf size = uLongf(out.size());
      uncompress(out.data(), &size, f.Zlib[i].data(), uLong(f.Zlib[i].size()));
      benchmark::DoNotOptimize(out.data());
    }
  }
  Report(state);
  state.counters["zlib_bytes"] = double(packed);
}

void BM_ZlibDeflate(benchmark::State& state) {
  const TFixture& f = Fixture();
  // Sized for a 1 MiB input, more than any payload, so no allocation falls inside the loop.
  std::vector<Byte> out(compressBound(1 << 20));
  for (auto _ : state) {
    for (const auto& p : f.Payloads) {
      uLongf size = uLongf(out.size());
      compress2(out.data(), &size, p.data(), uLong(p.size()), Z_DEFAULT_COMPRESSION);
      benchmark::DoNotOptimize(out.data());
    }
  }
  Report(state);
}

// Copies each payload with its four size bytes, although Report counts the pixels only.
void BM_Memcpy(benchmark::State& state) {
  const TFixture& f = Fixture();
  std::vector<Byte> out(1 << 20);
  for (auto _ : state) {
    for (const auto& p : f.Payloads) {
      std::memcpy(out.data(), p.data(), p.size());
      benchmark::DoNotOptimize(out.data());
    }
  }
  Report(state);
}

// Registered in pairs, so that loading is listed next to inflating and writing next to deflating.
BENCHMARK(BM_LoadForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibInflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteForm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZlibDeflate)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Memcpy)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veneer
