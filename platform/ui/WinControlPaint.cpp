// TWinControl's painting: the paint handler, the windowless children's paint pass and its
// per-child hooks, erasing the background.

#include "platform/ui/Controls.h"

#include <algorithm>
#include <optional>

#include "platform/gdi/DCScope.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/ControlsPrivate.h"
#include "platform/wm/PaintScope.h"
#include "platform/wm/WinUser.h"

namespace veneer {

namespace {

void MoveWindowOrg(HDC DC, Integer DX, Integer DY) {
  POINT p{};
  GetWindowOrgEx(DC, &p);
  SetWindowOrgEx(DC, p.X - DX, p.Y - DY, nullptr);
}

}  // namespace

void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, FControlStyle.Contains(csOpaque) ? FALSE : TRUE);
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::PaintWindow(HDC DC) {
  TMessage m{WM_PAINT, WPARAM(DC.Value), 0, 0};
  DefaultHandler(m);
}

void TWinControl::PaintHandler(TMessage& Message) {
  HDC dc(static_cast<std::uintptr_t>(Message.WParam));
  std::optional<TPaintScope> paint;
  if (!dc) dc = paint.emplace(Handle()).DC();
  if (ControlCount() == 0) {
    PaintWindow(dc);
  } else {
    const TSavedDC saved(dc);
    Integer clip = SIMPLEREGION;
    for (Integer i = 0; i < ControlCount(); ++i) {
      const TControl* c = Controls(i);
      if (HidesBackground(c)) {
        clip = ExcludeClipRect(dc, c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight);
        if (clip == NULLREGION) break;
      }
    }
    if (clip != NULLREGION) PaintWindow(dc);
  }
  PaintControls(dc, nullptr);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  size_t i = 0;
  if (First != nullptr) {
    auto it = std::find(FControls.begin(), FControls.end(), First);
    if (it != FControls.end()) i = size_t(it - FControls.begin());
  }
  // A copy: a child's paint handler may change the list (a child it freed is skipped).
  const std::vector<TControl*> controls(FControls);
  for (; i < controls.size(); ++i) {
    TControl* c = controls[i];
    // Until a paint changed the list, the copy is the list itself.
    if ((i >= FControls.size() || FControls[i] != c) && !HasChild(c)) continue;
    const RECT r = c->BoundsRect();
    if (!InPaintArea(c) || !ShownForPaint(c) || !RectVisible(DC, &r)) continue;
    if (FControlState.Contains(csPaintCopy)) c->FControlState.Include(csPaintCopy);
    if (!PaintControl(DC, c)) continue;
    c->FControlState.Exclude(csPaintCopy);
  }
  for (TWinControl* w : FWinControls) {
    if (!ShownForPaint(w) || !w->FCtl3D || !w->FControlStyle.Contains(csFramed) || !InPaintArea(w))
      continue;
    HBRUSH shadow = CreateSolidBrush(COLORREF(ColorToRGB(clBtnShadow)));
    const RECT outer = Rect(w->FLeft - 1, w->FTop - 1, w->FLeft + w->FWidth, w->FTop + w->FHeight);
    FrameRect(DC, &outer, shadow);
    DeleteObject(shadow);
    HBRUSH light = CreateSolidBrush(COLORREF(ColorToRGB(clBtnHighlight)));
    const RECT inner = Rect(w->FLeft, w->FTop, w->FLeft + w->FWidth + 1, w->FTop + w->FHeight + 1);
    FrameRect(DC, &inner, light);
    DeleteObject(light);
  }
}

bool TWinControl::ShownForPaint(const TControl* Control) const { return Control->FVisible; }

bool TWinControl::HidesBackground(const TControl* Control) const {
  return Control->FControlStyle.Contains(csOpaque) && !Is<TWinControl>(Control) && ShownForPaint(Control);
}

bool TWinControl::InPaintArea(const TControl*) const { return true; }

bool TWinControl::PaintControl(HDC DC, TControl* Control) {
  {
    const TSavedDC saved(DC);
    MoveWindowOrg(DC, Control->FLeft, Control->FTop);
    IntersectClipRect(DC, 0, 0, Control->FWidth, Control->FHeight);
    Control->Perform(WM_PAINT, WPARAM(DC.Value), 0);
  }
  return HasChild(Control);
}

void TWinControl::WMPaint(TMessage& Message) {
  if (!FControlState.Contains(csCustomPaint) && FControls.empty()) DefaultHandler(Message);
  else PaintHandler(Message);
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  HDC dc(static_cast<std::uintptr_t>(Message.WParam));
  if (!dc) return;
  HBRUSH brush = CreateSolidBrush(COLORREF(ColorToRGB(FColor)));
  const RECT r = ClientRect();
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  Message.Result = 1;
}

}  // namespace veneer
