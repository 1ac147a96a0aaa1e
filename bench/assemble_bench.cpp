// A reload of the demo's skin after one of its PNGs was saved: the assembly with the cache the
// preview keeps between reloads, and the reload as the preview does it (LoadSkin). The peers
// are a cold assembly of the same skin and the reload as it was before the cache. The skin is copied to a folder of its own, whose largest image is rewritten before
// each reload with one pixel changed, so that every warm run encodes that image again.
//
//   bench_assemble --benchmark_min_time=2

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "controls/LoadForm.h"
#include "dib/MemoryDIB.h"
#include "platform/core/Stream.h"
#include "platform/display/Headless.h"
#include "platform/ui/Forms.h"
#include "tools/AssemblyCache.h"
#include "tools/Png.h"
#include "tools/Skin.h"

namespace veneer::tools {
namespace {

namespace fs = std::filesystem;

// The demo's skin in a folder of its own, and two versions of its largest image.
class TSkinCopy {
public:
  TSkinCopy() {
    Dir = fs::temp_directory_path() / ("veneer-bench-assemble-" + std::to_string(::getpid()));
    fs::remove_all(Dir);
    fs::copy(VENEER_DEMO_ART, Dir, fs::copy_options::recursive);
    std::uintmax_t largest = 0;
    for (const auto& e : fs::recursive_directory_iterator(Dir))
      if (e.path().extension() == ".png" && e.path().parent_path() != Dir && e.file_size() > largest)
        largest = e.file_size(), Image = e.path();
    TMemoryDIB dib;
    DecodePng(Image.string(), dib);
    Versions[0] = EncodePng(dib);
    dib.SetPixel(0, 0, dib.Pixel(0, 0) ^ 0x00010101);
    Versions[1] = EncodePng(dib);
    Skin = ReadSkin((Dir / "skin.toml").string());
  }
  ~TSkinCopy() {
    std::error_code ignored;
    fs::remove_all(Dir, ignored);
  }
  // Saves the next version of the image.
  void Change() {
    const std::vector<Byte>& png = Versions[++FNext % 2];
    std::ofstream(Image, std::ios::binary).write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
  }

  fs::path Dir, Image;
  std::vector<Byte> Versions[2];
  TSkin Skin;

private:
  int FNext = 0;
};

void Load(const TAssembled& Form, const TSkin& Skin) {
  TMemoryStream stream(Form.Binary);
  std::unique_ptr<TCustomForm> form(LoadForm(stream, Skin.Form));
  form->HandleNeeded();
}

void BM_AssembleCold(benchmark::State& State) {
  UseHeadlessDisplay();
  TSkinCopy skin;
  for (auto _ : State) {
    skin.Change();
    benchmark::DoNotOptimize(AssembleSkin(skin.Skin));
  }
  DoneApplication();
}
BENCHMARK(BM_AssembleCold)->Unit(benchmark::kMillisecond);

void BM_AssembleWarmOnePngChanged(benchmark::State& State) {
  UseHeadlessDisplay();
  TSkinCopy skin;
  TAssemblyCache cache;
  (void)AssembleSkin(skin.Skin, &cache);
  for (auto _ : State) {
    skin.Change();
    benchmark::DoNotOptimize(AssembleSkin(skin.Skin, &cache));
  }
  State.counters["encoded"] = cache.Images.Made();
  DoneApplication();
}
BENCHMARK(BM_AssembleWarmOnePngChanged)->Unit(benchmark::kMillisecond);

// What the preview does on a save: the warm assembly read into a form, whose window is measured
// on it.
void BM_ReloadWarmOnePngChanged(benchmark::State& State) {
  UseHeadlessDisplay();
  TSkinCopy skin;
  TAssemblyCache cache;
  (void)AssembleSkin(skin.Skin, &cache);
  const TLoadFormOptions options;
  for (auto _ : State) {
    skin.Change();
    std::unique_ptr<TCustomForm> form(LoadSkin(skin.Skin, &cache, options));
  }
  DoneApplication();
}
BENCHMARK(BM_ReloadWarmOnePngChanged)->Unit(benchmark::kMillisecond);

// What the preview did before the cache: a cold assembly, which reads the form once to measure
// its window, then the form read again.
void BM_ReloadCold(benchmark::State& State) {
  UseHeadlessDisplay();
  TSkinCopy skin;
  for (auto _ : State) {
    skin.Change();
    Load(AssembleSkin(skin.Skin), skin.Skin);
  }
  DoneApplication();
}
BENCHMARK(BM_ReloadCold)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veneer::tools
