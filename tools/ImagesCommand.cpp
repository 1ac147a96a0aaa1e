// veneer images: lists the image lists of a stored form, extracts their images as PNG files
// and appends PNG images to one of them. The form is walked as a component stream, so forms
// whose other classes this tool does not know can be read and rewritten: only the image lists'
// entries are turned into objects, and an import inserts the new entries' bytes into the
// stream and leaves every other byte as it was.

#include <png.h>

#include <csetjmp>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "dib/DIBData.h"
#include "resources/DIBImageList.h"
#include "tools/Commands.h"

namespace veneer::tools {

namespace {

constexpr const char* kUsage =
    "usage: veneer images FORM\n"
    "       veneer images extract FORM DIR\n"
    "       veneer images import FORM LIST OUT FILE.png...\n";

// Larger PNGs are refused before any pixel memory is allocated for them.
constexpr Int64 kMaxPngPixelBytes = Int64(256) << 20;

int UsageError(std::ostream& err, const std::string& problem) {
  err << "veneer images: " << problem << "\n" << kUsage;
  return 2;
}

// One image list found in the form: its name, its entries, and where in the bare binary stream
// new entries go (before the end of its DIBImages collection, or before the end of its
// property list when it stores no collection).
struct TFoundList {
  std::string Name;
  std::vector<std::unique_ptr<TDIBImagesItem>> Items;
  std::vector<std::string> DataErrors;  // per entry, "" when its pixels were read
  Int64 InsertAt = 0;
  bool HasCollection = false;
};

bool IsImageListClass(const std::string& ClassName) {
  if (TClass c = GetClass(ClassName)) return c->InheritsFrom(TCustomDIBImageList::StaticClass());
  return SameText(ClassName, "TDIBImageList");
}

// Another kind of image list (the toolkit's own, or a third party's): named so that a form
// holding only those is not reported as holding no image list at all.
bool IsOtherImageListClass(const std::string& ClassName) {
  const std::string suffix = "imagelist";
  return ClassName.size() >= suffix.size() &&
         SameText(ClassName.substr(ClassName.size() - suffix.size()), suffix);
}

// Walks the objects of a component stream, reading the entries of every image list.
class TFormWalker {
public:
  explicit TFormWalker(TReader& Reader) : FReader(Reader) {}

  std::vector<TFoundList> Walk(std::vector<std::string>& OtherLists) {
    FReader.ReadSignature();
    Object(0);
    OtherLists = std::move(FOthers);
    return std::move(FLists);
  }

private:
  void Object(int Depth) {
    if (Depth > 64) throw EReadError("Components nested too deeply");
    TFilerFlags flags = 0;
    Integer childPos = 0;
    FReader.ReadPrefix(flags, childPos);
    const std::string className = FReader.ReadStr();
    const std::string name = FReader.ReadStr();
    const bool isList = IsImageListClass(className);
    if (!isList && IsOtherImageListClass(className)) FOthers.push_back(name + " (" + className + ")");
    TFoundList list;
    list.Name = name;
    while (!FReader.EndOfList()) {
      const std::string prop = FReader.ReadPropertyName();
      if (isList && SameText(prop, "DIBImages") && FReader.NextValue() == vaCollection) {
        Images(list);
      } else {
        FReader.SkipValue();
      }
    }
    if (isList && !list.HasCollection) list.InsertAt = FReader.Position();
    FReader.ReadValue();  // end of the properties
    if (isList) FLists.push_back(std::move(list));
    while (!FReader.EndOfList()) Object(Depth + 1);
    FReader.ReadValue();  // end of the children
  }

  void Images(TFoundList& List) {
    FReader.CheckValue(vaCollection);
    List.HasCollection = true;
    while (!FReader.EndOfList()) {
      const TValueType next = FReader.NextValue();
      if (next == vaInt8 || next == vaInt16 || next == vaInt32) FReader.ReadInteger();
      FReader.ReadListBegin();
      auto item = std::make_unique<TDIBImagesItem>(nullptr);
      std::string dataError;
      ClearDIBDataError();
      while (!FReader.EndOfList()) {
        FReader.ReadProperty(item.get());
        if (!LastDIBDataError().empty()) dataError = LastDIBDataError();
      }
      FReader.ReadListEnd();
      List.Items.push_back(std::move(item));
      List.DataErrors.push_back(dataError);
    }
    List.InsertAt = FReader.Position();
    FReader.ReadListEnd();
  }

  TReader& FReader;
  std::vector<TFoundList> FLists;
  std::vector<std::string> FOthers;
};

// The form, whatever its shape, as a bare binary stream.
struct TLoadedForm {
  TFormStreamFormat Format = fsUnknown;
  std::vector<Byte> Binary;
  std::vector<TFoundList> Lists;
  std::vector<std::string> OtherLists;  // "Name (TClass)" of image lists of other kinds
};

TLoadedForm LoadForm(const std::string& Path) {
  TMemoryStream input;
  LoadInput(Path, input);
  TLoadedForm form;
  form.Format = input.Size() ? DetectFormFormat(input) : fsUnknown;
  if (form.Format == fsUnknown)
    throw EInvalidArgument(Path + ": not a stored form (expected a component stream, a "
                                  "resource-wrapped one, or the text form)");
  try {
    TMemoryStream binary;
    FormToBinary(input, binary);
    form.Binary.assign(binary.Bytes().begin(), binary.Bytes().end());
    TMemoryStream walk(form.Binary);
    TReader reader(walk);
    form.Lists = TFormWalker(reader).Walk(form.OtherLists);
  } catch (const EStreamError& e) {
    throw EInvalidArgument(Path + ": " + e.Message());
  } catch (const EParserError& e) {
    throw EInvalidArgument(Path + ": " + e.Message());
  } catch (const EPropertyError& e) {
    throw EInvalidArgument(Path + ": " + e.Message());
  }
  return form;
}

std::string Settings(const TMemoryDIB& D) {
  std::ostringstream s;
  s << "angle " << D.Angle() << ", opacity " << int(D.Opacity()) << ", scale " << D.Scale()
    << ", masked " << (D.Masked() ? "yes" : "no") << ", auto-size " << (D.AutoSize() ? "yes" : "no")
    << ", transparent " << (D.Transparent() ? "yes" : "no") << " ("
    << (D.TransparentMode() == tmAuto ? "auto" : "fixed") << ", colour "
    << ColorToString(D.GetTransparentColor()) << ")";
  return s.str();
}

// --- PNG ---------------------------------------------------------------------------------------

// The surface's pixels (blue, green, red, alpha; rows bottom-up) as a PNG with alpha.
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

// Reads a PNG of any colour type into DIB, alpha kept.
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

std::string SafeFileName(const std::string& Name) {
  std::string out;
  for (char c : Name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                    c == '-' || c == '_';
    out += ok ? c : '_';
  }
  return out.empty() ? "image" : out;
}

// --- the three commands ------------------------------------------------------------------------

// "no image lists", naming the image lists of other kinds the form holds.
std::string NoListsFound(const TLoadedForm& Form) {
  if (Form.OtherLists.empty()) return "no image lists";
  std::string found;
  for (const std::string& o : Form.OtherLists) found += (found.empty() ? "" : ", ") + o;
  return "no DIB image lists; found " + found + ", which this tool does not read";
}

int List(const std::string& Path, std::ostream& out) {
  const TLoadedForm form = LoadForm(Path);
  if (form.Lists.empty()) {
    out << Path << ": " << NoListsFound(form) << "\n";
    return 0;
  }
  for (const TFoundList& list : form.Lists) {
    out << list.Name << " (" << list.Items.size() << (list.Items.size() == 1 ? " image" : " images") << ")\n";
    for (size_t i = 0; i < list.Items.size(); ++i) {
      const TMemoryDIB& d = *list.Items[i]->DIB();
      out << "  " << i << "  " << list.Items[i]->DisplayName() << "  " << d.Width() << " x " << d.Height()
          << "  " << Settings(d);
      if (!list.DataErrors[i].empty()) out << "  [pixels not read: " << list.DataErrors[i] << "]";
      out << "\n";
    }
  }
  return 0;
}

int Extract(const std::string& Path, const std::string& Dir, std::ostream& out, std::ostream& err) {
  const TLoadedForm form = LoadForm(Path);
  size_t entries = 0;
  for (const TFoundList& list : form.Lists) entries += list.Items.size();
  if (entries == 0) {
    // Nothing to write: no folder is made.
    out << Path << ": " << (form.Lists.empty() ? NoListsFound(form) : "its image lists hold no images")
        << "; nothing extracted\n";
    return 0;
  }
  Integer written = 0, failed = 0;
  auto fail = [&](const TFoundList& list, size_t i, const std::string& why) {
    err << "veneer images: " << list.Name << " " << i << " (" << list.Items[i]->DisplayName() << "): skipped, "
        << why << "\n";
    ++failed;
  };
  for (const TFoundList& list : form.Lists) {
    for (size_t i = 0; i < list.Items.size(); ++i) {
      const TMemoryDIB& d = *list.Items[i]->DIB();
      if (!list.DataErrors[i].empty()) {
        fail(list, i, "its pixels cannot be read (" + list.DataErrors[i] + ")");
        continue;
      }
      if (!d.Bits()) {
        fail(list, i, "it holds no pixels");
        continue;
      }
      if (Int64(d.Width()) * d.Height() * 4 > kMaxPngPixelBytes) {
        // Only a damaged or hostile form stores such a size; its pixels were never read.
        fail(list, i, std::to_string(d.Width()) + " x " + std::to_string(d.Height()) +
                          " pixels is larger than an image can be");
        continue;
      }
      if (written == 0) {
        std::error_code ec;
        std::filesystem::create_directories(Dir, ec);
        if (!std::filesystem::is_directory(Dir))
          throw EFCreateError("Cannot create folder \"" + Dir + "\". " + ec.message());
      }
      const std::vector<Byte> png = EncodePng(d);
      const std::string file = (std::filesystem::path(Dir) /
                                (SafeFileName(list.Name) + "_" + std::to_string(i) + "_" +
                                 SafeFileName(list.Items[i]->DisplayName()) + ".png")).string();
      WriteFileAtomically(file, [&](TStream& s) { s.WriteBuffer(png); });
      out << file << "\n";
      ++written;
    }
  }
  out << written << (written == 1 ? " image" : " images") << " written";
  if (failed) out << ", " << failed << " skipped";
  out << "\n";
  return failed ? 1 : 0;
}

int Import(Args Files, std::ostream& out, std::ostream& err) {
  const std::string& path = Files[0];
  const std::string& listName = Files[1];
  const std::string& outPath = Files[2];
  TLoadedForm form = LoadForm(path);
  const TFoundList* list = nullptr;
  for (const TFoundList& l : form.Lists)
    if (SameText(l.Name, listName)) list = &l;
  if (list == nullptr) {
    std::string known;
    for (const TFoundList& l : form.Lists) known += (known.empty() ? "" : ", ") + l.Name;
    throw EInvalidArgument(path + ": no image list named " + listName +
                           (known.empty() ? " (the form has none)" : " (it has " + known + ")"));
  }

  // Every PNG is read before anything is written.
  std::vector<std::unique_ptr<TDIBImagesItem>> added;
  for (size_t i = 3; i < Files.size(); ++i) {
    auto item = std::make_unique<TDIBImagesItem>(nullptr);
    DecodePng(Files[i], *item->DIB());
    item->SetDisplayName(std::filesystem::path(Files[i]).stem().string());
    added.push_back(std::move(item));
  }

  TMemoryStream entries;
  {
    TWriter w(entries);
    if (!list->HasCollection) {
      w.WriteStr("DIBImages");
      w.WriteValue(vaCollection);
    }
    for (auto& item : added) {
      w.WriteListBegin();
      w.WriteProperties(item.get());
      w.WriteListEnd();
    }
    if (!list->HasCollection) w.WriteListEnd();
  }
  std::vector<Byte> result(form.Binary.begin(), form.Binary.begin() + list->InsertAt);
  result.insert(result.end(), entries.Bytes().begin(), entries.Bytes().end());
  result.insert(result.end(), form.Binary.begin() + list->InsertAt, form.Binary.end());

  // The new form keeps the shape of the old one.
  TMemoryStream binary(result), shaped;
  if (form.Format == fsText || form.Format == fsUTF8Text)
    FormToText(binary, shaped);
  else
    FormToBinary(binary, shaped, form.Format == fsResource);
  WriteOutput(outPath, out, [&](TStream& s) { shaped.SaveToStream(s); });
  (IsStandardStream(outPath) ? err : out) << added.size() << (added.size() == 1 ? " image" : " images") << " appended to " << list->Name
      << " (now " << list->Items.size() + added.size() << ")\n";
  return 0;
}

}  // namespace

int ImagesCommand(Args args, std::ostream& out, std::ostream& err) {
  if (args.empty()) return UsageError(err, "missing FORM");
  if (args[0] == "extract") {
    if (args.size() != 3) return UsageError(err, "extract takes FORM and DIR");
    return Extract(args[1], args[2], out, err);
  }
  if (args[0] == "import") {
    if (args.size() < 5) return UsageError(err, "import takes FORM, LIST, OUT and at least one PNG file");
    return Import(args.subspan(1), out, err);
  }
  if (args.size() != 1) return UsageError(err, "listing takes only FORM");
  return List(args[0], out);
}

}  // namespace veneer::tools
