/*
 * Draws a knob in two layers from a finished layout, body first so that the pointer lies on top.
 */
#include "controls/KnobPainter.h"

#include "controls/SliderGeometry.h"

namespace veneer {

void PaintKnob(TAbstractSuperDIB& Target, TCustomDIBImageList* List, const TKnobGeometry& G,
               TDIBImageIndex IndexMain, TDIBImageIndex IndexPointer, Byte PointerOpacity,
               TStretchedCopy* Body) {
  TMemoryDIB* image = nullptr;
  if (GetImage(List, IndexMain, image)) {
    TStretchedCopy fresh;
    const Integer w = SaturateInteger(InclusiveWidth(G.MainRect));
    const Integer h = SaturateInteger(InclusiveHeight(G.MainRect));
    (Body ? *Body : fresh).Draw(Target, *image, G.MainRect.Left, G.MainRect.Top, w, h,
                                std::nullopt, w, h);
  }
  // Fetched only after the body is drawn, because this call may re-point the list's shared view.
  if (GetImage(List, IndexPointer, image)) {
    // Set on each paint, since the view is shared and may carry another opacity.
    image->SetOpacity(PointerOpacity);
    image->Draw(G.PointerRect.Left, G.PointerRect.Top, image->Width(), image->Height(), Target,
                0, 0);
  }
}

}  // namespace veneer
