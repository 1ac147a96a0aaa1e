#pragma once
// TBasicAction: a component that runs an OnExecute handler for the controls linked to it.

#include "platform/core/Component.h"
#include "platform/core/Events.h"

namespace veneer {

/// A minimal action: controls whose Action names it execute it when clicked without an OnClick
/// handler of their own.
class TBasicAction : public TComponent {
  VENEER_CLASS(TBasicAction, TComponent)
public:
  /// An action with no handlers.
  explicit TBasicAction(TComponent* AOwner) : TComponent(AOwner) {}

  /// Fires OnExecute; true when a handler ran.
  virtual bool Execute();
  /// Fires OnUpdate; true when a handler ran.
  virtual bool Update();

  /// The handler Execute fires.
  TNotifyEvent OnExecute;
  /// The handler Update fires.
  TNotifyEvent OnUpdate;
};

}  // namespace veneer
