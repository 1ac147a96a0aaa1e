#pragma once
// Pixels for the pixman peers of the benchmarks, whose OVER expects premultiplied colour.

#include <vector>

#include "platform/core/Types.h"

namespace veneer::bench {

/// 0xAARRGGBB with straight colour as premultiplied colour (each channel c * a / 255).
[[nodiscard]] constexpr Cardinal PremultiplyPixel(Cardinal p) {
  const Cardinal a = p >> 24;
  Cardinal out = p & 0xFF000000u;
  for (int s = 0; s < 24; s += 8) out |= ((((p >> s) & 0xFF) * a) / 255) << s;
  return out;
}

/// A premultiplied copy of straight-colour pixels.
[[nodiscard]] inline std::vector<Cardinal> Premultiply(std::vector<Cardinal> v) {
  for (Cardinal& p : v) p = PremultiplyPixel(p);
  return v;
}

}  // namespace veneer::bench
