// Streaming components through their published properties: the writer's stored rules, the
// reader's fix-ups, method binding, collections, binary properties, children and errors.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Collection.h"
#include "platform/core/Component.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/TypInfo.h"
#include "tests/support/FormBytes.h"

namespace veneer {
namespace {

using Bytes = std::vector<Byte>;
using test::WrittenBytes;

// Each part becomes a std::string built from a literal, and that conversion stops at the first
// zero byte. Zero bytes are therefore passed as separate std::string(n, '\0') parts, because one
// written inside a literal would silently cut off the rest of it.
Bytes Cat(std::initializer_list<std::string> parts) {
  Bytes out;
  for (const std::string& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}


// --- stand-ins for the two built-in features, with the same published properties ------------

class TMoveableDIB : public TComponent {
  VENEER_CLASS(TMoveableDIB, TComponent)
public:
  using TComponent::TComponent;
  bool AllowHorizontal() const { return FAllowHorizontal; }
  void SetAllowHorizontal(bool v) { FAllowHorizontal = v; }
  bool AllowVertical() const { return FAllowVertical; }
  void SetAllowVertical(bool v) { FAllowVertical = v; }
  Byte BorderSize() const { return FBorderSize; }
  void SetBorderSize(Byte v) { FBorderSize = v; }
  Byte SnapSize() const { return FSnapSize; }
  void SetSnapSize(Byte v) { FSnapSize = v; }
  // Counts calls to Loaded, so a test can tell that reading a root ran it exactly once.
  int LoadedCalls = 0;
  void Loaded() override {
    inherited::Loaded();
    ++LoadedCalls;
  }

private:
  // These initial values are what a newly built feature streams. No Default is declared for the
  // four properties, so all of them are written even when untouched, BorderSize 0 included, and
  // the expected bytes depend on them.
  bool FAllowHorizontal = true, FAllowVertical = true;
  Byte FBorderSize = 0, FSnapSize = 1;
};

class THighlightDIB : public TComponent {
  VENEER_CLASS(THighlightDIB, TComponent)
public:
  using TComponent::TComponent;
  Byte HighlightOpacity() const { return FOpacity; }
  void SetHighlightOpacity(Byte v) { FOpacity = v; }

private:
  // 255 does not fit a signed byte, so this start value makes the writer use its two-byte integer
  // form, which the small values of TMoveableDIB never reach.
  Byte FOpacity = 255;
};

// The order here is the order in the stream, so reordering or adding a property changes the exact
// bytes that the parameter block test compares.
VENEER_BEGIN_PROPERTIES(TMoveableDIB)
  .Property("AllowHorizontal", &TMoveableDIB::AllowHorizontal, &TMoveableDIB::SetAllowHorizontal)
  .Property("AllowVertical", &TMoveableDIB::AllowVertical, &TMoveableDIB::SetAllowVertical)
  .Property("BorderSize", &TMoveableDIB::BorderSize, &TMoveableDIB::SetBorderSize)
  .Property("SnapSize", &TMoveableDIB::SnapSize, &TMoveableDIB::SetSnapSize)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(THighlightDIB)
  .Property("HighlightOpacity", &THighlightDIB::HighlightOpacity, &THighlightDIB::SetHighlightOpacity)
VENEER_END_PROPERTIES

// A parameter block: the class name as a string, then the feature as a root component.
Bytes FeatureBlock(TComponent* feature) {
  // The writer lives in an inner scope so that it is destroyed before m is copied. Nothing of the
  // block can then still be waiting in its 4096-byte buffer.
  TMemoryStream m;
  {
    TWriter w(m, 4096);
    w.WriteString(feature->ClassName());
    w.WriteRootComponent(feature);
  }
  return Bytes(m.Bytes().begin(), m.Bytes().end());
}

TEST(FilerComponent, FeatureParameterBlocksAreByteExact) {
  // Registration is what lets the reader turn a class name in a stream into an object. The last
  // part of this test, which passes no root, depends on it.
  RegisterClasses({TMoveableDIB::StaticClass(), THighlightDIB::StaticClass()});
  auto moveable = std::make_unique<TMoveableDIB>(nullptr);
  const Bytes block = FeatureBlock(moveable.get());
  const Bytes expected =
      Cat({"\x06\x0C" "TMoveableDIB" "TPF0\x0C" "TMoveableDIB", std::string(1, '\0'),
           "\x0F" "AllowHorizontal\x09", "\x0D" "AllowVertical\x09",
           "\x0A" "BorderSize\x02", std::string(1, '\0'), "\x08" "SnapSize\x02\x01", std::string(2, '\0')});
  // The 90 bytes add up as 14 for the class name string, 4 for the signature, 14 for the class
  // name and empty component name, 17, 15, 12 and 11 for the four properties, and 2 zero bytes
  // that close the property list and the child list.
  EXPECT_EQ(block.size(), 90u);
  EXPECT_EQ(block, expected);

  auto highlight = std::make_unique<THighlightDIB>(nullptr);
  const Bytes hblock = FeatureBlock(highlight.get());
  EXPECT_EQ(hblock.size(), 56u);
  // After \x03 the value takes two bytes, low byte first: FF 00. Of the three zero bytes at the
  // end, the first therefore belongs to 255 and the other two close the property and child lists.
  EXPECT_EQ(hblock, Cat({"\x06\x0D" "THighlightDIB" "TPF0\x0D" "THighlightDIB", std::string(1, '\0'),
                         "\x10" "HighlightOpacity\x03\xFF", std::string(3, '\0')}));

  // Reading back: the class name, then the stored settings into a fresh feature.
  TMemoryStream m(block);
  TReader r(m, 4096);
  // The string has to be consumed first, as the root component's signature only starts behind it.
  EXPECT_EQ(r.ReadString(), "TMoveableDIB");
  auto copy = std::make_unique<TMoveableDIB>(nullptr);
  // Every setting is moved away from its stored value first (false, false, 9, 9 against true,
  // true, 0, 1). A property that the reader skipped would then show up in the checks below.
  copy->SetAllowHorizontal(false);
  copy->SetAllowVertical(false);
  copy->SetBorderSize(9);
  copy->SetSnapSize(9);
  EXPECT_EQ(r.ReadRootComponent(copy.get()), copy.get());
  EXPECT_TRUE(copy->AllowHorizontal());
  EXPECT_TRUE(copy->AllowVertical());
  EXPECT_EQ(copy->BorderSize(), 0);
  EXPECT_EQ(copy->SnapSize(), 1);
  EXPECT_EQ(copy->LoadedCalls, 1);
  EXPECT_FALSE(copy->ComponentState().Contains(csLoading));
  // Writing the copy again compares all the settings at once, and shows that reading leaves
  // nothing behind that would change the output.
  EXPECT_EQ(FeatureBlock(copy.get()), block);

  // With no root given, the reader creates one of the stored class.
  TMemoryStream h(hblock);
  TReader hr(h);
  hr.ReadString();
  // With a null root the caller owns the component that comes back, hence the unique_ptr. When a
  // root is passed in, as above, the same pointer is returned and ownership does not change.
  std::unique_ptr<TComponent> created(hr.ReadRootComponent(nullptr));
  ASSERT_TRUE(Is<THighlightDIB>(created.get()));
  EXPECT_EQ(As<THighlightDIB>(created.get())->HighlightOpacity(), 255);
}

// --- a small form with every kind of property -------------------------------------------------

enum TTestAlign { taNone, taTop, taClient };
VENEER_ENUM(TTestAlign, taNone, taTop, taClient)
enum TTestStyle { tsBold, tsItalic, tsUnderline };
VENEER_ENUM(TTestStyle, tsBold, tsItalic, tsUnderline)
using TTestStyles = TSet<TTestStyle>;

// A persistent object that is not a component. It has no entry of its own in the stream; its
// properties appear under the owning property's name, as in Font.Size = 12.
class TTestFont : public TPersistent {
  VENEER_CLASS(TTestFont, TPersistent)
public:
  Integer Size() const { return FSize; }
  void SetSize(Integer v) { FSize = v; }
  TTestStyles Style() const { return FStyle; }
  void SetStyle(TTestStyles v) { FStyle = v; }
  std::string Name() const { return FName; }
  void SetName(const std::string& v) { FName = v; }

private:
  // Must stay equal to the Default(8) declared for Size. The writer leaves out a size of 8, so a
  // font that starts with another value would come back changed after a write and a read.
  Integer FSize = 8;
  TTestStyles FStyle;
  std::string FName = "Sans";
};

// TTestItem below holds a pointer to the control while the control creates TTestItem collections,
// so one of the two has to be declared ahead.
class TTestControl;

// A collection item that carries a component reference. The reference sits in an item, not in a
// component, so the reader has to keep track of it separately until loading ends, and drop it if
// the item is freed before then.
class TTestItem : public TCollectionItem {
  VENEER_CLASS(TTestItem, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& v) { FCaption = v; }
  TTestControl* Target() const { return FTarget; }
  void SetTarget(TTestControl* v) { FTarget = v; }

private:
  std::string FCaption;
  TTestControl* FTarget = nullptr;
};

// The workhorse of these tests: one property for each kind of value, plus a binary property, a
// parent and child tree and a reference to another control. Ownership (Owner) and nesting
// (FParentControl, Children) are separate; the stream nests by the second, so a control owned by
// the form can still be written inside a panel.
class TTestControl : public TComponent {
  VENEER_CLASS(TTestControl, TComponent)
public:
  explicit TTestControl(TComponent* AOwner)
      : TComponent(AOwner), FFont(std::make_unique<TTestFont>()),
        FItems(std::make_unique<TOwnedCollection>(this, TTestItem::StaticClass())) {}
  // Frees the items while the control is still whole. Left to member destruction, they would go
  // only after FOnClick and FBuddy, which are declared later and so destroyed earlier.
  ~TTestControl() override { FItems->Clear(); }

  Integer Width() const { return FWidth; }
  void SetWidth(Integer v) { FWidth = v; }
  Integer Height() const { return FHeight; }
  void SetHeight(Integer v) { FHeight = v; }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }
  TTestAlign Align() const { return FAlign; }
  void SetAlign(TTestAlign v) { FAlign = v; }
  char Accelerator() const { return FAccelerator; }
  void SetAccelerator(char v) { FAccelerator = v; }
  double Scale() const { return FScale; }
  void SetScale(double v) { FScale = v; }
  Int64 Big() const { return FBig; }
  void SetBig(Int64 v) { FBig = v; }
  std::string Caption() const { return FCaption; }
  void SetCaption(const std::string& v) { FCaption = v; }
  bool Enabled() const { return FEnabled; }
  void SetEnabled(bool v) { FEnabled = v; }
  TTestFont* Font() const { return FFont.get(); }
  // Copies the size into the font the control already owns and does not adopt the pointer, so v
  // stays with the caller and Font() keeps returning the same object for the control's lifetime.
  void SetFont(TTestFont* v) { FFont->SetSize(v->Size()); }
  // Published without a setter: the reader gets the existing collection through this getter and
  // fills it in place.
  TCollection* Items() const { return FItems.get(); }
  TTestControl* Buddy() const { return FBuddy; }
  void SetBuddy(TTestControl* v) { FBuddy = v; }
  TNotifyEvent OnClick() const { return FOnClick; }
  void SetOnClick(TNotifyEvent v) { FOnClick = std::move(v); }

  // A binary property, stored when there is data that the ancestor, if any, does not have.
  std::vector<Byte> Data;
  // Serves both directions. The writer uses the second callback, and only if hasData is true; the
  // reader uses the first when the stream contains a property called Data.
  void DefineProperties(TFiler* Filer) override {
    inherited::DefineProperties(Filer);
    auto* ancestor = dynamic_cast<TTestControl*>(Filer->Ancestor());
    // With an ancestor the test is for a difference, not for content. Data {1, 2, 255} on both
    // sides is left out, while empty data against {1, 2, 255} is stored, since the emptiness is
    // itself a change. Without an ancestor, or with one of another class, the cast gives null and
    // empty data is left out.
    const bool hasData = ancestor ? ancestor->Data != Data : !Data.empty();
    Filer->DefineBinaryProperty(
        "Data", [this](TStream& s) {
          // The size of s is taken as the length of the value, so for 0102FF the vector is resized
          // to 3 and then filled. Old content is replaced, not appended to.
          Data.resize(size_t(s.Size()));
          s.ReadBuffer(Data.data(), Int64(Data.size()));
        },
        [this](TStream& s) { s.WriteBuffer(Data.data(), Int64(Data.size())); }, hasData);
  }

  // Children: the controls whose parent this is, in order.
  TTestControl* FParentControl = nullptr;
  std::vector<TTestControl*> Children;
  // Keeps FParentControl and the parent's Children in step: the control leaves the old list before
  // it joins the new one at the end. A Value that is null or not a TTestControl just detaches it.
  void SetParentComponent(TComponent* Value) override {
    auto* parent = dynamic_cast<TTestControl*>(Value);
    // Without this exit, setting the same parent again would move the control to the end of the
    // list and lose its position.
    if (parent == FParentControl) return;
    if (FParentControl) std::erase(FParentControl->Children, this);
    FParentControl = parent;
    if (FParentControl) FParentControl->Children.push_back(this);
  }
  void SetChildOrder(TComponent* Child, Integer Order) override {
    // The child is taken out first, so Order counts positions among the remaining ones. With A, B,
    // C, moving C to 0 gives C, A, B.
    std::erase(Children, Child);
    // The position is capped at the current size, so an Order that is too large appends. A
    // negative one turns into a huge size_t and appends too. The cast relies on Child being a
    // TTestControl.
    Children.insert(Children.begin() + std::min<size_t>(size_t(Order), Children.size()),
                    static_cast<TTestControl*>(Child));
  }
  // Children are reported by nesting and in list order, which is also the order in the stream.
  // Proc must not change Children, as that would invalidate the running loop.
  void GetChildren(const TGetChildProc& Proc, TComponent*) override {
    for (TTestControl* c : Children) Proc(c);
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    // Both kinds of raw pointer to the departing component are dropped here: its entry in Children
    // and the buddy reference. Otherwise a later write or child loop would follow a dangling
    // pointer.
    if (Operation == opRemove) {
      std::erase(Children, AComponent);
      if (AComponent == FBuddy) FBuddy = nullptr;
    }
  }

  // What Loaded saw, to check that references were in place by then.
  static inline std::vector<std::string> LoadedLog;
  void Loaded() override {
    inherited::Loaded();
    // Logs the name alone, or name->buddy, as in Panel1->Button1. A reference that was still
    // unresolved at this point would be missing from the entry. The log is static, so all controls
    // share it and their relative order is visible.
    LoadedLog.push_back(Name() + (FBuddy ? "->" + FBuddy->Name() : ""));
  }

private:
  // Height, Align and Enabled must start with the values declared as their defaults (0, taNone,
  // true), because the writer omits those values and the reader then leaves a new control as
  // constructed.
  Integer FWidth = 0, FHeight = 0;
  TColor FColor = 0;
  TTestAlign FAlign = taNone;
  char FAccelerator = 0;
  double FScale = 100.0;
  Int64 FBig = 0;
  std::string FCaption;
  bool FEnabled = true;
  std::unique_ptr<TTestFont> FFont;
  std::unique_ptr<TOwnedCollection> FItems;
  TTestControl* FBuddy = nullptr;
  TNotifyEvent FOnClick;
};

// The root class. The two pointers are published as fields, which the reader sets to the
// components of the same name, and Button1Click is published as a method, so that an event in the
// stream can be bound to it by name.
class TTestForm : public TTestControl {
  VENEER_CLASS(TTestForm, TTestControl)
public:
  using TTestControl::TTestControl;
  TTestControl* Panel1 = nullptr;
  TTestControl* Button1 = nullptr;
  int Clicks = 0;
  void Button1Click(TObject*) { ++Clicks; }
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override {
    TTestControl::GetChildren(Proc, Root);
  }
};

// Declaration order fixes the order of the lines in the text. A value equal to its declared
// Default is left out; Style has none, so even an empty set is written, as Font.Style = [].
VENEER_BEGIN_PROPERTIES(TTestFont)
  .Property("Size", &TTestFont::Size, &TTestFont::SetSize).Default(8)
  .Property("Style", &TTestFont::Style, &TTestFont::SetStyle)
  .Property("Name", &TTestFont::Name, &TTestFont::SetName)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TTestItem)
  .Property("Caption", &TTestItem::Caption, &TTestItem::SetCaption)
  .Property("Target", &TTestItem::Target, &TTestItem::SetTarget)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TTestControl)
  .Property("Width", &TTestControl::Width, &TTestControl::SetWidth)
  .Property("Height", &TTestControl::Height, &TTestControl::SetHeight).Default(0)
  .Property("Color", &TTestControl::Color, &TTestControl::SetColor).TypeName("TColor")
  .Property("Align", &TTestControl::Align, &TTestControl::SetAlign).Default(taNone)
  .Property("Accelerator", &TTestControl::Accelerator, &TTestControl::SetAccelerator)
  .Property("Scale", &TTestControl::Scale, &TTestControl::SetScale)
  .Property("Big", &TTestControl::Big, &TTestControl::SetBig)
  .Property("Caption", &TTestControl::Caption, &TTestControl::SetCaption)
  .Property("Enabled", &TTestControl::Enabled, &TTestControl::SetEnabled).Default(true)
  .Property("Font", &TTestControl::Font, &TTestControl::SetFont)
  .Property("Items", &TTestControl::Items)
  .Property("Buddy", &TTestControl::Buddy, &TTestControl::SetBuddy)
  .Property("OnClick", &TTestControl::OnClick, &TTestControl::SetOnClick)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TTestForm)
  .Field("Panel1", &TTestForm::Panel1)
  .Field("Button1", &TTestForm::Button1)
  .Method("Button1Click", &TTestForm::Button1Click)
VENEER_END_PROPERTIES

// A frame owns the components read inside it.
class TTestFrame : public TTestControl {
  VENEER_CLASS(TTestFrame, TTestControl)
public:
  using TTestControl::TTestControl;
  // Makes the reader create nested components with the frame as owner, not the root. Their names
  // then live in the frame's own scope, apart from those of the form.
  TComponent* GetChildOwner() override { return this; }
};

VENEER_BEGIN_PROPERTIES(TTestFrame)
VENEER_END_PROPERTIES

void RegisterTestClasses() {
  // TTestFont is not listed because each control builds its own font and the stream never names
  // that class. Every test that needs these classes calls this function, so registering the same
  // class repeatedly has to work.
  RegisterClasses({TTestForm::StaticClass(), TTestControl::StaticClass(), TTestItem::StaticClass(),
                   TTestFrame::StaticClass()});
}

std::string ToText(const TMemoryStream& binary) {
  // Works on a copy of the bytes, so the conversion starts at the beginning wherever the caller's
  // stream happens to be positioned.
  TMemoryStream in(binary.Bytes()), out;
  TObjectTextOptions options;
  // Fixed to LF so that the result matches the \n in the expected texts on every platform.
  options.LineBreak = lbLF;
  ObjectBinaryToText(in, out, options);
  return std::string(reinterpret_cast<const char*>(out.Bytes().data()), out.Bytes().size());
}

// What a TWriter writes for root, as text.
std::string WrittenText(TComponent* root) {
  return ToText(TMemoryStream(WrittenBytes(root)));
}

// Adds a TTestControl child of form for each of names, of width where one is given.
void AddControls(TTestForm* form, std::initializer_list<const char*> names, std::optional<Integer> width = {}) {
  for (const char* name : names) {
    // The form owns the control through the constructor argument, so there is no delete. Setting
    // the parent is a separate step; without it the control would be owned but absent from
    // Children, and so from the stream.
    auto* c = new TTestControl(form);
    c->SetName(name);
    c->SetParentComponent(form);
    if (width) c->SetWidth(*width);
  }
}

Bytes FromText(const std::string& text) {
  TMemoryStream in(std::span<const Byte>(reinterpret_cast<const Byte*>(text.data()), text.size()));
  TMemoryStream out;
  ObjectTextToBinary(in, out);
  return Bytes(out.Bytes().begin(), out.Bytes().end());
}

// The form written by BuildForm, as text.
const char* const kFormText =
    "object Form1: TTestForm\n"
    "  Width = 400\n"
    "  Color = clWhite\n"
    "  Accelerator = #0\n"
    "  Scale = 100.000000000000000000\n"
    "  Caption = 'Main'\n"
    "  Font.Style = []\n"
    "  Font.Name = 'Sans'\n"
    "  Items = <>\n"
    "  object Panel1: TTestControl\n"
    "    Width = 200\n"
    "    Height = 50\n"
    "    Color = 12345\n"
    "    Align = taTop\n"
    "    Accelerator = 'P'\n"
    "    Scale = 1.500000000000000000\n"
    "    Big = 10000000000\n"
    "    Enabled = False\n"
    "    Font.Size = 12\n"
    "    Font.Style = [tsBold, tsUnderline]\n"
    "    Font.Name = 'Serif'\n"
    "    Items = <\n"
    "      item\n"
    "        Caption = 'first'\n"
    "        Target = Button1\n"
    "      end\n"
    "      item\n"
    "        Target = Form1\n"
    "      end>\n"
    "    Buddy = Button1\n"
    "    Data = {\n"
    "      0102FF}\n"
    "    object Button1: TTestControl\n"
    "      Width = 75\n"
    "      Color = clBlack\n"
    "      Accelerator = #0\n"
    "      Scale = 100.000000000000000000\n"
    "      Font.Style = []\n"
    "      Font.Name = 'Sans'\n"
    "      Items = <>\n"
    "      Buddy = Panel1\n"
    "      OnClick = Button1Click\n"
    "    end\n"
    "  end\n"
    "end\n";

// Builds by hand the form that kFormText describes. Both controls are owned by the form, but
// Button1 is nested in Panel1, and the two are each other's buddy, so the text holds a forward and
// a backward reference. Panel1 changes nearly every property; the form and the button leave most
// of theirs as constructed, which shows what is omitted.
std::unique_ptr<TTestForm> BuildForm() {
  auto form = std::make_unique<TTestForm>(nullptr);
  form->SetName("Form1");
  form->SetWidth(400);
  form->SetColor(0xFFFFFF);
  form->SetCaption("Main");
  auto* panel = new TTestControl(form.get());
  panel->SetName("Panel1");
  panel->SetParentComponent(form.get());
  panel->SetWidth(200);
  panel->SetHeight(50);
  panel->SetColor(12345);
  panel->SetAlign(taTop);
  panel->SetAccelerator('P');
  panel->SetScale(1.5);
  // Larger than 32 bits can hold, so a reader or writer that narrowed the value would be caught.
  panel->SetBig(10000000000);
  panel->SetEnabled(false);
  panel->Font()->SetSize(12);
  panel->Font()->SetStyle({tsBold, tsUnderline});
  panel->Font()->SetName("Serif");
  panel->Data = {1, 2, 255};
  auto* button = new TTestControl(form.get());
  button->SetName("Button1");
  button->SetParentComponent(panel);
  button->SetWidth(75);
  button->SetBuddy(panel);
  // The event carries a callable, the method's published name and the object it belongs to. The
  // name is what reaches the stream. The lambda holds a raw pointer to the form, which stays valid
  // after the return because only the unique_ptr moves, not the form.
  button->SetOnClick(TNotifyEvent([f = form.get()](TObject* s) { f->Button1Click(s); }, "Button1Click", form.get()));
  panel->SetBuddy(button);
  auto* item = static_cast<TTestItem*>(panel->Items()->Add());
  item->SetCaption("first");
  item->SetTarget(button);
  // This item refers to the root itself and has no caption, so its entry in the text is just
  // Target = Form1.
  static_cast<TTestItem*>(panel->Items()->Add())->SetTarget(form.get());
  return form;
}

TEST(FilerComponent, WriterStoresWhatDiffersFromTheRulesInDeclarationOrder) {
  RegisterTestClasses();
  auto form = BuildForm();
  // The omissions matter as much as the lines. Height 0, taNone, Enabled true and font size 8
  // match declared defaults; an Int64 of 0, an empty string, a null reference and an unbound event
  // are left out without one. Color and Accelerator have no default and are written even when
  // zero.
  EXPECT_EQ(WrittenText(form.get()), kFormText);
  EXPECT_FALSE(form->ComponentState().Contains(csWriting));
}

TEST(FilerComponent, ReaderRebuildsTheFormWithReferencesMethodsAndFields) {
  RegisterTestClasses();
  // The log is static and keeps entries from earlier tests in the same process, so it has to be
  // emptied before the exact comparison below.
  TTestControl::LoadedLog.clear();
  TMemoryStream m(FromText(kFormText));
  // The input comes from the text and not from the writer, so an error made alike by writer and
  // reader cannot cancel itself out here.
  TReader r(m);
  std::unique_ptr<TComponent> root(r.ReadRootComponent(nullptr));
  auto* form = As<TTestForm>(root.get());
  EXPECT_EQ(form->Name(), "Form1");
  EXPECT_EQ(form->Color(), 0xFFFFFF);
  ASSERT_EQ(form->ComponentCount(), 2);
  // Published fields follow the components' names; owner is the root, parents as nested.
  ASSERT_NE(form->Panel1, nullptr);
  ASSERT_NE(form->Button1, nullptr);
  TTestControl* panel = form->Panel1;
  TTestControl* button = form->Button1;
  EXPECT_EQ(panel->Owner(), form);
  EXPECT_EQ(button->Owner(), form);
  EXPECT_EQ(panel->FParentControl, form);
  EXPECT_EQ(button->FParentControl, panel);

  EXPECT_EQ(panel->Width(), 200);
  EXPECT_EQ(panel->Align(), taTop);
  EXPECT_EQ(panel->Accelerator(), 'P');
  EXPECT_EQ(panel->Scale(), 1.5);
  EXPECT_EQ(panel->Big(), 10000000000);
  EXPECT_FALSE(panel->Enabled());
  EXPECT_EQ(panel->Font()->Size(), 12);
  EXPECT_EQ(panel->Font()->Style(), (TTestStyles{tsBold, tsUnderline}));
  EXPECT_EQ(panel->Data, (std::vector<Byte>{1, 2, 255}));
  // References are resolved after loading: forward (Panel1 -> Button1), backward, the root.
  EXPECT_EQ(panel->Buddy(), button);
  EXPECT_EQ(button->Buddy(), panel);
  ASSERT_EQ(panel->Items()->Count(), 2);
  auto* item0 = As<TTestItem>(panel->Items()->Items(0));
  EXPECT_EQ(item0->Caption(), "first");
  EXPECT_EQ(item0->Target(), button);
  EXPECT_EQ(As<TTestItem>(panel->Items()->Items(1))->Target(), form);
  // Events are bound to the root's published methods.
  ASSERT_TRUE(button->OnClick());
  EXPECT_EQ(button->OnClick().MethodName, "Button1Click");
  // Calling the event shows that it reaches this form and not merely that the name was stored: the
  // count of the newly read form goes from 0 to 1.
  button->OnClick()(button);
  EXPECT_EQ(form->Clicks, 1);
  // Loaded ran once per component, in reading order, after the fix-ups.
  EXPECT_EQ(TTestControl::LoadedLog, (std::vector<std::string>{"Form1", "Panel1->Button1", "Button1->Panel1"}));
  for (TComponent* c : {static_cast<TComponent*>(form), static_cast<TComponent*>(panel), static_cast<TComponent*>(button)})
    EXPECT_FALSE(c->ComponentState().Contains(csLoading) || c->ComponentState().Contains(csReading));

  // Written again, the form gives the same stream.
  EXPECT_EQ(WrittenText(form), kFormText);
}

TEST(FilerComponent, ReadErrorsNameTheProblemAndFreeWhatWasCreated) {
  RegisterTestClasses();
  // Each text holds a single mistake and is paired with the full message. For nested properties
  // the message gives the whole path, as in Font.Weight; the bad Width two levels down makes the
  // read fail with a partly built tree.
  struct Case {
    std::string text;
    const char* message;
  } cases[] = {
      {"object Form1: TTestForm\n  Colour = 1\nend\n", "Property Colour does not exist"},
      {"object Form1: TTestForm\n  Font.Weight = 1\nend\n", "Property Font.Weight does not exist"},
      {"object Form1: TTestForm\n  Caption.Size = 1\nend\n", "Property Caption.Size does not exist"},
      {"object Form1: TTestForm\n  object B: TNoSuchControl\n  end\nend\n", "Class TNoSuchControl not found"},
      {"object Form1: TTestForm\n  Align = taLeft\nend\n", "Invalid property value"},
      {"object Form1: TTestForm\n  Color = clNoSuchColour\nend\n", "Invalid property value"},
      {"object Form1: TTestForm\n  Width = 'wide'\nend\n", "Invalid property value"},
      {"object Form1: TTestForm\n  Font.Style = [tsStrike]\nend\n", "Invalid property value"},
      {"object Form1: TTestForm\n  OnClick = NoSuchMethod\nend\n", "Invalid property value"},
      {"object Form1: TTestForm\n  object P: TTestControl\n    object B: TTestControl\n      Width = x\n    end\n  end\nend\n",
       "Invalid property value"},
      {"object Form1: TTestForm\n  inherited Gone: TTestControl\n  end\nend\n", "Ancestor for 'Gone' not found"},
      {"object Form1: TTestForm\n  object B: TTestControl\n  end\n  object B: TTestControl\n  end\nend\n",
       "A component named B already exists"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    TMemoryStream m(FromText(c.text));
    TReader r(m);
    try {
      // When the read throws, the unique_ptr never receives anything, so freeing the half-built
      // root and its children is up to the reader.
      std::unique_ptr<TComponent> root(r.ReadRootComponent(nullptr));
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
  // Into a given root: the components read so far are freed again, the root keeps its state.
  auto form = std::make_unique<TTestForm>(nullptr);
  // A and B are complete by the time the unknown class of C is met, so there are two finished
  // components to undo, one nested in the other.
  TMemoryStream m2(FromText(
      "object Form1: TTestForm\n  object A: TTestControl\n    object B: TTestControl\n    end\n  end\n"
      "  object C: TNoSuch\n  end\nend\n"));
  TReader r(m2);
  // The root came from the caller and must survive the failure. The checks after this still use
  // it, and expect it without children and no longer marked as loading.
  EXPECT_THROW(r.ReadRootComponent(form.get()), EClassNotFound);
  EXPECT_EQ(form->ComponentCount(), 0);
  EXPECT_TRUE(form->Children.empty());
  EXPECT_FALSE(form->ComponentState().Contains(csLoading));
}

TEST(FilerComponent, ReferencesOfItemsFreedWhileReadingAreDropped) {
  RegisterTestClasses();
  // The second Items value replaces the items whose references are still pending.
  TMemoryStream m(FromText(
      "object Form1: TTestForm\n"
      "  Items = <\n    item\n      Target = Form1\n    end\n    item\n      Target = Form1\n    end>\n"
      "  Items = <\n    item\n      Caption = 'new'\n    end>\n"
      "end\n"));
  TReader r(m);
  std::unique_ptr<TComponent> root(r.ReadRootComponent(nullptr));
  auto* form = As<TTestForm>(root.get());
  // The second value replaces the first list. Appending would give three items here.
  ASSERT_EQ(form->Items()->Count(), 1);
  EXPECT_EQ(As<TTestItem>(form->Items()->Items(0))->Caption(), "new");
}

TEST(FilerComponent, ErrorHookSkipsBadPropertiesAndMethodHookLeavesEventsUnbound) {
  RegisterTestClasses();
  // The value of the unknown property is a list, not a single number. To get to Width, the reader
  // has to skip all of it up to the closing mark.
  TMemoryStream m(FromText(
      "object Form1: TTestForm\n  Colour = (1 2 3)\n  Width = 5\n  OnClick = Elsewhere\n  Height = 6\nend\n"));
  TReader r(m);
  std::vector<std::string> errors, methods;
  r.OnError = [&](TReader&, const std::string& message, bool& handled) {
    errors.push_back(message);
    // Marking the error as handled makes the reader go on with the next property instead of
    // throwing.
    handled = true;
  };
  r.OnFindMethod = [&](TReader&, const std::string& name, bool& error) {
    methods.push_back(name);
    // Clearing error accepts the unknown name. The event stays empty, and nothing is added to
    // errors.
    error = false;
  };
  // The name is passed by reference, so the hook can change it before it is applied: Form1 becomes
  // Form1X.
  r.OnSetName = [](TReader&, TComponent*, std::string& name) { name += "X"; };
  std::unique_ptr<TComponent> root(r.ReadRootComponent(nullptr));
  auto* form = As<TTestForm>(root.get());
  EXPECT_EQ(errors, (std::vector<std::string>{"Property Colour does not exist"}));
  EXPECT_EQ(methods, (std::vector<std::string>{"Elsewhere"}));
  EXPECT_EQ(form->Width(), 5);
  EXPECT_EQ(form->Height(), 6);
  EXPECT_FALSE(form->OnClick());
  EXPECT_EQ(form->Name(), "Form1X");
}

TEST(FilerComponent, DamagedStreamsNeverCrashOrLeak) {
  RegisterTestClasses();
  auto form = BuildForm();
  const Bytes written = WrittenBytes(form.get());
  // Only a view of written, which therefore has to stay alive and unchanged through both loops.
  const std::span<const Byte> good = written;
  // Every proper prefix, from the empty stream to one byte short, must throw. None of them may
  // pass as a complete form.
  for (size_t cut = 0; cut < good.size(); ++cut) {
    TMemoryStream in(good.subspan(0, cut));
    // The small buffer makes the reader refill many times, so the cut also falls at and around
    // buffer boundaries.
    TReader r(in, 64);
    EXPECT_THROW(std::unique_ptr<TComponent>(r.ReadRootComponent(nullptr)), Exception) << cut;
  }
  // Every single-byte change either reads or fails cleanly.
  for (size_t at = 4; at < good.size(); ++at) {
    std::vector<Byte> bad(good.begin(), good.end());
    // XOR with a non-zero value always changes the byte, for example 09 to 53, and the copy is
    // made anew each round, so exactly one byte differs from the good stream.
    bad[at] ^= 0x5A;
    TMemoryStream in(bad);
    TReader r(in);
    try {
      // Either outcome is accepted, since some changes still give a readable form. An exception of
      // a type other than Exception is not caught here and fails the test.
      std::unique_ptr<TComponent> root(r.ReadRootComponent(nullptr));
    } catch (const Exception&) {
    }
  }
}

TEST(FilerComponent, ChildPositionsInheritedComponentsAndDescendents) {
  RegisterTestClasses();
  // Reading an inherited form: existing components are found by name, flags apply.
  auto form = std::make_unique<TTestForm>(nullptr);
  form->SetName("Form1");
  AddControls(form.get(), {"A", "B", "C"});
  // C is moved to position 0 by its [0]. In the frame, E refers to F before F has been read, and F
  // names a control outside the frame.
  TMemoryStream m(FromText(
      "inherited Form1: TTestForm\n  Width = 9\n  inherited C: TTestControl [0]\n    Width = 3\n  end\n"
      "  inline D: TTestFrame\n    object E: TTestControl\n      Buddy = F\n    end\n"
      "    object F: TTestControl\n      Buddy = Form1.A\n    end\n  end\nend\n"));
  TReader r(m);
  r.ReadRootComponent(form.get());
  // Four, not six: A, B and C were already there and C was reused, D is new, and E and F belong to
  // the frame.
  ASSERT_EQ(form->ComponentCount(), 4);
  ASSERT_EQ(form->Children.size(), 4u);
  EXPECT_EQ(form->Children[0]->Name(), "C");
  EXPECT_EQ(form->Children[0]->Width(), 3);
  EXPECT_EQ(form->Children[1]->Name(), "A");
  auto* frame = As<TTestFrame>(form->FindComponent("D"));
  EXPECT_TRUE(frame->ComponentState().Contains(csInline));
  // The frame's child belongs to the frame and is parented to it.
  auto* inner = As<TTestControl>(frame->FindComponent("E"));
  ASSERT_NE(inner, nullptr);
  EXPECT_EQ(inner->FParentControl, frame);
  EXPECT_EQ(form->FindComponent("E"), nullptr);
  // References inside the frame name its components; "Owner.Name" reaches the form's.
  auto* f = As<TTestControl>(frame->FindComponent("F"));
  EXPECT_EQ(inner->Buddy(), f);
  EXPECT_EQ(f->Buddy(), form->FindComponent("A"));

  // Writing a descendent stores only what differs from the ancestor; children out of the
  // ancestor's order carry their position.
  auto ancestor = BuildForm();
  auto descendent = BuildForm();
  // Both forms get the same X and Y, so the only differences are those made below. The top-level
  // order is now Panel1, X, Y.
  for (TTestForm* f : {ancestor.get(), descendent.get()}) AddControls(f, {"X", "Y"}, 1);
  // Swapping the list entries directly changes the order to Panel1, Y, X while parents and owners
  // stay as they are.
  std::swap(descendent->Children[1], descendent->Children[2]);
  // BuildForm does not set the published fields, so the pointer is looked up by name before it is
  // used.
  descendent->Panel1 = As<TTestControl>(descendent->FindComponent("Panel1"));
  descendent->Panel1->SetWidth(201);
  auto* extra = new TTestControl(descendent.get());
  extra->SetName("Extra");
  extra->SetParentComponent(descendent.get());
  extra->SetInline(true);
  TMemoryStream out;
  {
    TWriter w(out);
    w.WriteDescendent(descendent.get(), ancestor.get());
  }
  // Y stands where the ancestor has X, so it carries [1]; once it is placed there, X follows
  // without a position. Button1 is listed although nothing in it differs. The buddies are
  // different objects in the two forms, yet are not written, so references count as equal when
  // they name the same counterpart. Extra has no counterpart and is written in full, Width = 0
  // included.
  EXPECT_EQ(ToText(out),
            "inherited Form1: TTestForm\n"
            "  inherited Panel1: TTestControl\n"
            "    Width = 201\n"
            "    inherited Button1: TTestControl\n"
            "    end\n"
            "  end\n"
            "  inherited Y: TTestControl [1]\n"
            "  end\n"
            "  inherited X: TTestControl\n"
            "  end\n"
            "  inline Extra: TTestControl [3]\n"
            "    Width = 0\n"
            "    Color = clBlack\n"
            "    Accelerator = #0\n"
            "    Scale = 100.000000000000000000\n"
            "    Font.Style = []\n"
            "    Font.Name = 'Sans'\n"
            "    Items = <>\n"
            "  end\n"
            "end\n");

  // Read into a copy of the ancestor, the descendent stream gives the descendent's order.
  auto copy = BuildForm();
  AddControls(copy.get(), {"X", "Y"}, 1);
  // Writing left the position at the end of the stream, so it has to go back before the reader can
  // start.
  out.SetPosition(0);
  TReader reader(out);
  reader.ReadRootComponent(copy.get());
  std::vector<std::string> order;
  for (TTestControl* c : copy->Children) order.push_back(c->Name());
  EXPECT_EQ(order, (std::vector<std::string>{"Panel1", "Y", "X", "Extra"}));
  EXPECT_EQ(As<TTestControl>(copy->FindComponent("Panel1"))->Width(), 201);
}

TEST(FilerComponent, ReadComponentsReadsAListOfStreams) {
  RegisterTestClasses();
  TMemoryStream m;
  auto a = std::make_unique<TTestControl>(nullptr);
  a->SetName("A");
  a->SetWidth(1);
  auto b = std::make_unique<TTestControl>(nullptr);
  b->SetName("B");
  // The reference crosses from one root component to another, so it can only be resolved if both
  // are read as one group.
  b->SetBuddy(a.get());
  {
    TWriter w(m);
    w.WriteRootComponent(a.get());
    w.WriteRootComponent(b.get());
    // Ends the list. ReadComponents does not know the number of components in advance and reads
    // until it meets this mark.
    w.WriteListEnd();
  }
  m.SetPosition(0);
  auto owner = std::make_unique<TTestForm>(nullptr);
  std::vector<TComponent*> seen;
  TReader r(m);
  r.ReadComponents(owner.get(), owner.get(), [&](TComponent* c) { seen.push_back(c); });
  ASSERT_EQ(seen.size(), 2u);
  EXPECT_EQ(seen[0]->Owner(), owner.get());
  EXPECT_EQ(As<TTestControl>(seen[0])->Width(), 1);
  // The buddy is the newly read A, not the original a that b pointed to when it was written.
  EXPECT_EQ(As<TTestControl>(seen[1])->Buddy(), seen[0]);
}

}  // namespace
}  // namespace veneer
