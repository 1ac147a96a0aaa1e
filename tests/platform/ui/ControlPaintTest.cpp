// Painting: windowless children in z-order over their parent, the exclusion of opaque
// children from the parent's own painting, csPaintCopy, panel bevels; and the smaller
// behaviours of TControl (right-to-left flags, the manual drag start, cursors).

#include "platform/gdi/Gdi.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/Menus.h"
#include "tests/platform/ui/ToolkitTestSupport.h"

namespace veneer::test {
namespace {

/// Fills its rectangle with Color, unless told to draw nothing; counts its paints and notes
/// whether it painted a copy.
class TColorBox : public TGraphicControl {
  VENEER_CLASS(TColorBox, TGraphicControl)
public:
  explicit TColorBox(TComponent* AOwner) : TGraphicControl(AOwner) {}
  // Leaves the pixels under the box as they were, so a test can read from the screen who else
  // painted there.
  bool DrawNothing = false;
  int Paints = 0;
  int CopyPaints = 0;

protected:
  void Paint() override {
    // Counted before the DrawNothing exit, so a box that draws nothing still counts its paint.
    ++Paints;
    // Read during the paint itself, because the child no longer carries the state once
    // PaintControls has returned.
    if (ControlState().Contains(csPaintCopy)) ++CopyPaints;
    if (DrawNothing) return;
    Canvas()->Brush()->SetColor(Color());
    Canvas()->FillRect(ClientRect());
  }
};

// Shows a form with one plain white panel holding two overlapping boxes, so that a pixel of the
// panel has one predictable colour. A covers (10, 10) up to but not including (50, 50), and B
// covers (30, 30) up to (70, 70). They share the square from 30 to 49, where tests probe (45, 45)
// to learn which box is on top.
class ControlPaintTest : public ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 300, 200);
    Panel = new TPanel(Form.get());
    Panel->SetParent(Form.get());
    Panel->SetBounds(0, 0, 200, 120);
    // With no bevel and no caption the panel's face is one flat colour up to its edges, which the
    // pixel checks rely on.
    Panel->SetBevelOuter(bvNone);
    Panel->SetCaption("");
    Panel->SetColor(clWhite);
    // Created before B and therefore below it in z-order; swapping the two lines would change the
    // colour of the shared square.
    A = Box(Bounds(10, 10, 40, 40), clRed);
    B = Box(Bounds(30, 30, 40, 40), clBlue);
    Form->Show();
    Settle();
  }
  void TearDown() override {
    // Frees the panel and the boxes too, as the form owns them, and does so before the base
    // fixture is torn down. The raw pointers dangle from here on.
    Form.reset();
    ToolkitTest::TearDown();
  }
  // The form owns the box while the panel is its parent, so r is in the panel's client coordinates
  // and callers need not free the result.
  TColorBox* Box(TRect r, TColor color) {
    auto* b = new TColorBox(Form.get());
    b->SetParent(Panel);
    b->SetBoundsRect(r);
    b->SetColor(color);
    return b;
  }
  /// The screen pixel at a point of the panel's client area.
  COLORREF At(Integer x, Integer y) {
    // Going through screen coordinates keeps the tests independent of where the form's client area
    // starts inside its window.
    const TPoint p = Panel->ClientToScreen({x, y});
    return Display->ScreenPixel(p.X, p.Y);
  }

  std::unique_ptr<TForm> Form;
  TPanel* Panel = nullptr;
  TColorBox* A = nullptr;
  TColorBox* B = nullptr;
};

// The three probes cover the three cases: (15, 15) lies in A alone, (45, 45) in both boxes, and
// (150, 100) in neither.
TEST_F(ControlPaintTest, ChildrenPaintBottomFirstOverTheirParent) {
  EXPECT_EQ(At(15, 15), RGB(255, 0, 0));
  EXPECT_EQ(At(45, 45), RGB(0, 0, 255)) << "B lies over A";
  EXPECT_EQ(At(150, 100), RGB(255, 255, 255));
  A->BringToFront();
  Settle();
  EXPECT_EQ(At(45, 45), RGB(255, 0, 0));
  A->SetVisible(false);
  Settle();
  EXPECT_EQ(At(15, 15), RGB(255, 255, 255)) << "a hidden child leaves its area to the parent";
  EXPECT_EQ(At(45, 45), RGB(0, 0, 255));
  // Moving a child repaints both its old and its new place.
  B->SetLeft(120);
  // B now spans x 120 to 159 with y 30 to 69 unchanged, so (125, 45) is inside it. (45, 45) is
  // bare panel, A still being hidden.
  Settle();
  EXPECT_EQ(At(45, 45), RGB(255, 255, 255));
  EXPECT_EQ(At(125, 45), RGB(0, 0, 255));
}

// Both boxes stop drawing before the panel changes colour, so a pixel inside them shows only
// whether the panel painted there. Red left over from SetUp means the panel kept out; lime means
// it painted.
TEST_F(ControlPaintTest, TheParentDoesNotPaintUnderItsOpaqueChildren) {
  // Adds to the present style instead of replacing it, so the box keeps its other flags. B is left
  // without csOpaque as the counterpart.
  A->SetControlStyle(A->ControlStyle() + TControlStyle{csOpaque});
  A->DrawNothing = true;
  B->DrawNothing = true;
  Panel->SetColor(clLime);  // the panel repaints without erasing
  Settle();
  EXPECT_EQ(At(15, 15), RGB(255, 0, 0)) << "the opaque child's area was left alone";
  // (65, 65) lies in B only, since A ends at 49.
  EXPECT_EQ(At(65, 65), RGB(0, 255, 0)) << "under a non-opaque child the parent paints";
  EXPECT_EQ(At(150, 100), RGB(0, 255, 0));
}

TEST_F(ControlPaintTest, PaintCopyIsPassedToTheChildrenForThePaint) {
  // A new memory DC holds a one-pixel monochrome bitmap, so a bitmap of the panel's size has to be
  // selected first. That bitmap is made from the screen's DC, as one compatible with the memory DC
  // would be monochrome and lose the red.
  HDC dc = CreateCompatibleDC(HDC{});
  HBITMAP bmp = CreateCompatibleBitmap(GetDC(HWND{}), 200, 120);
  HGDIOBJ old = SelectObject(dc, bmp);
  // Set by hand around the call, since the test calls PaintControls directly; PaintControls then
  // hands the state on to the children.
  Panel->SetControlState(Panel->ControlState() + TControlState{csPaintCopy});
  Panel->PaintControls(dc, nullptr);
  Panel->SetControlState(Panel->ControlState() - TControlState{csPaintCopy});
  EXPECT_EQ(A->CopyPaints, 1);
  EXPECT_EQ(B->CopyPaints, 1);
  EXPECT_FALSE(A->ControlState().Contains(csPaintCopy)) << "the state is the paint's only";
  // Painted at its own origin: A's fill lands at (10, 10) of the copy.
  EXPECT_EQ(GetPixel(dc, 10, 10), RGB(255, 0, 0));
  // (9, 9) is one pixel outside A's corner and (100, 100) is far from both boxes. They are
  // compared with each other, so the test assumes nothing about the bitmap's initial colour.
  EXPECT_EQ(GetPixel(dc, 9, 9), GetPixel(dc, 100, 100)) << "nothing painted outside the children";
  // Starting at B paints B only.
  const int paintsA = A->Paints;
  // The second argument is the child to begin with. A lies below B, so it is left out and its
  // count must not move.
  Panel->PaintControls(dc, B);
  EXPECT_EQ(A->Paints, paintsA);
  // A bitmap cannot be deleted while it is selected into a DC, so the old one goes back first.
  SelectObject(dc, old);
  DeleteObject(bmp);
  DeleteDC(dc);
}

// A raised bevel is light at the top left and dark at the bottom right, and a lowered one is the
// reverse. (199, 119) is the last pixel of the 200 by 120 panel.
TEST_F(ControlPaintTest, PanelBevelsUseTheButtonColours) {
  Panel->SetBevelOuter(bvRaised);
  Settle();
  const COLORREF light = GetSysColor(COLOR_BTNHIGHLIGHT), shadow = GetSysColor(COLOR_BTNSHADOW);
  EXPECT_EQ(At(0, 0), light);
  EXPECT_EQ(At(199, 119), shadow);
  Panel->SetBevelOuter(bvLowered);
  Settle();
  EXPECT_EQ(At(0, 0), shadow);
  EXPECT_EQ(At(199, 119), light);
  EXPECT_EQ(At(1, 1), RGB(255, 255, 255)) << "one pixel of bevel, then the face";
}

TEST(ControlBehaviour, RightToLeftFlagsMirrorTheHorizontalAlignment) {
  TProbeControl c(nullptr);
  struct Case {
    TBiDiMode mode;
    // Alignment flags without DT_SINGLELINE, which the loop adds to both sides to show that an
    // unrelated flag passes through unchanged.
    UINT in, out;
  };
  // DT_LEFT is zero, so mirroring left to right sets the DT_RIGHT bit and mirroring right to left
  // clears it. Centred text has nothing to mirror, and the last two modes add the reading order
  // but leave the alignment alone.
  const Case cases[] = {
      {bdLeftToRight, DT_LEFT, DT_LEFT},
      {bdLeftToRight, DT_RIGHT, DT_RIGHT},
      {bdRightToLeft, DT_LEFT, DT_RIGHT | DT_RTLREADING},
      {bdRightToLeft, DT_RIGHT, DT_LEFT | DT_RTLREADING},
      {bdRightToLeft, DT_CENTER, DT_CENTER | DT_RTLREADING},
      {bdRightToLeftReadingOnly, DT_LEFT, DT_LEFT | DT_RTLREADING},
      {bdRightToLeftNoAlign, DT_RIGHT, DT_RIGHT | DT_RTLREADING},
  };
  for (const Case& k : cases) {
    c.SetBiDiMode(k.mode);
    EXPECT_EQ(UINT(c.DrawTextBiDiModeFlags(Integer(k.in | DT_SINGLELINE))), k.out | DT_SINGLELINE)
        << GetEnumName(k.mode) << " " << k.in;
  }
  c.SetBiDiMode(bdRightToLeft);
  EXPECT_EQ(c.GetControlsAlignment(taLeftJustify), taRightJustify);
  EXPECT_EQ(c.GetControlsAlignment(taCenter), taCenter);
}

TEST_F(ControlPaintTest, AutomaticDragStartsOnPressInsteadOfTheMouseDown) {
  std::vector<std::string> events;
  A->SetDragMode(dmAutomatic);
  A->OnStartDrag = [&](TObject*, TObject*&) { events.push_back("start"); };
  A->OnEndDrag = [&](TObject*, TObject*, Integer, Integer) { events.push_back("end"); };
  A->OnMouseDown = [&](TObject*, TMouseButton, TShiftState, Integer, Integer) { events.push_back("down"); };
  // Point (5, 5) of A is (15, 15) of the panel, which B does not cover, so the press goes to A.
  const TPoint p = A->ClientToScreen({5, 5});
  Display->MoveMouse(p.X, p.Y);
  Display->Press();
  Settle();
  EXPECT_TRUE(A->Dragging());
  // Ends the drag before the button is released, so the release must not add a second "end".
  A->EndDrag(true);
  Display->Release();
  Settle();
  EXPECT_EQ(events, (std::vector<std::string>{"start", "end"}));
}

TEST_F(ControlPaintTest, TheCursorIsTheOneOfTheControlUnderThePointer) {
  B->SetCursor(crHandPoint);
  Panel->SetCursor(crCross);
  // Point (20, 20) of B is (50, 50) of the panel, just outside A.
  const TPoint overB = B->ClientToScreen({20, 20});
  Display->MoveMouse(overB.X, overB.Y);
  Settle();
  EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_HAND));
  const TPoint overPanel = Panel->ClientToScreen({150, 100});
  Display->MoveMouse(overPanel.X, overPanel.Y);
  Settle();
  EXPECT_EQ(GetCursor(), LoadCursor(0, IDC_CROSS));
}

}  // namespace
}  // namespace veneer::test

namespace veneer::test {
namespace {

// Click runs the control's own OnClick if it has one and otherwise the action. The same control is
// clicked before and after it gets a handler, so the action's count must stay at 1 the second
// time.
TEST_F(ControlPaintTest, ClickWithoutOnClickExecutesTheAction) {
  auto* action = new TBasicAction(Form.get());
  int executed = 0;
  action->OnExecute = [&](TObject*) { ++executed; };
  A->SetAction(action);
  A->Click();
  EXPECT_EQ(executed, 1);
  int clicked = 0;
  A->OnClick = [&](TObject*) { ++clicked; };
  A->Click();
  EXPECT_EQ(executed, 1) << "an OnClick handler of its own takes precedence";
  EXPECT_EQ(clicked, 1);
  delete action;
  EXPECT_EQ(A->Action(), nullptr) << "a freed action is forgotten";
}

TEST_F(ControlPaintTest, RightClickAsksOnContextPopupThenShowsThePopupMenu) {
  auto* popup = new TPopupMenu(Form.get());
  std::vector<std::string> events;
  popup->OnPopup = [&](TObject*) { events.push_back("popup"); };
  B->SetPopupMenu(popup);
  // Captured by reference, so one handler can let the first click through to the menu and claim
  // the second.
  bool handle = false;
  B->OnContextPopup = [&](TObject*, TPoint pos, bool& handled) {
    events.push_back("context " + std::to_string(pos.X) + "," + std::to_string(pos.Y));
    handled = handle;
  };
  // This point also lies over A, at (37, 38) of the panel; B gets the click because it is on top.
  const TPoint p = B->ClientToScreen({7, 8});
  Display->Click(p.X, p.Y, TMouseButton::mbRight);
  Settle();
  EXPECT_EQ(events, (std::vector<std::string>{"context 7,8", "popup"}));
  EXPECT_EQ(popup->PopupComponent(), B);
  EXPECT_EQ(popup->PopupPoint(), p);
  handle = true;
  events.clear();
  // Moves the clock on so that the second click does not count as a double click.
  Display->AdvanceClock(1000);
  Display->Click(p.X, p.Y, TMouseButton::mbRight);
  Settle();
  EXPECT_EQ(events, (std::vector<std::string>{"context 7,8"}));
  delete B;  // the menu forgets the component it was shown for
  B = nullptr;
  EXPECT_EQ(popup->PopupComponent(), nullptr);
  A->SetPopupMenu(popup);
  delete popup;  // and the control forgets the freed menu
  EXPECT_EQ(A->PopupMenu(), nullptr);
}

}  // namespace
}  // namespace veneer::test
