// Handlers that free controls or components while the toolkit is still walking over them:
// window procedure hooks freed with their form, broadcasts whose handler frees a later child,
// mouse tracking whose leave handler frees the next control. The sanitizers catch any access
// to a freed object.

#include "tests/platform/ui/ToolkitTestSupport.h"

namespace veneer::test {
namespace {

/// Hooks its owner form's WindowProc and counts the messages it sees. Like components that
/// hook their form, it gives the saved procedure back only when the form stays, or always
/// when RestoreAlways is set.
class TFormHook : public TComponent {
public:
  TFormHook(TCustomForm* Form, int& Seen, bool RestoreAlways)
      : TComponent(Form), FForm(Form), FSeen(Seen), FRestoreAlways(RestoreAlways) {
    FOld = Form->WindowProc();
    Form->SetWindowProc([this](TMessage& m) {
      ++FSeen;
      FOld(m);
    });
  }
  ~TFormHook() override {
    if (FRestoreAlways || !FForm->ComponentState().Contains(csDestroying)) FForm->SetWindowProc(FOld);
  }

private:
  TCustomForm* FForm;
  int& FSeen;
  bool FRestoreAlways;
  TWndMethod FOld;
};

TEST_F(ToolkitTest, HooksFreedWithTheirFormNeverRunAfterwards) {
  // The first hook restores nothing while the form goes; the second, freed first, restores
  // the first one's procedure, which must not come back once the form is being destroyed.
  for (bool secondRestoresAlways : {false, true}) {
    int seenFirst = 0, seenSecond = 0;
    auto* form = new TForm(nullptr);
    new TFormHook(form, seenFirst, false);
    new TFormHook(form, seenSecond, secondRestoresAlways);
    auto* panel = new TPanel(form);
    panel->SetParent(form);
    form->Show();
    Settle();
    EXPECT_GT(seenFirst, 0);
    EXPECT_EQ(seenSecond, seenFirst) << "both hooks see the form's messages";
    delete form;  // destroys the window and the panel after the hooks are gone
  }
}

TEST_F(ToolkitTest, ABroadcastSkipsTheChildrenAnEarlierHandlerFreed) {
  TForm form(nullptr);
  TProbeControl* probes[3];
  for (TProbeControl*& p : probes) {
    p = new TProbeControl(&form);
    p->SetParent(&form);
  }
  probes[0]->Accelerator = 'x';
  probes[0]->OnClick = [&](TObject*) {
    delete probes[1];
    probes[1] = nullptr;
  };
  TMessage m{CM_DIALOGCHAR, 'x', LPARAM(KF_ALTDOWN), 0};
  form.Broadcast(m);
  EXPECT_EQ(probes[1], nullptr);
  EXPECT_EQ(probes[2]->Entries("dialogchar"), std::vector<std::string>{"dialogchar x"})
      << "the children after the freed one still hear it";
  // Parent colour and font changes go through the same walk.
  probes[0]->OnClick = nullptr;
  probes[0]->SetWindowProc([&, old = probes[0]->WindowProc()](TMessage& msg) {
    if (msg.Msg == CM_PARENTCOLORCHANGED && probes[2] != nullptr) {
      delete probes[2];
      probes[2] = nullptr;
    }
    old(msg);
  });
  form.SetColor(clRed);
  EXPECT_EQ(probes[2], nullptr);
  EXPECT_EQ(probes[0]->Color(), clRed);
}

TEST_F(ToolkitTest, MouseTrackingLooksAgainWhenALeaveHandlerFreesTheNextControl) {
  TForm form(nullptr);
  form.SetBounds(0, 0, 300, 200);
  auto* a = new TProbeControl(&form);
  a->SetParent(&form);
  a->SetBounds(10, 10, 20, 20);
  auto* b = new TProbeControl(&form);
  b->SetParent(&form);
  b->SetBounds(40, 10, 20, 20);
  form.Show();
  Settle();
  const TPoint overA = form.ClientToScreen({15, 15});
  Display->MoveMouse(overA.X, overA.Y);
  Settle();
  ASSERT_EQ(Application->MouseControl(), a);
  a->SetWindowProc([&, old = a->WindowProc()](TMessage& m) {
    if (m.Msg == CM_MOUSELEAVE && b != nullptr) {
      delete b;
      b = nullptr;
    }
    old(m);
  });
  const TPoint overB = form.ClientToScreen({45, 15});
  Display->MoveMouse(overB.X, overB.Y);
  Settle();
  EXPECT_EQ(b, nullptr);
  EXPECT_EQ(a->Entries("leave").size(), 1u);
  EXPECT_EQ(Application->MouseControl(), &form) << "what lies under the pointer once b is gone";
}

}  // namespace
}  // namespace veneer::test
