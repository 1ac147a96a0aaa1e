/*
 * Turns a stored form of any shape into a bare binary stream, walks its objects recursively while
 * a visitor looks at the properties, and converts edited bytes back to a chosen shape. Loading
 * converts first and walks second, so offsets a visitor notes index the returned binary and can be
 * handed to the splice function. When a walk fails on a stream error, the input is walked again
 * with a visitor that only records its place, and that place is added to the message.
 */
#include "tools/StoredForm.h"

#include "platform/core/Exceptions.h"
#include "platform/core/Filer.h"
#include "platform/core/Stream.h"
#include "tools/Commands.h"

namespace veneer::tools {

namespace {

void WalkObject(TReader& Reader, TFormVisitor& Visitor, int Depth) {
  // The root has depth 0, so an object at depth 64 still reads and one at 65 raises. This bounds
  // the recursion, whose depth the data decides.
  if (Depth > 64) throw EReadError("Components nested too deeply");
  TFilerFlags flags = 0;
  Integer childPos = 0;
  Reader.ReadPrefix(flags, childPos);
  TWalkedObject object;
  object.ClassName = Reader.ReadStr();
  object.Name = Reader.ReadStr();
  object.Depth = Depth;
  Visitor.BeginObject(object);
  while (!Reader.EndOfList()) {
    // Taken before the name is read, so a splice starting here covers the name as well as the
    // value.
    const Int64 start = Reader.Position();
    const std::string prop = Reader.ReadPropertyName();
    // A visitor that returns true must have consumed the whole value, or the next pass would read
    // a name from the middle of it.
    if (!Visitor.Property(object, prop, start, Reader)) Reader.SkipValue();
  }
  // Called before the list's end marker is consumed, so the reader's position here is where a new
  // property can be inserted.
  Visitor.EndProperties(object, Reader);
  Reader.ReadValue();  // end of the properties
  while (!Reader.EndOfList()) WalkObject(Reader, Visitor, Depth + 1);
  Reader.ReadValue();  // end of the children
}

// Remembers what a walk was reading, so that a failure can say where.
class TPlaceVisitor : public TFormVisitor {
public:
  std::string Object, Name;
  Int64 Start = -1;
  void BeginObject(const TWalkedObject& O) override {
    Object = O.Name.empty() ? O.ClassName : O.Name;
    Name.clear();
    Start = -1;
  }
  bool Property(const TWalkedObject&, const std::string& Property, Int64 At, TReader&) override {
    Name = Property;
    Start = At;
    return false;
  }
  void EndProperties(const TWalkedObject&, TReader&) override {
    // Cleared so that a failure after the last property is not blamed on it.
    Name.clear();
    Start = -1;
  }
};

}  // namespace

std::string ReadFailureContext(const TMemoryStream& Input) {
  // Working on a copy leaves the caller's stream position alone.
  TMemoryStream copy(Input.Bytes());
  const TFormStreamFormat format = copy.Size() ? DetectFormFormat(copy) : fsUnknown;
  if (format != fsBinary && format != fsResource) return {};
  copy.SetPosition(0);
  try {
    // The header stays in the copy and is only read past, so later offsets still count from the
    // start of the file.
    if (format == fsResource) ReadResourceHeader(copy);
  } catch (const Exception&) {
    return " at offset 0 (the resource header)";
  }
  TPlaceVisitor place;
  TReader reader(copy, 4096);
  try {
    WalkForm(reader, place);
    return {};
  } catch (const Exception&) {
  }
  const Int64 at = reader.Position();
  std::string where = " at offset " + std::to_string(at);
  if (at >= copy.Size()) where += " (the end of the data: the form is cut short)";
  if (!place.Object.empty()) {
    where += ", in " + place.Object;
    if (!place.Name.empty())
      where += "." + place.Name + ", whose value starts at offset " + std::to_string(place.Start);
  }
  return where;
}

void WalkForm(TReader& Reader, TFormVisitor& Visitor) {
  Reader.ReadSignature();
  WalkObject(Reader, Visitor, 0);
}

TStoredForm LoadStoredForm(const std::string& Path, TFormVisitor& Visitor) {
  TMemoryStream input;
  LoadInput(Path, input);
  TStoredForm form;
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
    WalkForm(reader, Visitor);
  } catch (const EStreamError& e) {
    // Given the original input, not the converted binary, so the offsets match the file on disk.
    throw EInvalidArgument(Path + ": " + e.Message() + ReadFailureContext(input));
  } catch (const EParserError& e) {
    throw EInvalidArgument(Path + ": " + e.Message());
  } catch (const EPropertyError& e) {
    throw EInvalidArgument(Path + ": " + e.Message());
  }
  return form;
}

void WalkBinary(const std::vector<Byte>& Binary, const std::string& Name, TFormVisitor& Visitor) {
  TMemoryStream walk(Binary);
  TReader reader(walk);
  try {
    WalkForm(reader, Visitor);
  } catch (const EStreamError& e) {
    throw EInvalidArgument(Name + ": " + e.Message() + ReadFailureContext(walk));
  } catch (const EPropertyError& e) {
    throw EInvalidArgument(Name + ": " + e.Message());
  }
}

void SaveStoredForm(const std::vector<Byte>& Binary, TFormStreamFormat Format, const std::string& Path,
                    std::ostream& Out) {
  // The conversion finishes in memory before any output is started, so a form that fails to
  // convert writes nothing.
  TMemoryStream binary(Binary), shaped;
  if (Format == fsText || Format == fsUTF8Text)
    FormToText(binary, shaped);
  else
    FormToBinary(binary, shaped, Format == fsResource);
  WriteOutput(Path, Out, [&](TStream& s) { shaped.SaveToStream(s); });
}

// Needs 0 <= From <= To <= the size of Binary. With 10 bytes, From 4, To 6 and 3 new bytes, the
// result is 4 + 3 + 4 = 11 bytes. Offsets past To shift, so several splices from one walk must go
// from the last to the first.
std::vector<Byte> SpliceBinary(const std::vector<Byte>& Binary, Int64 From, Int64 To,
                               std::span<const Byte> Bytes) {
  std::vector<Byte> result(Binary.begin(), Binary.begin() + std::ptrdiff_t(From));
  result.insert(result.end(), Bytes.begin(), Bytes.end());
  result.insert(result.end(), Binary.begin() + std::ptrdiff_t(To), Binary.end());
  return result;
}

}  // namespace veneer::tools
