/*
 * Keeps an ordered list of animation frames that refer to an image list by number. Reports from
 * the image list arrive through the link and end in ImageChanged, which renumbers the cells.
 * GetCellDIB works the other way, fetching a cell's image and applying the cell's settings to it.
 */
#include "resources/DIBCells.h"

#include "platform/core/TypInfo.h"

namespace veneer {

TDIBCell::TDIBCell(TCollection* Collection) : TCollectionItem(Collection) {}

void TDIBCell::Assign(TPersistent* Source) {
  if (auto* cell = dynamic_cast<TDIBCell*>(Source)) {
    IndexImage = cell->IndexImage;
    return;
  }
  inherited::Assign(Source);
}

// The class passed here is what the base creates in Add, which is what makes the static casts in
// Items and Add valid.
TDIBCellList::TDIBCellList(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TDIBCell::StaticClass()) {}

TDIBCells::TDIBCells(TComponent* AOwner)
    : TComponent(AOwner),
      FCells(std::make_unique<TDIBCellList>(this)),
      FLink(std::make_unique<TDIBImageListLink>(this)) {
  // Calls the virtual method, so an override in a derived class receives the reports too.
  FLink->OnImageChange = [this](TObject* Sender, TDIBImageIndex ID, TDIBOperation Operation) {
    ImageChanged(Sender, ID, Operation);
  };
}

TDIBCells::~TDIBCells() {
  // Deleted directly, the component must still see itself as destroying when its link goes.
  Destroying();
  FLink.reset();
  FCells.reset();
}

bool TDIBCells::GetCellDIB(Integer Index, TMemoryDIB*& DIB) {
  if (Index < 0 || Index >= FCells->Count()) return false;
  const TDIBCell* cell = FCells->Items(Index);
  if (!GetImage(FLink->DIBImageList(), cell->IndexImage, DIB)) return false;
  // All four settings are written each time because the view is shared, and one left out could
  // carry over from the previous cell.
  DIB->SetAngle(cell->Angle);
  DIB->SetOpacity(cell->Opacity);
  DIB->SetScale(cell->Scale);
  DIB->SetAutoSize(cell->AutoSize);
  return true;
}

void TDIBCells::ImageChanged(TObject*, TDIBImageIndex ID, TDIBOperation Operation) {
  // Changed pixels need no action, since cells hold only an index.
  if (Operation != doDelete) return;
  for (Integer i = 0; i < FCells->Count(); ++i) {
    TDIBCell* cell = FCells->Items(i);
    TDIBImageIndex v = -1;
    // Deleting image 2 turns cell indexes 1, 2 and 5 into 1, -1 and 4.
    if (IndexAfterDelete(cell->IndexImage, ID, v)) cell->IndexImage = v;
  }
}

VENEER_BEGIN_PROPERTIES(TDIBCell)
  .Property("AutoSize", &TDIBCell::AutoSize, &TDIBCell::AutoSize)
  .Property("Angle", &TDIBCell::Angle, &TDIBCell::Angle)
  .Property("IndexImage", &TDIBCell::IndexImage, &TDIBCell::IndexImage)
  .Property("Opacity", &TDIBCell::Opacity, &TDIBCell::Opacity)
  .Property("Scale", &TDIBCell::Scale, &TDIBCell::Scale)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TDIBCells)
  .Property("Cells", &TDIBCells::Cells)
  .Property("DIBImageList", &TDIBCells::DIBImageList, &TDIBCells::SetDIBImageList)
VENEER_END_PROPERTIES

}  // namespace veneer
