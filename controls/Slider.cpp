/*
 * Turns keys, mouse presses and drags into a value between Min and Max and keeps the pointer's
 * pixel place beside it. FPosition and FPointerPos describe one state: SetPosition derives the
 * pixel from the value, DragTo the value from the pixel, and both end in PositionMoved.
 * UpdateGeometry builds from FPointerPos the rectangles that Paint draws and the mouse methods
 * test, so it has to run after a change of size, images or pointer place. The mapping between
 * values and pixels in turn reads the track length from those rectangles.
 */
#include "controls/Slider.h"

#include "controls/ControlProperties.h"
#include "controls/ImageSizes.h"
#include "platform/wm/WinUser.h"

namespace veneer {

VENEER_BEGIN_PROPERTIES(TDIBSlider)
  .Property("IndexEnd1", &TDIBSlider::IndexEnd1, &TDIBSlider::SetIndexEnd1)
  .Property("IndexEnd2", &TDIBSlider::IndexEnd2, &TDIBSlider::SetIndexEnd2)
  .Property("IndexMain", &TDIBSlider::IndexMain, &TDIBSlider::SetIndexMain)
  .Property("IndexOverlay", &TDIBSlider::IndexOverlay, &TDIBSlider::SetIndexOverlay)
  .Property("IndexPointer", &TDIBSlider::IndexPointer, &TDIBSlider::SetIndexPointer)
  .Property("Min", &TDIBSlider::Min, &TDIBSlider::SetMin)
  .Property("Max", &TDIBSlider::Max, &TDIBSlider::SetMax)
  .Property("Position", &TDIBSlider::Position, &TDIBSlider::SetPosition)
  .Property("SmallChange", &TDIBSlider::SmallChange, &TDIBSlider::SetSmallChange)
  .Property("LargeChange", &TDIBSlider::LargeChange, &TDIBSlider::SetLargeChange)
  .Property("PageSize", &TDIBSlider::PageSize, &TDIBSlider::SetPageSize)
  .Property("SliderType", &TDIBSlider::SliderType, &TDIBSlider::SetSliderType)
  .Property("AutoSize", &TDIBSlider::AutoSize, &TDIBSlider::SetAutoSize)
  .Property("OverlayBorderX", &TDIBSlider::OverlayBorderX, &TDIBSlider::SetOverlayBorderX)
  .Property("OverlayBorderY", &TDIBSlider::OverlayBorderY, &TDIBSlider::SetOverlayBorderY)
  .Property("OverlayOpacity", &TDIBSlider::OverlayOpacity, &TDIBSlider::SetOverlayOpacity)
  .Property("PointerOffset", &TDIBSlider::PointerOffset, &TDIBSlider::SetPointerOffset)
  .Property("PointerOpacityLow", &TDIBSlider::PointerOpacityLow, &TDIBSlider::SetPointerOpacityLow)
  .Property("PointerOpacityHigh", &TDIBSlider::PointerOpacityHigh, &TDIBSlider::SetPointerOpacityHigh)
  .Property("OnChange", &TDIBSlider::OnChange, &TDIBSlider::OnChange);
  PublishDIBControl(veneerBuilder, peAlign | peConstraints);
VENEER_END_PROPERTIES

TCustomDIBSlider::TCustomDIBSlider(TComponent* AOwner) : TValueControl(AOwner) {
  SetAutoRepeat(true);
}

// --- setters ---------------------------------------------------------------------------------

void TCustomDIBSlider::SetPosition(Integer Value) {
  FPosition = ClampPosition(Value);
  // Takes the requested value, not the clamped one: with 0..100 and 202 pixels of travel, 100
  // gives 202 * 100 / 101 = 200, while 150 is cut to the full 202.
  FPointerPos = PositionToPixel(Value);
  PositionMoved();
}

// Layout values move the rectangles, so they go through SetLayoutValue; the opacities below change
// only the drawing and use SetLookValue.
void TCustomDIBSlider::SetSliderType(TSliderType Value) { SetLayoutValue(FSliderType, Value); }
void TCustomDIBSlider::SetOverlayBorderX(Byte Value) { SetLayoutValue(FOverlayBorderX, Value); }
void TCustomDIBSlider::SetOverlayBorderY(Byte Value) { SetLayoutValue(FOverlayBorderY, Value); }
void TCustomDIBSlider::SetPointerOffset(Integer Value) { SetLayoutValue(FPointerOffset, Value); }

void TCustomDIBSlider::SetOverlayOpacity(Byte Value) { SetLookValue(FOverlayOpacity, Value); }
void TCustomDIBSlider::SetPointerOpacityLow(Byte Value) { SetLookValue(FPointerOpacityLow, Value); }
void TCustomDIBSlider::SetPointerOpacityHigh(Byte Value) { SetLookValue(FPointerOpacityHigh, Value); }

void TCustomDIBSlider::SetAutoSize(bool Value) { SetAutoSizeField(FAutoSize, Value); }

// --- layout ----------------------------------------------------------------------------------

void TCustomDIBSlider::UpdateGeometry() {
  const TDIBImageList* list = DIBImageList();
  TSliderLayout layout{FSliderType, Width(), Height(), FOverlayBorderX, FOverlayBorderY,
                       FPointerOffset, FPointerPos};
  FGeometry = ComputeSliderGeometry(
      layout, {EntrySize(list, FIndexEnd1), EntrySize(list, FIndexEnd2),
               EntrySize(list, FIndexMain), EntrySize(list, FIndexPointer)});
}

void TCustomDIBSlider::ApplyAutoSize() {
  // SliderCrossSize measures the rectangles, so they must match the present images first.
  UpdateGeometry();
  Integer size = SliderCrossSize(FGeometry, FSliderType);
  if (FSliderType == stHorizontal) {
    if (size < Constraints()->MinHeight()) size = Constraints()->MinHeight();
    // A cross size of 0 leaves the control as it is, and an equal one is not set again.
    if (size > 0 && size != Height()) SetHeight(size);
  } else {
    if (size < Constraints()->MinWidth()) size = Constraints()->MinWidth();
    if (size > 0 && size != Width()) SetWidth(size);
  }
}

void TCustomDIBSlider::DragTo(Integer Pixels) {
  const Integer length = TrackLength();
  // Without travel PixelToPosition would answer Min, and a drag would lose the value.
  if (length <= 0) return;
  FPointerPos = Pixels < 0 ? 0 : Pixels > length ? length : Pixels;
  // With 0..100 and 202 pixels of travel, pixel 50 gives 101 * 50 / 202 = 25. The mapping clamps
  // to Min..Max itself, so the raw Pixels can be passed.
  FPosition = PixelToPosition(Pixels);
  PositionMoved();
}

// --- lifecycle -------------------------------------------------------------------------------

void TCustomDIBSlider::Loaded() {
  inherited::Loaded();
  // Fitting comes first, since it also refreshes the rectangles whose track length PositionToPixel
  // reads; UpdateGeometry then places the pointer at its new pixel.
  if (FAutoSize) ApplyAutoSize();
  FPointerPos = PositionToPixel(FPosition);
  UpdateGeometry();
}

void TCustomDIBSlider::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  if (Initializing()) return;
  FPointerPos = PositionToPixel(FPosition);
  UpdateGeometry();
  Invalidate();
}

void TCustomDIBSlider::ImageChanged(TDIBImageIndex Index, TDIBOperation Operation) {
  // A change to the list can alter the pixels behind the stretched track and overlay, so both
  // copies are dropped before the slider repaints.
  FCopies.Forget();
  if (Operation == doDelete) {
    TDIBImageIndex v = -1;
    if (IndexAfterDelete(FIndexEnd1, Index, v)) SetIndexEnd1(v);
    if (IndexAfterDelete(FIndexEnd2, Index, v)) SetIndexEnd2(v);
    if (IndexAfterDelete(FIndexMain, Index, v)) SetIndexMain(v);
    if (IndexAfterDelete(FIndexOverlay, Index, v)) SetIndexOverlay(v);
    if (IndexAfterDelete(FIndexPointer, Index, v)) SetIndexPointer(v);
  }
  FitToImages(FAutoSize);
}

void TCustomDIBSlider::Paint() {
  TAbstractSuperDIB* target = PaintDIB();
  if (target == nullptr) return;
  TSliderLook look{FIndexEnd1, FIndexEnd2, FIndexMain, FIndexOverlay, FIndexPointer, FSliderType,
                   FPointerPos, FOverlayBorderX, FOverlayBorderY, FOverlayOpacity,
                   FDragging ? Byte(255) : FPointerOpacityLow,
                   ComponentState().Contains(csDesigning)};
  PaintSlider(*target, DIBImageList(), FGeometry, look, &FCopies);
}

// --- input -----------------------------------------------------------------------------------

void TCustomDIBSlider::KeyDown(Word& Key, TShiftState Shift) {
  inherited::KeyDown(Key, Shift);
  const bool horizontal = FSliderType == stHorizontal;
  // The base gets Key by reference first, so the switch acts on whatever value it holds
  // afterwards.
  switch (Key) {
    case VK_LEFT: if (horizontal) SetPositionBy(-Int64(FSmallChange)); break;
    case VK_RIGHT: if (horizontal) SetPositionBy(FSmallChange); break;
    case VK_UP: if (!horizontal) SetPositionBy(-Int64(FSmallChange)); break;
    case VK_DOWN: if (!horizontal) SetPositionBy(FSmallChange); break;
    case VK_PRIOR: SetPositionBy(-Int64(FPageSize)); break;
    case VK_NEXT: SetPositionBy(FPageSize); break;
    default: KeyToEnd(Key); break;
  }
}

void TCustomDIBSlider::MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseDown(Button, Shift, X, Y);
  // Without a pointer image the control is a progress bar, and a press does nothing beyond the
  // base's handling.
  if (!IsValidIndex(DIBImageList(), FIndexPointer)) return;
  const TRect& pointer = FGeometry.PointerRect;
  const bool horizontal = FSliderType == stHorizontal;
  // Looks only along the track, both edges included, so a repeat can grab the pointer of a
  // horizontal slider even when the mouse is above or below it.
  const bool underPointer = horizontal ? pointer.Left <= X && X <= pointer.Right
                                       : pointer.Top <= Y && Y <= pointer.Bottom;
  // A press on the pointer grabs it; so does the auto-repeat once paging has brought the
  // pointer under the mouse.
  if (HitsRect(pointer, X, Y) || (IsAutoRepeating() && underPointer)) {
    StopAutoRepeat();
    FDragging = true;
    // MouseMove subtracts this offset, so the pointer does not jump when the drag starts.
    FGrabOffset = {X - pointer.Left, Y - pointer.Top};
    Invalidate();
    return;
  }
  if (HitsRect(FGeometry.End1Rect, X, Y)) {
    SetPositionBy(-Int64(FSmallChange));
  } else if (HitsRect(FGeometry.End2Rect, X, Y)) {
    SetPositionBy(FSmallChange);
  } else {
    // A page toward the mouse: the distance from the pointer's centre as a number of values,
    // at most LargeChange.
    const Int64 d = horizontal ? Int64(X) - pointer.Left - (Int64(pointer.Right) - pointer.Left) / 2
                               : Int64(Y) - pointer.Top - (Int64(pointer.Bottom) - pointer.Top) / 2;
    // With 0..100, 202 pixels of travel and a click 51 pixels from the centre, the page is 101 *
    // 51 / 202 = 25, which the default LargeChange cuts to 5.
    const Int64 step =
        std::min<Int64>(SliderPageStep(TrackLength(), FMin, FMax, SaturateInteger(d < 0 ? -d : d)), FLargeChange);
    SetPositionBy(d < 0 ? -step : step);
  }
}

void TCustomDIBSlider::MouseMove(TShiftState Shift, Integer X, Integer Y) {
  inherited::MouseMove(Shift, X, Y);
  if (!FDragging) return;
  // With the track starting at 10 and a grab 4 pixels into the pointer, a mouse at 64 asks for
  // pixel 50; DragTo clamps a mouse beyond either end.
  if (FSliderType == stHorizontal)
    DragTo(SaturateInteger(Int64(X) - FGeometry.TrackRect.Left - FGrabOffset.X));
  else
    DragTo(SaturateInteger(Int64(Y) - FGeometry.TrackRect.Top - FGrabOffset.Y));
}

// A derived class may override Paint with other drawing, so only an object that is exactly a
// TDIBSlider answers true.
bool TCustomDIBSlider::PaintsWithDrawOnly() const { return IsExactly<TDIBSlider>(); }

}  // namespace veneer
