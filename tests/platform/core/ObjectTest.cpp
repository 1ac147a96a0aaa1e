// Class metadata, the class registry, casts, sets, enumeration descriptions, TPersistent's
// assignment rules and the string helpers.

#include <gtest/gtest.h>

#include "platform/core/Collection.h"
#include "platform/core/Component.h"
#include "platform/core/SysUtils.h"

namespace veneer {
namespace {

// The pure virtual method makes this class abstract, which is the case the factory test needs: it
// has class metadata but cannot be created.
class TShape : public TPersistent {
  VENEER_CLASS(TShape, TPersistent)
public:
  virtual int Corners() const = 0;
};

class TSquare : public TShape {
  VENEER_CLASS(TSquare, TShape)
public:
  int Corners() const override { return 4; }
  int Side = 0;
  // Knows how to copy from another square; everything else goes to the inherited rule.
  void Assign(TPersistent* Source) override {
    // A null Source also fails this cast and so reaches the inherited rule, which raises the
    // error.
    if (auto* s = dynamic_cast<TSquare*>(Source)) {
      Side = s->Side;
      return;
    }
    inherited::Assign(Source);
  }
};

class TCircle : public TShape {
  VENEER_CLASS(TCircle, TShape)
public:
  int Corners() const override { return 0; }
  int Radius = 0;

protected:
  // A circle can turn itself into a square of its diameter.
  void AssignTo(TPersistent* Dest) override {
    // There is no Assign override here, so a circle can be a source for squares but cannot take
    // its value from one.
    if (auto* s = dynamic_cast<TSquare*>(Dest)) {
      s->Side = 2 * Radius;
      return;
    }
    inherited::AssignTo(Dest);
  }
};

// The inherited constructors are what the class macro goes by: this class gets a NewComponent
// factory, and TRow below gets NewItem in the same way.
class TWidget : public TComponent {
  VENEER_CLASS(TWidget, TComponent)
public:
  using TComponent::TComponent;
};

class TRow : public TCollectionItem {
  VENEER_CLASS(TRow, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
};

enum TMode { mdOff, mdSlow, mdFast };
VENEER_ENUM(TMode, mdOff, mdSlow, mdFast)
enum class TFlag { flA, flB, flC = 5 };
// The jump to 5 makes a name's place in the list differ from its value, so lookups that confuse
// the two are caught.
VENEER_ENUM(TFlag, flA, flB, flC)

TEST(ClassInfo, NamesParentsAndFactoriesFollowTheDeclarations) {
  EXPECT_EQ(TSquare::StaticClass()->Name, "TSquare");
  EXPECT_EQ(TSquare::StaticClass()->Parent, TShape::StaticClass());
  EXPECT_EQ(TObject::StaticClass()->Parent, nullptr);
  EXPECT_TRUE(TSquare::StaticClass()->InheritsFrom(TPersistent::StaticClass()));
  EXPECT_FALSE(TShape::StaticClass()->InheritsFrom(TSquare::StaticClass()));

  // One factory per class, chosen from its constructors; abstract classes get none.
  EXPECT_NE(TSquare::StaticClass()->NewObject, nullptr);
  EXPECT_EQ(TShape::StaticClass()->NewObject, nullptr);
  EXPECT_NE(TWidget::StaticClass()->NewComponent, nullptr);
  EXPECT_EQ(TWidget::StaticClass()->NewObject, nullptr);
  EXPECT_NE(TRow::StaticClass()->NewItem, nullptr);
  EXPECT_EQ(TRow::StaticClass()->NewObject, nullptr);

  // The factory returns a raw pointer that the caller must own.
  std::unique_ptr<TObject> made(TSquare::StaticClass()->NewObject());
  EXPECT_EQ(made->ClassType(), TSquare::StaticClass());
  EXPECT_EQ(made->ClassName(), "TSquare");
  std::unique_ptr<TComponent> widget(CreateComponent(TWidget::StaticClass(), nullptr));
  EXPECT_EQ(widget->ClassName(), "TWidget");
  // TSquare has class metadata but is no component, so the request is refused with an exception
  // rather than a null result.
  EXPECT_THROW(CreateComponent(TSquare::StaticClass(), nullptr), EComponentError);
}

TEST(ClassInfo, ObjectsReportTheirDynamicClass) {
  TCircle circle;
  // Going through a base pointer shows that the answer comes from the object and not from the
  // static type.
  const TObject* asObject = &circle;
  EXPECT_EQ(asObject->ClassName(), "TCircle");
  EXPECT_TRUE(asObject->InheritsFrom(TShape::StaticClass()));
  EXPECT_FALSE(asObject->InheritsFrom(TSquare::StaticClass()));
}

TEST(Casts, IsAndAsCheckTheClass) {
  TCircle circle;
  TObject* obj = &circle;
  EXPECT_TRUE(Is<TShape>(obj));
  EXPECT_FALSE(Is<TSquare>(obj));
  EXPECT_FALSE(Is<TShape>(nullptr));
  EXPECT_EQ(As<TCircle>(obj), &circle);
  // A null pointer passes through As unchanged although Is reports false for it. Only an object of
  // the wrong class raises EInvalidCast.
  EXPECT_EQ(As<TCircle>(static_cast<TObject*>(nullptr)), nullptr);
  try {
    As<TSquare>(obj);
    FAIL();
  } catch (const EInvalidCast& e) {
    EXPECT_EQ(e.Message(), "Invalid class typecast");
  }
}

TEST(ClassRegistry, FindsRegisteredClassesIgnoringCase) {
  RegisterClasses({TSquare::StaticClass(), TCircle::StaticClass()});
  RegisterClass(TSquare::StaticClass());  // again: no effect
  EXPECT_EQ(FindClass("tsquare"), TSquare::StaticClass());
  EXPECT_EQ(GetClass("TCIRCLE"), TCircle::StaticClass());
  // Registering a class registers its ancestors too.
  EXPECT_EQ(GetClass("TShape"), TShape::StaticClass());
  // GetClass returns null for an unknown name, whereas FindClass raises an error that quotes the
  // name.
  EXPECT_EQ(GetClass("TNoSuchThing"), nullptr);
  try {
    FindClass("TNoSuchThing");
    FAIL();
  } catch (const EClassNotFound& e) {
    EXPECT_EQ(e.Message(), "Class TNoSuchThing not found");
  }
  // The registry is shared by the tests in this process, and TSquare is left registered here. The
  // next registry test registers it again itself, so it does not depend on running second.
  UnRegisterClass(TCircle::StaticClass());
  EXPECT_EQ(GetClass("TCircle"), nullptr);
}

namespace other {
// A different class that happens to share a registered class's name.
class TSquare : public TPersistent {
  VENEER_CLASS(TSquare, TPersistent)
};
}  // namespace other

TEST(ClassRegistry, RefusesASecondClassOfTheSameName) {
  RegisterClass(TSquare::StaticClass());
  try {
    // Classes are told apart by their metadata object, not by name: the same class may be
    // registered twice, but another one of the same name may not. After the refusal the first
    // registration must still stand.
    RegisterClass(other::TSquare::StaticClass());
    FAIL();
  } catch (const EFilerError& e) {
    EXPECT_EQ(e.Message(), "A class named TSquare already exists");
  }
  EXPECT_EQ(GetClass("TSquare"), TSquare::StaticClass());
}

TEST(Sets, BehaveLikeTheToolkitsSetExpressions) {
  using S = TSet<TMode>;
  S s{mdOff, mdFast};
  // Each element sets the bit of its ordinal: mdOff is bit 0 and mdFast bit 2, giving binary 101.
  EXPECT_EQ(s.Bits(), 0b101u);
  EXPECT_TRUE(s.Contains(mdFast));
  EXPECT_FALSE(s.Contains(mdSlow));
  // Both calls change s in place and can be chained: off and fast, plus slow, minus off, leaves
  // slow and fast.
  s.Include(mdSlow).Exclude(mdOff);
  // The extra parentheses are needed because the preprocessor would otherwise split the macro
  // argument at the comma inside the braces.
  EXPECT_EQ(s, (S{mdSlow, mdFast}));
  EXPECT_EQ(S{mdOff} + S{mdSlow}, (S{mdOff, mdSlow}));
  EXPECT_EQ((S{mdOff, mdSlow} - S{mdSlow}), S{mdOff});
  EXPECT_EQ((S{mdOff, mdSlow} * S{mdSlow, mdFast}), S{mdSlow});
  // The comparison means "is a subset of", so it can be false in both directions for two different
  // sets.
  EXPECT_TRUE(S{mdOff} <= (S{mdOff, mdFast}));
  EXPECT_FALSE((S{mdOff, mdSlow}) <= S{mdOff});
  EXPECT_TRUE(S{}.Empty());
  EXPECT_EQ(S::FromBits(2), S{mdSlow});
}

TEST(Enums, DescriptionsGiveNamesAndValues) {
  const TEnumInfo& mode = EnumInfo<TMode>();
  EXPECT_EQ(mode.Name, "TMode");
  EXPECT_EQ(mode.Names, (std::vector<std::string>{"mdOff", "mdSlow", "mdFast"}));
  EXPECT_EQ(GetEnumName(mdSlow), "mdSlow");
  // Names are looked up without regard to case, and -1 reports an unknown one.
  EXPECT_EQ(mode.ValueOf("MDFAST"), 2);
  EXPECT_EQ(mode.ValueOf("mdNone"), -1);

  // Scoped enumerations with explicit values keep each name's own value.
  const TEnumInfo& flag = EnumInfo<TFlag>();
  EXPECT_EQ(flag.Values, (std::vector<Integer>{0, 1, 5}));
  EXPECT_EQ(GetEnumName(TFlag::flC), "flC");
  // 2 falls in the gap between flB and flC. Used as an index it would find flC, so the empty name
  // shows that the lookup goes by value.
  EXPECT_EQ(flag.NameOf(2), "");
  EXPECT_FALSE(flag.IsValid(2));
}

TEST(Persistent, AssignAsksTheSourceWhenTheDestinationCannotCopy) {
  TSquare square;
  TCircle circle;
  circle.Radius = 7;
  square.Assign(&circle);  // TSquare::Assign does not know circles; TCircle::AssignTo does
  EXPECT_EQ(square.Side, 14);

  TSquare other;
  other.Side = 3;
  square.Assign(&other);
  EXPECT_EQ(square.Side, 3);
}

TEST(Persistent, ImpossibleAssignmentsNameBothClasses) {
  TSquare square;
  TCircle circle;
  // In the first row neither side can help: the circle does not override Assign and the square
  // does not override AssignTo. The message names the source first, then the destination, with
  // "nil" for a null source.
  struct Case {
    TPersistent* dest;
    TPersistent* source;
    const char* message;
  } cases[] = {
      {&circle, &square, "Cannot assign a TSquare to a TCircle"},
      {&square, nullptr, "Cannot assign a nil to a TSquare"},
      {&circle, nullptr, "Cannot assign a nil to a TCircle"},
  };
  for (const Case& c : cases) {
    try {
      c.dest->Assign(c.source);
      ADD_FAILURE() << c.message;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST(Persistent, NamePathIsTheClassNameUnderTheOwnersPath) {
  TSquare square;
  // Without an owner there is no path to put in front, so the class name stands alone.
  EXPECT_EQ(square.GetNamePath(), "TSquare");
  EXPECT_EQ(square.GetOwner(), nullptr);
}

TEST(SysUtils, CompareTextIgnoresAsciiCaseOnly) {
  EXPECT_EQ(CompareText("Button1", "BUTTON1"), 0);
  EXPECT_LT(CompareText("abc", "abd"), 0);
  // When one text is a prefix of the other, the shorter sorts first.
  EXPECT_GT(CompareText("abc", "ab"), 0);
  EXPECT_LT(CompareText("", "a"), 0);
  // '_' (0x5F) sorts after the upper-cased letters, as with the toolkit.
  EXPECT_GT(CompareText("a_", "aZ"), 0);
  EXPECT_TRUE(SameText("clBtnFace", "CLBTNFACE"));
  EXPECT_FALSE(SameText("\xC4", "\xE4"));  // bytes outside ASCII compare as they are
  EXPECT_EQ(UpperCase("tPF0x"), "TPF0X");
  EXPECT_EQ(LowerCase("TPF0X"), "tpf0x");
  EXPECT_EQ(Trim("  a b \t\n"), "a b");
}

TEST(SysUtils, StrToIntAcceptsDecimalAndHexWithinRange) {
  // Hexadecimal input may fill all 32 bits, so $FFFFFFFF gives -1, while decimal input stops at
  // 2147483647. The last row is too large even for 64 bits, so a parser that let its total wrap
  // around would be caught. Surrounding blanks are refused, not trimmed.
  struct Case {
    const char* text;
    bool ok;
    Integer value;
  } cases[] = {
      {"0", true, 0},           {"-17", true, -17},       {"+5", true, 5},
      {"2147483647", true, INT32_MAX}, {"-2147483648", true, INT32_MIN},
      {"2147483648", false, 0}, {"$FF", true, 255},       {"0x10", true, 16},
      {"$FFFFFFFF", true, -1},  {"$100000000", false, 0}, {"", false, 0},
      {"-", false, 0},          {"$", false, 0},          {" 1", false, 0},
      {"1 ", false, 0},         {"12a", false, 0},        {"99999999999999999999", false, 0},
  };
  for (const Case& c : cases) {
    // The value is compared only after success, so what v holds after a failed parse is left open.
    Integer v = 12345;
    EXPECT_EQ(TryStrToInt(c.text, v), c.ok) << c.text;
    if (c.ok) {
      EXPECT_EQ(v, c.value) << c.text;
    }
  }
  EXPECT_EQ(StrToIntDef("x", -3), -3);
  try {
    (void)StrToInt("12a");
    FAIL();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'12a' is not a valid integer value");
  }
  // The magnitude of the lowest value is one more than the highest, so it cannot be parsed as a
  // positive number and then negated.
  EXPECT_EQ(StrToInt64("-9223372036854775808"), INT64_MIN);
  EXPECT_THROW((void)StrToInt64("9223372036854775808"), EConvertError);
}

TEST(SysUtils, NumbersAndFormatting) {
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The second argument is a minimum number of digits and never cuts the number off.
  EXPECT_EQ(IntToHex(0x1234, 2), "1234");
  // The value is widened to 64 bits with its sign, so -1 gives sixteen digits.
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFFFFFFFFFF");
  EXPECT_EQ(Format("%s[%d]", "Images", 3), "Images[3]");
  EXPECT_EQ(Format("%s", ""), "");
}

TEST(SysUtils, IsValidIdent) {
  // The dotted mode accepts a path of names, but each part must be a valid name itself, so a
  // doubled, leading or trailing dot fails. Letters outside ASCII are refused in both modes.
  struct Case {
    const char* text;
    bool plain;
    bool dotted;
  } cases[] = {
      {"Button1", true, true}, {"_x", true, true},   {"", false, false},
      {"1Button", false, false}, {"Font.Name", false, true}, {"a..b", false, false},
      {"a.", false, false},    {".a", false, false}, {"a b", false, false},
      {"Über", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsValidIdent(c.text), c.plain) << c.text;
    EXPECT_EQ(IsValidIdent(c.text, true), c.dotted) << c.text;
  }
}

}  // namespace
}  // namespace veneer
