#pragma once
// TDIBKnob: a windowless rotary knob. A body image is drawn centred in the control and a small
// pointer image circles the centre at the knob's angle; the value maps onto one turn. The user
// grabs the pointer and drags it around the centre, or uses the arrow and page keys.

#include "controls/KnobGeometry.h"
#include "controls/SliderGeometry.h"
#include "controls/StretchedImage.h"
#include "framework/DIBControl.h"

namespace veneer {

/// Steps of a knob: 1..32767.
using TKnobInc = Word;

/// The knob with all its behaviour; TDIBKnob publishes it.
class TCustomDIBKnob : public TCustomDIBControl {
  VENEER_CLASS(TCustomDIBKnob, TCustomDIBControl)

public:
  /// Min 0, Max 100, steps 1 / 5 / 5, no border, AutoSize on.
  explicit TCustomDIBKnob(TComponent* AOwner);

  // --- properties --------------------------------------------------------------------------
  [[nodiscard]] TDIBImageIndex IndexMain() const { return FIndexMain; }
  void SetIndexMain(TDIBImageIndex Value) { SetLayoutValue(FIndexMain, Value < -1 ? -1 : Value); }
  [[nodiscard]] TDIBImageIndex IndexPointer() const { return FIndexPointer; }
  void SetIndexPointer(TDIBImageIndex Value) {
    SetLayoutValue(FIndexPointer, Value < -1 ? -1 : Value);
  }
  [[nodiscard]] Integer Min() const { return FMin; }
  void SetMin(Integer Value);
  [[nodiscard]] Integer Max() const { return FMax; }
  void SetMax(Integer Value);
  [[nodiscard]] Integer Position() const { return FPosition; }
  /// Position := Value clamped to Min..Max; the angle follows; then Changed.
  void SetPosition(Integer Value);
  [[nodiscard]] TKnobInc SmallChange() const { return FSmallChange; }
  void SetSmallChange(TKnobInc Value) { FSmallChange = RangeStep(Value); }
  [[nodiscard]] TKnobInc PageSize() const { return FPageSize; }
  void SetPageSize(TKnobInc Value) { FPageSize = RangeStep(Value); }
  /// Stored; nothing of the knob uses it.
  [[nodiscard]] TKnobInc LargeChange() const { return FLargeChange; }
  void SetLargeChange(TKnobInc Value) { FLargeChange = RangeStep(Value); }
  /// The distance kept between the pointer's path and the control's edge.
  [[nodiscard]] Integer BorderSize() const { return FBorderSize; }
  void SetBorderSize(Integer Value) { SetLayoutValue(FBorderSize, Value); }
  [[nodiscard]] bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);

  TNotifyEvent OnChange;

  // --- state -------------------------------------------------------------------------------
  [[nodiscard]] const TKnobGeometry& Geometry() const { return FGeometry; }
  /// The pointer's direction, degrees clockwise from straight up.
  [[nodiscard]] TAngle PointerAngle() const { return FPointerAngle; }
  [[nodiscard]] bool PointerDragging() const { return FDragging; }
  [[nodiscard]] Byte PointerOpacity() const { return FPointerOpacity; }
  [[nodiscard]] Integer LastPosition() const { return FLastPosition; }

  /// Fires OnChange when Position differs from the last reported one, then remembers it.
  virtual void Changed();

  /// The mouse's path: PointerAngle := Angle reduced below 360, Position from it, Changed.
  void SetPointerAngle(Integer Angle);
  void UpdateGeometry();
  /// Sizes the control to the body image plus one pixel each way (1 x 1 without a body).
  void ApplyAutoSize();

  // --- overrides ---------------------------------------------------------------------------
  void Loaded() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void DoEnter() override;
  void DoExit() override;
  void ImageChanged(TDIBImageIndex Index, TDIBOperation Operation) override;
  void Paint() override;

protected:
  void KeyDown(Word& Key, TShiftState Shift) override;
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;

private:
  template <class V>
  void SetLayoutValue(V& Field, V Value) {
    Field = Value;
    UpdateGeometry();
    Invalidate();
  }
  void PositionToAngle() { FPointerAngle = KnobPositionToAngle(FMin, FMax, FPosition); }

  TDIBImageIndex FIndexMain = -1, FIndexPointer = -1;
  Integer FMin = 0, FMax = 100, FPosition = 0;
  TKnobInc FSmallChange = 1, FPageSize = 5, FLargeChange = 5;
  Integer FBorderSize = 0;
  bool FAutoSize = true;

  TKnobGeometry FGeometry;
  TAngle FPointerAngle = 0;
  bool FDragging = false;
  Byte FPointerOpacity = 196;
  Integer FLastPosition = 0;
  TStretchedCopy FBodyCopy;
};

/// The published knob.
class TDIBKnob : public TCustomDIBKnob {
  VENEER_CLASS(TDIBKnob, TCustomDIBKnob)

public:
  explicit TDIBKnob(TComponent* AOwner) : TCustomDIBKnob(AOwner) {}
};

}  // namespace veneer
