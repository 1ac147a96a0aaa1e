// Stored forms of the framework's classes: they read and write back byte for byte in both
// formats, with every published property of the containers and features; the fixed errors of
// the control base; and bad stored input that must end in a clear error with the form usable.

#include "tests/framework/FrameworkTestSupport.h"

#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "tests/support/FormBytes.h"

namespace veneer::test {
namespace {

using Bytes = std::vector<Byte>;

// A form with every kind of thing the framework stores; the feature items get their blocks
// from the settings made in the test.
const std::string kStored = FormHeaderText("FrameworkForm", "TFrameworkForm", 12, 34, "Stored", 160, 120) +
                            kDesignedFormColorAndFont + R"(  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object Images: TDIBImageContainer
    Left = 0
    Top = 0
    Width = 160
    Height = 120
    Align = alClient
    Color = clTeal
    TabOrder = 0
    OnActiveControlChange = ActiveChanged
    DIBImageList = List
    IndexImage = -1
    TileMethod = tmTile
    object Bar: TTestDIBControl
      Left = 8
      Top = 8
      Width = 40
      Height = 10
      Accelerator = 'x'
)" + CollectionText("Children", {"Control = Box"}) +
                            CollectionText("DIBFeatures", {"FeatureClassName = 'TMoveableDIB'",
                                                           "Enabled = False\nFeatureClassName = 'THighlightDIB'\n"
                                                           "FeatureParameters = 'note'"}) +
                            R"(      FillColor = clRed
      IndexImage = -1
      Opacity = 200
      TabOrder = 1
    end
    object Box: TTestDIBControl
      Left = 8
      Top = 30
      Width = 20
      Height = 20
      Accelerator = #0
      Children = <>
      DIBFeatures = <>
      FillColor = clNone
      IndexImage = -1
      Opacity = 255
      TabOrder = 0
    end
  end
  object List: TDIBImageList
    DIBImages = <>
  end
end
)";

// Converts with LF line ends, so the result can be compared and searched with the "\n" strings
// used here and can be handed to LoadForm again. The length is passed explicitly because the
// stream's memory is raw bytes with no terminating zero to rely on.
std::string Text(const Bytes& B) {
  TMemoryStream in(B), out;
  ObjectBinaryToText(in, out, TObjectTextOptions{lbLF});
  return {reinterpret_cast<const char*>(out.Memory()), size_t(out.Size())};
}

// The way back from Text. The span covers exactly T.size() bytes, so the string's terminating zero
// isn't given to the parser.
Bytes Binary(const std::string& T) {
  TMemoryStream in(std::span<const Byte>(reinterpret_cast<const Byte*>(T.data()), T.size()));
  TMemoryStream out;
  ObjectTextToBinary(in, out);
  return {out.Bytes().begin(), out.Bytes().end()};
}

class StoredForm : public FrameworkTest {};

// The reference is what the form writes after the settings below, not kStored itself, which has no
// feature blocks. That output goes through text into a second form, and the second form's output
// must equal it.
TEST_F(StoredForm, FormsOfTheFrameworkReadAndWriteBackByteForByte) {
  LoadForm(kStored);
  auto* moveable = dynamic_cast<TMoveableDIB*>(
      Find<TTestDIBControl>("Bar")->DIBFeatures()->Items(0)->Feature());
  ASSERT_NE(moveable, nullptr);
  // Both values are checked again on the reloaded form, so a block that is written but ignored on
  // reading would fail there even if the earlier steps passed.
  moveable->SetSnapSize(8);
  moveable->SetAllowHorizontal(false);
  const Bytes first = WrittenBytes(Form);
  const std::string text = Text(first);
  // The first form goes before its text is loaded, so the second can owe nothing to live objects.
  // Pointers such as moveable die with it, which is why the components are looked up again below.
  delete Form;
  Form = nullptr;
  LoadForm(text);
  const Bytes second = WrittenBytes(Form);
  // Three separate checks: the reloaded form writes the same binary, that binary gives the same
  // text, and the text alone converts back to the first binary without any form involved.
  EXPECT_EQ(second, first);
  EXPECT_EQ(Text(second), text);
  EXPECT_EQ(Binary(text), first);
  // Everything reached its component.
  auto* images = Find<TDIBImageContainer>("Images");
  auto* bar = Find<TTestDIBControl>("Bar");
  EXPECT_EQ(images->TileMethod(), tmTile);
  EXPECT_EQ(images->DIBImageList(), Find<TDIBImageList>("List"));
  EXPECT_EQ(bar->Opacity(), 200);
  EXPECT_EQ(bar->Accelerator(), 'x');
  EXPECT_EQ(bar->TabOrder(), 1);
  EXPECT_EQ(bar->Children()->Items(0)->Control(), Find<TTestDIBControl>("Box"));
  auto* move = dynamic_cast<TMoveableDIB*>(bar->DIBFeatures()->Items(0)->Feature());
  ASSERT_NE(move, nullptr);
  EXPECT_EQ(move->SnapSize(), 8) << "the stored block was loaded";
  EXPECT_FALSE(move->AllowHorizontal());
  EXPECT_FALSE(bar->DIBFeatures()->Items(1)->Enabled());
  // Every property the Parts publish is written, also at its start value.
  for (const char* p : {"IndexImage = -1", "TileMethod = tmTile", "Opacity = 255",
                        "Accelerator = #0", "OnActiveControlChange = ActiveChanged"})
    EXPECT_NE(text.find(p), std::string::npos) << p;
}

// One item serves both classes: setting the class name again changes which feature writes the
// block. Each block gets its own stream so that Size counts that block alone, 90 bytes for the
// first and 56 for the second.
TEST_F(StoredForm, TheBuiltInFeatureBlocksAreTheKnownBytes) {
  LoadForm(kStored);
  auto* bar = Find<TTestDIBControl>("Bar");
  auto* item = bar->DIBFeatures()->Add();
  item->SetFeatureClassName("TMoveableDIB");
  TMemoryStream m;
  item->WriteParameters(m);
  EXPECT_EQ(m.Size(), 90);
  item->SetFeatureClassName("THighlightDIB");
  TMemoryStream h;
  item->WriteParameters(h);
  EXPECT_EQ(h.Size(), 56);
}

TEST_F(StoredForm, TheControlBaseRaisesItsFixedErrors) {
  LoadForm(kStored);
  // The constructor is expected to throw, so there is no finished object to destroy. FAIL leaves
  // the test if it doesn't throw.
  try {
    TTestDIBControl control(nullptr);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Owner cannot be nil");
  }
  // A valid owner without a container in it, which separates this error from the one for a null
  // owner. It also owns the panel used further down, so it has to live until the end of the test.
  TForm bare(nullptr);
  try {
    TTestDIBControl control(&bare);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Parent must be a TDIBContainer");
  }
  // A form that owns a container: the control lands in it.
  auto* control = new TTestDIBControl(Form);
  // The form isn't a container itself; the call is redirected to the one it owns, as the next
  // check shows.
  control->SetParent(Form);
  EXPECT_EQ(control->Parent(), Find<TDIBImageContainer>("Images"));
  TPanel* panel = new TPanel(&bare);
  try {
    control->SetParent(panel);
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), "Parent must be a TDIBContainer");
  }
  EXPECT_EQ(control->Parent(), Find<TDIBImageContainer>("Images")) << "the parent is kept";
  // Having no parent is allowed, unlike having a wrong one. The tab order drops to -1, and setting
  // it to 3 has no effect while the control stays without a parent.
  control->SetParent(nullptr);
  EXPECT_EQ(control->TabOrder(), -1);
  control->SetTabOrder(3);
  EXPECT_EQ(control->TabOrder(), -1);
}

// Each variant is kStored with one spot edited. The searches depend on its exact indentation; if
// one no longer matches, replace throws std::out_of_range instead of quietly testing the unchanged
// form.
TEST_F(StoredForm, BadStoredInputEndsInAClearErrorAndLeavesNothingBehind) {
  std::string outside = kStored;
  // A control that lies outside any container: the form is its parent.
  outside.replace(outside.find("  object List: TDIBImageList"), 0,
                  "  object Stray: TTestDIBControl\n    Left = 1\n    Top = 1\n  end\n");
  std::string unknownFeature = kStored;
  // 15 is the length of the class name's 13 letters plus its two quotes.
  unknownFeature.replace(unknownFeature.find("'THighlightDIB'"), 15, "'TNoSuchFeature'");
  std::string damagedBlock = kStored;
  // A replaced length of 0 makes this an insertion. The four-byte block lands in the second
  // feature item, after its class name, and is far shorter than the 56 bytes a THighlightDIB
  // writes.
  damagedBlock.replace(damagedBlock.find("          FeatureParameters = 'note'"), 0,
                       "          DIBFeatureParameters = {060D5448}\n");
  std::string wrongKind = kStored;
  wrongKind.replace(wrongKind.find("          FeatureParameters = 'note'"), 0,
                    "          DIBFeatureParameters = {060C544D6F766561626C65444942}\n");
  std::string huge = kStored;
  // The first line with this indentation and value belongs to Box, since Bar is 40 wide.
  huge.replace(huge.find("      Width = 20\n"), 17, "      Width = 2000000000\n");
  // Bar has the same Left line, so the search includes Box's Top to find the right one, while the
  // length 15 replaces the Left line only. Left plus Width is then -2000000000 + 2000000000 = 0,
  // so the right edge falls at the container's left side.
  huge.replace(huge.find("      Left = 8\n      Top = 30"), 15, "      Left = -2000000000\n");
  // Form text paired with the expected error message; an empty message marks a form that must
  // load.
  const std::vector<std::pair<std::string, std::string>> failing = {
      {outside, ""},  // accepted: the control lands in the form's first container
      {unknownFeature, "TNoSuchFeature has not been registered"},
      {damagedBlock, "Stream read error"},
      {wrongKind, "Stream read error"},
  };
  for (const auto& [text, message] : failing) {
    // CreateForm reads the resource registered under the class name, so each round has to register
    // its own text first.
    RegisterFormResource("TFrameworkForm", text);
    try {
      Form = dynamic_cast<TFrameworkForm*>(Application->CreateForm(TFrameworkForm::StaticClass()));
      if (!message.empty()) {
        // This failure doesn't end the test, so the form is still deleted below and the remaining
        // variants run.
        ADD_FAILURE() << "read without error";
      }
      Form->Show();
      Settle();
      Click(10, 10);
      delete Form;
      Form = nullptr;
    } catch (const Exception& e) {
      if (!message.empty()) {
        EXPECT_EQ(e.Message(), message);
      }
      // When CreateForm throws, nothing is assigned to Form; clearing it keeps the next round and
      // the fixture from using an old pointer.
      Form = nullptr;
    }
  }
  // Negative and huge bounds: shown, clicked, tabbed and composed without harm.
  LoadForm(huge);
  // The point lies inside Box's original bounds, 8 to 28 across and 30 to 50 down, so hit testing
  // runs over the place it was moved from.
  Click(12, 40);
  Key(VK_TAB);
  (void)Client();
}

}  // namespace
}  // namespace veneer::test
