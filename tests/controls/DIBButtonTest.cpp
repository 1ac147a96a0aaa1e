// The animated button in a stored form on the headless display and the virtual clock: the
// frame shown at every tick through entering, hovering, clicking, leaving, going down and
// being disabled, groups, toggling, keys and accelerators, its paint error, and idle buttons
// costing no timer.

#include "controls/DIBButton.h"
#include "framework/DIBContainer.h"
#include "platform/core/TypInfo.h"
#include "platform/wm/WindowManager.h"
#include "tests/controls/ControlTestSupport.h"

namespace veneer::test {
namespace {

/// The form of tests/controls/forms/ButtonForm.txt. Its frames: enabled 0; entering 1, 2, 3
/// forward at 50 ms (leaving: the same backward); over 4, 5 at 500 ms; click 6, 7, 8 ping-pong
/// at 50 ms; down 9; disabled 10.
class TButtonForm : public TForm {
  VENEER_CLASS(TButtonForm, TForm)
public:
  explicit TButtonForm(TComponent* AOwner) : TForm(AOwner) {}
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
  std::vector<std::string> Clicks;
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
  .Method("ButtonClick", &TButtonForm::ButtonClick)
VENEER_END_PROPERTIES

struct Button : ControlTest {
  TButtonForm* Form = nullptr;
  void SetUp() override {
    ControlTest::SetUp();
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

}  // namespace
}  // namespace veneer::test
