// Image lists and cells inside stored forms: byte-identical round trips in binary and text, the
// order of the stored values, references resolved after loading, and a damaged image.

#include <algorithm>
#include <cstring>

#include "tests/resources/ResourcesTestSupport.h"

namespace veneer::test {
namespace {

// Cells stored before the list they use, as in the demo form: their reference is resolved at
// the end of loading.
std::unique_ptr<TResourceRoot> SampleForm() {
  // The components below are created with this root as owner, so the caller holds only the root.
  auto root = std::make_unique<TResourceRoot>(nullptr);
  root->SetName("Form1");
  auto* cells = new TDIBCells(root.get());
  cells->SetName("ButtonCells");
  auto* buttons = new TDIBImageList(root.get());
  buttons->SetName("ButtonImages");
  auto* other = new TDIBImageList(root.get());
  other->SetName("Backgrounds");

  const char* names[] = {"Up", "Down", "Glow"};
  for (Integer i = 0; i < 3; ++i) {
    // The sizes come out as 20 x 11, 27 x 12 and 34 x 13. Other tests here look for the first and
    // the last of them, so a change to the formula must be carried over there.
    TDIBImagesItem* item = AddImage(*buttons, Word(20 + 7 * i), Word(11 + i), Byte(i));
    item->SetDisplayName(names[i]);
  }
  TMemoryDIB* glow = buttons->DIBImages()->Items(2)->DIB();
  // Only the third entry gets special settings, so its values can be told apart in the text form.
  glow->SetOpacity(128);
  glow->SetAngle(30);
  glow->SetScale(150.0);
  glow->SetTransparent(true);
  glow->SetTransparentMode(tmFixed);
  glow->SetTransparentColor(0x00FFFFFF);
  AddImage(*other, 64, 48, 40);                   // keeps the class name as its display name
  AddImage(*other, 1, 1, 41)->SetDisplayName("Dot");

  cells->SetDIBImageList(buttons);
  for (Integer i = 0; i < 3; ++i) {
    // Every cell differs from the others: cell 1 gets angle 90, opacity 254, scale 112.5 and
    // AutoSize, cell 2 angle 180, opacity 253 and scale 125.
    TDIBCell* c = cells->Cells()->Add();
    c->IndexImage = i;
    c->Angle = TAngle(i * 90);
    c->Opacity = Byte(255 - i);
    c->Scale = 100.0 + i * 12.5;
    c->AutoSize = i == 1;
  }
  return root;
}

TEST(ResourceForms, RoundTripByteIdenticallyInBinaryAndThroughText) {
  auto form = SampleForm();
  const Bytes stored = WriteRoot(form.get());

  auto back = ReadRoot(stored);
  // Writing the read form again catches a lost property or a changed order without naming each
  // one.
  EXPECT_EQ(WriteRoot(back.get()), stored);
  EXPECT_EQ(TextToBinary(BinaryToText(stored)), stored);

  auto* cells = As<TDIBCells>(back->FindComponent("ButtonCells"));
  auto* buttons = As<TDIBImageList>(back->FindComponent("ButtonImages"));
  ASSERT_TRUE(cells && buttons);
  EXPECT_EQ(cells->DIBImageList(), buttons) << "reference resolved after loading";
  // Resolving the late reference must register the link once, not once per attempt.
  EXPECT_EQ(buttons->Links().size(), 1u);
  ASSERT_EQ(cells->Count(), 3);
  EXPECT_EQ(cells->Cells()->Items(2)->Scale, 125.0);
  EXPECT_EQ(cells->Cells()->Items(2)->IndexImage, 2);

  TMemoryDIB* original = form->FindComponent("ButtonImages") ? As<TDIBImageList>(form->FindComponent("ButtonImages"))->DIBImages()->Items(1)->DIB() : nullptr;
  TMemoryDIB* read = buttons->DIBImages()->Items(1)->DIB();
  ASSERT_EQ(read->Width(), original->Width());
  ASSERT_EQ(read->Height(), original->Height());
  EXPECT_EQ(0, std::memcmp(read->Bits(), original->Bits(), size_t(read->Width()) * read->Height() * 4));
  EXPECT_EQ(buttons->DIBImages()->Items(2)->DisplayName(), "Glow");
  EXPECT_EQ(buttons->DIBImages()->Items(2)->DIB()->Opacity(), 128);
  // This entry was never given a display name, so the class name is what comes back.
  EXPECT_EQ(As<TDIBImageList>(back->FindComponent("Backgrounds"))->DIBImages()->Items(0)->DisplayName(),
            "TDIBImagesItem");
}

TEST(ResourceForms, EntriesStoreTheSurfaceSettingsThenDataThenTheDisplayName) {
  const std::string text = BinaryToText(WriteRoot(SampleForm().get()));
  const char* order[] = {"DIB.Angle = 30", "DIB.AutoSize = False", "DIB.Height = 13",
                         "DIB.Masked = False", "DIB.Opacity = 128", "DIB.Scale = 150",
                         "DIB.Transparent = True", "DIB.TransparentColor = clWhite",
                         "DIB.TransparentMode = tmFixed", "DIB.Width = 34", "DIB.Data = {",
                         "DisplayName = 'Glow'"};
  // The display name closes an entry, so searching from 'Down' onwards starts at the third entry,
  // whose settings are listed above.
  size_t at = text.find("DisplayName = 'Down'");
  ASSERT_NE(at, std::string::npos) << text;
  for (const char* expected : order) {
    // Each search starts at the previous hit, so the texts must appear in the listed order, though
    // other lines may stand between them.
    const size_t next = text.find(expected, at);
    ASSERT_NE(next, std::string::npos) << expected << "\n" << text;
    at = next;
  }
  // Cells store all five properties in their order, then the list by name.
  const char* cellOrder[] = {"AutoSize = True", "Angle = 90", "IndexImage = 1", "Opacity = 254",
                             "Scale = 112.5", "DIBImageList = ButtonImages"};
  // Cell 0 has AutoSize off, so the first "AutoSize = True" behind this point belongs to cell 1,
  // and the values that follow are that cell's.
  at = text.find("object ButtonCells: TDIBCells");
  for (const char* expected : cellOrder) {
    const size_t next = text.find(expected, at);
    ASSERT_NE(next, std::string::npos) << expected << "\n" << text;
    at = next;
  }
}

TEST(ResourceForms, ADamagedImageKeepsTheStoredSizeAndTheFormLoads) {
  Bytes stored = WriteRoot(SampleForm().get());
  // The name is preceded by its length, 8. The literal is split because D is a hex digit and would
  // join the escape.
  const std::string key = "\x08" "DIB.Data";
  auto it = std::search(stored.begin(), stored.end(), key.begin(), key.end());
  ASSERT_NE(it, stored.end());
  // The hit is at the length byte, so the value's content starts 9 + 1 + 4 = 14 bytes further on.
  const size_t data = size_t(it - stored.begin()) + key.size() + 1 + 4;  // tag, length
  stored[data] ^= 0xFF;  // the container's method tag

  std::unique_ptr<TResourceRoot> back;
  ASSERT_NO_THROW(back = ReadRoot(stored));
  TMemoryDIB* first = As<TDIBImageList>(back->FindComponent("ButtonImages"))->DIBImages()->Items(0)->DIB();
  // The size survives because Width and Height are stored as properties of their own, ahead of the
  // data that fails. The first match in the stream is the 20 x 11 entry.
  EXPECT_EQ(first->Width(), 20);
  EXPECT_EQ(first->Height(), 11);
  EXPECT_TRUE(first->HasBits());
  // Reading went on behind the damaged value, so the entries after it are still there.
  EXPECT_EQ(As<TDIBImageList>(back->FindComponent("ButtonImages"))->DIBImages()->Count(), 3);
}

}  // namespace
}  // namespace veneer::test
