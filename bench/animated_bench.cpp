// One animation frame of a 64 x 64 button and one fade step of a 105 x 20 label, each from the
// timer's tick on the headless display's virtual clock to the pixels in the window: WM_TIMER,
// the control's step, the container's composition of the control's rectangle (background,
// paint, blend back) and the block transfer to the window. Beside them, in the same run: one
// CombineAlpha draw of a 64 x 64 surface (the per-pixel blend a frame needs at the least), the
// label's text drawn alone by the device layer's DrawText, and the same text composited by
// pixman from the same glyphs (no layout, no fill).
// frames/s and steps/s count the ticks.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <memory>

#include "bench/PixmanText.h"
#include "controls/ControlsClasses.h"
#include "controls/DIBButton.h"
#include "controls/DIBFadeLabel.h"
#include "dib/MemoryDIB.h"
#include "framework/DIBContainer.h"
#include "platform/display/Headless.h"
#include "platform/gdi/FontEngine.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Forms.h"
#include "platform/ui/ControlMessages.h"

using namespace veneer;

namespace {

constexpr const char* kCaption = "DIBFadeLabel1";
// The shortest period the window manager's timers keep (shorter ones are raised to it).
constexpr Word kDelay = 10;

/// Pixels with a per-pixel alpha ramp, so a draw blends every pixel.
void PaintMasked(TMemoryDIB& DIB, Word Size, Byte Seed) {
  DIB.Resize(Size, Size);
  for (Integer y = 0; y < Size; ++y) {
    Byte* row = DIB.ScanLine(y);
    for (Integer x = 0; x < Size; ++x) {
      row[x * 4 + 0] = Byte(x * 4 + Seed);
      row[x * 4 + 1] = Byte(y * 4);
      row[x * 4 + 2] = Byte(Seed * 3);
      row[x * 4 + 3] = Byte(64 + (x + y) % 192);
    }
  }
  DIB.SetMasked(true);
}

/// A shown form with a container; the application lives as long as the scene.
struct TScene {
  THeadlessDisplay& Display = UseHeadlessDisplay();
  TForm* Form = nullptr;
  TDIBContainer* Container = nullptr;
  TScene() {
    Application->Initialize();
    RegisterControlsClasses();
    Form = new TForm(static_cast<TApplication*>(Application));
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, 200, 120);
    Container = new TDIBContainer(Form);
    Container->SetParent(Form);
    Container->SetBounds(0, 0, 200, 120);
    Form->Show();
    Application->ProcessMessages();
  }
  ~TScene() { DoneApplication(); }
  /// Moves the clock by Ms and dispatches what is due: the tick and the paint it causes.
  void Tick(DWORD Ms) {
    Display.AdvanceClock(Ms);
    Application->ProcessMessages();
  }
};

void BM_ButtonFrame_64x64(benchmark::State& state) {
  TScene scene;
  auto* list = new TDIBImageList(scene.Form);
  for (Byte i = 0; i < 2; ++i) PaintMasked(*list->DIBImages()->Add()->DIB(), 64, Byte(i * 40));
  auto* cells = new TDIBCells(scene.Form);
  cells->SetDIBImageList(list);
  for (Integer i = 0; i < 2; ++i) cells->Cells()->Add()->IndexImage = i;
  auto* button = new TDIBButton(scene.Form);
  button->SetBounds(20, 20, 64, 64);
  button->AnimEnabled()->SetCells(cells);
  button->AnimEnabled()->SetFrameDelay(kDelay);
  scene.Tick(0);  // the first paint chooses the two-frame enabled state and arms the timer
  // Each tick must show the other frame on the screen.
  const COLORREF before = scene.Display.ScreenPixel(50, 50);
  scene.Tick(kDelay);
  if (!button->AnimTimer()->Enabled() || scene.Display.ScreenPixel(50, 50) == before) {
    state.SkipWithError("a tick does not reach the screen");
    return;
  }
  for (auto _ : state) scene.Tick(kDelay);
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_CombineAlpha_64x64(benchmark::State& state) {
  TMemoryDIB source, dest;
  PaintMasked(source, 64, 7);
  PaintMasked(dest, 64, 99);
  dest.SetMasked(false);
  for (auto _ : state) {
    source.Draw(0, 0, 64, 64, dest, 0, 0);
    benchmark::ClobberMemory();
  }
  state.counters["frames/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

void BM_FadeStep_105x20(benchmark::State& state) {
  TScene scene;
  auto* label = new TDIBFadeLabel(scene.Form);
  label->SetParent(scene.Container);
  label->SetAutoSize(false);
  label->SetBounds(20, 20, 105, 20);
  label->SetCaption(kCaption);
  label->SetFrameCount(255);
  label->SetFrameDelay(kDelay);
  label->SetColor(clWhite);
  label->Font()->SetColor(clBlack);
  scene.Tick(0);
  // A step must change the text's colour on the screen.
  label->Perform(CM_MOUSEENTER, 0, 0);
  label->Perform(CM_MOUSELEAVE, 0, 0);
  scene.Tick(kDelay);
  const TImage first = scene.Display.CaptureScreen();
  scene.Tick(kDelay);
  if (scene.Display.CaptureScreen().Pixels == first.Pixels) {
    state.SkipWithError("a fade step does not reach the screen");
    return;
  }
  Integer steps = 0;
  for (auto _ : state) {
    if (steps == 0) {  // a new fade: highlighted, then left
      state.PauseTiming();
      label->Perform(CM_MOUSEENTER, 0, 0);
      label->Perform(CM_MOUSELEAVE, 0, 0);
      steps = 254;  // FrameCount - 1 steps show ramp entries, the last one the font colour
      state.ResumeTiming();
    }
    scene.Tick(kDelay);
    --steps;
  }
  state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}

// The text alone through the device layer, as the label's paint draws it (no tick, fill,
// composition or transfer).
void BM_DrawText_105x20(benchmark::State& state) {
  BITMAPINFO info{};
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), 105, 20, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
  HDC dc = CreateCompatibleDC(HDC());
  SelectObject(dc, bitmap);
  HFONT font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0,
                           "MS Sans Serif");
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, RGB(0, 0, 0));
  for (auto _ : state) {
    RECT r{0, 0, 105, 20};
    benchmark::DoNotOptimize(DrawTextA(dc, kCaption, -1, &r, DT_EXPANDTABS | DT_LEFT));
    benchmark::ClobberMemory();
  }
  state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  DeleteDC(dc);
  DeleteObject(bitmap);
  DeleteObject(font);
}

void BM_PixmanText_105x20(benchmark::State& state) {
  auto font = gdi::RealiseFont({"MS Sans Serif", -11, 400, false, 0, false});
  std::vector<Cardinal> pixels(std::size_t(105) * 20, 0xFFFFFFFF);
  pixman_image_t* dest = pixman_image_create_bits(PIXMAN_x8r8g8b8, 105, 20, pixels.data(), 105 * 4);
  pixman_color_t black{0, 0, 0, 0xFFFF};
  pixman_image_t* source = pixman_image_create_solid_fill(&black);
  bench::TPixmanText text(*font, kCaption, 0, 0);
  for (auto _ : state) {
    text.Composite(source, dest);
    benchmark::ClobberMemory();
  }
  state.counters["steps/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
  pixman_image_unref(source);
  pixman_image_unref(dest);
}

}  // namespace

BENCHMARK(BM_ButtonFrame_64x64);
BENCHMARK(BM_CombineAlpha_64x64);
BENCHMARK(BM_FadeStep_105x20);
BENCHMARK(BM_DrawText_105x20);
BENCHMARK(BM_PixmanText_105x20);
