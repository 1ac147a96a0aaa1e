// Throughput of the container's two methods on about 1 MiB of image-like 32-bit pixels and on
// 1 MiB of text, with zlib (deflate level 6, inflate) and lz4 measured on the same bytes in the
// same run. Every case reports MB/s of uncompressed bytes and "ratio" = compressed / original.
//
//   bench_compression --benchmark_min_time=0.5

#include <benchmark/benchmark.h>
#include <lz4.h>
#include <zlib.h>

#include <stdexcept>

#include "compression/LZRW1.h"
#include "platform/core/Stream.h"
#include "tests/compression/SampleData.h"

namespace {

using namespace veneer;
using sample::Bytes;

const Bytes& Input(int which) {
  static const Bytes image = sample::ImagePayload(512, 512);  // 1 MiB + 4 bytes
  static const Bytes text = sample::Text(1 << 20);
  return which == 0 ? image : text;
}
const char* InputName(int which) { return which == 0 ? "image" : "text"; }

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

// Arg 0 = image-like pixels, 1 = text. Peers sit next to the method they are compared with.
BENCHMARK(Lzrw1Compress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Lz4Compress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Lzrw1Decompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(Lz4Decompress)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LzhEncode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibDeflate6)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(LzhDecode)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(ZlibInflate)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
