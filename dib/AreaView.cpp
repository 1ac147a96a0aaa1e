#include "dib/AreaView.h"

namespace veneer {

void TAreaView::Aim(TAbstractSuperDIB& Source, TPoint Origin, const TRect& Clip) {
  ShareBits(Source);
  FDrawOriginX = Origin.X;
  FDrawOriginY = Origin.Y;
  SetClipRect(Clip);
}

}  // namespace veneer
