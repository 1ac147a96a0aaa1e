// veneer shape: turns a PNG silhouette into the stored window shape of a form's shaper, and
// draws a stored shape as a PNG. The form is walked as a component stream, so forms whose other
// classes this tool does not know can be edited: only the shaper's "FormShape" value is
// replaced (or added), every other byte stays as it was.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "controls/ControlsClasses.h"
#include "controls/FormShaper.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Filer.h"
#include "platform/core/Stream.h"
#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "platform/gdi/Gdi.h"
#include "tools/AssemblyCache.h"
#include "tools/Commands.h"
#include "tools/Png.h"
#include "tools/Render.h"
#include "tools/StoredForm.h"

namespace veneer::tools {

namespace {

// Where the named component lies in the stream, and its "FormShape" value if it has one.
struct TFoundShaper {
  std::string ClassName;
  Int64 PropertiesEnd = -1;  // where a new property goes
  Int64 ValueStart = -1;     // the "FormShape" value, tag included
  Int64 ValueEnd = -1;
  std::vector<Byte> Value;   // its bytes, without tag and length
};

bool IsShaperClass(const std::string& ClassName) { return IsStoredClass<TDIBFormShaper>(ClassName, "TDIBFormShaper"); }

// Finds the first component of the name and its "FormShape" value.
class TShaperFinder : public TFormVisitor {
public:
  explicit TShaperFinder(std::string Name) : FName(std::move(Name)) {}

  void BeginObject(const TWalkedObject& Object) override {
    FInside = !FFound && SameText(Object.Name, FName);
  }
  bool Property(const TWalkedObject&, const std::string& Name, Int64, TReader& Reader) override {
    if (!FInside || !SameText(Name, "FormShape") || Reader.NextValue() != vaBinary) return false;
    Found.ValueStart = Reader.Position();
    Found.Value = Reader.ReadBinary();
    Found.ValueEnd = Reader.Position();
    return true;
  }
  void EndProperties(const TWalkedObject& Object, TReader& Reader) override {
    if (!FInside) return;
    FInside = false;
    FFound = true;
    Found.ClassName = Object.ClassName;
    Found.PropertiesEnd = Reader.Position();
  }
  [[nodiscard]] bool Ok() const { return FFound; }

  TFoundShaper Found;

private:
  std::string FName;
  bool FInside = false;
  bool FFound = false;
};

TFoundShaper FindShaper(const std::string& Path, const std::string& Name, TStoredForm& Form) {
  TShaperFinder finder(Name);
  Form = LoadStoredForm(Path, finder);
  if (!finder.Ok()) throw EInvalidArgument(Path + ": no component named " + Name);
  if (!IsShaperClass(finder.Found.ClassName))
    throw EInvalidArgument(Path + ": " + Name + " is a " + finder.Found.ClassName + ", not a form shaper");
  return finder.Found;
}

std::string Bounds(const TRect& R) {
  return std::to_string(R.Left) + ", " + std::to_string(R.Top) + ", " + std::to_string(R.Right) + ", " +
         std::to_string(R.Bottom);
}


int Export(const std::string& Path, const std::string& Name, const std::string& OutPath, std::ostream& out,
           std::ostream& err) {
  RegisterControlsClasses();
  TStoredForm form;
  const TFoundShaper shaper = FindShaper(Path, Name, form);
  if (shaper.Value.empty()) throw EInvalidArgument(Path + ": " + Name + " has no shape");

  // The value read as the shaper reads it, the region made as the shaper makes it.
  TDIBFormShaper reader(nullptr);
  TMemoryStream value(shaper.Value);
  reader.ReadShape(value);
  const HRGN region = reader.CreateRegion();
  if (!region) throw EInvalidArgument(Path + ": the shape of " + Name + " is damaged (no region can be made of it)");
  std::vector<std::uint32_t> data((GetRegionData(region, 0, nullptr) + 3) / 4);
  auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
  GetRegionData(region, DWORD(data.size() * 4), rgn);
  DeleteObject(region);
  std::vector<TRect> rects(rgn->rdh.nCount);
  if (!rects.empty()) std::memcpy(static_cast<void*>(rects.data()), rgn->Buffer, rects.size() * sizeof(TRect));

  const TRect box = rgn->rdh.rcBound;
  if (rects.empty() || box.Right <= 0 || box.Bottom <= 0)
    throw EInvalidArgument(Path + ": the shape of " + Name + " covers no pixel at or right of and below (0, 0)");
  if (box.Right > 65535 || box.Bottom > 65535 || Int64(box.Right) * box.Bottom * 4 > kMaxPngPixelBytes)
    throw EInvalidArgument(Path + ": the shape of " + Name + " reaches " + std::to_string(box.Right) + " x " +
                           std::to_string(box.Bottom) + ", larger than an image can be");

  // Inside opaque white, outside transparent; the part left of or above (0, 0) is not drawn.
  TMemoryDIB image(Word(box.Right), Word(box.Bottom));
  std::memset(image.Bits(), 0, size_t(image.Width()) * image.Height() * 4);
  for (const TRect& r : rects) {
    const Integer left = std::max(r.Left, 0), top = std::max(r.Top, 0);
    for (Integer y = top; y < r.Bottom; ++y)
      if (r.Right > left) std::memset(image.ScanLine(y) + left * 4, 0xFF, size_t(r.Right - left) * 4);
  }
  const std::vector<Byte> png = EncodePng(image);
  WriteOutput(OutPath, out, [&](TStream& s) { s.WriteBuffer(png); });
  (OutPath == "-" ? err : out) << OutPath << ": " << box.Right << " x " << box.Bottom << ", " << rects.size()
      << (rects.size() == 1 ? " rectangle" : " rectangles") << "\n";
  return 0;
}


// The shape of a decoded silhouette: alpha 128 or more is inside.
TShapePiece ShapeOf(const TMemoryDIB& Mask) {
  TShapePiece piece;
  piece.Width = Mask.Width();
  piece.Height = Mask.Height();
  const std::vector<TRect> rects = RectsOfMask(Mask.Width(), Mask.Height(), [&](Integer x, Integer y) {
    return Mask.ScanLine(y)[x * 4 + 3] >= 128;
  });
  piece.Rects = rects.size();
  if (rects.empty()) return piece;
  piece.Value = BuildFormShape(rects);
  TRect bound = rects.front();
  for (const TRect& r : rects)
    bound = {std::min(bound.Left, r.Left), std::min(bound.Top, r.Top), std::max(bound.Right, r.Right),
             std::max(bound.Bottom, r.Bottom)};
  piece.Bounds = bound;
  return piece;
}

// The shaper's value replaced by (or given) Value.
std::vector<Byte> Reshaped(const std::vector<Byte>& Binary, const TFoundShaper& Shaper, const std::vector<Byte>& Value) {
  TMemoryStream encoded;
  {
    TWriter w(encoded);
    if (Shaper.ValueStart < 0) w.WriteStr("FormShape");
    w.WriteBinary(Value);
  }
  const Int64 from = Shaper.ValueStart >= 0 ? Shaper.ValueStart : Shaper.PropertiesEnd;
  const Int64 to = Shaper.ValueStart >= 0 ? Shaper.ValueEnd : Shaper.PropertiesEnd;
  return SpliceBinary(Binary, from, to, encoded.Bytes());
}

}  // namespace

TShapePiece ShapeOfMask(const std::string& MaskPath, TPieceCache<TShapePiece>* Cache) {
  const std::vector<Byte> png = ReadFileBytes(MaskPath);
  auto make = [&] {
    TMemoryDIB mask;
    DecodePng(png, MaskPath, mask);
    return ShapeOf(mask);
  };
  if (!Cache) return make();
  std::string key;
  AppendKey(key, png.data(), png.size());
  return Cache->Get(key, make);
}

std::vector<Byte> SetFormShape(const std::vector<Byte>& Binary, const std::string& Name, const std::string& Shaper,
                               const std::vector<Byte>& Value) {
  RegisterControlsClasses();
  TShaperFinder finder(Shaper);
  WalkBinary(Binary, Name, finder);
  if (!finder.Ok()) throw EInvalidArgument(Name + ": no component named " + Shaper);
  if (!IsShaperClass(finder.Found.ClassName))
    throw EInvalidArgument(Name + ": " + Shaper + " is a " + finder.Found.ClassName + ", not a form shaper");
  return Reshaped(Binary, finder.Found, Value);
}

int ImportShape(const std::string& Path, const std::string& Name, const std::string& MaskPath,
                const std::string& OutPath, std::ostream& out, std::ostream& err, bool CheckSize) {
  RegisterControlsClasses();
  TStoredForm form;
  const TFoundShaper shaper = FindShaper(Path, Name, form);

  TMemoryDIB mask;
  DecodePng(MaskPath, mask);
  // The silhouette is taken pixel for pixel, so it must be drawn at the size of what it shapes.
  TShapeTarget target;
  try {
    if (CheckSize) target = ShapeTargetOf(Path, Name);
  } catch (const Exception& e) {
    err << "veneer shape: the size of the shaped window is not known, so the mask is taken as it is (" << e.Message()
        << ")\n";
  }
  if (target.Width > 0 && (mask.Width() != target.Width || mask.Height() != target.Height))
    throw EInvalidArgument(MaskPath + " is " + std::to_string(mask.Width()) + " x " + std::to_string(mask.Height()) +
                           ", but " + target.What + " is " + std::to_string(target.Width) + " x " +
                           std::to_string(target.Height) + ": draw the mask at that size");
  const TShapePiece shape = ShapeOf(mask);
  if (shape.Value.empty())
    throw EInvalidArgument(MaskPath + ": no pixel has an alpha of 128 or more, so there is no shape");
  SaveStoredForm(Reshaped(form.Binary, shaper, shape.Value), form.Format, OutPath, out);

  // With the form going to standard output, the summary goes to standard error.
  (OutPath == "-" ? err : out) << Name << ": " << shape.Rects << (shape.Rects == 1 ? " rectangle" : " rectangles")
      << ", bounds " << Bounds(shape.Bounds) << ", " << shape.Value.size() << " bytes\n";
  return 0;
}

int ShapeCommand(Args args, std::ostream& out, std::ostream& err) {
  const auto line = ToolCommandLine("shape", "the window shape of a form shaper, from and to PNG silhouettes");
  CLI::App& app = line->App();
  app.require_subcommand(1, 1);
  std::string form, shaper, mask, outPath;
  CLI::App* import = AddToolSubcommand(*line, app, "shape", "import", "make a shaper's window shape from a PNG silhouette");
  import->add_option("FORM", form, "the stored form")->required();
  import->add_option("SHAPER", shaper, "the form shaper's name")->required();
  import->add_option("MASK.png", mask, "the silhouette: alpha 128 or more inside")->required();
  import->add_option("OUT", outPath, "the stored form to write")->required();
  CLI::App* exportShape = AddToolSubcommand(*line, app, "shape", "export", "draw a shaper's stored window shape as a PNG");
  exportShape->add_option("FORM", form, "the stored form")->required();
  exportShape->add_option("SHAPER", shaper, "the form shaper's name")->required();
  exportShape->add_option("OUT.png", outPath, "the picture to write")->required();
  return line->Run(args, out, err, [&] {
    if (import->parsed()) return ImportShape(form, shaper, mask, outPath, out, err);
    return Export(form, shaper, outPath, out, err);
  });
}

}  // namespace veneer::tools
