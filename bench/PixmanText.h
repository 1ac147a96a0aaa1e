#pragma once
// A line of text as pixman glyph compositing draws it: the glyph masks of a realised font in a
// pixman glyph cache, placed along one line at whole-pixel advances (no layout), composited
// with a solid colour. The peer of the device layer's DrawText in the benchmarks.

#include <pixman.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "platform/gdi/FontEngine.h"

namespace veneer::bench {

class TPixmanText {
public:
  /// The glyphs of Text in Font, the line's cell starting at (X, Top).
  TPixmanText(gdi::TFontInstance& Font, const char* Text, int X, int Top) : FCache(pixman_glyph_cache_create()) {
    int x = X;
    const int baseline = Top + Font.Metrics().Ascent;
    pixman_glyph_cache_freeze(FCache);
    for (const char* p = Text; *p; ++p) {
      const auto ch = static_cast<Byte>(*p);
      const gdi::TGlyph& g = Font.Glyph(ch);
      if (g.Width > 0 && g.Height > 0) {
        void* key = reinterpret_cast<void*>(std::uintptr_t(ch) + 1);
        const void* cached = pixman_glyph_cache_lookup(FCache, nullptr, key);
        if (!cached) {
          pixman_image_t* mask = pixman_image_create_bits(PIXMAN_a8, g.Width, g.Height, nullptr, 0);
          const int stride = pixman_image_get_stride(mask);
          auto* bits = reinterpret_cast<Byte*>(pixman_image_get_data(mask));
          for (Integer row = 0; row < g.Height; ++row)
            std::memcpy(bits + row * stride, g.Coverage.data() + std::size_t(row) * g.Width, std::size_t(g.Width));
          cached = pixman_glyph_cache_insert(FCache, nullptr, key, -g.Left, g.Top, mask);
          FMasks.push_back(mask);
        }
        FGlyphs.push_back({x, baseline, cached});
      }
      x += g.Advance;
    }
    pixman_glyph_cache_thaw(FCache);
    FWidth = x - X;
    FHeight = Font.Metrics().Height;
  }
  ~TPixmanText() {
    pixman_glyph_cache_destroy(FCache);
    for (pixman_image_t* m : FMasks) pixman_image_unref(m);
  }
  TPixmanText(const TPixmanText&) = delete;
  TPixmanText& operator=(const TPixmanText&) = delete;

  /// Composites the glyphs over Dest in Source (a solid fill, say).
  void Composite(pixman_image_t* Source, pixman_image_t* Dest) {
    pixman_composite_glyphs_no_mask(PIXMAN_OP_OVER, Source, Dest, 0, 0, 0, 0, FCache, int(FGlyphs.size()),
                                    FGlyphs.data());
  }
  /// The line's cell: the sum of the advances by the font's height.
  [[nodiscard]] int Width() const { return FWidth; }
  [[nodiscard]] int Height() const { return FHeight; }

private:
  pixman_glyph_cache_t* FCache;
  std::vector<pixman_image_t*> FMasks;
  std::vector<pixman_glyph_t> FGlyphs;
  int FWidth = 0;
  int FHeight = 0;
};

}  // namespace veneer::bench
