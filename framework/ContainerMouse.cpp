// The container's completion of mouse enter and leave when the left button is released, and
// the wheel passed to the control under the pointer.

#include "framework/DIBContainer.h"

#include "framework/DIBContainerPrivate.h"
#include "framework/DIBControl.h"
#include "platform/wm/WinUser.h"

namespace veneer {

void TCustomDIBContainer::CompleteMouseTracking() {
  TControl* capture = GetCaptureControl();
  if (capture == nullptr) return;
  POINT p{};
  GetCursorPos(&p);
  const TPoint origin = capture->ClientToScreen(TPoint{0, 0});
  const RECT bounds = Bounds(origin.X, origin.Y, capture->Width(), capture->Height());
  if (PtInRect(&bounds, p)) return;
  if (capture->MouseCapture() && capture != this) capture->Perform(CM_MOUSELEAVE, 0, 0);
  if (TWinControl* window = FindVCLWindow(p)) {
    const TPoint client = window->ScreenToClient(p);
    if (TControl* target = window->ControlAtPos(client, false, false))
      target->Perform(CM_MOUSEENTER, 0, 0);
  }
}

bool TCustomDIBContainer::WheelToControl(TMessage& Message) {
  // The wheel goes to the control under the pointer, focused or not; the position is the
  // screen's.
  const TWMMouseWheel wheel(Message);
  const TPoint client = ScreenToClient(TPoint{wheel.XPos(), wheel.YPos()});
  auto* control = dynamic_cast<TAbstractDIBControl*>(ControlAtPos(client, false));
  if (control == nullptr || container::IsDesigning(this)) return false;
  return control->Perform(WM_MOUSEWHEEL, Message.WParam, Message.LParam) != 0;
}

}  // namespace veneer
