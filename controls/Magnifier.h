#pragma once
// TDIBMagnifier: a windowless lens. It shows what lies beneath it in the container (the
// background and every control drawn before it), enlarged by Scale percent about the lens
// centre and turned by Angle, cut to the alpha of a mask image, blended with MagnifyOpacity and
// framed by a main image. Whenever anything under it is recomposed, it widens the repaint to
// its whole bounds.

#include "dib/MemoryDIB.h"
#include "framework/DIBControl.h"

namespace veneer {

/// The magnifier with all its behaviour; TDIBMagnifier publishes it.
class TCustomDIBMagnifier : public TCustomDIBControl {
  VENEER_CLASS(TCustomDIBMagnifier, TCustomDIBControl)

public:
  /// No images, scale 200, angle 0, opacity 255.
  explicit TCustomDIBMagnifier(TComponent* AOwner);

  /// The frame drawn over the lens.
  ///@{
  [[nodiscard]] TDIBImageIndex IndexMain() const { return FIndexMain; }
  void SetIndexMain(TDIBImageIndex Value);
  ///@}
  /// The image whose alpha shapes the lens.
  ///@{
  [[nodiscard]] TDIBImageIndex IndexMagnifyMask() const { return FIndexMagnifyMask; }
  void SetIndexMagnifyMask(TDIBImageIndex Value);
  ///@}
  /// The magnification of what lies under the lens.
  ///@{
  [[nodiscard]] double Scale() const { return FScale; }
  /// Percent. A scale of 0, or one too small to resample (or not a number), shows no view.
  void SetScale(double Value);
  ///@}
  /// Rotation of the magnified view.
  ///@{
  [[nodiscard]] TAngle Angle() const { return FAngle; }
  /// Degrees; values from 360 on are taken modulo 360.
  void SetAngle(TAngle Value);
  ///@}
  /// The opacity the magnified view is drawn with; repaints.
  ///@{
  [[nodiscard]] Byte MagnifyOpacity() const { return FMagnifyOpacity; }
  void SetMagnifyOpacity(Byte Value);
  ///@}

  /// When Rect meets the lens, Rect becomes the union of both: every lens pixel may depend on
  /// any pixel beneath it.
  void AdjustUpdateRect(TRect& Rect) override;
  /// Indexes follow a deleted image (a deleted image clears its index, an earlier one lowers it);
  /// any change repaints.
  void ImageChanged(TDIBImageIndex Index, TDIBOperation Operation) override;
  void Paint() override;

private:
  TDIBImageIndex FIndexMain = -1;
  TDIBImageIndex FIndexMagnifyMask = -1;
  double FScale = 200;
  TAngle FAngle = 0;
  Byte FMagnifyOpacity = 255;
  /// The magnified view, kept between paints.
  TMemoryDIB FView;
};

/// The published magnifier.
class TDIBMagnifier : public TCustomDIBMagnifier {
  VENEER_CLASS(TDIBMagnifier, TCustomDIBMagnifier)

public:
  /// Creates the magnifier (see TCustomDIBMagnifier).
  explicit TDIBMagnifier(TComponent* AOwner) : TCustomDIBMagnifier(AOwner) {}
};

}  // namespace veneer
