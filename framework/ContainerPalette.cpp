// The container's 8-bit output through its palette component, and the link to that component.

#include "framework/DIBContainer.h"

#include "platform/gdi/DCScope.h"
#include "platform/gdi/Gdi.h"

namespace veneer {

void TCustomDIBContainer::PaintPalettized(HDC DC, const TRect& Rect) {
  if (FPalette == nullptr) {
    BitBlt(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), FBufferDIB->Handle(), Rect.Left,
           Rect.Top, SRCCOPY);
    return;
  }
  const int caps = GetDeviceCaps(DC, RASTERCAPS);
  const bool table = FPalette->UseTable() && (caps & RC_PALETTE) && (caps & RC_DIBTODEV);
  const TSelectedPalette selected(DC, FPalette->Handle());
  if (table)
    FBufferDIB->Render8Bit(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), Word(Rect.Left),
                           Word(Rect.Top), SRCCOPY, *FPalette);
  else
    BitBlt(DC, Rect.Left, Rect.Top, Rect.Width(), Rect.Height(), FBufferDIB->Handle(), Rect.Left,
           Rect.Top, SRCCOPY);
}

void TCustomDIBContainer::PaletteNotification(TComponent* AComponent, TOperation Operation) {
  if (Operation == opInsert) {
    // Only a palette that has finished its constructor is recognised (it announces itself
    // again then); on removal the derived parts may be gone, so addresses are compared.
    if (auto* palette = dynamic_cast<TDIBPalette*>(AComponent)) FPalette = palette;
  } else if (AComponent == FPalette) {
    FPalette = nullptr;
  }
}

}  // namespace veneer
