// The application object: hidden utility windows, the end of Run, the screen's form list,
// releasing forms.

#include "tests/platform/ui/ToolkitTestSupport.h"

namespace veneer::test {
namespace {

TEST_F(ToolkitTest, HiddenWindowsDeliverTimerTicksToTheirMethod) {
  int ticks = 0;
  // The lambda becomes the window's message handler and holds ticks by reference, so the window
  // has to be deallocated before this scope ends.
  HWND wnd = AllocateHWnd([&](TMessage& m) {
    if (m.Msg == WM_TIMER) ++ticks;
    // WM_USER is the deliberate failure path, kept apart from WM_TIMER so that throwing cannot
    // disturb the tick count.
    if (m.Msg == WM_USER) throw Exception("tick handler failed");
  });
  ASSERT_TRUE(wnd);
  EXPECT_FALSE(IsWindowVisible(wnd));
  EXPECT_EQ(WindowFromPoint({0, 0}) == wnd, false) << "message-only windows are never hit";
  ASSERT_NE(SetTimer(wnd, 1, 50, nullptr), 0u);
  // Running for 260 ms with a 50 ms timer gives ticks at 50, 100, 150, 200 and 250, hence exactly
  // five. The 10 ms of slack keeps the last tick off the end of the run.
  Display->Run(260);
  EXPECT_EQ(ticks, 5);

  // A failing handler is reported by the application instead of unwinding into the loop.
  std::string reported;
  Application->OnException = [&](TObject*, const Exception& e) { reported = e.Message(); };
  // SendMessage returns only after the handler has run, so the report can be checked on the next
  // line without pumping messages.
  SendMessage(wnd, WM_USER, 0, 0);
  EXPECT_EQ(reported, "tick handler failed");

  DeallocateHWnd(wnd);
  EXPECT_FALSE(IsWindow(wnd));
  // Another 100 ms would add two ticks if the timer outlived its window. The count has to stay at
  // five.
  Display->Run(100);
  EXPECT_EQ(ticks, 5);
}

TEST_F(ToolkitTest, RunEndsWhenTheHeadlessDisplayCanDeliverNothingMore) {
  TForm* form = nullptr;
  // The first form created this way becomes the main form, which is the one Run shows.
  Application->CreateForm(form);
  int idles = 0;
  Application->OnIdle = [&](TObject*, bool& done) {
    ++idles;
    done = true;
  };
  // Nothing here calls Terminate: Run has to return by itself once no timer or input is left,
  // otherwise the test hangs.
  Application->Run();
  EXPECT_TRUE(Application->Terminated());
  EXPECT_TRUE(form->Visible()) << "Run shows the main form";
  // Only a lower bound is checked, so the test does not depend on how often the loop goes idle.
  EXPECT_GE(idles, 1);
}

TEST_F(ToolkitTest, TheScreenListsFormsMostRecentlyActiveFirst) {
  auto first = std::make_unique<TForm>(nullptr);
  auto second = std::make_unique<TForm>(nullptr);
  // Both forms have no owner and have not been shown, yet the screen already counts them: listing
  // depends on construction alone.
  EXPECT_EQ(Screen->FormCount(), 2);
  first->Show();
  Settle();
  second->Show();
  Settle();
  EXPECT_EQ(Screen->ActiveForm(), second.get());
  EXPECT_EQ(Screen->Forms(0), second.get());
  // Focusing a form that is already visible has to move it to the front of the list, just as
  // showing it does.
  first->SetFocus();
  Settle();
  EXPECT_EQ(Screen->ActiveForm(), first.get());
  EXPECT_EQ(Screen->Forms(0), first.get());
  second.reset();
  // There is no Settle after the reset, so the destructor itself has to take the form off the
  // list.
  EXPECT_EQ(Screen->FormCount(), 1);
  EXPECT_EQ(Screen->Width(), 1280);
  EXPECT_EQ(Screen->Height(), 1024);
}

TEST_F(ToolkitTest, ReleaseFreesTheFormOnceTheLoopIsBack) {
  auto* form = As<TForm>(Application->CreateForm(TForm::StaticClass()));
  auto* other = As<TForm>(Application->CreateForm(TForm::StaticClass()));
  // Creation order decides the main form. The test needs other to be the second one, because
  // closing it must not end the application.
  ASSERT_EQ(Application->MainForm(), form);
  other->OnClose = [](TObject*, TCloseAction& action) { action = caFree; };
  other->Show();
  Settle();
  other->Close();
  // Close is still running on the form when caFree is chosen, so deletion waits for the message
  // loop. The count goes from 2 to 1 only after Settle, and from then on other dangles.
  EXPECT_EQ(Application->ComponentCount(), 2) << "not freed inside Close";
  Settle();
  EXPECT_EQ(Application->ComponentCount(), 1);
  EXPECT_EQ(Application->Components(0), form);
  EXPECT_FALSE(Application->Terminated());

  // caNone keeps even the main form open.
  form->OnClose = [](TObject*, TCloseAction& action) { action = caNone; };
  form->Close();
  EXPECT_FALSE(Application->Terminated());
  form->OnCloseQuery = [](TObject*, bool& canClose) { canClose = false; };
  // With the caNone handler still in place the form would stay open anyway. Clearing it leaves
  // OnCloseQuery as the only thing that can stop the close.
  form->OnClose = nullptr;
  form->Close();
  EXPECT_FALSE(Application->Terminated()) << "OnCloseQuery refused";
}

}  // namespace
}  // namespace veneer::test

namespace veneer::test {
namespace {

TEST_F(ToolkitTest, WindowsAreCreatedOnDemandAndNeedAParentWindow) {
  TPanel orphan(nullptr);
  orphan.SetName("Orphan");
  EXPECT_FALSE(orphan.HandleAllocated());
  try {
    (void)orphan.Handle();
    // FAIL records a fatal failure and returns from the test. It does not throw, so the catch
    // below cannot swallow it.
    FAIL() << "no exception";
  } catch (const EInvalidOperation& e) {
    EXPECT_STREQ(e.what(), "Control 'Orphan' has no parent window");
  }

  TForm form(nullptr);
  // Owner and parent are separate links: the constructor argument decides who frees the panel,
  // SetParent decides which window it sits in.
  auto* inner = new TPanel(&form);
  inner->SetParent(&form);
  EXPECT_FALSE(form.HandleAllocated()) << "nothing is created before it is needed";
  EXPECT_FALSE(inner->HandleAllocated());
  const HWND innerWnd = inner->Handle();  // creates the form's window first
  EXPECT_TRUE(form.HandleAllocated());
  EXPECT_EQ(GetParent(innerWnd), form.Handle());
  EXPECT_EQ(FindControl(innerWnd), inner);

  // A windowed child joining a parent that has its window gets one at once; leaving it
  // destroys it; its bounds and text follow the control.
  auto* late = new TPanel(&form);
  late->SetParent(&form);
  EXPECT_TRUE(late->HandleAllocated());
  late->SetBounds(5, 6, 70, 30);
  RECT r{};
  GetWindowRect(late->Handle(), &r);
  POINT origin{0, 0};
  ClientToScreen(form.Handle(), &origin);
  // Window rectangles are in screen coordinates, so the client origin is added: left 5 and width
  // 70 end at 75, top 6 and height 30 end at 36.
  EXPECT_EQ(r, Rect(origin.X + 5, origin.Y + 6, origin.X + 75, origin.Y + 36));
  form.SetCaption("Caption text");
  char text[64] = {};
  GetWindowText(form.Handle(), text, sizeof text);
  EXPECT_STREQ(text, "Caption text");
  // The handle is saved first because Handle() on a control without a parent raises, as the orphan
  // above shows.
  const HWND lateWnd = late->Handle();
  late->SetParent(nullptr);
  EXPECT_FALSE(IsWindow(lateWnd));
  EXPECT_FALSE(late->HandleAllocated());
  delete late;
}

}  // namespace
}  // namespace veneer::test
