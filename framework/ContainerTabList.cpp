// The container's tab list: the order of its windowless children and Tab and Shift+Tab through
// them.

#include "framework/DIBContainer.h"

#include "platform/ui/Forms.h"

namespace veneer {

// Keeps the order in which Tab visits the container's children and finds the stop before or after
// the active one. Windowless children stand in FTabList, while windowed ones keep the toolkit's
// tab order; TabIndexOf puts both on one scale, windowless first. The next and previous searches
// use that scale to turn down a step that wraps round, and the Select methods pass the outcome,
// null included, to SetActiveControl.
void TCustomDIBContainer::RebuildTabList() {
  std::vector<TAbstractDIBControl*> slots(size_t(ControlCount()), nullptr);
  for (Integer i = 0; i < ControlCount(); ++i) {
    auto* c = dynamic_cast<TAbstractDIBControl*>(Controls(i));
    if (c == nullptr || c->FStoredTabOrder == -1) continue;
    const Integer stored = c->FStoredTabOrder;
    if (stored < 0) continue;
    if (size_t(stored) >= slots.size()) slots.resize(size_t(stored) + 1, nullptr);
    // Of two children with the same stored order, the later one in Controls takes the slot.
    slots[size_t(stored)] = c;
  }
  // Ascending order lets gaps close: with an empty list, stored orders 0, 2 and 5 end at positions
  // 0, 1 and 2.
  for (size_t k = 0; k < slots.size(); ++k)
    if (slots[k] != nullptr) SetControlTabPosition(slots[k], Integer(k));
  for (Integer i = 0; i < ControlCount(); ++i)
    if (auto* c = dynamic_cast<TAbstractDIBControl*>(Controls(i))) c->FStoredTabOrder = c->TabOrder();
}

Integer TCustomDIBContainer::TabPositionOf(const TControl* Control) const {
  auto it = std::find(FTabList.begin(), FTabList.end(), Control);
  return it == FTabList.end() ? -1 : Integer(it - FTabList.begin());
}

// Position counts after the control's own removal: moving A to 2 in A, B, C gives B, C, A. A
// position past the end appends, and a negative one only removes.
void TCustomDIBContainer::SetControlTabPosition(TControl* Control, Integer Position) {
  if (Control == nullptr) return;
  const Integer old = TabPositionOf(Control);
  if (old == Position) return;
  if (old >= 0) FTabList.erase(FTabList.begin() + old);
  if (Position >= Integer(FTabList.size())) FTabList.push_back(Control);
  else if (Position >= 0) FTabList.insert(FTabList.begin() + Position, Control);
  SetTabStop(!FTabList.empty());
}

Integer TCustomDIBContainer::TabIndexOf(const TControl* Control) const {
  const auto* win = dynamic_cast<const TWinControl*>(Control);
  if (win == nullptr) return TabPositionOf(Control);
  if (win->Parent() != this) return -1;
  // With three windowless and two windowed children, the windowless rank 0 to 2 and the windowed
  // from 5. A null control ranks -1.
  return win->TabOrder() + ControlCount();
}

TControl* TCustomDIBContainer::FindNextDIBControl(TControl* Current, bool GoForward) {
  if (FTabList.empty()) return nullptr;
  const Integer count = Integer(FTabList.size());
  Integer start = TabPositionOf(Current);
  // For a control outside the list, the first step then lands on the first entry going forward, or
  // the last going back.
  if (start < 0) start = GoForward ? count - 1 : 0;
  Integer i = start;
  // Current is tested last, so it is returned itself when no other entry qualifies.
  do {
    i = GoForward ? (i + 1) % count : (i + count - 1) % count;
    // A hidden control is passed over as a disabled one is: nobody could see its focus.
    if (FTabList[size_t(i)]->Enabled() && FTabList[size_t(i)]->Visible()) return FTabList[size_t(i)];
  } while (i != start);
  return nullptr;
}

TControl* TCustomDIBContainer::FirstTabControl() {
  if (!FTabList.empty()) return FTabList.front();
  return FindNextControl(this, true, true, true);
}

TControl* TCustomDIBContainer::LastTabControl() {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (!list.empty()) return list.back();
  return FTabList.empty() ? nullptr : FTabList.back();
}

TControl* TCustomDIBContainer::FindNextTabControl() {
  TControl* active = FActiveControl;
  const bool windowed = Is<TWinControl>(active);
  TControl* next = nullptr;
  if (!windowed) {
    next = FindNextDIBControl(active, true);
    // A lower index means the search wrapped; dropping it lets the windowed children have their
    // turn.
    if (TabIndexOf(next) < TabIndexOf(active)) next = nullptr;
  }
  if (windowed || next == nullptr) {
    TWinControl* win = FindNextControl(this, true, true, true);
    next = win;
    if (win != nullptr && (win->Parent() != this || TabIndexOf(win) < TabIndexOf(active)))
      next = nullptr;
  }
  if (TabIndexOf(next) < TabIndexOf(active)) next = nullptr;
  return next;
}

TControl* TCustomDIBContainer::FindPrevTabControl() {
  TControl* active = FActiveControl;
  auto* activeWin = dynamic_cast<TWinControl*>(active);
  TControl* prev = FindNextControl(activeWin, false, true, true);
  if (prev != nullptr && prev->Parent() != this) prev = nullptr;
  // With no active control the limit is -1, so every candidate is rejected.
  auto rejected = [&](TControl* c) {
    return TabIndexOf(c) > TabIndexOf(active) || TabIndexOf(c) == -1;
  };
  if (rejected(prev)) prev = nullptr;
  if (activeWin == nullptr || prev == nullptr) {
    prev = FindNextDIBControl(active, false);
    if (rejected(prev)) prev = nullptr;
  }
  if (rejected(prev)) prev = nullptr;
  return prev;
}

bool TCustomDIBContainer::SelectNextTabControl() {
  TControl* old = FActiveControl;
  const Integer oldIndex = TabIndexOf(old);
  TControl* next = FindNextTabControl();
  // Strict, because the search can return the active control itself, which is no move. It is
  // worked out before SetActiveControl, whose focus handlers may free controls.
  const bool result = next != nullptr && TabIndexOf(next) > oldIndex;
  SetActiveControl(next);
  return result;
}

bool TCustomDIBContainer::SelectPrevTabControl() {
  TControl* old = FActiveControl;
  const Integer oldIndex = TabIndexOf(old);
  TControl* prev = FindPrevTabControl();
  const bool result = prev != nullptr && TabIndexOf(prev) < oldIndex && TabIndexOf(prev) != -1;
  SetActiveControl(prev);
  return result;
}

}  // namespace veneer
