#pragma once
// The colour ramp of a text fade: the colours a fade label steps through between its font
// colour and its highlight colour.

#include <vector>

#include "platform/core/Types.h"

namespace veneer {

/// FrameCount colours from From towards To (both resolved with ColorToRGB): each channel grows
/// by (to - from) / FrameCount per entry, accumulated in double precision, and entry i holds
/// the truncated channels, so the last entry is To. Empty when FrameCount < 2.
[[nodiscard]] std::vector<TColor> FadeRamp(TColor From, TColor To, Integer FrameCount);

}  // namespace veneer
