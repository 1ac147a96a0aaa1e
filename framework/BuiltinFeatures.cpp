/*
 * Turns the messages a control receives into movement or a change of opacity, with one class for
 * each effect. Both handlers look up the attached control on every message and return at once if
 * there is none. Each carries a little state from one message to a later one: the grab point and
 * drag flag between button press and release, or the opacity to put back once hover and focus have
 * ended. The property tables at the end list the adjustable settings but not this running state.
 */
#include "framework/BuiltinFeatures.h"

#include "framework/DIBControl.h"
#include "platform/core/TypInfo.h"
#include "platform/wm/WinUser.h"

namespace veneer {

// --- TMoveableDIB ------------------------------------------------------------------------------

TMoveableDIB::TMoveableDIB(TComponent* AOwner) : TDIBFeature(AOwner) {
  FAllowVertical = true;
  FAllowHorizontal = true;
  FSnapSize = 1;
}

void TMoveableDIB::HandleMessage(TMessage& Message, bool&) {
  TControl* control = Control();
  if (control == nullptr) return;
  switch (Message.Msg) {
    case WM_KEYDOWN:
      switch (Word(Message.WParam)) {
        case VK_LEFT:
          // A snap size of 0 leaves the arrow keys without effect.
          if (FAllowHorizontal) control->SetLeft(control->Left() - FSnapSize);
          break;
        case VK_UP:
          if (FAllowVertical) control->SetTop(control->Top() - FSnapSize);
          break;
        case VK_RIGHT:
          if (FAllowHorizontal) control->SetLeft(control->Left() + FSnapSize);
          break;
        case VK_DOWN:
          if (FAllowVertical) control->SetTop(control->Top() + FSnapSize);
          break;
        default: break;
      }
      break;
    case WM_LBUTTONDOWN: {
      const Integer x = GetXLParam(Message.LParam);
      const Integer y = GetYLParam(Message.LParam);
      if (FBorderSize > 0) {
        // With a width of 100 and a border of 5, x from 5 to 94 counts as inner, so only a press
        // outside that range, or in the matching band for y, starts a drag.
        const bool inner = x >= FBorderSize && y >= FBorderSize &&
                           x < control->Width() - FBorderSize && y < control->Height() - FBorderSize;
        if (inner) break;
      }
      FDragging = true;
      FDragX = x;
      FDragY = y;
      break;
    }
    case WM_MOUSEMOVE: {
      if (!FDragging) break;
      // Coordinates are relative to the control, which follows the pointer, so the grab point
      // stays fixed during the drag. Grabbed at 10 with the pointer now at 17, the control moves
      // by 7 and the pointer is over 10 again.
      Integer dx = FAllowHorizontal ? GetXLParam(Message.LParam) - FDragX : 0;
      Integer dy = FAllowVertical ? GetYLParam(Message.LParam) - FDragY : 0;
      if (FSnapSize > 1) {
        // Division truncates toward zero: with a snap of 8, 19 becomes 16 and -7 becomes 0. The
        // rest is not lost, as the next move is measured from the same grab point. The test above
        // also keeps a snap size of 0 out of the division.
        dx = dx / FSnapSize * FSnapSize;
        dy = dy / FSnapSize * FSnapSize;
      }
      control->SetBounds(control->Left() + dx, control->Top() + dy, control->Width(),
                         control->Height());
      break;
    }
    case WM_LBUTTONUP: FDragging = false; break;
    default: break;
  }
}

// --- THighlightDIB -----------------------------------------------------------------------------

THighlightDIB::THighlightDIB(TComponent* AOwner) : TDIBFeature(AOwner) { FHighlightOpacity = 255; }

bool THighlightDIB::CanAttachTo(TObject* Control) {
  return Is<TAbstractDIBControl>(Control) && inherited::CanAttachTo(Control);
}

void THighlightDIB::HandleMessage(TMessage& Message, bool&) {
  auto* control = dynamic_cast<TAbstractDIBControl*>(static_cast<TObject*>(Control()));
  if (control == nullptr) return;
  switch (Message.Msg) {
    case WM_SETFOCUS:
      // Only the first of hover and focus saves the opacity. Saving again while already
      // highlighted would store the highlight value as the one to restore. The flags must still
      // show the state before this message.
      if (!control->Focused() && !control->Hovered()) {
        FSavedOpacity = control->Opacity();
        control->SetOpacity(FHighlightOpacity);
      }
      break;
    case WM_KILLFOCUS:
      // While the pointer is still over the control the highlight stays, and the later mouse leave
      // restores the opacity.
      if (control->Focused() && !control->Hovered()) control->SetOpacity(FSavedOpacity);
      break;
    case CM_MOUSEENTER:
      // Enter and leave are ignored while the mouse is captured, so dragging off a pressed control
      // does not drop the highlight.
      if (!control->Focused() && !control->MouseCapture()) {
        FSavedOpacity = control->Opacity();
        control->SetOpacity(FHighlightOpacity);
      }
      break;
    case CM_MOUSELEAVE:
      if (!control->Focused() && !control->MouseCapture()) control->SetOpacity(FSavedOpacity);
      break;
    case WM_LBUTTONUP:
      // The control's own button-up bookkeeping then completes a leave made during the press.
      if (control->MouseCapture()) control->SetMouseCapture(false);
      break;
    default: break;
  }
}

VENEER_BEGIN_PROPERTIES(TMoveableDIB)
  .Property("AllowHorizontal", &TMoveableDIB::AllowHorizontal, &TMoveableDIB::SetAllowHorizontal)
  .Property("AllowVertical", &TMoveableDIB::AllowVertical, &TMoveableDIB::SetAllowVertical)
  .Property("BorderSize", &TMoveableDIB::BorderSize, &TMoveableDIB::SetBorderSize)
  .Property("SnapSize", &TMoveableDIB::SnapSize, &TMoveableDIB::SetSnapSize)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(THighlightDIB)
  .Property("HighlightOpacity", &THighlightDIB::HighlightOpacity, &THighlightDIB::SetHighlightOpacity)
VENEER_END_PROPERTIES

}  // namespace veneer
