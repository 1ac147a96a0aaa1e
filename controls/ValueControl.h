#pragma once
// The value model that the slider and the knob share: Min, Max and Position with their range
// rules, the three steps, Changed with the last reported position, the drag state, and the
// focus and mouse-up hooks. It is a C++ base of each control and adds no class to the published
// hierarchy: it registers no class of its own, so a control's published parent stays
// TCustomDIBControl.

#include "controls/ControlSetters.h"
#include "controls/SliderGeometry.h"
#include "framework/DIBControl.h"
#include "platform/wm/WinUser.h"
#include "platform/core/Events.h"
#include "platform/ui/AccessibleEvents.h"

namespace veneer {

/// The value model of the slider and the knob (see the file comment).
/// TSelf is the control itself (TCustomDIBSlider, TCustomDIBKnob); it provides
/// SetPosition(Integer), which clamps through ClampPosition and ends in Changed, and
/// UpdateGeometry() and ApplyAutoSize().
template <class TSelf>
class TValueControl : public TCustomDIBControl {
public:
  /// Min 0, Max 100, Position 0, steps 1 / 5 / 5.
  explicit TValueControl(TComponent* AOwner) : TCustomDIBControl(AOwner) {}

  /// The lowest value.
  [[nodiscard]] Integer Min() const { return FMin; }
  /// Min := Value; Max moves to Value + 1 when Value >= Max; Position follows into the range.
  void SetMin(Integer Value) {
    FMin = RangeMin(Value);
    if (FMin >= FMax) SetMax(FMin + 1);
    if (FPosition < FMin) Self().SetPosition(FMin);
    RangeChanged();
  }
  /// The highest value, always above Min.
  [[nodiscard]] Integer Max() const { return FMax; }
  /// Max := Value; Min moves to Value - 1 when Min >= Value; Position follows into the range.
  void SetMax(Integer Value) {
    FMax = RangeMax(Value);
    if (FMin >= FMax) SetMin(FMax - 1);
    if (FMax < FPosition) Self().SetPosition(FMax);
    RangeChanged();
  }
  /// The value, within Min..Max; TSelf's SetPosition writes it.
  [[nodiscard]] Integer Position() const { return FPosition; }
  /// The step of the arrow keys and the caps, 1..32767.
  [[nodiscard]] Word SmallChange() const { return FSmallChange; }
  /// Stores Value brought into 1..32767.
  void SetSmallChange(Word Value) { FSmallChange = RangeStep(Value); }
  /// The largest step of a press beside the slider's pointer, 1..32767.
  [[nodiscard]] Word LargeChange() const { return FLargeChange; }
  /// Stores Value brought into 1..32767.
  void SetLargeChange(Word Value) { FLargeChange = RangeStep(Value); }
  /// The step of Page Up and Page Down, 1..32767.
  [[nodiscard]] Word PageSize() const { return FPageSize; }
  /// Stores Value brought into 1..32767.
  void SetPageSize(Word Value) { FPageSize = RangeStep(Value); }

  /// Raised when Position has changed since it was last reported.
  TNotifyEvent OnChange;

  /// The pointer is being dragged.
  [[nodiscard]] bool PointerDragging() const { return FDragging; }
  /// The Position last reported by Changed.
  [[nodiscard]] Integer LastPosition() const { return FLastPosition; }

  /// Fires OnChange when Position differs from the last reported one, then remembers it.
  virtual void Changed() {
    // The value is noted before the handler runs, which may free the control.
    if (FLastPosition == FPosition) return;
    FLastPosition = FPosition;
    NotifyAccessible(*this, TAccessibleEvent::Value);
    if (OnChange) OnChange(this);
  }

  /// The pointer's look follows the focus: the base's DoEnter, then a repaint.
  void DoEnter() override {
    TCustomDIBControl::DoEnter();
    Invalidate();
  }
  /// The base's DoExit, then a repaint.
  void DoExit() override {
    TCustomDIBControl::DoExit();
    Invalidate();
  }
  /// Notes the stored Position as reported, so the first OnChange comes with a real change.
  void Loaded() override {
    TCustomDIBControl::Loaded();
    FLastPosition = FPosition;
  }

protected:
  /// Runs after Min or Max was set (and Position followed); nothing by default.
  virtual void RangeChanged() {}
  /// Value limited to Min..Max.
  [[nodiscard]] Integer ClampPosition(Integer Value) const {
    return Value < FMin ? FMin : Value > FMax ? FMax : Value;
  }
  /// Store, UpdateGeometry, Invalidate: the setters of what the layout depends on.
  template <class V>
  void SetLayoutValue(V& Field, V Value) {
    Field = Value;
    Self().UpdateGeometry();
    Invalidate();
  }
  /// Store and Invalidate: the setters of what only the drawing depends on.
  template <class V>
  void SetLookValue(V& Field, V Value) {
    StoreAndInvalidate(*this, Field, Value);
  }
  /// What follows a move of Position (and of what shows it): UpdateGeometry, Invalidate, then
  /// Changed, last, because its handler may free the control.
  void PositionMoved() {
    Self().UpdateGeometry();
    Invalidate();
    Changed();
  }
  /// Field := Value for the AutoSize setters; switched on, the control sizes itself to its
  /// images (ApplyAutoSize); the geometry follows.
  void SetAutoSizeField(bool& Field, bool Value) {
    Field = Value;
    if (Value) Self().ApplyAutoSize();
    Self().UpdateGeometry();
  }
  /// What follows a change of the image list: ApplyAutoSize when AutoSize is on, otherwise
  /// UpdateGeometry; then Invalidate.
  void FitToImages(bool AutoSize) {
    if (AutoSize) Self().ApplyAutoSize();
    else Self().UpdateGeometry();
    Invalidate();
  }
  /// Position moved by Delta through the control's SetPosition, saturated to Integer.
  void SetPositionBy(Int64 Delta) { Self().SetPosition(SaturateInteger(FPosition + Delta)); }
  /// The wheel steps Position by SmallChange per notch, up raising it, as a key step does;
  /// parts of a notch (fine-grained wheels) add up until they make a whole one.
  bool MouseWheel(TShiftState, Integer WheelDelta) override {
    FWheelRest += WheelDelta;
    const Integer notches = FWheelRest / WHEEL_DELTA;
    FWheelRest -= notches * WHEEL_DELTA;
    if (notches != 0) SetPositionBy(Int64(notches) * FSmallChange);
    return true;
  }
  /// Home and End go to Min and Max.
  void KeyToEnd(Word Key) {
    if (Key == VK_HOME) Self().SetPosition(FMin);
    else if (Key == VK_END) Self().SetPosition(FMax);
  }
  /// A drag ends on the release, which repaints the pointer if it was dragged.
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override {
    if (FDragging) Invalidate();
    FDragging = false;
    TCustomDIBControl::MouseUp(Button, Shift, X, Y);
  }

  // The stored values and the drag state, which the controls read and write directly; kept
  // out of the reference (they are the accessors' fields).
  /// \cond
  Integer FMin = 0, FMax = 100, FPosition = 0;
  Word FSmallChange = 1, FLargeChange = 5, FPageSize = 5;
  Integer FLastPosition = 0;
  bool FDragging = false;
  Integer FWheelRest = 0;
  /// \endcond

private:
  TSelf& Self() { return static_cast<TSelf&>(*this); }
};

}  // namespace veneer
