#pragma once
// Cells: named frame lists for animations. Each cell refers to an image of an image list by
// index and says how to draw it (angle, opacity, scale, auto-size).

#include <memory>

#include "resources/DIBImageList.h"

namespace veneer {

/// One frame: an image index and the settings it is drawn with. Plain fields: writing them has
/// no side effect.
class TDIBCell : public TCollectionItem {
  VENEER_CLASS(TDIBCell, TCollectionItem)

public:
  explicit TDIBCell(TCollection* Collection);

  /// From another cell, copies IndexImage only; anything else raises the cannot-assign error.
  void Assign(TPersistent* Source) override;

  bool AutoSize = false;
  TAngle Angle = 0;
  TDIBImageIndex IndexImage = -1;
  Byte Opacity = 255;
  double Scale = 100.0;
};

/// The cells of a TDIBCells component, owned by it.
class TDIBCellList : public TOwnedCollection {
  VENEER_CLASS(TDIBCellList, TOwnedCollection)

public:
  explicit TDIBCellList(TPersistent* AOwner);

  [[nodiscard]] TDIBCell* Items(Integer Index) const {
    return static_cast<TDIBCell*>(TCollection::Items(Index));
  }
  [[nodiscard]] TDIBCell* Add() { return static_cast<TDIBCell*>(TCollection::Add()); }
};

/// A component naming an ordered list of frames on one image list. Its cells follow the list
/// through a link: when entries are deleted the cell indexes move with them.
class TDIBCells : public TComponent {
  VENEER_CLASS(TDIBCells, TComponent)

public:
  explicit TDIBCells(TComponent* AOwner);
  /// Frees the link (its reports are suppressed by this component's destruction), then the cells.
  ~TDIBCells() override;

  [[nodiscard]] TDIBCellList* Cells() const { return FCells.get(); }
  [[nodiscard]] Integer Count() const { return FCells->Count(); }
  [[nodiscard]] TCustomDIBImageList* DIBImageList() const { return FLink->DIBImageList(); }
  void SetDIBImageList(TCustomDIBImageList* Value) { FLink->SetDIBImageList(Value); }
  [[nodiscard]] TDIBImageListLink* Link() const { return FLink.get(); }

  /// The image list's shared view of cell Index's image with the cell's angle, opacity, scale
  /// and auto-size applied (in that order); False for a bad cell index or when the list has no
  /// drawable image there. The view belongs to the list: draw it at once, do not keep it.
  bool GetCellDIB(Integer Index, TMemoryDIB*& DIB);

  /// The link's handler: on doDelete of ID, cells at ID become -1 and larger ones drop by one.
  virtual void ImageChanged(TObject* Sender, TDIBImageIndex ID, TDIBOperation Operation);

private:
  std::unique_ptr<TDIBCellList> FCells;
  std::unique_ptr<TDIBImageListLink> FLink;
};

}  // namespace veneer
