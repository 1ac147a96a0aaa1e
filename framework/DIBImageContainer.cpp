/*
 * Paints a container's background from an image list, centred or tiled, and repaints as the list
 * changes. The link object carries the connection: its change event arrives at ImageListChanged,
 * passes through the virtual ImageChanged and ends in an index update or Invalidate. Paint then
 * looks the image up afresh from the link's list and FIndexImage, so no image pointer is kept
 * between repaints.
 */
#include "framework/DIBImageContainer.h"

#include "platform/core/TypInfo.h"

namespace veneer {

VENEER_BEGIN_PROPERTIES(TDIBImageContainer)
  .Property("DIBImageList", &TDIBImageContainer::DIBImageList, &TDIBImageContainer::SetDIBImageList)
  .Property("IndexImage", &TDIBImageContainer::IndexImage, &TDIBImageContainer::SetIndexImage)
  .Property("TileMethod", &TDIBImageContainer::TileMethod, &TDIBImageContainer::SetTileMethod)
VENEER_END_PROPERTIES


TCustomDIBImageContainer::TCustomDIBImageContainer(TComponent* AOwner) : TDIBContainer(AOwner) {
  FImageListLink = std::make_unique<TDIBImageListLink>(this);
  FImageListLink->OnImageChange =
      TDIBOperationEvent::Bind(this, &TCustomDIBImageContainer::ImageListChanged);
  FIndexImage = -1;
}

TCustomDIBImageContainer::~TCustomDIBImageContainer() {
  Destroying();
  FImageListLink.reset();
}

TDIBImageList* TCustomDIBImageContainer::DIBImageList() const {
  // A linked list of some other class gives nullptr here, while Paint still uses it through the
  // link.
  return dynamic_cast<TDIBImageList*>(static_cast<TComponent*>(FImageListLink->DIBImageList()));
}

void TCustomDIBImageContainer::SetDIBImageList(TDIBImageList* Value) {
  FImageListLink->SetDIBImageList(Value);
}

void TCustomDIBImageContainer::SetIndexImage(TDIBImageIndex Value) {
  FIndexImage = Value;
  Invalidate();
}

void TCustomDIBImageContainer::SetTileMethod(TTileMethod Value) {
  FTileMethod = Value;
  Invalidate();
}

void TCustomDIBImageContainer::ImageChanged(TDIBImageIndex Index, TDIBOperation Operation) {
  if (Operation == doDelete) {
    TDIBImageIndex v = -1;
    // If image 2 goes while index 5 is shown, the index closes up to 4. A false result leaves both
    // index and panel alone.
    if (IndexAfterDelete(FIndexImage, Index, v)) SetIndexImage(v);
  } else if (Index == FIndexImage) {
    Invalidate();
  }
}

void TCustomDIBImageContainer::ImageListChanged(TObject*, TDIBImageIndex ID,
                                                TDIBOperation Operation) {
  ImageChanged(ID, Operation);
}

void TCustomDIBImageContainer::WndProc(TMessage& Message) {
  // Tiles paint the background themselves, so erasing first would be wasted work.
  if (Message.Msg == WM_ERASEBKGND && FTileMethod == tmTile &&
      !ComponentState().Contains(csDestroying))
    return;
  inherited::WndProc(Message);
}

void TCustomDIBImageContainer::Paint() {
  TMemoryDIB* image = nullptr;
  if (!GetImage(FImageListLink->DIBImageList(), FIndexImage, image)) {
    inherited::Paint();
    return;
  }
  if (FTileMethod != tmTile && (image->Width() != Width() || image->Height() != Height()))
    inherited::Paint();
  // A zero height would stop y += h from advancing, and the tile loop would never end; the width
  // check below does the same for x.
  if (image->Height() == 0) return;
  TWinDIB& buffer = *BufferDIB();
  const TRect& update = UpdateRect();
  const Integer w = image->Width();
  const Integer h = image->Height();
  if (FTileMethod != tmTile) {
    // A panel 100 wide and an image 30 wide give 50 - 15 = 35; an image 140 wide gives -20 and
    // overhangs both sides.
    image->Draw(Width() / 2 - w / 2, Height() / 2 - h / 2, w, h, buffer, 0, 0);
    return;
  }
  if (w == 0) return;
  for (Integer y = 0; y < Height(); y += h) {
    // With tiles 32 high and an update from 50 to 90, row 0 is skipped, rows 32 and 64 are drawn,
    // and 96 ends the loop.
    if (y + h <= update.Top) continue;
    if (y >= update.Bottom) break;
    for (Integer x = 0; x < Width(); x += w) {
      if (x + w <= update.Left) continue;
      if (x >= update.Right) break;
      image->Draw(x, y, w, h, buffer, 0, 0);
    }
  }
}

}  // namespace veneer
