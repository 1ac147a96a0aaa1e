// Fuzzes the binary component stream reader: the conversion to text (and, when that text
// parses, the check that text and binary then stay fixed), and reading into registered classes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>

#include "platform/core/Collection.h"
#include "platform/core/Component.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/TypInfo.h"

namespace veneer {
namespace {

// Used both as a single value (Kind) and as a set element (Style), so streams can exercise both
// encodings.
enum TFuzzKind { fkOne, fkTwo, fkThree };
VENEER_ENUM(TFuzzKind, fkOne, fkTwo, fkThree)

class TFuzzControl;

class TFuzzItem : public TCollectionItem {
  VENEER_CLASS(TFuzzItem, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  std::string Caption;
  TFuzzControl* Target = nullptr;
};

class TFuzzFont : public TPersistent {
  VENEER_CLASS(TFuzzFont, TPersistent)
public:
  // Has to match Default(8) in the property table: a writer omits the default, and a reader then
  // relies on this initial value.
  Integer Size = 8;
  TSet<TFuzzKind> Style;
};

// The component the streams are read into. Its properties span numbers, strings, a nested object,
// a collection, a component reference and an event, and DefineProperties adds a raw block. Most
// are bound straight to public fields, with no setter between the reader and the field.
class TFuzzControl : public TComponent {
  VENEER_CLASS(TFuzzControl, TComponent)
public:
  explicit TFuzzControl(TComponent* AOwner)
      : TComponent(AOwner), Font(std::make_unique<TFuzzFont>()),
        Items(std::make_unique<TOwnedCollection>(this, TFuzzItem::StaticClass())) {}
  // Empties the collection while this is still a complete TFuzzControl, before the members are
  // destroyed.
  ~TFuzzControl() override { Items->Clear(); }

  // Published under two names, Width and Color (typed TColor), so whichever a stream stores last
  // stays.
  Integer Width = 0;
  Byte Opacity = 255;
  bool Enabled = true;
  TFuzzKind Kind = fkOne;
  char Accelerator = 0;
  double Scale = 100;
  Int64 Big = 0;
  std::string Caption;
  std::unique_ptr<TFuzzFont> Font;
  std::unique_ptr<TOwnedCollection> Items;
  TFuzzControl* Buddy = nullptr;
  TNotifyEvent OnClick;
  std::string Data;

  // Does nothing; its entry in the property table gives a stored OnClick a method name to resolve
  // to.
  void Click(TObject*) {}
  void DefineProperties(TFiler* Filer) override {
    inherited::DefineProperties(Filer);
    // The block carries no length of its own: Data takes the size of the stream, then ReadBuffer
    // fills it. The last argument keeps an empty block from being written.
    Filer->DefineBinaryProperty(
        "Data",
        [this](TStream& s) {
          Data.resize(size_t(s.Size()));
          s.ReadBuffer(Data.data(), Int64(Data.size()));
        },
        [this](TStream& s) { s.WriteBuffer(Data.data(), Int64(Data.size())); }, !Data.empty());
  }
  void Notification(TComponent* AComponent, TOperation Operation) override {
    inherited::Notification(AComponent, Operation);
    // Buddy is a plain reference, not owned, so the removal notice for that control has to clear
    // it.
    if (Operation == opRemove && AComponent == Buddy) Buddy = nullptr;
  }
};

VENEER_BEGIN_PROPERTIES(TFuzzItem)
  .Property("Caption", &TFuzzItem::Caption, &TFuzzItem::Caption)
  .Property("Target", &TFuzzItem::Target, &TFuzzItem::Target)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TFuzzFont)
  .Property("Size", &TFuzzFont::Size, &TFuzzFont::Size).Default(8)
  .Property("Style", &TFuzzFont::Style, &TFuzzFont::Style)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TFuzzControl)
  .Property("Width", &TFuzzControl::Width, &TFuzzControl::Width)
  .Property("Opacity", &TFuzzControl::Opacity, &TFuzzControl::Opacity)
  .Property("Color", &TFuzzControl::Width, &TFuzzControl::Width).TypeName("TColor")
  .Property("Enabled", &TFuzzControl::Enabled, &TFuzzControl::Enabled).Default(true)
  .Property("Kind", &TFuzzControl::Kind, &TFuzzControl::Kind)
  .Property("Accelerator", &TFuzzControl::Accelerator, &TFuzzControl::Accelerator)
  .Property("Scale", &TFuzzControl::Scale, &TFuzzControl::Scale)
  .Property("Big", &TFuzzControl::Big, &TFuzzControl::Big)
  .Property("Caption", &TFuzzControl::Caption, &TFuzzControl::Caption)
  .Property("Font", [](TFuzzControl* c) { return c->Font.get(); })
  .Property("Items", [](TFuzzControl* c) { return static_cast<TCollection*>(c->Items.get()); })
  .Property("Buddy", &TFuzzControl::Buddy, &TFuzzControl::Buddy)
  .Property("OnClick", &TFuzzControl::OnClick, &TFuzzControl::OnClick)
  .Method("Click", &TFuzzControl::Click)
VENEER_END_PROPERTIES

std::string ToText(std::span<const Byte> binary) {
  TMemoryStream in(binary), out;
  ObjectBinaryToText(in, out);
  return std::string(reinterpret_cast<const char*>(out.Bytes().data()), out.Bytes().size());
}

// The result is bytes held in a string: its explicit length keeps embedded zeros, and two results
// can be compared with !=.
std::string ToBinary(const std::string& text) {
  TMemoryStream in(std::span<const Byte>(reinterpret_cast<const Byte*>(text.data()), text.size())), out;
  ObjectTextToBinary(in, out);
  return std::string(reinterpret_cast<const char*>(out.Bytes().data()), out.Bytes().size());
}

// Only a view; the string must outlive its use.
std::span<const Byte> AsBytes(const std::string& s) {
  return {reinterpret_cast<const Byte*>(s.data()), s.size()};
}

}  // namespace
}  // namespace veneer

// Runs the same bytes through three separate trials. Each has its own try block, so input refused
// by one still reaches the next. An Exception counts as an ordinary refusal, whereas one outside
// that hierarchy leaves the function.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace veneer;
  // The fuzzer calls this function repeatedly in one process, so registration is done once.
  // TFuzzFont is not listed because the control's constructor creates it.
  static const bool registered = [] {
    RegisterClasses({TFuzzControl::StaticClass(), TFuzzItem::StaticClass()});
    return true;
  }();
  (void)registered;
  const std::span<const Byte> input(data, size);

  // Conversion: whatever converts to text and parses again must then be stable.
  try {
    const std::string text = ToText(input);
    std::string binary2;
    try {
      binary2 = ToBinary(text);
    } catch (const EParserError&) {
      // Identifiers and names in a stream may hold characters the text form cannot carry.
    }
    // The comparison starts from binary2 rather than the input, since different encodings of a
    // value may share one text; only the converter's own output has to come back byte for byte. An
    // empty binary2 means the parser refused the text, so there is nothing to compare.
    if (!binary2.empty() && ToBinary(ToText(AsBytes(binary2))) != binary2) std::abort();
  } catch (const Exception&) {
  }

  // Reading into registered classes, with and without a given root.
  try {
    TMemoryStream in(input);
    // The small 64-byte buffer forces frequent refills, so that longer values straddle its
    // boundary.
    TReader reader(in, 64);
    // With no root given, the reader creates one from the class name in the stream, and the caller
    // has to free it.
    std::unique_ptr<TComponent> root(reader.ReadRootComponent(nullptr));
  } catch (const Exception&) {
  }
  try {
    // Here the root exists beforehand and stays owned by this block. Declared first, it is
    // destroyed last, after the reader and stream that refer to it, also when reading raises.
    TFuzzControl root(nullptr);
    TMemoryStream in(input);
    TReader reader(in);
    reader.ReadRootComponent(&root);
  } catch (const Exception&) {
  }
  return 0;
}
