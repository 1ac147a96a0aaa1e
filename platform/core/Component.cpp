#include "platform/core/Component.h"

#include <algorithm>

#include "platform/core/Filer.h"
#include "platform/core/ListPrivate.h"
#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"

namespace veneer {

namespace {

[[noreturn]] void ListIndexError(Integer Index) {
  throw EListError("List index out of bounds (" + IntToStr(Index) + ")");
}

}  // namespace

VENEER_BEGIN_PROPERTIES(TComponent)
  .Property("Name", &TComponent::Name, &TComponent::SetName).Stored(false)
  .Property("Tag", &TComponent::Tag, &TComponent::SetTag).Default(0)
VENEER_END_PROPERTIES

TComponent::TComponent(TComponent* AOwner) {
  // The name is still empty here, so the duplicate check and the published field are skipped;
  // SetName deals with both later.
  if (AOwner != nullptr) AOwner->InsertComponent(this);
}

TComponent::~TComponent() {
  // Marks the whole tree first: with csDestroying set here, SetReference leaves this owner's
  // published fields alone while the owned components go.
  Destroying();
  // Tell everyone who asked; each receiver forgets this component before it is told.
  while (!FFreeNotifies.empty()) {
    TComponent* other = FFreeNotifies.back();
    FFreeNotifies.pop_back();
    other->RemoveNotification(this);
    other->Notification(this, opRemove);
  }
  DestroyComponents();
  // Comes last, so the owner's tree hears opRemove after the owned components are gone. A
  // component freed by DestroyComponents has no owner by now and skips this.
  if (FOwner != nullptr) FOwner->RemoveComponent(this);
}

TComponent* TComponent::Components(Integer Index) const {
  if (Index < 0 || Index >= ComponentCount()) ListIndexError(Index);
  return FComponents[size_t(Index)];
}

Integer TComponent::ComponentIndex() const {
  return FOwner == nullptr ? -1 : IndexIn(FOwner->FComponents, this);
}

void TComponent::SetComponentIndex(Integer Value) {
  if (FOwner == nullptr) return;
  auto& list = FOwner->FComponents;
  const Integer current = ComponentIndex();
  if (current < 0) return;
  // Value is the final position, counted with the component taken out. In A, B, C, D, moving A to
  // 2 gives B, C, A, D; a request for 9 is clamped to 3 and puts A last.
  Value = std::clamp(Value, Integer(0), Integer(list.size()) - 1);
  if (Value == current) return;
  list.erase(list.begin() + current);
  list.insert(list.begin() + Value, this);
}

void TComponent::InsertComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner == this) return;
  // An owner tree must stay a tree: a component cannot come to own itself or an owner of it.
  for (TComponent* c = this; c != nullptr; c = c->FOwner)
    if (c == AComponent) throw EComponentError("A component cannot own itself or its owner");
  // The checks come before the first change, so a refusal leaves the component with its previous
  // owner.
  ValidateInsert(AComponent);
  if (!AComponent->FName.empty() && FindComponent(AComponent->FName) != nullptr)
    throw EComponentError("A component named " + AComponent->FName + " already exists");
  if (AComponent->FOwner != nullptr) AComponent->FOwner->RemoveComponent(AComponent);
  Insert(AComponent);
  // Needs the owner link that Insert has just set. The broadcast comes last, so receivers find the
  // component listed and its field set.
  AComponent->SetReference(true);
  if (FComponentState.Contains(csDesigning)) AComponent->SetDesigning(true);
  Notification(AComponent, opInsert);
}

void TComponent::RemoveComponent(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent->FOwner != this) return;
  ValidateRename(AComponent, AComponent->FName, "");
  // Sent while the component is still in the list, so it receives its own opRemove too.
  Notification(AComponent, opRemove);
  // Must precede Remove, which clears the owner link that leads to the field.
  AComponent->SetReference(false);
  Remove(AComponent);
}

void TComponent::DestroyComponents() {
  while (!FComponents.empty()) {
    // Both branches take the instance off the list before the delete, so its destructor finds no
    // owner to leave. The last entry is read afresh on each pass because a destructor may free
    // other owned components.
    TComponent* instance = FComponents.back();
    // Components that take part in free notification leave with a full opRemove broadcast;
    // the rest just leave the list, since the whole tree is going.
    if (instance->FComponentState.Contains(csFreeNotification) ||
        (FComponentState.Contains(csDesigning) && FComponentState.Contains(csInline))) {
      RemoveComponent(instance);
    } else {
      instance->SetReference(false);
      Remove(instance);
    }
    delete instance;
  }
}

void TComponent::Destroying() {
  if (FComponentState.Contains(csDestroying)) return;
  FComponentState.Include(csDestroying);
  for (TComponent* c : FComponents) c->Destroying();
}

TComponent* TComponent::FindComponent(std::string_view Name) const {
  if (Name.empty()) return nullptr;
  for (TComponent* c : FComponents)
    if (SameText(c->FName, Name)) return c;
  return nullptr;
}

void TComponent::SetName(const std::string& NewName) {
  // The exact comparison lets a mere change of letter case through; ValidateRename accepts it
  // because it compares the old and new names without case.
  if (FName == NewName) return;
  if (!NewName.empty() && !IsValidIdent(NewName))
    throw EComponentError("'" + NewName + "' is not a valid component name");
  if (FOwner != nullptr) {
    FOwner->ValidateRename(this, FName, NewName);
  } else {
    ValidateRename(nullptr, FName, NewName);
  }
  // The field is found by name, so the old one is cleared before ChangeName and the new one set
  // after it.
  SetReference(false);
  ChangeName(NewName);
  SetReference(true);
}

void TComponent::ChangeName(const std::string& NewName) { FName = NewName; }

void TComponent::ValidateRename(TComponent* AComponent, const std::string& CurName,
                                const std::string& NewName) {
  // Names clash only among the components of one owner, so this test passes in the owners further
  // up. A designing component still asks them, which gives their overrides a say.
  if (AComponent != nullptr && !SameText(CurName, NewName) && AComponent->FOwner == this &&
      FindComponent(NewName) != nullptr)
    throw EComponentError("A component named " + NewName + " already exists");
  if (FComponentState.Contains(csDesigning) && FOwner != nullptr)
    FOwner->ValidateRename(AComponent, CurName, NewName);
}

void TComponent::ValidateInsert(TComponent*) {}

void TComponent::SetState(TComponentState Flags, bool On) {
  if (On) {
    FComponentState += Flags;
  } else {
    FComponentState -= Flags;
  }
}

void TComponent::SetSubComponent(bool Value) {
  if (Value) {
    FComponentStyle.Include(csSubComponent);
  } else {
    FComponentStyle.Exclude(csSubComponent);
  }
}

void TComponent::SetDesigning(bool Value, bool SetChildren) {
  SetState({csDesigning}, Value);
  if (SetChildren)
    for (TComponent* c : FComponents) c->SetDesigning(Value);
}

void TComponent::SetAncestor(bool Value) {
  SetState({csAncestor}, Value);
  for (TComponent* c : FComponents) c->SetAncestor(Value);
}

void TComponent::SetInline(bool Value) { SetState({csInline}, Value); }

void TComponent::Updating() { FComponentState.Include(csUpdating); }

void TComponent::Updated() { FComponentState.Exclude(csUpdating); }

void TComponent::Notification(TComponent* AComponent, TOperation Operation) {
  // Cuts the link in both directions before the walk, so neither side keeps a pointer to the
  // leaving component.
  if (Operation == opRemove && AComponent != nullptr) RemoveFreeNotification(AComponent);
  // Receivers may free or add components; keep walking from the end of what is left.
  size_t i = FComponents.size();
  while (i > 0) {
    --i;
    FComponents[i]->Notification(AComponent, Operation);
    // With five components, if the call on index 4 leaves only two, i drops to 2 and the walk goes
    // on with index 1.
    if (i > FComponents.size()) i = FComponents.size();
  }
}

void TComponent::FreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr || AComponent == this) return;
  // Components of one owner hear of each other through the owner already.
  if (FOwner == nullptr || AComponent->FOwner != FOwner) {
    if (std::find(FFreeNotifies.begin(), FFreeNotifies.end(), AComponent) == FFreeNotifies.end()) {
      // Added before the call back, which ends the mutual recursion: A adds B, B adds A, and the
      // second call on A finds B listed. Both get csFreeNotification.
      FFreeNotifies.push_back(AComponent);
      AComponent->FreeNotification(this);
    }
  }
  FComponentState.Include(csFreeNotification);
}

void TComponent::RemoveFreeNotification(TComponent* AComponent) {
  if (AComponent == nullptr) return;
  RemoveNotification(AComponent);
  AComponent->RemoveNotification(this);
}

void TComponent::RemoveNotification(TComponent* AComponent) {
  std::erase(FFreeNotifies, AComponent);
}

void TComponent::Loaded() { FComponentState.Exclude(csLoading); }

void TComponent::ReadState(TReader* Reader) { Reader->ReadData(this); }

void TComponent::WriteState(TWriter* Writer) { Writer->WriteData(this); }

void TComponent::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The designed position of a non-visual component: Left in the low word, Top in the high
  // word, each stored as an unsigned 16-bit value when it differs from the ancestor's.
  Integer ancestorInfo = 0;
  if (auto* ancestor = dynamic_cast<TComponent*>(Filer->Ancestor())) ancestorInfo = ancestor->FDesignInfo;
  const auto lo = [](Integer info) { return Word(Cardinal(info) & 0xFFFF); };
  const auto hi = [](Integer info) { return Word(Cardinal(info) >> 16); };
  Filer->DefineProperty(
      "Left",
      [this, hi](TReader& Reader) {
        // Only the low half changes: with 0x00280010 (Top 40, Left 16), reading Left 24 gives
        // 0x00280018. A Left of -8 is kept as 0xFFF8.
        FDesignInfo = Integer((Cardinal(hi(FDesignInfo)) << 16) | Word(Reader.ReadInteger()));
      },
      [this, lo](TWriter& Writer) { Writer.WriteInteger(Integer(lo(FDesignInfo))); },
      lo(FDesignInfo) != lo(ancestorInfo));
  Filer->DefineProperty(
      "Top",
      [this, lo](TReader& Reader) {
        FDesignInfo = Integer((Cardinal(Word(Reader.ReadInteger())) << 16) | lo(FDesignInfo));
      },
      [this, hi](TWriter& Writer) { Writer.WriteInteger(Integer(hi(FDesignInfo))); },
      hi(FDesignInfo) != hi(ancestorInfo));
}

void TComponent::GetChildren(const TGetChildProc&, TComponent*) {}

// Null makes the reader fall back on its root, so by default the root owns nested components as
// well.
TComponent* TComponent::GetChildOwner() { return nullptr; }

TComponent* TComponent::GetChildParent() { return this; }

void TComponent::SetChildOrder(TComponent*, Integer) {}

bool TComponent::HasParent() const { return false; }

TComponent* TComponent::GetParentComponent() const { return nullptr; }

void TComponent::SetParentComponent(TComponent*) {}

TPersistent* TComponent::GetOwner() { return FOwner; }

std::string TComponent::GetNamePath() { return FName; }

void TComponent::Insert(TComponent* AComponent) {
  FComponents.push_back(AComponent);
  AComponent->FOwner = this;
}

void TComponent::Remove(TComponent* AComponent) {
  AComponent->FOwner = nullptr;
  std::erase(FComponents, AComponent);
}

void TComponent::SetReference(bool Enable) {
  // The owner's published field named like this component points at it while it is owned.
  // An owner that is being destroyed has lost its derived part (and its fields) already.
  if (FOwner == nullptr || FName.empty() || FOwner->FComponentState.Contains(csDestroying)) return;
  const TFieldInfo* field = FindFieldInfo(FOwner->ClassType(), FName);
  if (field == nullptr) return;
  // When clearing, the field is reset only if it still points here, so one that now holds another
  // component is left as it is.
  if (Enable) {
    field->Set(FOwner, this);
  } else if (field->Get(FOwner) == this) {
    field->Set(FOwner, nullptr);
  }
}

TComponent* CreateComponent(TClass AClass, TComponent* AOwner) {
  if (AClass == nullptr || AClass->NewComponent == nullptr)
    throw EComponentError("Cannot create a component of class " +
                          (AClass != nullptr ? AClass->Name : std::string("nil")));
  TObject* obj = AClass->NewComponent(AOwner);
  return static_cast<TComponent*>(obj);
}

}  // namespace veneer
