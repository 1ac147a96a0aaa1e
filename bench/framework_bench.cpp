// The container's paint pass: a full repaint of a 608 x 486 image container with a tiled
// 150 x 150 background and 25 windowless controls of mixed alpha, opacity and colour key; the
// same layer stack composed with pixman (OVER per layer, then a copy to the window); a memcpy
// of the window; and the repaint of one 64 x 64 control inside the full form.

#include <benchmark/benchmark.h>
#include <pixman.h>

#include <cstring>
#include <memory>
#include <vector>

#include "bench/PixelData.h"
#include "framework/DIBImageContainer.h"
#include "framework/FrameworkClasses.h"
#include "platform/display/Headless.h"
#include "platform/ui/Forms.h"
#include "platform/wm/DisplayBackend.h"
#include "platform/wm/WinUser.h"

namespace veneer {
namespace {

constexpr Integer kW = 608, kH = 486, kTile = 150, kControls = 25;

/// A control that draws one image of its list, as the image control does.
class TBenchImage : public TCustomDIBControl {
  VENEER_CLASS(TBenchImage, TCustomDIBControl)
public:
  explicit TBenchImage(TComponent* AOwner) : TCustomDIBControl(AOwner) {}
  TDIBImageIndex Index = 0;
  void Paint() override {
    TMemoryDIB* image = nullptr;
    if (GetImage(ImageListLink()->DIBImageList(), Index, image))
      image->Draw(0, 0, image->Width(), image->Height(), *PaintDIB(), 0, 0);
  }
  [[nodiscard]] bool PaintsWithDrawOnly() const override { return true; }
};

// Pixels with a varied colour and, for alpha images, runs of opaque, clear and edge alpha.
Cardinal PixelAt(Integer X, Integer Y, Integer Seed, bool Alpha) {
  const Cardinal colour = (Cardinal(X * 7 + Seed * 13) & 0xFF) << 16 | (Cardinal(Y * 5 + Seed) & 0xFF) << 8 |
                          (Cardinal(X + Y + Seed * 3) & 0xFF);
  Cardinal alpha = 0xFF;
  if (Alpha) {
    const Integer d = (X - 32) * (X - 32) + (Y - 32) * (Y - 32);
    alpha = d < 600 ? 0xFF : d < 900 ? Cardinal(255 - (d - 600) * 255 / 300) : 0;
  }
  return alpha << 24 | colour;
}

// Layer settings: a third each of per-pixel alpha, colour key and opaque images; the control
// opacities vary too.
struct TLayer {
  Integer X, Y;
  bool Masked, Keyed;
  Byte ImageOpacity, ControlOpacity;
};

std::vector<TLayer> Layers() {
  std::vector<TLayer> layers;
  for (Integer i = 0; i < kControls; ++i) {
    TLayer l{};
    l.X = 20 + (i % 5) * 116;
    l.Y = 16 + (i / 5) * 94;
    l.Masked = i % 3 == 0;
    l.Keyed = i % 3 == 1;
    l.ImageOpacity = i % 4 == 0 ? 160 : 255;
    l.ControlOpacity = i % 2 == 0 ? 255 : 196;
    layers.push_back(l);
  }
  return layers;
}

// The headless display without its presentation: the screen composition is the display's work,
// which the peer does not do either (it stops at the window's pixels).
class TQuietDisplay : public THeadlessDisplay {
public:
  void Present(HWND, const TRect&) override {}
};

struct TScene {
  TForm* Form = nullptr;
  TDIBImageContainer* Container = nullptr;
  std::vector<TBenchImage*> Controls;

  TScene() {
    InstallDisplay(std::make_unique<TQuietDisplay>());
    RegisterFrameworkClasses();
    Application->Initialize();
    Form = new TForm(Application);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(0, 0, kW, kH);
    auto* list = new TDIBImageList(Form);
    Container = new TDIBImageContainer(Form);
    Container->SetParent(Form);
    Container->SetAlign(alClient);
    TDIBImagesItem* background = list->DIBImages()->Add();
    background->DIB()->Resize(kTile, kTile);
    for (Integer y = 0; y < kTile; ++y)
      for (Integer x = 0; x < kTile; ++x) background->DIB()->SetPixel(x, y, PixelAt(x, y, 0, false));
    const std::vector<TLayer> layers = Layers();
    for (Integer i = 0; i < kControls; ++i) {
      const TLayer& l = layers[size_t(i)];
      TDIBImagesItem* item = list->DIBImages()->Add();
      TMemoryDIB& dib = *item->DIB();
      dib.Resize(64, 64);
      for (Integer y = 0; y < 64; ++y)
        for (Integer x = 0; x < 64; ++x) {
          Cardinal p = PixelAt(x, y, i + 1, l.Masked);
          if (l.Keyed && (x + y) % 5 == 0) p = PixelAt(0, 0, i + 1, false);  // the key: pixel (0, 0)
          dib.SetPixel(x, y, p);
        }
      dib.SetMasked(l.Masked);
      dib.SetTransparent(l.Keyed);
      dib.SetOpacity(l.ImageOpacity);
      auto* c = new TBenchImage(Form);
      c->SetParent(Container);
      c->SetBounds(l.X, l.Y, 64, 64);
      c->SetDIBImageList(list);
      c->Index = i + 1;
      c->SetOpacity(l.ControlOpacity);
      Controls.push_back(c);
    }
    Container->SetDIBImageList(list);
    Container->SetIndexImage(0);
    Container->SetTileMethod(tmTile);
    Form->Show();
    Application->ProcessMessages();
  }
  ~TScene() { DoneApplication(); }

  void Repaint(const RECT* R) {
    InvalidateRect(Container->Handle(), R, FALSE);
    UpdateWindow(Container->Handle());
  }
};

TScene& Scene() {
  static TScene scene;
  return scene;
}

void SetFrames(benchmark::State& state) {
  state.counters["frames/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
  state.counters["Mpix/s"] =
      benchmark::Counter(double(kW) * kH / 1e6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ContainerFullRepaint(benchmark::State& state) {
  TScene& scene = Scene();
  for (auto _ : state) scene.Repaint(nullptr);
  SetFrames(state);
}
BENCHMARK(BM_ContainerFullRepaint)->Unit(benchmark::kMicrosecond);

void BM_ContainerOneControlRepaint(benchmark::State& state) {
  TScene& scene = Scene();
  const RECT r = scene.Controls[12]->BoundsRect();
  for (auto _ : state) scene.Repaint(&r);
  state.counters["repaints/s"] = benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_ContainerOneControlRepaint)->Unit(benchmark::kMicrosecond);

// The peer that any repaint pays at least: one copy of the window's pixels.
void BM_MemcpyWindow(benchmark::State& state) {
  std::vector<Cardinal> src(size_t(kW) * kH, 0x12345678u), dst(src.size());
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), src.size() * 4);
    benchmark::ClobberMemory();
  }
  SetFrames(state);
}
BENCHMARK(BM_MemcpyWindow)->Unit(benchmark::kMicrosecond);

// The same stack with pixman: the tiled background (SRC, repeating), each layer OVER with its
// opacities as a constant mask (colour-keyed images as alpha images whose key pixels are
// clear), then a copy to the window.
void BM_PixmanLayerStack(benchmark::State& state) {
  std::vector<Cardinal> tile(size_t(kTile) * kTile);
  for (Integer y = 0; y < kTile; ++y)
    for (Integer x = 0; x < kTile; ++x) tile[size_t(y) * kTile + size_t(x)] = PixelAt(x, y, 0, false);
  pixman_image_t* tileImage =
      pixman_image_create_bits(PIXMAN_x8r8g8b8, kTile, kTile, tile.data(), kTile * 4);
  pixman_image_set_repeat(tileImage, PIXMAN_REPEAT_NORMAL);
  std::vector<Cardinal> buffer(size_t(kW) * kH), window(buffer.size());
  pixman_image_t* bufferImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, buffer.data(), kW * 4);
  pixman_image_t* windowImage = pixman_image_create_bits(PIXMAN_a8r8g8b8, kW, kH, window.data(), kW * 4);
  const std::vector<TLayer> layers = Layers();
  std::vector<std::vector<Cardinal>> pixels;
  std::vector<pixman_image_t*> images, masks;
  std::vector<std::vector<Byte>> maskBits;
  for (Integer i = 0; i < kControls; ++i) {
    const TLayer& l = layers[size_t(i)];
    std::vector<Cardinal> p(64 * 64);
    for (Integer y = 0; y < 64; ++y)
      for (Integer x = 0; x < 64; ++x) {
        Cardinal v = PixelAt(x, y, i + 1, l.Masked);
        if (l.Keyed && (x + y) % 5 == 0) v = 0;
        p[size_t(y) * 64 + size_t(x)] = bench::PremultiplyPixel(v);
      }
    pixels.push_back(std::move(p));
    images.push_back(pixman_image_create_bits(PIXMAN_a8r8g8b8, 64, 64, pixels.back().data(), 64 * 4));
    const Byte opacity = Byte(Cardinal(l.ImageOpacity) * l.ControlOpacity / 255);
    maskBits.emplace_back(4, opacity);
    pixman_image_t* mask = nullptr;
    if (opacity != 255) {
      mask = pixman_image_create_bits(PIXMAN_a8, 1, 1, reinterpret_cast<uint32_t*>(maskBits.back().data()), 4);
      pixman_image_set_repeat(mask, PIXMAN_REPEAT_NORMAL);
    }
    masks.push_back(mask);
  }
  for (auto _ : state) {
    pixman_image_composite32(PIXMAN_OP_SRC, tileImage, nullptr, bufferImage, 0, 0, 0, 0, 0, 0, kW, kH);
    for (Integer i = 0; i < kControls; ++i)
      pixman_image_composite32(PIXMAN_OP_OVER, images[size_t(i)], masks[size_t(i)], bufferImage, 0, 0,
                               0, 0, layers[size_t(i)].X, layers[size_t(i)].Y, 64, 64);
    pixman_image_composite32(PIXMAN_OP_SRC, bufferImage, nullptr, windowImage, 0, 0, 0, 0, 0, 0, kW, kH);
    benchmark::ClobberMemory();
  }
  for (auto* m : masks)
    if (m) pixman_image_unref(m);
  for (auto* im : images) pixman_image_unref(im);
  pixman_image_unref(tileImage);
  pixman_image_unref(bufferImage);
  pixman_image_unref(windowImage);
  SetFrames(state);
}
BENCHMARK(BM_PixmanLayerStack)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace veneer
