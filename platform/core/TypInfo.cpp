/*
 * Gives access by name to the published properties, fields and methods of classes, and translates
 * integers such as colours to identifiers and back. A class gets its tables on first use: they
 * start as a copy of the parent's, then its publish procedure adds or replaces entries. The typed
 * getters and setters check a property's descriptor and call the accessor stored in it; the
 * overloads taking a name look the descriptor up first. Tables are cached on the class and
 * identifier maps sit in one shared registry, so lookups see just what was registered beforehand.
 */
#include "platform/core/TypInfo.h"

#include "platform/core/SysUtils.h"

namespace veneer {

namespace {

[[noreturn]] void KindError(const TPropInfo* p) {
  throw EPropertyError("Property " + p->Name + " is not of the requested kind");
}

[[noreturn]] void ReadOnlyError(const TPropInfo* p) {
  throw EPropertyError("Property " + p->Name + " is read-only");
}

// Turns the null that FindPropInfo gives for an unknown name into an exception, and returns the
// pointer so that calls can be chained.
const TPropInfo* Checked(const TPropInfo* p) {
  if (p == nullptr) throw EPropertyError("Property does not exist");
  return p;
}

// Puts the index under a high byte of 0xFF: index 15 becomes 0xFF00000F. The plain colours of the
// table have a zero high byte, so the two ranges don't meet.
constexpr TColor SysColor(int index) { return static_cast<TColor>(0xFF000000u | unsigned(index)); }

// The toolkit's colour names in the order it looks them up (the first name of a value wins).
const TIdentMapEntry kColors[] = {
    {0x000000, "clBlack"},
    {0x000080, "clMaroon"},
    {0x008000, "clGreen"},
    {0x008080, "clOlive"},
    {0x800000, "clNavy"},
    {0x800080, "clPurple"},
    {0x808000, "clTeal"},
    {0x808080, "clGray"},
    {0xC0C0C0, "clSilver"},
    {0x0000FF, "clRed"},
    {0x00FF00, "clLime"},
    {0x00FFFF, "clYellow"},
    {0xFF0000, "clBlue"},
    {0xFF00FF, "clFuchsia"},
    {0xFFFF00, "clAqua"},
    {0xFFFFFF, "clWhite"},
    {0xC0DCC0, "clMoneyGreen"},
    {0xF0CAA6, "clSkyBlue"},
    {0xF0FBFF, "clCream"},
    {0xA4A0A0, "clMedGray"},
    {SysColor(10), "clActiveBorder"},
    {SysColor(2), "clActiveCaption"},
    {SysColor(12), "clAppWorkSpace"},
    {SysColor(1), "clBackground"},
    {SysColor(15), "clBtnFace"},
    {SysColor(20), "clBtnHighlight"},
    {SysColor(16), "clBtnShadow"},
    {SysColor(18), "clBtnText"},
    {SysColor(9), "clCaptionText"},
    {SysColor(17), "clGrayText"},
    {SysColor(13), "clHighlight"},
    {SysColor(14), "clHighlightText"},
    {SysColor(11), "clInactiveBorder"},
    {SysColor(3), "clInactiveCaption"},
    {SysColor(19), "clInactiveCaptionText"},
    {SysColor(24), "clInfoBk"},
    {SysColor(23), "clInfoText"},
    {SysColor(4), "clMenu"},
    {SysColor(7), "clMenuText"},
    {SysColor(0), "clScrollBar"},
    {SysColor(21), "cl3DDkShadow"},
    {SysColor(22), "cl3DLight"},
    {SysColor(5), "clWindow"},
    {SysColor(6), "clWindowFrame"},
    {SysColor(8), "clWindowText"},
    {0x1FFFFFFF, "clNone"},
    {0x20000000, "clDefault"},
};

// Built on first call, so a registration made during static initialisation finds it ready whatever
// the order of the source files. TColor is always the first entry.
std::vector<TIntegerConsts>& IntegerConstsRegistry() {
  static std::vector<TIntegerConsts> registry = [] {
    std::vector<TIntegerConsts> r;
    r.push_back({"TColor", IdentToColor, ColorToIdent});
    return r;
  }();
  return registry;
}

// Ignores case and returns null when nothing matches. AddOrReplace keeps names unique within a
// list, so the first match is the only one.
template <class List>
auto FindByName(const List& list, std::string_view name) -> typename List::value_type {
  for (auto* item : list)
    if (SameText(item->Name, name)) return item;
  return nullptr;
}

// Own holds the ownership, list the lookup order. An entry of the same name is replaced in place:
// with Left and Caption inherited, a new Caption stays second. The replaced entry is not freed, as
// the parent's list may still point to it.
template <class Own, class List>
void AddOrReplace(Own& own, List& list, typename Own::value_type info) {
  // Taken before the move, which leaves info empty.
  auto* raw = info.get();
  own.push_back(std::move(info));
  for (auto& entry : list) {
    if (SameText(entry->Name, raw->Name)) {
      entry = raw;
      return;
    }
  }
  list.push_back(raw);
}

}  // namespace

// --- TPropInfo -------------------------------------------------------------------------------

bool TPropInfo::IsOrdinalKind() const {
  switch (Kind) {
    case pkOrdinal: case pkBoolean: case pkEnum: case pkSet: case pkChar: case pkInt64:
      return true;
    default:
      return false;
  }
}

// A descriptor normally carries the setter of its own kind, so finding any one of them is enough.
bool TPropInfo::IsWritable() const {
  return SetOrd || SetFloat || SetStr || SetObject || SetMethod;
}

// A false StoredConst settles it without a call. Otherwise the procedure decides, and without one
// the property is stored.
bool TPropInfo::IsStored(TObject* Instance) const {
  if (!StoredConst) return false;
  return !StoredProc || StoredProc(Instance);
}

// Named constants apply to plain ordinals only; enumerations, sets and the other kinds get null.
const TIntegerConsts* TPropInfo::IntegerConsts() const {
  return Kind == pkOrdinal ? FindIntegerConsts(TypeName) : nullptr;
}

// --- tables ----------------------------------------------------------------------------------

namespace detail {

// The returned reference survives the move, because the descriptor stays at its place on the heap
// while only its ownership changes hands.
TPropInfo& TClassTables::AddProp(std::unique_ptr<TPropInfo> Info) {
  TPropInfo& ref = *Info;
  AddOrReplace(OwnProps, Props, std::move(Info));
  return ref;
}

// The entry is owned like a published one but listed in Defined, so GetPropList and FindPropInfo
// don't see it until Publish is called for its name.
TPropInfo& TClassTables::AddDefined(std::unique_ptr<TPropInfo> Info) {
  TPropInfo& ref = *Info;
  AddOrReplace(OwnProps, Defined, std::move(Info));
  return ref;
}

// Defined is searched first, so a defined property wins over a published one of the same name. The
// descriptor is copied: changes made through the returned reference affect this class and its
// later descendants, not the parent it came from.
TPropInfo& TClassTables::Publish(std::string_view Name) {
  const TPropInfo* found = FindByName(Defined, Name);
  if (found == nullptr) found = FindByName(Props, Name);
  if (found == nullptr) throw EPropertyError("Property " + std::string(Name) + " is not defined");
  return AddProp(std::make_unique<TPropInfo>(*found));
}

void TClassTables::AddField(std::unique_ptr<TFieldInfo> Info) {
  AddOrReplace(OwnFields, Fields, std::move(Info));
}

void TClassTables::AddMethod(std::unique_ptr<TMethodInfo> Info) {
  AddOrReplace(OwnMethods, Methods, std::move(Info));
}

bool SetPublisher(TClass AClass, TPublishProc Publish) {
  AClass->Publish = Publish;
  // Drops the cached tables so that the next lookup runs the new procedure. Descendants whose
  // tables are already built keep their copies, so publishers have to be set before the first
  // lookup in a descendant.
  AClass->Tables.reset();
  return true;
}

// Builds the tables on demand, parents first through the recursion, and returns the cached ones
// afterwards.
const TClassTables& Tables(TClass AClass) {
  if (AClass->Tables) return *AClass->Tables;
  auto tables = std::make_shared<TClassTables>();
  tables->Class = AClass;
  if (AClass->Parent != nullptr) {
    const TClassTables& parent = Tables(AClass->Parent);
    // Only pointers are copied; the entries still belong to the parent's tables, which must live
    // as long as these.
    tables->Props = parent.Props;
    tables->Defined = parent.Defined;
    tables->Fields = parent.Fields;
    tables->Methods = parent.Methods;
  }
  if (AClass->Publish != nullptr) AClass->Publish(*tables);
  // Cached only after the publish procedure has finished, so one that throws leaves no half-filled
  // tables behind. For the same reason a publish procedure must not look up its own class: nothing
  // is cached yet, and it would be called again without end.
  AClass->Tables = tables;
  return *tables;
}

}  // namespace detail

// Inherited properties come first, in the parent's order, followed by those the class adds.
const std::vector<const TPropInfo*>& GetPropList(TClass AClass) { return detail::Tables(AClass).Props; }

const std::vector<const TPropInfo*>& GetPropList(const TObject* Instance) {
  return GetPropList(Instance->ClassType());
}

// Returns null for an unknown name; GetPropInfo is the variant that throws.
const TPropInfo* FindPropInfo(TClass AClass, std::string_view Name) {
  return FindByName(GetPropList(AClass), Name);
}

const TPropInfo* FindPropInfo(const TObject* Instance, std::string_view Name) {
  return FindPropInfo(Instance->ClassType(), Name);
}

const TPropInfo& GetPropInfo(TClass AClass, std::string_view Name) {
  const TPropInfo* p = FindPropInfo(AClass, Name);
  if (p == nullptr) throw EPropertyError("Property " + std::string(Name) + " does not exist");
  return *p;
}

bool IsPublishedProp(TClass AClass, std::string_view Name) { return FindPropInfo(AClass, Name) != nullptr; }

const std::vector<const TFieldInfo*>& GetFieldList(TClass AClass) { return detail::Tables(AClass).Fields; }

const TFieldInfo* FindFieldInfo(TClass AClass, std::string_view Name) {
  return FindByName(GetFieldList(AClass), Name);
}

const std::vector<const TMethodInfo*>& GetMethodList(TClass AClass) {
  return detail::Tables(AClass).Methods;
}

const TMethodInfo* FindMethodInfo(TClass AClass, std::string_view Name) {
  return FindByName(GetMethodList(AClass), Name);
}

// A null instance or an unknown name gives an empty TMethod, not an error.
TMethod MethodByName(TObject* Instance, std::string_view Name) {
  if (Instance == nullptr) return {};
  const TMethodInfo* m = FindMethodInfo(Instance->ClassType(), Name);
  return m != nullptr ? m->Bind(Instance) : TMethod{};
}

// --- generic access --------------------------------------------------------------------------

namespace {

// A property's reader of one kind, after the checks every typed getter makes: the property
// exists and has a reader of that kind.
template <class Getter>
const Getter& Reader(const TPropInfo* PropInfo, Getter TPropInfo::*Get) {
  Checked(PropInfo);
  // A property's kind is judged here by which accessor is filled, not by its Kind field.
  if (!(PropInfo->*Get)) KindError(PropInfo);
  return PropInfo->*Get;
}

// A property's writer of one kind: the reader's checks, then that the property is not read-only.
template <class Getter, class Setter>
const Setter& Writer(const TPropInfo* PropInfo, Getter TPropInfo::*Get, Setter TPropInfo::*Set) {
  // Checked first, so a setter of the wrong kind reports the kind and not a read-only property. It
  // also means that a property without a reader can't be set through these functions.
  Reader(PropInfo, Get);
  if (!(PropInfo->*Set)) ReadOnlyError(PropInfo);
  return PropInfo->*Set;
}

}  // namespace

Int64 GetOrdProp(TObject* Instance, const TPropInfo* PropInfo) {
  return Reader(PropInfo, &TPropInfo::GetOrd)(Instance);
}

void SetOrdProp(TObject* Instance, const TPropInfo* PropInfo, Int64 Value) {
  Writer(PropInfo, &TPropInfo::GetOrd, &TPropInfo::SetOrd)(Instance, Value);
}

double GetFloatProp(TObject* Instance, const TPropInfo* PropInfo) {
  return Reader(PropInfo, &TPropInfo::GetFloat)(Instance);
}

void SetFloatProp(TObject* Instance, const TPropInfo* PropInfo, double Value) {
  Writer(PropInfo, &TPropInfo::GetFloat, &TPropInfo::SetFloat)(Instance, Value);
}

std::string GetStrProp(TObject* Instance, const TPropInfo* PropInfo) {
  return Reader(PropInfo, &TPropInfo::GetStr)(Instance);
}

void SetStrProp(TObject* Instance, const TPropInfo* PropInfo, const std::string& Value) {
  Writer(PropInfo, &TPropInfo::GetStr, &TPropInfo::SetStr)(Instance, Value);
}

TObject* GetObjectProp(TObject* Instance, const TPropInfo* PropInfo) {
  return Reader(PropInfo, &TPropInfo::GetObject)(Instance);
}

void SetObjectProp(TObject* Instance, const TPropInfo* PropInfo, TObject* Value) {
  Writer(PropInfo, &TPropInfo::GetObject, &TPropInfo::SetObject)(Instance, Value);
}

TMethod GetMethodProp(TObject* Instance, const TPropInfo* PropInfo) {
  return Reader(PropInfo, &TPropInfo::GetMethod)(Instance);
}

void SetMethodProp(TObject* Instance, const TPropInfo* PropInfo, const TMethod& Value) {
  Writer(PropInfo, &TPropInfo::GetMethod, &TPropInfo::SetMethod)(Instance, Value);
}

// 64-bit properties share the ordinal accessors, which already carry Int64.
Int64 GetInt64Prop(TObject* Instance, const TPropInfo* PropInfo) { return GetOrdProp(Instance, PropInfo); }

void SetInt64Prop(TObject* Instance, const TPropInfo* PropInfo, Int64 Value) {
  SetOrdProp(Instance, PropInfo, Value);
}

std::string GetEnumProp(TObject* Instance, const TPropInfo* PropInfo) {
  Checked(PropInfo);
  // Booleans are answered here without consulting EnumType.
  if (PropInfo->Kind == pkBoolean) return GetOrdProp(Instance, PropInfo) ? "True" : "False";
  if (PropInfo->Kind != pkEnum) KindError(PropInfo);
  return PropInfo->EnumType->NameOf(Integer(GetOrdProp(Instance, PropInfo)));
}

void SetEnumProp(TObject* Instance, const TPropInfo* PropInfo, std::string_view Value) {
  Checked(PropInfo);
  if (PropInfo->Kind == pkBoolean) {
    if (SameText(Value, "True")) return SetOrdProp(Instance, PropInfo, 1);
    if (SameText(Value, "False")) return SetOrdProp(Instance, PropInfo, 0);
    throw EPropertyConvertError("Invalid property value");
  }
  if (PropInfo->Kind != pkEnum) KindError(PropInfo);
  const Integer v = PropInfo->EnumType->ValueOf(Value);
  // A negative result stands for an unknown name, unless the enumeration really has that negative
  // value.
  if (v < 0 && !PropInfo->EnumType->IsValid(v)) throw EPropertyConvertError("Invalid property value");
  SetOrdProp(Instance, PropInfo, v);
}

Int64 GetOrdProp(TObject* Instance, std::string_view Name) {
  // The address is that of the descriptor in the class's tables, not of a temporary, so it holds
  // for the call. An unknown name throws in GetPropInfo. The other overloads by name work the same
  // way.
  return GetOrdProp(Instance, &GetPropInfo(As<TObject>(Instance)->ClassType(), Name));
}
void SetOrdProp(TObject* Instance, std::string_view Name, Int64 Value) {
  SetOrdProp(Instance, &GetPropInfo(As<TObject>(Instance)->ClassType(), Name), Value);
}
double GetFloatProp(TObject* Instance, std::string_view Name) {
  return GetFloatProp(Instance, &GetPropInfo(As<TObject>(Instance)->ClassType(), Name));
}
void SetFloatProp(TObject* Instance, std::string_view Name, double Value) {
  SetFloatProp(Instance, &GetPropInfo(As<TObject>(Instance)->ClassType(), Name), Value);
}
std::string GetStrProp(TObject* Instance, std::string_view Name) {
  return GetStrProp(Instance, &GetPropInfo(As<TObject>(Instance)->ClassType(), Name));
}
void SetStrProp(TObject* Instance, std::string_view Name, const std::string& Value) {
  SetStrProp(Instance, &GetPropInfo(As<TObject>(Instance)->ClassType(), Name), Value);
}
TObject* GetObjectProp(TObject* Instance, std::string_view Name) {
  return GetObjectProp(Instance, &GetPropInfo(As<TObject>(Instance)->ClassType(), Name));
}
void SetObjectProp(TObject* Instance, std::string_view Name, TObject* Value) {
  SetObjectProp(Instance, &GetPropInfo(As<TObject>(Instance)->ClassType(), Name), Value);
}
TMethod GetMethodProp(TObject* Instance, std::string_view Name) {
  return GetMethodProp(Instance, &GetPropInfo(As<TObject>(Instance)->ClassType(), Name));
}
void SetMethodProp(TObject* Instance, std::string_view Name, const TMethod& Value) {
  SetMethodProp(Instance, &GetPropInfo(As<TObject>(Instance)->ClassType(), Name), Value);
}

// Names come out in the order of the element type: with values 0, 1 and 2, Bits = 5 gives the
// first and third names. Bits that match no element are dropped.
std::vector<std::string> SetToNames(const TEnumInfo& ElementType, Cardinal Bits) {
  std::vector<std::string> names;
  for (size_t i = 0; i < ElementType.Values.size(); ++i) {
    const Integer v = ElementType.Values[i];
    // The range test precedes the shift, which is undefined for negative counts and for 32 or
    // more.
    if (v >= 0 && v < 32 && (Bits & (Cardinal{1} << v)) != 0) names.push_back(ElementType.Names[i]);
  }
  return names;
}

// The reverse of SetToNames: names with the values 0 and 2 give 1 | 4 = 5. A repeated name changes
// nothing and an empty list gives 0, but one unknown name refuses the whole set.
Cardinal NamesToSet(const TEnumInfo& ElementType, std::span<const std::string> Names) {
  Cardinal bits = 0;
  for (const std::string& name : Names) {
    const Integer v = ElementType.ValueOf(name);
    if (v < 0 || v >= 32) throw EPropertyConvertError("Invalid property value");
    bits |= Cardinal{1} << v;
  }
  return bits;
}

bool IsStoredProp(TObject* Instance, const TPropInfo* PropInfo) {
  return Checked(PropInfo)->IsStored(Instance);
}

// Calls the accessors without the checks of the typed getters, so it relies on Kind agreeing with
// the accessor that is filled.
bool IsDefaultPropValue(TObject* Instance, const TPropInfo* PropInfo) {
  Checked(PropInfo);
  switch (PropInfo->Kind) {
    case pkOrdinal: case pkBoolean: case pkEnum: case pkSet: case pkChar:
      // Without a declared default no value counts as default, not even zero. The getter is then
      // not called at all.
      return PropInfo->HasDefault && PropInfo->GetOrd(Instance) == PropInfo->Default;
    case pkInt64:
      // Compared with zero, whatever Default holds; the kinds below likewise use their empty
      // value.
      return PropInfo->GetOrd(Instance) == 0;
    case pkFloat:
      return PropInfo->GetFloat(Instance) == 0.0;
    case pkString:
      return PropInfo->GetStr(Instance).empty();
    case pkClass: case pkComponent:
      return PropInfo->GetObject(Instance) == nullptr;
    case pkMethod:
      return !PropInfo->GetMethod(Instance).Assigned();
  }
  return false;
}

// --- identifier maps -------------------------------------------------------------------------

void RegisterIntegerConsts(const std::string& TypeName, TIdentToInt IdentToInt, TIntToIdent IntToIdent) {
  // Added at the back, where FindIntegerConsts starts its search, so a later registration for a
  // type overrides an earlier one. Adding may move the entries, so a pointer from
  // FindIntegerConsts should not be kept across it.
  IntegerConstsRegistry().push_back({TypeName, std::move(IdentToInt), std::move(IntToIdent)});
}

void RegisterIntegerConsts(const std::string& TypeName, std::span<const TIdentMapEntry> Map) {
  // The lambdas keep the span, not a copy of its entries, so the array behind Map must live as
  // long as the registry.
  RegisterIntegerConsts(
      TypeName, [Map](std::string_view ident, Integer& v) { return IdentToInt(ident, v, Map); },
      [Map](Integer v, std::string& ident) { return IntToIdent(v, ident, Map); });
}

const TIntegerConsts* FindIntegerConsts(std::string_view TypeName) {
  const auto& registry = IntegerConstsRegistry();
  for (auto it = registry.rbegin(); it != registry.rend(); ++it)
    if (SameText(it->TypeName, TypeName)) return &*it;
  return nullptr;
}

// Ignores case. Value is left unchanged when the name isn't found.
bool IdentToInt(std::string_view Ident, Integer& Value, std::span<const TIdentMapEntry> Map) {
  for (const TIdentMapEntry& e : Map) {
    if (SameText(e.Name, Ident)) {
      Value = e.Value;
      return true;
    }
  }
  return false;
}

// Several names may share a value; the first in the map is the one given back.
bool IntToIdent(Integer Value, std::string& Ident, std::span<const TIdentMapEntry> Map) {
  for (const TIdentMapEntry& e : Map) {
    if (e.Value == Value) {
      Ident = e.Name;
      return true;
    }
  }
  return false;
}

std::span<const TIdentMapEntry> ColorIdents() { return kColors; }

bool ColorToIdent(Integer Color, std::string& Ident) { return IntToIdent(Color, Ident, kColors); }

bool IdentToColor(std::string_view Ident, Integer& Color) { return IdentToInt(Ident, Color, kColors); }

std::string ColorToString(TColor Color) {
  std::string name;
  if (ColorToIdent(Color, name)) return name;
  std::string text = "$";
  // The cast to unsigned gives the plain bit pattern for values with the top bit set. Eight digits
  // keep the high byte visible: 0x123456 becomes $00123456.
  text += IntToHex(static_cast<Cardinal>(Color), 8);
  return text;
}

TColor StringToColor(std::string_view S) {
  Integer v = 0;
  // Names are tried first; any other text is left to StrToInt.
  if (IdentToColor(S, v)) return v;
  return StrToInt(S);
}

}  // namespace veneer
