#pragma once
// The entries `veneer palette build --colors` gives a palette: colours chosen for an image.

#include <cstddef>
#include <vector>

#include "dib/MemoryDIB.h"
#include "platform/gdi/WinTypes.h"

namespace veneer::tools {

/// How the colours are chosen: libimagequant (by perceptual error; the default where it is
/// built in) or the tool's own median cut.
enum class TColorChoice { ccImageQuant, ccMedianCut };

/// What --colors uses.
[[nodiscard]] TColorChoice DefaultColorChoice();

/// The palette's 235 entries for Image: the chosen colours, then (when the image has fewer
/// colours) an even grey ramp. Distinct is the number of chosen colours.
[[nodiscard]] std::vector<PALETTEENTRY> EntriesForImage(const TMemoryDIB& Image, TColorChoice Choice,
                                                        std::size_t& Distinct);

}  // namespace veneer::tools
