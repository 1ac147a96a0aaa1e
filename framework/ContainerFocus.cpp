// The container's windowless focus: the active control and the container's own enter and exit.

#include "framework/DIBContainer.h"

#include "framework/DIBContainerPrivate.h"
#include "platform/core/Scope.h"
#include "platform/ui/Forms.h"

namespace veneer {

using namespace container;

void TCustomDIBContainer::SetActiveControl(TControl* Control) {
  if (FChangingActiveControl) return;
  const TRestore<bool> changing(FChangingActiveControl, true);
  if (Control != FActiveControl && FActiveControl != nullptr)
    FActiveControl->Perform(WM_KILLFOCUS, 0, 0);
  // The old control's exit handler may have freed the new one.
  if (Control != nullptr && !IsChild(Control)) Control = nullptr;
  FActiveControl = Control;
  if (Control != nullptr) Control->Perform(WM_SETFOCUS, 0, 0);
  if (OnActiveControlChange) OnActiveControlChange(this);
}

void TCustomDIBContainer::DoEnter() {
  if (FActiveControl != nullptr) return;
  if (FTabList.empty()) {
    inherited::DoEnter();
    return;
  }
  SetActiveControl(ShiftDown() ? LastTabControl() : FirstTabControl());
  if (OnEnter) OnEnter(this);
}

void TCustomDIBContainer::DoExit() {
  SetActiveControl(nullptr);
  inherited::DoExit();
}

void TCustomDIBContainer::CMFocusChanged(TMessage& Message) {
  auto* sender = dynamic_cast<TWinControl*>(ParamObject(Message.LParam));
  if (sender != nullptr && sender->Parent() == this) {
    SetActiveControl(sender);
  } else if (sender == this) {
    if (Is<TWinControl>(LastTabControl()) && ShiftDown()) SelectPrevTabControl();
  } else {
    SetActiveControl(nullptr);
  }
}

}  // namespace veneer
