// The palette component: its default entries and table, the owner rule, the stored properties
// (round trip, bad sizes, loading without a search), and its realisation on the form's palette
// messages on an 8-bit screen.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "framework/FrameworkClasses.h"
#include "framework/DIBPalette.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "platform/display/Headless.h"
#include "platform/gdi/Gdi.h"
#include "platform/gdi/Surface.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"
#include "tests/support/FormBytes.h"

namespace veneer {
namespace {

using test::ReplaceBinary;
using test::WrittenBytes;
using Bytes = std::vector<Byte>;

/// A form that records the toolkit's own palette hook, which the component's window procedure
/// calls with False (the toolkit's handling of WM_QUERYNEWPALETTE calls it with True).
class TPaletteForm : public TForm {
  VENEER_CLASS(TPaletteForm, TForm)
public:
  explicit TPaletteForm(TComponent* AOwner) : TForm(AOwner) {}
  std::vector<bool> Calls;
  bool PaletteChanged(bool Foreground) override {
    Calls.push_back(Foreground);
    return false;
  }
};

class PaletteTest : public ::testing::Test {
protected:
  void SetUp() override { Start(32); }
  void TearDown() override { DoneApplication(); }
  void Start(Integer Bpp) {
    THeadlessOptions o;
    o.BitsPerPixel = Bpp;
    Display = &UseHeadlessDisplay(o);
    Application->Initialize();
  }
  THeadlessDisplay* Display = nullptr;
};

void ReadForm(const Bytes& Stream, TComponent* Root) {
  TMemoryStream m(Stream);
  TReader r(m);
  r.ReadRootComponent(Root);
}

TEST_F(PaletteTest, NewPaletteIsAGreyRampWhoseTableExistsWhileUseTableIsOn) {
  TForm form(nullptr);
  auto* p = new TDIBPalette(&form);
  EXPECT_EQ(p->Form(), &form);
  EXPECT_EQ(p->LogPalette()->palVersion, 0x300);
  EXPECT_EQ(p->LogPalette()->palNumEntries, 235);
  EXPECT_EQ(p->Entries()[0], (PALETTEENTRY{255, 255, 255, 0}));
  EXPECT_EQ(p->Entries()[234], (PALETTEENTRY{21, 21, 21, 0}));
  ASSERT_TRUE(p->Handle());
  PALETTEENTRY back[235];
  ASSERT_EQ(GetPaletteEntries(p->Handle(), 0, 235, back), 235u);
  EXPECT_EQ(back[100], (PALETTEENTRY{155, 155, 155, 0}));
  EXPECT_FALSE(p->UseTable());
  EXPECT_EQ(p->Table(), nullptr);

  p->SetUseTable(true);
  ASSERT_NE(p->Table(), nullptr);
  EXPECT_EQ(p->Table()[0], 234) << "black: grey 21";
  EXPECT_EQ(p->Table()[kPaletteTableSize - 1], 3) << "white: grey 252";
  EXPECT_EQ(p->Table()[PaletteCellOfPixel(0x00808080)], 127);
  EXPECT_EQ(p->NearestEntry(0x00FFFFFF), 0);

  // Switching it on again rebuilds, for the entries as they are now.
  for (Integer i = 0; i < 235; ++i) p->Entries()[i] = {Byte(i), 0, 0, 0};
  p->SetUseTable(true);
  EXPECT_EQ(p->Table()[0], 0);
  EXPECT_EQ(p->Table()[63], 234) << "b0 meets the pixel's blue";
  p->SetUseTable(false);
  EXPECT_EQ(p->Table(), nullptr);
}

TEST_F(PaletteTest, OnlyAFormCanOwnAPalette) {
  TComponent module(nullptr);
  for (TComponent* owner : {static_cast<TComponent*>(nullptr), &module}) {
    try {
      TDIBPalette p(owner);
      ADD_FAILURE() << "made a palette without a form";
    } catch (const EDIBPaletteError& e) {
      EXPECT_EQ(e.Message(), "Palette owner must be a TCustomForm.");
    }
  }
  EXPECT_EQ(module.ComponentCount(), 0);
}

TEST_F(PaletteTest, StoredFormRoundTripsByteIdenticallyAndLoadingNeverSearches) {
  RegisterFrameworkClasses();
  TForm form(nullptr);
  form.SetName("Form1");
  auto* p = new TDIBPalette(&form);
  p->SetName("DIBPalette1");
  for (Integer i = 0; i < 235; ++i) p->Entries()[i] = {Byte(i), Byte(255 - i), Byte(i * 7), Byte(i & 1)};
  p->CreatePaletteHandle();
  p->SetUseTable(true);
  const Bytes stored = WrittenBytes(&form);
  ASSERT_TRUE(test::StreamContains(stored, "DIBPaletteColors"));
  ASSERT_TRUE(test::StreamContains(stored, "DIBPaletteTable"));

  TForm back(nullptr);
  ReadForm(stored, &back);
  auto* q = static_cast<TDIBPalette*>(back.FindComponent("DIBPalette1"));
  ASSERT_NE(q, nullptr);
  EXPECT_TRUE(q->UseTable());
  EXPECT_EQ(0, std::memcmp(q->Entries(), p->Entries(), 940));
  EXPECT_EQ(0, std::memcmp(q->Table(), p->Table(), kPaletteTableSize));
  EXPECT_EQ(WrittenBytes(&back), stored);
  TMemoryStream bin(stored), text, again;
  ObjectBinaryToText(bin, text);
  text.SetPosition(0);
  ObjectTextToBinary(text, again);
  EXPECT_EQ(Bytes(again.Bytes().begin(), again.Bytes().end()), stored);

  // The stored table is taken as it is, even when it does not fit the colours.
  const Bytes sevens = ReplaceBinary(stored, "DIBPaletteTable", Bytes(kPaletteTableSize, 7));
  TForm third(nullptr);
  ReadForm(sevens, &third);
  const Byte* t = static_cast<TDIBPalette*>(third.FindComponent("DIBPalette1"))->Table();
  EXPECT_TRUE(std::all_of(t, t + kPaletteTableSize, [](Byte b) { return b == 7; }));

  // Without the table, none is stored.
  p->SetUseTable(false);
  const Bytes plain = WrittenBytes(&form);
  EXPECT_FALSE(test::StreamContains(plain, "DIBPaletteTable"));
  EXPECT_TRUE(test::StreamContains(plain, "DIBPaletteColors"));
}

TEST_F(PaletteTest, BadStoredSizesKeepWhatThereIsAndStayInsideTheTable) {
  RegisterFrameworkClasses();
  TForm form(nullptr);
  form.SetName("Form1");
  auto* p = new TDIBPalette(&form);
  p->SetName("DIBPalette1");
  p->SetUseTable(true);
  const Bytes stored = WrittenBytes(&form);

  auto load = [](const Bytes& Stream) {
    auto f = std::make_unique<TForm>(nullptr);
    ReadForm(Stream, f.get());
    return f;
  };
  auto paletteOf = [](TForm& F) { return static_cast<TDIBPalette*>(F.FindComponent("DIBPalette1")); };

  // Colours: 0 bytes keep the ramp; any size but 940 raises the fixed error.
  auto empty = load(ReplaceBinary(stored, "DIBPaletteColors", {}));
  EXPECT_EQ(paletteOf(*empty)->Entries()[234], (PALETTEENTRY{21, 21, 21, 0}));
  for (std::size_t size : {std::size_t(1), std::size_t(939), std::size_t(941), std::size_t(4096)}) {
    try {
      load(ReplaceBinary(stored, "DIBPaletteColors", Bytes(size, 9)));
      ADD_FAILURE() << size << " bytes of colours were taken";
    } catch (const EDIBPaletteError& e) {
      EXPECT_EQ(e.Message(), "Invalid palette stream.") << size;
    }
  }

  // Tables: a short one fills its part; a long one fills the table and no more.
  Bytes shortTable(1000, 5);
  auto shortForm = load(ReplaceBinary(stored, "DIBPaletteTable", shortTable));
  const Byte* t = paletteOf(*shortForm)->Table();
  EXPECT_TRUE(std::all_of(t, t + 1000, [](Byte b) { return b == 5; }));
  EXPECT_TRUE(std::all_of(t + 1000, t + kPaletteTableSize, [](Byte b) { return b == 0; }));
  Bytes longTable(kPaletteTableSize + 4096, 6);
  longTable[kPaletteTableSize - 1] = 1;
  auto longForm = load(ReplaceBinary(stored, "DIBPaletteTable", longTable));
  t = paletteOf(*longForm)->Table();
  EXPECT_EQ(t[kPaletteTableSize - 1], 1);
  EXPECT_EQ(t[0], 6);
  // Written back, it is the table's 262,144 bytes again.
  const Bytes rewritten = WrittenBytes(longForm.get());
  EXPECT_EQ(rewritten, ReplaceBinary(stored, "DIBPaletteTable", Bytes(longTable.begin(), longTable.begin() + kPaletteTableSize)));
}

/// Whether the system palette holds the colour.
bool SystemHas(Byte R, Byte G, Byte B) {
  const RGBQUAD* sys = gdi::SystemPaletteColors();
  for (Integer i = 0; i < 256; ++i)
    if (gdi::SystemPaletteEntryInUse(i) && sys[i].rgbRed == R && sys[i].rgbGreen == G && sys[i].rgbBlue == B)
      return true;
  return false;
}

bool HasUpdate(TCustomForm& Form) { return GetUpdateRect(Form.Handle(), nullptr, FALSE) != FALSE; }

TEST_F(PaletteTest, FormsOnAnEightBitScreenRealiseTheirPalettesThroughTheHook) {
  DoneApplication();
  Start(8);
  auto* a = new TPaletteForm(nullptr);
  auto* pa = new TDIBPalette(a);
  auto* b = new TPaletteForm(nullptr);
  auto* pb = new TDIBPalette(b);
  for (Integer i = 0; i < 235; ++i) pb->Entries()[i] = {Byte(i), 40, 200, 0};  // blue b0, red 200
  pb->CreatePaletteHandle();
  EXPECT_FALSE(SystemHas(100, 100, 100));

  // Gaining the foreground, A takes the system palette for its greys; its own window procedure
  // never sees the message.
  a->SetBounds(0, 0, 100, 80);
  a->Show();
  Display->Pump();
  EXPECT_TRUE(SystemHas(100, 100, 100));
  EXPECT_TRUE(SystemHas(21, 21, 21));
  EXPECT_EQ(a->Calls, std::vector<bool>{false});
  EXPECT_FALSE(HasUpdate(*a));

  // B comes to the front and takes the system palette; A realises in the background and is
  // repainted, since its greys now map onto other entries.
  b->SetBounds(200, 0, 100, 80);
  b->Show();
  EXPECT_TRUE(SystemHas(200, 40, 7)) << "the logical palette reads b0 as blue";
  EXPECT_FALSE(SystemHas(100, 100, 100));
  EXPECT_EQ(b->Calls, std::vector<bool>{false});
  EXPECT_TRUE(HasUpdate(*a));
  EXPECT_EQ(a->Calls, std::vector<bool>{false}) << "WM_PALETTECHANGED stops at the hook";
  Display->Pump();

  // A's own realisation changes nothing for A.
  ValidateRect(a->Handle(), nullptr);
  a->Perform(WM_PALETTECHANGED, WPARAM(a->Handle().Value), 0);
  EXPECT_FALSE(HasUpdate(*a));
  EXPECT_FALSE(SystemHas(100, 100, 100));

  // Without the component the form handles the messages itself again.
  delete pa;
  a->Perform(WM_QUERYNEWPALETTE, 0, 0);
  EXPECT_EQ(a->Calls, (std::vector<bool>{false, true}));
  EXPECT_FALSE(SystemHas(100, 100, 100));
  delete b;
  delete a;
  (void)pb;
}

TEST_F(PaletteTest, AtDesignTimeTheFormKeepsItsWindowProcedure) {
  TPaletteForm form(nullptr);
  form.SetDesigning(true);
  TDIBPalette p(&form);
  form.Perform(WM_QUERYNEWPALETTE, 0, 0);
  EXPECT_TRUE(form.Calls.empty()) << "the toolkit's own handling at design time asks nothing";
  TPaletteForm run(nullptr);
  TDIBPalette q(&run);
  run.Perform(WM_QUERYNEWPALETTE, 0, 0);
  EXPECT_EQ(run.Calls, std::vector<bool>{false});
}

}  // namespace
}  // namespace veneer
