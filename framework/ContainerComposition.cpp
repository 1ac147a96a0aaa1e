// The container's composition: WM_PAINT, the update rectangle, the paint pass on the buffer
// through the toolkit's paint handler, and the copy to the window.

#include "framework/DIBContainer.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

#include "framework/DIBContainerPrivate.h"
#include "platform/core/Scope.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/Forms.h"
#include "platform/wm/PaintScope.h"
#include "platform/wm/WinUser.h"

namespace veneer {

using namespace container;

void TCustomDIBContainer::WMPaint(TMessage& Message) {
  TWMPaint paint(Message);
  HDC dc = paint.DC();
  const bool own = !dc;
  HWND wnd = Handle();
  std::optional<TPaintScope> scope;
  RECT painted = ClientRect();  // a DC without a paint structure: the whole client area
  if (own) {
    dc = scope.emplace(wnd).DC();
    painted = scope->Paint().rcPaint;
  }
  {
    TRect update = IsDesigning(this) ? ClientRect() : TRect(painted);
    for (Integer i = 0; i < ControlCount(); ++i)
      if (TAbstractDIBControl* c = AsDIBControl(Controls(i))) c->AdjustUpdateRect(update);
    // Only the part on the screen is composed.
    TPoint topLeft = ClientToScreen(TPoint{update.Left, update.Top});
    TPoint bottomRight = ClientToScreen(TPoint{update.Right, update.Bottom});
    topLeft.X = std::max(topLeft.X, 0);
    topLeft.Y = std::max(topLeft.Y, 0);
    bottomRight.X = std::min(bottomRight.X, Screen->Width());
    bottomRight.Y = std::min(bottomRight.Y, Screen->Height());
    topLeft = ScreenToClient(topLeft);
    bottomRight = ScreenToClient(bottomRight);
    update = Rect(topLeft.X, topLeft.Y, bottomRight.X, bottomRight.Y);
    update.Left = std::max(update.Left, 0);
    update.Top = std::max(update.Top, 0);
    update.Right = std::min({update.Right, Width(), kMaxBufferSide});
    update.Bottom = std::min({update.Bottom, Height(), kMaxBufferSide});
    FUpdateRect = update;
    if (!own || (update.Left == painted.Left && update.Top == painted.Top &&
                 update.Right == painted.Right && std::abs(update.Bottom - painted.Bottom) <= 2)) {
      Compose(Message, dc);
    } else {
      // The children widened the rectangle (or the screen cut it): compose it on the next
      // WM_PAINT, whose paint rectangle covers it.
      scope->End();
      ValidateRect(wnd, &painted);
      if (update.Left < update.Right && update.Top < update.Bottom)
        InvalidateRect(wnd, &update, FALSE);
    }
  }
}

void TCustomDIBContainer::Compose(TMessage& Message, HDC DC) {
  if (FUpdateRect.Left >= FUpdateRect.Right || FUpdateRect.Top >= FUpdateRect.Bottom) return;
  if (!IsLoading(this) && (FBufferDIB->Width() != BufferSide(Width()) ||
                           FBufferDIB->Height() != BufferSide(Height())))
    FBufferDIB->Resize(BufferSide(Width()), BufferSide(Height()));
  // The one place the framework's rectangles (right and bottom exclusive) meet the surface's
  // clip rectangle, which is inclusive on every side.
  FBufferDIB->SetClipRect(
      Rect(FUpdateRect.Left, FUpdateRect.Top, FUpdateRect.Right - 1, FUpdateRect.Bottom - 1));
  {
    // The toolkit's paint handler paints on the DC of WParam: the buffer's, for this pass.
    const TRestore<WPARAM> dc(Message.WParam, WPARAM(FBufferDIB->Handle().Value));
    const TRestore<bool> composing(FComposing, true);
    PaintHandler(Message);
  }
  CopyToWindow(DC, FUpdateRect);
}

bool TCustomDIBContainer::ShownForPaint(const TControl* Control) const {
  if (!FComposing) return inherited::ShownForPaint(Control);
  return Control->Visible() ||
         (IsDesigning(Control) && !Control->ControlStyle().Contains(csNoDesignVisible));
}

bool TCustomDIBContainer::HidesBackground(const TControl* Control) const {
  if (!FComposing) return inherited::HidesBackground(Control);
  // Windowed children too: a composition under them is not seen.
  return Control->ControlStyle().Contains(csOpaque) && ShownForPaint(Control);
}

bool TCustomDIBContainer::InPaintArea(const TControl* Control) const {
  if (!FComposing) return inherited::InPaintArea(Control);
  RECT bounds = Control->BoundsRect();
  const RECT update = FUpdateRect;
  RECT common{};
  if (IntersectRect(&common, &bounds, &update)) return true;
  // A windowed child is asked about for its 3-D frame, which lies one pixel around it: a
  // rectangle that meets only the frame renews it too. (The type test comes last: it costs
  // more than the rectangles.)
  if (!Is<TWinControl>(Control)) return false;
  InflateRect(&bounds, 1, 1);
  return IntersectRect(&common, &bounds, &update) != FALSE;
}

bool TCustomDIBContainer::PaintControl(HDC DC, TControl* Control) {
  TAbstractDIBControl* dibControl = AsDIBControl(Control);
  if (!FComposing || dibControl == nullptr) return inherited::PaintControl(DC, Control);
  if (Control->Width() > kMaxControlSide || Control->Height() > kMaxControlSide) return true;
  // An image control paints into the scratch surface or straight into the buffer, which its
  // WM_PAINT takes with PaintSurfaces or DirectTarget, not on the DC, so the DC needs no origin
  // or clip of its own for it.
  const auto alive = dibControl->FAlive;
  {
    const TRestore<const TAbstractDIBControl*> painting(FPaintingControl, dibControl);
    Control->Perform(WM_PAINT, WPARAM(DC.Value), 0);
  }
  return *alive;
}

TDIBPaintSurfaces TCustomDIBContainer::PaintSurfaces(const TAbstractDIBControl& Control) {
  if (FPaintingControl != &Control) return {};
  TWinDIB& scratch = ScratchOfSize(Word(Control.Width()), Word(Control.Height()));
  scratch.SetDefaults();
  scratch.UpdateDrawMethod();
  return {FBufferDIB.get(), &scratch};
}

TWinDIB& TCustomDIBContainer::ScratchOfSize(Word Width, Word Height) {
  const Word w = std::max<Word>(Width, 1), h = std::max<Word>(Height, 1);
  auto it = std::find_if(FScratch.begin(), FScratch.end(), [&](const auto& s) {
    return s->Width() == w && s->Height() == h;
  });
  if (it == FScratch.end()) {
    std::size_t kept = 0;
    for (const auto& s : FScratch) kept += std::size_t(s->Width()) * s->Height() * 4;
    if (FScratch.size() < kMaxScratchSurfaces &&
        kept + std::size_t(w) * h * 4 <= kMaxScratchBytes) {
      FScratch.push_back(std::make_unique<TWinDIB>());
    }
    it = FScratch.end() - 1;
    (*it)->Resize(w, h);
  }
  std::rotate(FScratch.begin(), it, it + 1);
  return *FScratch.front();
}

TAreaView* TCustomDIBContainer::DirectTarget(const TAbstractDIBControl& Control) {
  if (FPaintingControl != &Control || !FDirectPaint || FBufferDIB->Bits() == nullptr)
    return nullptr;
  // The step-by-step pass fetches the background with the buffer's own Draw; only when that
  // is a plain copy does the scratch surface start as exactly the pixels under the control.
  const TWinDIB& buffer = *FBufferDIB;
  const TRowCombiner copy{&TAbstractSuperDIB::CombineCopy, FBufferDIB.get()};
  if (buffer.DrawMethod() != copy || buffer.Angle() != 0 || buffer.ScaleX() != 100.0 ||
      buffer.ScaleY() != 100.0)
    return nullptr;
  // What the pass's final draw may change: the control's area within the buffer's clip
  // rectangle (the update rectangle), all inclusive.
  const TRect bounds = Control.BoundsRect();
  const TRect& clip = buffer.ClipRect();
  const TRect area{std::max(bounds.Left, clip.Left), std::max(bounds.Top, clip.Top),
                   std::min(bounds.Right - 1, clip.Right), std::min(bounds.Bottom - 1, clip.Bottom)};
  if (area.Left > area.Right || area.Top > area.Bottom) return nullptr;
  FDirectView.Aim(*FBufferDIB, TPoint{bounds.Left, bounds.Top}, area);
  return &FDirectView;
}

void TCustomDIBContainer::Paint() {
  const TRect& r = FUpdateRect;
  const TColor color = ColorToRGB(Color());
  if (r.Left == 0 && r.Top == 0 && r.Right == Width() && r.Bottom == Height())
    FBufferDIB->Fill(color);
  else
    FBufferDIB->FillRect(color, r.Left, r.Top, r.Right - r.Left, r.Bottom - r.Top);
}

void TCustomDIBContainer::CopyToWindow(HDC DC, const TRect& Rect) {
  if (!IsDesigning(this) && GetDeviceCaps(DC, BITSPIXEL) == 8) {
    PaintPalettized(DC, Rect);
    return;
  }
  BitBlt(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), FBufferDIB->Handle(), Rect.Left,
         Rect.Top, SRCCOPY);
}

}  // namespace veneer
