// The knob in a stored form on the headless display.

#include <utility>

#include "controls/Knob.h"
#include "platform/wm/WinUser.h"
#include "tests/controls/ControlsTestSupport.h"

namespace veneer::test {
namespace {

class KnobTest : public ControlsTest {
protected:
  // The demo knob at (20, 20): 38 x 38, body 37 x 37 (image 0), pointer 12 x 12 (image 1),
  // BorderSize 6, values 0..359.
  TDIBKnob* Load(const std::string& Extra = "") {
    Body = PatternPicture(37, 37, 41);
    Pointer = PatternPicture(12, 12, 42);
    std::vector<TStoredImage> images{{Body, true}, {Pointer, true}};
    for (Cardinal seed = 0; seed < 8; ++seed) images.push_back({PatternPicture(3, 3, seed)});
    LoadForm(ControlsForm(100, 100,
                          ObjectText(4, "Knob", "TDIBKnob", 20, 20, 38, 38,
                                     "IndexMain = 0\nIndexPointer = 1\nMin = 0\nMax = 359\nBorderSize = 6\n"
                                     "DIBImageList = Images\nTabOrder = 0",
                                     Extra),
                          ImageListText("Images", images)));
    Knob = Find<TDIBKnob>("Knob");
    Knob->OnChange = [this](TObject*) { Changes.push_back(Knob->Position()); };
    return Knob;
  }
  Integer X(Integer x) const { return Knob->Left() + x; }
  Integer Y(Integer y) const { return Knob->Top() + y; }

  TDIBKnob* Knob = nullptr;
  TPicture Body, Pointer;
  std::vector<Integer> Changes;
};

TEST_F(KnobTest, StoredDemoKnobPlacesBodyAndPointer) {
  Load();
  EXPECT_EQ(Knob->Width(), 38);
  EXPECT_EQ(Knob->Height(), 38);
  EXPECT_EQ(Knob->Geometry().MainRect, Rect(1, 1, 38, 38));
  EXPECT_EQ(Knob->Geometry().PointerRect, Rect(13, 6, 24, 17));
  Knob->SetPosition(90);
  EXPECT_EQ(Knob->PointerAngle(), 89);
  Knob->SetPosition(359);
  EXPECT_EQ(Knob->PointerAngle(), 358);
}

TEST_F(KnobTest, DraggingThePointerTurnsItToTheMouse) {
  Load();
  // The body is no handle.
  Down(X(30), Y(30));
  EXPECT_FALSE(Knob->PointerDragging());
  Up(X(30), Y(30));
  Down(X(15), Y(10));
  EXPECT_TRUE(Knob->PointerDragging());
  Move(X(19), Y(35));  // straight below the centre (19, 19)
  EXPECT_EQ(Knob->PointerAngle(), 180);
  EXPECT_EQ(Knob->Position(), 180);
  EXPECT_EQ(Knob->Geometry().PointerRect, Rect(13, 20, 24, 31));
  Move(X(90), Y(19));  // far to the right: only the direction counts
  EXPECT_EQ(Knob->Position(), 90);
  Move(X(19), Y(-30));  // straight above: 360, reduced to 0
  EXPECT_EQ(Knob->PointerAngle(), 0);
  EXPECT_EQ(Knob->Position(), 0);
  Up(X(19), Y(-30));
  EXPECT_FALSE(Knob->PointerDragging());
  Move(X(19), Y(35));
  EXPECT_EQ(Knob->Position(), 0);
  EXPECT_EQ(Changes, (std::vector<Integer>{180, 90, 0}));
}

TEST_F(KnobTest, KeysTurnTheKnobAndStopAtTheEnds) {
  struct Case {
    Word Key;
    Integer Delta;
  };
  // Page Up raises the knob's value, where it lowers the slider's; Home and End go to Min (0)
  // and Max (359).
  const Case cases[] = {{VK_PRIOR, 5}, {VK_NEXT, -5}, {VK_LEFT, -1},    {VK_DOWN, -1},
                        {VK_UP, 1},    {VK_RIGHT, 1}, {VK_HOME, -100}, {VK_END, 259}};
  Load("      SmallChange = 1\n      PageSize = 5\n      Position = 100\n");
  Knob->SetFocus();
  Settle();
  for (const Case& c : cases) {
    Knob->SetPosition(100);
    Key(c.Key);
    EXPECT_EQ(Knob->Position(), 100 + c.Delta) << c.Key;
  }
  ExpectKeysStopAt(Knob, Changes, 359, {VK_PRIOR, VK_UP});
}

TEST_F(KnobTest, RangeMapsOntoOneTurn) {
  Load("      Min = 50\n      Max = 100\n      Position = 100\n");
  EXPECT_EQ(Knob->PointerAngle(), 351);
  Knob->SetPosition(50);
  EXPECT_EQ(Knob->PointerAngle(), 0);
  Changes.clear();
  Knob->SetPosition(1000);
  EXPECT_EQ(Knob->Position(), 100);
  EXPECT_EQ(Changes, (std::vector<Integer>{100}));
  Knob->SetMax(10);
  EXPECT_EQ(Knob->Min(), 9);
  EXPECT_EQ(Knob->Position(), 10);
  Knob->SetMin(INT32_MIN);
  Knob->SetMax(INT32_MAX);
  Knob->SetPosition(INT32_MAX);
  EXPECT_EQ(Knob->PointerAngle(), 358);
  Knob->SetFocus();
  Key(VK_PRIOR);
  EXPECT_EQ(Knob->Position(), INT32_MAX);
}

TEST_F(KnobTest, PaintsBodyAndPointerAndShowsFocusWithAnOpaquePointer) {
  Load("      Position = 90\n");
  const TRect p = Knob->Geometry().PointerRect;
  const auto expected = [&](TRefMode Mode, Byte Opacity) {
    TPicture want(38, 38, 0);
    RefDraw(want, RefStretch(Body, 38, 38), 1, 1, TRefMode::Alpha);
    RefDraw(want, Pointer, p.Left, p.Top, Mode, Opacity);
    return Colours(want);
  };
  // The container gave its only tab control the focus when the form was shown.
  ASSERT_TRUE(Knob->Focused());
  EXPECT_EQ(FirstDifference(ClientColours(X(0), Y(0), 38, 38), expected(TRefMode::Alpha, 255)), "");
  Knob->Container()->SetActiveControl(nullptr);
  ASSERT_FALSE(Knob->Focused());
  EXPECT_EQ(FirstDifference(ClientColours(X(0), Y(0), 38, 38), expected(TRefMode::AlphaOpacity, 196)), "");
  // While dragged it is opaque again.
  Down(X(p.Left + 2), Y(p.Top + 2));
  EXPECT_EQ(FirstDifference(ClientColours(X(0), Y(0), 38, 38), expected(TRefMode::Alpha, 255)), "");
  Up(X(p.Left + 2), Y(p.Top + 2));
}

TEST_F(KnobTest, AutoSizeWithoutABodyShrinksToOnePixel) {
  Load();
  Knob->SetIndexMain(-1);
  Knob->SetAutoSize(true);
  EXPECT_EQ(Knob->Width(), 1);
  EXPECT_EQ(Knob->Height(), 1);
  Knob->SetIndexMain(0);
  Knob->SetAutoSize(true);
  EXPECT_EQ(Knob->Width(), 38);
}

TEST_F(KnobTest, DetachingTheListMovesTheIndexesByTheDeletionRule) {
  Load();
  Knob->SetAutoSize(false);
  Knob->SetIndexMain(6);
  Knob->SetIndexPointer(7);
  Knob->SetDIBImageList(nullptr);
  EXPECT_EQ(Knob->IndexMain(), -1);
  EXPECT_EQ(Knob->IndexPointer(), 3);
  // Without a pointer the knob cannot be dragged; the keys still work.
  Down(X(15), Y(10));
  EXPECT_FALSE(Knob->PointerDragging());
  Up(X(15), Y(10));
  Knob->SetFocus();
  Key(VK_UP);
  EXPECT_EQ(Knob->Position(), 1);
}

// A change handler may free the control it reports on: by key, by a drag.
TEST_F(KnobTest, AChangeHandlerMayFreeTheKnob) {
  // The knob is at (20, 20); the drag takes the pointer from the top to the bottom.
  ExpectChangeHandlerMayFree(Knob, [this] { Load(); }, {{VK_UP}, {0, {20 + 15, 20 + 10}, {20 + 19, 20 + 35}}});
}

}  // namespace
}  // namespace veneer::test
