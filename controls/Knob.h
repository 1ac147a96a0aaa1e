#pragma once
// TDIBKnob: a windowless rotary knob. A body image is drawn centred in the control and a small
// pointer image circles the centre at the knob's angle; the value maps onto one turn. The user
// grabs the pointer and drags it around the centre, or uses the arrow and page keys.

#include "controls/KnobGeometry.h"
#include "controls/SliderGeometry.h"
#include "controls/StretchedImage.h"
#include "controls/ValueControl.h"

namespace veneer {

/// Steps of a knob: 1..32767.
using TKnobInc = Word;

/// The knob with all its behaviour; TDIBKnob publishes it. Its LargeChange is stored and
/// published; nothing of the knob uses it.
class TCustomDIBKnob : public TValueControl<TCustomDIBKnob> {
  VENEER_CLASS(TCustomDIBKnob, TValueControl<TCustomDIBKnob>)

public:
  /// Min 0, Max 100, steps 1 / 5 / 5, no border, AutoSize on.
  explicit TCustomDIBKnob(TComponent* AOwner);

  // --- properties --------------------------------------------------------------------------
  /// The body image; -1 none. The geometry follows, and the knob repaints.
  ///@{
  [[nodiscard]] TDIBImageIndex IndexMain() const { return FIndexMain; }
  void SetIndexMain(TDIBImageIndex Value) { SetLayoutValue(FIndexMain, ClampImageIndex(Value)); }
  ///@}
  /// The pointer image that circles the body; -1 none. The geometry follows, and the knob repaints.
  ///@{
  [[nodiscard]] TDIBImageIndex IndexPointer() const { return FIndexPointer; }
  void SetIndexPointer(TDIBImageIndex Value) { SetLayoutValue(FIndexPointer, ClampImageIndex(Value)); }
  ///@}
  /// Position := Value clamped to Min..Max; the angle follows; then Changed.
  void SetPosition(Integer Value);
  /// The distance kept between the pointer's path and the control's edge.
  ///@{
  [[nodiscard]] Integer BorderSize() const { return FBorderSize; }
  void SetBorderSize(Integer Value) { SetLayoutValue(FBorderSize, Value); }
  ///@}
  /// Sizes the control to the body image (ApplyAutoSize) when switched on.
  ///@{
  [[nodiscard]] bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  ///@}

  // --- state -------------------------------------------------------------------------------
  /// The body and pointer rectangles for the current size, border and angle.
  [[nodiscard]] const TKnobGeometry& Geometry() const { return FGeometry; }
  /// The pointer's direction, degrees clockwise from straight up.
  [[nodiscard]] TAngle PointerAngle() const { return FPointerAngle; }
  /// The opacity of the pointer while the knob is neither focused nor dragged (then 255).
  [[nodiscard]] Byte PointerOpacity() const { return FPointerOpacity; }

  /// The mouse's path: PointerAngle := Angle reduced below 360, Position from it, Changed.
  void SetPointerAngle(Integer Angle);
  /// Recomputes Geometry from the size, the border, the angle and the two images.
  void UpdateGeometry();
  /// Sizes the control to the body image plus one pixel each way (1 x 1 without a body).
  void ApplyAutoSize();

  // --- overrides ---------------------------------------------------------------------------
  /// Applies AutoSize to the loaded knob and sets the angle from Position.
  void Loaded() override;
  /// The base's SetBounds, then the geometry follows.
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  /// Indexes follow a deleted image (a deleted image clears its index, an earlier one lowers it);
  /// then AutoSize or the geometry is applied and the knob repaints.
  void ImageChanged(TDIBImageIndex Index, TDIBOperation Operation) override;
  void Paint() override;
  /// Body and pointer, both drawn with Draw: true for the library's own class (the check box too, for the button).
  [[nodiscard]] bool PaintsWithDrawOnly() const override;

protected:
  /// Page Up and Page Down move Position by PageSize, the arrows by SmallChange (up and right
  /// increase it).
  void KeyDown(Word& Key, TShiftState Shift) override;
  /// A press on the pointer starts a drag.
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  /// While dragging, the pointer turns to the mouse's direction from the centre.
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  /// The geometry follows the range, and the knob repaints.
  void RangeChanged() override;

private:
  void PositionToAngle() { FPointerAngle = KnobPositionToAngle(FMin, FMax, FPosition); }

  TDIBImageIndex FIndexMain = -1, FIndexPointer = -1;
  Integer FBorderSize = 0;
  bool FAutoSize = true;

  TKnobGeometry FGeometry;
  TAngle FPointerAngle = 0;
  Byte FPointerOpacity = 196;
  TStretchedCopy FBodyCopy;
};

/// The published knob.
class TDIBKnob : public TCustomDIBKnob {
  VENEER_CLASS(TDIBKnob, TCustomDIBKnob)

public:
  /// Creates the knob (see TCustomDIBKnob).
  explicit TDIBKnob(TComponent* AOwner) : TCustomDIBKnob(AOwner) {}
};

}  // namespace veneer
