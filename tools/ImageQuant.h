#pragma once
// Colour quantisation by libimagequant, which chooses a palette by perceptual error: the colours
// of an image as a small set of representative colours, for palettes chosen to show that image on
// an 8-bit screen.

#include <cstddef>
#include <vector>

#include "platform/core/Types.h"

namespace veneer::tools {

/// Up to Count (2..256) colours (0x00RRGGBB) for a Width x Height image of Pixels (0xAARRGGBB,
/// rows in any order; pixels with alpha 0 are left out unless every pixel has alpha 0). The
/// palette is for opaque output: every pixel is taken as opaque. Fewer colours come back when the
/// image has fewer. Raises Exception when libimagequant fails.
[[nodiscard]] std::vector<Cardinal> ImageQuantColors(const Cardinal* Pixels, Integer Width, Integer Height,
                                                     int Count);

}  // namespace veneer::tools
