#pragma once
// The two features that come with the framework: TMoveableDIB drags its control with the left
// mouse button or moves it with the arrow keys; THighlightDIB raises its control's Opacity while
// the control is hovered or focused. Neither ever sets Handled.

#include <string>

#include "framework/DIBFeature.h"

namespace veneer {

/// Drags the control (and through SetBounds its Children) horizontally, vertically or both,
/// cut to steps of SnapSize; the arrow keys move a focused control by SnapSize.
class TMoveableDIB : public TDIBFeature {
  VENEER_CLASS(TMoveableDIB, TDIBFeature)

public:
  /// Creates the feature with both directions allowed, no border band and a snap of 1.
  explicit TMoveableDIB(TComponent* AOwner);

  /// Whether a drag may move the control left and right.
  ///@{
  [[nodiscard]] bool AllowHorizontal() const { return FAllowHorizontal; }
  void SetAllowHorizontal(bool Value) { FAllowHorizontal = Value; }
  ///@}
  /// Whether a drag may move the control up and down.
  ///@{
  [[nodiscard]] bool AllowVertical() const { return FAllowVertical; }
  void SetAllowVertical(bool Value) { FAllowVertical = Value; }
  ///@}
  /// With a value above 0 only a press inside a band this wide along the control's edges
  /// starts a drag (the control is grabbed by its border); 0 lets every press start one.
  ///@{
  [[nodiscard]] Byte BorderSize() const { return FBorderSize; }
  void SetBorderSize(Byte Value) { FBorderSize = Value; }
  ///@}
  /// One arrow-key move, and the grid drag moves are cut to.
  ///@{
  [[nodiscard]] Byte SnapSize() const { return FSnapSize; }
  void SetSnapSize(Byte Value) { FSnapSize = Value; }
  ///@}

  /// True between the press that started a drag and its release.
  [[nodiscard]] bool Dragging() const { return FDragging; }
  /// The press position, in the control's coordinates, that the drag keeps under the pointer.
  ///@{
  [[nodiscard]] Integer DragX() const { return FDragX; }
  [[nodiscard]] Integer DragY() const { return FDragY; }
  ///@}

  [[nodiscard]] std::string FeatureDisplayName() const override { return "Moveable DIB"; }
  void HandleMessage(TMessage& Message, bool& Handled) override;

private:
  bool FDragging = false;
  Integer FDragX = 0;
  Integer FDragY = 0;
  bool FAllowVertical = true;
  bool FAllowHorizontal = true;
  Byte FBorderSize = 0;
  Byte FSnapSize = 1;
};

/// Raises the control's Opacity to HighlightOpacity while it is hovered or focused and puts the
/// value from before back afterwards. Serves TAbstractDIBControl descendants only.
class THighlightDIB : public TDIBFeature {
  VENEER_CLASS(THighlightDIB, TDIBFeature)

public:
  /// Creates the feature with a HighlightOpacity of 255.
  explicit THighlightDIB(TComponent* AOwner);

  /// The Opacity the control shows while hovered or focused.
  ///@{
  [[nodiscard]] Byte HighlightOpacity() const { return FHighlightOpacity; }
  void SetHighlightOpacity(Byte Value) { FHighlightOpacity = Value; }
  ///@}
  /// The control's Opacity from before the highlight, put back when it ends.
  [[nodiscard]] Byte SavedOpacity() const { return FSavedOpacity; }

  bool CanAttachTo(TObject* Control) override;
  [[nodiscard]] std::string FeatureDisplayName() const override { return "Highlight dib"; }
  void HandleMessage(TMessage& Message, bool& Handled) override;

private:
  Byte FSavedOpacity = 0;
  Byte FHighlightOpacity = 255;
};

}  // namespace veneer
