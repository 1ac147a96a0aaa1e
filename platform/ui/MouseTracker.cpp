/*
 * Turns cursor positions into CM_MOUSEENTER and CM_MOUSELEAVE messages. Track compares the control
 * under the pointer with FControl, the only state kept between calls, while the two release
 * functions are static and work from the current capture or from their arguments.
 */
#include "platform/ui/MouseTracker.h"

#include "platform/wm/WinUser.h"

namespace veneer {

namespace {

/// The control under the screen point P, or its window; null over no toolkit window and while
/// designing.
TControl* ControlUnder(TPoint P) {
  TControl* c = FindDragTarget(P, true);
  return c != nullptr && c->ComponentState().Contains(csDesigning) ? nullptr : c;
}

}  // namespace

bool TMouseTracker::Hears(const TControl* Control, const TControl* Capture) {
  return Control != nullptr && (Capture == nullptr || Capture == Control);
}

bool TMouseTracker::Track() {
  POINT p{};
  GetCursorPos(&p);
  TControl* target = ControlUnder(p);
  TControl* capture = GetCaptureControl();
  if (FControl != target) {
    if (Hears(FControl, capture)) {
      FControl->Perform(CM_MOUSELEAVE, 0, 0);
      target = ControlUnder(p);
      capture = GetCaptureControl();
    }
    // Stored before the enter goes out, and also when another control's capture mutes it: once
    // that capture ends, Track sees no change and sends no late enter.
    FControl = target;
    if (Hears(FControl, capture)) FControl->Perform(CM_MOUSEENTER, 0, 0);
  }
  return capture != nullptr;
}

void TMouseTracker::Forget(const TComponent* Component) {
  if (FControl != nullptr && static_cast<const TComponent*>(FControl) == Component)
    FControl = nullptr;
}

void TMouseTracker::CompleteRelease(TWinControl* Receiver) {
  TControl* capture = GetCaptureControl();
  if (capture == nullptr) return;
  POINT p{};
  GetCursorPos(&p);
  const TPoint origin = capture->ClientToScreen(TPoint{0, 0});
  const RECT bounds = Bounds(origin.X, origin.Y, capture->Width(), capture->Height());
  // PtInRect leaves out the right and bottom edges: with a left edge at 100 and a width of 50, x =
  // 149 is inside and 150 outside.
  if (PtInRect(&bounds, p)) return;
  if (capture->MouseCapture() && capture != Receiver) capture->Perform(CM_MOUSELEAVE, 0, 0);
  if (TWinControl* window = FindVCLWindow(p)) {
    const TPoint client = window->ScreenToClient(p);
    if (TControl* target = window->ControlAtPos(client, false, false))
      target->Perform(CM_MOUSEENTER, 0, 0);
  }
}

void TMouseTracker::CompleteLeave(TControl* Control, bool LeftDuringPress) {
  if (LeftDuringPress) Control->Perform(CM_MOUSELEAVE, 0, 0);
}

}  // namespace veneer
