/*
 * Holds one table of classes keyed by upper-cased name and answers lookups of classes and
 * enumeration values. Registration follows the Parent links upward and stops at the first class
 * the table already holds, so a class brings its ancestors with it; lookups fold the name in the
 * same way before searching. Enumeration descriptions are built from the macro's argument text and
 * its value array, kept as two parallel vectors that are searched from the front.
 */
#include "platform/core/Object.h"

#include <map>

#include "platform/core/SysUtils.h"

namespace veneer {

namespace {

// Registered classes by upper-cased name.
std::map<std::string, TClass>& Registry() {
  // Built on the first call, so classes can be registered from static initializers of other source
  // files whatever their order.
  static std::map<std::string, TClass> registry;
  return registry;
}

}  // namespace

TClass TObject::StaticClass() {
  static const TClassInfo info = [] {
    TClassInfo i;
    i.Name = "TObject";
    i.NewObject = []() -> TObject* { return new TObject(); };
    return i;
  }();
  return &info;
}

bool TClassInfo::InheritsFrom(TClass Other) const {
  for (TClass c = this; c != nullptr; c = c->Parent)
    if (c == Other) return true;
  return false;
}

void RegisterClass(TClass AClass) {
  for (TClass c = AClass; c != nullptr; c = c->Parent) {
    auto [it, inserted] = Registry().try_emplace(UpperCase(c->Name), c);
    if (!inserted) {
      if (it->second == c) return;  // this class and its ancestors are known already
      throw EFilerError("A class named " + c->Name + " already exists");
    }
  }
}

void RegisterClasses(std::initializer_list<TClass> Classes) {
  for (TClass c : Classes) RegisterClass(c);
}

void UnRegisterClass(TClass AClass) {
  auto it = Registry().find(UpperCase(AClass->Name));
  // The pointer is compared too, so another class registered under the same name keeps its entry.
  if (it != Registry().end() && it->second == AClass) Registry().erase(it);
}

std::vector<TClass> RegisteredClasses() {
  std::vector<TClass> classes;
  classes.reserve(Registry().size());
  for (const auto& [name, c] : Registry()) classes.push_back(c);
  return classes;
}

TClass GetClass(std::string_view Name) {
  auto it = Registry().find(UpperCase(Name));
  return it == Registry().end() ? nullptr : it->second;
}

TClass FindClass(std::string_view Name) {
  TClass c = GetClass(Name);
  if (c == nullptr) throw EClassNotFound("Class " + std::string(Name) + " not found");
  return c;
}

std::string TEnumInfo::NameOf(Integer Value) const {
  // When two names share one value, the one listed first is returned.
  for (size_t i = 0; i < Values.size(); ++i)
    if (Values[i] == Value) return Names[i];
  return {};
}

Integer TEnumInfo::ValueOf(std::string_view Name) const {
  for (size_t i = 0; i < Names.size(); ++i)
    if (SameText(Names[i], Name)) return Values[i];
  return -1;
}

bool TEnumInfo::IsValid(Integer Value) const {
  for (Integer v : Values)
    if (v == Value) return true;
  return false;
}

namespace detail {

TEnumInfo MakeEnumInfo(const char* typeName, const char* names, const Integer* values, size_t count) {
  TEnumInfo info;
  info.Name = typeName;
  // names is the macro's argument list as written: "tmAuto, tmFixed".
  std::string_view rest(names);
  while (!rest.empty()) {
    const size_t comma = rest.find(',');
    info.Names.push_back(Trim(rest.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  info.Values.assign(values, values + count);
  // Names and Values must stay the same length, since NameOf and ValueOf use an index found in one
  // to read the other.
  info.Names.resize(count);
  return info;
}

}  // namespace detail

}  // namespace veneer
