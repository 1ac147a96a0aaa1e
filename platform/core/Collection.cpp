/*
 * Keeps an ordered list of owned items in step with the link each item holds to its collection.
 * Items join and leave through SetCollection, which calls InsertItem and RemoveItem, so
 * constructing an item adds it and deleting it takes it out. Changes end in Update, which is held
 * back while FUpdateCount is above zero; TCollectionUpdate brackets a batch so that it is reported
 * once at the end.
 */
#include "platform/core/Collection.h"

#include <algorithm>
#include <exception>

#include "platform/core/ListPrivate.h"
#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"

namespace veneer {

namespace {

[[noreturn]] void ListIndexError(Integer Index) {
  throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
}

}  // namespace

// --- TCollectionItem -------------------------------------------------------------------------

TCollectionItem::TCollectionItem(TCollection* Collection) { SetCollection(Collection); }

// Leaving the collection here is what lets the loops that delete FItems.back() come to an end. The
// derived part of the item is already destroyed when Notify receives it.
TCollectionItem::~TCollectionItem() { SetCollection(nullptr); }

void TCollectionItem::SetCollection(TCollection* Value) {
  if (FCollection == Value) return;
  // The old collection lets go first, since RemoveItem clears FCollection and InsertItem then sets
  // it. A moved item goes to the end of the new list and gets a new ID.
  if (FCollection != nullptr) FCollection->RemoveItem(this);
  if (Value != nullptr) Value->InsertItem(this);
}

Integer TCollectionItem::Index() const {
  return FCollection == nullptr ? -1 : IndexIn(FCollection->FItems, this);
}

void TCollectionItem::SetIndex(Integer Value) {
  const Integer current = Index();
  if (current < 0 || current == Value) return;
  auto& items = FCollection->FItems;
  // Checked before the erase, so a bad index leaves the list unchanged. Value is the final
  // position: moving A to 2 in A B C D gives B C A D.
  if (Value < 0 || Value >= Integer(items.size())) ListIndexError(Value);
  items.erase(items.begin() + current);
  items.insert(items.begin() + Value, this);
  Changed(true);
}

void TCollectionItem::SetDisplayName(const std::string&) { Changed(false); }

std::string TCollectionItem::GetDisplayName() const { return ClassName(); }

TPersistent* TCollectionItem::GetOwner() { return FCollection; }

std::string TCollectionItem::GetNamePath() {
  if (FCollection == nullptr) return ClassName();
  return FCollection->GetNamePath() + "[" + IntToStr(Index()) + "]";
}

void TCollectionItem::Changed(bool AllItems) {
  if (FCollection != nullptr && FCollection->FUpdateCount == 0)
    FCollection->Update(AllItems ? nullptr : this);
}

// --- TCollection -----------------------------------------------------------------------------

TCollection::TCollection(TClass ItemClass) : FItemClass(ItemClass) {}

TCollection::~TCollection() {
  // Keeps Update from being called while the items are deleted.
  FUpdateCount = 1;
  while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::Items(Integer Index) const {
  if (Index < 0 || Index >= Count()) ListIndexError(Index);
  return FItems[size_t(Index)];
}

TCollectionItem* TCollection::Add() {
  if (FItemClass == nullptr || FItemClass->NewItem == nullptr)
    throw EListError("Cannot create items of class " +
                     (FItemClass != nullptr ? FItemClass->Name : std::string("nil")));
  // Nothing is appended here, because an item enters the list through its own constructor.
  TObject* obj = FItemClass->NewItem(this);
  return static_cast<TCollectionItem*>(obj);
}

TCollectionItem* TCollection::Insert(Integer Index) {
  if (Index < 0 || Index > Count()) ListIndexError(Index);
  // The item is added at the end and then moved. The range check comes first, so a bad index
  // creates nothing.
  TCollectionItem* item = Add();
  item->SetIndex(Index);
  return item;
}

void TCollection::Delete(Integer Index) {
  TCollectionItem* item = Items(Index);
  // Sent while the item is still whole; its destructor then brings cnExtracting. Clear sends only
  // the latter.
  Notify(item, cnDeleting);
  delete item;
}

void TCollection::Clear() {
  if (FItems.empty()) return;
  const TCollectionUpdate update(*this);
  while (!FItems.empty()) delete FItems.back();
}

TCollectionItem* TCollection::FindItemID(Integer ID) const {
  for (TCollectionItem* item : FItems)
    if (item->FID == ID) return item;
  return nullptr;
}

void TCollection::Assign(TPersistent* Source) {
  auto* source = dynamic_cast<TCollection*>(Source);
  if (source == nullptr) {
    inherited::Assign(Source);
    return;
  }
  // Clear would otherwise delete the very items about to be copied.
  if (source == this) return;
  const TCollectionUpdate update(*this);
  Clear();
  for (Integer i = 0; i < source->Count(); ++i) Add()->Assign(source->Items(i));
}

void TCollection::BeginUpdate() { ++FUpdateCount; }

void TCollection::EndUpdate() {
  // The count stops at zero, so an unmatched call does no harm to later batches but still reports
  // a change.
  if (FUpdateCount > 0) --FUpdateCount;
  Changed();
}

std::string TCollection::GetNamePath() {
  TPersistent* owner = GetOwner();
  if (owner == nullptr) return ClassName();
  const std::string path = owner->GetNamePath();
  if (path.empty()) return ClassName();
  const std::string prop = PropName();
  if (prop.empty()) return ClassName();
  return path + "." + prop;
}

std::string TCollection::PropName() {
  TPersistent* owner = GetOwner();
  if (owner == nullptr) return {};
  // The name is found by looking for the owner's class property whose value is this collection.
  for (const TPropInfo* p : GetPropList(owner))
    if (p->Kind == pkClass && p->GetObject(owner) == this) return p->Name;
  return {};
}

void TCollection::Update(TCollectionItem*) {}

void TCollection::Changed() {
  if (FUpdateCount == 0) Update(nullptr);
}

void TCollection::Notify(TCollectionItem*, TCollectionNotification) {}

void TCollection::SetItemName(TCollectionItem*) {}

void TCollection::InsertItem(TCollectionItem* Item) {
  // List, link and ID are set before the hooks run, so they can use the item's index and ID.
  FItems.push_back(Item);
  Item->FCollection = this;
  Item->FID = FNextID++;
  SetItemName(Item);
  Notify(Item, cnAdded);
  Changed();
}

void TCollection::RemoveItem(TCollectionItem* Item) {
  // Sent before the erase, while the item still has its index; Update later sees the list without
  // it.
  Notify(Item, cnExtracting);
  std::erase(FItems, Item);
  Item->FCollection = nullptr;
  Changed();
}

// --- TOwnedCollection ------------------------------------------------------------------------

TOwnedCollection::TOwnedCollection(TPersistent* AOwner, TClass ItemClass)
    : TCollection(ItemClass), FOwner(AOwner) {}

TCollectionUpdate::~TCollectionUpdate() noexcept(false) {
  // An equal count means the scope ended normally, so an error from Update may leave the
  // destructor. During unwinding, a second exception escaping would terminate the program.
  if (std::uncaught_exceptions() == FExceptions) {
    FCollection.EndUpdate();
    return;
  }
  try {
    FCollection.EndUpdate();
  } catch (...) {
    // Unwinding from another error already; that one is reported.
  }
}

}  // namespace veneer
