// TWinControl's tab order and focus: the tab list, moving the focus, enter and exit.

#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/core/SysUtils.h"
#include "platform/ui/ControlsPrivate.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"

namespace veneer {

using ui::IsLoading;

TTabOrder TWinControl::TabOrder() const {
  if (FParent == nullptr) return -1;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? TTabOrder(-1) : TTabOrder(it - list.begin());
}

void TWinControl::SetTabOrder(TTabOrder Value) {
  if (IsLoading(this) || FParent == nullptr) {
    FStoredTabOrder = Value;
    return;
  }
  auto& list = FParent->FTabList;
  const Integer cur = TabOrder();
  if (cur < 0) return;
  Integer v = std::clamp<Integer>(Value, 0, Integer(list.size()) - 1);
  if (v == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + v, this);
  FStoredTabOrder = TTabOrder(v);
}

void TWinControl::FixupTabList() {
  const Integer count = Integer(FWinControls.size());
  std::vector<TWinControl*> slots(size_t(count), nullptr);
  for (TWinControl* c : FWinControls) {
    const Integer j = c->FStoredTabOrder;
    if (j >= 0 && j < count) slots[size_t(j)] = c;
  }
  for (Integer i = 0; i < count; ++i) {
    TWinControl* c = slots[size_t(i)];
    if (c == nullptr) continue;
    auto it = std::find(FTabList.begin(), FTabList.end(), c);
    if (it == FTabList.end()) continue;
    FTabList.erase(it);
    FTabList.insert(FTabList.begin() + std::min<Integer>(i, Integer(FTabList.size())), c);
  }
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle) {
    LONG style = GetWindowLong(FHandle, GWL_STYLE);
    SetWindowLong(FHandle, GWL_STYLE, Value ? (style | LONG(WS_TABSTOP)) : (style & ~LONG(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const Integer count = Integer(list.size());
  auto found = std::find(list.begin(), list.end(), CurControl);
  Integer start = found == list.end() ? (GoForward ? count - 1 : 0) : Integer(found - list.begin());
  Integer i = start;
  do {
    if (GoForward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    TWinControl* c = list[size_t(i)];
    if (c->CanFocus() && (!CheckTabStop || c->FTabStop) && (!CheckParent || c->FParent == this))
      return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
  if (next != nullptr) next->SetFocus();
}

bool TWinControl::CanFocus() {
  TCustomForm* form = GetParentForm();
  if (form == nullptr) return false;
  for (TControl* c = this; c != form; c = c->FParent)
    if (!(c->FVisible && c->FEnabled)) return false;
  return true;
}

bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm()) {
    form->FocusControl(this);
  } else if (FParentWindow) {
    ::veneer::SetFocus(Handle());
  } else {
    throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
  }
}

void TWinControl::SetWindowFocus() {
  if (CanFocus()) ::veneer::SetFocus(Handle());
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::WMSetFocus(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::CMEnter(TMessage&) { DoEnter(); }

void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::CMFocusChanged(TMessage& Message) { Broadcast(Message); }

}  // namespace veneer
