#include "controls/LoadForm.h"

#include <charconv>
#include <memory>
#include <sstream>

#include "controls/ControlsClasses.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "platform/core/SysUtils.h"

namespace veneer {

namespace {

// The object and property a binary stream's reading had reached at offset At.
struct TPlace {
  std::string Object, Property;
};

// Walks one object of the stream until offset At; true once At is reached (Place then says
// where it is).
bool WalkTo(TReader& Reader, Int64 At, TPlace& Place, int Depth) {
  if (Depth > 64) throw EReadError("Components nested too deeply");
  TFilerFlags flags = 0;
  Integer childPos = 0;
  Reader.ReadPrefix(flags, childPos);
  const std::string className = Reader.ReadStr();
  const std::string name = Reader.ReadStr();
  Place = {name.empty() ? className : name, {}};
  while (!Reader.EndOfList()) {
    // A failure right after the object's header is the object's (its class), not a property's.
    if (Reader.Position() >= At) return true;
    Place.Property = Reader.ReadPropertyName();
    if (Reader.Position() > At) return true;
    Reader.SkipValue();
    // The reader skips a value it cannot take before it fails, so a failure at the value's end
    // is still the property's.
    if (Reader.Position() >= At) return true;
  }
  Place.Property.clear();
  Reader.ReadValue();
  while (!Reader.EndOfList())
    if (WalkTo(Reader, At, Place, Depth + 1)) return true;
  Reader.ReadValue();
  return Reader.Position() > At;
}

// Where in Binary the reader failed: the object and property being read at offset At. Walking
// stops there or at the first damage, whichever comes first.
TPlace PlaceAt(const TMemoryStream& Binary, Int64 At) {
  TMemoryStream copy(Binary.Bytes());
  TReader reader(copy, 4096);
  TPlace place;
  try {
    reader.ReadSignature();
    WalkTo(reader, At, place, 0);
  } catch (const Exception&) {
  }
  return place;
}

bool StartsWithWord(std::string_view Line, std::string_view Word) {
  if (Line.size() < Word.size() || !SameText(Line.substr(0, Word.size()), Word)) return false;
  return Line.size() == Word.size() || Line[Word.size()] == ' ' || Line[Word.size()] == '=' ||
         Line[Word.size()] == ':' || Line[Word.size()] == '\t';
}

// Where reading the component stream Binary (from its payload on) fails; -1 when it reads.
Int64 DamageAt(const TMemoryStream& Binary) {
  TMemoryStream copy(Binary.Bytes());
  TReader reader(copy, 4096);
  TPlace place;
  try {
    reader.ReadSignature();
    WalkTo(reader, copy.Size() + 1, place, 0);
  } catch (const Exception&) {
    return reader.Position();
  }
  return -1;
}

// The 1-based line of a text form that holds Place: the line of the property inside the object's
// block, else the object's own line; 0 when the object is not found.
int TextLine(std::string_view Text, const TPlace& Place) {
  int line = 0, objectLine = 0;
  std::istringstream in{std::string(Text)};
  for (std::string s; std::getline(in, s);) {
    ++line;
    const std::string t = Trim(s);
    if (objectLine == 0) {
      for (const char* word : {"object ", "inherited ", "inline "}) {
        std::string_view rest(t);
        if (!StartsWithWord(rest, Trim(word))) continue;
        rest.remove_prefix(std::string_view(word).size());
        if (StartsWithWord(rest, Place.Object)) objectLine = line;
      }
      if (objectLine != 0 && Place.Property.empty()) return objectLine;
      continue;
    }
    if (StartsWithWord(t, "object") || StartsWithWord(t, "inherited") || StartsWithWord(t, "inline")) break;
    if (StartsWithWord(t, Place.Property)) return line;
  }
  return objectLine;
}

// "Line 12: Identifier expected" as the parser words it: 12 and the rest, or 0.
int ParserLine(const std::string& Message, std::string& Rest) {
  constexpr std::string_view kLine = "Line ";
  if (Message.rfind(kLine, 0) != 0) return 0;
  int line = 0;
  const char* first = Message.data() + kLine.size();
  const auto [end, ec] = std::from_chars(first, Message.data() + Message.size(), line);
  if (ec != std::errc() || end[0] != ':') return 0;
  Rest = Trim(std::string_view(end + 1));
  return line;
}

// The stored root's class name; empty when the stream does not say.
std::string RootClassName(const TMemoryStream& Binary) {
  TMemoryStream copy(Binary.Bytes());
  TReader reader(copy, 256);
  try {
    reader.ReadSignature();
    TFilerFlags flags = 0;
    Integer childPos = 0;
    reader.ReadPrefix(flags, childPos);
    return reader.ReadStr();
  } catch (const Exception&) {
    return {};
  }
}

TClass ChooseFormClass(const TLoadFormOptions& Options, const TMemoryStream& Binary) {
  if (Options.FormClass != nullptr) return Options.FormClass;
  if (TClass stored = GetClass(RootClassName(Binary));
      stored != nullptr && stored->InheritsFrom(TCustomForm::StaticClass()) && stored->NewComponent != nullptr)
    return stored;
  return TForm::StaticClass();
}

}  // namespace

TCustomForm* LoadForm(const std::string& FileName, const TLoadFormOptions& Options) {
  TMemoryStream input;
  input.LoadFromFile(FileName);
  return LoadForm(input, FileName, Options);
}

TCustomForm* LoadForm(TStream& Stream, const std::string& SourceName, const TLoadFormOptions& Options) {
  RegisterControlsClasses();
  TMemoryStream input;
  // CopyFrom takes a count of 0 for the whole stream, so an empty rest is not copied.
  if (const Int64 rest = Stream.Size() - Stream.Position(); rest > 0) input.CopyFrom(Stream, rest);
  input.SetPosition(0);
  const TFormStreamFormat format = input.Size() ? DetectFormFormat(input) : fsUnknown;
  const bool text = format == fsText || format == fsUTF8Text;
  // Where the component stream starts in the input: after the header of a resource-wrapped one.
  Int64 payload = 0;
  TMemoryStream binary;
  Int64 failedAt = -1;
  try {
    if (format == fsUnknown) throw EReadError("Invalid stream format (not a stored form)");
    if (format == fsResource) {
      ReadResourceHeader(input);
      payload = input.Position();
      input.SetPosition(0);
    }
    try {
      FormToBinary(input, binary, false);
    } catch (const EReadError&) {
      if (text) throw;
      // The damage of a binary form is found by walking it, which says where it is.
      binary.Clear();
      input.SetPosition(payload);
      if (input.Size() > payload) binary.CopyFrom(input, input.Size() - payload);
      failedAt = DamageAt(binary);
      throw;
    }
    binary.SetPosition(0);

    const TClass formClass = ChooseFormClass(Options, binary);
    if (!formClass->InheritsFrom(TCustomForm::StaticClass()) || formClass->NewComponent == nullptr)
      throw EInvalidCast("Invalid class typecast");
    std::unique_ptr<TComponent> created(As<TComponent>(formClass->NewComponent(Application)));
    TCustomForm* form = As<TCustomForm>(created.get());
    if (Options.Designing) form->SetDesigning(true);
    TReader reader(binary, 4096);
    // A second form read from the same stored form gets a name of its own (Name_1, Name_2...),
    // as the application cannot own two components of one name.
    reader.OnSetName = [form](TReader&, TComponent* Component, std::string& Name) {
      if (Component != form || Name.empty() || Application->FindComponent(Name) == nullptr) return;
      for (int i = 1;; ++i)
        if (Application->FindComponent(Name + "_" + std::to_string(i)) == nullptr) {
          Name += "_" + std::to_string(i);
          return;
        }
    };
    if (formClass == TForm::StaticClass() || formClass == TCustomForm::StaticClass())
      reader.OnFindMethod = [](TReader&, const std::string&, bool& Error) { Error = false; };
    try {
      reader.ReadRootComponent(form);
    } catch (...) {
      failedAt = reader.Position();
      throw;
    }
    if (form->OnCreate) form->OnCreate(form);
    created.release();
    if (Application->MainForm() == nullptr) Application->SetMainForm(form);
    return form;
  } catch (Exception& e) {
    std::string rest = e.Message();
    if (const int line = text ? ParserLine(e.Message(), rest) : 0) {
      e.SetMessage(SourceName + ":" + std::to_string(line) + ": " + rest);
    } else if (failedAt >= 0) {
      const TPlace place = PlaceAt(binary, failedAt);
      const int line = text ? TextLine(std::string_view(reinterpret_cast<const char*>(input.Memory()),
                                                        size_t(input.Size())), place)
                            : 0;
      std::string where = line ? SourceName + ":" + std::to_string(line)
                               : SourceName + ": offset " + std::to_string(payload + failedAt);
      std::string in;
      if (!place.Object.empty()) in = " (in " + place.Object + (place.Property.empty() ? "" : "." + place.Property) + ")";
      e.SetMessage(where + ": " + e.Message() + in);
    } else {
      e.SetMessage(SourceName + ": " + e.Message());
    }
    throw;
  }
}

}  // namespace veneer
