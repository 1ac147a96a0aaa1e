// veneer palette: lists the palette components of a stored form, and builds a palette's lookup
// table (after choosing its colours for an image, if asked) so that the form carries the table
// that loading never builds. The form is walked as a component stream: only the palette's
// UseTable, "DIBPaletteColors" and "DIBPaletteTable" are rewritten, every other byte is kept.

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "framework/DIBPalette.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Filer.h"
#include "platform/core/Stream.h"
#include "platform/core/SysUtils.h"
#include "tools/AssemblyCache.h"
#include "tools/Commands.h"
#include "tools/PaletteColors.h"
#include "tools/Png.h"
#include "tools/StoredForm.h"

namespace veneer::tools {

namespace {

/// One stored property of a palette: its name and where it lies in the binary stream.
struct TStoredProperty {
  std::string Name;
  // Half-open byte range covering both the name and the value, so a property can be copied whole
  // or replaced whole.
  Int64 Start = 0, End = 0;
};

/// A palette component found in the form.
struct TFoundPalette {
  std::string Name;
  std::vector<TStoredProperty> Properties;
  Int64 EndOfProperties = 0;  // where new properties go
  // These three stay empty when the property is absent or has an unexpected value type; in the
  // second case it is still listed in Properties, so a build replaces it in place.
  std::optional<bool> UseTable;
  std::optional<std::vector<Byte>> Colors;
  std::optional<std::vector<Byte>> Table;
};

bool IsPaletteClass(const std::string& ClassName) { return IsStoredClass<TDIBPalette>(ClassName, "TDIBPalette"); }

// Gathers the palettes during one walk of the stream. BeginObject resets the current record,
// Property fills it and EndProperties moves it into Palettes. One record is enough because an
// object's properties end before the next object begins.
class TPaletteVisitor : public TFormVisitor {
public:
  std::vector<TFoundPalette> Palettes;

  void BeginObject(const TWalkedObject& Object) override {
    FIsPalette = IsPaletteClass(Object.ClassName);
    FPalette = TFoundPalette();
    FPalette.Name = Object.Name;
  }
  // Returns false with the reader untouched for other classes; for a palette the value has been
  // consumed, by reading or skipping, before it returns true. The end offset is therefore taken
  // after that step.
  bool Property(const TWalkedObject&, const std::string& Name, Int64 Start, TReader& Reader) override {
    if (!FIsPalette) return false;
    const TValueType next = Reader.NextValue();
    if (SameText(Name, "UseTable") && (next == vaTrue || next == vaFalse))
      FPalette.UseTable = Reader.ReadBoolean();
    else if (SameText(Name, "DIBPaletteColors") && next == vaBinary)
      FPalette.Colors = Reader.ReadBinary();
    else if (SameText(Name, "DIBPaletteTable") && next == vaBinary)
      FPalette.Table = Reader.ReadBinary();
    else
      Reader.SkipValue();
    FPalette.Properties.push_back({Name, Start, Reader.Position()});
    return true;
  }
  void EndProperties(const TWalkedObject&, TReader& Reader) override {
    if (!FIsPalette) return;
    FPalette.EndOfProperties = Reader.Position();
    Palettes.push_back(std::move(FPalette));
  }

private:
  bool FIsPalette = false;
  TFoundPalette FPalette;
};

struct TLoaded {
  TStoredForm Form;
  std::vector<TFoundPalette> Palettes;
};

TLoaded Load(const std::string& Path) {
  TPaletteVisitor visitor;
  TLoaded loaded;
  loaded.Form = LoadStoredForm(Path, visitor);
  loaded.Palettes = std::move(visitor.Palettes);
  return loaded;
}

/// The entries as loading makes them: the stored 940 bytes, or the default ramp when none (or
/// an empty block) are stored; nothing for any other size, which loading refuses.
std::optional<std::vector<PALETTEENTRY>> EntriesOf(const TFoundPalette& P) {
  std::vector<PALETTEENTRY> e(TDIBPalette::EntryCount);
  if (!P.Colors || P.Colors->empty()) {
    // Entry 0 is 255 (white) and entry 234 is 21.
    for (Integer i = 0; i < TDIBPalette::EntryCount; ++i) e[std::size_t(i)] = {Byte(255 - i), Byte(255 - i), Byte(255 - i), 0};
    return e;
  }
  // 235 entries of 4 bytes make 940; the check has to come before the memcpy, which would
  // otherwise overrun e or leave it partly filled.
  if (Int64(P.Colors->size()) != TDIBPalette::ColorsSize) return std::nullopt;
  std::memcpy(e.data(), P.Colors->data(), P.Colors->size());
  return e;
}

/// An entry as a colour: b2 is red, b1 green, b0 blue, as the table and the 8-bit output read it.
std::string Hex(const PALETTEENTRY& E) { return Format("#%02X%02X%02X", E.peBlue, E.peGreen, E.peRed); }

std::string DescribeColors(const TFoundPalette& P, const std::vector<PALETTEENTRY>& E) {
  std::ostringstream s;
  bool ramp = true;
  for (std::size_t i = 0; i < E.size(); ++i)
    ramp = ramp && E[i] == PALETTEENTRY{Byte(255 - i), Byte(255 - i), Byte(255 - i), 0};
  if (ramp) {
    s << "grey ramp 255 down to 21" << (!P.Colors || P.Colors->empty() ? " (none stored: the default)" : " (the default)");
    return s.str();
  }
  std::set<Cardinal> distinct;
  // The mask drops the top byte, so entries that differ only there count as one colour.
  for (const PALETTEENTRY& e : E) distinct.insert(PaletteEntryValue(e) & 0xFFFFFFu);
  s << E.size() << " colours (" << distinct.size() << " distinct):";
  for (std::size_t i = 0; i < 6; ++i) s << " " << Hex(E[i]);
  s << " ...";
  return s.str();
}

// E is empty when the stored colours have an invalid size; the table is then described without
// saying whether it matches them.
std::string DescribeTable(const TFoundPalette& P, const std::optional<std::vector<PALETTEENTRY>>& E) {
  if (!P.Table)
    return P.UseTable.value_or(false)
               ? "no lookup table stored, though UseTable is on: the table loads as zeros (every colour entry 0); build it with veneer palette build"
               : "no lookup table stored";
  const std::size_t n = P.Table->size();
  std::ostringstream s;
  s << "lookup table stored";
  // Another size is reported and ends the description, since only a full table can be compared
  // with a rebuilt one.
  if (n != kPaletteTableSize) {
    s << ", " << n << " bytes instead of " << kPaletteTableSize << (n < kPaletteTableSize ? " (the rest reads as 0)" : " (the rest is ignored)");
    return s.str();
  }
  if (E) {
    std::vector<Byte> built(kPaletteTableSize);
    BuildPaletteTable(E->data(), Integer(E->size()), built.data());
    s << (built == *P.Table ? ", matches the colours" : ", does not match the colours (rebuild it with veneer palette build)");
  }
  return s.str();
}

int List(const std::string& Path, std::ostream& out) {
  const TLoaded loaded = Load(Path);
  if (loaded.Palettes.empty()) {
    out << Path << ": no palettes\n";
    return 0;
  }
  for (const TFoundPalette& p : loaded.Palettes) {
    // Empty only when colours of a wrong, non-zero size are stored, so p.Colors can be
    // dereferenced in the invalid case below.
    const auto entries = EntriesOf(p);
    out << p.Name << ": UseTable " << (!p.UseTable ? "not stored" : *p.UseTable ? "True" : "False") << "\n";
    if (entries)
      out << "  colours: " << DescribeColors(p, *entries) << "\n";
    else
      out << "  colours: invalid, " << p.Colors->size() << " bytes instead of " << TDIBPalette::ColorsSize
          << " (the form does not load)\n";
    out << "  " << DescribeTable(p, entries) << "\n";
  }
  return 0;
}

// The inner scope destroys the writer before the stream's bytes are copied out, so anything its
// destructor still writes is included.
std::vector<Byte> EncodeBinaryProperty(const std::string& Name, std::span<const Byte> Data) {
  TMemoryStream m;
  {
    TWriter w(m);
    w.WriteStr(Name);
    w.WriteBinary(Data);
  }
  return {m.Bytes().begin(), m.Bytes().end()};
}

std::vector<Byte> EncodeUseTable() {
  TMemoryStream m;
  {
    TWriter w(m);
    w.WriteStr("UseTable");
    w.WriteBoolean(true);
  }
  return {m.Bytes().begin(), m.Bytes().end()};
}


}  // namespace

// Finds the palette, gets its colours and table as one piece (through the cache if one is given),
// then splices the encoded properties into a copy of Binary. An unknown name or unusable colours
// throw before any of the result is assembled.
TBuiltPalette BuildPaletteIn(const std::vector<Byte>& Binary, const std::string& Path, const std::string& Name,
                             const std::string& ColorsPng, TPieceCache<TPalettePiece>* Cache) {
  TPaletteVisitor visitor;
  WalkBinary(Binary, Path, visitor);
  const TFoundPalette* palette = nullptr;
  // Names match without regard to case, and the last match wins. The pointer stays valid because
  // visitor.Palettes is not changed afterwards.
  for (const TFoundPalette& p : visitor.Palettes)
    if (SameText(p.Name, Name)) palette = &p;
  if (!palette) {
    std::string known;
    for (const TFoundPalette& p : visitor.Palettes) known += (known.empty() ? "" : ", ") + p.Name;
    throw EInvalidArgument(Path + ": no palette named " + Name +
                           (known.empty() ? " (the form has none)" : " (it has " + known + ")"));
  }

  // The colours and their table are made of nothing but the colour source's bytes, or the
  // stored colours without one, which is what the cache keys them by.
  std::string key;
  // Only chosen here and run later through withTable, so the key exists before any decoding or
  // colour choice takes place.
  std::function<TPalettePiece()> make;
  if (!ColorsPng.empty()) {
    const std::vector<Byte> png = ReadFileBytes(ColorsPng);
    // The prefix keeps an image's key apart from that of stored colours that happen to have the
    // same bytes.
    key = "image;";
    AppendKey(key, png.data(), png.size());
    make = [png, &ColorsPng] {
      TPalettePiece piece;
      TMemoryDIB image;
      DecodePng(png, ColorsPng, image);
      piece.Entries = EntriesForImage(image, DefaultColorChoice(), piece.Distinct);
      return piece;
    };
  } else if (auto stored = EntriesOf(*palette)) {
    // EntriesOf has already filled in the default ramp, so a form storing no colours and one
    // storing that ramp get the same key.
    key = "stored;";
    AppendKey(key, stored->data(), stored->size() * sizeof(PALETTEENTRY));
    make = [stored] {
      TPalettePiece piece;
      piece.Entries = *stored;
      return piece;
    };
  } else {
    // Reached only with colours of a wrong size and no image; an image replaces the stored
    // colours, so their size does not matter then.
    throw EInvalidArgument(Path + ": " + palette->Name + " stores " + std::to_string(palette->Colors->size()) +
                           " bytes of colours instead of " + std::to_string(TDIBPalette::ColorsSize) +
                           "; give --colors IMAGE.png to choose new ones");
  }
  auto withTable = [&] {
    TPalettePiece piece = make();
    piece.Table.resize(kPaletteTableSize);
    BuildPaletteTable(piece.Entries.data(), Integer(piece.Entries.size()), piece.Table.data());
    return piece;
  };
  // Owns the piece when there is no cache, so that the reference below stays valid to the end of
  // the function.
  TPalettePiece uncached;
  const TPalettePiece& piece = Cache ? Cache->Get(key, withTable) : (uncached = withTable());
  const std::vector<PALETTEENTRY>& entries = piece.Entries;
  // Views the entries as raw bytes without copying. The fixed length relies on exactly 235
  // entries, which both sources supply.
  const std::span<const Byte> colorBytes(reinterpret_cast<const Byte*>(entries.data()), std::size_t(TDIBPalette::ColorsSize));

  // The palette's properties in their stored order with the three replaced; missing ones go
  // where the writer puts them: UseTable first, the colours before the table, the table last.
  const std::vector<Byte>& in = Binary;
  const std::vector<Byte> useTable = EncodeUseTable();
  const std::vector<Byte> colors = EncodeBinaryProperty("DIBPaletteColors", colorBytes);
  const std::vector<Byte> tableProp = EncodeBinaryProperty("DIBPaletteTable", piece.Table);
  auto has = [&](const char* n) {
    return std::any_of(palette->Properties.begin(), palette->Properties.end(),
                       [&](const TStoredProperty& p) { return SameText(p.Name, n); });
  };
  const bool hasUse = has("UseTable"), hasColors = has("DIBPaletteColors"), hasTable = has("DIBPaletteTable");
  // With no properties the head ends where the tail begins, so the new ones land between the two
  // copied parts.
  const Int64 first = palette->Properties.empty() ? palette->EndOfProperties : palette->Properties.front().Start;
  TBuiltPalette built;
  std::vector<Byte>& result = built.Binary;
  result.reserve(in.size() + colors.size() + tableProp.size() + useTable.size());
  result.assign(in.begin(), in.begin() + first);
  auto append = [&](const std::vector<Byte>& b) { result.insert(result.end(), b.begin(), b.end()); };
  if (!hasUse) append(useTable);
  for (const TStoredProperty& p : palette->Properties) {
    if (SameText(p.Name, "UseTable")) {
      append(useTable);
    } else if (SameText(p.Name, "DIBPaletteColors")) {
      append(colors);
    } else if (SameText(p.Name, "DIBPaletteTable")) {
      // Colours that were missing go right before the stored table. For example, properties Tag
      // and DIBPaletteTable become UseTable, Tag, DIBPaletteColors, DIBPaletteTable.
      if (!hasColors) append(colors);
      append(tableProp);
    } else {
      // The offsets refer to in, not to the growing result, whose positions shift as properties
      // are added or change size.
      result.insert(result.end(), in.begin() + p.Start, in.begin() + p.End);
    }
  }
  // If a table was stored, the loop has already added the missing colours before it; adding them
  // here too would store them twice.
  if (!hasColors && !hasTable) append(colors);
  if (!hasTable) append(tableProp);
  // Resumes where the palette's properties ended, so whatever closes the property list, and the
  // components after it, follow the added properties.
  result.insert(result.end(), in.begin() + palette->EndOfProperties, in.end());
  built.Palette = palette->Name;
  built.Entries = entries.size();
  built.Distinct = piece.Distinct;
  return built;
}

int BuildPalette(const std::string& Path, const std::string& Name, const std::string& OutPath,
                 const std::string& ColorsPng, std::ostream& out, std::ostream& err) {
  const TLoaded loaded = Load(Path);
  // Throws for an unknown name or unusable colours before SaveStoredForm is reached, so nothing is
  // written then.
  const TBuiltPalette built = BuildPaletteIn(loaded.Form.Binary, Path, Name, ColorsPng);
  SaveStoredForm(built.Binary, loaded.Form.Format, OutPath, out);
  // When the form itself goes to standard output, the report must stay out of it and goes to err.
  std::ostream& report = IsStandardStream(OutPath) ? err : out;
  if (!ColorsPng.empty())
    report << built.Palette << ": " << built.Distinct << (built.Distinct == 1 ? " colour" : " colours") << " chosen for "
           << ColorsPng << (built.Distinct < built.Entries ? ", the other entries a grey ramp" : "") << "\n";
  report << built.Palette << ": lookup table built for its " << built.Entries << " colours, UseTable True, written to "
      << OutPath << "\n";
  return 0;
}

int PaletteCommand(Args args, std::ostream& out, std::ostream& err) {
  const auto line = ToolCommandLine("palette", "list the palettes of a stored form and build their lookup tables");
  CLI::App& app = line->App();
  app.require_subcommand(0, 1);
  std::string form, name, outPath, colors;
  app.add_option("FORM", form, "the stored form whose palettes are listed");
  CLI::App* build = AddToolSubcommand(*line, app, "palette", "build", "build a palette's lookup table and switch UseTable on");
  build->add_option("FORM", form, "the stored form")->required();
  build->add_option("NAME", name, "the palette's name")->required();
  build->add_option("OUT", outPath, "the stored form to write")->required();
  build->add_option("--colors", colors, "first choose the palette's 235 colours for this image")->type_name("IMAGE.png");
  return line->Run(args, out, err, [&] {
    if (build->parsed()) return BuildPalette(form, name, outPath, colors, out, err);
    // FORM is not marked required on the main command, since build takes its own, so its absence
    // is caught here.
    if (form.empty()) throw cli::EUsageError("missing FORM");
    return List(form, out);
  });
}

}  // namespace veneer::tools
