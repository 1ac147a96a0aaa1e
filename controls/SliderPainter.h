#pragma once
// Painting a slider from its layout: track, overlay, caps and pointer, each fetched from the
// image list at paint time.

#include "controls/SliderGeometry.h"
#include "controls/StretchedImage.h"
#include "resources/DIBImageList.h"

namespace veneer {

/// The indexes and settings a slider paints with.
struct TSliderLook {
  /// The image indexes of the two caps, the track, the overlay and the pointer.
  ///@{
  TDIBImageIndex IndexEnd1 = -1, IndexEnd2 = -1, IndexMain = -1, IndexOverlay = -1,
                 IndexPointer = -1;
  ///@}
  /// Horizontal or vertical.
  TSliderType SliderType = stHorizontal;
  /// The pointer's offset along the track.
  Integer PointerPos = 0;
  /// The overlay's insets from the track.
  ///@{
  Integer OverlayBorderX = 0, OverlayBorderY = 0;
  ///@}
  /// The opacity the overlay is blended with.
  Byte OverlayOpacity = 64;
  /// The pointer's opacity for this paint (255 while dragged, else the low value).
  Byte PointerOpacity = 196;
  /// Draw the whole overlay (design time) instead of the part before the pointer.
  bool WholeOverlay = false;
};

/// The stretched track and overlay a slider keeps between paints.
struct TSliderCopies {
  /// The stretched track and overlay.
  ///@{
  TStretchedCopy Track, Overlay;
  ///@}
  /// Makes the next paint stretch both again (after the image list changed).
  void Forget() {
    Track.Forget();
    Overlay.Forget();
  }
};

/// Draws the parts into Target in this order: the track stretched to TrackRect, the overlay
/// stretched to OverlayRect at OverlayOpacity up to the pointer, the caps and the pointer at
/// their own sizes. Images the list does not give are skipped. The pointer's opacity is set on
/// the list's shared view, so the entry keeps its own. Copies keeps the stretched track and
/// overlay between paints (fresh ones are made when it is null).
void PaintSlider(TAbstractSuperDIB& Target, TCustomDIBImageList* List, const TSliderGeometry& G,
                 const TSliderLook& Look, TSliderCopies* Copies = nullptr);

}  // namespace veneer
