#pragma once
// Collections: ordered lists of persistent items of one class, owned by the collection and
// stored in form streams as a property of the object that owns the collection.

#include <exception>
#include <string>
#include <vector>

#include "platform/core/Persistent.h"

namespace veneer {

class TCollection;

/// One item of a collection. Created with its collection (which then owns and frees it) or
/// with null (the creator owns it). Deleting an item takes it out of its collection.
class TCollectionItem : public TPersistent {
  VENEER_CLASS(TCollectionItem, TPersistent)

public:
  /// An item that joins Collection (null: none).
  explicit TCollectionItem(TCollection* Collection);
  TCollectionItem(const TCollectionItem&) = delete;
  TCollectionItem& operator=(const TCollectionItem&) = delete;
  /// Leaves the collection (after the derived destructors have run).
  ~TCollectionItem() override;

  /// The collection holding the item, null when none.
  [[nodiscard]] TCollection* Collection() const { return FCollection; }
  /// Moves the item to another collection (null: the caller takes it over).
  virtual void SetCollection(TCollection* Value);
  /// Position in the collection, -1 without one.
  [[nodiscard]] Integer Index() const;
  /// Moves the item to position Value; raises EListError "List index out of bounds (n)" when
  /// Value is outside the collection. Reports Changed(true) when it moved.
  virtual void SetIndex(Integer Value);
  /// A number unique within the collection, given when the item joins it.
  [[nodiscard]] Integer ID() const { return FID; }

  /// The name shown for the item: GetDisplayName.
  [[nodiscard]] std::string DisplayName() const { return GetDisplayName(); }
  /// The base only reports Changed(false); items that keep a name store it.
  virtual void SetDisplayName(const std::string& Value);
  /// The base gives the class name.
  [[nodiscard]] virtual std::string GetDisplayName() const;

  /// The collection holding the item.
  TPersistent* GetOwner() override;
  /// "OwnerPath.Property[Index]", the class name without a collection.
  std::string GetNamePath() override;

protected:
  /// Tells the collection that this item (AllItems false) or every item changed, unless the
  /// collection is inside BeginUpdate..EndUpdate.
  void Changed(bool AllItems);

private:
  friend class TCollection;
  TCollection* FCollection = nullptr;
  Integer FID = 0;
};

/// What Notify is told about an item.
enum TCollectionNotification { cnAdded, cnExtracting, cnDeleting };
VENEER_ENUM(TCollectionNotification, cnAdded, cnExtracting, cnDeleting)

/// An ordered list of items of ItemClass (a TCollectionItem class with its factory). The
/// collection owns its items. A collection whose items call back into the derived collection
/// from their destructors calls Clear() in its own destructor.
class TCollection : public TPersistent {
  VENEER_CLASS(TCollection, TPersistent)

public:
  /// An empty collection of items of ItemClass.
  explicit TCollection(TClass ItemClass);
  TCollection(const TCollection&) = delete;
  TCollection& operator=(const TCollection&) = delete;
  /// Frees every item (no Update reports).
  ~TCollection() override;

  /// The class of the items Add and Insert create.
  [[nodiscard]] TClass ItemClass() const { return FItemClass; }
  /// The number of items.
  [[nodiscard]] Integer Count() const { return Integer(FItems.size()); }
  /// The item at Index; raises EListError "List index out of bounds (n)".
  [[nodiscard]] TCollectionItem* Items(Integer Index) const;

  /// Creates a new item of ItemClass at the end.
  TCollectionItem* Add();
  /// Creates a new item of ItemClass at Index.
  TCollectionItem* Insert(Integer Index);
  /// Frees the item at Index; raises EListError when there is none.
  void Delete(Integer Index);
  /// Frees every item (inside one BeginUpdate..EndUpdate).
  void Clear();
  /// The item whose ID is ID, nullptr when none.
  [[nodiscard]] TCollectionItem* FindItemID(Integer ID) const;

  /// Replaces the items with copies of Source's items (each new item's Assign with the source
  /// item) when Source is a collection; otherwise the inherited assignment.
  void Assign(TPersistent* Source) override;

  /// Update reports are held back while the count is above 0; EndUpdate reports Changed.
  ///@{
  virtual void BeginUpdate();
  virtual void EndUpdate();
  ///@}
  /// The depth of BeginUpdate calls not yet ended.
  [[nodiscard]] Integer UpdateCount() const { return FUpdateCount; }

  /// "OwnerPath.Property" when the owner has a name path and a published property holding this
  /// collection; the class name otherwise.
  std::string GetNamePath() override;
  /// The published property of the owner that holds this collection, "" when none.
  [[nodiscard]] std::string PropName();

protected:
  friend class TCollectionItem;
  /// Reports a change of Item, or of every item when Item is null. The base does nothing.
  virtual void Update(TCollectionItem* Item);
  /// Reports Update(nullptr) unless inside BeginUpdate..EndUpdate.
  void Changed();
  /// Told when an item joins the collection (cnAdded), leaves it (cnExtracting), or is about
  /// to be freed by Delete (cnDeleting).
  virtual void Notify(TCollectionItem* Item, TCollectionNotification Action);
  /// Gives a new item a name; the base does nothing.
  virtual void SetItemName(TCollectionItem* Item);

private:
  void InsertItem(TCollectionItem* Item);
  void RemoveItem(TCollectionItem* Item);

  TClass FItemClass;
  std::vector<TCollectionItem*> FItems;
  Integer FUpdateCount = 0;
  Integer FNextID = 0;
};

/// A collection that knows the object owning it (for GetOwner and name paths).
class TOwnedCollection : public TCollection {
  VENEER_CLASS(TOwnedCollection, TCollection)

public:
  /// An empty collection of items of ItemClass, owned by AOwner.
  TOwnedCollection(TPersistent* AOwner, TClass ItemClass);
  /// The object owning the collection.
  ///@{
  TPersistent* GetOwner() override { return FOwner; }
  [[nodiscard]] TPersistent* Owner() const { return FOwner; }
  ///@}

private:
  TPersistent* FOwner;
};

/// BeginUpdate for a scope and EndUpdate at its end. When the scope ends by an exception, an
/// error raised by EndUpdate is dropped, so the first error is the one reported.
class TCollectionUpdate {
public:
  /// Begins an update of Collection.
  explicit TCollectionUpdate(TCollection& Collection)
      : FCollection(Collection), FExceptions(std::uncaught_exceptions()) {
    FCollection.BeginUpdate();
  }
  ~TCollectionUpdate() noexcept(false);
  TCollectionUpdate(const TCollectionUpdate&) = delete;
  TCollectionUpdate& operator=(const TCollectionUpdate&) = delete;

private:
  TCollection& FCollection;
  int FExceptions;
};

}  // namespace veneer
