/*
 * Flattens an image to opaque RGBA bytes, has libimagequant quantise them, and copies the
 * resulting palette out as plain colour values. The library's objects are held by owning pointers,
 * so an exception at any step still releases them. Library error codes and null objects both end
 * as an Exception naming the failed step.
 */
#include "tools/ImageQuant.h"

#include <libimagequant.h>

#include <memory>
#include <string>

#include "platform/core/Exceptions.h"

namespace veneer::tools {

namespace {

// One deleter serves the three library types, each overload calling the matching destroy function.
struct TLiqDeleter {
  void operator()(liq_attr* A) const { liq_attr_destroy(A); }
  void operator()(liq_image* I) const { liq_image_destroy(I); }
  void operator()(liq_result* R) const { liq_result_destroy(R); }
};

void Check(liq_error E, const char* What) {
  if (E != LIQ_OK) throw Exception(std::string("Cannot choose the colours (libimagequant: ") + What + ")");
}

}  // namespace

std::vector<Cardinal> ImageQuantColors(const Cardinal* Pixels, Integer Width, Integer Height, int Count) {
  const std::size_t n = std::size_t(Width) * std::size_t(Height);
  if (n == 0) return {};
  // RGBA bytes, all opaque. A transparent pixel takes the colour of the visible pixel before it
  // (or of the first one), so that it adds no colour of its own and the picture keeps its shape.
  std::size_t firstVisible = 0;
  while (firstVisible < n && (Pixels[firstVisible] >> 24) == 0) ++firstVisible;
  // Seeds the fill colour, so transparent pixels ahead of the first visible one take its colour.
  Cardinal last = firstVisible < n ? Pixels[firstVisible] : 0;
  std::vector<unsigned char> rgba(n * 4);
  for (std::size_t i = 0; i < n; ++i) {
    // Red, transparent, blue becomes red, red, blue. When no pixel is visible, each keeps its own
    // stored colour.
    if (firstVisible == n || (Pixels[i] >> 24) != 0) last = Pixels[i];
    rgba[i * 4 + 0] = (unsigned char)(last >> 16);
    rgba[i * 4 + 1] = (unsigned char)(last >> 8);
    rgba[i * 4 + 2] = (unsigned char)last;
    rgba[i * 4 + 3] = 255;
  }
  std::unique_ptr<liq_attr, TLiqDeleter> attr(liq_attr_create());
  if (!attr) throw Exception("Cannot choose the colours (libimagequant: no memory)");
  Check(liq_set_max_colors(attr.get(), Count), "colour count");
  // The image refers to the rgba buffer without copying it, so the buffer is declared earlier and
  // outlives it.
  std::unique_ptr<liq_image, TLiqDeleter> image(liq_image_create_rgba(attr.get(), rgba.data(), Width, Height, 0));
  if (!image) throw Exception("Cannot choose the colours (libimagequant: bad image)");
  liq_result* raw = nullptr;
  Check(liq_image_quantize(image.get(), attr.get(), &raw), "quantisation");
  std::unique_ptr<liq_result, TLiqDeleter> result(raw);
  // The palette belongs to the result, so its entries are copied out before the result is
  // destroyed.
  const liq_palette* palette = liq_get_palette(result.get());
  std::vector<Cardinal> colors;
  colors.reserve(palette->count);
  for (unsigned i = 0; i < palette->count; ++i) {
    const liq_color& c = palette->entries[i];
    // The entry's alpha is dropped, leaving the top byte zero.
    colors.push_back(Cardinal(c.r) << 16 | Cardinal(c.g) << 8 | Cardinal(c.b));
  }
  return colors;
}

}  // namespace veneer::tools
