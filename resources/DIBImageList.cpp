/*
 * Stores images as collection entries and tells registered links when one changes or goes away. A
 * report starts in an entry, passes through its collection's ItemChanged to NotifyLinks, and
 * reaches the user's OnImageChange by way of DoImageChange. For drawing, GetImage lends out a
 * single view object shared by all entries, so finish with one image before asking for the next.
 * Lists and links hold plain pointers to each other, and both destructors therefore break the
 * connection.
 */
#include "resources/DIBImageList.h"

#include <algorithm>

#include "platform/core/TypInfo.h"

namespace veneer {

// --- TDIBImagesItem ----------------------------------------------------------------------------

TDIBImagesItem::TDIBImagesItem(TCollection* Collection)
    : TCollectionItem(Collection), FDIB(std::make_unique<TMemoryDIB>(1, 1)) {
  FDIB->OnChange = [this](TObject* Sender) { DIBChanged(Sender); };
  FDisplayName = ClassName();
}

TDIBImagesItem::~TDIBImagesItem() {
  // Users adjust their indexes as if the entry were gone already, so it reports while it still
  // has its index.
  if (auto* images = dynamic_cast<TDIBImages*>(Collection())) images->ItemChanged(this, doDelete);
  // Released only after the report, so a handler can still read the image that is leaving.
  FDIB.reset();
}

// Assigns into the existing object; a replacement would lack the OnChange handler set in the
// constructor, and its changes would go unreported.
void TDIBImagesItem::SetDIB(TMemoryDIB* Value) { FDIB->Assign(Value); }

void TDIBImagesItem::SetDisplayName(const std::string& Value) { FDisplayName = Value; }

std::string TDIBImagesItem::GetDisplayName() const { return FDisplayName; }

void TDIBImagesItem::DIBChanged(TObject*) {
  if (auto* images = dynamic_cast<TDIBImages*>(Collection())) images->ItemChanged(this, doChange);
}

// --- TDIBImages --------------------------------------------------------------------------------

TDIBImages::TDIBImages(TCustomDIBImageList* AOwner)
    : TOwnedCollection(AOwner, TDIBImagesItem::StaticClass()), FDIBImageList(AOwner) {}

TDIBImages::~TDIBImages() {
  // The entries report from their destructors through ItemChanged, which must still exist.
  Clear();
}

void TDIBImages::ItemChanged(TCollectionItem* Item, TDIBOperation Operation) {
  if (FDIBImageList != nullptr) FDIBImageList->NotifyLinks(this, Item->Index(), Operation);
}

// --- TCustomDIBImageList -----------------------------------------------------------------------

TCustomDIBImageList::TCustomDIBImageList(TComponent* AOwner)
    : TComponent(AOwner),
      FDIBImages(std::make_unique<TDIBImages>(this)),
      FView(std::make_unique<TMemoryDIB>(1, 1)) {}

TCustomDIBImageList::~TCustomDIBImageList() {
  // Users never keep a reference to a list that is gone: each link is detached (and told about
  // the removal of every entry) before anything else goes.
  while (!FLinks.empty()) FLinks.back()->Detach();
  FDIBImages.reset();
  FView.reset();
}

bool TCustomDIBImageList::GetImage(TDIBImageIndex Index, TMemoryDIB*& DIB) {
  if (!IsValidIndex(Index)) return false;
  TMemoryDIB* entry = FDIBImages->Items(Index)->DIB();
  if (!entry->HasBits()) return false;
  // The view is pointed at the entry's bits, so a caller's angle or opacity lands on the view and
  // not on the stored image. A pointer from an earlier call is the same object and now shows this
  // entry. On failure DIB is left untouched.
  FView->ShareBits(*entry);
  DIB = FView.get();
  return true;
}

bool TCustomDIBImageList::IsValidIndex(TDIBImageIndex Index) const {
  return Index >= 0 && Index < FDIBImages->Count();
}

void TCustomDIBImageList::AddLink(TDIBImageListLink* Link) {
  if (Link == nullptr) return;
  // A link is registered once at most, or it would get every report twice. The replay below runs
  // even for a known link: with three entries it receives doChange for 0, 1 and 2.
  if (std::find(FLinks.begin(), FLinks.end(), Link) == FLinks.end()) FLinks.push_back(Link);
  for (Integer i = 0; i < FDIBImages->Count(); ++i) Link->DoImageChange(i, doChange);
}

void TCustomDIBImageList::NotifyLinks(TObject*, TDIBImageIndex ID, TDIBOperation Operation) {
  // A handler may link or unlink while the reports go out; it sees the list as it is then.
  for (size_t i = 0; i < FLinks.size(); ++i) FLinks[i]->DoImageChange(ID, Operation);
}

void TCustomDIBImageList::RemoveLink(TDIBImageListLink* Link) {
  auto it = std::find(FLinks.begin(), FLinks.end(), Link);
  if (Link == nullptr || it == FLinks.end()) return;
  FLinks.erase(it);
  for (Integer i = 0; i < FDIBImages->Count(); ++i) Link->DoImageChange(i, doDelete);
}

TDIBImageList::TDIBImageList(TComponent* AOwner) : TCustomDIBImageList(AOwner) {}

bool GetImage(TCustomDIBImageList* List, TDIBImageIndex Index, TMemoryDIB*& DIB) {
  return List != nullptr && List->GetImage(Index, DIB);
}

bool IsValidIndex(const TCustomDIBImageList* List, TDIBImageIndex Index) {
  return List != nullptr && List->IsValidIndex(Index);
}

// --- TDIBImageListLink -------------------------------------------------------------------------

TDIBImageListLink::TDIBImageListLink(TComponent* AOwner) : FOwner(AOwner) {}

TDIBImageListLink::~TDIBImageListLink() {
  // Without this the list would keep a pointer to a destroyed link and call it on the next change.
  if (FDIBImageList != nullptr) FDIBImageList->RemoveLink(this);
}

void TDIBImageListLink::SetDIBImageList(TCustomDIBImageList* Value) {
  if (FDIBImageList != nullptr) FDIBImageList->RemoveLink(this);
  // Set before AddLink, whose reports run the handler at once; a handler that asks for the list
  // then gets the new one.
  FDIBImageList = Value;
  if (Value != nullptr) Value->AddLink(this);
}

void TDIBImageListLink::DoImageChange(TDIBImageIndex ID, TDIBOperation Operation) {
  // An owner being destroyed hears nothing, so its handler never runs on a half-dismantled
  // component. A link without an owner always reports.
  if (FOwner != nullptr && FOwner->ComponentState().Contains(csDestroying)) return;
  if (OnImageChange) OnImageChange(this, ID, Operation);
}

// DIB is written through SetDIB, so setting the property keeps the entry's own image object.
VENEER_BEGIN_PROPERTIES(TDIBImagesItem)
  .Property("DIB", &TDIBImagesItem::DIB, &TDIBImagesItem::SetDIB)
  .Property("DisplayName", &TDIBImagesItem::GetDisplayName, &TDIBImagesItem::SetDisplayName)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TCustomDIBImageList)
  .Property("DIBImages", &TCustomDIBImageList::DIBImages)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TDIBImageListLink)
  .Property("DIBImageList", &TDIBImageListLink::DIBImageList, &TDIBImageListLink::SetDIBImageList)
  .Property("OnImageChange", &TDIBImageListLink::OnImageChange)
VENEER_END_PROPERTIES

}  // namespace veneer
