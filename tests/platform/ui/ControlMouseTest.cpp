// Mouse routing among windowless children, capture, and idle-time enter/leave tracking.

#include "tests/platform/ui/ToolkitTestSupport.h"

namespace veneer::test {
namespace {

using Strings = std::vector<std::string>;

/// A shown form holding a panel at (10, 10) with two overlapping probes: A at (10, 10, 40 x 40)
/// and B on top of it at (30, 30, 40 x 40).
class ControlMouseTest : public ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(50, 50, 300, 240);
    Panel = new TPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(10, 10, 200, 150);
    A = new TProbeControl(Form.get());
    A->SetParent(Panel);
    A->SetBounds(10, 10, 40, 40);
    B = new TProbeControl(Form.get());
    B->SetParent(Panel);
    B->SetBounds(30, 30, 40, 40);
    Form->Show();
    Settle();
  }
  void TearDown() override {
    Form.reset();
    ToolkitTest::TearDown();
  }
  /// Screen position of a point in the panel's client area.
  TPoint OnPanel(Integer x, Integer y) { return Panel->ClientToScreen({x, y}); }
  void MoveTo(Integer x, Integer y) {
    const TPoint p = OnPanel(x, y);
    Display->MoveMouse(p.X, p.Y);
    Settle();
  }
  void Clear() {
    A->Log.clear();
    B->Log.clear();
  }

  std::unique_ptr<TForm> Form;
  TPanel* Panel = nullptr;
  TProbeControl* A = nullptr;
  TProbeControl* B = nullptr;
};

TEST_F(ControlMouseTest, PressGoesToTheTopmostChildUnderThePointInItsCoordinates) {
  const TPoint overlap = OnPanel(35, 36);
  Display->Click(overlap.X, overlap.Y);
  Settle();
  EXPECT_EQ(B->Entries("down"), Strings{"down 5,6"});
  EXPECT_EQ(B->Entries("up"), Strings{"up 5,6"});
  EXPECT_TRUE(A->Entries("down").empty());

  // Only A's own part: A gets it.
  const TPoint onlyA = OnPanel(12, 15);
  Display->Click(onlyA.X, onlyA.Y);
  Settle();
  EXPECT_EQ(A->Entries("down"), Strings{"down 2,5"});

  // Sent to the back, B loses the overlap to A; hidden or disabled children are passed over.
  B->SendToBack();
  Clear();
  Display->Click(overlap.X, overlap.Y);
  Settle();
  EXPECT_EQ(A->Entries("down"), Strings{"down 25,26"});
  A->SetVisible(false);
  EXPECT_EQ(Panel->ControlAtPos({35, 36}, false), B);
  B->SetEnabled(false);
  EXPECT_EQ(Panel->ControlAtPos({35, 36}, false), nullptr);
  EXPECT_EQ(Panel->ControlAtPos({35, 36}, true), B);
  EXPECT_EQ(Panel->ControlAtPos({69, 69}, true), B);
  EXPECT_EQ(Panel->ControlAtPos({70, 70}, true), nullptr) << "right and bottom are outside";
}

TEST_F(ControlMouseTest, ClickFiresOnlyWhenReleasedInsideThePressedControl) {
  int clicksA = 0;
  A->OnClick = [&](TObject*) { ++clicksA; };
  const TPoint a = OnPanel(15, 15);
  Display->Click(a.X, a.Y);
  Settle();
  EXPECT_EQ(clicksA, 1);

  // Press on A, release outside it: the capture brings the release to A, which does not click.
  Display->MoveMouse(a.X, a.Y);
  Display->Press();
  Settle();
  EXPECT_EQ(GetCaptureControl(), A);
  const TPoint away = OnPanel(150, 120);
  Display->MoveMouse(away.X, away.Y);
  Display->Release();
  Settle();
  EXPECT_EQ(clicksA, 1);
  EXPECT_EQ(A->Entries("up").back(), "up 140,110");
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(ControlMouseTest, DoubleClicksNeedTheControlStyleElseTheyArePresses) {
  int clicks = 0, doubles = 0;
  A->OnClick = [&](TObject*) { ++clicks; };
  A->OnDblClick = [&](TObject*) { ++doubles; };
  const TPoint a = OnPanel(15, 15);
  Display->DoubleClick(a.X, a.Y);
  Settle();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(doubles, 1);
  Display->AdvanceClock(1000);
  A->SetControlStyle(A->ControlStyle() - TControlStyle{csDoubleClicks});
  Display->DoubleClick(a.X, a.Y);
  Settle();
  EXPECT_EQ(clicks, 3) << "without csDoubleClicks the second press is a plain press";
  EXPECT_EQ(doubles, 1);
}

TEST_F(ControlMouseTest, EnterAndLeaveFollowThePointerAndTheCapture) {
  MoveTo(15, 15);
  EXPECT_EQ(A->Entries("enter"), Strings{"enter"});
  MoveTo(50, 50);  // onto B, which lies over A
  EXPECT_EQ(A->Entries("leave"), Strings{"leave"});
  EXPECT_EQ(B->Entries("enter"), Strings{"enter"});
  MoveTo(150, 120);  // onto the panel itself
  EXPECT_EQ(B->Entries("leave"), Strings{"leave"});
  EXPECT_EQ(Application->MouseControl(), Panel);

  // Dragging out of A and back: A hears its leave and its enter while it holds the capture;
  // B, passed over during the drag, hears nothing.
  MoveTo(15, 15);
  Display->Press();
  Settle();
  Clear();
  MoveTo(50, 50);
  MoveTo(150, 120);
  EXPECT_EQ(A->Entries("leave"), Strings{"leave"});
  EXPECT_TRUE(B->Entries("enter").empty());
  EXPECT_EQ(A->Entries("move").back(), "move 140,110") << "moves reach the capturing control";
  MoveTo(15, 15);
  EXPECT_EQ(A->Entries("enter"), Strings{"enter"});
  Display->Release();
  Settle();
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(ControlMouseTest, HoverFollowsThePointerAfterACaptionClickOrDrag) {
  for (const Integer drag : {0, 30}) {
    SCOPED_TRACE(drag);
    MoveTo(150, 120);
    RECT r;
    GetWindowRect(Form->Handle(), &r);
    Display->MoveMouse(r.Left + 100, r.Top + 8);  // the caption
    Settle();
    Display->Press();
    Settle();
    Display->MoveMouse(r.Left + 100 + drag, r.Top + 8 + drag);
    Settle();
    Display->Release();
    Settle();
    Clear();
    MoveTo(15, 15);
    EXPECT_EQ(A->Entries("enter"), Strings{"enter"});
    EXPECT_EQ(Application->MouseControl(), A);
  }
}

TEST_F(ControlMouseTest, DestroyedControlsAreForgottenByTheTracking) {
  MoveTo(15, 15);
  EXPECT_EQ(Application->MouseControl(), A);
  delete A;
  A = nullptr;
  EXPECT_EQ(Application->MouseControl(), nullptr);
  EXPECT_EQ(Panel->ControlCount(), 1);
  MoveTo(50, 50);
  EXPECT_EQ(B->Entries("enter"), Strings{"enter"});
}

TEST_F(ControlMouseTest, ConversionsBetweenClientAndScreenMatchTheWindows) {
  POINT p{0, 0};
  ClientToScreen(Panel->Handle(), &p);
  EXPECT_EQ(Panel->ClientOrigin(), p);
  EXPECT_EQ(A->ClientOrigin(), Point(p.X + 10, p.Y + 10));
  EXPECT_EQ(B->ScreenToClient(B->ClientToScreen({3, 4})), Point(3, 4));
  EXPECT_EQ(FindDragTarget(OnPanel(35, 35), false), B);
  EXPECT_EQ(FindVCLWindow(OnPanel(35, 35)), Panel);
  EXPECT_EQ(FindDragTarget(Form->ClientToScreen({250, 200}), false), Form.get());
}

}  // namespace
}  // namespace veneer::test
