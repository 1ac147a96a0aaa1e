#pragma once
// PNG files of surfaces for the tools: pixels with alpha both ways.

#include <span>
#include <string>
#include <vector>

#include "dib/MemoryDIB.h"
#include "platform/display/Screenshot.h"
#include "platform/core/Types.h"

namespace veneer::tools {

/// Larger PNGs are refused before any pixel memory is allocated for them.
inline constexpr Int64 kMaxPngPixelBytes = Int64(256) << 20;

/// The surface's pixels (blue, green, red, alpha; rows bottom-up) as a PNG with alpha.
[[nodiscard]] std::vector<Byte> EncodePng(const TMemoryDIB& DIB);
/// A picture (0xAARRGGBB, rows top-down) as a PNG with alpha.
[[nodiscard]] std::vector<Byte> EncodePng(const TImage& Image);
/// Reads a PNG of any colour type into DIB, alpha kept. A file that is no PNG, a damaged one
/// or one larger than kMaxPngPixelBytes raises EInvalidArgument naming Path.
void DecodePng(const std::string& Path, TMemoryDIB& DIB);
/// As above from the file's bytes; Path names it in errors.
void DecodePng(std::span<const Byte> Bytes, const std::string& Path, TMemoryDIB& DIB);
/// The bytes of the file at Path (EFOpenError when it cannot be read).
[[nodiscard]] std::vector<Byte> ReadFileBytes(const std::string& Path);

}  // namespace veneer::tools
