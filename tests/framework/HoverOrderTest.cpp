// The order in which windowless controls hear the pointer come and go: CM_MOUSEENTER and
// CM_MOUSELEAVE as they arrive, the hover events they cause, and the button release, across the
// idle tracking, the container's completion at the release and the control's own button-up.

#include "tests/framework/FrameworkTestSupport.h"

namespace veneer::test {
namespace {

using Strings = std::vector<std::string>;

// Points of the form's client area.
constexpr Integer kOverA[] = {20, 20}, kOverB[] = {60, 20}, kOverLit[] = {20, 110},
                  kOverFar[] = {210, 110}, kBackground[] = {150, 170}, kOutside[] = {600, 500};

class HoverOrder : public FrameworkTest {
protected:
  // A and B touch; Lit carries THighlightDIB (it gives up the capture as soon as it sees the
  // release), Far stands apart. The form sits clear of the screen's corner so that the pointer
  // can leave it on every side.
  void SetUp() override {
    FrameworkTest::SetUp();
    Form = new TFrameworkForm(Application);
    Form->SetBounds(100, 100, 320, 240);
    Container = new TDIBContainer(Form);
    Container->SetParent(Form);
    Container->SetAlign(alClient);
    Add("A", 10, 10);
    Add("B", 50, 10);
    Add("Lit", 10, 100)->DIBFeatures()->Add()->SetFeatureClassName("THighlightDIB");
    Add("Far", 200, 100);
    Form->Show();
    Settle();
    // The container hears enter and leave too, when the pointer is over none of its children.
    Container->SetWindowProc([this, old = Container->WindowProc()](TMessage& m) {
      if (m.Msg == CM_MOUSEENTER) Events.push_back("Container CM_MOUSEENTER");
      if (m.Msg == CM_MOUSELEAVE) Events.push_back("Container CM_MOUSELEAVE");
      old(m);
    });
    Events.clear();
  }

  /// A 40 x 40 control at (Left, Top) of the container, watched.
  TTestDIBControl* Add(const char* Name, Integer Left, Integer Top) {
    auto* control = new TTestDIBControl(Form);
    control->SetName(Name);
    control->SetParent(Container);
    control->SetBounds(Left, Top, 40, 40);
    Watch(control);
    return control;
  }

  // Records the messages as they reach the control (before its features) and the events they
  // fire: "A CM_MOUSELEAVE" arrived, "A left" is OnMouseLeave, "A up" is OnMouseUp.
  void Watch(TTestDIBControl* Control) {
    const std::string name = Control->Name();
    Control->SetWindowProc([this, name, old = Control->WindowProc()](TMessage& m) {
      if (m.Msg == CM_MOUSEENTER) Events.push_back(name + " CM_MOUSEENTER");
      if (m.Msg == CM_MOUSELEAVE) Events.push_back(name + " CM_MOUSELEAVE");
      if (m.Msg == WM_LBUTTONUP) Events.push_back(name + " WM_LBUTTONUP");
      old(m);
    });
    Control->OnMouseEnter = [this, name](TObject*) { Events.push_back(name + " entered"); };
    Control->OnMouseLeave = [this, name](TObject*) { Events.push_back(name + " left"); };
    Control->OnMouseUp = [this, name](TObject*, TMouseButton, TShiftState, Integer, Integer) {
      Events.push_back(name + " up");
    };
  }

  void MoveTo(const Integer (&P)[2]) { Move(P[0], P[1]); }
  void Press() {
    Display->Press();
    Settle();
  }
  void Release() {
    Display->Release();
    Settle();
  }
  /// Moves the pointer without letting the program see it yet: the move reaches it in one
  /// batch with the input that follows, so no idle time runs between them.
  void QueueMove(const Integer* P) {
    const TPoint s = ScreenPoint(P[0], P[1]);
    Display->MoveMouse(s.X, s.Y);
  }
  /// The events since the last call.
  Strings Take() { return std::exchange(Events, {}); }
  TTestDIBControl* Control(const char* Name) { return Find<TTestDIBControl>(Name); }

  TDIBContainer* Container = nullptr;
  Strings Events;
};

TEST_F(HoverOrder, MovingAcrossTwoAdjacentControlsLeavesTheFirstBeforeEnteringTheSecond) {
  MoveTo(kBackground);
  EXPECT_EQ(Take(), (Strings{"Container CM_MOUSEENTER"}));
  MoveTo(kOverA);
  EXPECT_EQ(Take(), (Strings{"Container CM_MOUSELEAVE", "A CM_MOUSEENTER", "A entered"}));
  MoveTo(kOverB);
  EXPECT_EQ(Take(), (Strings{"A CM_MOUSELEAVE", "A left", "B CM_MOUSEENTER", "B entered"}));
  MoveTo(kBackground);
  EXPECT_EQ(Take(), (Strings{"B CM_MOUSELEAVE", "B left", "Container CM_MOUSEENTER"}));
}

TEST_F(HoverOrder, APressAndReleaseInsideTheControlChangeNoHover) {
  MoveTo(kOverA);
  Take();
  Press();
  Release();
  EXPECT_EQ(Take(), (Strings{"A WM_LBUTTONUP", "A up"}));
  EXPECT_TRUE(Control("A")->Hovered());
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

TEST_F(HoverOrder, DraggingOutAndBackKeepsTheControlHoveredAndEntersItAgain) {
  MoveTo(kOverA);
  Press();
  Take();
  MoveTo(kOverB);
  EXPECT_EQ(Take(), (Strings{"A CM_MOUSELEAVE"})) << "B hears nothing while A holds the capture";
  EXPECT_TRUE(Control("A")->Hovered());
  EXPECT_FALSE(Control("A")->MouseInside());
  MoveTo(kOverA);
  EXPECT_EQ(Take(), (Strings{"A CM_MOUSEENTER", "A entered"}));
  Release();
  EXPECT_EQ(Take(), (Strings{"A WM_LBUTTONUP", "A up"}));
  EXPECT_TRUE(Control("A")->Hovered());
}

TEST_F(HoverOrder, ReleasingOverAnotherControlLeavesTheFirstThenEntersTheOneUnderThePointer) {
  struct Case {
    const char *From, *To;
    const Integer *Start, *Over;
    Strings AtRelease;
  };
  const Case cases[] = {
      // The container repeats the leave while the capture is held, enters B, and hands the
      // release on; A's own button-up repeats the leave once more, still under the capture.
      // Once the toolkit has released the capture, the idle time completes A's leave.
      {"A", "B", kOverA, kOverB,
       {"A CM_MOUSELEAVE", "B CM_MOUSEENTER", "B entered", "A WM_LBUTTONUP", "A CM_MOUSELEAVE",
        "A up", "A CM_MOUSELEAVE", "A left"}},
      // The highlight feature gives the capture up first, so the button-up's leave completes.
      {"Lit", "Far", kOverLit, kOverFar,
       {"Lit CM_MOUSELEAVE", "Far CM_MOUSEENTER", "Far entered", "Lit WM_LBUTTONUP",
        "Lit CM_MOUSELEAVE", "Lit left", "Lit up"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.From);
    Move(c.Start[0], c.Start[1]);
    Press();
    Take();
    Move(c.Over[0], c.Over[1]);
    EXPECT_EQ(Take(), (Strings{std::string(c.From) + " CM_MOUSELEAVE"}));
    Release();
    EXPECT_EQ(Take(), c.AtRelease);
    EXPECT_FALSE(Control(c.From)->Hovered());
    EXPECT_EQ(GetCaptureControl(), nullptr);
    // The idle tracking already follows the pointer: the next move is an ordinary one.
    MoveTo(kBackground);
    const std::string to = c.To;
    EXPECT_EQ(Take(), (Strings{to + " CM_MOUSELEAVE", to + " left", "Container CM_MOUSEENTER"}));
  }
}

TEST_F(HoverOrder, ReleasingOverTheBackgroundOrOutsideTheWindowEntersNothing) {
  struct Case {
    const char* Pressed;
    const Integer* Start;
    const Integer* Where;
    Strings AtRelease;
    // Where the pointer goes next, and the control it enters there.
    const Integer* Next;
    const char* Entered;
  };
  // Lit gives up the capture at its button-up, which completes its leave there; A still holds
  // it then, so its leave completes at the idle time after the toolkit has released it.
  const Strings lit = {"Lit CM_MOUSELEAVE", "Lit WM_LBUTTONUP", "Lit CM_MOUSELEAVE", "Lit left",
                       "Lit up"};
  const Strings a = {"A CM_MOUSELEAVE", "A WM_LBUTTONUP", "A CM_MOUSELEAVE", "A up",
                     "A CM_MOUSELEAVE", "A left"};
  const Case cases[] = {
      {"Lit", kOverLit, kBackground, lit, kOverA, "A"},
      {"Lit", kOverLit, kOutside, lit, kOverA, "A"},
      {"A", kOverA, kBackground, a, kOverB, "B"},
      {"A", kOverA, kOutside, a, kOverB, "B"},
  };
  for (const Case& c : cases) {
    const std::string pressed = c.Pressed;
    SCOPED_TRACE(pressed + (c.Where == kOutside ? " outside" : " background"));
    Move(c.Start[0], c.Start[1]);
    Press();
    Take();
    Move(c.Where[0], c.Where[1]);
    EXPECT_EQ(Take(), (Strings{pressed + " CM_MOUSELEAVE"})) << "the container hears no enter";
    Release();
    EXPECT_EQ(Take(), c.AtRelease);
    EXPECT_FALSE(Control(c.Pressed)->Hovered());
    // What the idle tracking saw during the drag stands: the container, never entered, hears
    // no leave either.
    Move(c.Next[0], c.Next[1]);
    const std::string entered = c.Entered;
    EXPECT_EQ(Take(), (Strings{entered + " CM_MOUSEENTER", entered + " entered"}));
    MoveTo(kBackground);
    Take();
  }
}

TEST_F(HoverOrder, APressThatArrivesWithTheMoveStillLeavesTheControlLeftBehind) {
  struct Case {
    const char* Name;
    const Integer* Target;
    bool ReleaseInTheBatch;
    Strings AtIdle;
  };
  const Case cases[] = {
      // The pressed control holds the capture when the idle time first sees the move.
      {"press on B", kOverB, false,
       {"A CM_MOUSELEAVE", "A left", "B CM_MOUSEENTER", "B entered"}},
      {"press on the background", kBackground, false,
       {"A CM_MOUSELEAVE", "A left", "Container CM_MOUSEENTER"}},
      // Pressed, dragged to the background and released before any idle time: B was never
      // entered, so the release completes no leave for it.
      {"press on B, release on the background", kOverB, true,
       {"B WM_LBUTTONUP", "B up", "A CM_MOUSELEAVE", "A left", "Container CM_MOUSEENTER"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    MoveTo(kOverA);
    Take();
    QueueMove(c.Target);
    Display->Press();
    if (c.ReleaseInTheBatch) {
      QueueMove(kBackground);
      Display->Release();
    }
    Settle();
    EXPECT_EQ(Take(), c.AtIdle);
    EXPECT_FALSE(Control("A")->Hovered());
    if (!c.ReleaseInTheBatch) Release();
    MoveTo(kOutside);
    Take();
    EXPECT_FALSE(Control("A")->Hovered());
    EXPECT_FALSE(Control("B")->Hovered());
  }
}

TEST_F(HoverOrder, ThePointerLeavingTheWindowLeavesTheControlUnderIt) {
  MoveTo(kOverA);
  Take();
  MoveTo(kOutside);
  EXPECT_EQ(Take(), (Strings{"A CM_MOUSELEAVE", "A left"}));
  EXPECT_EQ(Application->MouseControl(), nullptr);
  MoveTo(kOverA);
  EXPECT_EQ(Take(), (Strings{"A CM_MOUSEENTER", "A entered"}));
}

TEST_F(HoverOrder, AHiddenControlIsLeftAndAFreedOneIsForgotten) {
  MoveTo(kOverA);
  Take();
  Control("A")->SetVisible(false);
  Settle();
  EXPECT_EQ(Take(), (Strings{"A CM_MOUSELEAVE", "A left", "Container CM_MOUSEENTER"}));
  EXPECT_FALSE(Control("A")->Hovered());

  MoveTo(kOverB);
  Take();
  delete Control("B");
  Settle();
  EXPECT_EQ(Take(), (Strings{"Container CM_MOUSEENTER"})) << "nothing reaches the freed control";
  EXPECT_EQ(Application->MouseControl(), Container);

  // Freed while it holds the capture: the release reaches the container alone.
  MoveTo(kOverLit);
  Press();
  Take();
  delete Control("Lit");
  Release();
  EXPECT_EQ(Take(), (Strings{"Container CM_MOUSEENTER"}));
  EXPECT_EQ(GetCaptureControl(), nullptr);
}

}  // namespace
}  // namespace veneer::test
