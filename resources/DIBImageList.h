#pragma once
// The image list: a component holding a form's images as an ordered collection of entries, each
// owning one memory surface and a display name, and the links through which its users learn of
// every change and removal of an entry and of the list's own destruction.

#include <memory>
#include <string>
#include <vector>

#include "dib/MemoryDIB.h"
#include "platform/core/Collection.h"
#include "platform/core/Component.h"
#include "platform/core/Events.h"

namespace veneer {

/// An index into an image list; -1 means no image.
using TDIBImageIndex = Integer;

/// What an image list reports about one entry.
enum TDIBOperation { doDelete, doChange };
VENEER_ENUM(TDIBOperation, doDelete, doChange)

/// A list's report: Sender is the link, ID the entry's index.
using TDIBOperationEvent =
    TMethodEvent<void(TObject* Sender, TDIBImageIndex ID, TDIBOperation Operation)>;

class TCustomDIBImageList;
class TDIBImageList;
class TDIBImageListLink;

/// One entry: an owned 1 x 1 surface to start with, whose changes the entry reports, and a
/// display name that starts as the class name.
class TDIBImagesItem : public TCollectionItem {
  VENEER_CLASS(TDIBImagesItem, TCollectionItem)

public:
  explicit TDIBImagesItem(TCollection* Collection);
  /// Reports doDelete while still in the collection at its index, frees the surface, then leaves
  /// the collection.
  ~TDIBImagesItem() override;

  [[nodiscard]] TMemoryDIB* DIB() const { return FDIB.get(); }
  /// Copies Value (pixels and settings) into the entry's own surface; nil raises the
  /// cannot-assign error and changes nothing.
  void SetDIB(TMemoryDIB* Value);

  void SetDisplayName(const std::string& Value) override;
  [[nodiscard]] std::string GetDisplayName() const override;

  /// The change handler of the entry's surface.
  virtual void DIBChanged(TObject* Sender);

private:
  std::unique_ptr<TMemoryDIB> FDIB;
  std::string FDisplayName;
};

/// The entries of an image list, owned by it.
class TDIBImages : public TOwnedCollection {
  VENEER_CLASS(TDIBImages, TOwnedCollection)

public:
  explicit TDIBImages(TCustomDIBImageList* AOwner);
  ~TDIBImages() override;

  [[nodiscard]] TDIBImagesItem* Items(Integer Index) const {
    return static_cast<TDIBImagesItem*>(TCollection::Items(Index));
  }
  [[nodiscard]] TDIBImagesItem* Add() { return static_cast<TDIBImagesItem*>(TCollection::Add()); }
  [[nodiscard]] TCustomDIBImageList* DIBImageList() const { return FDIBImageList; }

  /// Passes an entry's report to the owning list's links.
  virtual void ItemChanged(TCollectionItem* Item, TDIBOperation Operation);

private:
  TCustomDIBImageList* FDIBImageList;
};

/// The image list with all its behaviour; TDIBImageList is the class stored in forms.
class TCustomDIBImageList : public TComponent {
  VENEER_CLASS(TCustomDIBImageList, TComponent)

public:
  explicit TCustomDIBImageList(TComponent* AOwner);
  /// Detaches every link (last first; each receives doDelete for every index), then frees the
  /// entries, the link list and the shared view.
  ~TCustomDIBImageList() override;

  [[nodiscard]] TDIBImages* DIBImages() const { return FDIBImages.get(); }

  /// Points the list's shared view at entry Index and hands it out: the view shares the entry's
  /// pixels and copies its settings and size now. False, with DIB untouched, for an index out of
  /// range or an entry without pixel memory. The view belongs to the list; the next GetImage
  /// re-points it.
  bool GetImage(TDIBImageIndex Index, TMemoryDIB*& DIB);
  /// 0 <= Index < the entry count.
  [[nodiscard]] bool IsValidIndex(TDIBImageIndex Index) const;

  /// Registers Link (once) and reports doChange for every index to it.
  virtual void AddLink(TDIBImageListLink* Link);
  /// Calls DoImageChange on every link, in registration order.
  virtual void NotifyLinks(TObject* Sender, TDIBImageIndex ID, TDIBOperation Operation);
  /// Unregisters Link and reports doDelete for every index to it, ascending.
  virtual void RemoveLink(TDIBImageListLink* Link);

  [[nodiscard]] const std::vector<TDIBImageListLink*>& Links() const { return FLinks; }

private:
  std::unique_ptr<TDIBImages> FDIBImages;
  std::vector<TDIBImageListLink*> FLinks;
  std::unique_ptr<TMemoryDIB> FView;
};

/// The image list stored in forms.
class TDIBImageList : public TCustomDIBImageList {
  VENEER_CLASS(TDIBImageList, TCustomDIBImageList)

public:
  explicit TDIBImageList(TComponent* AOwner);
};

/// GetImage and IsValidIndex that also answer False when there is no list, so users can call
/// them through a link whose list is nil.
bool GetImage(TCustomDIBImageList* List, TDIBImageIndex Index, TMemoryDIB*& DIB);
[[nodiscard]] bool IsValidIndex(const TCustomDIBImageList* List, TDIBImageIndex Index);

/// A user's connection to an image list. The list reports every entry change and removal
/// through OnImageChange, except while the link's owner is being destroyed.
class TDIBImageListLink : public TPersistent {
  VENEER_CLASS(TDIBImageListLink, TPersistent)

public:
  /// AOwner is not owned; it may be nil.
  explicit TDIBImageListLink(TComponent* AOwner);
  /// Unregisters from the list (which reports doDelete for every index, normally suppressed).
  ~TDIBImageListLink() override;

  [[nodiscard]] TCustomDIBImageList* DIBImageList() const { return FDIBImageList; }
  /// Unregisters from the current list, stores Value and registers with it. Assigning the list
  /// already linked reports doDelete and then doChange for every index.
  void SetDIBImageList(TCustomDIBImageList* Value);
  [[nodiscard]] TComponent* Owner() const { return FOwner; }

  /// Fires OnImageChange unless the owner is being destroyed.
  virtual void DoImageChange(TDIBImageIndex ID, TDIBOperation Operation);
  /// DIBImageList := nil.
  void Detach() { SetDIBImageList(nullptr); }

  TDIBOperationEvent OnImageChange;

private:
  TComponent* FOwner;
  TCustomDIBImageList* FDIBImageList = nullptr;
};

/// An index as a user of a list stores it: anything below -1 means no image (-1).
[[nodiscard]] constexpr TDIBImageIndex ClampImageIndex(TDIBImageIndex Value) { return Value < -1 ? -1 : Value; }

/// The deletion rule of an index kept by a user of a list: an index equal to the deleted one
/// becomes -1, a greater one moves down by one. True when Index changes.
[[nodiscard]] constexpr bool IndexAfterDelete(TDIBImageIndex Index, TDIBImageIndex Deleted,
                                              TDIBImageIndex& Result) {
  if (Index == Deleted) Result = -1;
  else if (Index > Deleted) Result = Index - 1;
  else return false;
  return true;
}

}  // namespace veneer
