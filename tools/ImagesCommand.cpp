// veneer images: lists the image lists of a stored form, extracts their images as PNG files
// and appends PNG images to one of them. The form is walked as a component stream, so forms
// whose other classes this tool does not know can be read and rewritten: only the image lists'
// entries are turned into objects, and an import inserts the new entries' bytes into the
// stream and leaves every other byte as it was.

#include <png.h>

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

// Walks the objects of a component stream, reading the entries of every image list.
class TFormWalker {
public:
  explicit TFormWalker(TReader& Reader) : FReader(Reader) {}

  std::vector<TFoundList> Walk() {
    FReader.ReadSignature();
    Object(0);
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
    TFoundList list;
    list.Name = name;
    while (!FReader.EndOfList()) {
      const std::string prop = FReader.ReadStr();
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
};

// The form, whatever its shape, as a bare binary stream.
struct TLoadedForm {
  TFormStreamFormat Format = fsUnknown;
  std::vector<Byte> Binary;
  std::vector<TFoundList> Lists;
};

TLoadedForm LoadForm(const std::string& Path) {
  TMemoryStream input;
  input.LoadFromFile(Path);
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
    form.Lists = TFormWalker(reader).Walk();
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

int List(const std::string& Path, std::ostream& out) {
  const TLoadedForm form = LoadForm(Path);
  if (form.Lists.empty()) {
    out << Path << ": no image lists\n";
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
  std::error_code ec;
  std::filesystem::create_directories(Dir, ec);
  if (!std::filesystem::is_directory(Dir))
    throw EFCreateError("Cannot create folder \"" + Dir + "\". " + ec.message());
  Integer written = 0;
  for (const TFoundList& list : form.Lists) {
    for (size_t i = 0; i < list.Items.size(); ++i) {
      const TMemoryDIB& d = *list.Items[i]->DIB();
      if (!d.Bits()) continue;
      if (Int64(d.Width()) * d.Height() * 4 > kMaxPngPixelBytes) {
        // Only a damaged or hostile form stores such a size; its pixels were never read.
        err << "veneer images: " << list.Name << " " << i << ": skipped, " << d.Width() << " x "
            << d.Height() << " pixels is larger than an image can be\n";
        continue;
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
  out << written << (written == 1 ? " image" : " images") << " written\n";
  return 0;
}

int Import(Args Files, std::ostream& out) {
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
  WriteFileAtomically(outPath, [&](TStream& s) { shaped.SaveToStream(s); });
  out << added.size() << (added.size() == 1 ? " image" : " images") << " appended to " << list->Name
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
    return Import(args.subspan(1), out);
  }
  if (args.size() != 1) return UsageError(err, "listing takes only FORM");
  return List(args[0], out);
}

}  // namespace veneer::tools
