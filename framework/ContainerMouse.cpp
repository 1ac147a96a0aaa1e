// The container's completion of mouse enter and leave when the left button is released.

#include "framework/DIBContainer.h"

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

}  // namespace veneer
