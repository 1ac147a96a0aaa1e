// Published-property reflection: table order, kinds, generic access, defaults and stored
// rules, events bound by method name, identifier maps.

#include <gtest/gtest.h>

#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"

namespace veneer {
namespace {

// An unscoped enumeration, while TOption is scoped, so that the registration macro is exercised
// with both. The values run from 0 without gaps, and the tests use them as ordinals and as bit
// numbers.
enum TDirection { drLeft, drRight, drUp };
VENEER_ENUM(TDirection, drLeft, drRight, drUp)
enum class TOption { opA, opB, opC };
VENEER_ENUM(TOption, opA, opB, opC)
using TOptions = TSet<TOption>;

// Derives from TPersistent and not from TComponent, which is what makes the Pen property come out
// as pkClass where Buddy is pkComponent.
class TPen : public TPersistent {
  VENEER_CLASS(TPen, TPersistent)
public:
  Integer Width() const { return FWidth; }
  void SetWidth(Integer v) { FWidth = v; }
private:
  Integer FWidth = 1;
};

// Carries a property of each kind the tests look at, through getter and setter pairs, plain public
// fields and lambdas. The initial values matter: the default tests compare a freshly built gadget
// with the defaults in its table.
class TGadget : public TComponent {
  VENEER_CLASS(TGadget, TComponent)
public:
  using TComponent::TComponent;

  Byte Opacity() const { return FOpacity; }
  void SetOpacity(Byte v) { FOpacity = v; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { FVisible = v; }
  TDirection Direction() const { return FDirection; }
  void SetDirection(TDirection v) { FDirection = v; }
  TOptions Options() const { return FOptions; }
  void SetOptions(TOptions v) { FOptions = v; }
  double Scale() const { return FScale; }
  void SetScale(double v) { FScale = v; }
  const std::string& Caption() const { return FCaption; }
  void SetCaption(const std::string& v) { FCaption = v; }
  TPen* Pen() const { return FPen.get(); }
  // The gadget keeps its own pen for life and passes the given one to Assign, so setting the
  // property does not replace the object that Pen returns.
  void SetPen(TPen* v) { FPen->Assign(v); }
  TGadget* Buddy() const { return FBuddy; }
  // Stores a plain pointer without taking ownership. The buddy has to outlive its use here.
  void SetBuddy(TGadget* v) { FBuddy = v; }
  const TNotifyEvent& OnChange() const { return FOnChange; }
  void SetOnChange(const TNotifyEvent& v) { FOnChange = v; }
  // Serves as the stored rule of Caption in the table below. The answer depends on the current
  // value, so it can change during the object's life.
  bool IsCaptionStored() const { return FCaption != "skip"; }
  Integer Serial() const { return 77; }

  // These public fields are published without accessor methods: the table names the same member
  // pointer for reading and for writing. Height is reached through a pair of lambdas instead.
  TColor Color = 0;
  Int64 Big = 0;
  char Accel = 'a';
  Word Height = 0;

private:
  // Has no Default in the table, so even an untouched 255 counts as a value to be written.
  Byte FOpacity = 255;
  bool FVisible = true;
  TDirection FDirection = drLeft;
  TOptions FOptions;
  double FScale = 100.0;
  std::string FCaption;
  std::unique_ptr<TPen> FPen = std::make_unique<TPen>();
  TGadget* FBuddy = nullptr;
  TNotifyEvent FOnChange;
};

// Redeclares Visible with another default and adds one property of its own.
class TFancyGadget : public TGadget {
  // Shows that a descendant can republish a property with the ancestor's accessors and a different
  // default, without affecting TGadget's own entry.
  VENEER_CLASS(TFancyGadget, TGadget)
public:
  using TGadget::TGadget;
  Integer Glow() const { return FGlow; }
  void SetGlow(Integer v) { FGlow = v; }
private:
  Integer FGlow = 0;
};

// A form class: published fields and methods.
class TPanelForm : public TComponent {
  // Stands in the role of a form: its table lists a field for a child component and methods that
  // events can be bound to by name, but no properties.
  VENEER_CLASS(TPanelForm, TComponent)
public:
  using TComponent::TComponent;
  TGadget* Gadget1 = nullptr;
  int Clicks = 0;
  TObject* LastSender = nullptr;
  void Gadget1Change(TObject* Sender) {
    ++Clicks;
    LastSender = Sender;
  }
  // Returns and takes int, so it does not have the signature of a notify event. The binding test
  // relies on that mismatch.
  int Measure(int x) { return x * 2; }
};

// A Default states which value counts as unchanged; it does not set the field. It has to agree
// with the member's initial value, as with 1 here. In TGadget's table below, Options departs from
// this on purpose of testing: its default is [opB] while a new gadget holds the empty set.
VENEER_BEGIN_PROPERTIES(TPen)
  .Property("Width", &TPen::Width, &TPen::SetWidth).Default(1)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TGadget)
  .Property("Opacity", &TGadget::Opacity, &TGadget::SetOpacity)
  .Property("Visible", &TGadget::Visible, &TGadget::SetVisible).Default(true)
  .Property("Direction", &TGadget::Direction, &TGadget::SetDirection).Default(drLeft)
  .Property("Options", &TGadget::Options, &TGadget::SetOptions).Default(TOptions{TOption::opB})
  .Property("Scale", &TGadget::Scale, &TGadget::SetScale)
  .Property("Caption", &TGadget::Caption, &TGadget::SetCaption).Stored(&TGadget::IsCaptionStored)
  .Property("Pen", &TGadget::Pen, &TGadget::SetPen)
  .Property("Buddy", &TGadget::Buddy, &TGadget::SetBuddy)
  .Property("OnChange", &TGadget::OnChange, &TGadget::SetOnChange)
  .Property("Color", &TGadget::Color, &TGadget::Color).TypeName("TColor").Default(0)
  .Property("Big", &TGadget::Big, &TGadget::Big)
  .Property("Accel", &TGadget::Accel, &TGadget::Accel)
  .Property("Height", [](TGadget* g) { return g->Height; },
            [](TGadget* g, Word v) { g->Height = v; })
  .Property("Serial", &TGadget::Serial).Stored(false)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TFancyGadget)
  .Property("Glow", &TFancyGadget::Glow, &TFancyGadget::SetGlow)
  .Property("Visible", &TGadget::Visible, &TGadget::SetVisible).Default(false)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TPanelForm)
  .Field("Gadget1", &TPanelForm::Gadget1)
  .Method("Gadget1Change", &TPanelForm::Gadget1Change)
  .Method("Measure", &TPanelForm::Measure)
VENEER_END_PROPERTIES

// A base that defines properties for its descendants without publishing them, and three
// descendants: two publish them in their own orders (one with its own default), one names a
// property nobody defined.
class TDial : public TComponent {
  // Hint has a stored rule and the other two have defaults, so the tests can check that both kinds
  // of attribute travel with a definition.
  VENEER_CLASS(TDial, TComponent)
public:
  using TComponent::TComponent;
  Integer Position() const { return FPosition; }
  void SetPosition(Integer v) { FPosition = v; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool v) { FFlat = v; }
  const std::string& Hint() const { return FHint; }
  void SetHint(const std::string& v) { FHint = v; }
  bool IsHintStored() const { return FHint != "auto"; }
private:
  Integer FPosition = 0;
  bool FFlat = true;
  std::string FHint;
};
class TKnobDial : public TDial {
  VENEER_CLASS(TKnobDial, TDial)
public:
  using TDial::TDial;
};
class TSliderDial : public TDial {
  VENEER_CLASS(TSliderDial, TDial)
public:
  using TDial::TDial;
};
// Its table asks for "Angle", which TDial does not define. The table itself can be declared; the
// error appears when the property list is requested.
class TBrokenDial : public TDial {
  VENEER_CLASS(TBrokenDial, TDial)
public:
  using TDial::TDial;
};

// Define records accessors, defaults and stored rules without listing the properties for TDial
// itself. Descendants then refer to them by name with Publish, and the order of those names
// becomes the order of their lists.
VENEER_BEGIN_PROPERTIES(TDial)
  .Define("Position", &TDial::Position, &TDial::SetPosition).Default(0)
  .Define("Flat", &TDial::Flat, &TDial::SetFlat).Default(true)
  .Define("Hint", &TDial::Hint, &TDial::SetHint).Stored(&TDial::IsHintStored)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TKnobDial)
  .Publish("Hint", "Position", "Flat")
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TSliderDial)
  .Publish("Flat").Default(false)
  .Publish("Position")
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TBrokenDial)
  .Publish("Position", "Angle")
VENEER_END_PROPERTIES

std::vector<std::string> Names(TClass c) {
  // Keeps the order of GetPropList, so comparing the vectors checks the order as well as the set
  // of names.
  std::vector<std::string> names;
  for (const TPropInfo* p : GetPropList(c)) names.push_back(p->Name);
  return names;
}

TEST(PropertyTable, ListsAncestorsFirstInDeclarationOrder) {
  // Name and Tag come from TComponent and precede the gadget's own properties, which follow in the
  // order of the table.
  EXPECT_EQ(Names(TGadget::StaticClass()),
            (std::vector<std::string>{"Name", "Tag", "Opacity", "Visible", "Direction", "Options",
                                      "Scale", "Caption", "Pen", "Buddy", "OnChange", "Color",
                                      "Big", "Accel", "Height", "Serial"}));
  // A redeclared property keeps its ancestor's place and takes the new default.
  std::vector<std::string> fancy = Names(TGadget::StaticClass());
  // The expected list is TGadget's with Glow at the end. Visible is redeclared after Glow in the
  // table, yet it must neither move nor appear twice.
  fancy.push_back("Glow");
  EXPECT_EQ(Names(TFancyGadget::StaticClass()), fancy);
  // Property names are found regardless of case. The default false is held as the ordinal 0, and
  // the next line checks that TGadget still has its own 1.
  EXPECT_EQ(FindPropInfo(TFancyGadget::StaticClass(), "visible")->Default, 0);
  EXPECT_EQ(FindPropInfo(TGadget::StaticClass(), "Visible")->Default, 1);
  EXPECT_EQ(FindPropInfo(TGadget::StaticClass(), "Glow"), nullptr);
  EXPECT_TRUE(IsPublishedProp(TFancyGadget::StaticClass(), "GLOW"));
  // A class without a table of its own has its ancestors' properties.
  EXPECT_EQ(Names(TPanelForm::StaticClass()), (std::vector<std::string>{"Name", "Tag"}));
  try {
    (void)GetPropInfo(TGadget::StaticClass(), "Nope");
    FAIL();
  } catch (const EPropertyError& e) {
    // GetPropInfo raises for an unknown name, whereas FindPropInfo, used above with "Glow",
    // returns a null pointer.
    EXPECT_EQ(e.Message(), "Property Nope does not exist");
  }
}

TEST(PropertyTable, KindsAndTypesFollowTheAccessors) {
  struct Case {
    const char* name;
    TTypeKind kind;
    const char* type;
  } cases[] = {
      {"Name", pkString, "string"},     {"Tag", pkOrdinal, "Integer"},
      {"Opacity", pkOrdinal, "Byte"},   {"Visible", pkBoolean, "Boolean"},
      {"Direction", pkEnum, "TDirection"}, {"Options", pkSet, "set of TOption"},
      {"Scale", pkFloat, "Double"},     {"Caption", pkString, "string"},
      {"Pen", pkClass, "TPen"},         {"Buddy", pkComponent, "TGadget"},
      {"OnChange", pkMethod, ""},       {"Color", pkOrdinal, "TColor"},
      {"Big", pkInt64, "Int64"},        {"Accel", pkChar, "Char"},
      {"Height", pkOrdinal, "Word"},
  };
  // The kinds follow from the C++ types of the accessors. The name "TColor" is given explicitly in
  // the table, and events have an empty type name.
  for (const Case& c : cases) {
    const TPropInfo& p = GetPropInfo(TGadget::StaticClass(), c.name);
    EXPECT_EQ(p.Kind, c.kind) << c.name;
    EXPECT_EQ(p.TypeName, c.type) << c.name;
  }
  const TPropInfo& opacity = GetPropInfo(TGadget::StaticClass(), "Opacity");
  EXPECT_EQ(opacity.OrdType, otUByte);
  EXPECT_EQ(opacity.DeclaringClass, TGadget::StaticClass());
  // An inherited property reports the ancestor that declared it, even when it is looked up through
  // the descendant.
  EXPECT_EQ(GetPropInfo(TGadget::StaticClass(), "Name").DeclaringClass, TComponent::StaticClass());
  // The pointers are compared, so there must be a single information object for each enumeration
  // type.
  EXPECT_EQ(GetPropInfo(TGadget::StaticClass(), "Direction").EnumType, &EnumInfo<TDirection>());
  EXPECT_EQ(GetPropInfo(TGadget::StaticClass(), "Options").EnumType, &EnumInfo<TOption>());
  EXPECT_EQ(GetPropInfo(TGadget::StaticClass(), "Pen").PropClass, TPen::StaticClass());
  EXPECT_FALSE(GetPropInfo(TGadget::StaticClass(), "Serial").IsWritable());
}

TEST(PropertyAccess, GenericAccessReachesEveryKind) {
  TGadget g(nullptr), buddy(nullptr);
  SetOrdProp(&g, "Opacity", 128);
  SetOrdProp(&g, "Visible", 0);
  SetOrdProp(&g, "Direction", drUp);
  // A set travels as a bit mask in which each element uses the bit of its ordinal: opA is bit 0
  // and opC bit 2, which gives 0b101 when read back below.
  SetOrdProp(&g, "Options", TOptions{TOption::opA, TOption::opC}.Bits());
  SetFloatProp(&g, "Scale", 150.5);
  // The explicit length keeps the NUL inside the string, and the value must arrive with all four
  // characters.
  SetStrProp(&g, "Caption", std::string("ab\0c", 4));
  SetObjectProp(&g, "Buddy", &buddy);
  SetOrdProp(&g, "Big", INT64_MIN);
  SetOrdProp(&g, "Accel", 0xE9);
  SetOrdProp(&g, "Height", 300);
  // The cast to Integer comes first, so the value is widened as a negative number. 0xFF00000F
  // becomes -16777201, which is what GetOrdProp returns later.
  SetOrdProp(&g, "Color", Int64(Integer(0xFF00000F)));

  EXPECT_EQ(g.Opacity(), 128);
  EXPECT_FALSE(g.Visible());
  EXPECT_EQ(g.Direction(), drUp);
  EXPECT_EQ(g.Options(), (TOptions{TOption::opA, TOption::opC}));
  EXPECT_EQ(g.Scale(), 150.5);
  EXPECT_EQ(g.Caption(), std::string("ab\0c", 4));
  EXPECT_EQ(g.Buddy(), &buddy);
  EXPECT_EQ(g.Big, INT64_MIN);
  EXPECT_EQ(g.Accel, '\xE9');
  EXPECT_EQ(g.Height, 300);

  EXPECT_EQ(GetOrdProp(&g, "Opacity"), 128);
  EXPECT_EQ(GetOrdProp(&g, "Accel"), 0xE9);  // characters read back unsigned
  EXPECT_EQ(GetOrdProp(&g, "Options"), 0b101);
  EXPECT_EQ(GetOrdProp(&g, "Color"), -16777201);
  EXPECT_EQ(GetFloatProp(&g, "Scale"), 150.5);
  EXPECT_EQ(GetObjectProp(&g, "Buddy"), &buddy);
  EXPECT_EQ(GetObjectProp(&g, "Pen"), g.Pen());
  EXPECT_EQ(GetOrdProp(&g, "Serial"), 77);
  EXPECT_EQ(GetEnumProp(&g, FindPropInfo(&g, "Direction")), "drUp");
  // Names of enumeration values are matched without regard to case, while reading gives the
  // declared spelling.
  SetEnumProp(&g, FindPropInfo(&g, "Direction"), "DRRIGHT");
  EXPECT_EQ(g.Direction(), drRight);

  // Integers wrap to the property's width, as a typed assignment would.
  SetOrdProp(&g, "Opacity", 300);
  // 300 - 256 = 44. Plain integers wrap like this, but enumerations and sets are checked for
  // range, as the next test shows.
  EXPECT_EQ(g.Opacity(), 44);
}

TEST(PropertyAccess, BadValuesAndMisuseRaise) {
  TGadget g(nullptr);
  TPen pen;
  // Checks the message but accepts any class derived from Exception. The message is also reported
  // if nothing is thrown, which identifies the call that failed to raise.
  auto expectThrow = [](auto&& f, const char* message) {
    try {
      f();
      ADD_FAILURE() << message;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), message);
    }
  };
  // TDirection has the ordinals 0 to 2, so 3 and -1 are the nearest values outside it.
  expectThrow([&] { SetOrdProp(&g, "Direction", 3); }, "Invalid property value");
  expectThrow([&] { SetOrdProp(&g, "Direction", -1); }, "Invalid property value");
  // Three options occupy bits 0 to 2, so 7 is the largest valid mask and 8 names an element that
  // does not exist.
  expectThrow([&] { SetOrdProp(&g, "Options", 8); }, "Invalid property value");
  expectThrow([&] { SetEnumProp(&g, FindPropInfo(&g, "Direction"), "drDown"); },
              "Invalid property value");
  expectThrow([&] { SetOrdProp(&g, "Serial", 1); }, "Property Serial is read-only");
  expectThrow([&] { SetStrProp(&g, "Opacity", "1"); }, "Property Opacity is not of the requested kind");
  expectThrow([&] { (void)GetFloatProp(&g, "Caption"); },
              "Property Caption is not of the requested kind");
  // The object's class is checked against the property's class before the setter sees it; a TPen
  // is not a TGadget.
  expectThrow([&] { SetObjectProp(&g, "Buddy", &pen); }, "Invalid class typecast");
  // A property of one class used on an object of another.
  expectThrow([&] { (void)GetOrdProp(&pen, FindPropInfo(&g, "Opacity")); }, "Invalid class typecast");
  // A null object has to be refused in the same way as one of the wrong class, before the accessor
  // is called on it.
  expectThrow([&] { (void)GetOrdProp(nullptr, FindPropInfo(&g, "Opacity")); }, "Invalid class typecast");
  // The refused assignments must not have changed anything, so both properties still have their
  // initial values.
  EXPECT_EQ(g.Direction(), drLeft);
  EXPECT_EQ(g.Options(), TOptions{});
}

TEST(PropertyAccess, DefaultsAndStoredRules) {
  TGadget g(nullptr);
  // The two questions are kept apart: IsDefaultPropValue compares the value, IsStoredProp
  // evaluates the stored rule. Caption below is empty and therefore default, yet still counts as
  // stored.
  auto isDefault = [&](const char* name) { return IsDefaultPropValue(&g, FindPropInfo(&g, name)); };
  auto isStored = [&](const char* name) { return IsStoredProp(&g, FindPropInfo(&g, name)); };

  EXPECT_TRUE(isDefault("Visible"));
  EXPECT_TRUE(isDefault("Direction"));
  EXPECT_FALSE(isDefault("Options"));  // default [opB], value []
  EXPECT_FALSE(isDefault("Opacity"));  // no default: always stored
  EXPECT_TRUE(isDefault("Tag"));
  EXPECT_TRUE(isDefault("Caption"));   // empty string
  EXPECT_FALSE(isDefault("Scale"));    // 100.0
  EXPECT_TRUE(isDefault("Buddy"));
  EXPECT_TRUE(isDefault("OnChange"));
  // Big has no declared default either, but zero counts as default for it, as it does for the
  // floating-point Scale below. Opacity, an ordinal without a default, gets no such treatment.
  EXPECT_TRUE(isDefault("Big"));
  // Each value is moved to the other side of its default, so a test that always gave the same
  // answer would be caught. Setting Options to [opB] makes it match its declared default.
  g.SetVisible(false);
  g.SetOptions({TOption::opB});
  g.SetScale(0);
  g.SetTag(5);
  EXPECT_FALSE(isDefault("Visible"));
  EXPECT_TRUE(isDefault("Options"));
  EXPECT_TRUE(isDefault("Scale"));
  EXPECT_FALSE(isDefault("Tag"));

  EXPECT_FALSE(isStored("Name"));
  EXPECT_FALSE(isStored("Serial"));
  EXPECT_TRUE(isStored("Caption"));
  // The rule is asked again on each call, so changing the caption changes the answer.
  g.SetCaption("skip");
  EXPECT_FALSE(isStored("Caption"));
}

TEST(PublishedMethods, BindEventsByNameAndKeepTheName) {
  TPanelForm form(nullptr);
  // The form is passed as owner and is responsible for freeing the gadget, so the test does not
  // delete it.
  auto* gadget = new TGadget(&form);

  // The lookup ignores case but returns the declared spelling, and Data points at the instance the
  // method will run on.
  TMethod m = MethodByName(&form, "gadget1change");
  ASSERT_TRUE(m.Assigned());
  EXPECT_EQ(m.Name, "Gadget1Change");
  EXPECT_EQ(m.Data, &form);
  SetMethodProp(gadget, "OnChange", m);
  ASSERT_TRUE(gadget->OnChange());
  // Firing the event shows that the binding is a working call into the form and not just a stored
  // name: the handler counts the click and notes the sender.
  gadget->OnChange()(gadget);
  EXPECT_EQ(form.Clicks, 1);
  EXPECT_EQ(form.LastSender, gadget);

  // The writer reads the name back; an event bound in code has none.
  EXPECT_EQ(GetMethodProp(gadget, "OnChange").Name, "Gadget1Change");
  // A lambda has no published method behind it, so the event is assigned but there is no name to
  // write out.
  gadget->SetOnChange([](TObject*) {});
  TMethod inCode = GetMethodProp(gadget, "OnChange");
  EXPECT_TRUE(inCode.Assigned());
  EXPECT_EQ(inCode.Name, "");

  // A method of another signature does not fit; an unassigned value clears the event.
  try {
    // Measure takes and returns int, while OnChange needs a method that takes a TObject pointer
    // and returns nothing. The mismatch has to be found when binding, since calling through the
    // wrong signature would be undefined behaviour.
    SetMethodProp(gadget, "OnChange", MethodByName(&form, "Measure"));
    FAIL();
  } catch (const EPropertyConvertError& e) {
    EXPECT_EQ(e.Message(), "Invalid property value");
  }
  SetMethodProp(gadget, "OnChange", TMethod{});
  EXPECT_FALSE(gadget->OnChange());
  // An unknown name gives an unassigned method instead of raising, so callers have to check
  // Assigned before relying on the result.
  EXPECT_FALSE(MethodByName(&form, "NoSuchMethod").Assigned());
  EXPECT_EQ(FindMethodInfo(TPanelForm::StaticClass(), "Measure")->Signature,
            &typeid(std::function<int(int)>));
}

TEST(PublishedFields, AreListedWithTheirClass) {
  const TFieldInfo* f = FindFieldInfo(TPanelForm::StaticClass(), "GADGET1");
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->FieldClass, TGadget::StaticClass());
  TPanelForm form(nullptr);
  TComponent plain(nullptr);
  // Set reports a component of the wrong class through its return value, without an exception.
  EXPECT_FALSE(f->Set(&form, &plain));  // not a TGadget: the field stays as it was
  EXPECT_EQ(form.Gadget1, nullptr);
  // TGadget has a property table but publishes no fields, and its public data members do not count
  // as such.
  EXPECT_EQ(GetFieldList(TGadget::StaticClass()).size(), 0u);
}

TEST(IdentifierMaps, ColorNamesBothWays) {
  struct Case {
    TColor value;
    const char* name;
  } cases[] = {
      {0x000000, "clBlack"},      {0xFFFFFF, "clWhite"},        {0xC0C0C0, "clSilver"},
      {0x0000FF, "clRed"},        {Integer(0xFF00000F), "clBtnFace"},
      {Integer(0xFF000000), "clScrollBar"}, {Integer(0xFF000018), "clInfoBk"},
      {0x1FFFFFFF, "clNone"},     {0x20000000, "clDefault"},
  };
  // Each entry is checked in both directions. The upper-case name shows that lookup ignores case,
  // while the reverse lookup gives the declared spelling.
  for (const Case& c : cases) {
    std::string name;
    EXPECT_TRUE(ColorToIdent(c.value, name)) << c.name;
    EXPECT_EQ(name, c.name);
    Integer v = 0;
    EXPECT_TRUE(IdentToColor(UpperCase(c.name), v)) << c.name;
    EXPECT_EQ(v, c.value);
  }
  // A value without a name is written as $ and eight hexadecimal digits, a form StringToColor
  // reads back.
  EXPECT_EQ(ColorToString(0x123456), "$00123456");
  EXPECT_EQ(StringToColor("$00123456"), 0x123456);
  EXPECT_EQ(StringToColor("clBtnFace"), Integer(0xFF00000F));
  EXPECT_THROW(StringToColor("clNoSuchColour"), EConvertError);
}

TEST(IdentifierMaps, PropertiesFindTheMapOfTheirType) {
  const TPropInfo& color = GetPropInfo(TGadget::StaticClass(), "Color");
  // The map goes with the type name: Color was given "TColor" in the table, whereas Tag is a plain
  // Integer and has no map.
  const TIntegerConsts* consts = color.IntegerConsts();
  ASSERT_NE(consts, nullptr);
  Integer v = 0;
  EXPECT_TRUE(consts->IdentToInt("clWindow", v));
  EXPECT_EQ(v, Integer(0xFF000005));
  EXPECT_EQ(GetPropInfo(TGadget::StaticClass(), "Tag").IntegerConsts(), nullptr);

  // Static storage keeps the entries alive after the test returns, as the registration is not
  // undone here.
  static const TIdentMapEntry kCursors[] = {{0, "crDefault"}, {-2, "crCross"}};
  RegisterIntegerConsts("TTestCursor", kCursors);
  const TIntegerConsts* cursors = FindIntegerConsts("ttestcursor");
  ASSERT_NE(cursors, nullptr);
  std::string name;
  EXPECT_TRUE(cursors->IntToIdent(-2, name));
  EXPECT_EQ(name, "crCross");
  // Values and names that are not in the map give false, leaving the caller to fall back on a
  // number or raise an error.
  EXPECT_FALSE(cursors->IntToIdent(5, name));
  EXPECT_FALSE(cursors->IdentToInt("crNone", v));
}

TEST(SetNames, ConvertBothWaysInEnumerationOrder) {
  const TEnumInfo& info = EnumInfo<TOption>();
  EXPECT_EQ(SetToNames(info, 0b101), (std::vector<std::string>{"opA", "opC"}));
  EXPECT_TRUE(SetToNames(info, 0).empty());
  const std::vector<std::string> names{"OPC", "opA"};
  // The names may come in any order and case: opC sets bit 2 and opA bit 0, so the mask is 0b101.
  // Converting back lists them by ordinal.
  EXPECT_EQ(NamesToSet(info, names), 0b101u);
  const std::vector<std::string> bad{"opA", "opZ"};
  // One unknown name makes the whole conversion fail, although opA before it is valid.
  EXPECT_THROW(NamesToSet(info, bad), EPropertyConvertError);
}

TEST(PropertyTable, DescendantsPublishDefinedPropertiesByNameInTheirOwnOrder) {
  const std::vector<std::string> base = Names(TComponent::StaticClass());
  // Puts the properties inherited from TComponent in front, so the expectations below state just
  // what each dial class adds.
  auto with = [&](std::vector<std::string> own) {
    std::vector<std::string> all = base;
    all.insert(all.end(), own.begin(), own.end());
    return all;
  };
  // TDial's definitions must not show up in its own list.
  EXPECT_EQ(Names(TDial::StaticClass()), base);
  EXPECT_EQ(Names(TKnobDial::StaticClass()), with({"Hint", "Position", "Flat"}));
  EXPECT_EQ(Names(TSliderDial::StaticClass()), with({"Flat", "Position"}));

  // The definition's accessors, default and stored rule come along; a default given on
  // publishing stays with that class.
  TKnobDial knob(nullptr);
  TSliderDial slider(nullptr);
  const TPropInfo* knobFlat = FindPropInfo(&knob, "Flat");
  const TPropInfo* sliderFlat = FindPropInfo(&slider, "Flat");
  ASSERT_NE(knobFlat, nullptr);
  ASSERT_NE(sliderFlat, nullptr);
  EXPECT_TRUE(knobFlat->HasDefault && knobFlat->Default == 1);
  // Publishing with Default(false) changes the slider's entry alone; the knob's entry above still
  // has the 1 that came from TDial.
  EXPECT_TRUE(sliderFlat->HasDefault && sliderFlat->Default == 0);
  SetOrdProp(&slider, "Position", 42);
  EXPECT_EQ(slider.Position(), 42);
  knob.SetHint("auto");
  EXPECT_FALSE(IsStoredProp(&knob, FindPropInfo(&knob, "Hint")));
  knob.SetHint("help");
  EXPECT_TRUE(IsStoredProp(&knob, FindPropInfo(&knob, "Hint")));

  // Only what was defined can be published.
  EXPECT_THROW(GetPropList(TBrokenDial::StaticClass()), EPropertyError);
}

}  // namespace
}  // namespace veneer
