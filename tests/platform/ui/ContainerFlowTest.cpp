// A windowed container that gives its windowless children a focus of its own, written for the
// test the way composing containers use the toolkit: what the form's focus handling, its dialog
// keys, the keyboard state and the capture answer it must be right for such a container to
// walk its children with Tab, hand the focus on, and finish hover changes on a button release.

#include <algorithm>

#include "platform/ui/MouseTracker.h"
#include "tests/platform/ui/ToolkitTestSupport.h"

namespace veneer::test {
namespace {

using Strings = std::vector<std::string>;

class TFocusContainer : public TCustomPanel {
  VENEER_CLASS(TFocusContainer, TCustomPanel)
public:
  explicit TFocusContainer(TComponent* AOwner) : TCustomPanel(AOwner) {}
  std::vector<TControl*> TabList;
  TControl* Active = nullptr;

protected:
  void DoEnter() override {
    if (Active != nullptr || TabList.empty()) return;
    Active = GetKeyState(VK_SHIFT) < 0 ? TabList.back() : TabList.front();
  }
  void DoExit() override { Active = nullptr; }
  void Dispatch(TMessage& Message) override {
    if (Message.Msg == WM_GETDLGCODE) {
      Message.Result = DLGC_WANTALLKEYS;
      return;
    }
    if (Message.Msg == CN_KEYDOWN) {
      if (Message.WParam == VK_TAB) {
        // Step through the children; past either end the form moves the focus on.
        auto it = std::find(TabList.begin(), TabList.end(), Active);
        const bool back = GetKeyState(VK_SHIFT) < 0;
        TControl* next = nullptr;
        if (it != TabList.end() && !back && it + 1 != TabList.end()) next = *(it + 1);
        if (it != TabList.end() && back && it != TabList.begin()) next = *(it - 1);
        Active = next;
        if (next != nullptr) {
          Message.Result = 1;
          return;
        }
      }
      inherited::Dispatch(Message);
      if (Screen->ActiveControl() == this) DoEnter();
      return;
    }
    inherited::Dispatch(Message);
  }
  void WndProc(TMessage& Message) override {
    // A drag that ends outside the control it began on: that control hears its leave, the
    // child now under the pointer its enter.
    if (Message.Msg == WM_LBUTTONUP) TMouseTracker::CompleteRelease(this);
    inherited::WndProc(Message);
  }
};

class ContainerFlowTest : public ToolkitTest {
protected:
  /// A form with the container (three probes in it) and, when asked, a panel after it.
  void Build(bool withPanelAfter) {
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 300, 200);
    Container = new TFocusContainer(Form.get());
    Container->SetParent(Form.get());
    Container->SetBounds(0, 0, 200, 100);
    Container->SetTabStop(true);
    for (int i = 0; i < 3; ++i) {
      Probes[i] = new TProbeControl(Form.get());
      Probes[i]->SetParent(Container);
      Probes[i]->SetBounds(10 + 30 * i, 10, 20, 20);
      Container->TabList.push_back(Probes[i]);
    }
    if (withPanelAfter) {
      After = new TPanel(Form.get());
      After->SetParent(Form.get());
      After->SetBounds(0, 120, 100, 30);
      After->SetTabStop(true);
    }
    Form->Show();
    Settle();
  }
  void TearDown() override {
    Form.reset();
    ToolkitTest::TearDown();
  }
  void Tab(bool shift = false) {
    if (shift) Display->KeyDown(VK_SHIFT);
    Display->KeyPress(VK_TAB);
    if (shift) Display->KeyUp(VK_SHIFT);
    Settle();
  }
  TWinControl* Focused() { return FindControl(GetFocus()); }

  std::unique_ptr<TForm> Form;
  TFocusContainer* Container = nullptr;
  TProbeControl* Probes[3] = {};
  TPanel* After = nullptr;
};

TEST_F(ContainerFlowTest, TabWrapsRoundTheChildrenWhenTheContainerIsTheOnlyStop) {
  Build(false);
  EXPECT_EQ(Focused(), Container);
  EXPECT_EQ(Container->Active, Probes[0]) << "the form's activation entered the container";
  Tab();
  Tab();
  EXPECT_EQ(Container->Active, Probes[2]);
  // The form's own Tab leaves the focus on the container, whose enter takes the first child.
  Tab();
  EXPECT_EQ(Focused(), Container);
  EXPECT_EQ(Container->Active, Probes[0]);
}

TEST_F(ContainerFlowTest, TabPastTheLastChildMovesOnAndShiftTabComesBackToIt) {
  Build(true);
  Tab();
  Tab();
  Tab();
  EXPECT_EQ(Focused(), After);
  EXPECT_EQ(Container->Active, nullptr);
  Tab(true);
  EXPECT_EQ(Focused(), Container);
  EXPECT_EQ(Container->Active, Probes[2]) << "Shift is down while the container is entered";
}

TEST_F(ContainerFlowTest, ReleasingOverAnotherChildAfterADragLeavesTheFirstAndEntersTheSecond) {
  Build(false);
  const TPoint first = Probes[0]->ClientToScreen({5, 5});
  const TPoint second = Probes[2]->ClientToScreen({5, 5});
  Display->MoveMouse(first.X, first.Y);
  Settle();
  Display->Press();
  Settle();
  Display->MoveMouse(second.X, second.Y);
  Settle();
  EXPECT_TRUE(Probes[2]->Entries("enter").empty()) << "no enter while another holds the capture";
  Display->Release();
  Settle();
  EXPECT_FALSE(Probes[0]->Entries("leave").empty());
  EXPECT_EQ(Probes[2]->Entries("enter"), Strings{"enter"});
  EXPECT_EQ(Probes[0]->Entries("up"), Strings{"up 65,5"}) << "the release still reached the first";
  EXPECT_EQ(GetCaptureControl(), nullptr);
  EXPECT_EQ(Application->MouseControl(), Probes[2]);
}

}  // namespace
}  // namespace veneer::test
