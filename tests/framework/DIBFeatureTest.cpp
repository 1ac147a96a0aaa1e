// The feature framework: the registry, feature items and their parameter blocks byte for byte,
// damaged blocks, the message chain, the Children list, and controls with features in forms.

#include <gtest/gtest.h>

#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/TypInfo.h"
#include "resources/DIBCells.h"
#include "support/FeatureFixtures.h"
#include "tests/support/FormBytes.h"

namespace veneer::test {
namespace {

using Bytes = std::vector<Byte>;

// Each part must carry its own length if it holds a zero byte. A plain literal converts to a
// string_view by searching for the terminator, so "\0" alone would add nothing, while
// string_view("\0", 1) adds one byte.
Bytes Concat(std::initializer_list<std::string_view> Parts) {
  Bytes out;
  for (std::string_view p : Parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

// Serialises the item's current feature through WriteParameters and returns the whole stream
// content, which makes blocks comparable byte for byte and easy to damage on purpose.
Bytes Block(TDIBFeatureItem& Item) {
  TMemoryStream m;
  Item.WriteParameters(m);
  return {m.Bytes().begin(), m.Bytes().end()};
}

// Hands a block to the item as if it came from a form. ReadParameters just stores the bytes, so
// the feature stays as it was until the test calls LoadParameters.
void Keep(TDIBFeatureItem& Item, const Bytes& Block) {
  TMemoryStream m(Block);
  Item.ReadParameters(m);
}

namespace a { class TTwinFeature : public TDIBFeature { VENEER_CLASS(TTwinFeature, TDIBFeature) public: using TDIBFeature::TDIBFeature; }; }
namespace b { class TTwinFeature : public TDIBFeature { VENEER_CLASS(TTwinFeature, TDIBFeature) public: using TDIBFeature::TDIBFeature; }; }

// Member initialisers run before SetUp, so Root and Host exist before the test features are
// registered. That order works because no feature is created until a test asks for one. Host takes
// Root as its owner, which is why no test deletes it, and it must be declared after Root.
struct Features : ::testing::Test {
  void SetUp() override { RegisterTestFeatures(); }
  TFeatureRoot Root{nullptr};
  TFeatureHost* Host = new TFeatureHost(&Root);
  // The class name must be registered at the time of the call, otherwise SetFeatureClassName
  // raises EFeatureError and the new item stays in the collection without a feature.
  TDIBFeatureItem* AddItem(const std::string& ClassName) {
    TDIBFeatureItem* item = Host->DIBFeatures()->Add();
    item->SetFeatureClassName(ClassName);
    return item;
  }
};

// The registry is keyed by class name without regard to case. Two classes may share a name: the
// later one hides the earlier, and unregistering it brings the earlier one back.
TEST_F(Features, ClassesAreFoundIgnoringCaseAndTheLastRegisteredWins) {
  EXPECT_EQ(FindDIBFeatureClass("tmoveabledib"), FindDIBFeatureClass("TMoveableDIB"));
  EXPECT_NE(FindDIBFeatureClass("TMOVEABLEDIB"), nullptr);
  EXPECT_EQ(FindDIBFeatureClass("TNoSuchFeature"), nullptr);
  // Registration checks ancestry: a control class that does not descend from TDIBFeature is
  // refused.
  EXPECT_THROW(RegisterDIBFeature(TFeatureHost::StaticClass()), EFeatureError);

  RegisterDIBFeature(a::TTwinFeature::StaticClass());
  RegisterDIBFeature(b::TTwinFeature::StaticClass());
  EXPECT_EQ(FindDIBFeatureClass("TTwinFeature"), b::TTwinFeature::StaticClass());
  TDIBFeatureItem* item = AddItem("ttwinfeature");
  // Both twins report the same ClassName, so the class reference is compared to tell which one was
  // created.
  EXPECT_EQ(item->Feature()->ClassType(), b::TTwinFeature::StaticClass());
  // Unregistering affects later lookups by name; the item made above keeps its live instance.
  // Removing both twins also leaves the shared registry as it was for other tests.
  UnregisterDIBFeature(b::TTwinFeature::StaticClass());
  EXPECT_EQ(FindDIBFeatureClass("TTwinFeature"), a::TTwinFeature::StaticClass());
  UnregisterDIBFeature(a::TTwinFeature::StaticClass());
}

// Features are components owned by the host, so Host->ComponentCount() shows whether a replaced or
// removed feature was really freed.
TEST_F(Features, TheClassNameCreatesReplacesAndRemovesTheFeature) {
  TDIBFeatureItem* item = Host->DIBFeatures()->Add();
  EXPECT_TRUE(item->Enabled());
  EXPECT_EQ(item->Feature(), nullptr);
  EXPECT_EQ(item->DisplayName(), "DIB feature");

  item->SetFeatureClassName("tmoveabledib");
  EXPECT_EQ(item->FeatureClassName(), "tmoveabledib") << "kept in the case it was given";
  TDIBFeature* moveable = item->Feature();
  ASSERT_NE(moveable, nullptr);
  EXPECT_EQ(moveable->ClassName(), "TMoveableDIB");
  EXPECT_EQ(moveable->Owner(), Host);
  EXPECT_EQ(moveable->Control(), Host);
  EXPECT_EQ(item->DisplayName(), moveable->FeatureDisplayName());

  try {
    // The class must be looked up before the old feature is released. If the order were reversed,
    // a bad name would cost the item its working feature, which the two checks after the catch
    // would reveal.
    item->SetFeatureClassName("TGhostDIB");
    FAIL() << "no error";
  } catch (const EFeatureError& e) {
    EXPECT_EQ(e.Message(), "TGhostDIB has not been registered");
  }
  EXPECT_EQ(item->Feature(), moveable) << "unchanged after the error";
  EXPECT_EQ(item->FeatureClassName(), "tmoveabledib");

  item->SetFeatureClassName("TPlainFeature");
  EXPECT_EQ(Host->ComponentCount(), 1) << "the old feature was freed";
  EXPECT_EQ(item->DisplayName(), "Unknown feature");
  item->SetFeatureClassName("");
  EXPECT_EQ(item->Feature(), nullptr);
  EXPECT_EQ(Host->ComponentCount(), 0);
}

// Pins the stored format. A block is a tagged class name followed by a component in the usual
// binary form: signature, class name, empty component name, properties, then two zero bytes ending
// the property and child lists.
TEST_F(Features, ParameterBlocksOfTheBuiltInFeaturesAreExact) {
  // The length bytes are separate literals because a hex escape swallows any hex digits that
  // follow: "\x0F" joined to "AllowHorizontal" would read the A as part of the number. Sizes add
  // up as 14 for the tagged name, 4 for the signature, 14 for class and component name, 56 for the
  // properties and 2 terminators, 90 in all.
  const Bytes moveable = Concat({"\x06\x0C" "TMoveableDIB" "TPF0" "\x0C" "TMoveableDIB", std::string_view("\0", 1),
                                 "\x0F" "AllowHorizontal" "\x09", "\x0D" "AllowVertical" "\x09",
                                 "\x0A" "BorderSize" "\x02", std::string_view("\0", 1),
                                 "\x08" "SnapSize" "\x02\x01", std::string_view("\0\0", 2)});
  // An opacity of 255 does not fit a signed byte, so it takes the two-byte integer form, 03 FF 00.
  // The last two of the three zero bytes end the lists.
  const Bytes highlight = Concat({"\x06\x0D" "THighlightDIB" "TPF0" "\x0D" "THighlightDIB", std::string_view("\0", 1),
                                  "\x10" "HighlightOpacity" "\x03\xFF", std::string_view("\0\0\0", 3)});
  ASSERT_EQ(moveable.size(), 90u);
  ASSERT_EQ(highlight.size(), 56u);
  EXPECT_EQ(Block(*AddItem("TMoveableDIB")), moveable);
  EXPECT_EQ(Block(*AddItem("THighlightDIB")), highlight);

  // Read back: kept raw until LoadParameters, which builds a fresh feature from it.
  TDIBFeatureItem* item = AddItem("THighlightDIB");
  // The item starts with a different class from the one in the block, so the checks before and
  // after LoadParameters show exactly when the feature is replaced.
  Keep(*item, moveable);
  EXPECT_EQ(item->ParameterSize(), 90);
  EXPECT_EQ(item->Feature()->ClassName(), "THighlightDIB");
  item->LoadParameters();
  ASSERT_EQ(item->Feature()->ClassName(), "TMoveableDIB");
  EXPECT_EQ(GetOrdProp(item->Feature(), "AllowHorizontal"), 1);
  EXPECT_EQ(GetOrdProp(item->Feature(), "AllowVertical"), 1);
  EXPECT_EQ(GetOrdProp(item->Feature(), "BorderSize"), 0);
  EXPECT_EQ(GetOrdProp(item->Feature(), "SnapSize"), 1);
  EXPECT_NE(item->ParameterData(), nullptr) << "the block is kept";
}

// Uses values that differ from those of a fresh feature, so a setting lost on the way cannot pass
// unnoticed. BorderSize 200 also needs the two-byte integer form, and Tag, absent from the block
// while it is zero, has to appear once it is 5.
TEST_F(Features, ChangedSettingsSurviveTheBlock) {
  TDIBFeatureItem* item = AddItem("TMoveableDIB");
  SetOrdProp(item->Feature(), "AllowVertical", 0);
  SetOrdProp(item->Feature(), "BorderSize", 200);
  SetOrdProp(item->Feature(), "SnapSize", 0);
  item->Feature()->SetTag(5);
  TDIBFeatureItem* copy = AddItem("");
  Keep(*copy, Block(*item));
  copy->LoadParameters();
  ASSERT_NE(copy->Feature(), nullptr);
  // The class name comes from the block itself, so loading sets the item's name as well as its
  // feature.
  EXPECT_EQ(copy->FeatureClassName(), "TMoveableDIB");
  EXPECT_EQ(GetOrdProp(copy->Feature(), "AllowVertical"), 0);
  EXPECT_EQ(GetOrdProp(copy->Feature(), "BorderSize"), 200);
  EXPECT_EQ(GetOrdProp(copy->Feature(), "SnapSize"), 0);
  EXPECT_EQ(copy->Feature()->Tag(), 5);
  EXPECT_EQ(copy->Feature()->Control(), Host);
}

TEST_F(Features, DamagedBlocksRaiseReadingErrorsFromLoadParameters) {
  const Bytes good = Block(*AddItem("TMoveableDIB"));
  std::vector<std::pair<std::string, Bytes>> cases;
  // Every proper prefix from 1 to 89 bytes must fail, even the one that lacks just the final list
  // terminator. Length 0 is left out because an empty block is valid and is checked at the end.
  for (size_t n = 1; n < good.size(); ++n)
    cases.emplace_back("cut at " + std::to_string(n), Bytes(good.begin(), good.begin() + n));
  Bytes badSignature = good;
  // Index 14 is the T of TPF0: the tag, the length byte and the 12 letters of TMoveableDIB fill 0
  // to 13.
  badSignature[14] = 'X';
  cases.emplace_back("signature", badSignature);
  Bytes unknownProperty = good;
  unknownProperty[33] = 'Z';  // AllowHorizontal -> ZllowHorizontal
  cases.emplace_back("unknown property", unknownProperty);
  cases.emplace_back("unregistered class", Concat({"\x06\x05" "TNope" "TPF0"}));
  // The explicit length of 2 keeps the zero length byte, which a plain literal would drop.
  cases.emplace_back("no class name", Concat({std::string_view("\x06\x00", 2), "TPF0"}));
  cases.emplace_back("not a string", Concat({"\x02\x07"}));
  // The four length bytes are little-endian and announce 2147483647 characters, while 12 follow.
  // The reader has to fail with an exception rather than trust the count.
  cases.emplace_back("long length", Concat({"\x0C\xFF\xFF\xFF\x7F" "TMoveableDIB"}));

  for (const auto& [name, block] : cases) {
    SCOPED_TRACE(name);
    TDIBFeatureItem* item = AddItem("THighlightDIB");
    Keep(*item, block);
    EXPECT_THROW(item->LoadParameters(), Exception);
    // A failed load leaves the raw block in place, so its bytes are not lost.
    EXPECT_EQ(item->ParameterSize(), Integer(block.size()));
    delete item;
  }
  // A trailing byte after the lists is not read at all.
  Bytes longer = good;
  // The block is now 91 bytes long, and reading stops after the 90 that form the component.
  longer.push_back(0x42);
  TDIBFeatureItem* item = AddItem("");
  Keep(*item, longer);
  EXPECT_NO_THROW(item->LoadParameters());

  // An empty block keeps nothing, so there is nothing to load.
  Keep(*item, {});
  EXPECT_EQ(item->ParameterSize(), 0);
  EXPECT_EQ(item->ParameterData(), nullptr);
  EXPECT_NO_THROW(item->LoadParameters());
}

// Features are asked in collection order and disabled ones are skipped. The host's own handling
// runs last, and just for messages that no feature has marked as handled.
TEST_F(Features, FeaturesSeeMessagesFirstInOrderUntilOneHandlesThem) {
  std::vector<std::string> log;
  TRecorderFeature::Log = &log;
  TDIBFeatureItem* off = AddItem("TRecorderFeature");
  off->Feature()->SetName("off");
  off->SetEnabled(false);
  TDIBFeatureItem* first = AddItem("TRecorderFeature");
  first->Feature()->SetName("first");
  static_cast<TRecorderFeature*>(first->Feature())->Handles = {WM_KEYDOWN};
  AddItem("TRecorderFeature")->Feature()->SetName("second");

  Host->Perform(WM_MOUSEMOVE, 0, 0);
  Host->Perform(WM_KEYDOWN, 0, 0);
  // The mouse move passes through both enabled features and reaches the host. The key message
  // stops at "first", so neither "second" nor Host->Received has it.
  EXPECT_EQ(log, (std::vector<std::string>{"first " + std::to_string(WM_MOUSEMOVE),
                                           "second " + std::to_string(WM_MOUSEMOVE),
                                           "first " + std::to_string(WM_KEYDOWN)}));
  EXPECT_EQ(Host->Received, std::vector<UINT>{WM_MOUSEMOVE});
  // Log is static and points at a local vector, so it must be cleared before the test returns or
  // it would dangle.
  TRecorderFeature::Log = nullptr;

  // A feature that does not override HandleMessage.
  TMessage m{WM_MOUSEMOVE, 0, 0, 0};
  bool handled = false;
  // Added after the Perform calls on purpose: an unhandled mouse move would have reached this
  // feature and raised there.
  TDIBFeatureItem* plain = AddItem("TPlainFeature");
  EXPECT_THROW(plain->HandleMessage(m, handled), EAbstractError);
}

// A refused SetControl leaves the item in the list without a control. The later steps rely on
// this: the item added for the duplicate stays at index 1 and is reused as the empty one.
TEST_F(Features, ChildrenRefuseNilAndDuplicates) {
  auto* a = new TFeatureHost(&Root);
  a->SetName("Knob1");
  auto* b = new TFeatureHost(&Root);
  TControlItem* item = Host->Children()->Add();
  EXPECT_EQ(item->DisplayName(), "TControlItem");
  item->SetControl(a);
  EXPECT_EQ(item->DisplayName(), "Knob1");
  try {
    Host->Children()->Add()->SetControl(a);
    FAIL();
  } catch (const EFeatureError& e) {
    EXPECT_EQ(e.Message(), "Control already exists in list.");
  }
  item->SetControl(a);  // the item's own control is no duplicate
  TControlItem* empty = Host->Children()->Items(1);
  try {
    empty->SetControl(nullptr);
    FAIL();
  } catch (const EFeatureError& e) {
    EXPECT_EQ(e.Message(), "You cannot set Control to nil");
  }
  try {
    // Assign applies the same nil check as SetControl, so copying from an item without a control
    // fails too.
    Host->Children()->Add()->Assign(empty);
    FAIL();
  } catch (const EFeatureError& e) {
    EXPECT_EQ(e.Message(), "You cannot set Control to nil");
  }
  empty->SetControl(b);
  // The display name falls back in steps: the control's name, then the control's class name if it
  // is unnamed, and the item's own class name if there is no control.
  EXPECT_EQ(empty->DisplayName(), "TFeatureHost");
  EXPECT_EQ(Host->Children()->IndexOfControl(b), 1);
}

TEST_F(Features, ControlsWithFeaturesRoundTripThroughFormsInBinaryAndText) {
  Root.SetName("Form1");
  Host->SetName("Logo");
  auto* knob = new TFeatureHost(&Root);
  knob->SetName("Knob");
  Host->Children()->Add()->SetControl(knob);
  TDIBFeatureItem* move = AddItem("TMoveableDIB");
  SetOrdProp(move->Feature(), "SnapSize", 8);
  TDIBFeatureItem* glow = AddItem("THighlightDIB");
  glow->SetEnabled(false);
  glow->SetFeatureParameters("note");
  AddItem("");  // no feature, no block
  // Image lists and cells in the same form.
  auto* cells = new TDIBCells(&Root);
  cells->SetName("Frames");
  auto* images = new TDIBImageList(&Root);
  images->SetName("Images");
  for (Word i = 0; i < 3; ++i) {
    TDIBImagesItem* entry = images->DIBImages()->Add();
    entry->DIB()->Resize(Word(3 + i), 2);
    // Four bytes per pixel, filled with a pattern that depends on the image index, so a mix-up
    // between images would show. Values wrap at 256.
    for (size_t k = 0; k < size_t(3 + i) * 2 * 4; ++k) entry->DIB()->Bits()[k] = Byte(k * 11 + i);
  }
  cells->SetDIBImageList(images);
  cells->Cells()->Add()->IndexImage = 2;

  const Bytes bytes = WrittenBytes(&Root);
  TMemoryStream stored(bytes);

  TFeatureRoot back(nullptr);
  {
    // The reader lives in its own scope so that it is gone before the stream is rewound and read
    // again below.
    TReader r(stored);
    r.ReadRootComponent(&back);
  }
  auto* logo = As<TFeatureHost>(back.FindComponent("Logo"));
  ASSERT_NE(logo, nullptr);
  ASSERT_EQ(logo->DIBFeatures()->Count(), 3);
  EXPECT_EQ(GetOrdProp(logo->DIBFeatures()->Items(0)->Feature(), "SnapSize"), 8) << "LoadParameters ran";
  EXPECT_FALSE(logo->DIBFeatures()->Items(1)->Enabled());
  EXPECT_EQ(logo->DIBFeatures()->Items(1)->FeatureParameters(), "note");
  EXPECT_EQ(logo->DIBFeatures()->Items(2)->Feature(), nullptr);
  EXPECT_EQ(logo->DIBFeatures()->Items(2)->ParameterData(), nullptr);
  // References must resolve to components of the newly read tree, not to those of Root.
  EXPECT_EQ(logo->Children()->Items(0)->Control(), back.FindComponent("Knob"));
  auto* frames = As<TDIBCells>(back.FindComponent("Frames"));
  ASSERT_NE(frames, nullptr);
  EXPECT_EQ(frames->DIBImageList(), back.FindComponent("Images"));
  TMemoryDIB* frame = nullptr;
  ASSERT_TRUE(frames->GetCellDIB(0, frame));
  EXPECT_EQ(frame->Width(), 5);
  // Cell 0 points to image 2, which is 3 + 2 = 5 pixels wide; its byte 9 is 99 + 2 = 101.
  EXPECT_EQ(frame->Bits()[9], Byte(9 * 11 + 2));

  // Writing the copy must give identical bytes, which also covers properties not checked one by
  // one above.
  EXPECT_EQ(WrittenBytes(&back), bytes);

  TMemoryStream text, binary;
  // Reading and writing move a stream's position, so each source is rewound before it is
  // converted.
  stored.SetPosition(0);
  ObjectBinaryToText(stored, text);
  text.SetPosition(0);
  ObjectTextToBinary(text, binary);
  EXPECT_EQ(Bytes(binary.Bytes().begin(), binary.Bytes().end()), bytes);

  const std::string t(reinterpret_cast<const char*>(text.Memory()), size_t(text.Size()));
  // One item is disabled, so this text locates it. The search for its block starts from here
  // because the first item has a block earlier in the text.
  const size_t item = t.find("Enabled = False");
  ASSERT_NE(item, std::string::npos) << t;
  EXPECT_LT(item, t.find("FeatureClassName = 'THighlightDIB'"));
  EXPECT_LT(t.find("FeatureClassName = 'THighlightDIB'"), t.find("FeatureParameters = 'note'"));
  EXPECT_LT(t.find("FeatureParameters = 'note'"), t.find("DIBFeatureParameters = {", item));
}

TEST_F(Features, AnUnregisteredClassNameInAFormFailsTheRead) {
  Root.SetName("Form1");
  Host->SetName("Logo");
  AddItem("TRecorderFeature");
  TMemoryStream stored(WrittenBytes(&Root));
  // The form is written while the class is registered and read after it is gone, as when a program
  // opens a form without the feature's unit.
  UnregisterDIBFeature(TRecorderFeature::StaticClass());
  TFeatureRoot back(nullptr);
  TReader r(stored);
  try {
    r.ReadRootComponent(&back);
    FAIL();
  } catch (const Exception& e) {
    // A substring is enough, so the reader may add its own context around the message.
    EXPECT_NE(e.Message().find("TRecorderFeature has not been registered"), std::string::npos) << e.Message();
  }
  // The registry outlives the test, so the class is put back for the others.
  RegisterDIBFeature(TRecorderFeature::StaticClass());
}

}  // namespace
}  // namespace veneer::test
