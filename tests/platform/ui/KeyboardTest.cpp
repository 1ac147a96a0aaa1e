// The keyboard flow: focus on activation, Tab order, key preview, shortcuts, accelerators.

#include "platform/ui/Menus.h"
#include "tests/platform/ui/ToolkitTestSupport.h"

namespace veneer::test {
namespace {

using Strings = std::vector<std::string>;

/// A form with three windowed tab stops and a windowless probe between them:
///   W1 (tab 0), Probe, W2 (tab 1), Box (tab 2, no tab stop) holding W3.
class KeyboardTest : public ToolkitTest {
protected:
  void SetUp() override {
    ToolkitTest::SetUp();
    Form = std::make_unique<TForm>(nullptr);
    Form->SetBounds(0, 0, 400, 300);
    // The third argument is the top within the parent: W1, W2 and Box lie at 10, 100 and 150 in
    // the form, with the probe at 60 between the first two. They are created in walking order,
    // because the tests take creation order as tab order.
    W1 = Panel("W1", Form.get(), 10);
    Probe = new TProbeControl(Form.get());
    Probe->SetParent(Form.get());
    Probe->SetBounds(10, 60, 20, 20);
    W2 = Panel("W2", Form.get(), 100);
    Box = Panel("Box", Form.get(), 150);
    // Box stays focusable but is no stop for Tab, so the walk has to look inside it to find W3.
    Box->SetTabStop(false);
    Box->SetHeight(80);
    W3 = Panel("W3", Box, 10);
    // Box is left out of this list, so focus or keys arriving at Box leave no entry in Events.
    for (TWinControl* c : {static_cast<TWinControl*>(W1), static_cast<TWinControl*>(W2),
                           static_cast<TWinControl*>(W3)}) {
      c->OnEnter = [this](TObject* s) { Events.push_back("enter " + static_cast<TComponent*>(s)->Name()); };
      c->OnExit = [this](TObject* s) { Events.push_back("exit " + static_cast<TComponent*>(s)->Name()); };
      // The key comes by reference and is left unchanged here, so logging it does not eat it. A
      // handler that does want to eat a key sets it to 0, as the key preview test does.
      c->OnKeyDown = [this](TObject* s, Word& key, TShiftState) {
        Events.push_back("key " + static_cast<TComponent*>(s)->Name() + " " + std::to_string(key));
      };
    }
  }
  void TearDown() override {
    // The form owns the panels and the probe, so this frees them while the application still
    // exists. The base TearDown then ends the application.
    Form.reset();
    ToolkitTest::TearDown();
  }
  // The form is the owner whatever the parent is. W3 therefore sits inside Box but does not belong
  // to it, which the test that deletes Box depends on.
  TPanel* Panel(const char* name, TWinControl* parent, Integer top) {
    auto* p = new TPanel(Form.get());
    p->SetName(name);
    p->SetParent(parent);
    p->SetBounds(10, top, 100, 30);
    p->SetTabStop(true);
    return p;
  }
  void Press(Word vk) {
    Display->KeyPress(vk);
    Settle();
  }
  // The modifier is held around the whole key press and everything is settled in one go at the
  // end. The modifier is a key press of its own: with Ctrl, the focused control logs a "key" entry
  // for it.
  void PressWith(Word modifier, Word vk) {
    Display->KeyDown(modifier);
    Display->KeyPress(vk);
    Display->KeyUp(modifier);
    Settle();
  }
  void ShowForm() {
    Form->Show();
    Settle();
  }
  TWinControl* Focused() { return FindControl(GetFocus()); }

  std::unique_ptr<TForm> Form;
  TPanel *W1 = nullptr, *W2 = nullptr, *Box = nullptr, *W3 = nullptr;
  TProbeControl* Probe = nullptr;
  Strings Events;
};

TEST_F(KeyboardTest, ActivationFocusesTheFirstTabStopAndTabWalksTheWindowedControls) {
  ShowForm();
  EXPECT_EQ(Focused(), W1);
  EXPECT_EQ(Form->ActiveControl(), W1);
  EXPECT_EQ(Screen->ActiveControl(), W1);
  EXPECT_EQ(Screen->ActiveForm(), Form.get());
  EXPECT_EQ(Events, Strings{"enter W1"});

  // The windowless probe is not a stop; W3 is reached inside Box, which is not one itself.
  Events.clear();
  Press(VK_TAB);
  EXPECT_EQ(Focused(), W2);
  Press(VK_TAB);
  EXPECT_EQ(Focused(), W3);
  Press(VK_TAB);
  EXPECT_EQ(Focused(), W1) << "past the last stop the focus wraps round";
  EXPECT_EQ(Events, (Strings{"exit W1", "enter W2", "exit W2", "enter W3", "exit W3", "enter W1"}));
  EXPECT_FALSE(Probe->Entries("focuschanged").empty()) << "the form broadcasts focus changes";

  PressWith(VK_SHIFT, VK_TAB);
  EXPECT_EQ(Focused(), W3);
  PressWith(VK_SHIFT, VK_TAB);
  EXPECT_EQ(Focused(), W2);
}

TEST_F(KeyboardTest, TabOrderDisabledAndHiddenControlsChangeTheWalk) {
  // Moving W2 to position 0 pushes W1 back to 1; the two never share a position.
  W2->SetTabOrder(0);
  EXPECT_EQ(W1->TabOrder(), 1);
  std::vector<TWinControl*> order;
  // The list goes down into each container right after the container itself, and it does not
  // filter by tab stop: Box is in it although Tab passes over it.
  Form->GetTabOrderList(order);
  EXPECT_EQ(order, (std::vector<TWinControl*>{W2, W1, Box, W3}));
  ShowForm();
  EXPECT_EQ(Focused(), W2);

  // From W2 the order goes on with W1, Box, W3. W1 is disabled and Box is no stop, so one Tab
  // lands on W3.
  W1->SetEnabled(false);
  Press(VK_TAB);
  EXPECT_EQ(Focused(), W3);
  W1->SetEnabled(true);
  // W3 has the focus and is last in the order, so Tab wraps to the start, skips the hidden W2 and
  // stops at W1.
  W2->SetVisible(false);
  Press(VK_TAB);
  EXPECT_EQ(Focused(), W1);
  Press(VK_TAB);
  EXPECT_EQ(Focused(), W3);
  // With the last argument true W3 itself is no candidate, since its parent is Box. W2 is hidden
  // and Box is no stop, which leaves W1.
  EXPECT_EQ(Form->FindNextControl(W3, true, true, true), W1) << "direct children only";
  // Going backwards from no control starts at the end of the list, and nested controls count here,
  // so the answer is W3.
  EXPECT_EQ(Form->FindNextControl(nullptr, false, true, false), W3);
}

TEST_F(KeyboardTest, ArrowKeysMoveAmongSiblingsWhenTheControlDoesNotWantThem) {
  ShowForm();
  Press(VK_DOWN);
  EXPECT_EQ(Focused(), W2);
  Press(VK_DOWN);
  EXPECT_EQ(Focused(), Box) << "arrows ignore tab stops among the siblings";
  // Up from Box goes to W2, its previous sibling. W3 lies inside Box and is not part of this row.
  Press(VK_UP);
  EXPECT_EQ(Focused(), W2);
  // Arrows and Tab never reach the control's own OnKeyDown.
  for (const std::string& e : Events) EXPECT_EQ(e.rfind("key ", 0), std::string::npos) << e;
}

TEST_F(KeyboardTest, KeyPreviewLetsTheFormSeeAndEatKeysFirst) {
  ShowForm();
  Strings formKeys;
  // Zeroing the key is what eats it: F2 is recorded by the form but never reaches W1, while F3
  // goes through to both.
  Form->OnKeyDown = [&](TObject*, Word& key, TShiftState) {
    formKeys.push_back(std::to_string(key));
    if (key == VK_F2) key = 0;
  };
  Press(VK_F3);
  EXPECT_TRUE(formKeys.empty()) << "without KeyPreview the form does not see the key";
  EXPECT_EQ(Events.back(), "key W1 " + std::to_string(VK_F3));

  Form->SetKeyPreview(true);
  Events.clear();
  Press(VK_F2);
  Press(VK_F3);
  EXPECT_EQ(formKeys, (Strings{std::to_string(VK_F2), std::to_string(VK_F3)}));
  EXPECT_EQ(Events, Strings{"key W1 " + std::to_string(VK_F3)});
}

TEST_F(KeyboardTest, ShortcutsOfPopupMenusTheFormAndTheApplicationEatTheKey) {
  auto* popup = new TPopupMenu(Form.get());
  auto* save = new TMenuItem(Form.get());
  // The flags after the key are shift, ctrl and alt in that order, so this is Ctrl+S.
  save->SetShortCut(ShortCut('S', false, true, false));
  int saves = 0;
  save->OnClick = [&](TObject*) { ++saves; };
  popup->Items()->Add(save);
  Box->SetPopupMenu(popup);  // a parent's popup menu counts too

  auto* menu = new TMainMenu(Form.get());
  auto* quit = new TMenuItem(Form.get());
  quit->SetShortCut(ShortCut(VK_F10, false, false, false));
  int quits = 0;
  quit->OnClick = [&](TObject*) { ++quits; };
  menu->Items()->Add(quit);
  Form->SetMenu(menu);

  int appKeys = 0;
  // Setting handled is what stops F11 from going on to W3. For other keys the flag is left alone,
  // so they continue on their way.
  Application->OnShortCut = [&](TMessage& m, bool& handled) {
    if (m.WParam == VK_F11) {
      ++appKeys;
      handled = true;
    }
  };
  ShowForm();
  // W3 sits inside Box, so the popup menu set on Box is in reach for Ctrl+S. W1 has no such
  // parent, which the second half of the test uses.
  W3->SetFocus();
  Settle();
  // Drops the enter and exit entries of the focus changes, so that the comparison below sees keys
  // only.
  Events.clear();
  PressWith(VK_CONTROL, 'S');
  Press(VK_F10);
  Press(VK_F11);
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(appKeys, 1);
  // Only the Ctrl key itself reached the control; the shortcuts did not.
  EXPECT_EQ(Events, Strings{"key W3 " + std::to_string(VK_CONTROL)});

  // Outside the popup menu's controls the same key is an ordinary key; a disabled item is no
  // shortcut.
  W1->SetFocus();
  Settle();
  Events.clear();
  PressWith(VK_CONTROL, 'S');
  EXPECT_EQ(saves, 1);
  EXPECT_EQ(Events.back(), "key W1 " + std::to_string('S'));
  quit->SetEnabled(false);
  Press(VK_F10);
  EXPECT_EQ(quits, 1);
}

TEST_F(KeyboardTest, AltCharacterIsBroadcastAsDialogCharWithItsExactCase) {
  int clicks = 0;
  Probe->Accelerator = 'A';
  Probe->OnClick = [&](TObject*) { ++clicks; };
  ShowForm();
  PressWith(VK_MENU, 'A');  // Alt+A types a small a
  EXPECT_EQ(Probe->Entries("dialogchar"), Strings{"dialogchar a"});
  EXPECT_EQ(clicks, 0);
  // Shift is held outside PressWith so that it is still down when the character is made: the probe
  // compares exactly, and only the capital matches its 'A'.
  Display->KeyDown(VK_SHIFT);
  PressWith(VK_MENU, 'A');  // Alt+Shift+A types a capital A
  Display->KeyUp(VK_SHIFT);
  Settle();
  EXPECT_EQ(Probe->Entries("dialogchar").back(), "dialogchar A");
  EXPECT_EQ(clicks, 1);
  // A plain character reaches the form's broadcast too, without Alt in its key data.
  Press('A');
  // The probe logs the character before it checks it, so an entry appears without a click. Here
  // both conditions fail: 'a' is not 'A', and Alt is not down.
  EXPECT_EQ(Probe->Entries("dialogchar").back(), "dialogchar a");
  EXPECT_EQ(clicks, 1);
}

TEST_F(KeyboardTest, ChildKeyGoesUpThroughTheParentsWhichMayEatIt) {
  ShowForm();
  W3->SetFocus();
  Settle();
  Strings seen;
  // Wraps Box's window procedure and keeps the former one in old. Each message that is not eaten
  // must go on to old, or Box would stop working as a control.
  Box->SetWindowProc([&, old = Box->WindowProc()](TMessage& m) {
    if (m.Msg == CM_CHILDKEY) {
      seen.push_back(static_cast<TComponent*>(ParamObject(m.LParam))->Name());
      if (m.WParam == VK_F5) {
        // A result other than 0, returned without calling old, ends the key here, so W3's
        // OnKeyDown sees F6 but not F5.
        m.Result = 1;
        return;
      }
    }
    old(m);
  });
  Events.clear();
  Press(VK_F5);
  Press(VK_F6);
  EXPECT_EQ(seen, (Strings{"W3", "W3"}));
  EXPECT_EQ(Events, Strings{"key W3 " + std::to_string(VK_F6)});
}

TEST_F(KeyboardTest, DestroyingTheFocusedControlLeavesNoDanglingFocus) {
  ShowForm();
  W3->SetFocus();
  Settle();
  ASSERT_EQ(Form->ActiveControl(), W3);
  delete Box;  // W3's parent: W3 stays with its owner, detached
  // TearDown never touches Box, but the member would otherwise keep pointing at freed memory.
  Box = nullptr;
  // The focus may have moved on to another window of the form, but never stays with the
  // detached control.
  for (TWinControl* c : {Form->ActiveControl(), Screen->ActiveControl()}) {
    EXPECT_NE(c, W3);
    if (c != nullptr) {
      EXPECT_EQ(c->GetParentForm(), Form.get());
    }
  }
  // W3 is still a valid object because the form owns it; it has only lost its place in the window
  // tree.
  EXPECT_EQ(W3->Parent(), nullptr);
  W1->SetFocus();
  Settle();
  // With W3 detached, only W1 and W2 are left as stops, so the second Tab already wraps round to
  // W1.
  Press(VK_TAB);
  EXPECT_EQ(Focused(), W2);
  Press(VK_TAB);
  EXPECT_EQ(Focused(), W1);
}

// These helpers work on their arguments alone, so the test uses no fixture and starts no display
// or application.
TEST(KeyboardHelpers, AcceleratorsAndShiftStates) {
  EXPECT_TRUE(IsAccel('S', "&Save"));
  EXPECT_TRUE(IsAccel('s', "&Save")) << "IsAccel ignores letter case";
  // A doubled ampersand stands for a literal one and marks no accelerator, so the 'a' after it
  // does not count. In the next caption the later single ampersand marks the 'v'.
  EXPECT_FALSE(IsAccel('A', "S&&ave"));
  EXPECT_TRUE(IsAccel('V', "S&&a&ve"));
  EXPECT_FALSE(IsAccel('S', "Save"));
  EXPECT_EQ(StripHotkey("&Fish && &Chips"), "Fish & Chips");
  EXPECT_TRUE(KeyDataToShiftState(Integer(KF_ALTDOWN)).Contains(ssAlt));
  EXPECT_FALSE(KeyDataToShiftState(0).Contains(ssAlt));
  EXPECT_EQ(KeysToShiftState(MK_SHIFT | MK_LBUTTON), (TShiftState{ssShift, ssLeft}));
  Word key;
  bool shift, ctrl, alt;
  // Packs Shift+Alt+X and takes it apart again; the flags must come back in the order they went
  // in.
  ShortCutToKey(ShortCut('X', true, false, true), key, shift, ctrl, alt);
  EXPECT_EQ(key, 'X');
  EXPECT_TRUE(shift && alt && !ctrl);
}

}  // namespace
}  // namespace veneer::test
