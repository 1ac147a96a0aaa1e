/*
 * Lends device contexts to the canvases of controls that draw themselves. During painting the DC
 * comes from outside and is only borrowed; a canvas used at another time fetches its own with
 * GetDC and owes it back to the window. TCanvasPaint wraps each call of Paint, so drawing code
 * finds the canvas locked and bound to the right DC.
 */
#include "platform/ui/Controls.h"

#include "platform/core/SysUtils.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/ControlsPrivate.h"
#include "platform/wm/WinUser.h"

namespace veneer {

using ui::IsDestroying;

namespace {

/// Lends a DC to a control's canvas while the control paints; the canvas lets go of it when
/// painting ends, thrown out of or not.
class TCanvasPaint {
public:
  TCanvasPaint(TControlCanvas& Canvas, HDC DC) : FCanvas(Canvas) {
    // A DC the canvas fetched itself goes back first; once another handle took its place, the
    // canvas would still hold it unreleased.
    FCanvas.FreeHandle();
    FCanvas.Lock();
    FCanvas.SetHandle(DC);
  }
  ~TCanvasPaint() {
    FCanvas.SetHandle(HDC{});
    FCanvas.Unlock();
  }
  TCanvasPaint(const TCanvasPaint&) = delete;
  TCanvasPaint& operator=(const TCanvasPaint&) = delete;

private:
  TControlCanvas& FCanvas;
};

}  // namespace

// --- TControlCanvas, TGraphicControl, TCustomControl -----------------------------------------

TControlCanvas::~TControlCanvas() { FreeHandle(); }

// Releases only a DC that CreateHandle fetched. A borrowed one leaves FDeviceContext null, so the
// call then does nothing.
void TControlCanvas::FreeHandle() {
  if (!FDeviceContext) return;
  HDC dc = FDeviceContext;
  FDeviceContext = HDC{};
  SetHandle(HDC{});
  ReleaseDC(FWindow, dc);
  FWindow = HWND{};
}

void TControlCanvas::CreateHandle() {
  if (FControl == nullptr) {
    TCanvas::CreateHandle();
    return;
  }
  if (auto* win = dynamic_cast<TWinControl*>(FControl)) {
    FWindow = win->Handle();
    FDeviceContext = GetDC(FWindow);
  } else {
    TWinControl* parent = FControl->Parent();
    if (parent == nullptr) throw EInvalidOperation(Format("Control '%s' has no parent window", FControl->Name().c_str()));
    FWindow = parent->Handle();
    FDeviceContext = GetDC(FWindow);
    // Shifts the parent's DC so the control draws from (0, 0): with Left at 30, x = 0 lands on the
    // parent's pixel 30. The clip below is given in these shifted coordinates, so it must follow.
    SetWindowOrgEx(FDeviceContext, -FControl->Left(), -FControl->Top(), nullptr);
    IntersectClipRect(FDeviceContext, 0, 0, FControl->Width(), FControl->Height());
  }
  SetHandle(FDeviceContext);
}

TGraphicControl::TGraphicControl(TComponent* AOwner)
    : TControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TGraphicControl::~TGraphicControl() = default;

void TGraphicControl::Paint() {}

void TGraphicControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    WMPaint(Message);
    return;
  }
  inherited::Dispatch(Message);
}

void TGraphicControl::WMPaint(TMessage& Message) {
  // A windowless control gets its DC in WParam; without one there is nothing to draw on.
  HDC dc(static_cast<std::uintptr_t>(Message.WParam));
  if (!dc || IsDestroying(this)) return;
  TCanvasPaint paint(*FCanvas, dc);
  Paint();
}

TCustomControl::TCustomControl(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {}

TCustomControl::~TCustomControl() { FCanvas->FreeHandle(); }

void TCustomControl::Paint() {}

void TCustomControl::Dispatch(TMessage& Message) {
  if (Message.Msg == WM_PAINT) {
    ui::TControlStateScope painting(FControlState, csCustomPaint);
    inherited::Dispatch(Message);
    return;
  }
  inherited::Dispatch(Message);
}

void TCustomControl::PaintWindow(HDC DC) {
  TCanvasPaint paint(*FCanvas, DC);
  Paint();
}

}  // namespace veneer
