/*
 * Connects the image control's settings to the list's shared view: one function draws the picture,
 * the other measures it for AutoSize. Both fetch the view, work out the box and give up quietly
 * when there is no image or the box cannot be used.
 */
#include "controls/ImagePainter.h"

#include "dib/DIBError.h"
#include "dib/Rotation.h"

namespace veneer {

namespace {

// An unturned picture at 100 percent is drawn straight from the view, without a temporary.
bool DrawsDirectly(TAngle Angle, const TImagePlacement& Place) {
  return Angle % 360 == 0 && Place.ScaleX == 100.0 && Place.ScaleY == 100.0;
}

}  // namespace

void PaintImageControl(TAbstractSuperDIB& Target, TCustomDIBImageList* List, Integer Width,
                       Integer Height, const TImageLook& Look) {
  TMemoryDIB* view = nullptr;
  if (!GetImage(List, Look.IndexImage, view)) return;
  TImagePlacement place;
  try {
    place = PlaceImage(Width, Height, view->Width(), view->Height(), Look.Angle, Look.Scale,
                       Look.Stretch, Look.Center, Look.AutoSize);
  } catch (const EDIBError&) {
    return;  // a box beyond 32-bit sizes: nothing can be drawn
  }
  // The box limit guards the temporary surface, so a picture drawn directly is exempt from it.
  if (!DrawsDirectly(Look.Angle, place) && !IsRenderableBox(place.Box)) return;
  view->SetAutoSize(true);
  view->SetAngle(TAngle(Look.Angle % 360));
  view->SetScale(Look.Scale);
  if (Look.Stretch) {
    // Set after SetScale so that the separate percentages are the last scales the view receives.
    view->SetScaleX(place.ScaleX);
    view->SetScaleY(place.ScaleY);
  }
  view->Draw(place.X, place.Y, view->Width(), view->Height(), Target, 0, 0);
}

bool ImageControlAutoSize(TCustomDIBImageList* List, const TImageLook& Look, TPoint& Box) {
  TMemoryDIB* view = nullptr;
  if (Look.IndexImage < 0 || !GetImage(List, Look.IndexImage, view)) return false;
  try {
    Box = GetRotatedSize(view->Width(), view->Height(), TAngle(Look.Angle % 360), Look.Scale,
                         Look.Scale);
  } catch (const EDIBError&) {
    return false;
  }
  // The same exemption as in painting: an unturned image at 100 percent only needs a box that
  // isn't empty.
  if (Look.Angle % 360 == 0 && Look.Scale == 100.0) return Box.X > 0 && Box.Y > 0;
  return IsRenderableBox(Box);
}

}  // namespace veneer
