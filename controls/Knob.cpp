/*
 * Keeps a knob's value, pointer angle and layout in step. SetPosition starts from a value and
 * derives the angle, while a drag goes through SetPointerAngle, which starts from the angle and
 * derives the value; both end in PositionMoved. UpdateGeometry caches the rectangles that Paint
 * draws and MouseDown tests, so it has to run after a change of size, images, border or angle.
 */
#include "controls/Knob.h"

#include "controls/ControlProperties.h"
#include "controls/ImageSizes.h"
#include "controls/KnobPainter.h"
#include "controls/SliderGeometry.h"
#include "dib/Rotation.h"
#include "platform/wm/WinUser.h"

namespace veneer {

// The start-drag event keeps the lower-case s of its published name; stored forms match
// property names without regard to case.
VENEER_BEGIN_PROPERTIES(TDIBKnob)
  .Property("IndexMain", &TDIBKnob::IndexMain, &TDIBKnob::SetIndexMain)
  .Property("IndexPointer", &TDIBKnob::IndexPointer, &TDIBKnob::SetIndexPointer)
  .Property("Min", &TDIBKnob::Min, &TDIBKnob::SetMin)
  .Property("Max", &TDIBKnob::Max, &TDIBKnob::SetMax)
  .Property("Position", &TDIBKnob::Position, &TDIBKnob::SetPosition)
  .Property("SmallChange", &TDIBKnob::SmallChange, &TDIBKnob::SetSmallChange)
  .Property("PageSize", &TDIBKnob::PageSize, &TDIBKnob::SetPageSize)
  .Property("LargeChange", &TDIBKnob::LargeChange, &TDIBKnob::SetLargeChange)
  .Property("BorderSize", &TDIBKnob::BorderSize, &TDIBKnob::SetBorderSize)
  .Property("AutoSize", &TDIBKnob::AutoSize, &TDIBKnob::SetAutoSize)
  .Property("OnChange", &TDIBKnob::OnChange, &TDIBKnob::OnChange);
  PublishDIBControl(veneerBuilder, peAlign, "OnstartDrag");
VENEER_END_PROPERTIES

TCustomDIBKnob::TCustomDIBKnob(TComponent* AOwner) : TValueControl(AOwner) {}

void TCustomDIBKnob::RangeChanged() {
  UpdateGeometry();
  Invalidate();
}

void TCustomDIBKnob::SetPosition(Integer Value) {
  FPosition = ClampPosition(Value);
  PositionToAngle();
  PositionMoved();
}

// Doesn't go through SetPosition, which would derive the angle again from the rounded value and
// could shift the pointer away from the mouse. The double modulo brings negative angles into
// 0..359: -90 gives -90, then 270, then 270.
void TCustomDIBKnob::SetPointerAngle(Integer Angle) {
  FPointerAngle = TAngle((Angle % 360 + 360) % 360);
  FPosition = KnobAngleToPosition(FMin, FMax, FPointerAngle);
  PositionMoved();
}

void TCustomDIBKnob::SetAutoSize(bool Value) { SetAutoSizeField(FAutoSize, Value); }

void TCustomDIBKnob::UpdateGeometry() {
  const TDIBImageList* list = DIBImageList();
  // An invalid index yields no size, which leaves that image's rectangle at -1 on all sides.
  FGeometry = ComputeKnobGeometry(Width(), Height(), FBorderSize, FPointerAngle,
                                  EntrySize(list, FIndexMain), EntrySize(list, FIndexPointer));
}

void TCustomDIBKnob::ApplyAutoSize() {
  UpdateGeometry();
  const TRect& m = FGeometry.MainRect;
  // MainRect.Right is Left plus the image width, so a 200-pixel body gives a width of 201. The
  // subtraction is done in 64 bits and then saturated, so extreme coordinates cannot overflow.
  // SetBounds recomputes the geometry for the new size.
  SetBounds(Left(), Top(), SaturateInteger(Int64(m.Right) - m.Left + 1),
            SaturateInteger(Int64(m.Bottom) - m.Top + 1));
}

void TCustomDIBKnob::Loaded() {
  inherited::Loaded();
  if (FAutoSize) ApplyAutoSize();
  // The angle is derived once the stored range and position are loaded, and the geometry comes
  // last because the pointer's rectangle depends on it.
  PositionToAngle();
  UpdateGeometry();
}

void TCustomDIBKnob::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  UpdateGeometry();
}

void TCustomDIBKnob::ImageChanged(TDIBImageIndex Index, TDIBOperation Operation) {
  // The cached stretched body may show the old image, so it is dropped whatever the operation.
  FBodyCopy.Forget();
  if (Operation == doDelete) {
    TDIBImageIndex v = -1;
    if (IndexAfterDelete(FIndexMain, Index, v)) SetIndexMain(v);
    if (IndexAfterDelete(FIndexPointer, Index, v)) SetIndexPointer(v);
  }
  FitToImages(FAutoSize);
}

void TCustomDIBKnob::Paint() {
  TAbstractSuperDIB* target = PaintDIB();
  if (target == nullptr) return;
  const Byte opacity = FDragging || Focused() ? Byte(255) : FPointerOpacity;
  PaintKnob(*target, DIBImageList(), FGeometry, FIndexMain, FIndexPointer, opacity, &FBodyCopy);
}

void TCustomDIBKnob::KeyDown(Word& Key, TShiftState Shift) {
  // Key is a reference, so a change made by the inherited call decides which case runs.
  inherited::KeyDown(Key, Shift);
  Int64 d = 0;
  switch (Key) {
    case VK_PRIOR: d = FPageSize; break;
    // Widened before negating, so the step becomes a true negative number.
    case VK_NEXT: d = -Int64(FPageSize); break;
    case VK_LEFT:
    case VK_DOWN: d = -Int64(FSmallChange); break;
    case VK_UP:
    case VK_RIGHT: d = FSmallChange; break;
    default: KeyToEnd(Key); return;
  }
  SetPositionBy(d);
}

void TCustomDIBKnob::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  if (HitsRect(FGeometry.PointerRect, X, Y)) {
    FDragging = true;
    // The pointer turns fully opaque while dragged, so it needs a repaint even before the mouse
    // moves.
    Invalidate();
  }
}

void TCustomDIBKnob::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  // Uses the same truncated centre as the geometry: a 201-pixel-wide knob turns about x = 100.
  if (FDragging) SetPointerAngle(AngleBetween(Width() / 2, Height() / 2, X, Y));
}

bool TCustomDIBKnob::PaintsWithDrawOnly() const { return IsExactly<TDIBKnob>(); }

}  // namespace veneer
