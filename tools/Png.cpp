// PNG files through libpng: the simplified interface, and the full one for 16 bits per sample.

#include "tools/Png.h"

#include <png.h>

#include <csetjmp>
#include <cstring>

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"

namespace veneer::tools {

namespace {

// A PNG of 16 bits per sample, read with the samples as stored. The simplified reader takes
// such files for linear light and converts their colours to sRGB (a half-bright 32768 comes out
// as 186), and cuts samples down to 8 bits by truncation; here each sample v becomes
// round(v * 255 / 65535), the colours untouched.
void DecodePng16(const std::string& Path, TMemoryStream& File, TMemoryDIB& DIB) {
  struct TSource {
    const Byte* Data;
    size_t Size, At;
  } source{File.Memory(), size_t(File.Size()), 0};
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    throw EOutOfMemory("Out of memory");
  }
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw EInvalidArgument(Path + ": damaged PNG image");
  }
  png_set_read_fn(png, &source, [](png_structp p, png_bytep to, size_t n) {
    auto* s = static_cast<TSource*>(png_get_io_ptr(p));
    if (n > s->Size - s->At) png_error(p, "cut short");
    std::memcpy(to, s->Data + s->At, n);
    s->At += n;
  });
  png_read_info(png, info);
  png_set_scale_16(png);
  png_set_expand(png);  // palette and tRNS to RGBA
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_bgr(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  const png_uint_32 width = png_get_image_width(png, info), height = png_get_image_height(png, info);
  if (png_get_rowbytes(png, info) != size_t(width) * 4) png_error(png, "unexpected row layout");
  try {
    DIB.Resize(Word(width), Word(height));
    rows.resize(height);
  } catch (...) {
    png_destroy_read_struct(&png, &info, nullptr);
    throw;
  }
  for (png_uint_32 y = 0; y < height; ++y)  // the surface's rows run bottom-up
    rows[y] = DIB.Bits() + size_t(height - 1 - y) * width * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
}

}  // namespace

std::vector<Byte> EncodeBGRA(Integer Width, Integer Height, const void* Pixels, png_int_32 Stride) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = png_uint_32(Width);
  image.height = png_uint_32(Height);
  image.format = PNG_FORMAT_BGRA;
  png_alloc_size_t size = 0;
  if (!png_image_write_to_memory(&image, nullptr, &size, 0, Pixels, Stride, nullptr))
    throw EWriteError(std::string("PNG encoding failed: ") + image.message);
  std::vector<Byte> out(size);
  if (!png_image_write_to_memory(&image, out.data(), &size, 0, Pixels, Stride, nullptr))
    throw EWriteError(std::string("PNG encoding failed: ") + image.message);
  out.resize(size);
  return out;
}

std::vector<Byte> EncodePng(const TMemoryDIB& DIB) {
  // A negative stride: the surface's rows are bottom-up.
  return EncodeBGRA(DIB.Width(), DIB.Height(), DIB.Bits(), -png_int_32(DIB.Width()) * 4);
}

std::vector<Byte> EncodePng(const TImage& Image) {
  // 0xAARRGGBB in memory is blue, green, red, alpha.
  return EncodeBGRA(Image.Width, Image.Height, Image.Pixels.data(), png_int_32(Image.Width) * 4);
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
  if (image.format & PNG_FORMAT_FLAG_LINEAR) {  // 16 bits per sample
    png_image_free(&image);
    DecodePng16(Path, file, DIB);
    return;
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
