// A long random sequence of creating, moving, re-parenting, hiding, disabling, focusing,
// clicking, typing and freeing controls on a shown form, checking after every step that the
// parent lists, the focus and the tracking refer only to live controls (the sanitizers catch
// any access to a freed one).

#include <algorithm>
#include <random>

#include "tests/platform/ui/ToolkitTestSupport.h"

namespace veneer::test {
namespace {

// Each step picks one of twelve operations, lets the toolkit settle, and then checks its
// references against the pool. Many combinations are odd on purpose: zero sizes, negative
// positions, controls without a parent, and a button held while controls are freed.
TEST_F(ToolkitTest, RandomControlTreeOperationsKeepEveryReferenceAlive) {
  auto form = std::make_unique<TForm>(nullptr);
  form->SetBounds(20, 20, 400, 300);
  form->Show();
  Settle();
  // Holds the controls created here and not yet freed, with or without a parent. It is the measure
  // of what is live, so a control must leave it before being deleted.
  std::vector<TControl*> pool;
  // The fixed seed repeats the same sequence with the same standard library, so the step number in
  // a failure can be reached again.
  std::mt19937 rng(20261222);
  // Needs n of at least 1, as n - 1 would wrap at zero. The pool is tested for empty first, and
  // the parent list holds at least the form.
  auto pick = [&](size_t n) { return size_t(std::uniform_int_distribution<size_t>(0, n - 1)(rng)); };
  auto num = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  auto randomParent = [&]() -> TWinControl* {
    std::vector<TWinControl*> parents{form.get()};
    for (TControl* c : pool)
      if (auto* w = dynamic_cast<TWinControl*>(c)) parents.push_back(w);
    return parents[pick(parents.size())];
  };
  // Compares addresses and never dereferences c, so it can be asked about a pointer that may
  // already be freed.
  auto isLive = [&](const TControl* c) {
    return c == form.get() || std::find(pool.begin(), pool.end(), c) != pool.end();
  };

  for (int step = 0; step < 400; ++step) {
    const int op = num(0, 11);
    TControl* some = pool.empty() ? nullptr : pool[pick(pool.size())];
    switch (op) {
      case 0:
      case 1: {
        TControl* c = op == 0 ? static_cast<TControl*>(new TPanel(form.get()))
                              : static_cast<TControl*>(new TProbeControl(form.get()));
        c->SetBounds(num(-10, 300), num(-10, 200), num(0, 120), num(0, 90));
        c->SetParent(randomParent());
        if (auto* w = dynamic_cast<TWinControl*>(c)) w->SetTabStop(num(0, 1) == 1);
        pool.push_back(c);
        break;
      }
      case 2:
        if (some != nullptr) {
          // Freeing a windowed control detaches its children; they stay in the pool.
          pool.erase(std::find(pool.begin(), pool.end(), some));
          // Already out of the pool, so any reference the toolkit still holds to it fails isLive
          // below.
          delete some;
        }
        break;
      case 3:
        if (some != nullptr) {
          TWinControl* p = randomParent();
          auto* w = dynamic_cast<TWinControl*>(some);
          // SetParent throws for the control itself or one of its descendants, so those picks are
          // skipped. One time in six, when num gives 0, the control is detached instead.
          if (p != some && !(w != nullptr && w->ContainsControl(p))) some->SetParent(num(0, 5) ? p : nullptr);
        }
        break;
      case 4:
        if (some != nullptr) some->SetVisible(!some->Visible());
        break;
      case 5:
        if (some != nullptr) some->SetEnabled(!some->Enabled());
        break;
      case 6:
        // The cast of a null pointer gives null, so an empty pool needs no test of its own.
        if (auto* w = dynamic_cast<TWinControl*>(some); w != nullptr && w->CanFocus()) w->SetFocus();
        break;
      case 7: {
        const TPoint p = form->ClientToScreen({num(0, 390), num(0, 260)});
        Display->Click(p.X, p.Y);
        Display->AdvanceClock(600);
        break;
      }
      case 8: Display->KeyPress(VK_TAB); break;
      case 9:
        if (some != nullptr) some->SetAlign(TAlign(num(0, 5)));
        break;
      case 10: form->SetBounds(20, 20, num(100, 500), num(100, 400)); break;
      case 11: {
        const TPoint p = form->ClientToScreen({num(0, 390), num(0, 260)});
        Display->MoveMouse(p.X, p.Y);
        // Presses and releases are drawn independently, so a button can stay down over many steps
        // while the control that took the press is moved, hidden or freed.
        if (num(0, 1)) Display->Press();
        else Display->Release();
        break;
      }
    }
    Settle();

    for (TControl* c : pool) {
      // Checked from the child's side: its parent must be live and must list it. The liveness
      // check comes first and ends the test on failure, because the loop after it reads the
      // parent.
      if (TWinControl* parent = c->Parent()) {
        ASSERT_TRUE(isLive(parent)) << "step " << step;
        bool listed = false;
        for (Integer i = 0; i < parent->ControlCount(); ++i) listed |= parent->Controls(i) == c;
        ASSERT_TRUE(listed) << "step " << step;
      }
    }
    // The four places that remember a control between messages; null is a valid answer in each.
    for (TControl* c : {static_cast<TControl*>(form->ActiveControl()),
                        static_cast<TControl*>(Screen->ActiveControl()), Application->MouseControl(),
                        GetCaptureControl()}) {
      if (c != nullptr) {
        ASSERT_TRUE(isLive(c)) << "step " << step;
      }
    }
  }
  // The form owns what is left in the pool, including controls that have no parent at this point.
  form.reset();
}


TEST_F(ToolkitTest, AControlCannotBecomeAParentOfItsOwnParents) {
  TForm form(nullptr);
  auto* outer = new TPanel(&form);
  outer->SetParent(&form);
  auto* inner = new TPanel(&form);
  inner->SetParent(outer);
  auto* probe = new TProbeControl(&form);
  probe->SetParent(inner);
  // One target is the control itself and the other its own child; either would close a loop in the
  // parent chain.
  for (TWinControl* target : {static_cast<TWinControl*>(outer), static_cast<TWinControl*>(inner)}) {
    EXPECT_THROW(outer->SetParent(target), EInvalidOperation);
    EXPECT_EQ(outer->Parent(), &form) << "the control keeps its parent";
  }
  EXPECT_THROW(form.SetParent(inner), EInvalidOperation);
  EXPECT_EQ(probe->GetParentForm(), &form);
  inner->SetParent(&form);  // moving out of the way is fine
  // Works only because inner has just moved out of outer; in the other order this is the refused
  // case above.
  outer->SetParent(inner);
  EXPECT_EQ(outer->GetParentForm(), &form);
}

}  // namespace
}  // namespace veneer::test
