// The container: its published properties, construction, message dispatch, size, loading and
// the references it drops when components go.

#include "framework/DIBContainer.h"

#include "framework/DIBContainerPrivate.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/MouseTracker.h"
#include "platform/wm/WinUser.h"

namespace veneer {

using namespace container;

// The published container: the toolkit's usual panel set, then its own event.
VENEER_BEGIN_PROPERTIES(TDIBContainer)
  .Publish("Align", "Anchors", "AutoSize", "BiDiMode", "Color", "Constraints", "UseDockManager",
           "DockSite", "DragCursor", "DragKind", "DragMode", "Enabled", "Font", "ParentBiDiMode",
           "ParentColor", "ParentFont", "ParentShowHint", "PopupMenu", "ShowHint", "TabOrder",
           "Visible")
  .Property("OnActiveControlChange", &TDIBContainer::OnActiveControlChange, &TDIBContainer::OnActiveControlChange)
  .Publish("OnClick", "OnContextPopup", "OnDblClick", "OnDragDrop", "OnDragOver", "OnEndDock",
           "OnEndDrag", "OnEnter", "OnExit", "OnMouseDown", "OnMouseMove", "OnMouseUp", "OnResize",
           "OnStartDock", "OnStartDrag")
VENEER_END_PROPERTIES

TCustomDIBContainer::TCustomDIBContainer(TComponent* AOwner) : TCustomPanel(AOwner) {
  FControlDIB = std::make_unique<TWinDIB>();
  FBufferDIB = std::make_unique<TWinDIB>();
  FControlStyle.Include(csAcceptsControls);
  SetTabStop(false);
  SetBorderWidth(0);
  SetBorderStyle(bsNone);
  // BufferSide keeps each side between 1 and 8192: a panel 0 wide still gets a one-pixel column,
  // and one 10000 wide gets 8192.
  FBufferDIB->Resize(BufferSide(Width()), BufferSide(Height()));
}

TCustomDIBContainer::~TCustomDIBContainer() {
  // Neither the tab list nor the active control owns its controls, so only pointers are dropped
  // here; the surfaces go with their unique_ptr members.
  FTabList.clear();
  FActiveControl = nullptr;
}

void TCustomDIBContainer::WndProc(TMessage& Message) {
  if (Message.Msg == WM_LBUTTONUP) TMouseTracker::CompleteRelease(this);
  // A wheel turn used by the control under the pointer ends here with result 1; otherwise it goes
  // on to the toolkit's handling.
  if (Message.Msg == WM_MOUSEWHEEL && WheelToControl(Message)) {
    Message.Result = 1;
    return;
  }
  inherited::WndProc(Message);
}

void TCustomDIBContainer::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); return;
    case WM_ERASEBKGND: return;
    case WM_GETDLGCODE: WMGetDlgCode(Message); return;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
      // Message and key must both match the note, and the note is cleared at once, so it covers
      // one message. After WM_KEYDOWN with key 65 was delivered to the active control, the next
      // such message gets only the default handling; a later one takes the inherited path unless
      // it was noted again.
      if (Message.Msg == FRoutedMsg && Message.WParam == FRoutedKey) {
        FRoutedMsg = 0;
        DefaultHandler(Message);
        return;
      }
      inherited::Dispatch(Message);
      return;
    case CN_KEYDOWN: CNKeyDown(Message); return;
    case CN_KEYUP: CNKeyUp(Message); return;
    case CN_CHAR: CNChar(Message); return;
    case CM_FOCUSCHANGED: CMFocusChanged(Message); return;
    default: inherited::Dispatch(Message); return;
  }
}

void TCustomDIBContainer::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  // While the panel is loading the buffer keeps its old size, and Loaded then sizes it from the
  // final bounds.
  if (!IsLoading(this) && FBufferDIB != nullptr)
    FBufferDIB->Resize(BufferSide(Width()), BufferSide(Height()));
}

void TCustomDIBContainer::Loaded() {
  inherited::Loaded();
  FBufferDIB->Resize(BufferSide(Width()), BufferSide(Height()));
  RebuildTabList();
}

void TCustomDIBContainer::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (AComponent == this || ComponentState().Contains(csDestroying)) return;
  PaletteNotification(AComponent, Operation);
  // On removal the component's derived parts may be gone already: compare addresses only.
  if (Operation == opRemove) ForgetComponent(AComponent);
}

void TCustomDIBContainer::ForgetControl(TControl* Control) {
  ForgetComponent(Control);
}

void TCustomDIBContainer::ForgetComponent(const TComponent* Component) {
  // TabStop is touched only when an entry was really erased, so the removal of an unrelated
  // component leaves it as it was.
  if (std::erase_if(FTabList,
                    [&](TControl* c) { return static_cast<TComponent*>(c) == Component; }) > 0)
    SetTabStop(!FTabList.empty());
  // The pointer is cleared directly and not through SetActiveControl, which would send
  // WM_KILLFOCUS to a control that is being destroyed.
  if (FActiveControl != nullptr && static_cast<TComponent*>(FActiveControl) == Component)
    FActiveControl = nullptr;
}

// Control is only compared and never dereferenced, so a pointer to a control already gone can be
// asked about.
bool TCustomDIBContainer::IsChild(const TControl* Control) const {
  for (Integer i = 0; i < ControlCount(); ++i)
    if (Controls(i) == Control) return true;
  return false;
}

}  // namespace veneer
