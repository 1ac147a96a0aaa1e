// Collections: items and their order, IDs, update reporting, assignment through the items,
// name paths, and items leaving their collection when they are freed.

#include <gtest/gtest.h>

#include "platform/core/Collection.h"
#include "platform/core/Component.h"
#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "tests/support/ExceptionMessage.h"

namespace veneer {
namespace {

// Copies its two values only from another TEntry. Any other source goes to the inherited Assign,
// the same one that rejects TPlain items in the assignment test.
class TEntry : public TCollectionItem {
  VENEER_CLASS(TEntry, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
  Integer Value = 0;
  std::string Label;
  void Assign(TPersistent* Source) override {
    if (auto* e = dynamic_cast<TEntry*>(Source)) {
      Value = e->Value;
      Label = e->Label;
      return;
    }
    inherited::Assign(Source);
  }
  std::string GetDisplayName() const override { return Label.empty() ? inherited::GetDisplayName() : Label; }
  // The label is stored before the inherited call, so whatever that call sets off already reads
  // the new name.
  void SetDisplayName(const std::string& Value) override {
    Label = Value;
    inherited::SetDisplayName(Value);
  }
  // Passing false reports this one item, which reaches Update as a non-null Item, logged for
  // example as "update 1".
  void Touch() { Changed(false); }
};

// An item class without Assign of its own.
class TPlain : public TCollectionItem {
  VENEER_CLASS(TPlain, TCollectionItem)
public:
  using TCollectionItem::TCollectionItem;
};

// Records Update and Notify calls.
class TEntries : public TOwnedCollection {
  VENEER_CLASS(TEntries, TOwnedCollection)
public:
  TEntries(TPersistent* AOwner, TClass ItemClass = TEntry::StaticClass())
      : TOwnedCollection(AOwner, ItemClass) {}
  // Clearing here, while the TEntries part still exists, lets Notify and Update reach the
  // overrides below and a live Log. From a base destructor the calls would no longer dispatch to
  // them.
  ~TEntries() override { Clear(); }
  // The cast is unchecked, so this must not be used on a collection built with another item class,
  // such as TPlain.
  TEntry* Entry(Integer i) const { return static_cast<TEntry*>(Items(i)); }
  std::vector<std::string> Log;

protected:
  // A null Item stands for a change to the collection as a whole.
  void Update(TCollectionItem* Item) override {
    Log.push_back(Item == nullptr ? "update all" : "update " + IntToStr(Item->Index()));
  }
  // Logs the ID, not the index, because an ID stays with its item when the order changes.
  void Notify(TCollectionItem* Item, TCollectionNotification Action) override {
    Log.push_back(EnumInfo<TCollectionNotification>().NameOf(Action) + " " + IntToStr(Item->ID()));
  }
};

class THolder : public TComponent {
  VENEER_CLASS(THolder, TComponent)
public:
  using TComponent::TComponent;
  TEntries* Entries() const { return FEntries.get(); }
  // Copies the contents of v into the holder's own collection; the pointer itself is not kept.
  void SetEntries(TEntries* v) { FEntries->Assign(v); }

private:
  std::unique_ptr<TEntries> FEntries = std::make_unique<TEntries>(this);
};

VENEER_BEGIN_PROPERTIES(THolder)
  .Property("Entries", &THolder::Entries, &THolder::SetEntries)
VENEER_END_PROPERTIES

using test::Message;

TEST(Collection, AddInsertDeleteKeepOrderAndUniqueIDs) {
  TEntries c(nullptr);
  auto* a = c.Add();
  auto* b = c.Add();
  // Inserting in front shifts a to index 1 and b to index 2, but IDs follow creation order, so
  // front gets ID 2.
  auto* front = c.Insert(0);
  EXPECT_EQ(c.Count(), 3);
  EXPECT_EQ(c.Items(0), front);
  EXPECT_EQ(c.Items(1), a);
  EXPECT_EQ(a->ClassType(), TEntry::StaticClass());
  EXPECT_EQ(b->Index(), 2);
  EXPECT_EQ(a->ID(), 0);
  EXPECT_EQ(front->ID(), 2);
  // Index 1 is a, with ID 0. The items left are front (ID 2) and b (ID 1).
  c.Delete(1);
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(c.FindItemID(0), nullptr);
  EXPECT_EQ(c.FindItemID(1), b);
  // IDs are never reused.
  EXPECT_EQ(c.Add()->ID(), 3);
  EXPECT_EQ(Message([&] { (void)c.Items(3); }), "List index out of bounds (3)");
  EXPECT_EQ(Message([&] { c.Delete(-1); }), "List index out of bounds (-1)");
  EXPECT_EQ(Message([&] { c.Insert(5); }), "List index out of bounds (5)");
  c.Clear();
  EXPECT_EQ(c.Count(), 0);
}

TEST(Collection, ItemsMoveWithSetIndexAndLeaveWhenFreed) {
  TEntries c(nullptr);
  auto* a = c.Add();
  auto* b = c.Add();
  auto* d = c.Add();
  d->SetIndex(0);
  EXPECT_EQ(c.Items(0), d);
  EXPECT_EQ(c.Items(1), a);
  EXPECT_EQ(c.Items(2), b);
  // With three items the last index is 2. The move is refused, not clamped, and a stays at 1.
  EXPECT_EQ(Message([&] { a->SetIndex(3); }), "List index out of bounds (3)");
  EXPECT_EQ(a->Index(), 1);
  // Deleting an item directly also takes it out of its collection: d, a, b becomes d, b, and b
  // moves from index 2 to 1.
  delete a;
  EXPECT_EQ(c.Count(), 2);
  EXPECT_EQ(b->Index(), 1);

  // An item may change collections, or leave to be owned by the caller.
  TEntries other(nullptr);
  b->SetCollection(&other);
  EXPECT_EQ(other.Items(0), b);
  EXPECT_EQ(c.Count(), 1);
  // An item created without a collection belongs to the caller, hence the unique_ptr.
  std::unique_ptr<TCollectionItem> loose(new TEntry(nullptr));
  EXPECT_EQ(loose->Index(), -1);
  EXPECT_EQ(loose->GetNamePath(), "TEntry");
}

TEST(Collection, ReportsChangesOutsideUpdateBlocks) {
  TEntries c(nullptr);
  c.Add();
  auto* second = static_cast<TEntry*>(c.Add());
  c.Log.clear();
  second->Touch();
  second->SetIndex(0);  // a move reports every item as changed
  EXPECT_EQ(c.Log, (std::vector<std::string>{"update 1", "update all"}));

  c.Log.clear();
  c.BeginUpdate();
  c.BeginUpdate();
  second->Touch();
  c.Add();
  c.EndUpdate();
  // The inner EndUpdate still leaves one block open, so no update is logged yet. Notify is not
  // held back, and cnAdded comes through at once.
  EXPECT_EQ(c.Log, (std::vector<std::string>{"cnAdded 2"}));
  c.EndUpdate();
  EXPECT_EQ(c.Log.back(), "update all");

  c.Log.clear();
  // The earlier SetIndex(0) put second in front, so index 0 holds the item with ID 1.
  c.Delete(0);
  EXPECT_EQ(c.Log, (std::vector<std::string>{"cnDeleting 1", "cnExtracting 1", "update all"}));
}

TEST(Collection, AssignCopiesThroughTheItems) {
  TEntries source(nullptr), dest(nullptr);
  for (int i = 0; i < 3; ++i) {
    auto* e = static_cast<TEntry*>(source.Add());
    e->Value = i * 10;
    e->Label = "e" + IntToStr(i);
  }
  // This existing item is replaced by the assignment, which is why the count ends at 3 and not 4.
  dest.Add();
  dest.Log.clear();
  dest.Assign(&source);
  ASSERT_EQ(dest.Count(), 3);
  EXPECT_EQ(dest.Entry(2)->Value, 20);
  EXPECT_EQ(dest.Entry(1)->Label, "e1");
  // One report for the whole assignment.
  EXPECT_EQ(std::count(dest.Log.begin(), dest.Log.end(), "update all"), 1);

  // Items that cannot copy themselves fail at the first item.
  TEntries plainSource(nullptr, TPlain::StaticClass()), plainDest(nullptr, TPlain::StaticClass());
  plainSource.Add();
  EXPECT_EQ(Message([&] { plainDest.Assign(&plainSource); }), "Cannot assign a TPlain to a TPlain");
  // The failed assignment still closed its update block; a count left above zero would hold back
  // later reports.
  EXPECT_EQ(plainDest.UpdateCount(), 0);
  TEntry loose(nullptr);
  EXPECT_EQ(Message([&] { dest.Assign(&loose); }), "Cannot assign a TEntry to a TEntries");
}

TEST(Collection, DisplayNamesAndNamePaths) {
  THolder holder(nullptr);
  holder.SetName("Holder1");
  auto* item = static_cast<TEntry*>(holder.Entries()->Add());
  holder.Entries()->Add();
  EXPECT_EQ(item->DisplayName(), "TEntry");
  item->SetDisplayName("First");
  EXPECT_EQ(item->DisplayName(), "First");

  EXPECT_EQ(holder.Entries()->GetOwner(), &holder);
  // The collection's name comes from the property registered for THolder, and the name path is
  // built on it.
  EXPECT_EQ(holder.Entries()->PropName(), "Entries");
  EXPECT_EQ(holder.Entries()->GetNamePath(), "Holder1.Entries");
  EXPECT_EQ(holder.Entries()->Items(1)->GetNamePath(), "Holder1.Entries[1]");
  // Without a named owner the path falls back to the class name.
  holder.SetName("");
  EXPECT_EQ(holder.Entries()->GetNamePath(), "TEntries");
  EXPECT_EQ(item->GetNamePath(), "TEntries[0]");
}

TEST(Collection, ItemClassWithoutFactoryCannotAdd) {
  // Creating the collection with such a class succeeds; the error comes only when an item is
  // requested.
  TCollection c(TPersistent::StaticClass());
  EXPECT_EQ(Message([&] { c.Add(); }), "Cannot create items of class TPersistent");
}

}  // namespace
}  // namespace veneer
