// The colours that `veneer palette build --colors` gives the demo's palette, chosen from the sheet
// of all its images (as the demo's build does) by libimagequant and by the tool's median cut, side
// by side. Each benchmark times the choice and reports the colour error of the 8-bit road: every
// pixel of the demo's container, composed at 32 bits, goes through the palette's lookup table to
// its entry, and that entry is compared with the pixel. Counters: mean and 99th percentile of the
// RGB distance (0..441) and of CIE76 delta E (the distance in CIELAB).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "demo/Form1.h"
#include "framework/DIBPalette.h"
#include "dib/PaletteTable.h"
#include "platform/display/Headless.h"
#include "platform/display/Screenshot.h"
#include "platform/wm/WinUser.h"
#include "tools/PaletteColors.h"
#include "tools/Png.h"

namespace veneer {
namespace {

// The demo's container composed at 32 bits, as 0x00RRGGBB.
std::vector<Cardinal> DemoPicture() {
  UseHeadlessDisplay();
  demo::RegisterDemo();
  Application->Initialize();
  demo::TForm1* form = nullptr;
  Application->CreateForm(form);
  form->Show();
  Application->ProcessMessages();
  const TImage window = CaptureWindow(form->Handle());
  RECT frame{};
  GetWindowRect(form->Handle(), &frame);
  HWND container = form->DIBImageContainer1->Handle();
  POINT origin{0, 0};
  ClientToScreen(container, &origin);
  const Integer x0 = origin.X - frame.Left, y0 = origin.Y - frame.Top;
  const Integer w = form->DIBImageContainer1->Width(), h = form->DIBImageContainer1->Height();
  std::vector<Cardinal> picture;
  for (Integer y = y0; y < y0 + h && y < window.Height; ++y)
    for (Integer x = x0; x < x0 + w && x < window.Width; ++x)
      picture.push_back(window.Pixels[std::size_t(y) * window.Width + x] & 0xFFFFFF);
  DoneApplication();
  return picture;
}

struct TLab {
  double L, A, B;
};

TLab ToLab(Cardinal C) {
  auto linear = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
  const double r = linear(((C >> 16) & 0xFF) / 255.0), g = linear(((C >> 8) & 0xFF) / 255.0),
               b = linear((C & 0xFF) / 255.0);
  const double x = (0.4124 * r + 0.3576 * g + 0.1805 * b) / 0.95047;
  const double y = 0.2126 * r + 0.7152 * g + 0.0722 * b;
  const double z = (0.0193 * r + 0.1192 * g + 0.9505 * b) / 1.08883;
  auto f = [](double t) { return t > 216.0 / 24389 ? std::cbrt(t) : (24389.0 / 27 * t + 16) / 116; };
  return {116 * f(y) - 16, 500 * (f(x) - f(y)), 200 * (f(y) - f(z))};
}

double Percentile(std::vector<double> V, double P) {
  const std::size_t k = std::min(V.size() - 1, std::size_t(P * double(V.size())));
  std::nth_element(V.begin(), V.begin() + std::ptrdiff_t(k), V.end());
  return V[k];
}

void BM_PaletteColors(benchmark::State& state, tools::TColorChoice Choice) {
  static const std::vector<Cardinal> picture = DemoPicture();
  TMemoryDIB sheet;
  tools::DecodePng(VENEER_DEMO_SHEET, sheet);
  std::vector<PALETTEENTRY> entries;
  std::size_t distinct = 0;
  for (auto _ : state) {
    entries = tools::EntriesForImage(sheet, Choice, distinct);
    benchmark::DoNotOptimize(entries.data());
  }
  // The 8-bit road: the table's entry for each pixel, against the pixel.
  auto table = std::make_unique<Byte[]>(kPaletteTableSize + kPaletteTablePadding);
  BuildPaletteTable(entries.data(), Integer(entries.size()), table.get());
  std::vector<Byte> indexes(picture.size());
  IndexPixelRow(reinterpret_cast<const Byte*>(picture.data()), indexes.data(), Integer(picture.size()), table.get());
  std::vector<double> rgb(picture.size()), lab(picture.size());
  for (std::size_t i = 0; i < picture.size(); ++i) {
    const Cardinal p = picture[i], e = PaletteEntryValue(entries[indexes[i]]) & 0xFFFFFF;
    rgb[i] = std::sqrt(double(PaletteColorDistance(p, e)));
    const TLab a = ToLab(p), b = ToLab(e);
    lab[i] = std::sqrt((a.L - b.L) * (a.L - b.L) + (a.A - b.A) * (a.A - b.A) + (a.B - b.B) * (a.B - b.B));
  }
  auto mean = [](const std::vector<double>& V) {
    double s = 0;
    for (double v : V) s += v;
    return s / double(V.size());
  };
  state.counters["colors"] = double(distinct);
  state.counters["pixels"] = double(picture.size());
  {
    std::vector<Cardinal> d = picture;
    std::sort(d.begin(), d.end());
    state.counters["distinct"] = double(std::unique(d.begin(), d.end()) - d.begin());
  }
  state.counters["rgb_mean"] = mean(rgb);
  state.counters["rgb_p99"] = Percentile(rgb, 0.99);
  state.counters["dE_mean"] = mean(lab);
  state.counters["dE_p99"] = Percentile(lab, 0.99);
}
#ifdef VENEER_IMAGEQUANT
BENCHMARK_CAPTURE(BM_PaletteColors, ImageQuant, tools::TColorChoice::ccImageQuant)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK_CAPTURE(BM_PaletteColors, MedianCut, tools::TColorChoice::ccMedianCut)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veneer
