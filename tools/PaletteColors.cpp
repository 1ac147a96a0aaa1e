/*
 * Fills a whole palette from an image's pixels: one of two quantisers picks the colours, and a
 * grey ramp takes up whatever entries it leaves over.
 */
#include "tools/PaletteColors.h"

#include <cstring>

#include "framework/DIBPalette.h"
#include "tools/MedianCut.h"
#ifdef VENEER_IMAGEQUANT
#include "tools/ImageQuant.h"
#endif

namespace veneer::tools {

TColorChoice DefaultColorChoice() {
#ifdef VENEER_IMAGEQUANT
  return TColorChoice::ccImageQuant;
#else
  return TColorChoice::ccMedianCut;
#endif
}

std::vector<PALETTEENTRY> EntriesForImage(const TMemoryDIB& Image, TColorChoice Choice, std::size_t& Distinct) {
  const std::size_t n = std::size_t(Image.Width()) * Image.Height();
  std::vector<Cardinal> pixels(n);
  if (n) std::memcpy(pixels.data(), Image.Bits(), n * 4);
  std::vector<Cardinal> colors;
#ifdef VENEER_IMAGEQUANT
  if (Choice == TColorChoice::ccImageQuant)
    colors = ImageQuantColors(pixels.data(), Image.Width(), Image.Height(), TDIBPalette::EntryCount);
#endif
  // Also the fallback when the other quantiser returned nothing, so colors stays empty only if
  // median cut finds none.
  if (Choice == TColorChoice::ccMedianCut || colors.empty())
    colors = MedianCutColors(pixels.data(), n, TDIBPalette::EntryCount);
  Distinct = colors.size();
  std::vector<PALETTEENTRY> e(TDIBPalette::EntryCount);
  const std::size_t rest = e.size() - colors.size();
  for (std::size_t i = 0; i < e.size(); ++i) {
    Cardinal c;
    if (i < colors.size()) {
      c = colors[i];
    } else {
      // Spreads the greys from 0 to 255: with 232 colours, rest is 3 and they are 0, 127 and 255.
      // A lone one gets 128, which avoids dividing by zero.
      const Cardinal grey = rest > 1 ? Cardinal((i - colors.size()) * 255 / (rest - 1)) : 128;
      c = grey * 0x010101u;
    }
    e[i] = {Byte(c), Byte(c >> 8), Byte(c >> 16), 0};  // b0 blue, b1 green, b2 red
  }
  return e;
}

}  // namespace veneer::tools
