#include "platform/core/Filer.h"

#include "platform/core/Collection.h"
#include "platform/core/Component.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FilerPrivate.h"
#include "platform/core/TypInfo.h"

namespace veneer {

using filer::IsIntTag;
using filer::PropValueError;
using filer::SameAsciiText;
using filer::TDepthGuard;

namespace {

/// Consumes a vaNil tag when it comes next.
bool TakeNil(TReader& Reader) {
  if (Reader.NextValue() != vaNil) return false;
  Reader.ReadValue();
  return true;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Defined properties

void TReader::DefineProperty(const std::string& Name, TReaderProc ReadData, TWriterProc,
                             bool) {
  // FPropName holds the name ReadPropertyInner is looking for. While it is "Top", the call that
  // defines "Left" does nothing and leaves the stream alone.
  if (!FPropName.empty() && ReadData && SameAsciiText(Name, FPropName)) {
    // Cleared before the callback, which may read further properties with this same reader; an
    // empty name also tells ReadPropertyInner that the value was taken.
    FPropName.clear();
    ReadData(*this);
  }
}

void TReader::DefineBinaryProperty(const std::string& Name, TStreamProc ReadData, TStreamProc,
                                   bool) {
  if (!FPropName.empty() && ReadData && SameAsciiText(Name, FPropName)) {
    FPropName.clear();
    // The whole block is read first, so a callback that uses only part of it cannot leave the
    // reader in the middle.
    const std::vector<Byte> data = ReadBinary();
    TMemoryStream block(data);
    ReadData(block);
  }
}

// ---------------------------------------------------------------------------------------------
// Components: reading

void TReader::BeginComponentRead(TComponent* Root) {
  FRoot = Root;
  FLookupRoot = Root;
  FOwner = Root;
  FLoaded.clear();
  FCreated.clear();
  FFixups.clear();
}

TComponent* TReader::ReadRootComponent(TComponent* Root) {
  ReadSignature();
  TFilerFlags flags = 0;
  Integer childPos = 0;
  ReadPrefix(flags, childPos);
  const std::string className = ReadStr();
  // Holds only a root made here, so a failure frees it, while a root passed in by the caller stays
  // alive.
  std::unique_ptr<TComponent> created;
  if (Root == nullptr) created.reset(CreateComponent(FindClass(className), nullptr));
  TComponent* result = Root ? Root : created.get();

  BeginComponentRead(result);
  try {
    result->SetState(TComponentState{csLoading, csReading}, true);
    std::string name = ReadStr();
    if (OnSetName) OnSetName(*this, result, name);
    result->SetName(name);
    FLoaded.push_back(result);
    result->ReadState(this);
    result->SetState(TComponentState{csReading}, false);
    RunLoaded();
  } catch (...) {
    FreeCreatedFrom(0);
    FLoaded.clear();
    FFixups.clear();
    if (!created) result->SetState(TComponentState{csLoading, csReading}, false);
    throw;
  }
  // The components now belong to their owners, so the rollback list is dropped without freeing
  // anything.
  FCreated.clear();
  return created ? created.release() : result;
}

void TReader::RunLoaded() {
  // Loaded runs once everything is read and every reference is in place, in reading order.
  std::vector<TComponent*> loaded = std::move(FLoaded);
  FLoaded.clear();
  for (TComponent* c : loaded) c->Loaded();
}

// Mark is the length to cut FCreated back to: with five entries and Mark 2, entries 4, 3 and 2 are
// freed in that order.
void TReader::FreeCreatedFrom(size_t Mark) {
  // Later components first: a component created while another was read may be owned by it.
  while (FCreated.size() > Mark) {
    TComponent* c = FCreated.back();
    FCreated.pop_back();
    std::erase(FLoaded, c);
    delete c;
  }
}

void TReader::ReadComponents(TComponent* AOwner, TComponent* AParent,
                             const std::function<void(TComponent*)>& Proc) {
  BeginComponentRead(AOwner);
  FParent = AParent;
  // Keeps the ReadData of each component from counting as the outermost one, so a component can
  // refer to a sibling that comes later; DoFixups runs once for them all.
  ++FDataDepth;
  try {
    while (!EndOfList()) {
      ReadSignature();
      TComponent* c = ReadComponent(nullptr);
      if (Proc) Proc(c);
    }
    ReadListEnd();
    --FDataDepth;
    DoFixups();
    RunLoaded();
  } catch (...) {
    if (FDataDepth > 0) --FDataDepth;
    FreeCreatedFrom(0);
    FLoaded.clear();
    FFixups.clear();
    throw;
  }
  FCreated.clear();
}

TComponent* TReader::ReadComponent(TComponent* Component) {
  TDepthGuard depth(FDepth, true);
  TFilerFlags flags = 0;
  Integer childPos = 0;
  ReadPrefix(flags, childPos);
  const std::string className = ReadStr();
  std::string name = ReadStr();
  // Taken before the component is created, so the rollback covers it along with everything read
  // inside it.
  const size_t mark = FCreated.size();
  TComponent* result = Component;
  bool created = false;
  if (result == nullptr) {
    // An inherited component exists already and is found by name under the current owner. It keeps
    // that name, and the class name read from the stream goes unused.
    if (flags & ffInherited) {
      result = FOwner ? FOwner->FindComponent(name) : nullptr;
      if (result == nullptr) throw EReadError("Ancestor for '" + name + "' not found");
    } else {
      result = CreateComponent(FindClass(className), FOwner);
      FCreated.push_back(result);
      created = true;
    }
  }
  try {
    result->SetState(TComponentState{csLoading}, true);
    if (!(flags & ffInherited)) {
      if (OnSetName) OnSetName(*this, result, name);
      result->SetName(name);
    }
    if (flags & ffInline) result->SetInline(true);
    if (FParent != nullptr) result->SetParentComponent(FParent);
    // References inside an inline component are looked up there first; the previous scope returns
    // when this block ends.
    TRestore<TComponent*> lookup(FLookupRoot);
    if (flags & ffInline) FLookupRoot = result;
    // A container comes before the components read inside it, so its Loaded runs first.
    if (std::find(FLoaded.begin(), FLoaded.end(), result) == FLoaded.end()) FLoaded.push_back(result);
    result->SetState(TComponentState{csReading}, true);
    result->ReadState(this);
    result->SetState(TComponentState{csReading}, false);
    // ReadDataInner has put FParent back by now, so this is the enclosing component again.
    if ((flags & ffChildPos) && FParent != nullptr) FParent->SetChildOrder(result, childPos);
  } catch (...) {
    // A component made here is about to be freed, so only one that existed before needs its flags
    // cleared.
    if (!created) result->SetState(TComponentState{csLoading, csReading}, false);
    FreeCreatedFrom(mark);
    throw;
  }
  return result;
}

void TReader::ReadData(TComponent* Instance) {
  const bool outer = FDataDepth == 0;
  {
    ++FDataDepth;
    const TScopeExit depth([this] { --FDataDepth; });
    try {
      ReadDataInner(Instance);
    } catch (...) {
      // A failed outermost read drops the references it collected.
      if (outer) FFixups.clear();
      throw;
    }
  }
  if (outer) DoFixups();
}

void TReader::ReadDataInner(TComponent* Instance) {
  while (!EndOfList()) ReadProperty(Instance);
  ReadListEnd();
  // Saved because the children get their own parent and owner. By default a button read inside a
  // panel has the panel as parent and the root as owner.
  TRestore<TComponent*> owner(FOwner), parent(FParent);
  FParent = Instance->GetChildParent();
  FOwner = Instance->GetChildOwner();
  if (FOwner == nullptr) FOwner = FRoot;
  while (!EndOfList()) ReadComponent(nullptr);
  ReadListEnd();
}

void TReader::ReadProperty(TPersistent* Instance) {
  const std::string path = ReadPropertyName();
  try {
    ReadPropertyInner(Instance, path);
  } catch (const Exception& e) {
    bool handled = false;
    if (OnError) OnError(*this, e.Message(), handled);
    if (!handled) throw;
  }
}

// Does not return, and callers rely on that: they use the property info or the object right after
// the call without a further test.
void TReader::PropertyError(const std::string& Name) {
  // The value is skipped first, so that an OnError handler can go on with the next property.
  SkipValue();
  throw EReadError("Property " + Name + " does not exist");
}

void TReader::ReadPropertyInner(TPersistent* Instance, const std::string& Path) {
  const size_t chainMark = FChain.size();
  struct TChainRestore {
    std::vector<TPersistent*>& Chain;
    size_t Mark;
    ~TChainRestore() { Chain.resize(Mark); }
  } restoreChain{FChain, chainMark};
  if (FChain.empty() || FChain.back() != Instance) FChain.push_back(Instance);
  TPersistent* target = Instance;
  size_t start = 0;
  for (size_t dot; (dot = Path.find('.', start)) != std::string::npos; start = dot + 1) {
    const TPropInfo* info = FindPropInfo(target, std::string_view(Path).substr(start, dot - start));
    if (info == nullptr || (info->Kind != pkClass && info->Kind != pkComponent)) PropertyError(Path);
    TObject* sub = GetObjectProp(target, info);
    auto* next = dynamic_cast<TPersistent*>(sub);
    // A referenced component is no part of this object unless it is a sub-component.
    if (auto* c = dynamic_cast<TComponent*>(sub); c && !c->ComponentStyle().Contains(csSubComponent))
      next = nullptr;
    if (next == nullptr) PropertyError(Path);
    target = next;
    FChain.push_back(target);
  }
  const std::string name = Path.substr(start);
  if (const TPropInfo* info = FindPropInfo(target, name)) {
    ReadPropValue(target, info);
    return;
  }
  bool unread = false;
  {
    // DefineProperties clears FPropName when one of its properties takes the value.
    const TScopeExit clear([this] { FPropName.clear(); });
    FPropName = name;
    target->DefineProperties(this);
    unread = !FPropName.empty();
  }
  if (unread) PropertyError(Path);
}

void TReader::ReadPropValue(TPersistent* Instance, const TPropInfo* PropInfo) {
  TDepthGuard depth(FDepth, true);
  switch (PropInfo->Kind) {
    case pkOrdinal: {
      if (NextValue() == vaIdent) {
        const std::string ident = ReadIdent();
        const TIntegerConsts* consts = PropInfo->IntegerConsts();
        Integer value = 0;
        if (consts == nullptr || !consts->IdentToInt || !consts->IdentToInt(ident, value)) PropValueError();
        SetOrdProp(Instance, PropInfo, value);
      } else {
        SetOrdProp(Instance, PropInfo, ReadInt64());
      }
      break;
    }
    case pkBoolean: SetOrdProp(Instance, PropInfo, ReadBoolean() ? 1 : 0); break;
    case pkEnum: {
      const Integer value = PropInfo->EnumType ? PropInfo->EnumType->ValueOf(ReadIdent()) : -1;
      if (value < 0) PropValueError();
      SetOrdProp(Instance, PropInfo, value);
      break;
    }
    case pkSet: {
      if (PropInfo->EnumType == nullptr) PropValueError();
      const std::vector<std::string> names = ReadSetNames();
      SetOrdProp(Instance, PropInfo, NamesToSet(*PropInfo->EnumType, names));
      break;
    }
    case pkChar:
      // A character given as a number keeps its low byte, so 321 becomes 65.
      SetOrdProp(Instance, PropInfo, IsIntTag(NextValue()) ? (ReadInteger() & 0xFF) : Byte(ReadChar()));
      break;
    case pkFloat: SetFloatProp(Instance, PropInfo, ReadFloat()); break;
    case pkInt64: SetInt64Prop(Instance, PropInfo, ReadInt64()); break;
    case pkString: SetStrProp(Instance, PropInfo, ReadString()); break;
    case pkClass:
      if (NextValue() == vaCollection) {
        auto* collection = dynamic_cast<TCollection*>(GetObjectProp(Instance, PropInfo));
        if (collection == nullptr) PropValueError();
        ReadCollection(collection);
      } else if (TakeNil(*this)) {
        if (PropInfo->IsWritable()) SetObjectProp(Instance, PropInfo, nullptr);
      } else {
        PropValueError();
      }
      break;
    // The lookup scope and the chain are copied into the fixup, because both change before
    // DoFixups runs.
    case pkComponent:
      if (TakeNil(*this)) {
        SetObjectProp(Instance, PropInfo, nullptr);
      } else if (NextValue() == vaIdent) {
        // Resolved by name once the whole stream is read, so forward references work.
        FFixups.push_back({Instance, PropInfo, ReadIdent(), FLookupRoot, FChain});
      } else {
        PropValueError();
      }
      break;
    case pkMethod:
      if (TakeNil(*this)) {
        SetMethodProp(Instance, PropInfo, TMethod{});
      } else {
        const std::string methodName = ReadIdent();
        TMethod method = FRoot ? MethodByName(FRoot, methodName) : TMethod{};
        if (!method.Assigned()) {
          bool error = true;
          // The hook can clear error to accept an unknown method; the property then keeps its
          // present value.
          if (OnFindMethod) OnFindMethod(*this, methodName, error);
          if (error) PropValueError();
          break;
        }
        SetMethodProp(Instance, PropInfo, method);
      }
      break;
  }
}

void TReader::ReadCollection(TCollection* Collection) {
  CheckValue(vaCollection);
  // A read error is the one reported, not one of EndUpdate's.
  const TCollectionUpdate update(*Collection);
  if (!EndOfList()) Collection->Clear();
  while (!EndOfList()) {
    if (IsIntTag(NextValue())) ReadInteger();  // the item's order value
    TCollectionItem* item = Collection->Add();
    ReadListBegin();
    while (!EndOfList()) ReadProperty(item);
    ReadListEnd();
  }
  ReadListEnd();
}

TComponent* TReader::ResolveReference(const std::string& Name, TComponent* LookupRoot) const {
  if (LookupRoot == nullptr || Name.empty()) return nullptr;
  TComponent* c = nullptr;
  size_t start = 0;
  // For "Frame1.Edit1" the first pass finds Frame1 under the root and the second finds Edit1 among
  // the components Frame1 owns. A part that is not found ends the search with null.
  for (;;) {
    const size_t dot = Name.find('.', start);
    const std::string_view part = std::string_view(Name).substr(start, dot == std::string::npos ? std::string_view::npos : dot - start);
    if (c == nullptr) {
      // The first part names a component of the root, or the root itself.
      c = LookupRoot->FindComponent(part);
      if (c == nullptr && (SameAsciiText(part, LookupRoot->Name()) || SameAsciiText(part, "Owner")))
        c = LookupRoot;
    } else {
      c = c->FindComponent(part);
    }
    if (c == nullptr || dot == std::string::npos) return c;
    start = dot + 1;
  }
}

// A later value in the stream may have freed an object a fixup points to, for instance through
// Clear in ReadCollection. The walk takes the outermost object as alive and confirms each parent
// before its child; a chain of one object passes without a search.
bool TReader::StillReachable(const std::vector<TPersistent*>& Chain) {
  // Each link is looked for among the live parent's object properties and collection items;
  // a link that is gone is never dereferenced.
  for (size_t i = 0; i + 1 < Chain.size(); ++i) {
    TPersistent* parent = Chain[i];
    TPersistent* child = Chain[i + 1];
    bool found = false;
    for (const TPropInfo* info : GetPropList(parent)) {
      if (info->Kind != pkClass && info->Kind != pkComponent) continue;
      TObject* value = GetObjectProp(parent, info);
      if (value == child) {
        found = true;
        break;
      }
      if (info->Kind != pkClass) continue;
      // ReadCollection adds no link for the collection itself, so an item directly follows the
      // object that holds the collection and has to be searched for here.
      if (auto* collection = dynamic_cast<TCollection*>(value)) {
        for (Integer k = 0; k < collection->Count() && !found; ++k)
          found = collection->Items(k) == child;
        if (found) break;
      }
    }
    if (!found) return false;
  }
  return true;
}

void TReader::DoFixups() {
  // References to components outside this stream (other forms) stay unassigned.
  std::vector<TFixup> fixups = std::move(FFixups);
  FFixups.clear();
  for (const TFixup& f : fixups) {
    if (!StillReachable(f.Chain)) continue;
    TComponent* c = ResolveReference(f.Name, f.LookupRoot);
    // A name used inside an inline component may mean one outside it, so the root is tried second.
    if (c == nullptr && f.LookupRoot != FRoot) c = ResolveReference(f.Name, FRoot);
    if (c != nullptr) SetObjectProp(f.Instance, f.PropInfo, c);
  }
}

}  // namespace veneer
