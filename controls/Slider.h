#pragma once
// TDIBSlider: a windowless slider made of up to five images (two end caps, a track stretched
// between them, an overlay that fills the track up to the pointer, a pointer), or a progress
// bar when it has no pointer image. The value moves by dragging the pointer, clicking the caps
// (one small step), clicking the track (a page toward the mouse, repeated while the button is
// held) and with the arrow and page keys.

#include "controls/SliderGeometry.h"
#include "controls/SliderPainter.h"
#include "controls/ValueControl.h"

namespace veneer {

/// Steps of a slider: 1..32767.
using TSliderInc = Word;

/// The slider with all its behaviour; TDIBSlider publishes it.
class TCustomDIBSlider : public TValueControl<TCustomDIBSlider> {
  VENEER_CLASS(TCustomDIBSlider, TValueControl<TCustomDIBSlider>)

public:
  /// Min 0, Max 100, steps 1 / 5 / 5, horizontal, AutoSize on, overlay opacity 64, pointer
  /// opacity 196; the base's mouse auto-repeat is switched on.
  explicit TCustomDIBSlider(TComponent* AOwner);

  // --- properties --------------------------------------------------------------------------
  /// The cap image at the track's start (left or top); -1 none. Each index setter clamps below -1
  /// to -1, then the geometry follows and the slider repaints.
  ///@{
  [[nodiscard]] TDIBImageIndex IndexEnd1() const { return FIndexEnd1; }
  void SetIndexEnd1(TDIBImageIndex Value) { SetIndex(FIndexEnd1, Value); }
  ///@}
  /// The cap image at the track's end (right or bottom); -1 none.
  ///@{
  [[nodiscard]] TDIBImageIndex IndexEnd2() const { return FIndexEnd2; }
  void SetIndexEnd2(TDIBImageIndex Value) { SetIndex(FIndexEnd2, Value); }
  ///@}
  /// The track image, stretched between the caps; -1 none.
  ///@{
  [[nodiscard]] TDIBImageIndex IndexMain() const { return FIndexMain; }
  void SetIndexMain(TDIBImageIndex Value) { SetIndex(FIndexMain, Value); }
  ///@}
  /// The overlay image drawn over the track, inset by OverlayBorderX and OverlayBorderY; -1 none.
  ///@{
  [[nodiscard]] TDIBImageIndex IndexOverlay() const { return FIndexOverlay; }
  void SetIndexOverlay(TDIBImageIndex Value) { SetIndex(FIndexOverlay, Value); }
  ///@}
  /// The pointer image that travels along the track; -1 none.
  ///@{
  [[nodiscard]] TDIBImageIndex IndexPointer() const { return FIndexPointer; }
  void SetIndexPointer(TDIBImageIndex Value) { SetIndex(FIndexPointer, Value); }
  ///@}

  /// Position := Value clamped to Min..Max; the pointer goes to the pixel of the requested
  /// value (so a request past Max puts it at the track's very end); then Changed.
  void SetPosition(Integer Value);
  /// Horizontal or vertical; the geometry follows.
  ///@{
  [[nodiscard]] TSliderType SliderType() const { return FSliderType; }
  void SetSliderType(TSliderType Value);
  ///@}
  /// Fits the cross size to the images (ApplyAutoSize) when switched on.
  ///@{
  [[nodiscard]] bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value);
  ///@}
  /// The overlay's inset from the track's left and right ends; the geometry follows.
  ///@{
  [[nodiscard]] Byte OverlayBorderX() const { return FOverlayBorderX; }
  void SetOverlayBorderX(Byte Value);
  ///@}
  /// The overlay's inset from the track's top and bottom; the geometry follows.
  ///@{
  [[nodiscard]] Byte OverlayBorderY() const { return FOverlayBorderY; }
  void SetOverlayBorderY(Byte Value);
  ///@}
  /// The opacity the overlay is blended with; repaints.
  ///@{
  [[nodiscard]] Byte OverlayOpacity() const { return FOverlayOpacity; }
  void SetOverlayOpacity(Byte Value);
  ///@}
  /// The pointer's shift across the track from its centred place; the geometry follows.
  ///@{
  [[nodiscard]] Integer PointerOffset() const { return FPointerOffset; }
  void SetPointerOffset(Integer Value);
  ///@}
  /// The opacity of the pointer while it is not dragged (then 255); repaints.
  ///@{
  [[nodiscard]] Byte PointerOpacityLow() const { return FPointerOpacityLow; }
  void SetPointerOpacityLow(Byte Value);
  ///@}
  /// Stored and published; nothing draws with it.
  ///@{
  [[nodiscard]] Byte PointerOpacityHigh() const { return FPointerOpacityHigh; }
  void SetPointerOpacityHigh(Byte Value);
  ///@}

  // --- state -------------------------------------------------------------------------------
  /// The five rectangles for the current size, images and pointer position.
  [[nodiscard]] const TSliderGeometry& Geometry() const { return FGeometry; }
  /// The pointer's offset from the track's start, in pixels.
  [[nodiscard]] Integer PointerPos() const { return FPointerPos; }
  /// Where in the pointer the drag grabbed it, from the pointer's top-left corner.
  [[nodiscard]] TPoint GrabOffset() const { return FGrabOffset; }
  /// The pixels the pointer can travel.
  [[nodiscard]] Integer TrackLength() const { return SliderTrackLength(FGeometry, FSliderType); }
  /// Value to pointer offset along the track and back, over Min..Max and TrackLength.
  ///@{
  [[nodiscard]] Integer PositionToPixel(Integer Value) const {
    return SliderPositionToPixel(TrackLength(), FMin, FMax, Value);
  }
  [[nodiscard]] Integer PixelToPosition(Integer Pixels) const {
    return SliderPixelToPosition(TrackLength(), FMin, FMax, Pixels);
  }
  ///@}

  /// Recomputes the five rectangles from the size and the images.
  void UpdateGeometry();
  /// Fits the cross size (height of a horizontal slider, width of a vertical one) to the caps
  /// and the track, at least Constraints' minimum.
  void ApplyAutoSize();
  /// Moves the pointer to Pixels along the track and the value with it (nothing when the
  /// pointer cannot travel).
  void DragTo(Integer Pixels);

  // --- overrides ---------------------------------------------------------------------------
  /// Applies AutoSize to the loaded slider and puts the pointer at Position.
  void Loaded() override;
  /// The base's SetBounds; then, once loaded, the pointer follows Position, the geometry is
  /// recomputed and the slider repaints.
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  /// Indexes follow a deleted image (a deleted image clears its index, an earlier one lowers it);
  /// then the size and geometry follow and the slider repaints.
  void ImageChanged(TDIBImageIndex Index, TDIBOperation Operation) override;
  void Paint() override;
  /// Track, overlay, ends and pointer, all drawn with Draw: true for the library's own class (the check box too, for the button).
  [[nodiscard]] bool PaintsWithDrawOnly() const override;

protected:
  /// The arrows along the slider's orientation move Position by SmallChange, Page Up and Page Down
  /// by PageSize.
  void KeyDown(Word& Key, TShiftState Shift) override;
  /// A press on the pointer (or, auto-repeating, in line with it) starts a drag; on a cap moves
  /// Position by SmallChange; elsewhere on the track pages toward the mouse by at most LargeChange.
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  /// While dragging, the pointer follows the mouse along the track and Position follows it.
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;

private:
  void SetIndex(TDIBImageIndex& Field, TDIBImageIndex Value) { SetLayoutValue(Field, ClampImageIndex(Value)); }

  TDIBImageIndex FIndexEnd1 = -1, FIndexEnd2 = -1, FIndexMain = -1, FIndexOverlay = -1,
                 FIndexPointer = -1;
  TSliderType FSliderType = stHorizontal;
  bool FAutoSize = true;
  Byte FOverlayBorderX = 0, FOverlayBorderY = 0, FOverlayOpacity = 64;
  Integer FPointerOffset = 0;
  Byte FPointerOpacityLow = 196, FPointerOpacityHigh = 0;

  TSliderGeometry FGeometry;
  Integer FPointerPos = 0;
  TPoint FGrabOffset;
  TSliderCopies FCopies;
};

/// The published slider.
class TDIBSlider : public TCustomDIBSlider {
  VENEER_CLASS(TDIBSlider, TCustomDIBSlider)

public:
  /// Creates the slider (see TCustomDIBSlider).
  explicit TDIBSlider(TComponent* AOwner) : TCustomDIBSlider(AOwner) {}
};

}  // namespace veneer
