// The form shaper: its stored "FormShape" value, applying and removing the shape on a window
// (moved past a form's border when asked), the control it shapes, and blocks that lie.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "controls/ControlsClasses.h"
#include "controls/FormShaper.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/TypInfo.h"
#include "platform/display/Headless.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"
#include "tests/controls/ControlsTestSupport.h"

namespace veneer {
namespace {

class TShapedForm : public TForm {
  VENEER_CLASS(TShapedForm, TForm)
public:
  explicit TShapedForm(TComponent* AOwner) : TForm(AOwner) {}
  // Published below under its own name so that reading a stored form can set it; the round-trip
  // test relies on this to reach the shaper of the copy.
  TDIBFormShaper* Shaper1 = nullptr;
};

VENEER_BEGIN_PROPERTIES(TShapedForm)
  .Field("Shaper1", &TShapedForm::Shaper1)
VENEER_END_PROPERTIES

const std::vector<TRect> kRects = {{10, 0, 30, 1}, {5, 1, 35, 3}, {5, 3, 12, 4}, {20, 3, 35, 4}};

// Lowest byte first, as the stored format has it: 96 becomes 60 00 00 00 in hexadecimal.
std::vector<Byte> U32(Cardinal v) { return {Byte(v), Byte(v >> 8), Byte(v >> 16), Byte(v >> 24)}; }

// The first block is taken by value, so the caller's block stays as it was and calls can be
// nested.
std::vector<Byte> Cat(std::vector<Byte> a, const std::vector<Byte>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

/// The window's shape as rectangles; empty when the window has no region.
std::vector<TRect> WindowShape(HWND Window) {
  // GetWindowRgn copies into a region that must already exist, so an empty one is made to receive
  // the copy.
  HRGN probe = CreateRectRgn(0, 0, 0, 0);
  std::vector<TRect> rects;
  if (GetWindowRgn(Window, probe) != ERROR) {
    // The first call, with no buffer, returns the bytes needed. Rounding up to 32-bit words gives
    // storage aligned for RGNDATA: four rectangles need 32 + 64 = 96 bytes, so 24 words.
    std::vector<std::uint32_t> data((GetRegionData(probe, 0, nullptr) + 3) / 4);
    auto* rgn = reinterpret_cast<RGNDATA*>(data.data());
    GetRegionData(probe, DWORD(data.size() * 4), rgn);
    rects.resize(rgn->rdh.nCount);
    std::memcpy(static_cast<void*>(rects.data()), rgn->Buffer, rects.size() * sizeof(TRect));
  }
  // The probe is this function's own copy, not the window's region, so it is deleted whether or
  // not the window had one. A region with no rectangles also returns an empty list.
  DeleteObject(probe);
  return rects;
}

std::vector<TRect> Offset(std::vector<TRect> Rects, Integer dx, Integer dy) {
  for (TRect& r : Rects) r = {r.Left + dx, r.Top + dy, r.Right + dx, r.Bottom + dy};
  return Rects;
}

class FormShaper : public ::testing::Test {
protected:
  void SetUp() override {
    UseHeadlessDisplay();
    RegisterControlsClasses();
    RegisterClasses({TShapedForm::StaticClass(), TPanel::StaticClass()});
    Application->Initialize();
    Form = std::make_unique<TShapedForm>(nullptr);
    // The tests of ClientAreaOnly need a form with a border and a caption, so that window and
    // client coordinates differ.
    Form->SetBorderStyle(bsSingle);
    Form->SetClientWidth(200);
    Form->SetClientHeight(100);
    // The form owns the shaper and frees it, so the fixture keeps a plain pointer that must not be
    // used after Form is reset.
    Shaper = new TDIBFormShaper(Form.get());
  }
  void TearDown() override {
    // The form and the shaper it owns go first, while the application they were created under
    // still exists.
    Form.reset();
    DoneApplication();
  }
  // Value is the whole stored value, including the four-byte count in front of the region data. It
  // goes through ReadShape, so malformed blocks can be passed in as they are.
  void Load(const std::vector<Byte>& Value) {
    TMemoryStream s(Value);
    Shaper->ReadShape(s);
  }
  // The side border, taken to be equal left and right. A window of 206 x 125 around a client area
  // of 200 x 100 would give 3.
  [[nodiscard]] Integer Dx() { return (Form->Width() - Form->ClientWidth()) / 2; }
  // Height above the client area: the whole difference less a bottom border as thick as the side
  // one. With the same sizes, 125 - 100 - 3 = 22.
  [[nodiscard]] Integer Dy() { return Form->Height() - Form->ClientHeight() - Dx(); }

  std::unique_ptr<TShapedForm> Form;
  TDIBFormShaper* Shaper = nullptr;
};

TEST_F(FormShaper, BuiltShapeHasTheHeaderAndRectanglesOfTheStoredFormat) {
  const std::vector<Byte> value = BuildFormShape(kRects);
  ASSERT_EQ(value.size(), 4 + 32 + kRects.size() * 16);
  std::vector<Byte> expected = U32(32 + 64);
  // The region header after the count: its own size 32, type 1 for rectangles, 4 rectangles, 64
  // bytes of them, then the bounds. The bounds 5, 0, 35, 4 are the smallest left and top and the
  // largest right and bottom in kRects.
  for (Cardinal v : {32u, 1u, 4u, 64u, 5u, 0u, 35u, 4u}) expected = Cat(expected, U32(v));
  EXPECT_EQ(std::vector<Byte>(value.begin(), value.begin() + 36), expected);
  EXPECT_EQ(std::vector<Byte>(value.begin() + 36, value.begin() + 52), Cat(Cat(U32(10), U32(0)), Cat(U32(30), U32(1))));
}

TEST_F(FormShaper, ShapeStreamRoundTripsAndIsPositionedAtItsEnd) {
  const std::vector<Byte> value = BuildFormShape(kRects);
  Load(value);
  // RegionDataSize leaves out the four-byte count, so it is 96 for a value of 100 bytes.
  EXPECT_EQ(Shaper->RegionDataSize(), value.size() - 4);
  auto shape = Shaper->Shape();
  EXPECT_EQ(shape->Position(), shape->Size());
  EXPECT_EQ(std::vector<Byte>(shape->Bytes().begin(), shape->Bytes().end()), value);

  // Assigned back without rewinding, it reads nothing: no shape data is left.
  Shaper->SetShape(*shape);
  // SetShape reads from the stream's current position, so a stream left at its end replaces the
  // stored shape with nothing. Rewinding it first, as below, brings the shape back.
  EXPECT_EQ(Shaper->RegionDataSize(), 0u);
  shape->SetPosition(0);
  Shaper->SetShape(*shape);
  EXPECT_EQ(Shaper->RegionDataSize(), value.size() - 4);
}

TEST_F(FormShaper, ActiveShapesTheFormMovedPastItsBorderAndInactiveRestoresIt) {
  // The data is loaded before activating, since activating without any is refused.
  Load(BuildFormShape(kRects));
  Shaper->SetClientAreaOnly(true);
  const HWND window = Form->Handle();
  Shaper->SetActive(true);
  EXPECT_TRUE(Shaper->Active());
  ASSERT_GT(Dx(), 0);
  ASSERT_GT(Dy(), Dx());  // the caption is above the client area
  // The rectangles are given in client coordinates and a window region in window coordinates, so
  // {10, 0, 30, 1} has to appear at {10 + Dx, Dy, 30 + Dx, 1 + Dy}.
  EXPECT_EQ(WindowShape(window), Offset(kRects, Dx(), Dy()));

  // Without ClientAreaOnly the shape is in window coordinates.
  Shaper->SetClientAreaOnly(false);
  // Changing ClientAreaOnly on an active shaper reshapes the window at once, with no need to
  // switch Active off and on.
  EXPECT_EQ(WindowShape(window), kRects);

  Shaper->SetActive(false);
  EXPECT_FALSE(Shaper->Active());
  EXPECT_TRUE(WindowShape(window).empty());
}

TEST_F(FormShaper, ActivatingWithoutShapeDataLeavesItInactive) {
  Shaper->SetActive(true);
  EXPECT_FALSE(Shaper->Active());
  EXPECT_TRUE(WindowShape(Form->Handle()).empty());
}

TEST_F(FormShaper, ReadingAnEmptyValueRemovesTheShapeButKeepsActive) {
  Load(BuildFormShape(kRects));
  Shaper->SetActive(true);
  ASSERT_FALSE(WindowShape(Form->Handle()).empty());
  // The value has no bytes at all, not even a count. Losing the data this way removes the region
  // but leaves Active true, unlike activating with no data, which leaves it false.
  Load({});
  EXPECT_TRUE(Shaper->Active());
  EXPECT_EQ(Shaper->RegionDataSize(), 0u);
  EXPECT_TRUE(WindowShape(Form->Handle()).empty());
}

TEST_F(FormShaper, ClientAreaOnlyStaysFalseForAPanelAndChangingTheControlUnshapesTheOld) {
  auto* panel = new TPanel(Form.get());
  panel->SetParent(Form.get());
  Load(BuildFormShape(kRects));
  Shaper->SetClientAreaOnly(true);
  Shaper->SetActive(true);
  ASSERT_FALSE(WindowShape(Form->Handle()).empty());

  // A new control starts unshaped: the form loses its region, and both Active and ClientAreaOnly
  // fall back to false, so a caller has to activate again.
  Shaper->SetControlToShape(panel);
  EXPECT_FALSE(Shaper->Active());
  EXPECT_FALSE(Shaper->ClientAreaOnly());
  EXPECT_TRUE(WindowShape(Form->Handle()).empty());
  Shaper->SetClientAreaOnly(true);
  EXPECT_FALSE(Shaper->ClientAreaOnly());

  Shaper->SetActive(true);
  // The panel takes the rectangles unmoved, as ClientAreaOnly could not be turned on for it.
  EXPECT_EQ(WindowShape(panel->Handle()), kRects);

  // The shaped control goes: the shaper forgets it and is inactive.
  delete panel;
  EXPECT_FALSE(Shaper->Active());
  // With the chosen control gone, ControlToShape returns to its default, here the owning form,
  // rather than keeping a dangling pointer.
  EXPECT_EQ(Shaper->ControlToShape(), Form.get());
}

TEST_F(FormShaper, ControlToShapeFallsBackToTheOwnerOrTheNearestForm) {
  EXPECT_EQ(Shaper->ControlToShape(), Form.get());
  // The owner of inner is a plain component, so the form is found one owner further up. Both are
  // locals and are destroyed in reverse order, inner before holder, so neither outlives its owner.
  TComponent holder(Form.get());
  TDIBFormShaper inner(&holder);
  EXPECT_EQ(inner.ControlToShape(), Form.get());
  TDIBFormShaper alone(nullptr);
  EXPECT_EQ(alone.ControlToShape(), nullptr);
  alone.SetActive(true);  // nothing to shape: nothing happens
  EXPECT_FALSE(alone.Active());
}

TEST_F(FormShaper, StoredFormKeepsTheShapeAndAppliesActiveAfterLoading) {
  Load(BuildFormShape(kRects));
  // The names are needed in the stored text: ControlToShape is written as the form's name, and
  // Shaper1 is matched to the published field when the copy is read.
  Form->SetName("ShapedForm");
  Shaper->SetName("Shaper1");
  Shaper->SetClientAreaOnly(true);
  Shaper->SetActive(true);
  TMemoryStream binary;
  {
    TWriter writer(binary);
    writer.WriteRootComponent(Form.get());
  }
  TMemoryStream text;
  binary.SetPosition(0);
  ObjectBinaryToText(binary, text);
  const std::string s(reinterpret_cast<const char*>(text.Memory()), size_t(text.Size()));
  EXPECT_NE(s.find("ClientAreaOnly = True"), std::string::npos) << s;
  EXPECT_NE(s.find("ControlToShape = ShapedForm"), std::string::npos) << s;
  EXPECT_NE(s.find("Active = True"), std::string::npos) << s;
  EXPECT_NE(s.find("FormShape = {"), std::string::npos) << s;

  TShapedForm copy(nullptr);
  // The conversion to text has read the stream to its end, so it is rewound again for the reader.
  binary.SetPosition(0);
  TReader reader(binary);
  reader.ReadRootComponent(&copy);
  ASSERT_NE(copy.Shaper1, nullptr);
  // SetActive(true) without data is refused, so this also shows that Active survives loading,
  // where it and the shape data arrive as separate values.
  EXPECT_TRUE(copy.Shaper1->Active());
  EXPECT_TRUE(copy.Shaper1->ClientAreaOnly());
  // The stored name must resolve to the form being read, not to the original, which has the same
  // name and is still alive.
  EXPECT_EQ(copy.Shaper1->ControlToShape(), &copy);
  // Dx and Dy are measured on the original form, so this also expects the copy to have the same
  // border and caption.
  EXPECT_EQ(WindowShape(copy.Handle()), Offset(kRects, Dx(), Dy()));
}

TEST_F(FormShaper, NoShapeIsStoredAsAnEmptyValue) {
  Form->SetName("ShapedForm");
  Shaper->SetName("Shaper1");
  const std::string s = test::FormToText(Form.get());
  EXPECT_NE(s.find("FormShape = {}"), std::string::npos) << s;
  EXPECT_NE(s.find("Active = False"), std::string::npos) << s;
}

// Blocks that lie: each is read without allocating more than the value holds, and applying it
// either gives the region its rectangles make or leaves the window rectangular.
TEST_F(FormShaper, LyingBlocksAreReadWithinTheirBytesAndNeverShapeWrongly) {
  // The region data without the leading count, 96 bytes, so that a case can put a false count in
  // front of it.
  const std::vector<Byte> good = BuildShapeRegionData(kRects);
  // Returns a copy with one header word replaced: offset 0 is the header size, 4 the type, 8 the
  // number of rectangles and 12 the size hint.
  auto with = [&](size_t At, Cardinal Value) {
    std::vector<Byte> b = good;
    const std::vector<Byte> v = U32(Value);
    std::copy(v.begin(), v.end(), b.begin() + At);
    return b;
  };
  const std::vector<TRect> unsorted = {kRects[3], kRects[0], kRects[2], kRects[1]};
  // Contains a rectangle of no width and one with its edges reversed; both must drop out and leave
  // kRects.
  const std::vector<TRect> withEmpty = {{0, 0, 0, 5}, kRects[0], {9, 9, 3, 3}, kRects[1], kRects[2], kRects[3]};
  struct Case {
    const char* name;
    std::vector<Byte> value;
    bool shapes;  // the window takes kRects
  };
  // A count that is too large is cut to the bytes present, so the block still shapes. A count of
  // 80 keeps three rectangles under a header that claims four, and a header claiming five needs 32
  // + 80 = 112 bytes of 96; neither shapes.
  const std::vector<Case> cases = {
      {"count past the data", Cat(U32(Cardinal(good.size() + 1000)), good), true},
      {"count of 2^32 - 1", Cat(U32(0xFFFFFFFFu), good), true},
      {"count of 0", Cat(U32(0), good), false},
      {"count shorter than the rectangles", Cat(U32(Cardinal(good.size() - 16)), good), false},
      {"only part of the count", {7, 0}, false},
      {"header size 31", Cat(U32(Cardinal(good.size())), with(0, 31)), false},
      {"header size 33", Cat(U32(Cardinal(good.size())), with(0, 33)), false},
      {"header size 2^32 - 1", Cat(U32(Cardinal(good.size())), with(0, 0xFFFFFFFFu)), false},
      {"not rectangles", Cat(U32(Cardinal(good.size())), with(4, 2)), false},
      {"rectangle count past the data", Cat(U32(Cardinal(good.size())), with(8, 5)), false},
      {"rectangle count 2^32 - 1", Cat(U32(Cardinal(good.size())), with(8, 0xFFFFFFFFu)), false},
      {"size hint 0", Cat(U32(Cardinal(good.size())), with(12, 0)), true},
      {"unsorted rectangles", BuildFormShape(unsorted), true},
      {"empty rectangles among them", BuildFormShape(withEmpty), true},
      {"rectangles that lie outside every window", BuildFormShape(std::vector<TRect>{{-0x7FFFFFFF, 0, 0x7FFFFFFF, 9}}), false},
  };
  const HWND window = Form->Handle();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Deactivating first removes the region of the case before, which could otherwise pass for the
    // result of this one.
    Shaper->SetActive(false);
    Load(c.value);
    // The sizes are unsigned, so subtracting 4 from a value of two bytes would wrap to a huge
    // limit; such short values must give no data at all.
    EXPECT_LE(Shaper->RegionDataSize(), c.value.size() > 4 ? c.value.size() - 4 : 0);
    Shaper->SetActive(true);
    const std::vector<TRect> shape = WindowShape(window);
    if (c.shapes) {
      EXPECT_EQ(shape, kRects);
    } else {
      // A refused block need not leave Active in a particular state; what counts is that the
      // window does not take the rectangles of kRects.
      EXPECT_NE(shape, kRects);
    }
    // Whatever was read is written back as it was read.
    auto stored = Shaper->Shape();
    // The count is written only in front of data. An empty shape is stored as no bytes, not as a
    // count of zero.
    EXPECT_EQ(stored->Size(), Shaper->RegionDataSize() ? Shaper->RegionDataSize() + 4 : 0);
  }
}

TEST(FormShapeMask, RowsBecomeRunsAndEqualRowsOneBand) {
  // A ring: two full rows, two rows with a hole, a full row.
  const char* rows[] = {".####.", ".####.", "##..##", "##..##", "######", "......"};
  const auto rects = RectsOfMask(6, 6, [&](Integer x, Integer y) { return rows[y][x] == '#'; });
  // Right and bottom edges are exclusive. Rows 0 and 1 have the run from 1 to 5 and merge into {1,
  // 0, 5, 2}; the hole splits rows 2 and 3 into two rectangles of one band; the blank last row
  // gives none.
  const std::vector<TRect> expected = {{1, 0, 5, 2}, {0, 2, 2, 4}, {4, 2, 6, 4}, {0, 4, 6, 5}};
  EXPECT_EQ(rects, expected);
  EXPECT_TRUE(RectsOfMask(4, 4, [](Integer, Integer) { return false; }).empty());
}

}  // namespace
}  // namespace veneer
