#pragma once
// Painting the image control's picture.

#include "controls/ImageGeometry.h"
#include "resources/DIBImageList.h"

namespace veneer {

/// What the image control draws with.
struct TImageLook {
  /// The image of the list; -1 none.
  TDIBImageIndex IndexImage = -1;
  /// Rotation, whole degrees.
  TAngle Angle = 0;
  /// Scale, percent.
  double Scale = 100;
  /// The image control's AutoSize, Center and Stretch.
  ///@{
  bool AutoSize = false, Center = false, Stretch = false;
  ///@}
};

/// Draws image IndexImage of List into the Width x Height Target: on the list's shared view
/// (which the next GetImage refreshes) it sets AutoSize, the angle and the scale (or the
/// stretch percentages), and draws the view with its top-left corner where PlaceImage puts the
/// box. A turned or scaled picture whose box is not renderable (IsRenderableBox) draws nothing.
void PaintImageControl(TAbstractSuperDIB& Target, TCustomDIBImageList* List, Integer Width,
                       Integer Height, const TImageLook& Look);

/// The box the image control takes with AutoSize: image IndexImage turned by Angle and scaled
/// by Scale. False when there is no image, or the box of a turned or scaled image is not
/// renderable.
bool ImageControlAutoSize(TCustomDIBImageList* List, const TImageLook& Look, TPoint& Box);

}  // namespace veneer
