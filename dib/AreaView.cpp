#include "dib/AreaView.h"

namespace veneer {

void TAreaView::Aim(TAbstractSuperDIB& Source, TPoint Origin, const TRect& Clip) {
  // Only what Draw into the view reads: the pixels, their size, origin and clip.
  FOwnsBits = false;
  FBits = Source.Bits();
  FWidth = Source.Width();
  FHeight = Source.Height();
  FDrawOriginX = Origin.X;
  FDrawOriginY = Origin.Y;
  SetClipRect(Clip);
}

}  // namespace veneer
