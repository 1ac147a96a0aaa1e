/*
 * Publishes TBasicAction's two events as properties and fires them with the action as sender,
 * returning false when no handler is set.
 */
#include "platform/ui/ActnList.h"

#include "platform/core/TypInfo.h"

namespace veneer {

VENEER_BEGIN_PROPERTIES(TBasicAction)
  .Property("OnExecute", &TBasicAction::OnExecute, &TBasicAction::OnExecute)
  .Property("OnUpdate", &TBasicAction::OnUpdate, &TBasicAction::OnUpdate)
VENEER_END_PROPERTIES

bool TBasicAction::Execute() {
  if (!OnExecute) return false;
  OnExecute(this);
  return true;
}

bool TBasicAction::Update() {
  if (!OnUpdate) return false;
  OnUpdate(this);
  return true;
}

}  // namespace veneer
