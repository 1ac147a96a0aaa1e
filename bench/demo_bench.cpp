// The demo form on the headless display: the cold start from the built-in stored form to the
// first presented frame (and its parts: reading the form with its 32 images, then showing and
// painting it), a full repaint of the 608 x 486 form, and the repaint of one button frame.
// Peers in the same run: zlib inflating the raw pixels of the same images (what expanding the
// images costs with a common codec), and memcpy of the window and of a button's rectangle.

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstring>
#include <vector>

#include "demo/Form1.h"
#include "platform/display/Headless.h"
#include "platform/wm/WinUser.h"

namespace veneer::demo {
namespace {

constexpr Integer kW = 608, kH = 486;

void ColdStart(benchmark::State& state, bool Show) {
  for (auto _ : state) {
    UseHeadlessDisplay();
    RegisterDemo();
    Application->Initialize();
    TForm1* form = nullptr;
    Application->CreateForm(form);
    if (Show) {
      form->Show();
      UpdateWindow(form->Handle());
    }
    benchmark::DoNotOptimize(form);
    state.PauseTiming();
    DoneApplication();
    state.ResumeTiming();
  }
}

void BM_DemoColdStartToFirstFrame(benchmark::State& state) { ColdStart(state, true); }
BENCHMARK(BM_DemoColdStartToFirstFrame)->Unit(benchmark::kMillisecond);

void BM_DemoReadStoredForm(benchmark::State& state) { ColdStart(state, false); }
BENCHMARK(BM_DemoReadStoredForm)->Unit(benchmark::kMillisecond);

// The raw pixels of the form's 32 images, deflated once and inflated per iteration.
void BM_ZlibInflateSameImages(benchmark::State& state) {
  UseHeadlessDisplay();
  RegisterDemo();
  Application->Initialize();
  TForm1* form = nullptr;
  Application->CreateForm(form);
  std::vector<Byte> raw;
  for (TDIBImageList* list : {form->dilMain, form->dilButtons})
    for (Integer i = 0; i < list->DIBImages()->Count(); ++i) {
      const TMemoryDIB& d = *list->DIBImages()->Items(i)->DIB();
      raw.insert(raw.end(), d.Bits(), d.Bits() + size_t(d.Width()) * d.Height() * 4);
    }
  DoneApplication();
  uLongf packedSize = compressBound(uLong(raw.size()));
  std::vector<Byte> packed(packedSize), out(raw.size());
  compress2(packed.data(), &packedSize, raw.data(), uLong(raw.size()), 6);
  for (auto _ : state) {
    uLongf size = uLongf(out.size());
    uncompress(out.data(), &size, packed.data(), packedSize);
    benchmark::DoNotOptimize(out.data());
  }
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(raw.size()));
}
BENCHMARK(BM_ZlibInflateSameImages)->Unit(benchmark::kMillisecond);

struct TShownForm {
  TShownForm() {
    UseHeadlessDisplay();
    RegisterDemo();
    Application->Initialize();
    Application->CreateForm(Form);
    Form->Show();
    UpdateWindow(Form->Handle());
  }
  ~TShownForm() { DoneApplication(); }
  void Repaint(const RECT* R) {
    InvalidateRect(Form->DIBImageContainer1->Handle(), R, FALSE);
    UpdateWindow(Form->DIBImageContainer1->Handle());
  }
  TForm1* Form = nullptr;
};

void BM_DemoFullRepaint(benchmark::State& state) {
  TShownForm shown;
  for (auto _ : state) shown.Repaint(nullptr);
  state.counters["frames/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DemoFullRepaint)->Unit(benchmark::kMicrosecond);

// One frame of a button's hover animation: the button's rectangle recomposed and copied out.
void BM_DemoButtonFrame(benchmark::State& state) {
  TShownForm shown;
  const RECT r = shown.Form->DIBButton1->BoundsRect();
  for (auto _ : state) shown.Repaint(&r);
  state.counters["frames/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_DemoButtonFrame)->Unit(benchmark::kMicrosecond);

void BM_MemcpyWindow(benchmark::State& state) {
  std::vector<Cardinal> src(size_t(kW) * kH, 0x12345678u), dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 4);
    benchmark::ClobberMemory();
  }
  state.counters["frames/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MemcpyWindow)->Unit(benchmark::kMicrosecond);

void BM_MemcpyButtonRect(benchmark::State& state) {
  std::vector<Cardinal> src(size_t(kW) * kH, 0x12345678u), dst(src.size());
  for (auto _ : state) {
    for (Integer y = 0; y < 64; ++y)
      std::memcpy(dst.data() + size_t(y + 192) * kW + 80, src.data() + size_t(y + 192) * kW + 80, 64 * 4);
    benchmark::ClobberMemory();
  }
  state.counters["frames/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_MemcpyButtonRect)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veneer::demo
