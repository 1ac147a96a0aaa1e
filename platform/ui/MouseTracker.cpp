#include "platform/ui/MouseTracker.h"

#include <algorithm>

#include "platform/ui/ControlsPrivate.h"
#include "platform/ui/Forms.h"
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

TMouseTracker& TMouseTracker::Active() { return GetApplication()->FMouseTracker; }

bool TMouseTracker::Hears(const TControl* Control, const TControl* Capture) {
  return Control != nullptr && (Capture == nullptr || Capture == Control);
}

TMouseTracker::TEntered* TMouseTracker::Find(const TControl* Control) {
  const auto it = std::find_if(FEntered.begin(), FEntered.end(),
                               [Control](const TEntered& e) { return e.Control == Control; });
  return it == FEntered.end() ? nullptr : &*it;
}

void TMouseTracker::Enter(TControl* Control) {
  if (TEntered* e = Find(Control)) {
    if (e->Inside) return;
    e->Inside = true;
  } else {
    FEntered.push_back({Control, true});
  }
  Control->Perform(CM_MOUSEENTER, 0, 0);
}

void TMouseTracker::Leave(TControl* Control) {
  if (TEntered* e = Find(Control)) {
    e->Inside = false;
  } else {
    return;
  }
  Control->Perform(CM_MOUSELEAVE, 0, 0);
  // Freed by the handler: Forget has dropped it already. The capture is read after the
  // handler, as the control itself judged its hover by it.
  if (Find(Control) != nullptr && GetCaptureControl() != Control)
    std::erase_if(FEntered, [Control](const TEntered& e) { return e.Control == Control; });
}

bool TMouseTracker::Track() {
  POINT p{};
  GetCursorPos(&p);
  TControl* target = ControlUnder(p);
  TControl* capture = GetCaptureControl();
  // A leave is due for a remembered control the pointer is off: the last one unless it holds
  // the capture, then only the first after the pointer went out. The one the pointer just left
  // goes first; the others were held back by a capture that is gone now.
  std::vector<TControl*> due;
  if (FControl != target && Find(FControl) != nullptr) due.push_back(FControl);
  for (const TEntered& e : FEntered)
    if (e.Control != FControl) due.push_back(e.Control);
  for (TControl* c : due) {
    const TEntered* e = Find(c);
    if (e == nullptr || c == target || (c == capture && !e->Inside)) continue;
    Leave(c);
    target = ControlUnder(p);
    capture = GetCaptureControl();
  }
  if (FControl != target) {
    FControl = target;
    if (Hears(FControl, capture)) Enter(FControl);
  }
  return capture != nullptr;
}

void TMouseTracker::Forget(const TComponent* Component) {
  if (FControl != nullptr && static_cast<const TComponent*>(FControl) == Component)
    FControl = nullptr;
  std::erase_if(FEntered, [Component](const TEntered& e) {
    return static_cast<const TComponent*>(e.Control) == Component;
  });
}

void TMouseTracker::CompleteRelease(TWinControl* Receiver) {
  TControl* capture = GetCaptureControl();
  if (capture == nullptr) return;
  POINT p{};
  GetCursorPos(&p);
  const TPoint origin = capture->ClientToScreen(TPoint{0, 0});
  const RECT bounds = Bounds(origin.X, origin.Y, capture->Width(), capture->Height());
  if (PtInRect(&bounds, p)) return;
  TMouseTracker& tracker = Active();
  if (capture->MouseCapture() && capture != Receiver) tracker.Leave(capture);
  if (TWinControl* window = FindVCLWindow(p)) {
    const TPoint client = window->ScreenToClient(p);
    if (TControl* target = window->ControlAtPos(client, false, false)) tracker.Enter(target);
  }
}

void TMouseTracker::CompleteLeave(TControl* Control, bool LeftDuringPress) {
  if (LeftDuringPress) Active().Leave(Control);
}

}  // namespace veneer
