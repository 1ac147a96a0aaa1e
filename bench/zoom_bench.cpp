// Presenting a window at a zoom, on every kernel level: the demo's 614 x 511 window at 2x
// (1228 x 1022 device pixels) against memcpy of the device-sized window, at 1.5x with the area
// filter in output pixels per second, one 64 x 64 button frame at 2x against memcpy of its
// 128 x 128 device area, and the demo's full repaint presented on a 2x headless screen.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "demo/Form1.h"
#include "platform/display/Headless.h"
#include "platform/display/ZoomKernels.h"
#include "platform/wm/WinUser.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/Zoom.h"

namespace veneer::demo {
namespace {

/// The demo window's framebuffer as the form composes it (frame included), kept after the form.
struct TDemoPicture {
  TDemoPicture() {
    UseHeadlessDisplay();
    RegisterDemo();
    Application->Initialize();
    TForm1* form = nullptr;
    Application->CreateForm(form);
    form->Show();
    UpdateWindow(form->Handle());
    const TFrameBufferView fb = FrameBuffer(form->Handle());
    Width = fb.Width;
    Height = fb.Height;
    Pixels.resize(size_t(Width) * size_t(Height));
    for (Integer y = 0; y < Height; ++y)
      std::memcpy(Pixels.data() + size_t(y) * size_t(Width), fb.Pixels + size_t(y) * size_t(fb.Stride), size_t(Width) * 4);
    DoneApplication();
  }
  TFrameBufferView View() { return {reinterpret_cast<Byte*>(Pixels.data()), Width, Height, Width * 4, 32}; }
  Integer Width = 0, Height = 0;
  std::vector<Cardinal> Pixels;
};

TDemoPicture& Picture() {
  static TDemoPicture picture;
  return picture;
}

const TZoomKernels* Level(benchmark::State& state) {
  const TZoomKernels* k = ZoomKernelsForLevel(kZoomKernelLevels[state.range(0)]);
  if (!k) state.SkipWithError("this processor lacks the level");
  else state.SetLabel(kZoomKernelLevels[state.range(0)]);
  return k;
}

void PresentWindow(benchmark::State& state, Integer q) {
  const TZoomKernels* k = Level(state);
  if (!k) return;
  TDemoPicture& p = Picture();
  const Integer w = ZoomCeil(p.Width, q), h = ZoomCeil(p.Height, q);
  std::vector<Cardinal> device(size_t(w) * size_t(h));
  for (auto _ : state) {
    PresentZoomed(p.View(), q, {0, 0, w, h}, reinterpret_cast<Byte*>(device.data()), w * 4, *k);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(device.size()) * 4);
  state.SetItemsProcessed(Int64(state.iterations()) * Int64(device.size()));
}

void BM_PresentDemoWindow2x(benchmark::State& state) { PresentWindow(state, 8); }
BENCHMARK(BM_PresentDemoWindow2x)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_PresentDemoWindow1_5x(benchmark::State& state) { PresentWindow(state, 6); }
BENCHMARK(BM_PresentDemoWindow1_5x)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_PresentDemoWindow3x(benchmark::State& state) { PresentWindow(state, 12); }
BENCHMARK(BM_PresentDemoWindow3x)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_MemcpyDeviceWindow2x(benchmark::State& state) {
  TDemoPicture& p = Picture();
  std::vector<Cardinal> src(size_t(p.Width) * 2 * size_t(p.Height) * 2, 0x12345678u), dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(Int64(state.iterations()) * Int64(src.size()) * 4);
  state.SetItemsProcessed(Int64(state.iterations()) * Int64(src.size()));
}
BENCHMARK(BM_MemcpyDeviceWindow2x)->Unit(benchmark::kMicrosecond);

// DIBButton1's frame (64 x 64 at client (80, 192), behind the frame's border and caption) at
// 2x into a device-sized window buffer.
void BM_PresentButtonFrame2x(benchmark::State& state) {
  const TZoomKernels* k = Level(state);
  if (!k) return;
  TDemoPicture& p = Picture();
  const Integer w = p.Width * 2, h = p.Height * 2;
  std::vector<Cardinal> device(size_t(w) * size_t(h));
  const TRect area{2 * (80 + 3), 2 * (192 + 22), 2 * (80 + 3 + 64), 2 * (192 + 22 + 64)};
  for (auto _ : state) {
    PresentZoomed(p.View(), 8, area, reinterpret_cast<Byte*>(device.data() + size_t(area.Top) * size_t(w) + size_t(area.Left)),
                  w * 4, *k);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(Int64(state.iterations()) * 128 * 128);
}
BENCHMARK(BM_PresentButtonFrame2x)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

void BM_MemcpyButtonDeviceArea2x(benchmark::State& state) {
  TDemoPicture& p = Picture();
  const Integer w = p.Width * 2, h = p.Height * 2;
  std::vector<Cardinal> src(size_t(w) * size_t(h), 0x12345678u), dst(src.size());
  for (auto _ : state) {
    for (Integer y = 0; y < 128; ++y)
      std::memcpy(dst.data() + size_t(y + 428) * size_t(w) + 166, src.data() + size_t(y + 428) * size_t(w) + 166, 128 * 4);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(Int64(state.iterations()) * 128 * 128);
}
BENCHMARK(BM_MemcpyButtonDeviceArea2x)->Unit(benchmark::kMicrosecond);

// The whole demo recomposed and presented on a headless screen at 2x (2560 x 2048 device pixels).
void BM_DemoFullRepaintPresent2x(benchmark::State& state) {
  THeadlessOptions o;
  o.Width = 2560;
  o.Height = 2048;
  UseHeadlessDisplay(o);
  SetProgramZoom(8);
  RegisterDemo();
  Application->Initialize();
  TForm1* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  UpdateWindow(form->Handle());
  const HWND container = form->DIBImageContainer1->Handle();
  for (auto _ : state) {
    InvalidateRect(container, nullptr, FALSE);
    UpdateWindow(container);
  }
  state.counters["frames/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  DoneApplication();
}
BENCHMARK(BM_DemoFullRepaintPresent2x)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veneer::demo
