#pragma once
// PNG encoding and decoding through the stb_image and stb_image_write headers, the one PNG
// codec of every build (screenshots, the tools, the demo).

#include <span>
#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace veneer::png {

/// 8-bit samples, red, green, blue, alpha, rows top-down and packed.
struct TRgbaImage {
  Integer Width = 0;
  Integer Height = 0;
  std::vector<Byte> Rgba;
};

/// Whether Bytes starts with the PNG signature.
[[nodiscard]] bool HasSignature(std::span<const Byte> Bytes) noexcept;

/// The size a PNG declares, read from its header without decoding; false when it has none.
[[nodiscard]] bool ReadSize(std::span<const Byte> Bytes, Integer& Width, Integer& Height) noexcept;

/// Decodes a PNG of any colour type and depth to 8-bit RGBA; 16-bit samples v become
/// round(v * 255 / 65535), colours as stored (no gamma conversion). False with Error set for
/// a damaged file.
[[nodiscard]] bool Decode(std::span<const Byte> Bytes, TRgbaImage& Image, std::string& Error);

/// The image as an 8-bit RGBA PNG; empty when the image is empty or encoding fails.
[[nodiscard]] std::vector<Byte> Encode(const TRgbaImage& Image);

/// Reads a whole file (a UTF-8 name) into Bytes; false when it cannot be read.
[[nodiscard]] bool ReadFile(const std::string& Path, std::vector<Byte>& Bytes);
/// Writes Bytes to a file (a UTF-8 name); false when it cannot be written in full.
[[nodiscard]] bool WriteFile(const std::string& Path, std::span<const Byte> Bytes);

}  // namespace veneer::png
