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
  [[nodiscard]] TDIBImageIndex IndexMain() const { return FIndexMain; }
  void SetIndexMain(TDIBImageIndex Value) { SetLayoutValue(FIndexMain, ClampImageIndex(Value)); }
  [[nodiscard]] TDIBImageIndex IndexPointer() const { return FIndexPointer; }
  void SetIndexPointer(TDIBImageIndex Value) { SetLayoutValue(FIndexPointer, ClampImageIndex(Value)); }
  /// Position := Value clamped to Min..Max; the angle follows; then Changed.
  void SetPosition(Integer Value);
  /// The distance kept between the pointer's path and the control's edge.
  [[nodiscard]] Integer BorderSize() const { return FBorderSize; }
  void SetBorderSize(Integer Value) { SetLayoutValue(FBorderSize, Value); }
  [[nodiscard]] bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

  // --- state -------------------------------------------------------------------------------
  [[nodiscard]] const TKnobGeometry& Geometry() const { return FGeometry; }
  /// The pointer's direction, degrees clockwise from straight up.
  [[nodiscard]] TAngle PointerAngle() const { return FPointerAngle; }
  [[nodiscard]] Byte PointerOpacity() const { return FPointerOpacity; }

  /// The mouse's path: PointerAngle := Angle reduced below 360, Position from it, Changed.
  void SetPointerAngle(Integer Angle);
  void UpdateGeometry();
  /// Sizes the control to the body image plus one pixel each way (1 x 1 without a body).
  void ApplyAutoSize();

  // --- overrides ---------------------------------------------------------------------------
  void Loaded() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void ImageChanged(TDIBImageIndex Index, TDIBOperation Operation) override;
  void Paint() override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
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
  explicit TDIBKnob(TComponent* AOwner) : TCustomDIBKnob(AOwner) {}
};

}  // namespace veneer
