// TWinControl's keyboard: key events, the form's key preview, menu keys and the CN_ and dialog
// key messages.

#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/ui/ControlsPrivate.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/wm/WinUser.h"

namespace veneer {

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

bool TWinControl::DoKeyDown(TMessage& Message) { return DoKeyUpDown(Message, true); }

bool TWinControl::DoKeyUp(TMessage& Message) { return DoKeyUpDown(Message, false); }

bool TWinControl::DoKeyUpDown(TMessage& Message, bool Down) {
  TCustomForm* form = GetParentForm();
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyUpDown(Message, Down))
    return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    Word key = Word(Message.WParam);
    const TShiftState shift = KeyDataToShiftState(Integer(Message.LParam));
    if (Down) KeyDown(key, shift);
    else KeyUp(key, shift);
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  TCustomForm* form = GetParentForm();
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyPress(Message)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    char ch = char(Message.WParam);
    KeyPress(ch);
    Message.WParam = WPARAM(Byte(ch));
    if (ch == 0) return true;
  }
  return false;
}

bool TWinControl::IsMenuKey(TMessage& Message) {
  if (!ComponentState().Contains(csDesigning)) {
    for (TControl* c = this; c != nullptr; c = c->FParent) {
      TPopupMenu* menu = c->PopupMenu();
      if (menu != nullptr && menu->WindowHandle() && menu->IsShortCut(Message)) return true;
    }
    TCustomForm* form = GetParentForm();
    if (form != nullptr && form->IsShortCut(Message)) return true;
  }
  return Application->Perform(CM_APPKEYDOWN, Message.WParam, Message.LParam) != 0;
}

void TWinControl::WMKeyDown(TMessage& Message) {
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysKeyDown(TMessage& Message) {
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message) {
  if (!DoKeyPress(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysChar(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::CNKeyDown(TMessage& Message) {
  Message.Result = 1;
  if (IsMenuKey(Message)) return;
  if (!ComponentState().Contains(csDesigning)) {
    const Word key = Word(Message.WParam);
    if (Perform(CM_CHILDKEY, key, ObjectParam(this)) != 0) return;
    const LRESULT mask = SpecialKeyDialogCode(key);
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, key, 0) == 0 &&
        (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
      if (TCustomForm* form = GetParentForm();
          form != nullptr && form->Perform(CM_DIALOGKEY, key, Message.LParam) != 0)
        return;
    }
  }
  Message.Result = 0;
}

void TWinControl::CNKeyUp(TMessage& Message) { Message.Result = 0; }

void TWinControl::CNChar(TMessage& Message) {
  if (ComponentState().Contains(csDesigning)) return;
  Message.Result = 1;
  if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
    if (TCustomForm* form = GetParentForm();
        form != nullptr && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0)
      return;
  }
  Message.Result = 0;
}

void TWinControl::CNSysKeyDown(TMessage& Message) {
  Message.Result = 1;
  if (IsMenuKey(Message)) return;
  if (!ComponentState().Contains(csDesigning)) {
    if (Perform(CM_CHILDKEY, Message.WParam, ObjectParam(this)) != 0) return;
    if (TCustomForm* form = GetParentForm();
        form != nullptr && form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0)
      return;
  }
  Message.Result = 0;
}

void TWinControl::CNSysChar(TMessage& Message) {
  if (ComponentState().Contains(csDesigning) || Message.WParam == VK_SPACE) return;
  if (TCustomForm* form = GetParentForm())
    Message.Result = form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam);
}

void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }

void TWinControl::CMDialogChar(TMessage& Message) { Broadcast(Message); }

LRESULT SpecialKeyDialogCode(Word Key) {
  switch (Key) {
    case VK_TAB: return DLGC_WANTTAB;
    case VK_LEFT:
    case VK_RIGHT:
    case VK_UP:
    case VK_DOWN: return DLGC_WANTARROWS;
    case VK_RETURN:
    case VK_ESCAPE:
    case VK_CANCEL:
    case VK_EXECUTE: return DLGC_WANTALLKEYS;
    default: return 0;
  }
}

}  // namespace veneer
