#pragma once
// TDIBImage: one image of the image list as a windowless control, turned by a whole angle,
// scaled, stretched to the control or centred in it, or with the control sized to the turned,
// scaled image.

#include "framework/DIBControl.h"

namespace veneer {

/// The image control with all its behaviour; TDIBImage publishes it.
class TCustomDIBImage : public TCustomDIBControl {
  VENEER_CLASS(TCustomDIBImage, TCustomDIBControl)

public:
  /// No image, angle 0, scale 100, neither AutoSize nor Center nor Stretch.
  explicit TCustomDIBImage(TComponent* AOwner);

  /// The image of the list shown; -1 none.
  ///@{
  [[nodiscard]] TDIBImageIndex IndexImage() const { return FIndexImage; }
  void SetIndexImage(TDIBImageIndex Value);
  ///@}
  /// Rotation of the image about its centre.
  ///@{
  [[nodiscard]] TAngle Angle() const { return FAngle; }
  /// Degrees; values from 360 on are taken modulo 360.
  void SetAngle(TAngle Value);
  ///@}
  /// Scale of the image.
  ///@{
  [[nodiscard]] double Scale() const { return FScale; }
  /// Percent, both axes; switches Stretch off.
  void SetScale(double Value);
  ///@}
  /// The control takes the size of the turned, scaled image.
  ///@{
  [[nodiscard]] bool AutoSize() const { return FAutoSize; }
  /// Switching it on switches Stretch off and sizes the control.
  void SetAutoSize(bool Value);
  ///@}
  /// Centres the image in the control.
  ///@{
  [[nodiscard]] bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  ///@}
  /// The image fills the control.
  ///@{
  [[nodiscard]] bool Stretch() const { return FStretch; }
  /// Switching it on switches AutoSize off.
  void SetStretch(bool Value);
  ///@}

  /// With AutoSize and an image, sizes the control to the turned, scaled image; always
  /// repaints.
  virtual void UpdateSize();

  /// A deleted image clears IndexImage and a deleted earlier one lowers it; then UpdateSize.
  void ImageChanged(TDIBImageIndex Index, TDIBOperation Operation) override;
  void Paint() override;
  /// The image, drawn with Draw (turned and scaled through its temporary): true for the library's own class (the check box too, for the button).
  [[nodiscard]] bool PaintsWithDrawOnly() const override;

private:
  TDIBImageIndex FIndexImage = -1;
  TAngle FAngle = 0;
  double FScale = 100;
  bool FAutoSize = false;
  bool FCenter = false;
  bool FStretch = false;
};

/// The published image control.
class TDIBImage : public TCustomDIBImage {
  VENEER_CLASS(TDIBImage, TCustomDIBImage)

public:
  /// Creates the image control (see TCustomDIBImage).
  explicit TDIBImage(TComponent* AOwner) : TCustomDIBImage(AOwner) {}
};

}  // namespace veneer
