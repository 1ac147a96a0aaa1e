// Fuzzes the readers of stored images and features: a form of image lists, cells and controls
// with feature items read into registered classes (whatever reads must reach stable bytes when
// written and read again), the "Data" reader on its own, and a feature item's parameter block.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <vector>

#include "platform/core/Filer.h"
#include "dib/DIBData.h"
#include "fuzz/OutputRecord.h"
#include "resources/DIBCells.h"
#include "resources/DIBImageList.h"
#include "support/FeatureFixtures.h"

namespace veneer {
namespace {

std::vector<Byte> Write(TComponent* Root) {
  TMemoryStream m;
  {
    TWriter w(m);
    w.WriteRootComponent(Root);
  }
  return {m.Bytes().begin(), m.Bytes().end()};
}

// Every cell turned into a surface, as a button's paint would.
void UseCells(TComponent* Root) {
  for (Integer i = 0; i < Root->ComponentCount(); ++i) {
    if (auto* cells = dynamic_cast<TDIBCells*>(Root->Components(i))) {
      TMemoryDIB* dib = nullptr;
      for (Integer c = 0; c < cells->Count(); ++c) (void)cells->GetCellDIB(c, dib);
    }
  }
}

}  // namespace
}  // namespace veneer

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veneer;
  static const bool registered = [] {
    test::RegisterTestFeatures();
    return true;
  }();
  (void)registered;
  const std::span<const Byte> input(data, size);
  // Everything the readers gave: the form written back, and the pixels and key the "Data" reader
  // left in a surface.
  std::uint64_t output = fuzz::Hash({});

  try {
    test::TFeatureRoot root(nullptr);
    TMemoryStream in(input);
    TReader reader(in);
    reader.ReadRootComponent(&root);
    UseCells(&root);
    // A value the writer leaves out (a float of 0) reads back as the constructor's, so the
    // stream is stable from the second writing on.
    const std::vector<Byte> first = Write(&root);
    if (fuzz::RecordingOutputs()) output = fuzz::Hash(first, output);
    test::TFeatureRoot second(nullptr);
    TMemoryStream in2(first);
    TReader reader2(in2);
    reader2.ReadRootComponent(&second);
    const std::vector<Byte> written = Write(&second);
    test::TFeatureRoot third(nullptr);
    TMemoryStream in3(written);
    TReader reader3(in3);
    reader3.ReadRootComponent(&third);
    if (Write(&third) != written) std::abort();
  } catch (const Exception&) {
  }

  TMemoryDIB dib(2, 2);
  TMemoryStream blob(input);
  ReadDIBData(dib, blob);
  if (fuzz::RecordingOutputs()) {
    output = fuzz::Hash({dib.Bits(), std::size_t(dib.Width()) * dib.Height() * 4}, output);
    const TColor key = dib.GetTransparentColor();
    output = fuzz::Hash({reinterpret_cast<const Byte*>(&key), sizeof key}, output);
    fuzz::RecordOutput(input, output);
  }

  try {
    test::TFeatureRoot root(nullptr);
    auto* host = new test::TFeatureHost(&root);
    TDIBFeatureItem* item = host->DIBFeatures()->Add();
    TMemoryStream block(input);
    item->ReadParameters(block);
    item->LoadParameters();
  } catch (const Exception&) {
  }
  return 0;
}
