// The container's windowless focus: the active control and the container's own enter and exit.

#include "framework/DIBContainer.h"

#include "framework/DIBContainerPrivate.h"
#include "platform/core/Scope.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"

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
  auto* window = dynamic_cast<TWinControl*>(Control);
  if (window != nullptr && HandleAllocated() && GetFocus() == Handle() && window->CanFocus()) {
    // The container's window has the keyboard (Tab moved on from a windowless control): the
    // windowed child takes it, so its keys reach it and the form's Tab goes on from it. Its
    // focus change comes back here as CM_FOCUSCHANGED, ignored while this runs.
    window->SetFocus();
  } else if (Control != nullptr) {
    Control->Perform(WM_SETFOCUS, 0, 0);
  }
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
    if (Is<TWinControl>(LastTabControl()) && ShiftDown()) {
      SelectPrevTabControl();
    } else if (Is<TWinControl>(FActiveControl) && !FTabList.empty()) {
      // The focus came back from a windowed child (Tab past the last one wraps to the
      // container, which sees no enter then): the child has lost it, the first control takes
      // it as on entering.
      SetActiveControl(FirstTabControl());
    }
  } else {
    SetActiveControl(nullptr);
  }
}

}  // namespace veneer
