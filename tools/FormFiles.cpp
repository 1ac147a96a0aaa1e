/*
 * Moves stored forms and PNG pixels between files and memory. A form is reduced to its bare
 * component stream and its format is kept beside it, so that edited bytes can go back out in the
 * same shape. In between, the stream can be walked recursively, with callbacks that read or skip
 * property values as the reader advances. Pixels pass through libpng's simplified API as four-byte
 * BGRA, bottom row first.
 */
#include "tools/FormFiles.h"

#include <png.h>

#include <cstring>

#include "platform/core/Exceptions.h"
#include "platform/core/Filer.h"
#include "platform/core/Stream.h"
#include "tools/Commands.h"

namespace veneer::tools {

TFormFile ReadFormFile(const std::string& Path) {
  TMemoryStream input;
  input.LoadFromFile(Path);
  TFormFile form;
  // An empty file skips detection and gets the same error as unrecognised content.
  form.Format = input.Size() ? DetectFormFormat(input) : fsUnknown;
  if (form.Format == fsUnknown)
    throw EInvalidArgument(Path + ": not a stored form (expected a component stream, a "
                                  "resource-wrapped one, or the text form)");
  try {
    TMemoryStream binary;
    FormToBinary(input, binary);
    form.Binary.assign(binary.Bytes().begin(), binary.Bytes().end());
  } catch (const EStreamError& e) {
    throw EInvalidArgument(Path + ": " + e.Message());
  } catch (const EParserError& e) {
    throw EInvalidArgument(Path + ": " + e.Message());
  }
  return form;
}

void WriteFormFile(const std::string& Path, TFormStreamFormat Format, const std::vector<Byte>& Binary) {
  TMemoryStream binary(Binary), shaped;
  if (Format == fsText || Format == fsUTF8Text)
    FormToText(binary, shaped);
  else
    FormToBinary(binary, shaped, Format == fsResource);
  // The conversion is already complete in memory here, so one that throws leaves Path untouched.
  WriteFileAtomically(Path, [&](TStream& s) { shaped.SaveToStream(s); });
}

namespace {

// Counter is shared by reference through the recursion and rises before the children are visited:
// a root holding A and B, where A holds C, gives root 0, A 1, C 2, B 3.
void WalkComponent(TReader& Reader, int Depth, Integer& Counter,
                   const std::function<bool(const TStreamComponent&, const std::string&)>& Property,
                   const std::function<void(const TStreamComponent&)>& PropertiesEnd) {
  if (Depth > 64) throw EReadError("Components nested too deeply");
  TFilerFlags flags = 0;
  Integer childPos = 0;
  Reader.ReadPrefix(flags, childPos);
  TStreamComponent component;
  component.ClassName = Reader.ReadStr();
  component.Name = Reader.ReadStr();
  component.Index = Counter++;
  while (!Reader.EndOfList()) {
    const std::string prop = Reader.ReadStr();
    // A callback that returns true must have consumed exactly one value, or the next ReadStr
    // starts in the wrong place.
    if (!Property(component, prop)) Reader.SkipValue();
  }
  PropertiesEnd(component);
  Reader.ReadValue();  // end of the properties
  while (!Reader.EndOfList()) WalkComponent(Reader, Depth + 1, Counter, Property, PropertiesEnd);
  Reader.ReadValue();  // end of the children
}

}  // namespace

void WalkComponents(TReader& Reader,
                    const std::function<bool(const TStreamComponent&, const std::string&)>& Property,
                    const std::function<void(const TStreamComponent&)>& PropertiesEnd) {
  Reader.ReadSignature();
  Integer counter = 0;
  WalkComponent(Reader, 0, counter, Property, PropertiesEnd);
}

std::vector<Byte> EncodePng(const TMemoryDIB& DIB) {
  png_image image;
  std::memset(&image, 0, sizeof image);
  image.version = PNG_IMAGE_VERSION;
  image.width = DIB.Width();
  image.height = DIB.Height();
  image.format = PNG_FORMAT_BGRA;
  const png_int_32 stride = -png_int_32(DIB.Width()) * 4;  // negative: bottom-up rows
  png_alloc_size_t size = 0;
  // With a null buffer libpng only reports the size needed, which sizes the vector for the second
  // call.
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
  // 8192 x 8192 x 4 bytes is exactly the limit and passes. The side limit also keeps the Word
  // casts below from truncating.
  if (image.width == 0 || image.height == 0 || image.width > 65535 || image.height > 65535 ||
      Int64(image.width) * image.height * 4 > kMaxPngPixelBytes) {
    // Reading the header left decoder state in image, so every exit before png_image_finish_read,
    // which frees it itself, has to release it.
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
