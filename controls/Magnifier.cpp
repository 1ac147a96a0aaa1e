/*
 * Holds the lens's settings, widens repaints that touch it and gathers the images for PaintLens,
 * which does the drawing. The setters store a value and ask for a repaint; nothing is computed
 * until Paint reads the fields. AdjustUpdateRect keeps the view right when something beneath it
 * changes, and ImageChanged keeps both indexes on their images when the list loses an entry.
 */
#include "controls/Magnifier.h"

#include <algorithm>
#include <optional>

#include "controls/ControlProperties.h"
#include "controls/ControlSetters.h"
#include "controls/ImageSizes.h"
#include "controls/LensPainter.h"

namespace veneer {

VENEER_BEGIN_PROPERTIES(TDIBMagnifier)
  .Property("IndexMain", &TDIBMagnifier::IndexMain, &TDIBMagnifier::SetIndexMain)
  .Property("IndexMagnifyMask", &TDIBMagnifier::IndexMagnifyMask, &TDIBMagnifier::SetIndexMagnifyMask)
  .Property("Scale", &TDIBMagnifier::Scale, &TDIBMagnifier::SetScale)
  .Property("Angle", &TDIBMagnifier::Angle, &TDIBMagnifier::SetAngle)
  .Property("MagnifyOpacity", &TDIBMagnifier::MagnifyOpacity, &TDIBMagnifier::SetMagnifyOpacity);
  PublishDIBControl(veneerBuilder, peConstraints | peChildren | peCursor | peClicks);
VENEER_END_PROPERTIES

TCustomDIBMagnifier::TCustomDIBMagnifier(TComponent* AOwner) : TCustomDIBControl(AOwner) {}

void TCustomDIBMagnifier::SetIndexMain(TDIBImageIndex Value) {
  StoreAndInvalidate(*this, FIndexMain, ClampImageIndex(Value));
}

void TCustomDIBMagnifier::SetIndexMagnifyMask(TDIBImageIndex Value) {
  StoreAndInvalidate(*this, FIndexMagnifyMask, ClampImageIndex(Value));
}

void TCustomDIBMagnifier::SetScale(double Value) { StoreAndInvalidate(*this, FScale, Value); }
// The remainder is taken before storing, so 450 is kept as 90 and 360 as 0.
void TCustomDIBMagnifier::SetAngle(TAngle Value) { StoreAndInvalidate(*this, FAngle, TAngle(Value % 360)); }
void TCustomDIBMagnifier::SetMagnifyOpacity(Byte Value) { StoreAndInvalidate(*this, FMagnifyOpacity, Value); }

void TCustomDIBMagnifier::AdjustUpdateRect(TRect& Rect) {
  const TRect lens = BoundsRect();
  // The comparisons are strict, so an empty rectangle or one that only shares an edge does not
  // meet the lens: a Rect ending at 50 beside a lens starting at 50 gives 50 < 50 and stays as it
  // was.
  const bool meets = std::max(Rect.Left, lens.Left) < std::min(Rect.Right, lens.Right) &&
                     std::max(Rect.Top, lens.Top) < std::min(Rect.Bottom, lens.Bottom);
  if (!meets) return;
  Rect = {std::min(Rect.Left, lens.Left), std::min(Rect.Top, lens.Top),
          std::max(Rect.Right, lens.Right), std::max(Rect.Bottom, lens.Bottom)};
}

void TCustomDIBMagnifier::ImageChanged(TDIBImageIndex Index, TDIBOperation Operation) {
  // The indexes are written directly, not through their setters; any change repaints.
  if (Operation != doChange) {
    for (TDIBImageIndex* field : {&FIndexMain, &FIndexMagnifyMask}) {
      TDIBImageIndex v = -1;
      // Written only when the index has to move: deleting image 3 turns 5 into 4 and 3 into -1.
      if (IndexAfterDelete(*field, Index, v)) *field = v;
    }
  }
  Invalidate();
}

void TCustomDIBMagnifier::Paint() {
  TAbstractSuperDIB* target = PaintDIB();
  if (target == nullptr) return;
  TDIBImageList* list = DIBImageList();
  // The list hands out one shared view, so the mask is fetched into a view of its own before
  // the frame re-points the list's.
  TMemoryDIB* image = nullptr;
  std::optional<TMemoryDIB> mask;
  if (GetImage(list, FIndexMagnifyMask, image)) mask.emplace(image);
  TMemoryDIB* frame = nullptr;
  // A failed fetch must reach PaintLens as null, whatever GetImage left in the pointer.
  if (!GetImage(list, FIndexMain, frame)) frame = nullptr;
  PaintLens(*target, FView, FScale, FAngle, FMagnifyOpacity, mask ? &*mask : nullptr, frame);
}

}  // namespace veneer
