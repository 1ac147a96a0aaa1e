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
    bool FromStaysHovered;
  };
  const Case cases[] = {
      // The container repeats the leave while the capture is held, enters B, and hands the
      // release on; A's own button-up repeats the leave once more, still under the capture,
      // so A stays hovered until the pointer comes back and goes again.
      {"A", "B", kOverA, kOverB,
       {"A CM_MOUSELEAVE", "B CM_MOUSEENTER", "B entered", "A WM_LBUTTONUP", "A CM_MOUSELEAVE",
        "A up"},
       true},
      // The highlight feature gives the capture up first, so the button-up's leave completes.
      {"Lit", "Far", kOverLit, kOverFar,
       {"Lit CM_MOUSELEAVE", "Far CM_MOUSEENTER", "Far entered", "Lit WM_LBUTTONUP",
        "Lit CM_MOUSELEAVE", "Lit left", "Lit up"},
       false},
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
    EXPECT_EQ(Control(c.From)->Hovered(), c.FromStaysHovered);
    EXPECT_EQ(GetCaptureControl(), nullptr);
    // The idle tracking already follows the pointer: the next move is an ordinary one.
    MoveTo(kBackground);
    const std::string to = c.To;
    EXPECT_EQ(Take(), (Strings{to + " CM_MOUSELEAVE", to + " left", "Container CM_MOUSEENTER"}));
  }
}

TEST_F(HoverOrder, ReleasingOverTheBackgroundOrOutsideTheWindowEntersNothing) {
  for (const Integer* where : {kBackground, kOutside}) {
    SCOPED_TRACE(where[0]);
    MoveTo(kOverLit);
    Press();
    Take();
    Move(where[0], where[1]);
    EXPECT_EQ(Take(), (Strings{"Lit CM_MOUSELEAVE"})) << "the container hears no enter either";
    Release();
    EXPECT_EQ(Take(), (Strings{"Lit CM_MOUSELEAVE", "Lit WM_LBUTTONUP", "Lit CM_MOUSELEAVE",
                               "Lit left", "Lit up"}));
    EXPECT_FALSE(Control("Lit")->Hovered());
    // What the idle tracking saw during the drag stands: the container is entered only when the
    // pointer goes from one thing to another.
    MoveTo(kOverA);
    const Strings back = where == kBackground
                             ? Strings{"Container CM_MOUSELEAVE", "A CM_MOUSEENTER", "A entered"}
                             : Strings{"A CM_MOUSEENTER", "A entered"};
    EXPECT_EQ(Take(), back);
    MoveTo(kBackground);
    Take();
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
