/*
 * Paints a slider from rectangles computed beforehand, fetching each image just before it is
 * drawn. Track and overlay go through stretched copies that can outlive the call, while caps and
 * pointer are drawn directly at their own sizes. Later parts cover earlier ones, so the pointer
 * ends up on top.
 */
#include "controls/SliderPainter.h"


namespace veneer {

void PaintSlider(TAbstractSuperDIB& Target, TCustomDIBImageList* List, const TSliderGeometry& G,
                 const TSliderLook& Look, TSliderCopies* Copies) {
  TSliderCopies fresh;
  // Without Copies the local pair dies with the call, so track and overlay are stretched anew on
  // every paint.
  TSliderCopies& copies = Copies ? *Copies : fresh;
  TMemoryDIB* image = nullptr;
  // Draws whatever image points to at that moment, so it may only be called after a GetImage that
  // succeeded.
  const auto stretched = [&](TStretchedCopy& Copy, const TRect& R, std::optional<Byte> Opacity,
                             Int64 VisibleW, Int64 VisibleH) {
    const Int64 w = InclusiveWidth(R), h = InclusiveHeight(R);
    Copy.Draw(Target, *image, R.Left, R.Top, SaturateInteger(w), SaturateInteger(h), Opacity,
              SaturateInteger(VisibleW), SaturateInteger(VisibleH));
  };
  if (GetImage(List, Look.IndexMain, image))
    stretched(copies.Track, G.TrackRect, std::nullopt, InclusiveWidth(G.TrackRect),
              InclusiveHeight(G.TrackRect));
  if (GetImage(List, Look.IndexOverlay, image)) {
    Int64 w = InclusiveWidth(G.OverlayRect), h = InclusiveHeight(G.OverlayRect);
    if (!Look.WholeOverlay) {
      // The fill ends where the pointer starts.
      if (Look.SliderType == stHorizontal) w = Int64(Look.PointerPos) - Look.OverlayBorderX;
      else h = Int64(Look.PointerPos) - Look.OverlayBorderY;
    }
    stretched(copies.Overlay, G.OverlayRect, Look.OverlayOpacity, w, h);
  }
  if (GetImage(List, Look.IndexEnd1, image))
    image->Draw(G.End1Rect.Left, G.End1Rect.Top, image->Width(), image->Height(), Target, 0, 0);
  if (GetImage(List, Look.IndexEnd2, image))
    image->Draw(G.End2Rect.Left, G.End2Rect.Top, image->Width(), image->Height(), Target, 0, 0);
  if (GetImage(List, Look.IndexPointer, image)) {
    image->SetOpacity(Look.PointerOpacity);
    image->Draw(G.PointerRect.Left, G.PointerRect.Top, image->Width(), image->Height(), Target,
                0, 0);
  }
}

}  // namespace veneer
