/*
 * Lets named feature classes be attached to a control and filter its messages, and keeps the list
 * of controls that belong to another one. A feature class is registered by name; an item in the
 * control's feature collection creates an instance when its class name is set, and the collection
 * hands messages to the items until one marks the message handled. Streamed feature settings are
 * read in two steps: the item first keeps the raw block, and LoadParameters later rebuilds the
 * feature from it. Item and feature point at each other, and whichever is destroyed first clears
 * the other's pointer.
 */
#include "framework/DIBFeature.h"

#include <algorithm>
#include <cstring>

#include "platform/core/Filer.h"
#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"

namespace veneer {
namespace {

std::vector<TDIBFeatureClass>& Registry() {
  // A local static is built on first use, so a class can be registered from another file's static
  // initializer whatever the order of initialization.
  static std::vector<TDIBFeatureClass> classes;
  return classes;
}

constexpr Integer kFilerBufSize = 4096;

}  // namespace

// --- registry ----------------------------------------------------------------------------------

void RegisterDIBFeature(TDIBFeatureClass FeatureClass) {
  if (FeatureClass == nullptr || !FeatureClass->InheritsFrom(TDIBFeature::StaticClass()))
    throw EFeatureError("Feature classes derive from TDIBFeature");
  // A second class of a taken name still joins the feature registry, where the last one wins;
  // the class registry keeps the first (features are created through FindDIBFeatureClass).
  if (GetClass(FeatureClass->Name) == nullptr) RegisterClass(FeatureClass);
  // Duplicates are not filtered: a class registered twice has two entries, and
  // UnregisterDIBFeature removes both.
  Registry().push_back(FeatureClass);
}

TDIBFeatureClass FindDIBFeatureClass(std::string_view Name) {
  const auto& classes = Registry();
  // Searched from the newest entry back, ignoring case, so a later class hides an earlier one of
  // the same name. Unregistering the later one brings the earlier back.
  for (auto it = classes.rbegin(); it != classes.rend(); ++it)
    if (SameText((*it)->Name, Name)) return *it;
  return nullptr;
}

// Touches only the feature registry; the entry made through RegisterClass stays.
void UnregisterDIBFeature(TDIBFeatureClass FeatureClass) { std::erase(Registry(), FeatureClass); }

// --- TDIBFeature -------------------------------------------------------------------------------

TDIBFeature::TDIBFeature(TComponent* AOwner) : TComponent(AOwner) {}

TDIBFeature::~TDIBFeature() {
  // The control may free its owned components before its feature items go.
  if (FItem != nullptr) FItem->FFeature = nullptr;
}

bool TDIBFeature::CanAttachTo(TObject*) { return true; }

std::string TDIBFeature::FeatureDisplayName() const { return "Unknown feature"; }

// Every feature class that is to receive messages must override this, since the base raises for
// any message.
void TDIBFeature::HandleMessage(TMessage&, bool&) { throw EAbstractError("Abstract Error"); }

// --- TDIBFeatureItem ---------------------------------------------------------------------------

TDIBFeatureItem::TDIBFeatureItem(TCollection* Collection) : TCollectionItem(Collection) {}

TDIBFeatureItem::~TDIBFeatureItem() {
  FParameterData.reset();
  if (FFeature != nullptr) {
    TDIBFeature* feature = FFeature;
    // Both links are cut before the delete, so the feature's destructor finds FItem null and does
    // not write into this item while it is being destroyed.
    FFeature = nullptr;
    feature->FItem = nullptr;
    delete feature;
  }
}

TControl* TDIBFeatureItem::Control() const {
  // An item held by any other kind of collection, or by none, has no control.
  auto* features = dynamic_cast<TDIBFeatures*>(Collection());
  return features ? features->Control() : nullptr;
}

// Replaces the attached feature by a new instance of the named class; an empty name just detaches
// it. Setting the current name again also builds a new instance, so property values of the old one
// are lost.
void TDIBFeatureItem::SetFeatureClassName(const std::string& Value) {
  TDIBFeatureClass found = nullptr;
  if (!Value.empty()) {
    // Looked up before the old feature is touched, so an unknown name raises and leaves the item
    // as it was.
    found = FindDIBFeatureClass(Value);
    if (found == nullptr) throw EFeatureError(Value + " has not been registered");
  }
  if (FFeature != nullptr) {
    TDIBFeature* old = FFeature;
    FFeature = nullptr;
    old->FItem = nullptr;
    delete old;
  }
  FFeatureClassName = Value;
  if (found == nullptr) return;
  TControl* control = Control();
  // The control becomes the feature's owner and may free it before this item goes; the feature's
  // destructor then clears FFeature.
  auto* feature = As<TDIBFeature>(CreateComponent(found, control));
  feature->FItem = this;
  feature->SetControl(control);
  FFeature = feature;
}

std::string TDIBFeatureItem::GetDisplayName() const {
  return FFeature ? FFeature->FeatureDisplayName() : "DIB feature";
}

void TDIBFeatureItem::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The last argument says whether there is anything to write: an item without a feature stores no
  // block.
  Filer->DefineBinaryProperty(
      "DIBFeatureParameters", [this](TStream& Stream) { ReadParameters(Stream); },
      [this](TStream& Stream) { WriteParameters(Stream); }, FFeature != nullptr);
}

void TDIBFeatureItem::ReadParameters(TStream& Stream) {
  // Only kept here: the feature's own properties are read by LoadParameters once the whole
  // form is loaded.
  const Int64 size = Stream.Size() - Stream.Position();
  // The old block goes first, so an empty stream or a failed read leaves the item with no
  // parameters, not with stale ones.
  FParameterData.reset();
  FParameterSize = 0;
  if (size <= 0) return;
  // The size is kept in an Integer, so 2147483647 bytes is the largest block accepted.
  if (size > 0x7FFFFFFF) throw EReadError("Stream read error");
  auto data = std::make_unique<Byte[]>(size_t(size));
  Stream.ReadBuffer(data.get(), size);
  // Stored only after the whole block has been read; if ReadBuffer raises, the partial buffer is
  // freed with the local pointer.
  FParameterData = std::move(data);
  FParameterSize = Integer(size);
}

// Writes the class name and then the feature's properties. LoadParameters depends on this order,
// because it needs the name to create the object that the properties are read into.
void TDIBFeatureItem::WriteParameters(TStream& Stream) {
  TWriter writer(Stream, kFilerBufSize);
  writer.WriteString(FFeatureClassName);
  writer.WriteRootComponent(FFeature);
}

void TDIBFeatureItem::LoadParameters() {
  if (!FParameterData) return;
  TMemoryStream stream(std::span<const Byte>(FParameterData.get(), size_t(FParameterSize)));
  TReader reader(stream, kFilerBufSize);
  // Creates a new feature even if the FeatureClassName property already made one while streaming,
  // so the block is read into a fresh instance.
  SetFeatureClassName(reader.ReadString());
  // A block always names a feature; an empty name can only come from damage.
  if (FFeature == nullptr) throw EReadError("Invalid stream format");
  reader.ReadRootComponent(FFeature);
}

void TDIBFeatureItem::HandleMessage(TMessage& Message, bool& Handled) {
  // A disabled item keeps its feature and settings but lets messages pass by.
  if (FEnabled && FFeature != nullptr) FFeature->HandleMessage(Message, Handled);
}

// --- TDIBFeatures ------------------------------------------------------------------------------

TDIBFeatures::TDIBFeatures(TControl* Control)
    : TOwnedCollection(Control, TDIBFeatureItem::StaticClass()), FControl(Control) {}

// Emptied here because in the base destructor the object no longer counts as a TDIBFeatures, and
// the cast in TDIBFeatureItem::Control would give null.
TDIBFeatures::~TDIBFeatures() { Clear(); }

void TDIBFeatures::LoadParameters() {
  for (Integer i = 0; i < Count(); ++i) Items(i)->LoadParameters();
}

void TDIBFeatures::HandleMessage(TMessage& Message, bool& Handled) {
  // Collection order is priority: once an item sets Handled, later ones do not see the message.
  // Count is read afresh on each pass, as a feature may change the list.
  for (Integer i = 0; i < Count() && !Handled; ++i) Items(i)->HandleMessage(Message, Handled);
}

// --- TControlItem ------------------------------------------------------------------------------

TControlItem::TControlItem(TCollection* Collection) : TCollectionItem(Collection) {}

void TControlItem::SetControl(TControl* Value) {
  if (Value == nullptr) throw EFeatureError("You cannot set Control to nil");
  if (auto* list = dynamic_cast<TControlList*>(Collection())) {
    // This item is left out of the comparison, so setting the control it already holds is allowed.
    // Empty items hold null and cannot clash, since Value is not null here.
    for (Integer i = 0; i < list->Count(); ++i)
      if (list->Items(i) != this && list->Items(i)->Control() == Value)
        throw EFeatureError("Control already exists in list.");
  }
  FControl = Value;
}

std::string TControlItem::GetDisplayName() const {
  if (FControl == nullptr) return inherited::GetDisplayName();
  return FControl->Name().empty() ? FControl->ClassName() : FControl->Name();
}

void TControlItem::AssignTo(TPersistent* Dest) {
  if (auto* item = dynamic_cast<TControlItem*>(Dest)) {
    // Goes through the setter, so the duplicate check of the destination's list applies to
    // assigned items as well.
    item->SetControl(FControl);
    return;
  }
  inherited::AssignTo(Dest);
}

TControlList::TControlList(TPersistent* AOwner)
    : TOwnedCollection(AOwner, TControlItem::StaticClass()) {}

// Linear search by pointer; passing null finds the first item that has no control yet.
Integer TControlList::IndexOfControl(const TControl* Control) const {
  for (Integer i = 0; i < Count(); ++i)
    if (Items(i)->Control() == Control) return i;
  return -1;
}

VENEER_BEGIN_PROPERTIES(TDIBFeatureItem)
  .Property("Enabled", &TDIBFeatureItem::Enabled, &TDIBFeatureItem::SetEnabled).Default(true)
  .Property("FeatureClassName", &TDIBFeatureItem::FeatureClassName, &TDIBFeatureItem::SetFeatureClassName)
  .Property("FeatureParameters", &TDIBFeatureItem::FeatureParameters, &TDIBFeatureItem::SetFeatureParameters)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TControlItem)
  .Property("Control", &TControlItem::Control, &TControlItem::SetControl)
VENEER_END_PROPERTIES

}  // namespace veneer
