// veneer images: lists the image lists of a stored form, extracts their images as PNG files
// and appends PNG images to one of them. The form is walked as a component stream, so forms
// whose other classes this tool does not know can be read and rewritten: only the image lists'
// entries are turned into objects, and an import inserts the new entries' bytes into the
// stream and leaves every other byte as it was.

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/FileNames.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "dib/DIBData.h"
#include "resources/DIBImageList.h"
#include "tools/AssemblyCache.h"
#include "tools/Commands.h"
#include "tools/Png.h"
#include "tools/StoredForm.h"

namespace veneer::tools {

namespace {

// One image list found in the form: its name, its entries, and where in the bare binary stream
// new entries go (before the end of its DIBImages collection, or before the end of its
// property list when it stores no collection).
struct TFoundList {
  std::string Name;
  std::vector<std::unique_ptr<TDIBImagesItem>> Items;
  std::vector<std::string> DataErrors;  // per entry, "" when its pixels were read
  std::size_t Count = 0;                // entries, whether read or only counted
  Int64 InsertAt = 0;
  bool HasCollection = false;
};

bool IsImageListClass(const std::string& ClassName) { return IsStoredClass<TCustomDIBImageList>(ClassName, "TDIBImageList"); }

// Another kind of image list (the toolkit's own, or a third party's): named so that a form
// holding only those is not reported as holding no image list at all.
bool IsOtherImageListClass(const std::string& ClassName) {
  const std::string suffix = "imagelist";
  return ClassName.size() >= suffix.size() &&
         SameText(ClassName.substr(ClassName.size() - suffix.size()), suffix);
}

// Reads the entries of every image list of a component stream, and names the image lists of
// other kinds.
class TImageListVisitor : public TFormVisitor {
public:
  /// ReadEntries false only counts the entries and finds where new ones go, reading no pixels.
  explicit TImageListVisitor(bool ReadEntries = true) : FReadEntries(ReadEntries) {}

  std::vector<TFoundList> Lists;
  std::vector<std::string> Others;

  void BeginObject(const TWalkedObject& Object) override {
    FIsList = IsImageListClass(Object.ClassName);
    if (!FIsList && IsOtherImageListClass(Object.ClassName)) Others.push_back(Object.Name + " (" + Object.ClassName + ")");
    FList = TFoundList();
    FList.Name = Object.Name;
  }
  bool Property(const TWalkedObject&, const std::string& Name, Int64, TReader& Reader) override {
    if (!FIsList || !SameText(Name, "DIBImages") || Reader.NextValue() != vaCollection) return false;
    Images(Reader, FList, FReadEntries);
    return true;
  }
  void EndProperties(const TWalkedObject&, TReader& Reader) override {
    if (!FIsList) return;
    if (!FList.HasCollection) FList.InsertAt = Reader.Position();
    Lists.push_back(std::move(FList));
  }

private:
  static void Images(TReader& Reader, TFoundList& List, bool ReadEntries) {
    Reader.CheckValue(vaCollection);
    List.HasCollection = true;
    while (!Reader.EndOfList()) {
      const TValueType next = Reader.NextValue();
      if (next == vaInt8 || next == vaInt16 || next == vaInt32) Reader.ReadInteger();
      Reader.ReadListBegin();
      ++List.Count;
      if (!ReadEntries) {
        while (!Reader.EndOfList()) {
          Reader.ReadPropertyName();
          Reader.SkipValue();
        }
        Reader.ReadListEnd();
        continue;
      }
      auto item = std::make_unique<TDIBImagesItem>(nullptr);
      std::string dataError;
      ClearDIBDataError();
      while (!Reader.EndOfList()) {
        Reader.ReadProperty(item.get());
        if (!LastDIBDataError().empty()) dataError = LastDIBDataError();
      }
      Reader.ReadListEnd();
      List.Items.push_back(std::move(item));
      List.DataErrors.push_back(dataError);
    }
    List.InsertAt = Reader.Position();
    Reader.ReadListEnd();
  }

  bool FReadEntries = true;
  bool FIsList = false;
  TFoundList FList;
};

// The form, whatever its shape, as a bare binary stream.
struct TLoadedForm {
  TFormStreamFormat Format = fsUnknown;
  std::vector<Byte> Binary;
  std::vector<TFoundList> Lists;
  std::vector<std::string> OtherLists;  // "Name (TClass)" of image lists of other kinds
};

TLoadedForm LoadForm(const std::string& Path) {
  TImageListVisitor lists;
  TStoredForm stored = LoadStoredForm(Path, lists);
  TLoadedForm form;
  form.Format = stored.Format;
  form.Binary = std::move(stored.Binary);
  form.Lists = std::move(lists.Lists);
  form.OtherLists = std::move(lists.Others);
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

// Every image is read and encoded before anything is written. By default one that cannot be
// read means nothing is written; KeepGoing writes the others. Files written before a write
// fails are removed again, so a failed extraction leaves nothing behind unless asked to.
int Extract(const std::string& Path, const std::string& Dir, bool KeepGoing, std::ostream& out, std::ostream& err) {
  namespace fs = std::filesystem;
  const TLoadedForm form = LoadForm(Path);
  size_t entries = 0;
  for (const TFoundList& list : form.Lists) entries += list.Items.size();
  if (entries == 0) {
    // Nothing to write: no folder is made.
    out << Path << ": " << (form.Lists.empty() ? NoListsFound(form) : "its image lists hold no images")
        << "; nothing extracted\n";
    return 0;
  }
  struct TPicture {
    std::string File;
    std::vector<Byte> Png;
  };
  std::vector<TPicture> pictures;
  Integer failed = 0;
  auto fail = [&](const TFoundList& list, size_t i, const std::string& why) {
    err << "veneer images: " << list.Name << " " << i << " (" << list.Items[i]->DisplayName()
        << "): " << why << "\n";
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
      pictures.push_back({Utf8Of(PathOf(Dir) / PathOf(SafeFileName(list.Name) + "_" + std::to_string(i) + "_" +
                                                      SafeFileName(list.Items[i]->DisplayName()) + ".png")),
                          EncodePng(d)});
    }
  }
  if (failed && !KeepGoing) {
    out << "nothing written: " << failed << (failed == 1 ? " image" : " images")
        << " cannot be extracted (--keep-going writes the others)\n";
    return 1;
  }
  if (!pictures.empty()) {
    const bool made = !fs::exists(Dir);
    cli::MakeFolder(Dir);
    std::vector<std::string> written;
    try {
      for (const TPicture& p : pictures) {
        WriteFileAtomically(p.File, [&](TStream& s) { s.WriteBuffer(p.Png); });
        written.push_back(p.File);
      }
    } catch (...) {
      std::error_code ignored;
      for (const std::string& f : written) fs::remove(f, ignored);
      if (made) fs::remove(Dir, ignored);
      throw;
    }
    for (const std::string& f : written) out << f << "\n";
  }
  out << pictures.size() << (pictures.size() == 1 ? " image" : " images") << " written";
  if (failed) out << ", " << failed << " skipped";
  out << "\n";
  return failed ? 1 : 0;
}


// One image as its list stores it: the entry's properties between list brackets.
std::vector<Byte> EncodeImage(const TImageFile& File, std::span<const Byte> Png) {
  auto item = std::make_unique<TDIBImagesItem>(nullptr);
  DecodePng(Png, File.Path, *item->DIB());
  item->DIB()->SetMasked(File.Masked);
  if (File.TransparentColor) {
    // A fixed key: the automatic one would be the first pixel.
    item->DIB()->SetTransparentMode(tmFixed);
    item->DIB()->SetTransparentColor(TColor(*File.TransparentColor));
    item->DIB()->SetTransparent(true);
  }
  item->DIB()->SetOpacity(File.Opacity);
  item->SetDisplayName(Utf8Of(PathOf(File.Path).stem()));
  TMemoryStream entry;
  {
    TWriter w(entry);
    w.WriteListBegin();
    w.WriteProperties(item.get());
    w.WriteListEnd();
  }
  return {entry.Bytes().begin(), entry.Bytes().end()};
}

}  // namespace

TAppendedImages AppendImages(const std::vector<Byte>& Binary, const std::string& Name, const std::string& ListName,
                             const std::vector<TImageFile>& Files, TPieceCache<std::vector<Byte>>* Cache) {
  TImageListVisitor lists(false);
  WalkBinary(Binary, Name, lists);
  const TFoundList* list = nullptr;
  for (const TFoundList& l : lists.Lists)
    if (SameText(l.Name, ListName)) list = &l;
  if (list == nullptr) {
    std::string known;
    for (const TFoundList& l : lists.Lists) known += (known.empty() ? "" : ", ") + l.Name;
    throw EInvalidArgument(Name + ": no image list named " + ListName +
                           (known.empty() ? " (the form has none)" : " (it has " + known + ")"));
  }

  // Every PNG is read and encoded before anything is written. An entry is made of nothing but
  // its PNG's bytes, its settings and its name, which is what the cache keys it by.
  std::vector<Byte> entries;
  if (!list->HasCollection) {
    TMemoryStream head;
    {
      TWriter w(head);
      w.WriteStr("DIBImages");
      w.WriteValue(vaCollection);
    }
    entries.assign(head.Bytes().begin(), head.Bytes().end());
  }
  for (const TImageFile& file : Files) {
    const std::vector<Byte> png = ReadFileBytes(file.Path);
    if (!Cache) {
      const std::vector<Byte> entry = EncodeImage(file, png);
      entries.insert(entries.end(), entry.begin(), entry.end());
      continue;
    }
    std::string key = file.Masked ? "m" : "-";
    key += file.TransparentColor ? "t" + std::to_string(*file.TransparentColor) : "-";
    key += "o" + std::to_string(file.Opacity) + ";";
    AppendKey(key, Utf8Of(PathOf(file.Path).stem()));
    AppendKey(key, png.data(), png.size());
    const std::vector<Byte>& entry = Cache->Get(key, [&] { return EncodeImage(file, png); });
    entries.insert(entries.end(), entry.begin(), entry.end());
  }
  if (!list->HasCollection) {
    TMemoryStream tail;
    {
      TWriter w(tail);
      w.WriteListEnd();
    }
    entries.insert(entries.end(), tail.Bytes().begin(), tail.Bytes().end());
  }
  TAppendedImages result;
  result.Binary = SpliceBinary(Binary, list->InsertAt, list->InsertAt, entries);
  result.List = list->Name;
  result.Count = list->Count + Files.size();
  return result;
}

int ImportImages(const std::string& path, const std::string& listName, const std::string& outPath,
                 const std::vector<TImageFile>& Files, std::ostream& out, std::ostream& err) {
  // Read whole first, so that a form whose entries do not read is refused as before.
  const TLoadedForm form = LoadForm(path);
  const TAppendedImages result = AppendImages(form.Binary, path, listName, Files);
  // The new form keeps the shape of the old one.
  SaveStoredForm(result.Binary, form.Format, outPath, out);
  (IsStandardStream(outPath) ? err : out) << Files.size() << (Files.size() == 1 ? " image" : " images")
      << " appended to " << result.List << " (now " << result.Count << ")\n";
  return 0;
}

int ImagesCommand(Args args, std::ostream& out, std::ostream& err) {
  const auto line = ToolCommandLine("images", "list, extract and import the images of a stored form");
  CLI::App& app = line->App();
  app.require_subcommand(0, 1);
  std::string form, dir, list, outPath;
  std::vector<std::string> pngs;
  bool keepGoing = false, masked = false;
  app.add_option("FORM", form, "the stored form whose image lists are listed");
  CLI::App* extract = AddToolSubcommand(*line, app, "images", "extract", "write every image of a form as a PNG file");
  extract->add_flag("--keep-going", keepGoing,
                    "write the images that can be read even when others cannot (exit 1 still); without it, "
                    "nothing is written then");
  extract->add_option("FORM", form, "the stored form")->required();
  extract->add_option("DIR", dir, "the folder to write the PNG files into (made when missing)")->required();
  CLI::App* import = AddToolSubcommand(*line, app, "images", "import", "append PNG images to an image list");
  import->add_flag("--masked", masked, "the new images are drawn by their alpha");
  import->add_option("FORM", form, "the stored form")->required();
  import->add_option("LIST", list, "the image list's name")->required();
  import->add_option("OUT", outPath, "the stored form to write")->required();
  import->add_option("FILE.png", pngs, "the images, in the order they are appended")->required();
  return line->Run(args, out, err, [&] {
    if (extract->parsed()) return Extract(form, dir, keepGoing, out, err);
    if (import->parsed()) {
      std::vector<TImageFile> files;
      for (const std::string& png : pngs) {
        TImageFile file;
        file.Path = png;
        file.Masked = masked;
        files.push_back(file);
      }
      return ImportImages(form, list, outPath, files, out, err);
    }
    if (form.empty()) throw cli::EUsageError("missing FORM");
    return List(form, out);
  });
}

}  // namespace veneer::tools
