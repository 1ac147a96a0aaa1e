// Windowed children of a container beside its windowless ones: one tab order over both kinds,
// Tab and Shift+Tab crossing between them, the focus following a windowed child that the form
// focuses, the two-colour frame drawn around a framed windowed child, csPaintCopy handed on
// to the children, and shortcuts and key preview around the keys the container routes.

#include "tests/framework/FrameworkTestSupport.h"

#include <functional>

#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Menus.h"
#include "platform/wm/WinUser.h"

namespace veneer::test {
namespace {

/// A panel with the framed control style: its parent draws a 3-D frame around it.
class TFramedPanel : public TPanel {
  VENEER_CLASS(TFramedPanel, TPanel)
public:
  explicit TFramedPanel(TComponent* AOwner) : TPanel(AOwner) {
    FControlStyle.Include(csFramed);
  }
};

using Strings = std::vector<std::string>;

// Two windowless controls whose stored tab positions put B first, and two windowed panels
// whose toolkit tab orders put Plain first. Outside is a window of the form that Tab skips.
const std::string kWindowed = FrameworkFormText(
    "Windowed", 200, 140,
    ObjectText(2, "Container", "TDIBContainer", 0, 0, 200, 120,
               "Color = clBlack\nTabOrder = 0\nOnActiveControlChange = ActiveChanged",
               TestControlText("A", 10, 10, 40, 40, "FillColor = $000000FF\nTabOrder = 1") +
                   TestControlText("B", 60, 10, 40, 40, "FillColor = $0000FF00\nTabOrder = 0") +
                   ObjectText(4, "Framed", "TFramedPanel", 20, 60, 60, 40,
                              "BevelOuter = bvNone\nCaption = ''\nColor = $00800000\nTabOrder = 1\nTabStop = True") +
                   ObjectText(4, "Plain", "TPanel", 120, 60, 60, 40,
                              "BevelOuter = bvNone\nCaption = ''\nColor = $00008000\nTabOrder = 0\nTabStop = True")) +
        ObjectText(2, "Outside", "TPanel", 0, 120, 200, 20, "Caption = ''\nTabOrder = 1"));

class WindowedChildren : public FrameworkTest {
protected:
  void SetUp() override {
    FrameworkTest::SetUp();
    RegisterClasses({TFramedPanel::StaticClass()});
    LoadForm(kWindowed);
    Container = Find<TDIBContainer>("Container");
    A = Find<TTestDIBControl>("A");
    B = Find<TTestDIBControl>("B");
    Framed = Find<TFramedPanel>("Framed");
    Plain = Find<TPanel>("Plain");
    Outside = Find<TPanel>("Outside");
  }
  std::string ActiveName() const {
    return Container->ActiveControl() != nullptr ? Container->ActiveControl()->Name() : "-";
  }
  // Presses Tab (or Shift+Tab) N times, a tenth of a second apart on the virtual clock, and
  // names the active control after each.
  Strings Walk(Integer N, bool Back = false) {
    Strings names;
    for (Integer i = 0; i < N; ++i) {
      Display->Run(100);
      Key(VK_TAB, Back);
      names.push_back(ActiveName());
    }
    return names;
  }

  TDIBContainer* Container = nullptr;
  TTestDIBControl* A = nullptr;
  TTestDIBControl* B = nullptr;
  TFramedPanel* Framed = nullptr;
  TPanel* Plain = nullptr;
  TPanel* Outside = nullptr;
};

TEST_F(WindowedChildren, EveryWindowedChildComesAfterTheWindowlessOnesInTheTabOrder) {
  // Windowless: the tab list position. Windowed: the toolkit TabOrder plus ControlCount (4).
  EXPECT_EQ(Container->TabIndexOf(B), 0);
  EXPECT_EQ(Container->TabIndexOf(A), 1);
  EXPECT_EQ(Container->TabIndexOf(Plain), 4);
  EXPECT_EQ(Container->TabIndexOf(Framed), 5);
  EXPECT_EQ(Container->TabIndexOf(Outside), -1) << "a window that is not a child";
  EXPECT_EQ(Container->TabIndexOf(nullptr), -1);
  EXPECT_EQ(Container->FirstTabControl(), B);
  EXPECT_EQ(Container->LastTabControl(), Framed);
  // The windowed children's own order moves their place.
  Framed->SetTabOrder(0);
  EXPECT_EQ(Container->TabIndexOf(Framed), 4);
  EXPECT_EQ(Container->TabIndexOf(Plain), 5);
  EXPECT_EQ(Container->LastTabControl(), Plain);
}

TEST_F(WindowedChildren, TabAndShiftTabCrossFromWindowlessToWindowedChildrenAndBack) {
  EXPECT_EQ(ActiveName(), "B") << "the form's first window is the container";
  EXPECT_EQ(Walk(5), (Strings{"A", "Plain", "Framed", "B", "A"}));
  EXPECT_FALSE(B->Focused());
  EXPECT_TRUE(A->Focused());
  EXPECT_EQ(Walk(5, true), (Strings{"B", "Framed", "Plain", "A", "B"}));
  // The window system's focus went with the walk: on a panel it is the panel's or the
  // container's window, never one outside.
  Walk(2);
  EXPECT_EQ(ActiveName(), "Plain");
  EXPECT_NE(GetFocus(), Outside->Handle());
  EXPECT_TRUE(Container->TabStop());
}

TEST_F(WindowedChildren, TabIntoAWindowedChildGivesItTheKeyboard) {
  Strings keys;
  Plain->OnKeyDown = [&](TObject*, Word& K, TShiftState) { keys.push_back(Format("down %d", K)); };
  Plain->OnKeyPress = [&](TObject*, char& K) { keys.push_back(std::string("char ") + K); };
  Container->SetActiveControl(A);
  Key(VK_TAB);
  ASSERT_EQ(ActiveName(), "Plain");
  EXPECT_EQ(GetFocus(), Plain->Handle());
  EXPECT_EQ(Screen->ActiveControl(), Plain);
  Key('Q');
  EXPECT_EQ(keys, (Strings{"down 81", "char q"}));
  // With the one windowed child left, Tab from it comes straight back to the first control.
  Framed->SetTabStop(false);
  Key(VK_TAB);
  EXPECT_EQ(ActiveName(), "B");
  EXPECT_EQ(GetFocus(), Container->Handle());
  EXPECT_EQ(Walk(3), (Strings{"A", "Plain", "B"}));
  // Activated in code on a hidden form, a windowed child takes no window focus.
  Form->Hide();
  Settle();
  EXPECT_NO_THROW(Container->SetActiveControl(Plain));
  EXPECT_EQ(ActiveName(), "Plain");
}

TEST_F(WindowedChildren, AWindowedChildTakingTheFocusBecomesTheActiveControl) {
  Container->SetActiveControl(A);
  A->Log.clear();
  Integer aExits = 0, plainEnters = 0, plainExits = 0, containerExits = 0;
  A->OnExit = [&](TObject*) { ++aExits; };
  Plain->OnEnter = [&](TObject*) { ++plainEnters; };
  Plain->OnExit = [&](TObject*) { ++plainExits; };
  Container->OnExit = [&](TObject*) { ++containerExits; };
  const Integer changes = Form->ActiveChanges;

  Plain->SetFocus();
  Settle();
  EXPECT_EQ(Screen->ActiveControl(), Plain);
  EXPECT_EQ(ActiveName(), "Plain");
  EXPECT_FALSE(A->Focused());
  EXPECT_EQ(A->Log, (Strings{"exit", "unhighlight"}));
  EXPECT_EQ(aExits, 1);
  EXPECT_EQ(plainEnters, 1);
  EXPECT_EQ(Form->ActiveChanges, changes + 1);

  // A window outside the container: nothing of it stays active.
  Outside->SetFocus();
  Settle();
  EXPECT_EQ(ActiveName(), "-");
  EXPECT_EQ(plainExits, 1);
  EXPECT_EQ(containerExits, 1);
  EXPECT_TRUE(A->Entries("enter").empty());

  // Back into the container: its first windowless control.
  Container->SetFocus();
  Settle();
  EXPECT_EQ(ActiveName(), "B");
  EXPECT_TRUE(B->Focused());
}

TEST_F(WindowedChildren, AFramedWindowedChildIsFramedInShadowAndHighlightAroundItsWindow) {
  // Framed covers (20, 60) to (80, 100). The shadow frame runs from (19, 59) to (80, 100),
  // the highlight frame from (20, 60) to (81, 101); what of them falls inside the panel is
  // covered by its window.
  auto pixel = [](TColor C) {
    const Cardinal rgb = Cardinal(ColorToRGB(C));
    return ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  };
  const Cardinal shadow = pixel(clBtnShadow), light = pixel(clBtnHighlight);
  const Cardinal face = pixel(Framed->Color()), black = 0;
  ASSERT_NE(shadow, light);
  auto check = [&](const TImage& Image, const char* When) {
    SCOPED_TRACE(When);
    auto at = [&](Integer X, Integer Y) { return Image.Pixel(X, Y) & 0xFFFFFF; };
    for (Integer x : {19, 50, 79}) EXPECT_EQ(at(x, 59), shadow) << "top, x " << x;
    for (Integer y : {59, 80, 99}) EXPECT_EQ(at(19, y), shadow) << "left, y " << y;
    for (Integer x : {20, 50, 80}) EXPECT_EQ(at(x, 100), light) << "bottom, x " << x;
    for (Integer y : {60, 80, 100}) EXPECT_EQ(at(80, y), light) << "right, y " << y;
    EXPECT_EQ(at(80, 59), black) << "the corners the frames leave out";
    EXPECT_EQ(at(19, 100), black);
    EXPECT_EQ(at(18, 58), black);
    EXPECT_EQ(at(81, 101), black);
    for (auto [x, y] : {std::pair{20, 60}, {79, 99}, {50, 80}})
      EXPECT_EQ(at(x, y), face) << "inside the panel at " << x << "," << y;
    // Plain is not framed.
    EXPECT_EQ(at(119, 70), black);
    EXPECT_EQ(at(180, 70), black);
  };
  check(Client(), "shown");
  // A repaint of the container's area beside the panel, that leaves out the panel itself,
  // renews the frame's edge that lies in it.
  const RECT left = Rect(0, 50, 20, 120);
  InvalidateRect(Container->Handle(), &left, FALSE);
  check(Client(), "after a repaint left of the panel");
  const RECT below = Rect(0, 100, 200, 120);
  InvalidateRect(Container->Handle(), &below, FALSE);
  check(Client(), "after a repaint below the panel");
  // Without the 3-D look there is no frame.
  Framed->SetCtl3D(false);
  Container->Invalidate();
  const TImage flat = Client();
  EXPECT_EQ(flat.Pixel(19, 70) & 0xFFFFFF, black);
  EXPECT_EQ(flat.Pixel(80, 70) & 0xFFFFFF, black);
  EXPECT_EQ(flat.Pixel(50, 80) & 0xFFFFFF, face) << "the container's copy leaves its windows alone";
}

TEST_F(WindowedChildren, APaintCopyIsPassedOnToEveryChildPainted) {
  Settle();
  TControlState state = Container->ControlState();
  state.Include(csPaintCopy);
  Container->SetControlState(state);
  Container->Invalidate();
  Settle();
  EXPECT_GT(A->CopyPaints, 0);
  EXPECT_GT(B->CopyPaints, 0);
  EXPECT_FALSE(A->ControlState().Contains(csPaintCopy)) << "only for the paint";
  EXPECT_FALSE(Plain->ControlState().Contains(csPaintCopy));
  state.Exclude(csPaintCopy);
  Container->SetControlState(state);
  const Integer copies = A->CopyPaints, paints = A->Paints;
  Container->Invalidate();
  Settle();
  EXPECT_GT(A->Paints, paints);
  EXPECT_EQ(A->CopyPaints, copies);
}

// Key preview by the form and the standard key events of the control.
TEST_F(WindowedChildren, KeyPreviewAndNoStandardEventsDecideWhoHearsAKey) {
  struct Case {
    bool Preview;
    bool FormEatsKey;
    bool NoStdEvents;
    Integer FormKeyDowns, FormKeyPresses, ControlKeyDowns, ControlKeyPresses;
  };
  const std::vector<Case> cases = {
      {false, false, false, 0, 0, 1, 1},
      {true, false, false, 1, 1, 1, 1},
      {true, true, false, 1, 1, 0, 0},
      {false, false, true, 0, 0, 0, 0},
      {true, false, true, 1, 1, 0, 0},
  };
  Container->SetActiveControl(A);
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "preview " << c.Preview << ", form eats " << c.FormEatsKey
                                    << ", no standard events " << c.NoStdEvents);
    Integer formDowns = 0, formPresses = 0, downs = 0, presses = 0;
    Form->SetKeyPreview(c.Preview);
    Form->OnKeyDown = [&](TObject*, Word& K, TShiftState) {
      ++formDowns;
      if (c.FormEatsKey) K = 0;
    };
    Form->OnKeyPress = [&](TObject*, char& K) {
      ++formPresses;
      if (c.FormEatsKey) K = 0;
    };
    A->OnKeyDown = [&](TObject*, Word&, TShiftState) { ++downs; };
    A->OnKeyPress = [&](TObject*, char&) { ++presses; };
    TControlStyle style = A->ControlStyle();
    if (c.NoStdEvents) style.Include(csNoStdEvents);
    else style.Exclude(csNoStdEvents);
    A->SetControlStyle(style);
    Key('Q');
    EXPECT_EQ(formDowns, c.FormKeyDowns);
    EXPECT_EQ(formPresses, c.FormKeyPresses);
    EXPECT_EQ(downs, c.ControlKeyDowns);
    EXPECT_EQ(presses, c.ControlKeyPresses);
  }
  // A key the control does not ask for stays with the container, whose window previews it.
  Integer escapes = 0;
  Form->SetKeyPreview(true);
  Form->OnKeyDown = [&](TObject*, Word& K, TShiftState) { escapes += K == VK_ESCAPE; };
  Key(VK_ESCAPE);
  EXPECT_EQ(escapes, 1);
}

class Shortcuts : public WindowedChildren {
protected:
  void SetUp() override {
    WindowedChildren::SetUp();
    auto* menu = new TMainMenu(Form);
    auto* item = new TMenuItem(menu);
    item->SetShortCut(ShortCut('M', false, true, false));
    item->OnClick = [this](TObject*) { ++MenuClicks; };
    menu->Items()->Add(item);
    Form->SetMenu(menu);
    Application->OnShortCut = [this](TMessage& Message, bool& Handled) {
      if (Word(Message.WParam) == VK_F5) {
        Handled = true;
        ++HookRuns;
      }
    };
  }
  void CtrlKey(Word VK) {
    Display->KeyDown(VK_CONTROL);
    Key(VK);
    Display->KeyUp(VK_CONTROL);
    Settle();
  }
  Integer MenuClicks = 0;
  Integer HookRuns = 0;
};

TEST_F(Shortcuts, AFormShortcutAndAnApplicationKeyHookEachRunOncePerPress) {
  // Where the keyboard is when the keys come: on a windowless control, on a windowed child
  // that Tab reached, on one that took the focus itself, on the container with no active
  // control.
  const std::vector<std::pair<const char*, std::function<void()>>> places = {
      {"windowless", [&] { Container->SetActiveControl(A); }},
      {"tabbed to a panel", [&] {
         Container->SetActiveControl(A);
         Key(VK_TAB);
         ASSERT_EQ(GetFocus(), Plain->Handle());
       }},
      {"panel focused", [&] {
         Container->SetActiveControl(A);
         Plain->SetFocus();
         Settle();
         ASSERT_EQ(GetFocus(), Plain->Handle());
       }},
      {"none active", [&] {
         Container->SetFocus();
         Settle();
         Container->SetActiveControl(nullptr);
       }},
  };
  for (const auto& [name, go] : places) {
    SCOPED_TRACE(name);
    go();
    A->Log.clear();
    MenuClicks = HookRuns = 0;
    CtrlKey('M');
    EXPECT_EQ(MenuClicks, 1);
    Key(VK_F5);
    EXPECT_EQ(HookRuns, 1);
    EXPECT_TRUE(A->Entries("keydown 77").empty());
    EXPECT_TRUE(A->Entries("keydown 116").empty());
  }
}

TEST_F(Shortcuts, ACharacterIsNeverTakenForAShortcut) {
  // 't' is character 0x74, the key code of F5.
  Container->SetActiveControl(A);
  A->Log.clear();
  Display->TypeText("t");
  Settle();
  EXPECT_EQ(HookRuns, 0);
  EXPECT_EQ(A->Log, (Strings{"keydown 84", "char t"}));
}

}  // namespace
}  // namespace veneer::test
