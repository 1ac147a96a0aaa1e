#pragma once
// Colour quantisation by median cut: the colours of an image as a small set of representative
// colours, for palettes chosen to show that image on an 8-bit screen.

#include <cstddef>
#include <vector>

#include "platform/core/Types.h"

namespace veneer::tools {

/// Up to Count colours (0x00RRGGBB) for Pixels (0xAARRGGBB; pixels with alpha 0 are left out
/// unless every pixel has alpha 0). The colours are counted in a histogram of 5 bits per channel;
/// starting from the box around all of them, the box with the most pixels times its longest
/// side is split across that side at the median pixel, until there are Count boxes or none can
/// be split. Each colour is the mean of its box's pixels. Fewer colours come back only when the
/// histogram has fewer occupied cells than Count.
[[nodiscard]] std::vector<Cardinal> MedianCutColors(const Cardinal* Pixels, std::size_t PixelCount, int Count);

}  // namespace veneer::tools
