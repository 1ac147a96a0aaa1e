#pragma once
// Published-property reflection. Each class lists its published properties once, in its .cpp,
// in declaration order; the properties of its ancestors come first. The form reader and
// writer, the text converter and the tools reach properties only through these tables.
//
//   // TFoo.cpp
//   VENEER_BEGIN_PROPERTIES(TFoo)
//     .Property("Angle", &TFoo::Angle, &TFoo::SetAngle)
//     .Property("Enabled", &TFoo::Enabled, &TFoo::SetEnabled).Default(true)
//     .Property("Color", &TFoo::Color, &TFoo::SetColor).TypeName("TColor")
//     .Property("Font", &TFoo::Font, &TFoo::SetFont)           // sub-object (pkClass)
//     .Property("Images", &TFoo::Images, &TFoo::SetImages)     // component reference
//     .Property("OnChange", &TFoo::OnChange, &TFoo::SetOnChange)
//   VENEER_END_PROPERTIES
//
// A property that several descendants publish is defined once, in the class that declares it,
// with its default and stored rule; each descendant publishes it by name, in its own order, and
// may give it a default or stored rule of its own:
//
//   VENEER_BEGIN_PROPERTIES(TControl)
//     .Define("Visible", &TControl::Visible, &TControl::SetVisible).Default(true)
//   VENEER_END_PROPERTIES
//   VENEER_BEGIN_PROPERTIES(TPanel)
//     .Publish("Align", "Caption", "Visible")
//   VENEER_END_PROPERTIES
//   VENEER_BEGIN_PROPERTIES(TForm)
//     .Publish("Caption", "Visible").Default(false)   // for forms and their descendants
//   VENEER_END_PROPERTIES
//
// A form class lists its published fields (component pointers, set by component name) and its
// published methods (bound by name to events) in the same table:
//
//   VENEER_BEGIN_PROPERTIES(TForm1)
//     .Field("Button1", &TForm1::Button1)
//     .Method("Button1Click", &TForm1::Button1Click)
//   VENEER_END_PROPERTIES
//
// The table is recorded while the .cpp that holds it is initialised, so a program has it only
// when it links that object file. From a static library that happens when the program uses
// anything else defined there: keep at least one member of the class (its constructor, say)
// out of line in the same .cpp.
//
// The kind of a property follows from the getter's type: bool -> pkBoolean, char -> pkChar,
// enumerations described with VENEER_ENUM -> pkEnum, TSet<E> -> pkSet, other integers up to
// 32 bits -> pkOrdinal, 64-bit integers -> pkInt64, float/double -> pkFloat, std::string ->
// pkString, pointers to TComponent classes -> pkComponent, pointers to other TObject classes ->
// pkClass, TMethodEvent<Sig> -> pkMethod. Getters and setters are member functions (of the
// class or an ancestor), data members, or callables taking a T* (and the value).

#include <any>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Events.h"
#include "platform/core/Object.h"

namespace veneer {

/// The kinds of published properties.
enum TTypeKind {
  pkOrdinal,    ///< integers up to 32 bits
  pkBoolean,
  pkEnum,
  pkSet,        ///< TSet<E>, as its bitmask
  pkChar,
  pkFloat,      ///< double
  pkString,     ///< std::string, bytes as stored
  pkClass,      ///< an object owned by the instance (Font); stored as dotted sub-properties
  pkComponent,  ///< a reference to another component, stored by name
  pkMethod,     ///< an event
  pkInt64,
};
VENEER_ENUM(TTypeKind, pkOrdinal, pkBoolean, pkEnum, pkSet, pkChar, pkFloat, pkString, pkClass,
            pkComponent, pkMethod, pkInt64)

/// The C++ width and signedness of an ordinal property.
enum TOrdType { otSByte, otUByte, otSWord, otUWord, otSLong, otULong };
VENEER_ENUM(TOrdType, otSByte, otUByte, otSWord, otUWord, otSLong, otULong)

/// The value of an event in generic form: the callable (a std::function of the event's
/// signature inside the std::any, empty when unassigned), the object it is bound to and the
/// published method's name ("" when bound in code).
struct TMethod {
  /// The callable.
  std::any Code;
  /// The object it is bound to.
  TObject* Data = nullptr;
  /// The published method's name.
  std::string Name;
  /// Whether a callable is bound.
  [[nodiscard]] bool Assigned() const { return Code.has_value(); }
};

struct TIntegerConsts;

/// One published property.
struct TPropInfo {
  /// The property's name.
  std::string Name;
  /// Its kind, which says which accessors it has.
  TTypeKind Kind = pkOrdinal;
  /// The property's type: "Integer", "Word", "Boolean", "Double", "string", the enumeration's,
  /// the class's, or what TypeName() gave ("TColor", "TCursor"); identifier maps are found by it.
  std::string TypeName;
  TOrdType OrdType = otSLong;                  ///< pkOrdinal
  const TEnumInfo* EnumType = nullptr;         ///< pkEnum: the enumeration; pkSet: its elements
  TClass PropClass = nullptr;                  ///< pkClass, pkComponent: the declared class
  const std::type_info* MethodType = nullptr;  ///< pkMethod: typeid of the std::function
  /// The class that published the property.
  TClass DeclaringClass = nullptr;

  /// Ordinal kinds only: the value that is not stored.
  bool HasDefault = false;
  /// The default, when HasDefault.
  Int64 Default = 0;
  /// stored false (constant), or a predicate asked at writing time.
  bool StoredConst = true;
  /// The writing-time predicate, when set; StoredConst applies otherwise.
  std::function<bool(TObject*)> StoredProc;

  // Accessors of the property's kind; a missing setter means read-only.
  /// The accessors of the property's kind; a missing setter means read-only.
  ///@{
  std::function<Int64(TObject*)> GetOrd;  ///< pkOrdinal, pkBoolean, pkEnum, pkSet, pkChar, pkInt64
  std::function<void(TObject*, Int64)> SetOrd;
  std::function<double(TObject*)> GetFloat;
  std::function<void(TObject*, double)> SetFloat;
  std::function<std::string(TObject*)> GetStr;
  std::function<void(TObject*, const std::string&)> SetStr;
  std::function<TObject*(TObject*)> GetObject;  ///< pkClass, pkComponent
  std::function<void(TObject*, TObject*)> SetObject;
  std::function<TMethod(TObject*)> GetMethod;
  std::function<void(TObject*, const TMethod&)> SetMethod;
  ///@}

  /// pkOrdinal, pkBoolean, pkEnum, pkSet, pkChar or pkInt64.
  [[nodiscard]] bool IsOrdinalKind() const;
  /// Whether the property has a setter.
  [[nodiscard]] bool IsWritable() const;
  /// The stored rule: false when declared stored false or the predicate says so.
  [[nodiscard]] bool IsStored(TObject* Instance) const;
  /// The identifier map registered for TypeName (pkOrdinal), nullptr when none.
  [[nodiscard]] const TIntegerConsts* IntegerConsts() const;
};

/// A published field of a form class: a component pointer set by the component's name.
struct TFieldInfo {
  /// The field's name.
  std::string Name;
  /// The class of the component the field holds.
  TClass FieldClass = nullptr;
  /// Reads the field.
  std::function<TComponent*(TObject*)> Get;
  /// Sets the field; a component that is not of FieldClass leaves it unchanged and gives false.
  std::function<bool(TObject*, TComponent*)> Set;
};

/// A published method of a form class, bound by name to events.
struct TMethodInfo {
  /// The method's name.
  std::string Name;
  const std::type_info* Signature = nullptr;  ///< typeid of the matching std::function
  /// The method bound to Instance, as an event value named Name.
  std::function<TMethod(TObject* Instance)> Bind;
};

// --- the tables ----------------------------------------------------------------------------

/// Every published property of AClass: ancestors' first, each in declaration order. A class
/// that lists a property of an ancestor's name replaces it in place (changing its default or
/// stored rule, say).
///@{
const std::vector<const TPropInfo*>& GetPropList(TClass AClass);
const std::vector<const TPropInfo*>& GetPropList(const TObject* Instance);
///@}
/// The property named Name (letter case ignored), nullptr when none.
///@{
const TPropInfo* FindPropInfo(TClass AClass, std::string_view Name);
const TPropInfo* FindPropInfo(const TObject* Instance, std::string_view Name);
///@}
/// As FindPropInfo, but raises EPropertyError "Property X does not exist".
const TPropInfo& GetPropInfo(TClass AClass, std::string_view Name);
/// Whether AClass has a published property of that name.
[[nodiscard]] bool IsPublishedProp(TClass AClass, std::string_view Name);

/// Published fields and methods of AClass and its ancestors.
const std::vector<const TFieldInfo*>& GetFieldList(TClass AClass);
/// The published field named Name (letter case ignored), nullptr when none.
const TFieldInfo* FindFieldInfo(TClass AClass, std::string_view Name);
/// Published methods of AClass and its ancestors.
const std::vector<const TMethodInfo*>& GetMethodList(TClass AClass);
/// The published method named Name (letter case ignored), nullptr when none.
const TMethodInfo* FindMethodInfo(TClass AClass, std::string_view Name);
/// The published method Name of Instance's class bound to Instance; unassigned when none.
TMethod MethodByName(TObject* Instance, std::string_view Name);

// --- generic access ------------------------------------------------------------------------
// All raise EPropertyError "Property X is not of the requested kind" for a property of another
// kind and "Property X is read-only" for a setter without one; a null instance or one that is
// not of the declaring class raises EInvalidCast.

/// The value of an ordinal, boolean, enumeration, set, char or 64-bit property as an integer.
Int64 GetOrdProp(TObject* Instance, const TPropInfo* PropInfo);
/// Stores Value converted to the property's type (integers wrap to their width; booleans take
/// Value != 0). An enumeration value without a name or a set bit without an element raises
/// EPropertyConvertError "Invalid property value".
void SetOrdProp(TObject* Instance, const TPropInfo* PropInfo, Int64 Value);
/// The value of a float property, and its setter.
///@{
double GetFloatProp(TObject* Instance, const TPropInfo* PropInfo);
void SetFloatProp(TObject* Instance, const TPropInfo* PropInfo, double Value);
///@}
/// The value of a string property, and its setter.
///@{
std::string GetStrProp(TObject* Instance, const TPropInfo* PropInfo);
void SetStrProp(TObject* Instance, const TPropInfo* PropInfo, const std::string& Value);
///@}
/// pkClass and pkComponent. Setting an object that is not of PropClass raises EInvalidCast.
TObject* GetObjectProp(TObject* Instance, const TPropInfo* PropInfo);
/// Sets an object or component property.
void SetObjectProp(TObject* Instance, const TPropInfo* PropInfo, TObject* Value);
/// Setting a method whose callable does not have the event's signature raises
/// EPropertyConvertError "Invalid property value"; an unassigned TMethod clears the event.
TMethod GetMethodProp(TObject* Instance, const TPropInfo* PropInfo);
/// Sets an event property.
void SetMethodProp(TObject* Instance, const TPropInfo* PropInfo, const TMethod& Value);
/// The value of a 64-bit property, and its setter.
///@{
Int64 GetInt64Prop(TObject* Instance, const TPropInfo* PropInfo);
void SetInt64Prop(TObject* Instance, const TPropInfo* PropInfo, Int64 Value);
///@}
/// pkEnum by value name; an unknown name raises EPropertyConvertError "Invalid property value".
std::string GetEnumProp(TObject* Instance, const TPropInfo* PropInfo);
/// Sets an enumeration property by value name.
void SetEnumProp(TObject* Instance, const TPropInfo* PropInfo, std::string_view Value);

/// By property name (EPropertyError "Property X does not exist" when there is none).
///@{
Int64 GetOrdProp(TObject* Instance, std::string_view Name);
void SetOrdProp(TObject* Instance, std::string_view Name, Int64 Value);
double GetFloatProp(TObject* Instance, std::string_view Name);
void SetFloatProp(TObject* Instance, std::string_view Name, double Value);
std::string GetStrProp(TObject* Instance, std::string_view Name);
void SetStrProp(TObject* Instance, std::string_view Name, const std::string& Value);
TObject* GetObjectProp(TObject* Instance, std::string_view Name);
void SetObjectProp(TObject* Instance, std::string_view Name, TObject* Value);
TMethod GetMethodProp(TObject* Instance, std::string_view Name);
void SetMethodProp(TObject* Instance, std::string_view Name, const TMethod& Value);
///@}

/// The names of the elements in a set's bitmask, in the enumeration's order.
std::vector<std::string> SetToNames(const TEnumInfo& ElementType, Cardinal Bits);
/// The bitmask of the named elements (letter case ignored); an unknown name raises
/// EPropertyConvertError "Invalid property value".
Cardinal NamesToSet(const TEnumInfo& ElementType, std::span<const std::string> Names);

/// The stored rule of the property for Instance (IsStored).
[[nodiscard]] bool IsStoredProp(TObject* Instance, const TPropInfo* PropInfo);
/// Whether Instance's value is the one the writer leaves out when there is no ancestor:
/// for ordinal kinds the declared default (never, without one); for floats 0; for strings "";
/// for 64-bit integers 0; for component references and objects null; for events unassigned.
[[nodiscard]] bool IsDefaultPropValue(TObject* Instance, const TPropInfo* PropInfo);

// --- identifier maps of integer types ------------------------------------------------------

/// One name of an integer value ("clBtnFace" = 0xFF00000F).
struct TIdentMapEntry {
  /// The value.
  Integer Value;
  /// Its name.
  const char* Name;
};
/// Looks a name up; false when it has none.
using TIdentToInt = std::function<bool(std::string_view Ident, Integer& Value)>;
/// Looks a value up; false when it has none.
using TIntToIdent = std::function<bool(Integer Value, std::string& Ident)>;

/// The names of the values of one integer type, used by the writer (value to name) and the
/// reader (name to value) for every property whose TypeName is the type's.
struct TIntegerConsts {
  /// The integer type's name ("TColor").
  std::string TypeName;
  /// Name to value.
  TIdentToInt IdentToInt;
  /// Value to name.
  TIntToIdent IntToIdent;
};

/// Registers the identifier map of an integer type; a later registration of the same type
/// name takes precedence. "TColor" is registered from the start.
void RegisterIntegerConsts(const std::string& TypeName, TIdentToInt IdentToInt,
                           TIntToIdent IntToIdent);
/// Registers a fixed table; the table must outlive its use (a static array).
void RegisterIntegerConsts(const std::string& TypeName, std::span<const TIdentMapEntry> Map);
/// The map of TypeName (letter case ignored), nullptr when none.
const TIntegerConsts* FindIntegerConsts(std::string_view TypeName);

/// Look-ups in a table; names compare ignoring letter case, the first entry of a value wins.
///@{
bool IdentToInt(std::string_view Ident, Integer& Value, std::span<const TIdentMapEntry> Map);
bool IntToIdent(Integer Value, std::string& Ident, std::span<const TIdentMapEntry> Map);
///@}

/// The toolkit's colour names: clBlack .. clWhite, clNone, clDefault and the system colours
/// clScrollBar .. clInfoBk (0xFF000000 | COLOR_index).
std::span<const TIdentMapEntry> ColorIdents();
/// Look-ups in ColorIdents.
///@{
bool ColorToIdent(Integer Color, std::string& Ident);
bool IdentToColor(std::string_view Ident, Integer& Color);
///@}
/// The colour's name, or "$" and 8 hex digits when it has none.
std::string ColorToString(TColor Color);
/// A colour name or an integer ("$00FF0000", decimal); anything else raises EConvertError.
TColor StringToColor(std::string_view S);

// --- building the tables -------------------------------------------------------------------

namespace detail {

struct TClassTables {
  TClass Class = nullptr;
  std::vector<std::unique_ptr<TPropInfo>> OwnProps;
  std::vector<const TPropInfo*> Props;
  /// Properties defined for descendants to publish by name (see TPropertyBuilder::Define);
  /// the ancestors' come first.
  std::vector<const TPropInfo*> Defined;
  std::vector<std::unique_ptr<TFieldInfo>> OwnFields;
  std::vector<const TFieldInfo*> Fields;
  std::vector<std::unique_ptr<TMethodInfo>> OwnMethods;
  std::vector<const TMethodInfo*> Methods;

  TPropInfo& AddProp(std::unique_ptr<TPropInfo> Info);
  TPropInfo& AddDefined(std::unique_ptr<TPropInfo> Info);
  /// A copy of the property of that name, defined or published by this class or an ancestor,
  /// added to this class's published properties; raises EPropertyError when there is none.
  TPropInfo& Publish(std::string_view Name);
  void AddField(std::unique_ptr<TFieldInfo> Info);
  void AddMethod(std::unique_ptr<TMethodInfo> Info);
};

/// Records the table of AClass (called once per class by VENEER_BEGIN_PROPERTIES).
bool SetPublisher(TClass AClass, TPublishProc Publish);
/// The built tables of AClass.
const TClassTables& Tables(TClass AClass);

template <class>
inline constexpr bool kDependentFalse = false;

template <class T>
T* SelfOf(TObject* Instance) {
  T* self = dynamic_cast<T*>(Instance);
  if (self == nullptr) throw EInvalidCast("Invalid class typecast");
  return self;
}

template <class S, class T, class V>
void ApplySetter(const S& Setter, T* Self, V&& Value) {
  if constexpr (std::is_member_object_pointer_v<S>) {
    Self->*Setter = std::forward<V>(Value);
  } else {
    std::invoke(Setter, Self, std::forward<V>(Value));
  }
}

template <class V>
constexpr TOrdType OrdTypeOf() {
  if constexpr (sizeof(V) == 1) return std::is_signed_v<V> ? otSByte : otUByte;
  else if constexpr (sizeof(V) == 2) return std::is_signed_v<V> ? otSWord : otUWord;
  else return std::is_signed_v<V> ? otSLong : otULong;
}

template <class V>
constexpr const char* OrdTypeNameOf() {
  if constexpr (sizeof(V) == 1) return std::is_signed_v<V> ? "ShortInt" : "Byte";
  else if constexpr (sizeof(V) == 2) return std::is_signed_v<V> ? "SmallInt" : "Word";
  else return std::is_signed_v<V> ? "Integer" : "Cardinal";
}

template <class V>
constexpr TTypeKind KindOf() {
  if constexpr (std::is_same_v<V, bool>) {
    return pkBoolean;
  } else if constexpr (std::is_same_v<V, char>) {
    return pkChar;
  } else if constexpr (std::is_enum_v<V>) {
    static_assert(DescribedEnum<V>, "describe the enumeration with VENEER_ENUM");
    return pkEnum;
  } else if constexpr (IsTSet<V>::value) {
    static_assert(DescribedEnum<typename IsTSet<V>::Element>,
                  "describe the set's enumeration with VENEER_ENUM");
    return pkSet;
  } else if constexpr (std::is_integral_v<V> && sizeof(V) == 8) {
    return pkInt64;
  } else if constexpr (std::is_integral_v<V>) {
    return pkOrdinal;
  } else if constexpr (std::is_floating_point_v<V>) {
    return pkFloat;
  } else if constexpr (std::is_same_v<V, std::string>) {
    return pkString;
  } else if constexpr (std::is_pointer_v<V>) {
    using C = std::remove_cv_t<std::remove_pointer_t<V>>;
    static_assert(std::is_base_of_v<TObject, C>, "object properties hold TObject classes");
    return std::is_base_of_v<TComponent, C> ? pkComponent : pkClass;
  } else if constexpr (IsMethodEvent<V>::value) {
    return pkMethod;
  } else {
    static_assert(kDependentFalse<V>, "unsupported published property type");
  }
}

}  // namespace detail

/// Builds the table of T; use through VENEER_BEGIN_PROPERTIES.
template <class T>
class TPropertyBuilder {
public:
  /// The builder of one class's tables.
  explicit TPropertyBuilder(detail::TClassTables& Tables) : FTables(Tables) {}
  /// Starts the chain of VENEER_BEGIN_PROPERTIES.
  TPropertyBuilder& Begin() { return *this; }

  /// A read-only property.
  template <class G>
  TPropertyBuilder& Property(std::string Name, G Getter) {
    return Add(std::move(Name), std::move(Getter), nullptr);
  }
  /// A property with getter and setter.
  template <class G, class S>
  TPropertyBuilder& Property(std::string Name, G Getter, S Setter) {
    return Add(std::move(Name), std::move(Getter), std::move(Setter));
  }

  /// A property that this class does not publish itself but descendants publish by name with
  /// Publish, with its getter, setter, default, stored rule and type name given here once.
  template <class G>
  TPropertyBuilder& Define(std::string Name, G Getter) {
    return Add(std::move(Name), std::move(Getter), nullptr, false);
  }
  /// As Define, with a setter.
  ///@{
  template <class G, class S>
  TPropertyBuilder& Define(std::string Name, G Getter, S Setter) {
    return Add(std::move(Name), std::move(Getter), std::move(Setter), false);
  }
  ///@}
  /// Publishes properties an ancestor defined (or published), in the order given, each as the
  /// ancestor gave it. Default, NoDefault, Stored and TypeName after it change the last one
  /// for this class and its descendants only.
  template <class... Names>
    requires(sizeof...(Names) > 0 && (std::is_convertible_v<Names, std::string_view> && ...))
  TPropertyBuilder& Publish(Names... Name) {
    ((FCurrent = &FTables.Publish(Name)), ...);
    return *this;
  }

  /// The default of the last property (ordinal, boolean, enumeration, set and char only).
  template <class V>
  TPropertyBuilder& Default(V Value) {
    TPropInfo& p = Current();
    if (!p.IsOrdinalKind() || p.Kind == pkInt64) throw EPropertyError("Property " + p.Name + " cannot have a default");
    p.HasDefault = true;
    if constexpr (IsTSet<V>::value) {
      p.Default = Value.Bits();
    } else {
      p.Default = static_cast<Int64>(Value);
    }
    return *this;
  }
  /// The last property is always stored (the default, if any, is dropped).
  TPropertyBuilder& NoDefault() {
    Current().HasDefault = false;
    return *this;
  }
  /// stored false / stored true.
  TPropertyBuilder& Stored(bool Value) {
    Current().StoredConst = Value;
    Current().StoredProc = nullptr;
    return *this;
  }
  /// stored by a predicate: a member function of T returning bool, or a callable taking T*.
  template <class P>
    requires(!std::is_same_v<P, bool>)
  TPropertyBuilder& Stored(P Predicate) {
    Current().StoredConst = true;
    Current().StoredProc = [Predicate](TObject* o) -> bool {
      return std::invoke(Predicate, detail::SelfOf<T>(o));
    };
    return *this;
  }
  /// The type name of the last property, for identifier maps ("TColor", "TCursor").
  TPropertyBuilder& TypeName(std::string Name) {
    Current().TypeName = std::move(Name);
    return *this;
  }

  /// A published field: a component pointer member of T, set by component name.
  template <class C>
  TPropertyBuilder& Field(std::string Name, C* T::*Member) {
    static_assert(std::is_base_of_v<TComponent, C>, "published fields hold components");
    auto f = std::make_unique<TFieldInfo>();
    f->Name = std::move(Name);
    f->FieldClass = C::StaticClass();
    f->Get = [Member](TObject* o) -> TComponent* { return detail::SelfOf<T>(o)->*Member; };
    f->Set = [Member](TObject* o, TComponent* v) -> bool {
      T* self = detail::SelfOf<T>(o);
      if (v == nullptr) {
        self->*Member = nullptr;
        return true;
      }
      C* typed = dynamic_cast<C*>(v);
      if (typed == nullptr) return false;
      self->*Member = typed;
      return true;
    };
    FTables.AddField(std::move(f));
    return *this;
  }

  /// A published method of T (or an ancestor), bound by name to events of its signature.
  template <class C, class R, class... A>
  TPropertyBuilder& Method(std::string Name, R (C::*M)(A...)) {
    return AddMethod<C, R, A...>(std::move(Name), M);
  }
  /// As Method, for a const member function.
  ///@{
  template <class C, class R, class... A>
  TPropertyBuilder& Method(std::string Name, R (C::*M)(A...) const) {
    return AddMethod<C, R, A...>(std::move(Name), M);
  }
  ///@}

private:
  template <class C, class R, class... A, class MP>
  TPropertyBuilder& AddMethod(std::string Name, MP M) {
    static_assert(std::is_base_of_v<C, T>, "the method belongs to the class or an ancestor");
    using F = std::function<R(A...)>;
    auto m = std::make_unique<TMethodInfo>();
    m->Name = Name;
    m->Signature = &typeid(F);
    m->Bind = [M, Name](TObject* o) -> TMethod {
      T* self = detail::SelfOf<T>(o);
      F f = [self, M](A... a) -> R { return (self->*M)(std::forward<A>(a)...); };
      return TMethod{std::any(std::move(f)), o, Name};
    };
    FTables.AddMethod(std::move(m));
    return *this;
  }

  TPropInfo& Current() {
    if (FCurrent == nullptr) throw EPropertyError("No property to qualify");
    return *FCurrent;
  }

  template <class G, class S>
  TPropertyBuilder& Add(std::string Name, G Getter, S Setter, bool Published = true) {
    using V = std::remove_cvref_t<std::invoke_result_t<const G&, T*>>;
    constexpr TTypeKind kind = detail::KindOf<V>();
    constexpr bool hasSetter = !std::is_same_v<S, std::nullptr_t>;
    auto p = std::make_unique<TPropInfo>();
    p->Name = std::move(Name);
    p->Kind = kind;
    p->DeclaringClass = T::StaticClass();
    auto get = [Getter](TObject* o) -> decltype(auto) {
      return std::invoke(Getter, detail::SelfOf<T>(o));
    };

    if constexpr (kind == pkBoolean) {
      p->TypeName = "Boolean";
      p->GetOrd = [get](TObject* o) -> Int64 { return get(o) ? 1 : 0; };
      if constexpr (hasSetter)
        p->SetOrd = [Setter](TObject* o, Int64 v) {
          detail::ApplySetter(Setter, detail::SelfOf<T>(o), v != 0);
        };
    } else if constexpr (kind == pkChar) {
      p->TypeName = "Char";
      p->GetOrd = [get](TObject* o) -> Int64 { return static_cast<unsigned char>(get(o)); };
      if constexpr (hasSetter)
        p->SetOrd = [Setter](TObject* o, Int64 v) {
          detail::ApplySetter(Setter, detail::SelfOf<T>(o), static_cast<char>(v));
        };
    } else if constexpr (kind == pkEnum) {
      const TEnumInfo& info = EnumInfo<V>();
      p->TypeName = info.Name;
      p->EnumType = &info;
      p->GetOrd = [get](TObject* o) -> Int64 { return static_cast<Int64>(get(o)); };
      if constexpr (hasSetter)
        p->SetOrd = [Setter](TObject* o, Int64 v) {
          if (v < INT32_MIN || v > INT32_MAX || !EnumInfo<V>().IsValid(Integer(v)))
            throw EPropertyConvertError("Invalid property value");
          detail::ApplySetter(Setter, detail::SelfOf<T>(o), static_cast<V>(v));
        };
    } else if constexpr (kind == pkSet) {
      using E = typename IsTSet<V>::Element;
      const TEnumInfo& info = EnumInfo<E>();
      p->TypeName = "set of " + info.Name;
      p->EnumType = &info;
      p->GetOrd = [get](TObject* o) -> Int64 { return static_cast<Int64>(get(o).Bits()); };
      if constexpr (hasSetter)
        p->SetOrd = [Setter](TObject* o, Int64 v) {
          Cardinal valid = 0;
          for (Integer e : EnumInfo<E>().Values)
            if (e >= 0 && e < 32) valid |= Cardinal{1} << e;
          if (v < 0 || v > Int64(UINT32_MAX) || (Cardinal(v) & ~valid) != 0)
            throw EPropertyConvertError("Invalid property value");
          detail::ApplySetter(Setter, detail::SelfOf<T>(o), V::FromBits(Cardinal(v)));
        };
    } else if constexpr (kind == pkOrdinal || kind == pkInt64) {
      if constexpr (kind == pkOrdinal) {
        p->TypeName = detail::OrdTypeNameOf<V>();
        p->OrdType = detail::OrdTypeOf<V>();
      } else {
        p->TypeName = std::is_signed_v<V> ? "Int64" : "UInt64";
      }
      p->GetOrd = [get](TObject* o) -> Int64 { return static_cast<Int64>(get(o)); };
      if constexpr (hasSetter)
        p->SetOrd = [Setter](TObject* o, Int64 v) {
          detail::ApplySetter(Setter, detail::SelfOf<T>(o), static_cast<V>(v));
        };
    } else if constexpr (kind == pkFloat) {
      p->TypeName = sizeof(V) == 4 ? "Single" : "Double";
      p->GetFloat = [get](TObject* o) -> double { return static_cast<double>(get(o)); };
      if constexpr (hasSetter)
        p->SetFloat = [Setter](TObject* o, double v) {
          detail::ApplySetter(Setter, detail::SelfOf<T>(o), static_cast<V>(v));
        };
    } else if constexpr (kind == pkString) {
      p->TypeName = "string";
      p->GetStr = [get](TObject* o) -> std::string { return get(o); };
      if constexpr (hasSetter)
        p->SetStr = [Setter](TObject* o, const std::string& v) {
          detail::ApplySetter(Setter, detail::SelfOf<T>(o), v);
        };
    } else if constexpr (kind == pkClass || kind == pkComponent) {
      using C = std::remove_cv_t<std::remove_pointer_t<V>>;
      p->PropClass = C::StaticClass();
      p->TypeName = p->PropClass->Name;
      p->GetObject = [get](TObject* o) -> TObject* {
        return const_cast<C*>(static_cast<const C*>(get(o)));
      };
      if constexpr (hasSetter)
        p->SetObject = [Setter](TObject* o, TObject* v) {
          T* self = detail::SelfOf<T>(o);
          C* typed = nullptr;
          if (v != nullptr) {
            typed = dynamic_cast<C*>(v);
            if (typed == nullptr) throw EInvalidCast("Invalid class typecast");
          }
          detail::ApplySetter(Setter, self, typed);
        };
    } else if constexpr (kind == pkMethod) {
      using F = typename V::Function;
      p->MethodType = &typeid(F);
      p->GetMethod = [get](TObject* o) -> TMethod {
        const V& e = get(o);
        TMethod m;
        if (e.Code) m.Code = e.Code;
        m.Data = e.Data;
        m.Name = e.MethodName;
        return m;
      };
      if constexpr (hasSetter)
        p->SetMethod = [Setter](TObject* o, const TMethod& m) {
          T* self = detail::SelfOf<T>(o);
          if (!m.Code.has_value()) {
            detail::ApplySetter(Setter, self, V{});
            return;
          }
          const F* f = std::any_cast<F>(&m.Code);
          if (f == nullptr) throw EPropertyConvertError("Invalid property value");
          detail::ApplySetter(Setter, self, V(*f, m.Name, m.Data));
        };
    }
    FCurrent = Published ? &FTables.AddProp(std::move(p)) : &FTables.AddDefined(std::move(p));
    return *this;
  }

  detail::TClassTables& FTables;
  TPropInfo* FCurrent = nullptr;
};

#define VENEER_PP_CAT_(a, b) a##b
#define VENEER_PP_CAT(a, b) VENEER_PP_CAT_(a, b)

/// Opens the published table of Cls, at namespace scope in the class's .cpp; the chain of
/// .Property / .Field / .Method calls follows, closed by VENEER_END_PROPERTIES.
#define VENEER_BEGIN_PROPERTIES(Cls)                                                          \
  namespace {                                                                                 \
  [[maybe_unused]] const bool VENEER_PP_CAT(veneerPublished_, __COUNTER__) =                  \
      ::veneer::detail::SetPublisher(Cls::StaticClass(), [](::veneer::detail::TClassTables& t) { \
        ::veneer::TPropertyBuilder<Cls> veneerBuilder(t);                                     \
        veneerBuilder.Begin()
#define VENEER_END_PROPERTIES \
  ;                           \
  });                         \
  }

}  // namespace veneer
