#pragma once
// TComponent: the owner tree of a form, component names, component states, notification of
// insertion and removal, and the hooks the form reader and writer use.

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Persistent.h"

namespace veneer {

class TReader;
class TWriter;

/// A state flag of a component.
enum TComponentStateFlag {
  csLoading,           ///< the form reader is reading the component; Loaded clears it
  csReading,           ///< its properties are being read
  csWriting,           ///< it is being written
  csDestroying,        ///< its destructor runs (set on owned components too)
  csDesigning,         ///< it is being designed
  csAncestor,          ///< it belongs to an ancestor form
  csUpdating,          ///< Updating .. Updated
  csFixups,            ///< references to components of other forms are pending
  csFreeNotification,  ///< it takes part in free notification
  csInline,            ///< it is an inlined frame
  csDesignInstance,    ///< it is the root of a design instance
};
VENEER_ENUM(TComponentStateFlag, csLoading, csReading, csWriting, csDestroying, csDesigning,
            csAncestor, csUpdating, csFixups, csFreeNotification, csInline, csDesignInstance)
/// The state flags a component has now.
using TComponentState = TSet<TComponentStateFlag>;

/// A style flag of a component.
enum TComponentStyleFlag { csInheritable, csCheckPropAvail, csSubComponent, csTransient };
VENEER_ENUM(TComponentStyleFlag, csInheritable, csCheckPropAvail, csSubComponent, csTransient)
/// The style flags of a component.
using TComponentStyle = TSet<TComponentStyleFlag>;

/// What a notification reports: a component was inserted or is being removed.
enum TOperation { opInsert, opRemove };
VENEER_ENUM(TOperation, opInsert, opRemove)

/// Receives one child component (GetChildren).
using TGetChildProc = std::function<void(TComponent* Child)>;

/// A component: it may own other components, which it frees in its destructor, and it has a
/// name that is unique (letter case ignored) among the components of its owner.
///
/// Every component class has a constructor taking the owner, which the class factory and the
/// form reader call. A component created with an owner is freed by the owner (or with delete,
/// which takes it out of its owner); without an owner the creator holds it in a
/// std::unique_ptr. Components are neither copyable nor movable.
///
/// Construction and destruction in C++ differ from the toolkit in one respect: while the
/// TComponent part is built or destroyed, the derived parts do not exist. The owner's
/// Notification(opInsert) for a new component therefore runs while only its TComponent part is
/// built (receivers see its address and owner; class tests on it fail), and the destructor's
/// notifications run after the derived parts are gone. So:
///  - a class that others must recognise by its class when it is inserted announces itself again
///    at the end of its own constructor: if (Owner()) Owner()->Notification(this, opInsert);
///  - a destructor body that must see csDestroying calls Destroying() first (the owner sets it
///    on its components before freeing them, but a component deleted directly sets it itself);
///  - classes whose owned components use the owner's derived part while they are destroyed call
///    Destroying() and DestroyComponents() at the start of their own destructor.
class TComponent : public TPersistent {
  VENEER_CLASS(TComponent, TPersistent)

public:
  /// A component owned by AOwner (null: by its creator), which inserts it.
  explicit TComponent(TComponent* AOwner);
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;
  /// Sets csDestroying (here and on every owned component), sends opRemove to every component
  /// that asked for free notification, frees the owned components (last first), then leaves
  /// the owner (which notifies the owner's tree with opRemove).
  ~TComponent() override;

  // --- ownership -----------------------------------------------------------------------------

  /// The component that owns and frees this one; null when none.
  [[nodiscard]] TComponent* Owner() const { return FOwner; }
  /// The number of owned components.
  [[nodiscard]] Integer ComponentCount() const { return Integer(FComponents.size()); }
  /// The owned component at Index; raises EListError "List index out of bounds (n)".
  [[nodiscard]] TComponent* Components(Integer Index) const;
  /// The position in the owner's list, -1 without owner.
  [[nodiscard]] Integer ComponentIndex() const;
  /// Moves the component within its owner's list (clamped to the list).
  void SetComponentIndex(Integer Value);

  /// Makes AComponent one of this component's owned components (taking it from its previous
  /// owner first), sets the owner's published field of its name, and sends opInsert to this
  /// component's tree. Raises EComponentError "A component named X already exists" when the
  /// name is taken.
  void InsertComponent(TComponent* AComponent);
  /// Takes AComponent out of the owned components: opRemove to this component's tree, the
  /// published field of its name cleared. The caller then owns it.
  void RemoveComponent(TComponent* AComponent);
  /// Frees every owned component, last first.
  void DestroyComponents();
  /// Sets csDestroying on this component and, recursively, on every owned component.
  void Destroying();

  /// The owned component named Name (letter case ignored); nullptr when none (or Name empty).
  [[nodiscard]] TComponent* FindComponent(std::string_view Name) const;

  // --- name and tag --------------------------------------------------------------------------

  /// The component's name, unique among its owner's components; may be empty.
  [[nodiscard]] const std::string& Name() const { return FName; }
  /// Renames the component. Raises EComponentError "'X' is not a valid component name" unless
  /// the name is empty or a valid identifier, and "A component named X already exists" when a
  /// sibling has the name (letter case ignored). Keeps the owner's published field of the name
  /// pointing at the component.
  virtual void SetName(const std::string& NewName);
  /// A number for the program's own use; not used by the toolkit.
  ///@{
  [[nodiscard]] Integer Tag() const { return FTag; }
  void SetTag(Integer Value) { FTag = Value; }
  ///@}
  /// Position of a non-visual component on its designed form: low 16 bits Left, high 16 Top.
  /// Stored as the defined properties "Left" and "Top".
  [[nodiscard]] Integer DesignInfo() const { return FDesignInfo; }
  /// Sets the designed position (DesignInfo).
  void SetDesignInfo(Integer Value) { FDesignInfo = Value; }

  // --- state ---------------------------------------------------------------------------------

  /// The component's state flags.
  [[nodiscard]] TComponentState ComponentState() const { return FComponentState; }
  /// Sets or clears state flags; the form reader and writer use it for csLoading, csReading,
  /// csWriting and csFixups.
  void SetState(TComponentState Flags, bool On);
  /// The component's style flags.
  [[nodiscard]] TComponentStyle ComponentStyle() const { return FComponentStyle; }
  /// Marks the component as owned and stored by the object whose property it is.
  void SetSubComponent(bool Value);

  /// Sets or clears csDesigning, on the owned components too when SetChildren.
  void SetDesigning(bool Value, bool SetChildren = true);
  /// Sets or clears csAncestor on this component and its owned components.
  void SetAncestor(bool Value);
  /// Sets or clears csInline.
  void SetInline(bool Value);
  /// Sets csUpdating / clears it.
  virtual void Updating();
  /// Clears csUpdating.
  virtual void Updated();

  // --- notification --------------------------------------------------------------------------

  /// Told about components inserted into or removed from this component's owner tree, and about
  /// the destruction of components it asked for free notification. The base forgets a removed
  /// component's free notification and passes the call on to every owned component; overrides
  /// call inherited::Notification.
  virtual void Notification(TComponent* AComponent, TOperation Operation);
  /// Asks that AComponent be told (Notification opRemove) when this component is destroyed,
  /// and this component when AComponent is; needed for components of different owners.
  void FreeNotification(TComponent* AComponent);
  /// Withdraws a FreeNotification in both directions.
  void RemoveFreeNotification(TComponent* AComponent);

  // --- streaming -----------------------------------------------------------------------------

  /// Runs after the form reader has read the component and resolved its references; the base
  /// clears csLoading. Overrides call inherited::Loaded first.
  virtual void Loaded();
  /// Reads the component's properties and children (Reader->ReadData(this)).
  virtual void ReadState(TReader* Reader);
  /// Writes the component's properties and children.
  virtual void WriteState(TWriter* Writer);
  /// Defines "Left" and "Top" from DesignInfo, stored when they differ from the ancestor's.
  void DefineProperties(TFiler* Filer) override;

  /// Calls Proc for every child the writer stores inside this component; Root is the
  /// component at the top of the stream. The base has no children.
  virtual void GetChildren(const TGetChildProc& Proc, TComponent* Root);
  /// The owner that children read inside this component get; null means the reader's root.
  virtual TComponent* GetChildOwner();
  /// The parent that children read inside this component get (SetParentComponent).
  virtual TComponent* GetChildParent();
  /// Moves Child to position Order among this component's children (reader, filer flags).
  virtual void SetChildOrder(TComponent* Child, Integer Order);
  /// Whether the component has a parent that stores it (controls do), rather than its owner.
  [[nodiscard]] virtual bool HasParent() const;
  /// The parent that stores the component (HasParent); the base has none.
  [[nodiscard]] virtual TComponent* GetParentComponent() const;
  /// Called by the reader with GetChildParent of the enclosing component.
  virtual void SetParentComponent(TComponent* Value);

  TPersistent* GetOwner() override;
  /// The component's name.
  std::string GetNamePath() override;

  /// Checks that AComponent may be inserted into this component (InsertComponent); the base
  /// accepts everything.
  virtual void ValidateInsert(TComponent* AComponent);
  /// Checks a rename of AComponent (an owned component, or null for this one) from CurName to
  /// NewName and raises EComponentError when NewName is taken.
  virtual void ValidateRename(TComponent* AComponent, const std::string& CurName,
                              const std::string& NewName);

protected:
  /// Stores the new name without any check.
  virtual void ChangeName(const std::string& NewName);

private:
  void Insert(TComponent* AComponent);
  void Remove(TComponent* AComponent);
  void SetReference(bool Enable);
  void RemoveNotification(TComponent* AComponent);

  TComponent* FOwner = nullptr;
  std::string FName;
  Integer FTag = 0;
  Integer FDesignInfo = 0;
  std::vector<TComponent*> FComponents;
  std::vector<TComponent*> FFreeNotifies;
  TComponentState FComponentState;
  TComponentStyle FComponentStyle{csInheritable};
};

/// Creates a component of a registered class with its factory; raises EClassNotFound when the
/// class has no component factory.
TComponent* CreateComponent(TClass AClass, TComponent* AOwner);

}  // namespace veneer
