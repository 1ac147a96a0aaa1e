/*
 * Splits two colours into channels and walks from one to the other in equal steps, cutting to
 * bytes only as each entry is packed, so rounding does not build up.
 */
#include "controls/FadeRamp.h"

#include <cstddef>

#include "platform/graphics/Colors.h"

namespace veneer {
namespace {
struct TChannels {
  double R, G, B;
};
TChannels ChannelsOf(TColor Color) {
  // Resolved first, because a system colour holds an index and not channels. Red is the low byte.
  const Integer rgb = ColorToRGB(Color);
  return {double(rgb & 0xFF), double((rgb >> 8) & 0xFF), double((rgb >> 16) & 0xFF)};
}
// Truncates toward zero and keeps the low 8 bits, as a byte-sized channel store does.
Integer ChannelByte(double Value) { return Integer(Int64(Value) & 0xFF); }
}  // namespace

std::vector<TColor> FadeRamp(TColor From, TColor To, Integer FrameCount) {
  std::vector<TColor> ramp;
  if (FrameCount < 2) return ramp;
  const TChannels start = ChannelsOf(From);
  const TChannels target = ChannelsOf(To);
  const double count = FrameCount;
  const TChannels step{(target.R - start.R) / count, (target.G - start.G) / count,
                       (target.B - start.B) / count};
  TChannels c = start;
  ramp.reserve(std::size_t(FrameCount));
  for (Integer i = 0; i < FrameCount; ++i) {
    // Stepping before storing leaves From itself out: 0 to 255 in 10 steps gives 25, 51, 76 and so
    // on to 255.
    c.R += step.R;
    c.G += step.G;
    c.B += step.B;
    ramp.push_back(ChannelByte(c.R) + ChannelByte(c.G) * 256 + ChannelByte(c.B) * 65536);
  }
  return ramp;
}

}  // namespace veneer
