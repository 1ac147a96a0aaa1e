#include "tools/TextFormEdit.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "cli/OutputFile.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FilerTypes.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "platform/core/SysUtils.h"

namespace veneer::tools {

namespace {

// The four properties an edit sets, in the order missing ones are added.
constexpr const char* kBoundNames[4] = {"Left", "Top", "Width", "Height"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsHexDigit(char c) { return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }
// What the form parser passes over between tokens (line breaks included).
bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0' || c == '\r' || c == '\n';
}
bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0'; }

// One property line of an object: where its name starts and where its value lies.
struct TPropertySpan {
  int Bound = -1;  // index into kBoundNames, -1 for every other property
  size_t NameStart = 0, ValueStart = 0, ValueEnd = 0;
};

// One object block as the scan found it.
struct TObjectSpan {
  std::string Name;
  size_t HeaderStart = 0, HeaderEnd = 0;
  std::vector<TPropertySpan> Properties;
  size_t FirstChildStart = std::string::npos;
};

// Walks a text form that the form parser has accepted, token by token as the parser reads it,
// and records where each object's properties are. It reads no values: a value is only passed
// over, whatever lines it spans.
class TFormScanner {
public:
  explicit TFormScanner(std::string_view Text) : T(Text) {
    if (T.size() >= 3 && std::memcmp(T.data(), "\xEF\xBB\xBF", 3) == 0) Pos = 3;
    Next();
  }

  std::vector<TObjectSpan> Scan() {
    Object(0);
    return std::move(Objects);
  }

  // The 1-based line of offset At, counted as the parser counts (CRLF, LF or a lone CR).
  int LineOf(size_t At) const {
    int line = 1;
    for (size_t i = 0; i < At && i < T.size(); ++i)
      if (T[i] == '\n' || (T[i] == '\r' && (i + 1 >= T.size() || T[i + 1] != '\n'))) ++line;
    return line;
  }

private:
  enum TKind { kEnd, kIdent, kString, kNumber, kChar };

  [[noreturn]] void Fail(const char* What) const {
    throw EInvalidArgument("Line " + std::to_string(LineOf(Start)) + ": " + What);
  }

  bool IsChar(char c) const { return Kind == kChar && T[Start] == c; }
  bool IsWord(std::string_view Word) const { return Kind == kIdent && SameText(Word_(), Word); }
  std::string_view Word_() const { return T.substr(Start, Pos - Start); }
  bool EqualsFollows() const {
    size_t p = Pos;
    while (p < T.size() && IsBlank(T[p])) ++p;
    return p < T.size() && T[p] == '=';
  }
  bool AtObject() const {
    return (IsWord("object") || IsWord("inherited") || IsWord("inline")) && !EqualsFollows();
  }
  bool AtEndWord() const { return IsWord("end") && !EqualsFollows(); }

  void SkipDigits() {
    while (Pos < T.size() && IsDigit(T[Pos])) ++Pos;
  }

  // Moves to the next token; Start..Pos is its text.
  void Next() {
    while (Pos < T.size() && IsBlank(T[Pos])) ++Pos;
    Start = Pos;
    if (Pos >= T.size()) {
      Kind = kEnd;
      return;
    }
    const char c = T[Pos];
    if (IsIdentStart(Byte(c))) {
      // A dotted name (Font.Style) is one token.
      do ++Pos;
      while (Pos < T.size() && (IsIdentChar(Byte(T[Pos])) ||
                                (T[Pos] == '.' && Pos + 1 < T.size() && IsIdentStart(Byte(T[Pos + 1])))));
      Kind = kIdent;
    } else if (c == '\'' || c == '#') {
      for (;;) {
        if (Pos < T.size() && T[Pos] == '#') {
          ++Pos;
          if (Pos < T.size() && T[Pos] == '$') {
            ++Pos;
            while (Pos < T.size() && IsHexDigit(T[Pos])) ++Pos;
          } else {
            SkipDigits();
          }
        } else if (Pos < T.size() && T[Pos] == '\'') {
          ++Pos;
          while (Pos < T.size() && T[Pos] != '\'' && T[Pos] != '\r' && T[Pos] != '\n') ++Pos;
          if (Pos >= T.size() || T[Pos] != '\'') Fail("Unterminated string");
          ++Pos;  // a doubled quote reopens the string on the next turn
        } else {
          break;
        }
      }
      Kind = kString;
    } else if (c == '$') {
      ++Pos;
      while (Pos < T.size() && IsHexDigit(T[Pos])) ++Pos;
      Kind = kNumber;
    } else if (IsDigit(c) || (c == '-' && Pos + 1 < T.size() && IsDigit(T[Pos + 1]))) {
      ++Pos;
      SkipDigits();
      if (Pos + 1 < T.size() && T[Pos] == '.' && IsDigit(T[Pos + 1])) {
        ++Pos;
        SkipDigits();
      }
      if (Pos < T.size() && (T[Pos] == 'e' || T[Pos] == 'E')) {
        size_t p = Pos + 1;
        if (p < T.size() && (T[p] == '+' || T[p] == '-')) ++p;
        if (p < T.size() && IsDigit(T[p])) {
          Pos = p;
          SkipDigits();
        }
      }
      if (Pos < T.size()) {
        const char suffix = char(T[Pos] | 0x20);  // a float's type: single, currency, date, float
        if (suffix == 's' || suffix == 'c' || suffix == 'd' || suffix == 'f') ++Pos;
      }
      Kind = kNumber;
    } else {
      ++Pos;
      Kind = kChar;
    }
  }

  void Expect(bool Ok, const char* What) const {
    if (!Ok) Fail(What);
  }

  void Object(int Depth) {
    Expect(Depth <= 256, "Objects nested too deeply");
    Expect(AtObject(), "'object', 'inherited' or 'inline' expected");
    const size_t index = Objects.size();
    Objects.emplace_back();
    Objects[index].HeaderStart = Start;
    Next();
    Expect(Kind == kIdent, "Identifier expected");
    std::string first(Word_());
    Objects[index].HeaderEnd = Pos;
    Next();
    if (IsChar(':')) {
      Next();
      Expect(Kind == kIdent, "Identifier expected");
      Objects[index].Name = std::move(first);
      Objects[index].HeaderEnd = Pos;
      Next();
    }
    if (IsChar('[')) {
      Next();
      Expect(Kind == kNumber, "Number expected");
      Next();
      Expect(IsChar(']'), "']' expected");
      Objects[index].HeaderEnd = Pos;
      Next();
    }
    while (!AtEndWord() && !AtObject()) {
      Expect(Kind != kEnd, "'end' expected");
      TPropertySpan p;
      p.NameStart = Start;
      Expect(Kind == kIdent, "Identifier expected");
      for (int b = 0; b < 4; ++b)
        if (SameText(Word_(), kBoundNames[b])) p.Bound = b;
      Next();
      Expect(IsChar('='), "'=' expected");
      Next();
      p.ValueStart = Start;
      p.ValueEnd = Value(Depth + 1);
      Objects[index].Properties.push_back(p);
    }
    if (AtObject()) Objects[index].FirstChildStart = Start;
    while (AtObject()) Object(Depth + 1);
    // After the children "end" closes the object even when '=' follows, as the parser reads it.
    Expect(IsWord("end"), "'end' expected");
    Next();
  }

  // Passes over one value; returns the offset just behind it.
  size_t Value(int Depth) {
    Expect(Depth <= 256, "Values nested too deeply");
    size_t end = Pos;
    switch (Kind) {
      case kNumber:
      case kIdent:
        Next();
        return end;
      case kString:
        Next();
        while (IsChar('+')) {
          Next();
          Expect(Kind == kString, "String expected");
          end = Pos;
          Next();
        }
        return end;
      default: break;
    }
    if (IsChar('[')) {
      Next();
      while (!IsChar(']')) {
        Expect(Kind != kEnd, "']' expected");
        Next();
      }
    } else if (IsChar('(')) {
      Next();
      while (!IsChar(')')) {
        Expect(Kind != kEnd, "')' expected");
        Value(Depth + 1);
      }
    } else if (IsChar('{')) {
      while (Pos < T.size() && T[Pos] != '}') ++Pos;
      Expect(Pos < T.size(), "Invalid binary value");
      ++Pos;
    } else if (IsChar('<')) {
      Next();
      while (!IsChar('>')) {
        Expect(IsWord("item"), "'item' expected");
        Next();
        if (IsChar('[')) {
          Next();
          Next();
          Expect(IsChar(']'), "']' expected");
          Next();
        }
        while (!AtEndWord()) {
          Expect(Kind == kIdent, "Identifier expected");
          Next();
          Expect(IsChar('='), "'=' expected");
          Next();
          Value(Depth + 1);
        }
        Next();
      }
    } else {
      Fail("Invalid property value");
    }
    end = Pos;
    Next();
    return end;
  }

  std::string_view T;
  size_t Pos = 0, Start = 0;
  TKind Kind = kEnd;
  std::vector<TObjectSpan> Objects;
};

// The blanks that open the line holding offset At, when nothing else comes before At on it.
bool IndentOf(std::string_view Text, size_t At, std::string& Indent) {
  size_t lineStart = At;
  while (lineStart > 0 && Text[lineStart - 1] != '\n' && Text[lineStart - 1] != '\r') --lineStart;
  for (size_t i = lineStart; i < At; ++i)
    if (!IsLineBlank(Text[i])) return false;
  Indent.assign(Text.substr(lineStart, At - lineStart));
  return true;
}

struct TSplice {
  size_t From, To;
  std::string With;
};

// The new lines of Object's missing bounds, placed after its last property line (or its header)
// and indented like its properties; on one line with what follows when the line goes on.
void AddMissing(std::string_view Text, const TObjectSpan& Object, const TBoundsEdit& Edit,
                const bool (&Present)[4], std::vector<TSplice>& Splices) {
  const Integer values[4] = {Edit.Left, Edit.Top, Edit.Width, Edit.Height};
  const size_t after = Object.Properties.empty() ? Object.HeaderEnd : Object.Properties.back().ValueEnd;
  size_t p = after;
  while (p < Text.size() && IsLineBlank(Text[p])) ++p;
  // An accepted form ends in "end", so a value or header always has a line break or more text
  // after it.
  const bool lineGoesOn = p >= Text.size() || (Text[p] != '\r' && Text[p] != '\n');
  std::string added;
  if (lineGoesOn) {
    for (int b = 0; b < 4; ++b)
      if (!Present[b]) added += std::string(" ") + kBoundNames[b] + " = " + std::to_string(values[b]);
    Splices.push_back({after, after, std::move(added)});
    return;
  }
  const std::string lineBreak =
      Text[p] == '\r' && p + 1 < Text.size() && Text[p + 1] == '\n' ? "\r\n" : std::string(1, Text[p]);
  const size_t at = p + lineBreak.size();
  std::string indent;
  bool found = false;
  for (const TPropertySpan& property : Object.Properties)
    if ((found = IndentOf(Text, property.NameStart, indent))) break;
  if (!found && Object.FirstChildStart != std::string::npos) found = IndentOf(Text, Object.FirstChildStart, indent);
  if (!found) {
    if (!IndentOf(Text, Object.HeaderStart, indent)) indent.clear();
    indent += "  ";
  }
  for (int b = 0; b < 4; ++b)
    if (!Present[b]) added += indent + kBoundNames[b] + " = " + std::to_string(values[b]) + lineBreak;
  Splices.push_back({at, at, std::move(added)});
}

}  // namespace

std::string SetBoundsInTextForm(std::string_view Text, std::span<const TBoundsEdit> Edits) {
  // The form parser decides whether the text is a form, and words the error as loading would.
  try {
    TMemoryStream in(std::span<const Byte>(reinterpret_cast<const Byte*>(Text.data()), Text.size())), out;
    ObjectTextToBinary(in, out);
  } catch (const Exception& e) {
    throw EInvalidArgument("Not a text form: " + e.Message());
  }
  TFormScanner scanner(Text);
  const std::vector<TObjectSpan> objects = scanner.Scan();

  // Names compare as the toolkit compares component names, ignoring case; a later edit of the
  // same object wins.
  struct TLess {
    bool operator()(const std::string& A, const std::string& B) const { return CompareText(A, B) < 0; }
  };
  std::map<std::string, const TBoundsEdit*, TLess> wanted;
  for (const TBoundsEdit& edit : Edits) {
    if (edit.Name.empty()) throw EInvalidArgument("An edit of the text form names no object");
    wanted[edit.Name] = &edit;
  }
  std::map<std::string, const TObjectSpan*, TLess> found;
  std::vector<TSplice> splices;
  for (const TObjectSpan& object : objects) {
    const auto it = object.Name.empty() ? wanted.end() : wanted.find(object.Name);
    if (it == wanted.end()) continue;
    if (const auto [first, isNew] = found.emplace(object.Name, &object); !isNew)
      throw EInvalidArgument(first->second->Name + " is named twice in the text form (lines " +
                             std::to_string(scanner.LineOf(first->second->HeaderStart)) + " and " +
                             std::to_string(scanner.LineOf(object.HeaderStart)) + ")");
    const TBoundsEdit& edit = *it->second;
    const Integer values[4] = {edit.Left, edit.Top, edit.Width, edit.Height};
    bool present[4] = {};
    for (const TPropertySpan& property : object.Properties) {
      if (property.Bound < 0) continue;
      present[property.Bound] = true;
      splices.push_back({property.ValueStart, property.ValueEnd, std::to_string(values[property.Bound])});
    }
    if (!std::all_of(std::begin(present), std::end(present), [](bool b) { return b; }))
      AddMissing(Text, object, edit, present, splices);
  }
  for (const auto& [name, edit] : wanted)
    if (!found.contains(name)) throw EInvalidArgument(edit->Name + " is not in the text form");

  std::sort(splices.begin(), splices.end(),
            [](const TSplice& a, const TSplice& b) { return a.From != b.From ? a.From < b.From : a.To < b.To; });
  std::string result;
  result.reserve(Text.size() + 64 * splices.size());
  size_t at = 0;
  for (const TSplice& s : splices) {
    result.append(Text.substr(at, s.From - at));
    result += s.With;
    at = s.To;
    // A number written right before a letter or a dot would read as one token with it
    // ("12s" is a float), so a blank keeps them apart.
    if (at < Text.size() && (IsIdentChar(Byte(Text[at])) || Text[at] == '.') && !s.With.empty() &&
        IsDigit(s.With.back()))
      result += ' ';
  }
  result.append(Text.substr(at));
  return result;
}

void WriteFileAtomically(const std::string& FileName, std::string_view Data) {
  try {
    cli::WriteFileAtomically(FileName, [&](TStream& Out) {
      if (!Data.empty()) Out.WriteBuffer(Data.data(), Int64(Data.size()));
    });
  } catch (const EInvalidArgument&) {
    throw;
  } catch (const Exception& e) {
    throw EInvalidArgument(e.Message());
  }
}

}  // namespace veneer::tools
