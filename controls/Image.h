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

  [[nodiscard]] TDIBImageIndex IndexImage() const { return FIndexImage; }
  void SetIndexImage(TDIBImageIndex Value);
  [[nodiscard]] TAngle Angle() const { return FAngle; }
  /// Degrees; values from 360 on are taken modulo 360.
  void SetAngle(TAngle Value);
  [[nodiscard]] double Scale() const { return FScale; }
  /// Percent, both axes; switches Stretch off.
  void SetScale(double Value);
  [[nodiscard]] bool AutoSize() const { return FAutoSize; }
  /// Switching it on switches Stretch off and sizes the control.
  void SetAutoSize(bool Value);
  [[nodiscard]] bool Center() const { return FCenter; }
  void SetCenter(bool Value);
  [[nodiscard]] bool Stretch() const { return FStretch; }
  /// Switching it on switches AutoSize off.
  void SetStretch(bool Value);

  /// With AutoSize and an image, sizes the control to the turned, scaled image; always
  /// repaints.
  virtual void UpdateSize();

  void ImageChanged(TDIBImageIndex Index, TDIBOperation Operation) override;
  void Paint() override;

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
  explicit TDIBImage(TComponent* AOwner) : TCustomDIBImage(AOwner) {}
};

}  // namespace veneer
