/*
 * Holds an image control's settings and turns changes to them into a new size or a repaint. The
 * setters for index, angle, scale and centring end in UpdateSize, which resizes only under
 * AutoSize and then invalidates. Paint passes the same fields on to PaintImageControl. AutoSize
 * and Stretch are never both on, as switching on either clears the other.
 */
#include "controls/Image.h"

#include "controls/ControlProperties.h"
#include "controls/ImagePainter.h"

namespace veneer {

VENEER_BEGIN_PROPERTIES(TDIBImage)
  .Property("IndexImage", &TDIBImage::IndexImage, &TDIBImage::SetIndexImage)
  .Property("Angle", &TDIBImage::Angle, &TDIBImage::SetAngle)
  .Property("Scale", &TDIBImage::Scale, &TDIBImage::SetScale)
  .Property("AutoSize", &TDIBImage::AutoSize, &TDIBImage::SetAutoSize)
  .Property("Center", &TDIBImage::Center, &TDIBImage::SetCenter)
  .Property("Stretch", &TDIBImage::Stretch, &TDIBImage::SetStretch);
  PublishDIBControl(veneerBuilder,
                    peAlign | peConstraints | peChildren | peCursor | peClicks | peResize);
VENEER_END_PROPERTIES

TCustomDIBImage::TCustomDIBImage(TComponent* AOwner) : TCustomDIBControl(AOwner) {}

void TCustomDIBImage::SetIndexImage(TDIBImageIndex Value) {
  FIndexImage = ClampImageIndex(Value);
  UpdateSize();
}

void TCustomDIBImage::SetAngle(TAngle Value) {
  FAngle = TAngle(Value % 360);
  UpdateSize();
}

void TCustomDIBImage::SetScale(double Value) {
  FScale = Value;
  SetStretch(false);
  UpdateSize();
}

void TCustomDIBImage::SetCenter(bool Value) {
  if (Value == FCenter) return;
  FCenter = Value;
  UpdateSize();
}

void TCustomDIBImage::SetAutoSize(bool Value) {
  if (Value == FAutoSize) return;
  FAutoSize = Value;
  if (Value) {
    // Written directly, as UpdateSize below already repaints.
    FStretch = false;
    UpdateSize();
  }
}

void TCustomDIBImage::SetStretch(bool Value) {
  FStretch = Value;
  // With false, SetAutoSize only clears its flag and never calls back, so the two setters cannot
  // recurse.
  if (Value) SetAutoSize(false);
  Invalidate();
}

void TCustomDIBImage::UpdateSize() {
  TPoint box;
  // Without a renderable box the test fails and the control keeps its current size.
  if (FAutoSize &&
      ImageControlAutoSize(DIBImageList(), TImageLook{FIndexImage, FAngle, FScale}, box))
    SetBounds(Left(), Top(), box.X, box.Y);
  Invalidate();
}

void TCustomDIBImage::ImageChanged(TDIBImageIndex Index, TDIBOperation Operation) {
  TDIBImageIndex v = -1;
  if (Operation == doDelete && IndexAfterDelete(FIndexImage, Index, v)) SetIndexImage(v);
  // Runs for other operations too, since a changed image may need another box.
  UpdateSize();
}

void TCustomDIBImage::Paint() {
  TAbstractSuperDIB* target = PaintDIB();
  if (target == nullptr) return;
  PaintImageControl(*target, DIBImageList(), Width(), Height(),
                    TImageLook{FIndexImage, FAngle, FScale, FAutoSize, FCenter, FStretch});
}

// A derived class may paint differently, so the exact class is required.
bool TCustomDIBImage::PaintsWithDrawOnly() const { return IsExactly<TDIBImage>(); }

}  // namespace veneer
