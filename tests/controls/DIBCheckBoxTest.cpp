// The check box in a stored form on the headless display and the virtual clock: transitions
// forward and backward, the radio group, Checked from code, dropped clicks, keys, and what a
// stored box records.

#include <algorithm>

#include "controls/DIBCheckBox.h"
#include "framework/DIBContainer.h"
#include "platform/core/TypInfo.h"
#include "tests/controls/ControlsTestSupport.h"

namespace veneer::test {
namespace {

/// The form of tests/controls/forms/CheckBoxForm.txt: 52 x 52 boxes with 50 x 50 frames,
/// unchecked 0, a transition 1, 2, 3, 4 at 100 ms, checked 5, disabled 10. Box1..Box4 are in
/// Group 1 with Box2 stored checked (its transition stored backward); Single has no group and
/// the accelerator 'S'.
class TCheckBoxForm : public TForm {
  VENEER_CLASS(TCheckBoxForm, TForm)
public:
  explicit TCheckBoxForm(TComponent* AOwner) : TForm(AOwner) {}
  TDIBCheckBox* Box1 = nullptr;
  TDIBCheckBox* Box2 = nullptr;
  TDIBCheckBox* Box3 = nullptr;
  TDIBCheckBox* Box4 = nullptr;
  TDIBCheckBox* Single = nullptr;
  std::vector<std::string> Clicks;
  // Names are logged in call order, so a test can compare both the order and the number of OnClick
  // calls. The cast needs Sender to be a component.
  void BoxClick(TObject* Sender) { Clicks.push_back(static_cast<TComponent*>(Sender)->Name()); }
};

// These names link the stored text to the class: loading fills the box pointers through the
// fields, and an event stored as BoxClick finds its handler through the method entry.
VENEER_BEGIN_PROPERTIES(TCheckBoxForm)
  .Field("Box1", &TCheckBoxForm::Box1)
  .Field("Box2", &TCheckBoxForm::Box2)
  .Field("Box3", &TCheckBoxForm::Box3)
  .Field("Box4", &TCheckBoxForm::Box4)
  .Field("Single", &TCheckBoxForm::Single)
  .Method("BoxClick", &TCheckBoxForm::BoxClick)
VENEER_END_PROPERTIES

struct CheckBox : DesignedFormTest {
  TCheckBoxForm* Form = nullptr;
  using Strings = std::vector<std::string>;
  void SetUp() override {
    DesignedFormTest::SetUp();
    // The class has to be registered before Open, because the form text names its class and the
    // loader looks it up by that name. The assertions then stop a test before it uses a null box.
    RegisterClass(TCheckBoxForm::StaticClass());
    Form = As<TCheckBoxForm>(Open("TCheckBoxForm", "CheckBoxForm.txt"));
    ASSERT_NE(Form, nullptr);
    ASSERT_NE(Form->Single, nullptr);
  }
  // One character per box of the group in order, 'x' for checked, so "-x--" means that Box2 alone
  // is checked.
  [[nodiscard]] std::string Checks() const {
    std::string s;
    for (TDIBCheckBox* b : {Form->Box1, Form->Box2, Form->Box3, Form->Box4}) s += b->Checked() ? 'x' : '-';
    return s;
  }
};

TEST_F(CheckBox, LoadsCheckedOrUncheckedAndHoverChangesNothing) {
  EXPECT_EQ(Checks(), "-x--");
  EXPECT_EQ(Shown(Form->Box1), 0);
  EXPECT_EQ(Shown(Form->Box2), 5);
  EXPECT_TRUE(Form->Clicks.empty()) << "loading a checked box raises no OnClick";
  Hover(Form->Box1);
  Hover(Form->Box2);
  MoveAway();
  EXPECT_EQ(Shown(Form->Box1), 0);
  EXPECT_EQ(Shown(Form->Box2), 5);
  // A stopped timer shows that hovering did not even start a transition, which the frames alone
  // could miss.
  EXPECT_FALSE(Form->Box1->AnimTimer()->Enabled());
  EXPECT_TRUE(Errors.empty());
}

TEST_F(CheckBox, ClickingAnUncheckedBoxOfTheGroupRunsBothTransitions) {
  ClickOn(Form->Box1);
  EXPECT_EQ(Shown(Form->Box1), 1) << "forward from the first frame";
  EXPECT_EQ(Shown(Form->Box2), 4) << "the checked box runs its transition backward at once";
  // Both boxes step on the same clock: while Box1 goes 1, 2, 3, 4, Box2 goes 4, 3, 2, 1. The
  // fourth tick brings them to their resting frames 5 and 0 together.
  EXPECT_EQ(Play(Form->Box1, 3, 100), "2 3 4");
  EXPECT_EQ(Shown(Form->Box2), 1);
  EXPECT_EQ(Play(Form->Box1, 1, 100), "5");
  EXPECT_EQ(Shown(Form->Box2), 0);
  EXPECT_EQ(Checks(), "x---");
  // A full transition raises OnClick twice for its box, and this holds for the box released by the
  // group as well as for the one clicked.
  EXPECT_EQ(std::count(Form->Clicks.begin(), Form->Clicks.end(), "Box1"), 2);
  EXPECT_EQ(std::count(Form->Clicks.begin(), Form->Clicks.end(), "Box2"), 2);
  EXPECT_EQ(Form->Box1->AnimMouseClick()->AnimMethod(), amBackward) << "the next click unchecks";
  EXPECT_EQ(Form->Box2->AnimMouseClick()->AnimMethod(), amForward);
}

TEST_F(CheckBox, ClickingTheCheckedBoxLeavesTheGroupUnchecked) {
  ClickOn(Form->Box2);
  EXPECT_EQ(Shown(Form->Box2), 4);
  EXPECT_EQ(Play(Form->Box2, 4, 100), "3 2 1 0");
  EXPECT_EQ(Checks(), "----");
  // No other box takes over the check, so a group may end with none checked, and the log holds
  // Box2 alone.
  EXPECT_EQ(Form->Clicks, (Strings{"Box2", "Box2"}));
}

TEST_F(CheckBox, CheckedFromCodeSwitchesAtOnceAndReleasesTheGroup) {
  Form->Box3->SetChecked(true);
  Settle();
  EXPECT_EQ(Shown(Form->Box3), 5) << "no transition";
  EXPECT_EQ(Form->Clicks, (Strings{"Box3"})) << "OnClick for the change";
  EXPECT_EQ(Form->Box3->AnimMouseClick()->AnimMethod(), amBackward);
  EXPECT_EQ(Shown(Form->Box2), 4) << "the released box plays its transition";
  EXPECT_EQ(Play(Form->Box2, 4, 100), "3 2 1 0");
  EXPECT_EQ(Checks(), "--x-");
  Form->Box3->SetChecked(true);
  // The log holds Box3 once, from the change in code, and two more calls that arrived while Box2
  // played its transition. Setting the value it already has adds none.
  EXPECT_EQ(Form->Clicks.size(), 3u) << "no change, no OnClick";
  Form->Box3->SetChecked(false);
  Settle();
  EXPECT_EQ(Shown(Form->Box3), 0);
  EXPECT_EQ(Form->Box3->AnimMouseClick()->AnimMethod(), amForward);
}

// Frames in order: the click shows 1, one tick shows 2, and the long wait ends on 5. The second
// click shows 4 and two ticks show 3 and 2. A mouse click and a Click call arrive there, and the
// next ticks still show 1 and 0.
TEST_F(CheckBox, AClickDuringTheTransitionIsDroppedAndLeavesItRunning) {
  TDIBCheckBox* b = Form->Single;
  ClickOn(b);
  EXPECT_EQ(Play(b, 1, 100), "2");
  Tick(600);  // not a double click
  EXPECT_EQ(Shown(b), 5);
  ClickOn(b);
  EXPECT_EQ(Play(b, 2, 100), "3 2");
  ClickOn(b);
  b->Click();
  EXPECT_EQ(Play(b, 2, 100), "1 0") << "the dropped clicks neither restart nor turn it";
  EXPECT_FALSE(b->Checked());
  // Two completed transitions give two calls each, so four in all; a dropped click adds nothing to
  // the log.
  EXPECT_EQ(Form->Clicks.size(), 4u);
}

TEST_F(CheckBox, SpaceAndTheAcceleratorClickLikeTheMouse) {
  TDIBCheckBox* b = Form->Single;
  Display->KeyDown(VK_MENU);
  Display->KeyDown(VK_SHIFT);
  Display->KeyPress('S');
  Display->KeyUp(VK_SHIFT);
  Display->KeyUp(VK_MENU);
  Settle();
  // Play starts at 2 because the accelerator has already put frame 1 on the screen. The box had
  // not been given the focus by then, whereas Space below is sent after SetFocus.
  EXPECT_EQ(Play(b, 4, 100), "2 3 4 5");
  EXPECT_TRUE(b->Checked());

  b->SetTabOrder(0);
  b->SetFocus();
  Display->KeyPress(VK_SPACE);
  Settle();
  EXPECT_EQ(Shown(b), 4);
  EXPECT_EQ(Play(b, 4, 100), "3 2 1 0");
  EXPECT_FALSE(b->Checked());
}

TEST_F(CheckBox, ADisabledBoxIgnoresClicks) {
  Form->Box1->SetEnabled(false);
  ClickOn(Form->Box1);
  Form->Box1->Click();
  // A transition takes four steps of 100 ms, so 500 ms would let one that had wrongly started
  // reach its end and show up in Checks.
  Tick(500);
  EXPECT_EQ(Checks(), "-x--");
  EXPECT_TRUE(Form->Clicks.empty());
}

TEST_F(CheckBox, AStoredBoxRecordsItsCheckAndTheDirectionOfItsLastTransition) {
  ClickOn(Form->Box1);
  // Four ticks of 100 ms take Box1 from frame 1 to 5 and Box2 from 4 to 0. The form is written
  // after that, so the text holds the settled checks and the directions for the next click.
  Tick(400);
  const std::string text = FormToText(Form);
  const std::string box1 = ObjectBlock(text, "Box1");
  const std::string box2 = ObjectBlock(text, "Box2");
  EXPECT_NE(box1.find("Checked = True"), std::string::npos) << box1;
  EXPECT_NE(box1.find("AnimMouseClick.AnimMethod = amBackward"), std::string::npos);
  EXPECT_NE(box2.find("Checked = False"), std::string::npos);
  EXPECT_NE(box2.find("AnimMouseClick.AnimMethod = amForward"), std::string::npos);
  // Each name is searched for as a bare substring, so it may not occur anywhere in Box1's block,
  // not even inside a longer property name.
  for (const char* hidden : {"ToggleDown", "AnimMouseEnter", "AnimMouseOver", "AnimMouseLeave", "Action", "AnimDown", "AnimEnabled"})
    EXPECT_EQ(box1.find(hidden), std::string::npos) << hidden;
}

}  // namespace
}  // namespace veneer::test
