#pragma once
// Stored forms as the tools handle them: read in any of their shapes as a bare binary component
// stream, walked object by object without needing their classes (a visitor reads the
// properties it wants, the rest are skipped), and written back in the shape they came in. So
// the tools read and rewrite parts of forms whose other classes they do not know, leaving every
// other byte as it was.

#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/ObjectText.h"
#include "platform/core/SysUtils.h"
#include "platform/core/Types.h"

namespace veneer {
class TMemoryStream;
class TReader;
}

namespace veneer::tools {

/// The object a walk is in.
struct TWalkedObject {
  std::string ClassName;
  std::string Name;
  int Depth = 0;
};

class TFormVisitor {
public:
  virtual ~TFormVisitor() = default;
  virtual void BeginObject(const TWalkedObject& Object) { (void)Object; }
  /// Reader stands at the value of property Name, whose name begins at Start. Return false to
  /// have the value skipped; return true after reading the whole value.
  virtual bool Property(const TWalkedObject& Object, const std::string& Name, Int64 Start, TReader& Reader) {
    (void)Object, (void)Name, (void)Start, (void)Reader;
    return false;
  }
  /// Reader stands at the end of the object's property list (where new properties would go).
  virtual void EndProperties(const TWalkedObject& Object, TReader& Reader) { (void)Object, (void)Reader; }
};

/// Whether a stored object of class ClassName is a T: a registered class derived from it, or,
/// when the class is not registered, one named Name.
template <class T>
[[nodiscard]] bool IsStoredClass(const std::string& ClassName, std::string_view Name) {
  if (TClass c = GetClass(ClassName)) return c->InheritsFrom(T::StaticClass());
  return SameText(ClassName, Name);
}

/// Binary with its bytes From..To (To not included; From == To inserts) replaced by Bytes.
[[nodiscard]] std::vector<Byte> SpliceBinary(const std::vector<Byte>& Binary, Int64 From, Int64 To,
                                             std::span<const Byte> Bytes);

/// Reads the signature, then every object depth first (nesting is limited to 64 levels).
void WalkForm(TReader& Reader, TFormVisitor& Visitor);

/// A form file as a bare binary component stream, and the shape it was stored in.
struct TStoredForm {
  TFormStreamFormat Format = fsUnknown;
  std::vector<Byte> Binary;
};

/// Where reading the stored form Input (the bytes of its file) fails, for the message of a
/// stream error: " at offset N (the end of the data), in Object.Property, whose value starts at
/// offset S", offsets counted in the file. Empty for a text form or one that reads.
[[nodiscard]] std::string ReadFailureContext(const TMemoryStream& Input);

/// Reads the form at Path ("-": standard input) and walks it with Visitor. A file that holds no
/// form, or a damaged one, raises EInvalidArgument naming the file.
TStoredForm LoadStoredForm(const std::string& Path, TFormVisitor& Visitor);
/// Walks the bare binary stream Binary with Visitor; a damaged one raises EInvalidArgument naming
/// Name, as LoadStoredForm names the file.
void WalkBinary(const std::vector<Byte>& Binary, const std::string& Name, TFormVisitor& Visitor);
/// Writes a bare binary stream to Path in the shape Format (text, resource-wrapped or bare),
/// through a temporary file renamed on success ("-": to Out).
void SaveStoredForm(const std::vector<Byte>& Binary, TFormStreamFormat Format, const std::string& Path,
                    std::ostream& Out);

}  // namespace veneer::tools
