#pragma once
// Painting a knob from its layout: the body stretched to one pixel more than its image, then
// the pointer.

#include "controls/KnobGeometry.h"
#include "controls/StretchedImage.h"
#include "resources/DIBImageList.h"

namespace veneer {

/// Draws the body stretched to MainRect's inclusive size (w + 1 by h + 1) at MainRect's
/// top-left corner with the image's own settings, then the pointer at PointerRect's top-left
/// corner with PointerOpacity set on the list's shared view. Images the list does not give are
/// skipped. Body keeps the stretched body between paints (a fresh one is made when it is null).
void PaintKnob(TAbstractSuperDIB& Target, TCustomDIBImageList* List, const TKnobGeometry& G,
               TDIBImageIndex IndexMain, TDIBImageIndex IndexPointer, Byte PointerOpacity,
               TStretchedCopy* Body = nullptr);

}  // namespace veneer
