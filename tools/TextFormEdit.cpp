#include "tools/TextFormEdit.h"

#include <algorithm>
#include <map>
#include <vector>

#include "cli/OutputFile.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FilerTypes.h"
#include "platform/core/ObjectText.h"
#include "platform/core/SysUtils.h"

namespace veneer::tools {

namespace {

// The four properties an edit sets, in the order missing ones are added.
constexpr const char* kBoundNames[4] = {"Left", "Top", "Width", "Height"};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }
bool IsLineBlank(char c) { return c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0'; }

// Which of kBoundNames a property is, -1 for every other.
int BoundOf(const TTextFormProperty& Property) {
  for (int b = 0; b < 4; ++b)
    if (SameText(Property.Name, kBoundNames[b])) return b;
  return -1;
}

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
void AddMissing(std::string_view Text, const TTextFormObject& Object, const TBoundsEdit& Edit,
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
  for (const TTextFormProperty& property : Object.Properties)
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
  // The form parser decides whether the text is a form, words the error as loading would, and
  // says where each object's properties lie.
  std::vector<TTextFormObject> objects;
  try {
    objects = TextFormLayout(Text);
  } catch (const Exception& e) {
    throw EInvalidArgument("Not a text form: " + e.Message());
  }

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
  std::map<std::string, const TTextFormObject*, TLess> found;
  std::vector<TSplice> splices;
  for (const TTextFormObject& object : objects) {
    const auto it = object.Name.empty() ? wanted.end() : wanted.find(object.Name);
    if (it == wanted.end()) continue;
    if (const auto [first, isNew] = found.emplace(object.Name, &object); !isNew)
      throw EInvalidArgument(first->second->Name + " is named twice in the text form (lines " +
                             std::to_string(first->second->HeaderLine) + " and " +
                             std::to_string(object.HeaderLine) + ")");
    const TBoundsEdit& edit = *it->second;
    const Integer values[4] = {edit.Left, edit.Top, edit.Width, edit.Height};
    bool present[4] = {};
    for (const TTextFormProperty& property : object.Properties) {
      const int bound = BoundOf(property);
      if (bound < 0) continue;
      present[bound] = true;
      splices.push_back({property.ValueStart, property.ValueEnd, std::to_string(values[bound])});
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
