// BitBlt of a 32-bit area from a memory DC into a window DC, alone and followed by the window's
// presentation on the headless display (ReleaseDC composes the area onto the screen), beside
// memcpy of the same bytes. Sizes: cache-sized, the demo's frame (608 x 486) and the screen.

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "platform/display/Headless.h"
#include "platform/gdi/Gdi.h"
#include "platform/wm/WinUser.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/WmTesting.h"

using namespace veneer;

namespace {

// A visible window and a memory DC holding a bitmap of the same size, built for one benchmark run.
// The destructor also resets the window manager, so the next run sets up its window class and
// window afresh.
struct TScene {
  HWND Window{};
  HDC Memory{};
  HBITMAP Bitmap{};
  HGDIOBJ Old{};

  TScene(int w, int h) {
    // The display is chosen before any window exists.
    UseHeadlessDisplay();
    WNDCLASS wc{};
    wc.lpszClassName = "BenchWindow";
    wc.lpfnWndProc = DefWindowProc;
    RegisterClass(&wc);
    // A plain popup has no frame, so its client area is the full w x h that is blitted.
    Window = CreateWindowEx(0, "BenchWindow", "", WS_POPUP | WS_VISIBLE, 0, 0, w, h, HWND{}, 0, 0, nullptr);
    // Messages left from creating the window are handled here rather than during the timed loop.
    ProcessPendingMessages();
    BITMAPINFO bi{};
    bi.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    bi.bmiHeader.biWidth = w;
    bi.bmiHeader.biHeight = h;
    bi.bmiHeader.biPlanes = 1;
    bi.bmiHeader.biBitCount = 32;
    bi.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    Memory = CreateCompatibleDC(HDC{});
    Bitmap = CreateDIBSection(Memory, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    auto* p = static_cast<Cardinal*>(bits);
    // The multiplier is odd, so products modulo 2^32 do not repeat and every pixel gets its own
    // value.
    for (int i = 0; i < w * h; ++i) p[i] = Cardinal(i) * 2654435761u;
    Old = SelectObject(Memory, Bitmap);
  }
  ~TScene() {
    // The original bitmap goes back into the DC first, since a bitmap must not be deleted while it
    // is selected.
    SelectObject(Memory, Old);
    DeleteObject(Bitmap);
    DeleteDC(Memory);
    ResetWindowManager();
  }
};

// The cast comes first so that the whole product is 64-bit: at 1280 x 1024 an iteration moves
// 5,242,880 bytes, and 410 iterations already exceed 2^31.
void SetCounters(benchmark::State& state, int w, int h) {
  state.SetBytesProcessed(int64_t(state.iterations()) * w * h * 4);
  state.SetItemsProcessed(int64_t(state.iterations()) * w * h);
  state.counters["Mpix/s"] = benchmark::Counter(double(state.iterations()) * w * h / 1e6, benchmark::Counter::kIsRate);
}

void BM_Memcpy(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  std::vector<Byte> a(size_t(w) * h * 4, 1), b(a.size());
  for (auto _ : state) {
    std::memcpy(b.data(), a.data(), a.size());
    benchmark::DoNotOptimize(b.data());
    benchmark::ClobberMemory();
  }
  SetCounters(state, w, h);
}

// One window DC is held across all iterations and released after the loop, which keeps
// presentation out of the time.
void BM_BitBltToWindowDC(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  TScene scene(w, h);
  HDC dc = GetDC(scene.Window);
  for (auto _ : state) {
    BitBlt(dc, 0, 0, w, h, scene.Memory, 0, 0, SRCCOPY);
    benchmark::ClobberMemory();
  }
  ReleaseDC(scene.Window, dc);
  SetCounters(state, w, h);
}

// Takes and releases the DC in every iteration, so the difference from BM_BitBltToWindowDC is the
// presentation plus the cost of getting and releasing a DC.
void BM_BitBltAndPresent(benchmark::State& state) {
  const int w = int(state.range(0)), h = int(state.range(1));
  TScene scene(w, h);
  for (auto _ : state) {
    HDC dc = GetDC(scene.Window);
    BitBlt(dc, 0, 0, w, h, scene.Memory, 0, 0, SRCCOPY);
    ReleaseDC(scene.Window, dc);  // presents the area on the headless screen
    benchmark::ClobberMemory();
  }
  SetCounters(state, w, h);
}

// Each pair arrives as range(0) and range(1), width and height: 16 KiB, about 1.2 MB and 5 MiB of
// pixels.
#define SIZES ->Args({64, 64})->Args({608, 486})->Args({1280, 1024})
BENCHMARK(BM_Memcpy) SIZES;
BENCHMARK(BM_BitBltToWindowDC) SIZES;
BENCHMARK(BM_BitBltAndPresent) SIZES;

}  // namespace
