// Align, Anchors and Constraints.

#include "tests/platform/ui/ToolkitTestSupport.h"

namespace veneer::test {
namespace {

// Host owns every control a test creates through Child, and Parent is the 200 x 100 area they are
// laid out in. Controls are plain pointers that die with Host unless a test deletes them earlier.
class ControlLayoutTest : public ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    Host = std::make_unique<TForm>(nullptr);
    Host->SetBorderStyle(bsNone);
    Host->SetBounds(0, 0, 400, 300);
    Parent = new TPanel(Host.get());
    // Without a bevel the panel's client area is its full size, so expected positions need no
    // inset.
    Parent->SetBevelOuter(bvNone);
    Parent->SetParent(Host.get());
    Parent->SetBounds(0, 0, 200, 100);
  }
  void TearDown() override {
    // The form goes before the base fixture is torn down.
    Host.reset();
    ToolkitTest::TearDown();
  }
  TProbeControl* Child(TRect bounds, TAlign align = alNone) {
    auto* c = new TProbeControl(Host.get());
    c->SetBounds(bounds.Left, bounds.Top, bounds.Width(), bounds.Height());
    c->SetParent(Parent);
    // Align is set last, when the control already has its size and parent, so this call triggers
    // the layout. The size given in bounds supplies the thickness of an edge-aligned control.
    c->SetAlign(align);
    return c;
  }

  std::unique_ptr<TForm> Host;
  TPanel* Parent = nullptr;
};

TEST_F(ControlLayoutTest, AlignedChildrenShareTheClientAreaTopBottomLeftRightThenClient) {
  // The children are created in a different order from the one they are laid out in, so the result
  // cannot depend on creation order.
  TProbeControl* client = Child(Bounds(50, 50, 10, 10), alClient);
  TProbeControl* right = Child(Bounds(0, 0, 30, 5), alRight);
  TProbeControl* top = Child(Bounds(0, 0, 5, 20), alTop);
  TProbeControl* bottom = Child(Bounds(0, 0, 5, 10), alBottom);
  TProbeControl* left = Child(Bounds(0, 0, 25, 5), alLeft);
  EXPECT_EQ(top->BoundsRect(), Rect(0, 0, 200, 20));
  EXPECT_EQ(bottom->BoundsRect(), Rect(0, 90, 200, 100));
  EXPECT_EQ(left->BoundsRect(), Rect(0, 20, 25, 90));
  EXPECT_EQ(right->BoundsRect(), Rect(170, 20, 200, 90));
  // What is left after the others: x from 25 to 200 - 30 = 170, y from 20 to 100 - 10 = 90.
  EXPECT_EQ(client->BoundsRect(), Rect(25, 20, 170, 90));

  // The parent's size change lays everything out again; borders shrink the area.
  Parent->SetBorderWidth(2);
  // The border of 2 leaves the area (2, 2) to (298, 118). The client control then spans 2 + 25 =
  // 27 to 298 - 30 = 268 and 2 + 20 = 22 to 118 - 10 = 108.
  Parent->SetBounds(0, 0, 300, 120);
  EXPECT_EQ(top->BoundsRect(), Rect(2, 2, 298, 22));
  EXPECT_EQ(bottom->BoundsRect(), Rect(2, 108, 298, 118));
  EXPECT_EQ(client->BoundsRect(), Rect(27, 22, 268, 108));

  // Two top-aligned controls stack in the order of their tops.
  TProbeControl* above = Child(Bounds(0, -5, 5, 7), alTop);
  EXPECT_EQ(above->BoundsRect(), Rect(2, 2, 298, 9));
  // The new control's top of -5 sorts before the old one's 2, so it takes rows 2 to 9 and pushes
  // this one to 9 + 20 = 29.
  EXPECT_EQ(top->BoundsRect(), Rect(2, 9, 298, 29));

  // A hidden aligned control gives its space back.
  top->SetVisible(false);
  EXPECT_EQ(client->Top(), 9);
}

TEST_F(ControlLayoutTest, AnchorsKeepDistancesToTheAnchoredEdges) {
  struct Case {
    TAnchors anchors;
    TRect expected;  // after the parent grows from 200 x 100 to 300 x 160
  };
  const Case cases[] = {
      {{akLeft, akTop}, Bounds(20, 10, 40, 30)},
      {{akRight, akTop}, Bounds(120, 10, 40, 30)},
      {{akLeft, akRight, akTop}, Bounds(20, 10, 140, 30)},
      {{akLeft, akTop, akBottom}, Bounds(20, 10, 40, 90)},
      {{akRight, akBottom}, Bounds(120, 70, 40, 30)},
      {{akLeft, akTop, akRight, akBottom}, Bounds(20, 10, 140, 90)},
      // Neither side anchored: the centre keeps its relative place (40 of 200 -> 60 of 300).
      {{}, Bounds(40 * 300 / 200 - 20, 25 * 160 / 100 - 15, 40, 30)},
  };
  for (const Case& c : cases) {
    // The parent returns to its start size before the child exists, because anchor distances are
    // measured from there.
    Parent->SetBounds(0, 0, 200, 100);
    TProbeControl* child = Child(Bounds(20, 10, 40, 30));
    child->SetAnchors(c.anchors);
    Parent->SetBounds(0, 0, 300, 160);
    // The parent grows by 100 and 60. A right anchor alone moves the child, 20 + 100 = 120; both
    // sides stretch it, 40 + 100 = 140. Vertically that is 10 + 60 = 70 or 30 + 60 = 90.
    EXPECT_EQ(child->BoundsRect(), c.expected) << "anchors bits " << c.anchors.Bits();
    delete child;
  }
}

TEST_F(ControlLayoutTest, ConstraintsLimitTheSizeAlsoWhenAligning) {
  TProbeControl* child = Child(Bounds(0, 0, 50, 50));
  child->Constraints()->SetMaxWidth(60);
  child->Constraints()->SetMinHeight(20);
  child->SetBounds(0, 0, 100, 5);
  EXPECT_EQ(child->BoundsRect(), Rect(0, 0, 60, 20));
  // Setting a limit applies it at once.
  child->Constraints()->SetMaxHeight(10);
  // The new maximum of 10 lies below the minimum of 20 set earlier, and the later limit wins.
  EXPECT_EQ(child->Height(), 10);

  // An aligned control that cannot take the whole width leaves the rest to the client one.
  TProbeControl* left = Child(Bounds(0, 0, 10, 10), alLeft);
  left->Constraints()->SetMinWidth(30);
  TProbeControl* client = Child(Bounds(0, 0, 10, 10), alClient);
  client->Constraints()->SetMaxWidth(100);
  Parent->Realign();
  EXPECT_EQ(left->BoundsRect(), Rect(0, 0, 30, 100));
  // 170 pixels remain beside the left control, but the maximum of 100 ends this one at 30 + 100 =
  // 130.
  EXPECT_EQ(client->BoundsRect(), Rect(30, 0, 130, 100));
}

TEST_F(ControlLayoutTest, ResizeEventsAndClientSizeOfForms) {
  int resizes = 0;
  Parent->OnResize = [&](TObject*) { ++resizes; };
  Parent->SetBounds(5, 5, 200, 100);  // moved only
  EXPECT_EQ(resizes, 0);
  Parent->SetBounds(5, 5, 210, 100);
  EXPECT_EQ(resizes, 1);

  // A form's client area lies inside the frame of its border style.
  TForm form(nullptr);
  form.SetBorderStyle(bsSingle);
  // The client size is set before the form has a window, so the outer size has to be worked out
  // from FrameSize alone. Showing the form then has to confirm it.
  form.SetClientWidth(608);
  form.SetClientHeight(486);
  const TRect frame = TCustomForm::FrameSize(bsSingle);
  EXPECT_GT(frame.Top, frame.Left) << "the caption is part of the top";
  EXPECT_EQ(form.Width(), 608 + frame.Left + frame.Right);
  EXPECT_EQ(form.Height(), 486 + frame.Top + frame.Bottom);
  form.Show();
  EXPECT_EQ(form.ClientWidth(), 608);
  EXPECT_EQ(form.ClientHeight(), 486);
  RECT client{};
  GetClientRect(form.Handle(), &client);
  EXPECT_EQ(client, Rect(0, 0, 608, 486));
  form.SetBorderStyle(bsNone);
  EXPECT_EQ(form.ClientWidth(), 608) << "changing the border keeps the client size";
}

TEST_F(ControlLayoutTest, ParentFontAndColourFlowDown) {
  TProbeControl* child = Child(Bounds(0, 0, 10, 10));
  Parent->Font()->SetHeight(-20);
  Parent->SetColor(clRed);
  EXPECT_EQ(child->Font()->Height(), -20);
  EXPECT_EQ(child->Color(), clRed);
  EXPECT_TRUE(child->ParentFont());
  // Changing the font directly cuts the link to the parent. The height of -20 taken over earlier
  // stays, and the parent's later -30 no longer arrives.
  child->Font()->SetName("Arial");
  EXPECT_FALSE(child->ParentFont());
  Parent->Font()->SetHeight(-30);
  EXPECT_EQ(child->Font()->Height(), -20) << "a control with its own font keeps it";
  int textChanges = 0;
  // The wrapper keeps the previous procedure by value and passes every message on to it, so the
  // control behaves as before while the messages are counted.
  child->SetWindowProc([&, old = child->WindowProc()](TMessage& m) {
    if (m.Msg == CM_TEXTCHANGED) ++textChanges;
    old(m);
  });
  child->SetCaption("one");
  child->SetCaption("one");
  // The second, equal caption sends no message.
  EXPECT_EQ(textChanges, 1);
}

}  // namespace
}  // namespace veneer::test
