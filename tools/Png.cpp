// PNG files of surfaces and pictures through the display library's PNG codec.

#include "tools/Png.h"

#include <cstddef>

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/display/PngCodec.h"

namespace veneer::tools {

namespace {

// Blue, green, red, alpha rows, Stride bytes apart from the top row First (negative for
// bottom-up rows), as a PNG.
std::vector<Byte> EncodeBGRA(Integer Width, Integer Height, const Byte* First, std::ptrdiff_t Stride) {
  png::TRgbaImage image{Width, Height, std::vector<Byte>(size_t(Width) * size_t(Height) * 4)};
  for (Integer y = 0; y < Height; ++y) {
    const Byte* from = First + std::ptrdiff_t(y) * Stride;
    Byte* to = image.Rgba.data() + size_t(y) * size_t(Width) * 4;
    for (Integer x = 0; x < Width; ++x, from += 4, to += 4) to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = from[3];
  }
  std::vector<Byte> out = png::Encode(image);
  if (out.empty()) throw EWriteError("PNG encoding failed");
  return out;
}

}  // namespace

std::vector<Byte> EncodePng(const TMemoryDIB& DIB) {
  // The surface's rows are bottom-up: its top row is the last in memory.
  const std::ptrdiff_t stride = std::ptrdiff_t(DIB.Width()) * 4;
  return EncodeBGRA(DIB.Width(), DIB.Height(), DIB.Bits() + std::ptrdiff_t(DIB.Height() - 1) * stride, -stride);
}

std::vector<Byte> EncodePng(const TImage& Image) {
  // 0xAARRGGBB in memory is blue, green, red, alpha.
  return EncodeBGRA(Image.Width, Image.Height, reinterpret_cast<const Byte*>(Image.Pixels.data()),
                    std::ptrdiff_t(Image.Width) * 4);
}

std::vector<Byte> ReadFileBytes(const std::string& Path) {
  TMemoryStream file;
  file.LoadFromFile(Path);
  return {file.Memory(), file.Memory() + file.Size()};
}

void DecodePng(const std::string& Path, TMemoryDIB& DIB) {
  TMemoryStream file;
  file.LoadFromFile(Path);
  DecodePng(std::span<const Byte>(file.Memory(), size_t(file.Size())), Path, DIB);
}

void DecodePng(std::span<const Byte> bytes, const std::string& Path, TMemoryDIB& DIB) {
  Integer w = 0, h = 0;
  if (!png::HasSignature(bytes)) throw EInvalidArgument(Path + ": not a PNG image");
  if (!png::ReadSize(bytes, w, h)) throw EInvalidArgument(Path + ": damaged PNG image (no header)");
  if (w == 0 || h == 0 || w > 65535 || h > 65535 || Int64(w) * h * 4 > kMaxPngPixelBytes)
    throw EInvalidArgument(Path + ": " + std::to_string(Cardinal(w)) + " x " + std::to_string(Cardinal(h)) +
                           " pixels is larger than an image can be");
  png::TRgbaImage image;
  std::string error;
  if (!png::Decode(bytes, image, error)) throw EInvalidArgument(Path + ": damaged PNG image (" + error + ")");
  DIB.Resize(Word(image.Width), Word(image.Height));
  for (Integer y = 0; y < image.Height; ++y) {
    const Byte* from = image.Rgba.data() + size_t(y) * size_t(image.Width) * 4;
    Byte* to = DIB.Bits() + size_t(image.Height - 1 - y) * size_t(image.Width) * 4;
    for (Integer x = 0; x < image.Width; ++x, from += 4, to += 4) to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = from[3];
  }
}

}  // namespace veneer::tools
