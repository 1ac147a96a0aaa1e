// Throughput of the container's two methods on about 1 MiB of image-like 32-bit pixels, on
// 1 MiB of masked artwork and on 1 MiB of text, with zlib (deflate level 6, inflate) and lz4
// measured on the same bytes in the same run. Every case reports MB/s of uncompressed bytes and
// "ratio" = compressed / original. LzhEncode is the container's, which shares the work out over
// helper threads; LzhEncodeOneThread is the same coder kept on one thread.
//
//   bench_compression --benchmark_min_time=0.5

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "compression/LZH.h"
#include "compression/LZRW1.h"
#include "platform/core/Stream.h"
#include "support/SampleData.h"

namespace {

using namespace veneer;
using sample::Bytes;

// Masked artwork as the controls' images are: shaded rounded shapes (buttons, knobs) on a
// fully transparent background, their alpha falling off over an anti-aliased rim, with a
// light grain in the shading. Unlike the gradient image, whose alpha is opaque almost
// everywhere, this one has the alpha channel's edges.
Bytes MaskedArtwork(unsigned width, unsigned height) {
  sample::Rng rng(9);
  Bytes out(4 + size_t(width) * height * 4, 0);
  out[0] = Byte(width), out[1] = Byte(width >> 8), out[2] = Byte(height), out[3] = Byte(height >> 8);
  constexpr unsigned kCell = 64;
  for (unsigned row = 0; row < height; ++row) {
    const unsigned y = height - 1 - row;
    for (unsigned x = 0; x < width; ++x) {
      // One shape per 64 x 64 cell: a disc or a rounded square, alternating.
      const unsigned cx = x / kCell, cy = y / kCell;
      const double u = double(x % kCell) + 0.5 - kCell / 2.0, v = double(y % kCell) + 0.5 - kCell / 2.0;
      const double radius = 26.0 - double((cx * 7 + cy * 3) % 5);
      double d;
      if ((cx + cy) % 2 == 0) {
        d = std::hypot(u, v) - radius;
      } else {
        const double corner = 8.0, qx = std::max(std::abs(u) - radius + corner, 0.0),
                     qy = std::max(std::abs(v) - radius + corner, 0.0);
        d = std::hypot(qx, qy) + std::min(std::max(std::abs(u), std::abs(v)) - radius + corner, 0.0) - corner;
      }
      const double cover = std::clamp(0.5 - d / 1.5, 0.0, 1.0);
      if (cover <= 0) continue;  // transparent: all four bytes zero
      // Light from the top left; a highlight band near the top of each shape.
      const double shade = std::clamp(0.55 - (u + v) / (4.0 * radius) + (v < -radius * 0.5 ? 0.2 : 0.0), 0.0, 1.0);
      const unsigned grain = rng.Below(3);
      const unsigned base[3] = {40 + 30 * (cx % 3), 90 + 40 * (cy % 3), 160 - 20 * ((cx + cy) % 4)};
      Byte* p = &out[4 + (size_t(row) * width + x) * 4];
      const unsigned alpha = unsigned(std::lround(cover * 255));  // colours stay straight in the rim
      for (int c = 0; c < 3; ++c) {
        const unsigned value = std::min(255u, unsigned(base[c] * (0.4 + shade)) + grain);
        p[c] = Byte(value);
      }
      p[3] = Byte(alpha);
    }
  }
  return out;
}

const Bytes& Input(int which) {
  static const Bytes image = sample::ImagePayload(512, 512);  // 1 MiB + 4 bytes
  static const Bytes masked = MaskedArtwork(512, 512);
  static const Bytes text = sample::Text(1 << 20);
  return which == 0 ? image : which == 1 ? text : masked;
}
const char* InputName(int which) { return which == 0 ? "image" : which == 1 ? "text" : "masked"; }

void Report(benchmark::State& state, size_t original, size_t compressed) {
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(original));
  state.counters["ratio"] = double(compressed) / double(original);
  state.SetLabel(InputName(int(state.range(0))));
}

Bytes Container(const Bytes& in, TCompressMode mode) {
  TMemoryStream input(in), output;
  Tlzrw1 z(nullptr);
  z.SetInputStream(&input);
  z.SetOutputStream(&output);
  z.SetCompressMode(mode);
  z.Compress();
  return Bytes(output.Bytes().begin(), output.Bytes().end());
}

void ContainerCompress(benchmark::State& state, TCompressMode mode) {
  const Bytes& in = Input(int(state.range(0)));
  TMemoryStream input(in), output;
  Tlzrw1 z(nullptr);
  z.SetInputStream(&input);
  z.SetOutputStream(&output);
  z.SetCompressMode(mode);
  Integer total = 0;
  for (auto _ : state) {
    input.SetPosition(0);
    output.SetPosition(0);
    total = z.Compress();
    benchmark::DoNotOptimize(output.Memory());
  }
  Report(state, in.size(), size_t(total));
}

void ContainerDecompress(benchmark::State& state, TCompressMode mode) {
  const Bytes& in = Input(int(state.range(0)));
  const Bytes packed = Container(in, mode);
  TMemoryStream input(packed), output;
  output.SetSize(Int64(in.size()));
  Tlzrw1 z(nullptr);
  z.SetInputStream(&input);
  z.SetOutputStream(&output);
  for (auto _ : state) {
    input.SetPosition(0);
    output.SetPosition(0);
    if (z.Decompress() != Integer(in.size())) throw std::runtime_error("bad round trip");
    benchmark::DoNotOptimize(output.Memory());
  }
  Report(state, in.size(), packed.size());
}

void LzhEncode(benchmark::State& state) { ContainerCompress(state, cmGood); }

// The LZH coder alone on the calling thread, without the container: what one core does.
void LzhEncodeOneThread(benchmark::State& state) {
  const Bytes& in = Input(int(state.range(0)));
  Bytes out;
  out.reserve(in.size());
  TLZH lzh;
  lzh.SetThreads(1);
  for (auto _ : state) {
    size_t at = 0;
    out.clear();
    Integer read = 0;
    lzh.Encode(
        read,
        [&](void* buffer, Word count, Word& got) {
          const size_t n = std::min<size_t>(count, in.size() - at);
          std::copy_n(in.data() + at, n, static_cast<Byte*>(buffer));
          at += n;
          got = Word(n);
        },
        [&](const void* buffer, Word count, Word& put) {
          out.insert(out.end(), static_cast<const Byte*>(buffer), static_cast<const Byte*>(buffer) + count);
          put = count;
        });
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, in.size(), out.size());
}
void LzhDecode(benchmark::State& state) { ContainerDecompress(state, cmGood); }
void Lzrw1Compress(benchmark::State& state) { ContainerCompress(state, cmFast); }
void Lzrw1Decompress(benchmark::State& state) { ContainerDecompress(state, cmFast); }

void ZlibDeflate6(benchmark::State& state) {
  const Bytes& in = Input(int(state.range(0)));
  Bytes out(compressBound(uLong(in.size())));
  uLongf n = 0;
  for (auto _ : state) {
    n = uLongf(out.size());
    if (compress2(out.data(), &n, in.data(), uLong(in.size()), 6) != Z_OK) throw std::runtime_error("deflate");
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, in.size(), n);
}

void ZlibInflate(benchmark::State& state) {
  const Bytes& in = Input(int(state.range(0)));
  Bytes packed(compressBound(uLong(in.size())));
  uLongf packedSize = uLongf(packed.size());
  compress2(packed.data(), &packedSize, in.data(), uLong(in.size()), 6);
  Bytes out(in.size());
  for (auto _ : state) {
    uLongf n = uLongf(out.size());
    if (uncompress(out.data(), &n, packed.data(), packedSize) != Z_OK) throw std::runtime_error("inflate");
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, in.size(), packedSize);
}

void Lz4Compress(benchmark::State& state) {
  const Bytes& in = Input(int(state.range(0)));
  Bytes out(size_t(LZ4_compressBound(int(in.size()))));
  int n = 0;
  for (auto _ : state) {
    n = LZ4_compress_default(reinterpret_cast<const char*>(in.data()), reinterpret_cast<char*>(out.data()),
                             int(in.size()), int(out.size()));
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, in.size(), size_t(n));
}

void Lz4Decompress(benchmark::State& state) {
  const Bytes& in = Input(int(state.range(0)));
  Bytes packed(size_t(LZ4_compressBound(int(in.size()))));
  const int packedSize = LZ4_compress_default(reinterpret_cast<const char*>(in.data()),
                                              reinterpret_cast<char*>(packed.data()), int(in.size()),
                                              int(packed.size()));
  Bytes out(in.size());
  for (auto _ : state) {
    if (LZ4_decompress_safe(reinterpret_cast<const char*>(packed.data()), reinterpret_cast<char*>(out.data()),
                            packedSize, int(out.size())) != int(in.size()))
      throw std::runtime_error("lz4");
    benchmark::DoNotOptimize(out.data());
  }
  Report(state, in.size(), size_t(packedSize));
}

}  // namespace

// Arg 0 = image-like pixels, 1 = text, 2 = masked artwork. Peers sit next to the method they
// are compared with.
BENCHMARK(Lzrw1Compress)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(Lz4Compress)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(Lzrw1Decompress)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(Lz4Decompress)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
// The encoder shares its work out over helper threads, so it and its peer are timed by the
// clock on the wall, not by the calling thread's processor time.
BENCHMARK(LzhEncode)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LzhEncodeOneThread)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(ZlibDeflate6)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LzhDecode)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibInflate)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);
