// TWinControl's message handling: the window procedure, dispatch, mouse messages for the
// windowless children, size, move, cursor and the CM_ notifications.

#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/ui/ControlsPrivate.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"

namespace veneer {

using ui::gCaptureControl;
using ui::PointToLParam;

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* control = nullptr;
  if (FHandle && GetCapture() == FHandle) {
    if (gCaptureControl != nullptr && gCaptureControl->FParent == this) control = gCaptureControl;
  } else {
    control = ControlAtPos(TWMMouse(Message).Pos(), false);
  }
  if (control == nullptr) return false;
  const TWMMouse m(Message);
  const TPoint p{m.XPos() - control->FLeft, m.YPos() - control->FTop};
  Message.Result = control->Perform(Message.Msg, Message.WParam, PointToLParam(p));
  return true;
}

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      if (FControlState.Contains(csDestroyingHandle)) break;
      if (TCustomForm* form = GetParentForm(); form != nullptr && !form->SetFocusedControl(this))
        return;
      break;
    case WM_KILLFOCUS:
      if (FControlState.Contains(csFocusing)) return;
      break;
    default:
      if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL) {
        if (IsControlMouseMsg(Message)) return;
      }
      break;
  }
  inherited::WndProc(Message);
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); return;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); return;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case WM_SIZE: WMSize(Message); return;
    case WM_MOVE: WMMove(Message); return;
    case WM_KEYDOWN: WMKeyDown(Message); return;
    case WM_SYSKEYDOWN: WMSysKeyDown(Message); return;
    case WM_KEYUP:
    case WM_SYSKEYUP: WMKeyUp(Message); return;
    case WM_CHAR: WMChar(Message); return;
    case WM_SYSCHAR: WMSysChar(Message); return;
    case WM_NCDESTROY: WMNCDestroy(Message); return;
    case WM_SETCURSOR: WMSetCursor(Message); return;
    case WM_CANCELMODE:
      // A press that an exception interrupted must not keep the mouse.
      if (FHandle && GetCapture() == FHandle) SetCaptureControl(nullptr);
      DefaultHandler(Message);
      return;
    case CN_KEYDOWN: CNKeyDown(Message); return;
    case CN_KEYUP: CNKeyUp(Message); return;
    case CN_CHAR: CNChar(Message); return;
    case CN_SYSKEYDOWN: CNSysKeyDown(Message); return;
    case CN_SYSCHAR: CNSysChar(Message); return;
    case CM_ENTER: CMEnter(Message); return;
    case CM_EXIT: CMExit(Message); return;
    case CM_DIALOGKEY: CMDialogKey(Message); return;
    case CM_DIALOGCHAR: CMDialogChar(Message); return;
    case CM_FOCUSCHANGED: CMFocusChanged(Message); return;
    case CM_CHILDKEY:
      if (FParent != nullptr) FParent->WindowProc()(Message);
      return;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); return;
    case CM_TEXTCHANGED: CMTextChanged(Message); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); return;
    case CM_COLORCHANGED: CMColorChanged(Message); return;
    case CM_FONTCHANGED: CMFontChanged(Message); return;
    default: inherited::Dispatch(Message); return;
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  // Toolkit messages have no meaning to the window system.
  if (FHandle && Message.Msg < CM_BASE)
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TWinControl::WMSize(TMessage& Message) {
  DefaultHandler(Message);
  if (!FControlState.Contains(csCreating)) UpdateBounds();
}

void TWinControl::WMMove(TMessage& Message) {
  DefaultHandler(Message);
  if (!FControlState.Contains(csCreating)) UpdateBounds();
}

namespace {
std::uintptr_t CursorResource(TCursor Cursor) {
  switch (Cursor) {
    case crArrow: return IDC_ARROW;
    case crCross: return IDC_CROSS;
    case crIBeam: return IDC_IBEAM;
    case crSizeNESW: return IDC_SIZENESW;
    case crSizeNS:
    case crVSplit: return IDC_SIZENS;
    case crSizeNWSE: return IDC_SIZENWSE;
    case crSizeWE:
    case crHSplit: return IDC_SIZEWE;
    case crUpArrow: return IDC_UPARROW;
    case crHourGlass:
    case crSQLWait:
    case crAppStart: return IDC_WAIT;
    case crNo:
    case crNoDrop: return IDC_NO;
    case crHandPoint: return IDC_HAND;
    case crSizeAll: return IDC_SIZEALL;
    default: return IDC_ARROW;
  }
}
}  // namespace

void TWinControl::WMSetCursor(TMessage& Message) {
  // In the client area the cursor is the one of the control under the pointer (or holding the
  // capture), or of this window; crDefault leaves the choice to the window's class.
  if (SmallInt(LoWord(std::uintptr_t(Message.LParam))) == SmallInt(HTCLIENT) &&
      HWND(std::uintptr_t(Message.WParam)) == FHandle) {
    TCursor cursor = FCursor;
    POINT p{};
    GetCursorPos(&p);
    TControl* control = gCaptureControl != nullptr && gCaptureControl->FParent == this
                            ? gCaptureControl
                            : ControlAtPos(ScreenToClient(p), false);
    if (control != nullptr && control->Cursor() != crDefault) cursor = control->Cursor();
    if (cursor != crDefault) {
      ::veneer::SetCursor(cursor == crNone ? HCURSOR(0) : LoadCursor(0, CursorResource(cursor)));
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

void TWinControl::CMVisibleChanged(TMessage& Message) {
  DefaultHandler(Message);
  if (FHandle) ShowWindow(FHandle, FVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
  else if (FVisible && FParent != nullptr && FParent->HandleAllocated()) CreateHandle();
}

void TWinControl::CMEnabledChanged(TMessage& Message) {
  DefaultHandler(Message);
  if (!FEnabled && FParent != nullptr) {
    // A control losing its ability to take the focus gives it back to its form.
    if (Focused()) {
      if (TCustomForm* form = GetParentForm()) ::veneer::SetFocus(form->Handle());
    }
  }
  if (FHandle) EnableWindow(FHandle, FEnabled ? TRUE : FALSE);
}

void TWinControl::CMTextChanged(TMessage& Message) {
  DefaultHandler(Message);
  if (FHandle) SetWindowText(FHandle, FText.c_str());
  Invalidate();
}

void TWinControl::CMShowingChanged(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::CMColorChanged(TMessage& Message) {
  DefaultHandler(Message);
  Invalidate();
  TMessage m{CM_PARENTCOLORCHANGED, 0, 0, 0};
  SendToChildren(m, false);
}

void TWinControl::CMFontChanged(TMessage& Message) {
  DefaultHandler(Message);
  Invalidate();
  TMessage m{CM_PARENTFONTCHANGED, 0, 0, 0};
  SendToChildren(m, false);
}

void TWinControl::SetEnabled(bool Value) { inherited::SetEnabled(Value); }

}  // namespace veneer
