// PNG files of surfaces through the display library's PNG codec.

#include "tools/Png.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "platform/display/PngCodec.h"

namespace veneer::tools {

std::vector<Byte> EncodePng(const TMemoryDIB& DIB) {
  const Integer w = DIB.Width(), h = DIB.Height();
  png::TRgbaImage image{w, h, std::vector<Byte>(size_t(w) * size_t(h) * 4)};
  for (Integer y = 0; y < h; ++y) {  // the surface's rows run bottom-up, blue first
    const Byte* from = DIB.Bits() + size_t(h - 1 - y) * size_t(w) * 4;
    Byte* to = image.Rgba.data() + size_t(y) * size_t(w) * 4;
    for (Integer x = 0; x < w; ++x, from += 4, to += 4) to[0] = from[2], to[1] = from[1], to[2] = from[0], to[3] = from[3];
  }
  std::vector<Byte> out = png::Encode(image);
  if (out.empty()) throw EWriteError("PNG encoding failed");
  return out;
}

void DecodePng(const std::string& Path, TMemoryDIB& DIB) {
  TMemoryStream file;
  file.LoadFromFile(Path);
  const std::span<const Byte> bytes(file.Memory(), size_t(file.Size()));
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
