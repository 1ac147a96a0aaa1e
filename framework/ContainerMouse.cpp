// The wheel passed to the control under the pointer.

#include "framework/DIBContainer.h"

#include "framework/DIBContainerPrivate.h"
#include "framework/DIBControl.h"
#include "platform/wm/WinUser.h"

namespace veneer {

bool TCustomDIBContainer::WheelToControl(TMessage& Message) {
  // The wheel goes to the control under the pointer, focused or not; the position is the
  // screen's.
  const TWMMouseWheel wheel(Message);
  const TPoint client = ScreenToClient(TPoint{wheel.XPos(), wheel.YPos()});
  auto* control = dynamic_cast<TAbstractDIBControl*>(ControlAtPos(client, false));
  if (control == nullptr || container::IsDesigning(this)) return false;
  return control->Perform(WM_MOUSEWHEEL, Message.WParam, Message.LParam) != 0;
}

}  // namespace veneer
