/*
 * Draws an image resampled to a given size, reusing the resampled pixels while the source memory
 * and both sizes stay the same.
 */
#include "controls/StretchedImage.h"

namespace veneer {

void TStretchedCopy::Draw(TAbstractSuperDIB& Target, TMemoryDIB& Image, Integer X, Integer Y,
                          Integer Width, Integer Height, std::optional<Byte> Opacity,
                          Integer VisibleWidth, Integer VisibleHeight) {
  // These limits also protect the casts to Word below, where 65536 would wrap to 0.
  if (Width < 1 || Height < 1 || Width > 65535 || Height > 65535) return;
  if (Int64(Width) * Height > kMaxStretchedPixels) return;
  if (VisibleWidth < 1 || VisibleHeight < 1 || !Image.Bits()) return;
  if (FSourceBits != Image.Bits() || FSourceWidth != Image.Width() ||
      FSourceHeight != Image.Height() || FCopy.Width() != Width || FCopy.Height() != Height) {
    // Cleared first, so that a resize or stretch that throws does not leave a half-made copy
    // counted as current.
    FSourceBits = nullptr;
    FCopy.Resize(Word(Width), Word(Height));
    FCopy.StretchFrom(Image);
    FSourceBits = Image.Bits();
    FSourceWidth = Image.Width();
    FSourceHeight = Image.Height();
  }
  // Settings can change while the pixels do not, so they are copied on every draw; the Opacity
  // override has to follow.
  Image.AssignPropertiesTo(&FCopy);
  if (Opacity) FCopy.SetOpacity(*Opacity);
  FCopy.Draw(X, Y, VisibleWidth, VisibleHeight, Target, 0, 0);
}

}  // namespace veneer
