// Tooltips and pointer shapes: a control's hint shows in a frameless window below the pointer
// after the pause, only its short part, and goes after the hide pause, on a press, or when the
// pointer moves on; a control's Cursor becomes the pointer's shape over it.

#include "platform/display/Screenshot.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/Zoom.h"
#include "tests/platform/ui/ToolkitTestSupport.h"

namespace veneer::test {
namespace {

class Hints : public ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBorderStyle(bsNone);
    Form->SetBounds(100, 100, 300, 200);
    Panel = new TPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(0, 0, 300, 200);
    Tipped = new TProbeControl(Panel);
    Tipped->SetParent(Panel);
    Tipped->SetBounds(10, 10, 40, 40);
    Tipped->SetHint("Save|Saves the document");
    Tipped->SetShowHint(true);
    Plain = new TProbeControl(Panel);
    Plain->SetParent(Panel);
    Plain->SetBounds(100, 10, 40, 40);
    Form->Show();
    Settle();
  }
  void TearDown() override {
    Form.reset();
    ToolkitTest::TearDown();
  }
  void MoveTo(Integer X, Integer Y) {
    Display->MoveMouse(100 + X, 100 + Y);
    Settle();
  }
  bool HintShowing() {
    THintWindow* w = Application->HintWindow();
    return w != nullptr && w->Active() && w->HandleAllocated() && IsWindowVisible(w->Handle());
  }
  std::unique_ptr<TForm> Form;
  TPanel* Panel = nullptr;
  TProbeControl* Tipped = nullptr;
  TProbeControl* Plain = nullptr;
};

TEST_F(Hints, TheShortHintShowsBelowThePointerAfterThePauseAndGoesAfterTheHidePause) {
  MoveTo(20, 20);
  Display->Run(450);
  EXPECT_FALSE(HintShowing());
  Display->Run(100);
  ASSERT_TRUE(HintShowing());
  THintWindow* hint = Application->HintWindow();
  EXPECT_EQ(hint->Caption(), "Save");
  RECT r{};
  GetWindowRect(hint->Handle(), &r);
  EXPECT_EQ(r.Left, 120);
  EXPECT_EQ(r.Top, 140);
  EXPECT_GT(r.Right - r.Left, 10);
  // A frame in black around the info colour.
  const TImage image = CaptureWindow(hint->Handle());
  EXPECT_EQ(image.Color(0, 0), RGB(0, 0, 0));
  EXPECT_EQ(image.Color(image.Width - 2, 1), COLORREF(ColorToRGB(clInfoBk)));
  Display->Run(2600);
  EXPECT_FALSE(HintShowing());
  // Resting longer brings nothing back; moving to a control without a hint neither.
  Display->Run(1000);
  EXPECT_FALSE(HintShowing());
  MoveTo(110, 20);
  Display->Run(1000);
  EXPECT_FALSE(HintShowing());
}

// A form at 2x: the pointer on the control's device pixels brings its hint, shown at the form's
// zoom just below the pointer on the screen.
TEST_F(Hints, AZoomedFormsHintShowsAtItsZoomBelowThePointer) {
  Form->SetZoom(2);
  Settle();
  const POINT at = ScreenToDevice({120, 120});
  EXPECT_EQ(at.X, 240);
  Display->MoveMouse(at.X, at.Y);
  Settle();
  Display->Run(600);
  ASSERT_TRUE(HintShowing());
  THintWindow* hint = Application->HintWindow();
  EXPECT_EQ(WindowZoom(hint->Handle()), 8);
  const RECT d = DeviceWindowRect(hint->Handle());
  EXPECT_EQ(d.Left, at.X);
  EXPECT_EQ(d.Top, at.Y + 40);
}

TEST_F(Hints, APressOrMovingOnHidesTheHint) {
  MoveTo(20, 20);
  Display->Run(600);
  ASSERT_TRUE(HintShowing());
  Display->Press();
  Display->Release();
  Settle();
  EXPECT_FALSE(HintShowing());
  MoveTo(110, 20);
  MoveTo(20, 25);
  Display->Run(600);
  ASSERT_TRUE(HintShowing());
  MoveTo(110, 20);
  EXPECT_FALSE(HintShowing());
  // Without ShowHint (here or at the application) nothing shows.
  Tipped->SetShowHint(false);
  MoveTo(20, 20);
  Display->Run(600);
  EXPECT_FALSE(HintShowing());
  Tipped->SetShowHint(true);
  Application->SetShowHint(false);
  MoveTo(110, 20);
  MoveTo(20, 20);
  Display->Run(600);
  EXPECT_FALSE(HintShowing());
}

TEST_F(Hints, AClickElsewhereDoesNotKeepTheNextControlsHintAway) {
  MoveTo(110, 20);
  Display->Press();
  Display->Release();
  Settle();
  MoveTo(20, 20);
  Display->Run(600);
  EXPECT_TRUE(HintShowing());
}

TEST_F(Hints, AControlFreedWhileItsHintIsPendingOrShowingIsForgotten) {
  MoveTo(20, 20);
  Display->Run(600);
  ASSERT_TRUE(HintShowing());
  delete Tipped;
  Tipped = nullptr;
  EXPECT_FALSE(HintShowing());
  EXPECT_EQ(Application->HintControl(), nullptr);
  Display->Run(3000);
  Settle();
}

TEST_F(Hints, ThePointerTakesTheShapeOfTheControlUnderIt) {
  Tipped->SetCursor(crHandPoint);
  Panel->SetCursor(crCross);
  MoveTo(20, 20);
  EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_HAND));
  MoveTo(200, 150);
  EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_CROSS));
  MoveTo(110, 20);  // no cursor of its own: the panel's
  EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_CROSS));
}

}  // namespace
}  // namespace veneer::test
