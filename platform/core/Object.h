#pragma once
// The root of the class hierarchy: TObject, class metadata (TClassInfo / TClass), the class
// registry that finds classes by name, checked casts, small sets of enumeration values (TSet)
// and enumeration descriptions (VENEER_ENUM).

#include <cstddef>
#include <initializer_list>
#include <memory>
#include <string>
#include <string_view>
#include <concepts>
#include <type_traits>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Types.h"

namespace veneer {

class TObject;
class TComponent;
class TCollection;
struct TClassInfo;

/// A class reference: the metadata of one class. Compare with == for "same class".
using TClass = const TClassInfo*;

namespace detail {
struct TClassTables;  // published properties, fields and methods (TypInfo.h)
using TPublishProc = void (*)(TClassTables&);
}  // namespace detail

/// What the model knows about a class: its name, its parent, how to create an instance, and
/// (through TypInfo.h) its published properties, fields and methods.
///
/// Exactly one factory is set, chosen from the constructors the class has:
/// NewComponent for components (constructor taking the owner), NewItem for collection items
/// (constructor taking the collection), NewObject for classes with a default constructor.
/// Abstract classes have none.
struct TClassInfo {
  /// The class name as declared.
  std::string Name;
  /// The parent class; null for TObject.
  TClass Parent = nullptr;
  /// Creates an object with the default constructor.
  TObject* (*NewObject)() = nullptr;
  /// Creates a component with the given owner.
  TObject* (*NewComponent)(TComponent* AOwner) = nullptr;
  /// Creates a collection item in the given collection.
  TObject* (*NewItem)(TCollection* ACollection) = nullptr;

  /// True when this class is Other or derives from it.
  [[nodiscard]] bool InheritsFrom(TClass Other) const;

  // Set by the class's property table (VENEER_BEGIN_PROPERTIES); built on first use.
  /// \cond
  mutable detail::TPublishProc Publish = nullptr;
  mutable std::shared_ptr<detail::TClassTables> Tables;
  /// \endcond
};

namespace detail {
template <class T>
TClassInfo MakeClassInfo(const char* name, TClass parent) {
  TClassInfo info;
  info.Name = name;
  info.Parent = parent;
  if constexpr (!std::is_abstract_v<T>) {
    if constexpr (std::is_convertible_v<T*, TComponent*> && std::is_constructible_v<T, TComponent*>) {
      info.NewComponent = [](TComponent* owner) -> TObject* { return new T(owner); };
    } else if constexpr (std::is_constructible_v<T, TCollection*> &&
                         !std::is_convertible_v<T*, TComponent*>) {
      info.NewItem = [](TCollection* collection) -> TObject* { return new T(collection); };
    } else if constexpr (std::is_default_constructible_v<T> &&
                         !std::is_convertible_v<T*, TComponent*>) {
      info.NewObject = []() -> TObject* { return new T(); };
    }
  }
  return info;
}
}  // namespace detail

/// Put at the start of the body of every class that takes part in the model:
///   class TFoo : public TPersistent {
///     VENEER_CLASS(TFoo, TPersistent)
///   public: ...
/// It declares `static TClass StaticClass()`, overrides `ClassType()` and defines
/// `using inherited = TParent;`. It leaves the access at private, as at the start of a class.
/// The class's published properties, if any, are listed once in its .cpp (TypInfo.h).
#define VENEER_CLASS(Cls, ParentCls)                                                          \
public:                                                                                       \
  using inherited = ParentCls;                                                                \
  static ::veneer::TClass StaticClass() {                                                     \
    static const ::veneer::TClassInfo info =                                                  \
        ::veneer::detail::MakeClassInfo<Cls>(#Cls, ParentCls::StaticClass());                 \
    return &info;                                                                             \
  }                                                                                           \
  ::veneer::TClass ClassType() const override { return StaticClass(); }                       \
                                                                                              \
private:

/// The root class. Objects that take part in the model are created with new and freed by their
/// owner (components, collection items) or held in a std::unique_ptr.
class TObject {
public:
  TObject() = default;
  /// Plain objects copy; components, surfaces and streams delete these.
  ///@{
  TObject(const TObject&) = default;
  TObject& operator=(const TObject&) = default;
  ///@}
  virtual ~TObject() = default;

  /// The class of this type (VENEER_CLASS declares it for each class).
  static TClass StaticClass();
  /// The class of the object's dynamic type.
  [[nodiscard]] virtual TClass ClassType() const { return StaticClass(); }
  /// The class name as declared ("TMemoryDIB").
  [[nodiscard]] const std::string& ClassName() const { return ClassType()->Name; }
  /// True when the object's class is AClass or derives from it.
  [[nodiscard]] bool InheritsFrom(TClass AClass) const { return ClassType()->InheritsFrom(AClass); }
};

/// True when Obj is not null and is a T.
template <class T>
[[nodiscard]] bool Is(const TObject* Obj) {
  return dynamic_cast<const T*>(Obj) != nullptr;
}

/// Obj as a T: null stays null; anything that is not a T raises EInvalidCast.
///@{
template <class T>
T* As(TObject* Obj) {
  if (Obj == nullptr) return nullptr;
  T* result = dynamic_cast<T*>(Obj);
  if (result == nullptr) throw EInvalidCast("Invalid class typecast");
  return result;
}
template <class T>
const T* As(const TObject* Obj) {
  return As<T>(const_cast<TObject*>(Obj));
}
///@}

// --- class registry ------------------------------------------------------------------------

/// Registers a class (and its ancestors) by name so that streams can name it. Registering the
/// same class again does nothing; another class of the same name (letter case ignored) raises
/// EFilerError "A class named X already exists".
void RegisterClass(TClass AClass);
/// RegisterClass for each class.
void RegisterClasses(std::initializer_list<TClass> Classes);
/// Removes a class from the registry (its ancestors stay).
void UnRegisterClass(TClass AClass);
/// Every registered class, ancestors included, in the order of their names.
[[nodiscard]] std::vector<TClass> RegisteredClasses();
/// The registered class of that name, letter case ignored; nullptr when there is none.
[[nodiscard]] TClass GetClass(std::string_view Name);
/// As GetClass, but raises EClassNotFound "Class X not found".
TClass FindClass(std::string_view Name);

// --- sets of enumeration values ------------------------------------------------------------

/// A set of values of the enumeration E (values 0..31), held as a bitmask: bit n stands for the
/// value n. TSet<TComponentStateFlag>{csLoading, csReading}.
template <class E>
class TSet {
  static_assert(std::is_enum_v<E>, "TSet holds enumeration values");

public:
  constexpr TSet() = default;
  /// The set of the listed values.
  constexpr TSet(std::initializer_list<E> values) {
    for (E v : values) FBits |= Bit(v);
  }
  /// The set whose bitmask is bits.
  [[nodiscard]] static constexpr TSet FromBits(Cardinal bits) {
    TSet s;
    s.FBits = bits;
    return s;
  }

  /// The bitmask.
  [[nodiscard]] constexpr Cardinal Bits() const { return FBits; }
  /// Whether v is in the set.
  [[nodiscard]] constexpr bool Contains(E v) const { return (FBits & Bit(v)) != 0; }
  /// Whether the set has no value.
  [[nodiscard]] constexpr bool Empty() const { return FBits == 0; }
  /// Adds v.
  constexpr TSet& Include(E v) {
    FBits |= Bit(v);
    return *this;
  }
  /// Removes v.
  constexpr TSet& Exclude(E v) {
    FBits &= ~Bit(v);
    return *this;
  }

  /// Adds, removes or keeps only the values of o.
  ///@{
  constexpr TSet& operator+=(TSet o) {
    FBits |= o.FBits;
    return *this;
  }
  constexpr TSet& operator-=(TSet o) {
    FBits &= ~o.FBits;
    return *this;
  }
  constexpr TSet& operator*=(TSet o) {
    FBits &= o.FBits;
    return *this;
  }
  ///@}
  /// Union, difference and intersection, as in the toolkit's set expressions.
  friend constexpr TSet operator+(TSet a, TSet b) { return a += b; }
  friend constexpr TSet operator-(TSet a, TSet b) { return a -= b; }
  friend constexpr TSet operator*(TSet a, TSet b) { return a *= b; }
  /// Subset test.
  friend constexpr bool operator<=(TSet a, TSet b) { return (a.FBits & ~b.FBits) == 0; }
  friend constexpr bool operator==(TSet, TSet) = default;

private:
  static constexpr Cardinal Bit(E v) { return Cardinal{1} << static_cast<unsigned>(v); }
  Cardinal FBits = 0;
};

/// Whether T is a TSet.
template <class T>
struct IsTSet : std::false_type {};
/// A TSet is one.
template <class E>
struct IsTSet<TSet<E>> : std::true_type {
  /// The set's enumeration.
  using Element = E;
};

// --- enumeration descriptions --------------------------------------------------------------

/// The names of an enumeration's values, as VENEER_ENUM gives them.
struct TEnumInfo {
  std::string Name;                 ///< "TTransparentMode"
  std::vector<std::string> Names;   ///< "tmAuto", "tmFixed", in declaration order
  std::vector<Integer> Values;      ///< the value of each name

  /// The name of Value, or "" when it has none.
  [[nodiscard]] std::string NameOf(Integer Value) const;
  /// The value named Name (letter case ignored), or -1 when there is none.
  [[nodiscard]] Integer ValueOf(std::string_view Name) const;
  /// Whether Value has a name.
  [[nodiscard]] bool IsValid(Integer Value) const;
};

namespace detail {
TEnumInfo MakeEnumInfo(const char* typeName, const char* names, const Integer* values, size_t count);
template <class E, size_t N>
TEnumInfo MakeEnumInfo(const char* typeName, const char* names, const E (&values)[N]) {
  Integer ints[N];
  for (size_t i = 0; i < N; ++i) ints[i] = static_cast<Integer>(values[i]);
  return MakeEnumInfo(typeName, names, ints, N);
}
}  // namespace detail

/// Describes an enumeration once, after its declaration and in its namespace:
///   enum TTransparentMode { tmAuto, tmFixed };
///   VENEER_ENUM(TTransparentMode, tmAuto, tmFixed)
/// Works for plain enums and enum classes (the values are named unqualified).
/// EnumInfo<TTransparentMode>() then gives the names, for streaming and GetEnumName.
#define VENEER_ENUM(E, ...)                                                                   \
  [[maybe_unused]] inline const ::veneer::TEnumInfo& VeneerEnumInfo(E*) {                     \
    using enum E;                                                                             \
    static const E values[] = {__VA_ARGS__};                                                  \
    static const ::veneer::TEnumInfo info =                                                   \
        ::veneer::detail::MakeEnumInfo(#E, #__VA_ARGS__, values);                             \
    return info;                                                                              \
  }

/// Whether VENEER_ENUM describes E.
template <class E>
concept DescribedEnum = std::is_enum_v<E> && requires(E* e) {
  { VeneerEnumInfo(e) } -> std::same_as<const TEnumInfo&>;
};

/// The description of an enumeration given with VENEER_ENUM.
template <DescribedEnum E>
const TEnumInfo& EnumInfo() {
  return VeneerEnumInfo(static_cast<E*>(nullptr));
}

/// The name of an enumeration value ("" for a value without a name).
template <DescribedEnum E>
std::string GetEnumName(E Value) {
  return EnumInfo<E>().NameOf(static_cast<Integer>(Value));
}

}  // namespace veneer
