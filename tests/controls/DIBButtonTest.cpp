// The animated button in a stored form on the headless display and the virtual clock: the
// frame shown at every tick through entering, hovering, clicking, leaving, going down and
// being disabled, groups, toggling, keys and accelerators, its paint error, and idle buttons
// costing no timer.

#include <algorithm>

#include "controls/DIBButton.h"
#include "framework/DIBContainer.h"
#include "platform/core/TypInfo.h"
#include "platform/wm/WindowManager.h"
#include "tests/controls/ControlsTestSupport.h"

namespace veneer::test {
namespace {

/// The form of tests/controls/forms/ButtonForm.txt. Its frames: enabled 0; entering 1, 2, 3
/// forward at 50 ms (leaving: the same backward); over 4, 5 at 500 ms; click 6, 7, 8 ping-pong
/// at 50 ms; down 9; disabled 10.
class TButtonForm : public TForm {
  VENEER_CLASS(TButtonForm, TForm)
public:
  explicit TButtonForm(TComponent* AOwner) : TForm(AOwner) {}
  // These pointers are filled by name through the field table below when the form is loaded. They
  // start as null, so a failed load can be told in SetUp.
  TDIBContainer* Container = nullptr;
  TDIBButton* Demo = nullptr;  // the demo's frames, a push button in the tab order
  TDIBButton* Group1 = nullptr;  // Group1..4: the demo's frames, Group 1, toggling
  TDIBButton* Group2 = nullptr;
  TDIBButton* Group3 = nullptr;
  TDIBButton* Group4 = nullptr;
  TDIBButton* Toggle = nullptr;   // enabled and over frames only, toggling
  TDIBButton* Plain = nullptr;    // enabled frames only
  TDIBButton* Pressed = nullptr;  // stored down, not toggling, down frames 9 and 11
  TDIBButton* Stuck = nullptr;    // a one-frame entering state
  TDIBButton* Blink = nullptr;    // a one-frame ping-pong click
  TDIBCells* EnabledCells = nullptr;
  TDIBCells* DisabledCells = nullptr;
  std::vector<std::string> Clicks;
  // The stored form can name this handler because the table below publishes it. It records names
  // rather than pointers, so the record stays readable after a button is deleted. The cast relies
  // on every sender being a component.
  void ButtonClick(TObject* Sender) { Clicks.push_back(static_cast<TComponent*>(Sender)->Name()); }
};

VENEER_BEGIN_PROPERTIES(TButtonForm)
  .Field("Container", &TButtonForm::Container)
  .Field("Demo", &TButtonForm::Demo)
  .Field("Group1", &TButtonForm::Group1)
  .Field("Group2", &TButtonForm::Group2)
  .Field("Group3", &TButtonForm::Group3)
  .Field("Group4", &TButtonForm::Group4)
  .Field("Toggle", &TButtonForm::Toggle)
  .Field("Plain", &TButtonForm::Plain)
  .Field("Pressed", &TButtonForm::Pressed)
  .Field("Stuck", &TButtonForm::Stuck)
  .Field("Blink", &TButtonForm::Blink)
  .Field("EnabledCells", &TButtonForm::EnabledCells)
  .Field("DisabledCells", &TButtonForm::DisabledCells)
  .Method("ButtonClick", &TButtonForm::ButtonClick)
VENEER_END_PROPERTIES

struct Button : DesignedFormTest {
  TButtonForm* Form = nullptr;
  void SetUp() override {
    DesignedFormTest::SetUp();
    // Registration has to come before Open, which finds the class by its name. The fatal checks
    // after it keep a test body from running on a null form or button.
    RegisterClass(TButtonForm::StaticClass());
    Form = As<TButtonForm>(Open("TButtonForm", "ButtonForm.txt"));
    ASSERT_NE(Form, nullptr);
    ASSERT_NE(Form->Demo, nullptr);
  }
  using Strings = std::vector<std::string>;
};

TEST_F(Button, ShowsItsEnabledFrameAfterLoadingAndRunsNoTimer) {
  EXPECT_EQ(Shown(Form->Demo), 0);
  EXPECT_EQ(Form->Demo->Animation(), baEnabled);
  EXPECT_FALSE(Form->Demo->AnimTimer()->Enabled());
  EXPECT_TRUE(Errors.empty()) << Errors.front();
}


// Frame 1 shows at 0 ms, 2 at 50 and 3 at 100; the tick at 150 ends the entry and shows 4 in its
// place. From there the over frames alternate every 500 ms.
TEST_F(Button, HoverPlaysTheEnterFramesThenLoopsTheOverFrames) {
  TDIBButton* b = Form->Demo;
  Hover(b);
  EXPECT_EQ(b->Animation(), baMouseEnter);
  EXPECT_EQ(Shown(b), 1);
  EXPECT_EQ(Play(b, 3, 50), "2 3 4") << "the third step ends the entry and shows the first over frame";
  EXPECT_EQ(b->Animation(), baMouseOver);
  EXPECT_EQ(b->AnimTimer()->Interval(), 500u);
  EXPECT_EQ(Play(b, 3, 500), "5 4 5");
  // The last change to 5 has just happened, so the next frame is due one millisecond after this
  // step ends.
  EXPECT_EQ(Play(b, 1, 499), "5") << "no frame before its delay";
}

TEST_F(Button, LeavingDuringTheEntryLetsItFinishThenPlaysTheLeaveFrames) {
  TDIBButton* b = Form->Demo;
  Hover(b);
  EXPECT_EQ(Play(b, 1, 50), "2");
  MoveAway();
  EXPECT_EQ(b->Animation(), baMouseEnter) << "the leave is caught up at the end of the entry";
  // The two 3s belong to different animations: the entry's last frame at 100 ms, then the first
  // frame of the leave at 150, which runs the same frames backward. The enabled frame follows 150
  // ms later.
  EXPECT_EQ(Play(b, 5, 50), "3 3 2 1 0");
  EXPECT_EQ(b->Animation(), baEnabled);
  EXPECT_FALSE(b->AnimTimer()->Enabled()) << "one enabled frame costs no ticks";

  // An entry during the leave animation is caught up at its end.
  Hover(b);
  Tick(150);  // over
  MoveAway();
  EXPECT_EQ(b->Animation(), baMouseLeave);
  EXPECT_EQ(Play(b, 1, 50), "2");
  Hover(b);
  // The first 1 is the last frame of the leave and the second is the first frame of the new entry,
  // so the button turns round only at the end of a run.
  EXPECT_EQ(Play(b, 3, 50), "1 1 2") << "the leave ends, then the entry plays";
  EXPECT_EQ(b->Animation(), baMouseEnter);
}

TEST_F(Button, AClickPlaysThePingPongFramesThenClicksAndReturnsToOver) {
  TDIBButton* b = Form->Demo;
  Hover(b);
  Tick(150);
  ClickOn(b);
  EXPECT_EQ(b->Animation(), baMouseClick);
  EXPECT_EQ(Shown(b), 6);
  // Frame 6 is already on screen, so four steps walk up to 8 and back to 6. The fifth, at 250 ms,
  // ends the click, which is why other tests here wait 250 ms for a click to complete.
  EXPECT_EQ(Play(b, 4, 50), "7 8 7 6");
  EXPECT_TRUE(Form->Clicks.empty()) << "OnClick waits for the end of the click animation";
  EXPECT_EQ(Play(b, 1, 50), "4");
  EXPECT_EQ(Form->Clicks, Strings{"Demo"});
  EXPECT_EQ(b->Animation(), baMouseOver);
  EXPECT_FALSE(b->Down());
}

TEST_F(Button, AClickWithTheMouseGoneEndsInTheLeaveAnimation) {
  TDIBButton* b = Form->Demo;
  Hover(b);
  Tick(150);
  ClickOn(b);
  MoveAway();
  // The fifth step picks the leave's first frame, 3, where a hovered button would show 4: the
  // state to return to is chosen when the click ends, not when it starts.
  EXPECT_EQ(Play(b, 5, 50), "7 8 7 6 3");
  EXPECT_EQ(b->Animation(), baMouseLeave);
  EXPECT_EQ(Play(b, 3, 50), "2 1 0");
}

TEST_F(Button, AClickDuringTheClickAnimationIsDropped) {
  TDIBButton* b = Form->Demo;
  Hover(b);
  ClickOn(b);  // during the entry: the click starts at once
  EXPECT_EQ(b->Animation(), baMouseClick);
  Tick(50);
  ClickOn(b);
  b->Click();
  // Frame 7 was reached before the extra clicks, and the run goes on to 8 as if they had not
  // happened. A restart would show 7 again, and a queued click would add a second name to the
  // record.
  EXPECT_EQ(Play(b, 4, 50), "8 7 6 4");
  EXPECT_EQ(Form->Clicks, Strings{"Demo"});
}

TEST_F(Button, ADisabledButtonIgnoresClicksAndHoverAndShowsDisabledAfterATransition) {
  TDIBButton* b = Form->Demo;
  b->SetEnabled(false);
  Settle();
  EXPECT_EQ(b->Animation(), baEnabled) << "a change of Enabled alone changes no animation";
  EXPECT_EQ(Shown(b), 0);
  Hover(b);
  ClickOn(b);
  b->Click();
  Tick(600);
  EXPECT_EQ(b->Animation(), baEnabled);
  EXPECT_TRUE(Form->Clicks.empty());

  // The mouse is still over the button from the disabled part, so it has to leave first for the
  // next Hover to count as an entry.
  MoveAway();
  b->SetEnabled(true);
  Hover(b);
  EXPECT_EQ(b->Animation(), baMouseEnter);
  b->SetEnabled(false);
  EXPECT_EQ(Play(b, 3, 50), "2 3 10") << "the end of a transition finds it disabled";
  EXPECT_EQ(b->Animation(), baDisabled);
}

TEST_F(Button, ADisabledButtonShowsItsDisabledFramesFromItsFirstPaint) {
  auto* b = new TDIBButton(Form);
  b->SetBounds(100, 10, 32, 32);
  b->AnimEnabled()->SetCells(Form->EnabledCells);
  b->AnimDisabled()->SetCells(Form->DisabledCells);
  b->SetEnabled(false);
  // The constructor and the setters leave the animation unchosen. The Settle that follows paints
  // the button, and that paint picks the disabled state.
  EXPECT_EQ(b->Animation(), baNone) << "nothing is chosen before the first paint";
  Settle();
  EXPECT_EQ(b->Animation(), baDisabled);
  EXPECT_EQ(Shown(b), 10);
  b->SetEnabled(true);
  Settle();
  EXPECT_EQ(Shown(b), 10) << "enabling alone changes no animation";
  // The mouse event makes the button choose again. With only enabled and disabled frames assigned,
  // the choice falls back to the enabled ones.
  Hover(b);
  EXPECT_EQ(b->Animation(), baEnabled) << "no entry or over frames: the enabled ones";
  EXPECT_EQ(Shown(b), 0);
}

TEST_F(Button, FocusHighlightsLikeTheMouseAndSpaceClicks) {
  TDIBButton* b = Form->Demo;
  b->SetTabOrder(0);
  b->SetFocus();
  Settle();
  EXPECT_TRUE(b->Focused());
  EXPECT_EQ(b->Animation(), baMouseEnter);
  // 150 ms is the whole entry of three frames at 50 ms, so the button is now on its first over
  // frame without the test having moved the mouse.
  Tick(150);
  EXPECT_EQ(Shown(b), 4);

  std::vector<char> pressed;
  // The handler only collects characters. It is set before both the plain letter and the space, so
  // the empty list at the end covers the two cases.
  b->OnKeyPress = [&](TObject*, char& Key) { pressed.push_back(Key); };
  Display->TypeText("x");
  Settle();
  EXPECT_EQ(b->Animation(), baMouseOver) << "other characters do nothing";
  Display->KeyPress(VK_SPACE);
  Settle();
  EXPECT_EQ(b->Animation(), baMouseClick);
  EXPECT_EQ(Play(b, 5, 50), "7 8 7 6 4") << "focused, it returns to over";
  EXPECT_EQ(Form->Clicks, Strings{"Demo"});
  EXPECT_TRUE(pressed.empty()) << "characters typed on a button never reach OnKeyPress";
}

TEST_F(Button, TheAcceleratorClicksWithAltAndTheExactCharacter) {
  TDIBButton* b = Form->Demo;  // Accelerator 'D'
  Display->KeyDown(VK_MENU);
  Display->KeyPress('D');  // Alt+d
  Display->KeyUp(VK_MENU);
  Settle();
  EXPECT_EQ(b->Animation(), baEnabled) << "the small letter is another character";
  // Holding Shift as well turns the same key into the capital letter, which matches the stored
  // accelerator exactly.
  Display->KeyDown(VK_MENU);
  Display->KeyDown(VK_SHIFT);
  Display->KeyPress('D');
  Display->KeyUp(VK_SHIFT);
  Display->KeyUp(VK_MENU);
  Settle();
  EXPECT_EQ(b->Animation(), baMouseClick);
  Tick(250);
  EXPECT_EQ(Form->Clicks, Strings{"Demo"});
}

TEST_F(Button, GroupedButtonsReleaseEachOtherAndTheDownOneCanBeRaised) {
  TButtonForm& f = *Form;
  ClickOn(f.Group1);
  MoveAway();
  // The click starts at once without an entry, so frame 6 is already showing. The fifth step goes
  // to the down frame 9, although the mouse has left.
  EXPECT_EQ(Play(f.Group1, 5, 50), "7 8 7 6 9") << "a toggling click ends down";
  EXPECT_TRUE(f.Group1->Down());
  EXPECT_EQ(f.Clicks, (Strings{"Group1", "Group1"})) << "the click, then the change of Down";

  f.Clicks.clear();
  ClickOn(f.Group2);
  MoveAway();
  EXPECT_EQ(f.Group1->Animation(), baMouseClick) << "the down sibling plays its click at once";
  EXPECT_EQ(Shown(f.Group1), 6);
  EXPECT_EQ(Shown(f.Group2), 6);
  Tick(250);
  EXPECT_FALSE(f.Group1->Down());
  EXPECT_TRUE(f.Group2->Down());
  EXPECT_EQ(Shown(f.Group1), 0) << "raised with the mouse gone";
  EXPECT_EQ(Shown(f.Group2), 9);
  // Both buttons change Down and both report a click, so each name is expected twice. Counting
  // them leaves the order between the two buttons open.
  EXPECT_EQ(std::count(f.Clicks.begin(), f.Clicks.end(), "Group1"), 2);
  EXPECT_EQ(std::count(f.Clicks.begin(), f.Clicks.end(), "Group2"), 2);

  // Together with the 250 ms above this puts 550 ms between the two clicks on Group2, so they
  // count as separate clicks.
  Tick(300);  // past the double-click time
  ClickOn(f.Group2);
  MoveAway();
  Tick(250);
  // Clicking the button that is down raises it and presses no other, so a group may end with none
  // down.
  for (TDIBButton* b : {f.Group1, f.Group2, f.Group3, f.Group4}) EXPECT_FALSE(b->Down()) << b->Name();

  // From code: going down releases the group at once, without the sibling's frames.
  f.Group3->SetDown(true);
  EXPECT_EQ(f.Group3->Animation(), baDown);
  f.Group4->SetDown(true);
  // Group3 is released by its sibling and not by a click of its own, yet it still runs the click
  // frames. After their 250 ms it is up.
  EXPECT_EQ(f.Group3->Animation(), baMouseClick);
  Tick(250);
  EXPECT_FALSE(f.Group3->Down());
  EXPECT_TRUE(f.Group4->Down());
}

TEST_F(Button, AToggleButtonWithoutDownOrClickFramesTogglesAtOnceAndClicksTwice) {
  TDIBButton* b = Form->Toggle;
  ClickOn(b);
  EXPECT_TRUE(b->Down());
  // With no click frames there is nothing to wait for: both calls, one for the change of Down and
  // one for the click, have come by the time ClickOn returns.
  EXPECT_EQ(Form->Clicks, (Strings{"Toggle", "Toggle"}));
  EXPECT_EQ(b->Animation(), baMouseOver) << "no down frames: the over frames, since hovered";
  EXPECT_EQ(Shown(b), 4);
  Tick(600);  // past the double-click time
  ClickOn(b);
  EXPECT_FALSE(b->Down());
  EXPECT_EQ(Form->Clicks.size(), 4u);
  MoveAway();
  EXPECT_EQ(b->Animation(), baEnabled) << "no leave frames";
  b->SetDown(true);
  EXPECT_EQ(b->Animation(), baEnabled) << "down from code, not highlighted";
  // Two clicks gave two calls each. Setting Down from code adds just the one for the change, which
  // makes five; setting the same value again adds none.
  EXPECT_EQ(Form->Clicks.size(), 5u);
  b->SetDown(true);
  EXPECT_EQ(Form->Clicks.size(), 5u) << "OnClick only on a change";
}

TEST_F(Button, AButtonWithOnlyEnabledFramesShowsThemEverywhereAndClicksAtOnce) {
  TDIBButton* b = Form->Plain;
  Hover(b);
  EXPECT_EQ(b->Animation(), baEnabled);
  ClickOn(b);
  EXPECT_EQ(Form->Clicks, Strings{"Plain"});
  b->SetDown(true);
  EXPECT_EQ(b->Animation(), baEnabled);
  Tick(300);
  EXPECT_EQ(Shown(b), 0);
  // Hovering, clicking and going down all fell back to the enabled state, and its frames need no
  // ticks here.
  EXPECT_FALSE(b->AnimTimer()->Enabled());
}

TEST_F(Button, APressedNonToggleButtonLoopsItsDownFramesInEveryState) {
  TDIBButton* b = Form->Pressed;
  EXPECT_EQ(b->Animation(), baDown) << "loading ends down";
  EXPECT_EQ(Play(b, 3, 100), "11 9 11");
  Hover(b);
  EXPECT_EQ(b->Animation(), baDown);
  ClickOn(b);
  EXPECT_EQ(b->Animation(), baMouseClick) << "the click is recorded";
  EXPECT_EQ(b->CurrentState(), b->AnimDown()) << "while the down frames keep looping";
  // The earlier steps stopped at 11, so starting with 11 again shows that the loop went back to 9
  // in between. It then runs on every 100 ms without an end at which the click could complete.
  EXPECT_EQ(Play(b, 6, 100), "11 9 11 9 11 9");
  ClickOn(b);
  Tick(500);
  EXPECT_TRUE(Form->Clicks.empty()) << "the down state has no end, so clicks are dropped";
  b->SetDown(false);
  Settle();
  // One name only: raising the button reports the change of Down, and the two clicks made while it
  // was down are never delivered.
  EXPECT_EQ(Form->Clicks, Strings{"Pressed"});
  EXPECT_EQ(b->Animation(), baEnabled) << "hovered, but it has no over frames";
  EXPECT_EQ(Shown(b), 0);
}

TEST_F(Button, AOneFrameEntryNeverEndsAndRunsNoTimer) {
  TDIBButton* b = Form->Stuck;
  Hover(b);
  EXPECT_EQ(b->Animation(), baMouseEnter);
  // The end of an entry is found on a timer tick. With a single frame no timer runs, so neither
  // the end nor the leave waiting for it ever comes.
  EXPECT_FALSE(b->AnimTimer()->Enabled());
  MoveAway();
  Tick(1000);
  EXPECT_EQ(b->Animation(), baMouseEnter);
  EXPECT_EQ(Shown(b), 1);
  b->SetDown(false);  // a change of Down from code moves it on
  EXPECT_EQ(b->Animation(), baEnabled);
}

TEST_F(Button, AOneFramePingPongClickShowsNothingEveryOtherTick) {
  TDIBButton* b = Form->Blink;
  ClickOn(b);
  EXPECT_EQ(Shown(b), 6);
  EXPECT_EQ(Play(b, 1, 50), "-1") << "frame -1 draws nothing: the background shows";
  EXPECT_TRUE(Form->Clicks.empty());
  // The ping-pong run takes two ticks even with one frame: 6 at 0 ms, nothing at 50, and the end
  // at 100. OnClick comes with that end and not with the empty step.
  EXPECT_EQ(Play(b, 1, 50), "0");
  EXPECT_EQ(Form->Clicks, Strings{"Blink"});
}

TEST_F(Button, AFrameIsDrawnWithItsCellsSettings) {
  TDIBCell* cell = Form->EnabledCells->Cells()->Items(0);
  cell->Opacity = 128;
  Form->Plain->Invalidate();
  Settle();
  const TPoint p = Centre(Form->Plain);
  // Frame 0 (200, 40, 40) at opacity 128 over the black background: (s * 128) >> 8.
  EXPECT_EQ(Display->ScreenPixel(p.X, p.Y), RGB(100, 20, 20));
  // Full opacity has to be restored first, because Shown matches exact colours and a blended one
  // would read as -1.
  cell->Opacity = 255;
  cell->Angle = 90;
  cell->IndexImage = 1;
  Form->Plain->Invalidate();
  Settle();
  EXPECT_EQ(Shown(Form->Plain), 1) << "turned, the square still covers the centre";
  // The index is far past the image list. The paint skips the drawing without raising an error, so
  // the background shows through.
  cell->IndexImage = 99;
  Form->Plain->Invalidate();
  Settle();
  EXPECT_EQ(Shown(Form->Plain), -1) << "a cell past the list draws nothing";
  EXPECT_TRUE(Errors.empty());
}

TEST_F(Button, APaintWithoutEnabledFramesRaisesEveryTimeAndDrawsNothing) {
  auto* b = new TDIBButton(Form);
  b->SetName("NoFrames");
  EXPECT_EQ(b->Parent(), Form->Container) << "created with the form, it lands in its container";
  b->SetBounds(100, 10, 32, 32);
  Settle();
  // A fatal check, because the next line reads the first entry. One paint gives one message, and
  // the repaint below adds the second.
  ASSERT_EQ(Errors.size(), 1u);
  EXPECT_EQ(Errors[0], "No ENABLED animation has been declared for NoFrames");
  EXPECT_EQ(Shown(b), -1);
  b->Invalidate();
  Settle();
  EXPECT_EQ(Errors.size(), 2u);
  b->AnimEnabled()->SetCells(Form->EnabledCells);
  // Now that cells are assigned, this paint succeeds: the count stays at two and frame 0 appears.
  b->Invalidate();
  Settle();
  EXPECT_EQ(Errors.size(), 2u);
  EXPECT_EQ(Shown(b), 0);
}

TEST_F(Button, ACreatedButtonLandsInTheContainerItsOwnerOwns) {
  TComponent owner(nullptr);
  // The container is created before the button, which looks for one among its owner's components
  // while it is being constructed. Without an owner there is nowhere to look, so the constructor
  // throws.
  auto* container = new TDIBContainer(&owner);
  auto* b = new TDIBButton(&owner);
  EXPECT_EQ(b->Parent(), container);
  EXPECT_THROW(TDIBButton(nullptr), Exception);
}

TEST_F(Button, AWallOfIdleButtonsArmsNoTimer) {
  // The timer check below covers the whole application, so a single looping button would hide the
  // result for all the idle ones.
  delete Form->Pressed;  // the one button that loops frames
  Form->Pressed = nullptr;
  for (Integer i = 0; i < 100; ++i) {
    auto* b = new TDIBButton(Form);
    // Lays the buttons out in two rows of fifty: number 49 is at (196, 150) and number 50 at (0,
    // 154). Their cells are set before the first paint, which would otherwise raise an error for
    // each.
    b->SetBounds(4 * (i % 50), 150 + 4 * (i / 50), 4, 4);
    b->AnimEnabled()->SetCells(Form->EnabledCells);
  }
  Settle();
  EXPECT_TRUE(Errors.empty());
  EXPECT_EQ(TimeToNextTimer(), kWaitForever);
  // Hovered and left again, a button's timer runs only for its animations.
  Hover(Form->Demo);
  EXPECT_NE(TimeToNextTimer(), kWaitForever);
  Tick(150);
  MoveAway();
  // The leave takes 150 ms for its three frames, so 200 ms is enough to bring the button back to
  // its enabled frame and stop its timer.
  Tick(200);
  EXPECT_EQ(Form->Demo->Animation(), baEnabled);
  EXPECT_EQ(TimeToNextTimer(), kWaitForever);
}

TEST_F(Button, AZeroFrameDelaySetsNoTimerSoItsAnimationWaits) {
  TDIBButton* b = Form->Demo;
  b->AnimMouseClick()->SetFrameDelay(0);
  b->Click();
  EXPECT_EQ(b->Animation(), baMouseClick);
  EXPECT_EQ(b->AnimTimer()->WindowHandle(), HWND{}) << "an interval of 0 arms nothing";
  // Twenty times the usual delay passes and the first click frame stays. The click can't complete
  // either, since OnClick waits for the end of the animation.
  Tick(1000);
  EXPECT_EQ(Shown(b), 6);
  EXPECT_TRUE(Form->Clicks.empty());
  b->AnimMouseClick()->SetFrameDelay(50);
  b->SetDown(false);  // a change of Down from code moves it on
  EXPECT_EQ(b->Animation(), baEnabled);
}

TEST_F(Button, DestroyedCellsAreForgotten) {
  TDIBButton* b = Form->Plain;
  delete Form->EnabledCells;
  Form->EnabledCells = nullptr;
  // The button keeps no dangling pointer to the deleted cells. The next paint then finds no
  // enabled frames and raises the same error as a button that never had any.
  EXPECT_EQ(b->AnimEnabled()->Cells(), nullptr);
  b->Invalidate();
  Settle();
  ASSERT_FALSE(Errors.empty());
  EXPECT_EQ(Errors.back(), "No ENABLED animation has been declared for Plain");
}

TEST_F(Button, AClickHandlerMayFreeTheButton) {
  TDIBButton* b = Form->Demo;
  // The handler's closure lives in the button: nothing of it is used after the delete.
  b->OnClick = [this](TObject* Sender) {
    // The form's pointer is cleared before the delete, because the captured pointer to the fixture
    // is destroyed together with the button.
    Form->Demo = nullptr;
    delete Sender;
  };
  ClickOn(b);
  Tick(250);  // the end of the click frees it inside the timer tick
  EXPECT_EQ(Form->Demo, nullptr);
  auto* t = Form->Toggle;
  t->OnClick = [this](TObject* Sender) {
    Form->Toggle = nullptr;
    delete Sender;
  };
  t->Click();  // freed by the change of Down, before the click's own OnClick
  EXPECT_EQ(Form->Toggle, nullptr);
  // Keeps the clock and the message loop running after both deletions, so a timer or message left
  // behind by a freed button would show up here.
  Tick(100);
}

TEST_F(Button, TheStatesAreStoredAsSubProperties) {
  // Cutting out Demo's block first keeps a matching line of another button from passing the test.
  // Lines are looked for one by one, so their order is free. Leaving uses the entry's cells played
  // backward, which gives the frames 3, 2, 1 seen above.
  const std::string text = ObjectBlock(FormToText(Form), "Demo");
  for (const char* line :
       {"AnimMouseLeave.Cells = EnterCells", "AnimMouseLeave.AnimMethod = amBackward",
        "AnimMouseLeave.FrameDelay = 50", "AnimMouseClick.AnimMethod = amPingPong", "Down = False",
        "Group = 0", "Opacity = 255", "ToggleDown = False", "Accelerator = 'D'"})
    EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

}  // namespace
}  // namespace veneer::test
