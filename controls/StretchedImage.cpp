#include "controls/StretchedImage.h"

namespace veneer {

void DrawStretchedCopy(TAbstractSuperDIB& Target, TMemoryDIB& Image, Integer X, Integer Y,
                       Integer Width, Integer Height, std::optional<Byte> Opacity,
                       Integer VisibleWidth, Integer VisibleHeight) {
  if (Width < 1 || Height < 1 || Width > 65535 || Height > 65535) return;
  if (Int64(Width) * Height > kMaxStretchedPixels) return;
  if (VisibleWidth < 1 || VisibleHeight < 1) return;
  TMemoryDIB copy{Word(Width), Word(Height)};
  copy.StretchFrom(Image);
  Image.AssignPropertiesTo(&copy);
  if (Opacity) copy.SetOpacity(*Opacity);
  copy.Draw(X, Y, VisibleWidth, VisibleHeight, Target, 0, 0);
}

}  // namespace veneer
