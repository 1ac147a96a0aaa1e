/*
 * Keeps trees of menu items and finds the item that a key press stands for. A TMenu owns a hidden
 * root item whose sub-items are the visible top level; the links between items are plain pointers,
 * and both ends are cleared when either side goes. A key message becomes a TShortCut in
 * ShortCutFromMessage, FindShortCut searches the tree for it, and IsShortCut clicks the match.
 * Popup menus add the point and the component they were called for.
 */
#include "platform/ui/Menus.h"

#include <algorithm>

#include "platform/core/Exceptions.h"
#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/Controls.h"
#include "platform/wm/WinUser.h"

namespace veneer {

// The defaults repeat the initial field values of TMenuItem, so a change to one needs the same
// change to the other.
VENEER_BEGIN_PROPERTIES(TMenuItem)
  .Property("Caption", &TMenuItem::Caption, &TMenuItem::SetCaption)
  .Property("Checked", &TMenuItem::Checked, &TMenuItem::SetChecked).Default(false)
  .Property("Enabled", &TMenuItem::Enabled, &TMenuItem::SetEnabled).Default(true)
  .Property("ShortCut", &TMenuItem::ShortCut, &TMenuItem::SetShortCut).TypeName("TShortCut").Default(0)
  .Property("Visible", &TMenuItem::Visible, &TMenuItem::SetVisible).Default(true)
  .Property("OnClick", &TMenuItem::OnClick, &TMenuItem::OnClick)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TPopupMenu)
  .Property("AutoPopup", &TPopupMenu::AutoPopup, &TPopupMenu::SetAutoPopup).Default(true)
  .Property("OnPopup", &TPopupMenu::OnPopup, &TPopupMenu::OnPopup)
VENEER_END_PROPERTIES

namespace {

/// The hidden window that popup menus belong to; re-created when the window manager was reset.
HWND PopupListWindow() {
  static HWND wnd{};
  // A handle kept from before a reset no longer names a window, so it is tested on each call and
  // not just for null.
  if (!wnd || !IsWindow(wnd)) {
    wnd = AllocateHWnd([](TMessage& m) { m.Result = DefWindowProc(wnd, m.Msg, m.WParam, m.LParam); });
  }
  return wnd;
}

}  // namespace

TShortCut ShortCut(Word Key, bool Shift, bool Ctrl, bool Alt) {
  // The modifiers occupy the high byte, so a key code that reaches into it cannot be encoded. Key
  // 0x43 with Ctrl gives 0x4043, which ShortCutToKey splits into the same parts again.
  if ((Key & 0xFF00) != 0) return scNone;
  TShortCut result = Key;
  if (Shift) result |= scShift;
  if (Ctrl) result |= scCtrl;
  if (Alt) result |= scAlt;
  return result;
}

void ShortCutToKey(TShortCut Value, Word& Key, bool& Shift, bool& Ctrl, bool& Alt) {
  Key = Value & 0xFF;
  Shift = (Value & scShift) != 0;
  Ctrl = (Value & scCtrl) != 0;
  Alt = (Value & scAlt) != 0;
}

TShortCut ShortCutFromMessage(const TMessage& Message) {
  const TShiftState shift = KeyDataToShiftState(Integer(Message.LParam));
  // The mask keeps the code in the low byte, so ShortCut does not reject it.
  return ShortCut(Word(Message.WParam & 0xFF), shift.Contains(ssShift), shift.Contains(ssCtrl),
                  shift.Contains(ssAlt));
}

// --- TMenuItem -------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* AOwner) : TComponent(AOwner) {}

TMenuItem::~TMenuItem() {
  // Remove also clears FParent, so neither side keeps a pointer to the other.
  if (FParent != nullptr) FParent->Remove(this);
  // Sub-items owned by someone else stay alive but lose their parent.
  for (TMenuItem* item : FItems) item->FParent = nullptr;
  FItems.clear();
}

TMenuItem* TMenuItem::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) throw EListError(Format("List index out of bounds (%d)", Index));
  return FItems[size_t(Index)];
}

void TMenuItem::Add(TMenuItem* Item) { Insert(Count(), Item); }

void TMenuItem::Insert(Integer Index, TMenuItem* Item) {
  if (Item == nullptr) return;
  if (Item->FParent != nullptr) throw EInvalidOperation("Menu inserted twice");
  // Walks from this item up to the root: an item put inside itself or its own descendant would
  // make FindShortCut recurse without end.
  for (TMenuItem* p = this; p != nullptr; p = p->FParent)
    if (p == Item) throw EInvalidOperation("Menu inserted twice");
  // An index outside the list is moved to the nearest end, so a negative one inserts at the front.
  Index = std::clamp(Index, 0, Count());
  FItems.insert(FItems.begin() + Index, Item);
  Item->FParent = this;
}

void TMenuItem::Remove(TMenuItem* Item) {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  if (it == FItems.end()) return;
  FItems.erase(it);
  Item->FParent = nullptr;
}

Integer TMenuItem::IndexOf(const TMenuItem* Item) const {
  auto it = std::find(FItems.begin(), FItems.end(), Item);
  return it == FItems.end() ? -1 : Integer(it - FItems.begin());
}

TMenuItem* TMenuItem::FindShortCut(TShortCut Value) {
  if (Value == scNone) return nullptr;
  // A disabled item does not match, but its sub-items are still searched. The item itself comes
  // before its sub-items, and the first match in list order wins.
  if (FShortCut == Value && FEnabled) return this;
  for (TMenuItem* item : FItems)
    if (TMenuItem* found = item->FindShortCut(Value)) return found;
  return nullptr;
}

void TMenuItem::Click() {
  if (FEnabled && OnClick) OnClick(this);
}

TComponent* TMenuItem::GetParentComponent() const {
  // Top-level items report the menu and not its hidden root; SetParentComponent does the reverse
  // by adding to the root of a menu.
  if (FParent != nullptr && FParent->FMenu != nullptr) return FParent->FMenu;
  return FParent;
}

void TMenuItem::SetParentComponent(TComponent* Value) {
  if (FParent != nullptr) FParent->Remove(this);
  if (auto* menu = dynamic_cast<TMenu*>(Value)) menu->Items()->Add(this);
  else if (auto* item = dynamic_cast<TMenuItem*>(Value)) item->Add(this);
}

void TMenuItem::GetChildren(const TGetChildProc& Proc, TComponent*) {
  for (TMenuItem* item : FItems) Proc(item);
}

void TMenuItem::SetChildOrder(TComponent* Child, Integer Order) {
  auto* item = dynamic_cast<TMenuItem*>(Child);
  if (item == nullptr || item->FParent != this) return;
  // Order counts in the list without the item: moving A to 2 in A, B, C gives B, C, A.
  Remove(item);
  Insert(Order, item);
}

// --- TMenu -----------------------------------------------------------------------------------

TMenu::TMenu(TComponent* AOwner) : TComponent(AOwner), FItems(std::make_unique<TMenuItem>(nullptr)) {
  FItems->FMenu = this;
}

// The root item is a member, so it goes before the TComponent base and detaches its sub-items
// without deleting them.
TMenu::~TMenu() = default;

bool TMenu::IsShortCut(TMessage& Message) {
  TMenuItem* item = FItems->FindShortCut(ShortCutFromMessage(Message));
  if (item == nullptr) return false;
  // The key counts as used even when the item has no OnClick handler.
  item->Click();
  return true;
}

void TMenu::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  FItems->GetChildren(Proc, Root);
}

void TMenu::SetChildOrder(TComponent* Child, Integer Order) { FItems->SetChildOrder(Child, Order); }

// --- TPopupMenu ------------------------------------------------------------------------------

TPopupMenu::TPopupMenu(TComponent* AOwner) : TMenu(AOwner) { SetWindowHandle(PopupListWindow()); }

TPopupMenu::~TPopupMenu() = default;

void TPopupMenu::Popup(Integer X, Integer Y) {
  // Stored before the event so that the handler can read PopupPoint.
  FPopupPoint = {X, Y};
  if (OnPopup) OnPopup(this);
}

void TPopupMenu::SetPopupComponent(TComponent* Value) {
  if (FPopupComponent == Value) return;
  // The old component is released before the new one is watched; Notification then clears the
  // pointer if the watched component is freed.
  if (FPopupComponent != nullptr) FPopupComponent->RemoveFreeNotification(this);
  FPopupComponent = Value;
  if (Value != nullptr) Value->FreeNotification(this);
}

void TPopupMenu::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation == opRemove && AComponent == FPopupComponent) FPopupComponent = nullptr;
}

}  // namespace veneer
