#pragma once
// Panels: TCustomPanel draws a bevelled, filled rectangle with a caption and hosts child
// controls; TPanel publishes it. Also the border styles shared with forms.

#include "platform/ui/Controls.h"

namespace veneer {

/// Border styles of forms; panels use the first two (TBorderStyle).
enum TFormBorderStyle { bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin };
VENEER_ENUM(TFormBorderStyle, bsNone, bsSingle, bsSizeable, bsDialog, bsToolWindow, bsSizeToolWin)
/// The border styles of panels (bsNone, bsSingle).
using TBorderStyle = TFormBorderStyle;

/// A bevel: none, lowered, raised, or a space of the bevel's width.
enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
VENEER_ENUM(TBevelCut, bvNone, bvLowered, bvRaised, bvSpace)

/// Widths in pixels.
///@{
using TBevelWidth = Integer;
using TBorderWidth = Integer;
///@}

/// Draws Width nested one-pixel frames inside Rect, top and left edges in TopColor, bottom and
/// right edges in BottomColor, and shrinks Rect by Width on every side.
void Frame3D(TCanvas* Canvas, TRect& Rect, TColor TopColor, TColor BottomColor, Integer Width);

/// A panel: an outer bevel, a border of BorderWidth pixels in the panel's colour, an inner
/// bevel, then the face with the caption aligned by Alignment and centred vertically. Children
/// are aligned inside the bevels and the border.
class TCustomPanel : public TCustomControl {
  VENEER_CLASS(TCustomPanel, TCustomControl)
public:
  /// A raised panel with a centred caption, no inner bevel, no border.
  explicit TCustomPanel(TComponent* AOwner);

  /// The caption's horizontal alignment. Each setter of the look repaints the panel (the bevel and
  /// border setters also realign the children).
  ///@{
  [[nodiscard]] TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  ///@}
  /// The inner bevel.
  ///@{
  [[nodiscard]] TBevelCut BevelInner() const { return FBevelInner; }
  void SetBevelInner(TBevelCut Value);
  ///@}
  /// The outer bevel.
  ///@{
  [[nodiscard]] TBevelCut BevelOuter() const { return FBevelOuter; }
  void SetBevelOuter(TBevelCut Value);
  ///@}
  /// The width of each bevel.
  ///@{
  [[nodiscard]] TBevelWidth BevelWidth() const { return FBevelWidth; }
  void SetBevelWidth(TBevelWidth Value);
  ///@}
  /// The border between the bevels, in pixels.
  ///@{
  [[nodiscard]] TBorderWidth BorderWidth() const { return FBorderWidth; }
  void SetBorderWidth(TBorderWidth Value);
  ///@}
  /// bsSingle gives the panel's window a one-pixel border; other styles count as bsSingle.
  ///@{
  [[nodiscard]] TBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TBorderStyle Value);
  ///@}
  /// Stored and published; the panel itself does not use it.
  ///@{
  [[nodiscard]] bool FullRepaint() const { return FFullRepaint; }
  void SetFullRepaint(bool Value) { FFullRepaint = Value; }
  ///@}
  /// Stored and published; the panel itself does not use it.
  ///@{
  [[nodiscard]] bool Locked() const { return FLocked; }
  void SetLocked(bool Value) { FLocked = Value; }
  ///@}
  /// Stored and published; the panel itself does not use it.
  ///@{
  [[nodiscard]] bool ParentBackground() const { return FParentBackground; }
  void SetParentBackground(bool Value) { FParentBackground = Value; }
  ///@}
  /// Stored and published; the panel itself does not use it.
  ///@{
  [[nodiscard]] bool AutoSize() const { return FAutoSize; }
  void SetAutoSize(bool Value) { FAutoSize = Value; }
  ///@}

protected:
  /// Draws the bevels, the border, the face and the caption.
  void Paint() override;
  void AdjustClientRect(TRect& Rect) override;
  void CreateParams(TCreateParams& Params) override;

private:
  TAlignment FAlignment = taCenter;
  TBevelCut FBevelInner = bvNone;
  TBevelCut FBevelOuter = bvRaised;
  TBevelWidth FBevelWidth = 1;
  TBorderWidth FBorderWidth = 0;
  TBorderStyle FBorderStyle = bsNone;
  bool FFullRepaint = true;
  bool FLocked = false;
  bool FParentBackground = false;
  bool FAutoSize = false;
};

/// The published panel.
class TPanel : public TCustomPanel {
  VENEER_CLASS(TPanel, TCustomPanel)
public:
  /// Creates the panel (see TCustomPanel).
  explicit TPanel(TComponent* AOwner) : TCustomPanel(AOwner) {}
};

}  // namespace veneer
