// The container's key routing: which keys the active control gets, and Tab between children.

#include "framework/DIBContainer.h"

#include "framework/DIBContainerPrivate.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/wm/WinUser.h"

namespace veneer {

using namespace container;

bool TCustomDIBContainer::ActiveControlWantsKey(TMessage& Message) {
  if (FActiveControl == nullptr) return false;
  Message.Result = 1;
  auto* control = dynamic_cast<TAbstractDIBControl*>(FActiveControl);
  // A windowed active control has its own window and its own key handling.
  if (control == nullptr) return false;
  TWMKey key(Message);
  // A shortcut runs on the key's press only: asking again for its release would run the item
  // a second time, and a character's code is no key code ('t' is that of F5).
  if (Message.Msg == CN_KEYDOWN && control->IsMenuKey(key)) {
    FMenuKeyHandled = true;
    return false;
  }
  if (IsDesigning(this)) return true;
  if (control->Perform(CM_CHILDKEY, key.CharCode(), ObjectParam(this)) != 0) return false;
  const LRESULT mask = SpecialKeyDialogCode(key.CharCode());
  if (mask != 0) {
    const LRESULT code = control->Perform(WM_GETDLGCODE, 0, 0);
    if (code != DLGC_WANTALLKEYS && (code & mask) == 0) return false;
  }
  return true;
}

void TCustomDIBContainer::Deliver(TMessage& Message, UINT Msg) {
  Message.Result = FActiveControl->Perform(Msg, Message.WParam, Message.LParam);
  // A result of 0 lets the message loop dispatch the key message to this window next.
  if (Message.Result == 0) {
    FRoutedMsg = Msg;
    FRoutedKey = Message.WParam;
  }
}

void TCustomDIBContainer::RouteKey(TMessage& Message, UINT Msg) {
  FRoutedMsg = 0;
  if (ActiveControlWantsKey(Message)) Deliver(Message, Msg);
}

void TCustomDIBContainer::CNChar(TMessage& Message) { RouteKey(Message, WM_CHAR); }

void TCustomDIBContainer::CNKeyUp(TMessage& Message) { RouteKey(Message, WM_KEYUP); }

void TCustomDIBContainer::CNKeyDown(TMessage& Message) {
  FMenuKeyHandled = false;
  FRoutedMsg = 0;
  if (ActiveControlWantsKey(Message)) {
    Deliver(Message, WM_KEYDOWN);
    return;
  }
  // The shortcut ran; the toolkit's own handling would ask the menus again.
  if (FMenuKeyHandled) return;
  if (TControl* last = LastTabControl(); last != nullptr && last == Screen->ActiveControl()) {
    inherited::Dispatch(Message);
    return;
  }
  if (Word(Message.WParam) == VK_TAB) {
    const bool handled = ShiftDown() ? SelectPrevTabControl() : SelectNextTabControl();
    if (handled) return;
  }
  inherited::Dispatch(Message);
  if (Screen->ActiveControl() == this) DoEnter();
}

void TCustomDIBContainer::WMGetDlgCode(TMessage& Message) { Message.Result = DLGC_WANTALLKEYS; }

}  // namespace veneer
