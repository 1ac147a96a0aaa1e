// The windowless focus: the container's active control, Tab and Shift+Tab in tab order (stored
// positions applied after loading), key routing by WM_GETDLGCODE, menu keys, accelerators with
// exact case, and the highlight state of hover and focus with its two hooks.

#include "tests/framework/FrameworkTestSupport.h"

#include "platform/ui/Menus.h"
#include "platform/wm/WinUser.h"

namespace veneer::test {
namespace {

using Strings = std::vector<std::string>;

// Four controls in a row; stored tab positions 7, 2, -1, 5 and a disabled one at 0.
const std::string kRow =
    ContainerFormText("Focus", 260, 60, "Container", "clBlack",
        TestControlText("A", 10, 10, 40, 40, "Accelerator = 'A'\nTabOrder = 7") +
        TestControlText("B", 60, 10, 40, 40, "Accelerator = 'b'\nTabOrder = 2") +
        TestControlText("C", 110, 10, 40, 40, "TabOrder = -1") +
        TestControlText("D", 160, 10, 40, 40, "TabOrder = 5") +
        TestControlText("E", 210, 10, 40, 40, "Enabled = False\nTabOrder = 0"));

class Focus : public FrameworkTest {
protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    LoadForm(kRow);
    Container = Find<TDIBContainer>("Container");
    for (const char* n : {"A", "B", "C", "D", "E"}) Controls.push_back(Find<TTestDIBControl>(n));
  }
  std::string ActiveName() const {
    return Container->ActiveControl() != nullptr ? Container->ActiveControl()->Name() : "-";
  }
  TTestDIBControl* Control(char Name) { return Controls[size_t(Name - 'A')]; }
  TDIBContainer* Container = nullptr;
  std::vector<TTestDIBControl*> Controls;
};

TEST_F(Focus, StoredTabPositionsCloseUpAfterLoading) {
  EXPECT_EQ(Control('E')->TabOrder(), 0);
  EXPECT_EQ(Control('B')->TabOrder(), 1);
  EXPECT_EQ(Control('D')->TabOrder(), 2);
  EXPECT_EQ(Control('A')->TabOrder(), 3);
  EXPECT_EQ(Control('C')->TabOrder(), -1);
  EXPECT_TRUE(Container->TabStop());
  // Moving one in code: a value past the end appends, a negative one removes.
  Control('E')->SetTabOrder(99);
  EXPECT_EQ(Control('E')->TabOrder(), 3);
  EXPECT_EQ(Control('E')->StoredTabOrder(), 3);
  Control('B')->SetTabOrder(-1);
  EXPECT_EQ(Container->TabList().size(), 3u);
}

TEST_F(Focus, TabWalksTheEnabledControlsInOrderAndWrapsThroughTheForm) {
  // The container is the only window that takes the focus: it got it when the form showed.
  EXPECT_EQ(ActiveName(), "E") << "FirstTabControl may be a disabled control";
  Strings order;
  for (int i = 0; i < 5; ++i) {
    Key(VK_TAB);
    order.push_back(ActiveName());
  }
  // Past A the form's Tab leaves the focus on the container, whose DoEnter activates the
  // first of its tab list: E, disabled.
  EXPECT_EQ(order, (Strings{"B", "D", "A", "E", "B"}));
  Strings back;
  for (int i = 0; i < 4; ++i) {
    Key(VK_TAB, true);
    back.push_back(ActiveName());
  }
  // Before B only the disabled E: the form's Shift+Tab comes back to the container, which
  // activates its last control.
  EXPECT_EQ(back, (Strings{"A", "D", "B", "A"}));
}

TEST_F(Focus, TabSkipsHiddenControlsAsItSkipsDisabledOnes) {
  Control('D')->SetVisible(false);
  Strings order;
  for (int i = 0; i < 2; ++i) {
    Key(VK_TAB);
    order.push_back(ActiveName());
  }
  EXPECT_EQ(order, (Strings{"B", "A"}));
  Key(VK_TAB, true);
  EXPECT_EQ(ActiveName(), "B") << "Shift+Tab passes the hidden D too";
  Control('D')->SetVisible(true);
  Key(VK_TAB);
  EXPECT_EQ(ActiveName(), "D");
}

TEST_F(Focus, FocusAndHoverMakeOneHighlightWithTwoHooks) {
  TTestDIBControl* d = Control('D');
  Container->SetActiveControl(nullptr);
  d->Log.clear();
  Move(170, 20);  // hover
  EXPECT_TRUE(d->Hovered());
  Container->SetActiveControl(d);  // focus while hovered: no second highlight
  EXPECT_TRUE(d->Focused());
  Move(5, 5);  // leave: still focused
  EXPECT_FALSE(d->Hovered());
  Container->SetActiveControl(nullptr);
  Strings hooks;
  for (const std::string& e : d->Log)
    if (e == "highlight" || e == "unhighlight") hooks.push_back(e);
  EXPECT_EQ(hooks, (Strings{"highlight", "unhighlight"}));
}

TEST_F(Focus, ClickingGivesTheFocusOnlyToControlsInTheTabOrder) {
  Integer enters = 0;
  Control('D')->OnEnter = [&](TObject*) { ++enters; };
  Click(120, 20);  // C: TabOrder -1
  EXPECT_NE(ActiveName(), "C");
  Click(170, 20);
  EXPECT_EQ(ActiveName(), "D");
  EXPECT_TRUE(Control('D')->Focused());
  EXPECT_EQ(enters, 2) << "a focus that starts at the control runs DoEnter nested";
}

TEST_F(Focus, KeysGoToTheActiveControlOnlyWhenItAsksForThem) {
  TTestDIBControl* b = Control('B');
  Container->SetActiveControl(b);
  b->Log.clear();
  Key('Q');
  Key(VK_LEFT);
  Key(VK_RETURN);
  EXPECT_EQ(b->Log, (Strings{"keydown 81", "char q", "keydown 37"}));
  b->SetWantedKeys(TDIBWantedKeys{wkAll});
  b->Log.clear();
  Key(VK_RETURN);
  EXPECT_EQ(b->Log.front(), "keydown 13");
  // Tab wanted: the control gets it, the focus stays.
  b->SetWantedKeys(TDIBWantedKeys{wkTab});
  b->Log.clear();
  Key(VK_TAB);
  EXPECT_EQ(ActiveName(), "B");
  EXPECT_EQ(b->Log.front(), "keydown 9");
  // The answers to WM_GETDLGCODE.
  const std::vector<std::pair<TDIBWantedKeys, LRESULT>> codes = {
      {{}, 0},
      {{wkArrows}, DLGC_WANTARROWS},
      {{wkTab}, DLGC_WANTTAB},
      {{wkTab, wkArrows}, DLGC_WANTTAB | DLGC_WANTARROWS},
      {{wkAll, wkTab}, DLGC_WANTALLKEYS}};
  for (auto [keys, code] : codes) {
    b->SetWantedKeys(keys);
    EXPECT_EQ(b->Perform(WM_GETDLGCODE, 0, 0), code);
  }
  EXPECT_EQ(Container->Perform(WM_GETDLGCODE, 0, 0), DLGC_WANTALLKEYS);
}

TEST_F(Focus, AShortcutOfAPopupMenuNeverReachesTheControl) {
  Integer clicks = 0;
  GiveCtrlKMenu(Form, Container, clicks);
  TTestDIBControl* b = Control('B');
  Container->SetActiveControl(b);
  b->Log.clear();
  Display->KeyDown(VK_CONTROL);
  Key('K');
  Display->KeyUp(VK_CONTROL);
  Settle();
  EXPECT_EQ(clicks, 1) << "one press runs the item once";
  EXPECT_TRUE(b->Entries("keydown 75").empty());
  EXPECT_EQ(b->Entries("keydown 17").size(), 1u) << "the Ctrl key itself is no shortcut";
}

TEST_F(Focus, AcceleratorsCompareTheCharacterExactly) {
  TTestDIBControl* a = Control('A');  // 'A'
  TTestDIBControl* b = Control('B');  // 'b'
  Container->SetActiveControl(nullptr);
  auto dialogChar = [&](char c) {
    TMessage m{CM_DIALOGCHAR, WPARAM(Byte(c)), LPARAM(KF_ALTDOWN), 0};
    Form->WindowProc()(m);
  };
  dialogChar('a');
  EXPECT_TRUE(a->Entries("click").empty());
  dialogChar('A');
  EXPECT_EQ(a->Entries("click").size(), 1u);
  EXPECT_EQ(ActiveName(), "A") << "a click gives the focus to a control in the tab order";
  dialogChar('B');
  EXPECT_TRUE(b->Entries("click").empty());
  // Without Alt nothing happens.
  TMessage plain{CM_DIALOGCHAR, WPARAM('b'), 0, 0};
  Form->WindowProc()(plain);
  EXPECT_TRUE(b->Entries("click").empty());
  dialogChar('b');
  EXPECT_EQ(b->Entries("click").size(), 1u);
  // Through the keyboard: Alt+Shift+A is a capital A.
  a->Log.clear();
  Display->KeyDown(VK_MENU);
  Display->KeyDown(VK_SHIFT);
  Display->KeyPress('A');
  Display->KeyUp(VK_SHIFT);
  Display->KeyUp(VK_MENU);
  Settle();
  EXPECT_EQ(a->Entries("click").size(), 1u);
}

TEST_F(Focus, FreeingTheActiveControlLeavesNoDanglingFocus) {
  Container->SetActiveControl(Control('D'));
  delete Control('D');
  Controls[3] = nullptr;
  EXPECT_EQ(Container->ActiveControl(), nullptr);
  EXPECT_EQ(Container->TabList().size(), 3u);
  Key(VK_TAB);
  Key(VK_TAB);
  EXPECT_NE(ActiveName(), "-");
  (void)Client();
}

TEST_F(Focus, AControlFreedFromItsOwnExitHandlerIsForgotten) {
  Container->SetActiveControl(Control('B'));
  Control('B')->OnExit = [this](TObject* Sender) {
    std::vector<TTestDIBControl*>& controls = Controls;  // the closure goes with the control
    delete static_cast<TTestDIBControl*>(Sender);
    controls[1] = nullptr;
  };
  Key(VK_TAB);
  EXPECT_EQ(Controls[1], nullptr);
  EXPECT_EQ(ActiveName(), "D");
  Key(VK_TAB);
  EXPECT_EQ(ActiveName(), "A");
}

// A container of three windowless controls followed by a panel that takes the focus too.
const std::string kWithPanel = FrameworkFormText(
    "Two windows", 200, 100,
    ObjectText(2, "Container", "TDIBContainer", 0, 0, 200, 60, "TabOrder = 0\nOnActiveControlChange = ActiveChanged",
               R"(    object P: TTestDIBControl
      Left = 0
      Top = 0
      TabOrder = 0
    end
    object Q: TTestDIBControl
      Left = 40
      Top = 0
      TabOrder = 1
    end
    object R: TTestDIBControl
      Left = 80
      Top = 0
      TabOrder = 2
    end
)") + ObjectText(2, "Panel", "TPanel", 0, 60, 200, 40, "TabOrder = 1\nTabStop = True"));

class TwoWindows : public FrameworkTest {};

TEST_F(TwoWindows, TabPastTheLastControlLeavesTheContainerAndShiftTabComesBackToIt) {
  LoadForm(kWithPanel);
  auto* container = Find<TDIBContainer>("Container");
  auto* panel = Find<TPanel>("Panel");
  auto active = [&] {
    return container->ActiveControl() != nullptr ? container->ActiveControl()->Name() : "-";
  };
  EXPECT_EQ(active(), "P");
  Key(VK_TAB);
  Key(VK_TAB);
  EXPECT_EQ(active(), "R");
  Key(VK_TAB);
  EXPECT_EQ(active(), "-");
  EXPECT_EQ(Screen->ActiveControl(), panel);
  EXPECT_FALSE(Find<TTestDIBControl>("R")->Focused());
  Key(VK_TAB, true);
  EXPECT_EQ(Screen->ActiveControl(), container);
  EXPECT_EQ(active(), "R") << "Shift+Tab into the container activates its last control";
  EXPECT_GT(Form->ActiveChanges, 0) << "the stored handler was bound";
}

}  // namespace
}  // namespace veneer::test
