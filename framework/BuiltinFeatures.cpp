#include "framework/BuiltinFeatures.h"

#include <algorithm>

#include "framework/DIBControl.h"
#include "platform/core/TypInfo.h"
#include "platform/wm/WinUser.h"

namespace veneer {

namespace {

// The part of a moved control that stays inside its container, so the user can still grab it:
// 8 pixels, or the control's whole size when it is smaller.
constexpr Integer kGrabArea = 8;

// Start limited to [grab - Size, Room - grab] on one axis; a container smaller than the grab
// area pins the control at its start.
Integer KeepGrabArea(Integer Start, Integer Size, Integer Room) {
  const Integer grab = std::min(kGrabArea, std::max<Integer>(Size, 0));
  const Integer lowest = grab - Size;
  const Integer highest = std::max(lowest, Room - grab);
  return std::clamp(Start, lowest, highest);
}

// Moves the control to (Left, Top), keeping the grab area inside its container on each axis
// the move changes (an axis the feature does not move stays where it is).
void MoveKeepingGrabArea(TControl& Control, Integer Left, Integer Top) {
  if (TWinControl* parent = Control.Parent(); parent != nullptr) {
    if (Left != Control.Left()) Left = KeepGrabArea(Left, Control.Width(), parent->ClientWidth());
    if (Top != Control.Top()) Top = KeepGrabArea(Top, Control.Height(), parent->ClientHeight());
  }
  Control.SetBounds(Left, Top, Control.Width(), Control.Height());
}

}  // namespace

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
          if (FAllowHorizontal) MoveKeepingGrabArea(*control, control->Left() - FSnapSize, control->Top());
          break;
        case VK_UP:
          if (FAllowVertical) MoveKeepingGrabArea(*control, control->Left(), control->Top() - FSnapSize);
          break;
        case VK_RIGHT:
          if (FAllowHorizontal) MoveKeepingGrabArea(*control, control->Left() + FSnapSize, control->Top());
          break;
        case VK_DOWN:
          if (FAllowVertical) MoveKeepingGrabArea(*control, control->Left(), control->Top() + FSnapSize);
          break;
        default: break;
      }
      break;
    case WM_LBUTTONDOWN: {
      const Integer x = GetXLParam(Message.LParam);
      const Integer y = GetYLParam(Message.LParam);
      if (FBorderSize > 0) {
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
      Integer dx = FAllowHorizontal ? GetXLParam(Message.LParam) - FDragX : 0;
      Integer dy = FAllowVertical ? GetYLParam(Message.LParam) - FDragY : 0;
      if (FSnapSize > 1) {
        dx = dx / FSnapSize * FSnapSize;
        dy = dy / FSnapSize * FSnapSize;
      }
      MoveKeepingGrabArea(*control, control->Left() + dx, control->Top() + dy);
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
