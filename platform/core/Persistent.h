#pragma once
// TPersistent: objects that can be assigned to one another and stored in form streams.

#include <string>

#include "platform/core/Object.h"

namespace veneer {

class TFiler;

/// An object with published properties that the form reader and writer can store, and that can
/// copy its state from another object with Assign.
class TPersistent : public TObject {
  VENEER_CLASS(TPersistent, TObject)

public:
  TPersistent() = default;

  /// Copies Source into this object. The base asks Source to do it (Source->AssignTo(this));
  /// classes that know how to copy from Source override Assign and call inherited::Assign for
  /// every other source. A null Source raises EConvertError "Cannot assign a nil to a TFoo".
  virtual void Assign(TPersistent* Source);

  /// Defines properties that are stored by the object itself rather than through its published
  /// properties (binary properties such as an image's "Data"). Overrides call the inherited one
  /// first. The base defines nothing.
  virtual void DefineProperties(TFiler* Filer);

  /// The object this one belongs to, for GetNamePath; null for the base.
  virtual TPersistent* GetOwner();

  /// A name that identifies the object for the user: the class name, prefixed by the owner's
  /// name path and a dot when the owner has one.
  virtual std::string GetNamePath();

protected:
  /// Copies this object into Dest; the base cannot and raises EConvertError
  /// "Cannot assign a TThis to a TDest" (TDest is "nil" when Dest is null).
  virtual void AssignTo(TPersistent* Dest);

  /// Raises EConvertError "Cannot assign a TSource to a TThis" (TSource is "nil" for null).
  [[noreturn]] void AssignError(TPersistent* Source);
};

}  // namespace veneer
