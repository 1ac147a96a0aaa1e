#pragma once
// PNG images to and from surfaces, for the commands that import and export pictures.

#include <string>
#include <vector>

#include "dib/MemoryDIB.h"
#include "platform/core/Types.h"

namespace veneer::tools {

/// Larger PNGs are refused before any pixel memory is allocated for them.
constexpr Int64 kMaxPngPixelBytes = Int64(256) << 20;

/// The surface's pixels (blue, green, red, alpha; rows bottom-up) as a PNG with alpha.
std::vector<Byte> EncodePng(const TMemoryDIB& DIB);
/// Reads a PNG of any colour type into DIB, alpha kept. Damaged files and images larger than
/// kMaxPngPixelBytes or 65535 pixels a side raise EInvalidArgument naming Path.
void DecodePng(const std::string& Path, TMemoryDIB& DIB);

}  // namespace veneer::tools
