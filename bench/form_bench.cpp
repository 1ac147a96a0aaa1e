// Throughput of the form stream: a root component holding 256 components, each with a few
// published properties and a 4 KiB binary property, about 1 MiB in all. Reading (TReader
// creating the components through the class registry), writing (TWriter), binary to text and
// text to binary all report MB/s of the binary stream's size; memcpy of the same bytes is the
// peer measured in the same run.
//
//   bench_form --benchmark_min_time=0.5

#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "platform/core/TypInfo.h"

namespace veneer {
namespace {

// Measures streaming in both directions against one reference stream. MakeRoot builds a
// deterministic component tree, Binary() writes it once and Text() converts that result once. Both
// are kept in function-local statics, so the benchmarks share the same bytes and building the
// reference stays outside the timed loops. Binary() must run before components are read, because
// MakeRoot, which it calls, also registers the classes. Report scales every result by the size of
// Binary(), so the rates compare directly.
constexpr int kBlobs = 256;
constexpr size_t kBlobSize = 4096;

enum TBlobKind { bkImage, bkPalette, bkShape };
VENEER_ENUM(TBlobKind, bkImage, bkPalette, bkShape)

// A component with a binary property, like an image list entry's "Data".
class TBenchBlob : public TComponent {
  VENEER_CLASS(TBenchBlob, TComponent)
public:
  explicit TBenchBlob(TComponent* AOwner);

  Integer Width() const { return FWidth; }
  void SetWidth(Integer v) { FWidth = v; }
  TBlobKind Kind() const { return FKind; }
  void SetKind(TBlobKind v) { FKind = v; }
  bool Masked() const { return FMasked; }
  void SetMasked(bool v) { FMasked = v; }
  std::vector<Byte>& Data() { return FData; }

  // One declaration serves both directions: the first lambda loads the bytes, the second stores
  // them. The last argument is false for an empty buffer, which tells the filer there is nothing
  // to store.
  void DefineProperties(TFiler* Filer) override {
    inherited::DefineProperties(Filer);
    Filer->DefineBinaryProperty(
        "Data",
        [this](TStream& s) {
          // The buffer takes the size of the whole stream passed in, and must be resized first
          // because ReadBuffer fills existing storage.
          FData.resize(size_t(s.Size()));
          s.ReadBuffer(FData.data(), Int64(FData.size()));
        },
        [this](TStream& s) { s.WriteBuffer(FData.data(), Int64(FData.size())); }, !FData.empty());
  }

private:
  Integer FWidth = 0;
  TBlobKind FKind = bkImage;
  bool FMasked = false;
  std::vector<Byte> FData;
};

TBenchBlob::TBenchBlob(TComponent* AOwner) : TComponent(AOwner) {}

// The root stores the components it owns as its children.
class TBenchRoot : public TComponent {
  VENEER_CLASS(TBenchRoot, TComponent)
public:
  explicit TBenchRoot(TComponent* AOwner);
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    // Children are reported only when this component is itself the root being streamed; under
    // another root it reports none.
    if (Root != this) return;
    for (Integer i = 0; i < ComponentCount(); ++i) Proc(Components(i));
  }
};

TBenchRoot::TBenchRoot(TComponent* AOwner) : TComponent(AOwner) {}

VENEER_BEGIN_PROPERTIES(TBenchBlob)
  .Property("Width", &TBenchBlob::Width, &TBenchBlob::SetWidth)
  .Property("Kind", &TBenchBlob::Kind, &TBenchBlob::SetKind)
  .Property("Masked", &TBenchBlob::Masked, &TBenchBlob::SetMasked).Default(false)
VENEER_END_PROPERTIES

std::unique_ptr<TBenchRoot> MakeRoot() {
  RegisterClasses({TBenchRoot::StaticClass(), TBenchBlob::StaticClass()});
  auto root = std::make_unique<TBenchRoot>(nullptr);
  root->SetName("Form1");
  // The fixed seed makes every tree identical, so a second MakeRoot can be compared with Binary().
  // It must not be zero, since the xorshift steps below would then yield only zeros.
  UInt64 seed = 0x9E3779B97F4A7C15ull;
  for (int i = 0; i < kBlobs; ++i) {
    // The root owns the blob, so nothing here deletes it.
    auto* blob = new TBenchBlob(root.get());
    blob->SetName("Blob" + std::to_string(i));
    // Index 5, for example, gives width 185, kind bkShape (5 % 3 = 2) and Masked true.
    blob->SetWidth(i * 37);
    blob->SetKind(TBlobKind(i % 3));
    blob->SetMasked(i % 2 == 1);
    blob->Data().resize(kBlobSize);
    for (Byte& b : blob->Data()) {  // noisy bytes, as compressed image data is
      seed ^= seed << 13;
      seed ^= seed >> 7;
      seed ^= seed << 17;
      b = Byte(seed);
    }
  }
  return root;
}

std::vector<Byte> Copy(const TMemoryStream& s) { return {s.Bytes().begin(), s.Bytes().end()}; }

const std::vector<Byte>& Binary() {
  static const std::vector<Byte> stream = [] {
    TMemoryStream s;
    auto root = MakeRoot();
    {
      // The inner scope destroys the writer before s is copied, so bytes still held in its
      // 4096-byte buffer reach the stream.
      TWriter writer(s, 4096);
      writer.WriteRootComponent(root.get());
    }
    return Copy(s);
  }();
  return stream;
}

const std::vector<Byte>& Text() {
  static const std::vector<Byte> text = [] {
    TMemoryStream in(Binary()), out;
    ObjectBinaryToText(in, out);
    return Copy(out);
  }();
  return text;
}

void Report(benchmark::State& state) {
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(Binary().size()));
}

void BM_Memcpy(benchmark::State& state) {
  const auto bytes = Binary();
  std::vector<Byte> copy(bytes.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), bytes.data(), bytes.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  Report(state);
}

void BM_WriteComponents(benchmark::State& state) {
  auto root = MakeRoot();
  TMemoryStream out;
  for (auto _ : state) {
    // Emptying and rewinding makes each pass write from the start; otherwise the stream would grow
    // with every iteration.
    out.SetSize(0);
    out.SetPosition(0);
    {
      TWriter writer(out, 4096);
      writer.WriteRootComponent(root.get());
    }
    benchmark::DoNotOptimize(out.Memory());
  }
  if (out.Bytes().size() != Binary().size()) state.SkipWithError("writer output differs in size");
  Report(state);
}

void BM_ReadComponents(benchmark::State& state) {
  // Calling Binary() here also registers the classes the reader needs to create the blobs.
  TMemoryStream in(Binary());
  for (auto _ : state) {
    in.SetPosition(0);
    // A fresh root per pass keeps the count at 256 instead of accumulating; its destruction, with
    // all its blobs, is part of the measured time.
    TBenchRoot root(nullptr);
    {
      TReader reader(in, 4096);
      reader.ReadRootComponent(&root);
    }
    if (root.ComponentCount() != kBlobs) state.SkipWithError("reader lost components");
    benchmark::DoNotOptimize(&root);
  }
  Report(state);
}

void BM_BinaryToText(benchmark::State& state) {
  TMemoryStream in(Binary()), out;
  for (auto _ : state) {
    in.SetPosition(0);
    out.SetSize(0);
    out.SetPosition(0);
    ObjectBinaryToText(in, out);
    benchmark::DoNotOptimize(out.Memory());
  }
  state.counters["text_bytes"] = double(Text().size());
  Report(state);
}

void BM_TextToBinary(benchmark::State& state) {
  TMemoryStream in(Text()), out;
  for (auto _ : state) {
    in.SetPosition(0);
    out.SetSize(0);
    out.SetPosition(0);
    ObjectTextToBinary(in, out);
    benchmark::DoNotOptimize(out.Memory());
  }
  // Checks the last pass only, outside the timing. Sizes are compared first, so memcmp runs only
  // on buffers of equal length.
  if (out.Bytes().size() != Binary().size() ||
      std::memcmp(out.Memory(), Binary().data(), size_t(out.Size())) != 0)
    state.SkipWithError("text did not convert back to the same stream");
  Report(state);
}

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_WriteComponents);
BENCHMARK(BM_ReadComponents);
BENCHMARK(BM_BinaryToText);
BENCHMARK(BM_TextToBinary);

}  // namespace
}  // namespace veneer
