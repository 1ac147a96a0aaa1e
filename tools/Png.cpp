// PNG files through libpng's simplified interface.

#include "tools/Png.h"

#include <png.h>

#include <cstring>

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"

namespace veneer::tools {

std::vector<Byte> EncodePng(const TMemoryDIB& DIB) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = DIB.Width();
  image.height = DIB.Height();
  image.format = PNG_FORMAT_BGRA;
  const png_int_32 stride = -png_int_32(DIB.Width()) * 4;  // negative: bottom-up rows
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, DIB.Bits(), stride, nullptr))
    throw EWriteError(std::string("PNG encoding failed: ") + image.message);
  std::vector<Byte> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, DIB.Bits(), stride, nullptr))
    throw EWriteError(std::string("PNG encoding failed: ") + image.message);
  out.resize(size);
  return out;
}

void DecodePng(const std::string& Path, TMemoryDIB& DIB) {
  TMemoryStream file;
  file.LoadFromFile(Path);
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  if (file.Size() < 8 || png_sig_cmp(file.Memory(), 0, 8) != 0)
    throw EInvalidArgument(Path + ": not a PNG image");
  if (!png_image_begin_read_from_memory(&image, file.Memory(), size_t(file.Size())))
    throw EInvalidArgument(Path + ": damaged PNG image (" + image.message + ")");
  if (image.width == 0 || image.height == 0 || image.width > 65535 || image.height > 65535 ||
      Int64(image.width) * image.height * 4 > kMaxPngPixelBytes) {
    png_image_free(&image);
    throw EInvalidArgument(Path + ": " + std::to_string(image.width) + " x " +
                           std::to_string(image.height) + " pixels is larger than an image can be");
  }
  image.format = PNG_FORMAT_BGRA;
  try {
    DIB.Resize(Word(image.width), Word(image.height));
  } catch (...) {
    png_image_free(&image);
    throw;
  }
  const png_int_32 stride = -png_int_32(image.width) * 4;
  if (!png_image_finish_read(&image, nullptr, DIB.Bits(), stride, nullptr))
    throw EInvalidArgument(Path + ": damaged PNG image (" + image.message + ")");
}

}  // namespace veneer::tools
