/*
 * Writes a component tree to a stream, storing only the property values that differ from an
 * ancestor form or, where there is none, from the defaults. WriteDescendent sets the roots and
 * starts WriteComponent, which finds a component's ancestor and hands over to its WriteState.
 * WriteData writes one component's header, properties and children, and the children go through
 * WriteComponent again. FAncestor, FLookupRoot, FPropPath and the child positions describe the
 * current place in the tree, so code that changes them for a nested object restores them
 * afterwards.
 */
#include "platform/core/Filer.h"

#include "platform/core/Collection.h"
#include "platform/core/Component.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FilerPrivate.h"
#include "platform/core/TypInfo.h"

namespace veneer {

using filer::SameAsciiText;
using filer::TDepthGuard;

// ---------------------------------------------------------------------------------------------
// Defined properties

void TWriter::DefineProperty(const std::string& Name, TReaderProc, TWriterProc WriteData,
                             bool HasData) {
  // The name goes out only when a value will follow it, because a name on its own would leave the
  // stream out of step.
  if (HasData && WriteData) {
    WritePropName(Name);
    WriteData(*this);
  }
}

void TWriter::DefineBinaryProperty(const std::string& Name, TStreamProc, TStreamProc WriteData,
                                   bool HasData) {
  if (HasData && WriteData) {
    WritePropName(Name);
    // The callback fills a separate memory stream, so the block is complete before WriteBinary
    // receives it.
    TMemoryStream block;
    WriteData(block);
    WriteBinary(block.Bytes());
  }
}

// FPropPath is either empty or ends in a dot: with the path "Font." the name "Size" is stored as
// "Font.Size".
void TWriter::WritePropName(const std::string& Name) { WriteStr(FPropPath + Name); }

// ---------------------------------------------------------------------------------------------
// Components: writing

void TWriter::WriteRootComponent(TComponent* Root) { WriteDescendent(Root, nullptr); }

void TWriter::WriteDescendent(TComponent* Root, TComponent* AAncestor) {
  FRootAncestor = AAncestor;
  // WriteComponent looks up no ancestor for the root, so it has to be set here.
  FAncestor = AAncestor;
  FRoot = Root;
  FLookupRoot = Root;
  WriteSignature();
  WriteComponent(Root);
}

void TWriter::WriteComponent(TComponent* Component) {
  TDepthGuard depth(FDepth, false);
  TRestore<TPersistent*> ancestor(FAncestor);
  if (Component != FRoot) {
    // A child is inherited when the ancestor form has a component of its name.
    FAncestor = FRootAncestor && !Component->Name().empty() ? FRootAncestor->FindComponent(Component->Name()) : nullptr;
  }
  Component->SetState(TComponentState{csWriting}, true);
  // Clears csWriting even when WriteState throws.
  const TScopeExit writing([Component] { Component->SetState(TComponentState{csWriting}, false); });
  Component->WriteState(this);
}

void TWriter::WriteData(TComponent* Instance) {
  TFilerFlags flags = 0;
  if (FAncestor != nullptr) flags |= ffInherited;
  if (Instance->ComponentState().Contains(csInline)) flags |= ffInline;
  // Among the children of a descendent, a component that is not the next of the ancestor's
  // children in order carries its position, so the reader can put it there.
  const bool inOrder = FAncestorList && FAncestorPos < FAncestorList->size() &&
                       (*FAncestorList)[FAncestorPos] == FAncestor;
  // With ancestor children A, B and children here in the order B, A, C: B is not next, so it
  // carries position 0; A matches and moves the ancestor position to B; C is new while B is still
  // awaited, so it carries position 2. Once the ancestor's list is used up, no more positions are
  // flagged.
  if (FAncestorList && FAncestorPos < FAncestorList->size() && !inOrder) flags |= ffChildPos;
  WritePrefix(flags, FChildPos);
  WriteClassName(Instance->ClassName());
  WriteStr(Instance->Name());
  WriteProperties(Instance);
  // Ends the property list. The second list end below closes the children and is written even when
  // children are ignored.
  WriteListEnd();
  if (!FIgnoreChildren) {
    TRestore<TComponent*> lookup(FLookupRoot);
    TRestore<std::vector<TComponent*>*> ancestorList(FAncestorList);
    TRestore<size_t> ancestorPos(FAncestorPos);
    TRestore<Integer> childPos(FChildPos);
    // Names inside an inlined frame are relative to the frame.
    if (Instance->ComponentState().Contains(csInline)) FLookupRoot = Instance;
    std::vector<TComponent*> ancestorChildren;
    // Stays null for a component without an ancestor, so its children carry no positions.
    // Otherwise it points at the local vector, which is valid only inside this block.
    FAncestorList = nullptr;
    if (auto* ancestor = dynamic_cast<TComponent*>(FAncestor)) {
      ancestor->GetChildren([&](TComponent* child) { ancestorChildren.push_back(child); }, FRootAncestor);
      FAncestorList = &ancestorChildren;
    }
    FAncestorPos = 0;
    FChildPos = 0;
    Instance->GetChildren([this](TComponent* child) { WriteComponent(child); }, FRoot);
  }
  WriteListEnd();
  // The block above has already restored both counters, so these steps move on among this
  // component's siblings, not its children.
  if (inOrder) ++FAncestorPos;
  ++FChildPos;
}

void TWriter::WriteProperties(TPersistent* Instance) {
  for (const TPropInfo* info : GetPropList(Instance)) {
    if (!IsStoredProp(Instance, info)) continue;
    // A read-only object property still gets through, since the object's own properties can be
    // written without replacing it.
    if (!info->IsWritable() && info->Kind != pkClass) continue;
    WriteProperty(Instance, info);
  }
  Instance->DefineProperties(this);
}

// With Form1 as lookup root, its own Button1 becomes "Button1", while Table1 owned by Data1
// becomes "Data1.Table1". The result is empty for an unnamed component, and WriteProperty then
// stores no reference.
std::string TWriter::ReferenceName(TComponent* Component) const {
  if (Component == FLookupRoot || Component->Owner() == FLookupRoot) return Component->Name();
  if (Component->Owner() != nullptr && !Component->Owner()->Name().empty() && !Component->Name().empty())
    return Component->Owner()->Name() + "." + Component->Name();
  return Component->Name();
}

bool TWriter::CollectionsEqual(TCollection* A, TCollection* B) {
  if (A->Count() != B->Count()) return false;
  // Each collection is written as its own form would store it, references by their names there.
  auto bytes = [](TCollection* c, TComponent* root) {
    TMemoryStream m;
    {
      // The inner block ends the writer's life before the stream's bytes are read.
      TWriter w(m, 4096);
      w.FRoot = root;
      w.FLookupRoot = root;
      w.WriteCollection(c);
    }
    return std::vector<Byte>(m.Bytes().begin(), m.Bytes().end());
  };
  // Each side is written against its own root, so references to a Label1 on either form give the
  // same bytes although they are different objects.
  return bytes(A, FLookupRoot) == bytes(B, FRootAncestor ? FRootAncestor : FLookupRoot);
}

// An ancestor's value takes precedence over the default: if the ancestor holds 5 and this instance
// has gone back to a default of 0, the 0 is written.
void TWriter::WriteProperty(TPersistent* Instance, const TPropInfo* PropInfo) {
  TPersistent* ancestor = FAncestor;
  const TPropInfo* ancestorInfo = ancestor ? FindPropInfo(ancestor, PropInfo->Name) : nullptr;
  // The getters below are chosen by this property's kind, so an ancestor property of another kind
  // counts as absent.
  if (ancestorInfo != nullptr && ancestorInfo->Kind != PropInfo->Kind) ancestorInfo = nullptr;
  const std::string& name = PropInfo->Name;

  switch (PropInfo->Kind) {
    case pkOrdinal: case pkBoolean: case pkEnum: case pkSet: case pkChar: {
      const Int64 value = GetOrdProp(Instance, PropInfo);
      if (ancestorInfo ? GetOrdProp(ancestor, ancestorInfo) == value : IsDefaultPropValue(Instance, PropInfo))
        return;
      WritePropName(name);
      switch (PropInfo->Kind) {
        case pkBoolean: WriteBoolean(value != 0); break;
        case pkEnum:
          if (PropInfo->EnumType == nullptr) throw EWriteError("Invalid property value");
          WriteIdent(PropInfo->EnumType->NameOf(Integer(value)));
          break;
        case pkSet: {
          if (PropInfo->EnumType == nullptr) throw EWriteError("Invalid property value");
          const std::vector<std::string> names = SetToNames(*PropInfo->EnumType, Cardinal(value));
          WriteSetNames(names);
          break;
        }
        case pkChar: WriteChar(char(Byte(value))); break;
        default: {
          // Unsigned 32-bit values are stored as their signed pattern, as the toolkit does.
          const Integer v = Integer(Cardinal(UInt64(value)));
          std::string ident;
          const TIntegerConsts* consts = PropInfo->IntegerConsts();
          if (consts && consts->IntToIdent && consts->IntToIdent(v, ident)) WriteIdent(ident);
          else WriteInteger(v);
        }
      }
      return;
    }
    case pkInt64: {
      const Int64 value = GetInt64Prop(Instance, PropInfo);
      if (ancestorInfo ? GetInt64Prop(ancestor, ancestorInfo) == value : value == 0) return;
      WritePropName(name);
      WriteInteger(value);
      return;
    }
    case pkFloat: {
      const double value = GetFloatProp(Instance, PropInfo);
      if (ancestorInfo ? GetFloatProp(ancestor, ancestorInfo) == value : IsDefaultPropValue(Instance, PropInfo))
        return;
      WritePropName(name);
      WriteFloat(value);
      return;
    }
    case pkString: {
      const std::string value = GetStrProp(Instance, PropInfo);
      if (ancestorInfo ? GetStrProp(ancestor, ancestorInfo) == value : value.empty()) return;
      WritePropName(name);
      WriteString(value);
      return;
    }
    case pkMethod: {
      const TMethod value = GetMethodProp(Instance, PropInfo);
      if (ancestorInfo) {
        const TMethod a = GetMethodProp(ancestor, ancestorInfo);
        // Handlers are compared by name, not by callable.
        if (a.Assigned() == value.Assigned() && a.Name == value.Name) return;
      } else if (!value.Assigned()) {
        return;
      }
      // Only reached when the ancestor has a handler and this instance has none; the nil records
      // that the inherited one was removed.
      if (!value.Assigned()) {
        WritePropName(name);
        WriteValue(vaNil);
      } else if (!value.Name.empty()) {  // an event bound in code has no name to store
        WritePropName(name);
        WriteIdent(value.Name);
      }
      return;
    }
    case pkComponent: {
      auto* value = dynamic_cast<TComponent*>(GetObjectProp(Instance, PropInfo));
      // A subcomponent is stored through its own properties under a dotted path, not as a
      // reference.
      if (value && value->ComponentStyle().Contains(csSubComponent)) {
        TRestore<std::string> path(FPropPath);
        TRestore<TPersistent*> anc(FAncestor);
        FAncestor = ancestorInfo ? dynamic_cast<TPersistent*>(GetObjectProp(ancestor, ancestorInfo)) : nullptr;
        FPropPath += name + ".";
        WriteProperties(value);
        return;
      }
      if (ancestorInfo) {
        auto* a = dynamic_cast<TComponent*>(GetObjectProp(ancestor, ancestorInfo));
        // The two forms hold separate objects, so references match by name, ignoring ASCII case.
        if ((a == nullptr) == (value == nullptr) && (value == nullptr || SameAsciiText(a->Name(), value->Name())))
          return;
      } else if (value == nullptr) {
        return;
      }
      if (value == nullptr) {
        WritePropName(name);
        WriteValue(vaNil);
        return;
      }
      const std::string ref = ReferenceName(value);
      if (ref.empty()) return;  // an unnamed component cannot be found again
      WritePropName(name);
      WriteIdent(ref);
      return;
    }
    case pkClass: {
      TObject* value = GetObjectProp(Instance, PropInfo);
      if (value == nullptr) return;
      TObject* ancestorValue = ancestorInfo ? GetObjectProp(ancestor, ancestorInfo) : nullptr;
      if (auto* collection = dynamic_cast<TCollection*>(value)) {
        auto* ancestorCollection = dynamic_cast<TCollection*>(ancestorValue);
        // Without an ancestor collection, even an empty collection is written.
        if (ancestorCollection ? CollectionsEqual(collection, ancestorCollection) : false) return;
        WritePropName(name);
        WriteCollection(collection);
        return;
      }
      if (auto* sub = dynamic_cast<TPersistent*>(value)) {
        TRestore<std::string> path(FPropPath);
        TRestore<TPersistent*> anc(FAncestor);
        FAncestor = dynamic_cast<TPersistent*>(ancestorValue);
        FPropPath += name + ".";
        WriteProperties(sub);
      }
      return;
    }
  }
}

void TWriter::WriteCollection(TCollection* Collection) {
  TDepthGuard depth(FDepth, false);
  TRestore<std::string> path(FPropPath);
  TRestore<TPersistent*> ancestor(FAncestor);
  // Item properties are stored under their bare names and compared with defaults only, so each
  // item is complete without its owner's path or ancestor.
  FPropPath.clear();
  FAncestor = nullptr;
  WriteValue(vaCollection);
  for (Integer i = 0; i < Collection->Count(); ++i) {
    WriteListBegin();
    WriteProperties(Collection->Items(i));
    WriteListEnd();
  }
  // Closes the collection itself; an empty one is just vaCollection followed by this list end.
  WriteListEnd();
}

}  // namespace veneer
