#pragma once
// Features: behaviours attached to a control without subclassing it. A feature sees every
// message of its control before the control does. Feature classes are registered by name; a
// control lists its features in a TDIBFeatures collection whose items store each feature's
// settings as the binary property "DIBFeatureParameters". Also the Children list of controls
// that move together with a control.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Collection.h"
#include "platform/core/Component.h"
#include "platform/core/Stream.h"
#include "platform/ui/Controls.h"
#include "platform/wm/Messages.h"

namespace veneer {

/// Raised by the feature registry and the feature lists, with a fixed English message.
VENEER_EXCEPTION(EFeatureError, Exception);

class TDIBFeatureItem;

/// The base of every feature. Its component owner is the control it serves.
class TDIBFeature : public TComponent {
  VENEER_CLASS(TDIBFeature, TComponent)

public:
  /// Creates a feature serving no control yet; the item that holds it sets Control.
  explicit TDIBFeature(TComponent* AOwner);
  /// Tells the item holding the feature that it is gone.
  ~TDIBFeature() override;

  /// The control the feature serves.
  ///@{
  [[nodiscard]] TControl* Control() const { return FControl; }
  void SetControl(TControl* Value) { FControl = Value; }
  ///@}

  /// Whether the feature can serve Control. The base accepts everything.
  virtual bool CanAttachTo(TObject* Control);
  /// The name shown for items of this class. The base gives "Unknown feature".
  [[nodiscard]] virtual std::string FeatureDisplayName() const;
  /// Sees a message of the control before the control; Handled = true ends the chain. The base
  /// raises the abstract-method error.
  virtual void HandleMessage(TMessage& Message, bool& Handled);

private:
  friend class TDIBFeatureItem;
  TControl* FControl = nullptr;
  TDIBFeatureItem* FItem = nullptr;
};

/// A class derived from TDIBFeature.
using TDIBFeatureClass = TClass;

/// Registers a feature class with the class registry and appends it to the feature registry
/// (twice when registered twice). Raises EFeatureError for a class that is not a feature.
void RegisterDIBFeature(TDIBFeatureClass FeatureClass);
/// The last registered feature class of that name (letter case ignored), nullptr when none.
[[nodiscard]] TDIBFeatureClass FindDIBFeatureClass(std::string_view Name);
/// Takes a class out of the feature registry (every registration of it).
void UnregisterDIBFeature(TDIBFeatureClass FeatureClass);

/// One feature of a control: the feature's class name, the feature object, and while a form is
/// read the raw parameter block, which LoadParameters turns into the feature's settings.
class TDIBFeatureItem : public TCollectionItem {
  VENEER_CLASS(TDIBFeatureItem, TCollectionItem)

public:
  /// An enabled item without a feature.
  explicit TDIBFeatureItem(TCollection* Collection);
  /// Frees the feature.
  ~TDIBFeatureItem() override;

  /// The size in bytes of the raw parameter block; 0 when none was read.
  [[nodiscard]] Integer ParameterSize() const { return FParameterSize; }
  /// The raw "DIBFeatureParameters" block as read; nullptr when none was read.
  [[nodiscard]] const Byte* ParameterData() const { return FParameterData.get(); }

  /// The published "FeatureParameters" text, stored as it is.
  ///@{
  [[nodiscard]] const std::string& FeatureParameters() const { return FFeatureParameters; }
  void SetFeatureParameters(const std::string& Value) { FFeatureParameters = Value; }
  ///@}
  /// The feature object, owned by the control; null when FeatureClassName is empty.
  [[nodiscard]] TDIBFeature* Feature() const { return FFeature; }
  /// A disabled item passes no messages to its feature.
  ///@{
  [[nodiscard]] bool Enabled() const { return FEnabled; }
  void SetEnabled(bool Value) { FEnabled = Value; }
  ///@}
  /// The class name of the feature, empty for none.
  [[nodiscard]] const std::string& FeatureClassName() const { return FFeatureClassName; }
  /// Looks Value up (an unknown name raises EFeatureError "X has not been registered" and
  /// changes nothing), frees the current feature, stores Value and creates a feature of the
  /// class found, owned by the control. An empty Value removes the feature.
  void SetFeatureClassName(const std::string& Value);

  /// "DIB feature" without a feature, else the feature's display name.
  [[nodiscard]] std::string GetDisplayName() const override;
  /// Defines the binary "DIBFeatureParameters" property, written when the item has a feature.
  void DefineProperties(TFiler* Filer) override;

  /// Re-creates the feature from the raw parameter block and reads its stored settings into
  /// it. A damaged block raises the stream reader's errors. The block is kept.
  virtual void LoadParameters();
  /// Passes the message to the feature when the item is enabled and has one.
  virtual void HandleMessage(TMessage& Message, bool& Handled);

  /// The "DIBFeatureParameters" block: the class name as a string value, then the feature as a
  /// root component stream.
  void WriteParameters(TStream& Stream);
  /// Keeps the block raw (ParameterSize, ParameterData).
  void ReadParameters(TStream& Stream);

  /// The control of the owning collection, nullptr outside one.
  [[nodiscard]] TControl* Control() const;

private:
  friend class TDIBFeature;
  Integer FParameterSize = 0;
  std::unique_ptr<Byte[]> FParameterData;
  std::string FFeatureParameters;
  TDIBFeature* FFeature = nullptr;
  bool FEnabled = true;
  std::string FFeatureClassName;
};

/// The features of a control, in the order they see its messages.
class TDIBFeatures : public TOwnedCollection {
  VENEER_CLASS(TDIBFeatures, TOwnedCollection)

public:
  /// An empty list owned by Control.
  explicit TDIBFeatures(TControl* Control);
  /// Frees the items and their features.
  ~TDIBFeatures() override;

  /// The control whose features these are.
  [[nodiscard]] TControl* Control() const { return FControl; }
  /// The item at Index (raising the list error when out of range), and a new item appended.
  ///@{
  [[nodiscard]] TDIBFeatureItem* Items(Integer Index) const {
    return static_cast<TDIBFeatureItem*>(TCollection::Items(Index));
  }
  [[nodiscard]] TDIBFeatureItem* Add() { return static_cast<TDIBFeatureItem*>(TCollection::Add()); }
  ///@}

  /// Every item's LoadParameters, in order.
  virtual void LoadParameters();
  /// Every item's HandleMessage in order, until one sets Handled.
  virtual void HandleMessage(TMessage& Message, bool& Handled);

private:
  TControl* FControl;
};

/// One control of a Children list.
class TControlItem : public TCollectionItem {
  VENEER_CLASS(TControlItem, TCollectionItem)

public:
  /// An item holding no control yet.
  explicit TControlItem(TCollection* Collection);

  /// The control held, null before one is set.
  [[nodiscard]] TControl* Control() const { return FControl; }
  /// nil raises EFeatureError "You cannot set Control to nil"; a control another item of the
  /// collection holds raises EFeatureError "Control already exists in list.".
  void SetControl(TControl* Value);

  /// The control's name, else its class name, else the default display name.
  [[nodiscard]] std::string GetDisplayName() const override;

protected:
  /// Into another TControlItem through its Control setter (same checks).
  void AssignTo(TPersistent* Dest) override;

private:
  TControl* FControl = nullptr;
};

/// The controls that move together with a control.
class TControlList : public TOwnedCollection {
  VENEER_CLASS(TControlList, TOwnedCollection)

public:
  /// An empty list owned by AOwner, the control whose Children these are.
  explicit TControlList(TPersistent* AOwner);

  /// The item at Index (raising the list error when out of range), and a new item appended.
  ///@{
  [[nodiscard]] TControlItem* Items(Integer Index) const {
    return static_cast<TControlItem*>(TCollection::Items(Index));
  }
  [[nodiscard]] TControlItem* Add() { return static_cast<TControlItem*>(TCollection::Add()); }
  ///@}
  /// The index of the item holding Control, -1 when none.
  [[nodiscard]] Integer IndexOfControl(const TControl* Control) const;
};

}  // namespace veneer
