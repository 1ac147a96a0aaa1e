/*
 * Gives windowless image controls their painting, focus, keyboard, hover and auto-repeat behaviour
 * inside a TCustomDIBContainer, whose surfaces and tab list they borrow. WndProc lets the attached
 * features look at a message first and keeps the repeat timer and hover state, while Dispatch
 * turns paint, focus, key and wheel messages into calls of the overridable hooks. In a paint pass
 * the control copies what lies beneath it into the scratch surface, draws over that and blends the
 * result back. Focus and hover share one highlight, which goes only when both have ended. Event
 * handlers may destroy the control, so code that continues after one first checks a copy of the
 * shared FAlive flag.
 */
#include "framework/DIBControl.h"

#include "dib/WinDIB.h"
#include "framework/DIBContainer.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Scope.h"
#include "platform/core/TypInfo.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/AccessibleEvents.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MouseTracker.h"

namespace veneer {

namespace {

constexpr const char* kOwnerNil = "Owner cannot be nil";
constexpr const char* kParentNotContainer = "Parent must be a TDIBContainer";

// Looks only at components owned directly, in index order, and the first container found wins;
// containers nested deeper are not seen.
TCustomDIBContainer* FirstOwnedContainer(TComponent* Owner) {
  for (Integer i = 0; i < Owner->ComponentCount(); ++i)
    if (auto* c = dynamic_cast<TCustomDIBContainer*>(Owner->Components(i))) return c;
  return nullptr;
}

// The owner must be a container or own one; checked before anything is built.
TComponent* CheckOwner(TComponent* AOwner) {
  // Null is tested first because OwnerContainer also answers null for a null owner, which would
  // raise the message about the parent instead.
  if (AOwner == nullptr) throw Exception(kOwnerNil);
  if (OwnerContainer(AOwner) == nullptr) throw Exception(kParentNotContainer);
  return AOwner;
}

bool IsDesigning(const TComponent* C) { return C->ComponentState().Contains(csDesigning); }

}  // namespace

// An owner that is itself a container wins over any container it owns; a null owner gives null.
TCustomDIBContainer* OwnerContainer(TComponent* Owner) {
  if (auto* c = dynamic_cast<TCustomDIBContainer*>(Owner)) return c;
  return Owner ? FirstOwnedContainer(Owner) : nullptr;
}

// The base publishes nothing: each control publishes these by name, with the toolkit's own.
VENEER_BEGIN_PROPERTIES(TAbstractDIBControl)
  .Define("Accelerator", &TAbstractDIBControl::Accelerator, &TAbstractDIBControl::SetAccelerator)
  .Define("Children", &TAbstractDIBControl::Children, &TAbstractDIBControl::SetChildren)
  .Define("DIBFeatures", &TAbstractDIBControl::DIBFeatures, &TAbstractDIBControl::SetDIBFeatures)
  .Define("Opacity", &TAbstractDIBControl::Opacity, &TAbstractDIBControl::SetOpacity)
  .Define("TabOrder", &TAbstractDIBControl::TabOrder, &TAbstractDIBControl::SetTabOrder)
  .Define("OnEnter", &TAbstractDIBControl::OnEnter, &TAbstractDIBControl::OnEnter)
  .Define("OnExit", &TAbstractDIBControl::OnExit, &TAbstractDIBControl::OnExit)
  .Define("OnKeyDown", &TAbstractDIBControl::OnKeyDown, &TAbstractDIBControl::OnKeyDown)
  .Define("OnKeyPress", &TAbstractDIBControl::OnKeyPress, &TAbstractDIBControl::OnKeyPress)
  .Define("OnKeyUp", &TAbstractDIBControl::OnKeyUp, &TAbstractDIBControl::OnKeyUp)
  .Define("OnMouseEnter", &TAbstractDIBControl::OnMouseEnter, &TAbstractDIBControl::OnMouseEnter)
  .Define("OnMouseLeave", &TAbstractDIBControl::OnMouseLeave, &TAbstractDIBControl::OnMouseLeave)
VENEER_END_PROPERTIES

VENEER_BEGIN_PROPERTIES(TCustomDIBControl)
  .Define("DIBImageList", &TCustomDIBControl::DIBImageList, &TCustomDIBControl::SetDIBImageList)
VENEER_END_PROPERTIES

TAbstractDIBControl::TAbstractDIBControl(TComponent* AOwner) : TControl(CheckOwner(AOwner)) {
  // Stays true until Loaded clears it.
  FInitializing = true;
  FImageListLink = std::make_unique<TDIBImageListLink>(this);
  FImageListLink->OnImageChange =
      TDIBOperationEvent::Bind(this, &TAbstractDIBControl::ImageListChanged);
  FCanvas = std::make_unique<TCanvas>();
  FInSetBounds = false;
  FStopRepeatPending = false;
  FChildren = std::make_unique<TControlList>(this);
  // A virtual call in a constructor reaches this class's version, so a derived SetBounds does not
  // run for the initial 32 by 32 size. FDIBFeatures does not exist yet at this point, which is why
  // WndProc tests it for null.
  SetBounds(0, 0, 32, 32);
  FDIBFeatures = std::make_unique<TDIBFeatures>(this);
  FOpacity = 255;
  FHovered = false;
  FMouseInside = false;
  // The timer has no owner component, so the unique_ptr alone frees it. It starts disabled; a left
  // press or the pointer's return during capture enables it.
  FRepeatTimer = std::make_unique<TDIBTimer>(nullptr);
  FRepeatTimer->SetOnTimer(TNotifyEvent::Bind(this, &TAbstractDIBControl::RepeatTick));
  FRepeatTimer->SetEnabled(false);
  FAutoRepeat = false;
  FRepeatInterval = 250;
  FStoredTabOrder = -1;
  FWantedKeys = TDIBWantedKeys{wkArrows};
}

// The flag is cleared before anything else, so a method still on the stack with its own copy of
// FAlive sees that the control is gone. The container must drop its references while Parent still
// leads to it, hence before the members are released.
TAbstractDIBControl::~TAbstractDIBControl() {
  *FAlive = false;
  Destroying();
  if (TCustomDIBContainer* container = Container()) container->ForgetControl(this);
  FRepeatTimer.reset();
  FChildren.reset();
  FDIBFeatures.reset();
  FImageListLink.reset();
  FCanvas.reset();
}

TCustomDIBContainer* TAbstractDIBControl::Container() const {
  // SetParent admits containers only.
  return static_cast<TCustomDIBContainer*>(Parent());
}

// Sends the message to the control itself: Dispatch answers with DoEnter, which makes it the
// container's active control.
void TAbstractDIBControl::SetFocus() { Perform(WM_SETFOCUS, 0, 0); }

bool TAbstractDIBControl::IsAutoRepeating() const {
  return FRepeatTimer != nullptr && FRepeatTimer->Enabled();
}

void TAbstractDIBControl::SetOpacity(Byte Value) {
  if (FOpacity == Value) return;
  FOpacity = Value;
  Invalidate();
}

// The position is asked of the container each time, so it follows when siblings are inserted or
// removed; without a container it is -1.
TTabOrder TAbstractDIBControl::TabOrder() const {
  const TCustomDIBContainer* container = Container();
  return container != nullptr ? TTabOrder(container->TabPositionOf(this)) : TTabOrder(-1);
}

void TAbstractDIBControl::SetTabOrder(TTabOrder Value) {
  // While loading, the value is only stored, because the container orders its tab list from the
  // stored positions once it is loaded itself.
  if (ComponentState().Contains(csLoading)) {
    FStoredTabOrder = Value;
    return;
  }
  TCustomDIBContainer* container = Container();
  if (container == nullptr) return;
  container->SetControlTabPosition(this, Value);
  // Reads back the position really given. With three other controls in the list, a request for 10
  // appends this one at 3, and 3 is stored.
  FStoredTabOrder = TabOrder();
}

// A linked list of another class gives null here.
TDIBImageList* TAbstractDIBControl::DIBImageList() const {
  return dynamic_cast<TDIBImageList*>(static_cast<TComponent*>(FImageListLink->DIBImageList()));
}

void TAbstractDIBControl::SetDIBImageList(TDIBImageList* Value) {
  FImageListLink->SetDIBImageList(Value);
}

// --- hooks -----------------------------------------------------------------------------------

void TAbstractDIBControl::AdjustUpdateRect(TRect&) {}
void TAbstractDIBControl::Highlight() {}
void TAbstractDIBControl::Unhighlight() {}

// Highlights only if neither focus nor hover has done so already. FFocused is set before the
// container is called, because SetActiveControl sends WM_SETFOCUS back to this control and the
// nested DoEnter must not highlight a second time.
void TAbstractDIBControl::DoEnter() {
  if (!FFocused && !FHovered) Highlight();
  FFocused = true;
  if (TCustomDIBContainer* container = Container()) {
    container->SetActiveControl(this);
    // The control has no window of its own, so the container's window must hold the keyboard focus
    // for keys to arrive.
    if (container->CanFocus()) container->SetFocus();
  }
  NotifyAccessible(*this, TAccessibleEvent::Focus);
  if (OnEnter) OnEnter(this);
}

void TAbstractDIBControl::DoExit() {
  FFocused = false;
  NotifyAccessible(*this, TAccessibleEvent::State);
  const auto alive = FAlive;
  if (OnExit) OnExit(this);
  if (!*alive) return;
  // The state is tested again after OnExit, since the handler may have given the focus back; a
  // control still hovered keeps its highlight.
  if (!FFocused && !FHovered) Unhighlight();
}

bool TAbstractDIBControl::DoKeyDown(TWMKey& Message) { return DoKeyUpDown(Message, true); }

bool TAbstractDIBControl::DoKeyUp(TWMKey& Message) { return DoKeyUpDown(Message, false); }

// A form with KeyPreview sees the key first and can consume it. After that the handler may change
// the key: 65 changed to 66 is written back to the message and goes on as 66, while 0 means
// handled, returns true and makes Dispatch skip the default handling.
bool TAbstractDIBControl::DoKeyUpDown(TWMKey& Message, bool Down) {
  TCustomForm* form = GetParentForm();
  if (form != nullptr && form->KeyPreview() &&
      (Down ? form->DoKeyDown(Message.Message) : form->DoKeyUp(Message.Message)))
    return true;
  const TShiftState shift = KeyDataToShiftState(Message.KeyData());
  if (ControlStyle().Contains(csNoStdEvents)) return false;
  Word key = Message.CharCode();
  if (Down) KeyDown(key, shift);
  else KeyUp(key, shift);
  Message.SetCharCode(key);
  return key == 0;
}

bool TAbstractDIBControl::DoKeyPress(TWMKey& Message) {
  TCustomForm* form = GetParentForm();
  if (form != nullptr && form->KeyPreview() && form->DoKeyPress(Message.Message)) return true;
  if (ControlStyle().Contains(csNoStdEvents)) return false;
  char ch = char(Message.CharCode());
  KeyPress(ch);
  // The cast through Byte prevents sign extension: with a signed char, 0xE9 would otherwise be
  // written back as 0xFFE9 instead of 0x00E9.
  Message.SetCharCode(Word(Byte(ch)));
  return ch == 0;
}

void TAbstractDIBControl::MouseEnter() {
  if (!FFocused && !FHovered) Highlight();
  FMouseInside = true;
  FHovered = true;
  if (OnMouseEnter) OnMouseEnter(this);
}

void TAbstractDIBControl::MouseLeave() {
  FMouseInside = false;
  // With the mouse captured, only FMouseInside falls. FHovered and the highlight stay, and
  // WM_LBUTTONUP uses the difference between the two flags to see that a leave is still due.
  if (MouseCapture()) return;
  FHovered = false;
  const auto alive = FAlive;
  if (OnMouseLeave) OnMouseLeave(this);
  if (!*alive) return;
  if (!FFocused && !FHovered) Unhighlight();
}

TDIBImageList* TAbstractDIBControl::ImageListAt(Integer) { return DIBImageList(); }

void TAbstractDIBControl::ImageChanged(TDIBImageIndex, TDIBOperation) {}

// Asks the popup menus from this control up through its parents, then the form, and last the
// application. While designing, only the application is asked.
bool TAbstractDIBControl::IsMenuKey(TWMKey& Message) {
  if (!IsDesigning(this)) {
    for (TControl* c = this; c != nullptr; c = c->Parent()) {
      TPopupMenu* menu = c->PopupMenu();
      if (menu != nullptr && menu->WindowHandle() && menu->IsShortCut(Message.Message)) return true;
    }
    TCustomForm* form = GetParentForm();
    if (form != nullptr && form->IsShortCut(Message.Message)) return true;
  }
  return Application->Perform(CM_APPKEYDOWN, Message.Message.WParam, Message.Message.LParam) != 0;
}

void TAbstractDIBControl::Paint() {}

// Only raises a flag: the next RepeatTick clears it and disables the timer without sending another
// press.
void TAbstractDIBControl::StopAutoRepeat() { FStopRepeatPending = true; }

void TAbstractDIBControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TAbstractDIBControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TAbstractDIBControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

bool TAbstractDIBControl::MouseWheel(TShiftState, Integer) { return false; }

// --- toolkit overrides -------------------------------------------------------------------------

void TAbstractDIBControl::Click() {
  const auto alive = FAlive;
  inherited::Click();
  // The click handler may have destroyed the control, so the flag is tested before TabOrder is
  // read. Controls outside the tab list do not take the focus on a click.
  if (*alive && TabOrder() >= 0) SetFocus();
}

void TAbstractDIBControl::Loaded() {
  inherited::Loaded();
  FDIBFeatures->LoadParameters();
  FInitializing = false;
}

void TAbstractDIBControl::Notification(TComponent* AComponent, TOperation Operation) {
  if (AComponent == this || ComponentState().Contains(csDestroying)) return;
  inherited::Notification(AComponent, Operation);
  // FChildren is null early in construction, when a notification can find no list to search.
  if (Operation != opRemove || FChildren == nullptr) return;
  // Runs backwards so that a deletion does not shift entries still to be visited.
  for (Integer i = FChildren->Count() - 1; i >= 0; --i)
    if (FChildren->Items(i)->Control() == AComponent) FChildren->Delete(i);
}

// A parent that is no container is replaced by the first container it owns, and the call throws if
// there is none. Container() relies on this for its unchecked cast. Null passes through and
// removes the control from its parent.
void TAbstractDIBControl::SetParent(TWinControl* AParent) {
  TWinControl* parent = AParent;
  if (parent != nullptr && !Is<TCustomDIBContainer>(static_cast<TComponent*>(parent))) {
    parent = FirstOwnedContainer(parent);
    if (parent == nullptr) throw Exception(kParentNotContainer);
  }
  inherited::SetParent(parent);
}

void TAbstractDIBControl::WndProc(TMessage& Message) {
  // While designing, features, auto-repeat and hover are bypassed.
  if (IsDesigning(this)) {
    inherited::WndProc(Message);
    return;
  }
  bool handled = false;
  const auto alive = FAlive;
  if (FDIBFeatures != nullptr) FDIBFeatures->HandleMessage(Message, handled);
  if (!*alive) return;
  switch (Message.Msg) {
    case WM_LBUTTONDOWN:
      // Keeps the whole press so that RepeatTick can send it again.
      FRepeatMessage = Message;
      if (FAutoRepeat && !FRepeatTimer->Enabled()) {
        FRepeatTimer->SetInterval(FRepeatInterval);
        FRepeatTimer->SetEnabled(true);
      }
      break;
    case WM_MOUSEMOVE:
      // Only the parameters are renewed. Msg stays WM_LBUTTONDOWN, so each repeat is a press at
      // the latest pointer position.
      FRepeatMessage.WParam = Message.WParam;
      FRepeatMessage.LParam = Message.LParam;
      break;
    case WM_LBUTTONUP:
      FRepeatTimer->SetEnabled(false);
      // The second argument is true when the pointer left during capture, so the leave that
      // MouseLeave held back can be completed now.
      TMouseTracker::CompleteLeave(this, FHovered && !FMouseInside);
      if (!*alive) return;
      break;
    case CM_MOUSEENTER:
      MouseEnter();
      if (!*alive) return;
      // CM_MOUSELEAVE stopped the timer; coming back with the button still captured resumes the
      // repeat.
      if (MouseCapture() && FAutoRepeat) FRepeatTimer->SetEnabled(true);
      if (MouseCapture()) return;
      break;
    case CM_MOUSELEAVE:
      FRepeatTimer->SetEnabled(false);
      MouseLeave();
      break;
    default: break;
  }
  // A feature that marks the message as handled stops only the inherited processing; the timer and
  // hover work above has been done by then.
  if (handled || !*alive) return;
  inherited::WndProc(Message);
}

void TAbstractDIBControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); return;
    case WM_SETFOCUS: DoEnter(); return;
    case WM_KILLFOCUS: DoExit(); return;
    case WM_KEYDOWN: {
      TWMKey key(Message);
      // The key handler may destroy the control, so the default handling runs only if it is still
      // alive and the key was not consumed.
      const auto alive = FAlive;
      if (!DoKeyDown(key) && *alive) DefaultHandler(Message);
      return;
    }
    case WM_KEYUP: {
      TWMKey key(Message);
      const auto alive = FAlive;
      if (!DoKeyUp(key) && *alive) DefaultHandler(Message);
      return;
    }
    case WM_CHAR: {
      TWMKey key(Message);
      const auto alive = FAlive;
      if (!DoKeyPress(key) && *alive) DefaultHandler(Message);
      return;
    }
    case WM_GETDLGCODE: WMGetDlgCode(Message); return;
    case CM_DIALOGCHAR: CMDialogChar(Message); return;
    case WM_MOUSEWHEEL: {
      const TWMMouseWheel wheel(Message);
      Message.Result = MouseWheel(KeysToShiftState(Word(wheel.Keys())), wheel.WheelDelta()) ? 1 : 0;
      return;
    }
    default: inherited::Dispatch(Message); return;
  }
}

void TAbstractDIBControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  // Moving the linked children below can lead back to this control; the guard ignores such nested
  // calls, so a ring of linked controls does not recurse without end.
  if (FInSetBounds) return;
  if (ALeft == Left() && ATop == Top() && AWidth == Width() && AHeight == Height()) return;
  const TRestore<bool> inSetBounds(FInSetBounds, true);
  // The shift must be taken before the inherited call overwrites Left and Top.
  const Integer deltaX = ALeft - Left();
  const Integer deltaY = ATop - Top();
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
  if ((deltaX != 0 || deltaY != 0) && FChildren != nullptr) {
    // An item's control may free items of this list from its own moves; index afresh.
    for (Integer i = 0; i < FChildren->Count(); ++i) {
      TControl* child = FChildren->Items(i)->Control();
      if (child == nullptr) continue;
      // The child keeps its size and moves by the same shift: when this control goes from (10, 10)
      // to (15, 8), a child at (40, 20) goes to (45, 18).
      child->SetBounds(child->Left() + deltaX, child->Top() + deltaY, child->Width(),
                       child->Height());
    }
  }
}

// --- messages ------------------------------------------------------------------------------

void TAbstractDIBControl::WMPaint(TMessage&) {
  TCustomDIBContainer* container = Container();
  if (container == nullptr) return;
  const TDIBPaintSurfaces surfaces = container->PaintSurfaces(*this);
  // Outside this control's turn in the container's paint pass there is no surface to draw on, so
  // the message does nothing.
  if (surfaces.Scratch == nullptr) return;
  TWinDIB& buffer = *surfaces.Buffer;
  TWinDIB& scratch = *surfaces.Scratch;
  const TRestore<TAbstractSuperDIB*> paintDIB(FPaintDIB, &scratch);
  const TCanvasBinding binding(*FCanvas, scratch.Handle(), true);
  // Fetch what lies under the control; a part left or above the container stays unset and is
  // dropped by the clipping of the final draw.
  Integer destX = 0, srcX = Left();
  // With Left at -5, destX is 5 and srcX is 0: the first column of the buffer lands in column 5 of
  // the scratch surface, where it lies beneath the control.
  if (Left() < 0) {
    destX = -Left();
    srcX = 0;
  }
  Integer destY = 0, srcY = Top();
  if (Top() < 0) {
    destY = -Top();
    srcY = 0;
  }
  // Both offsets are non-negative by now and below the buffer's sides, so they fit in a Word.
  if (srcX < buffer.Width() && srcY < buffer.Height())
    buffer.Draw(destX, destY, Width(), Height(), scratch, Word(srcX), Word(srcY));
  Paint();
  // While designing, a dashed outline is drawn over the image so that a control that paints
  // nothing can still be seen.
  if (IsDesigning(this)) {
    FCanvas->Pen()->SetColor(clBlack);
    FCanvas->Pen()->SetStyle(psDash);
    FCanvas->Brush()->SetStyle(bsClear);
    FCanvas->Rectangle(0, 0, Width() - 1, Height() - 1);
  }
  // Opacity acts on the finished scratch image as a whole. Pixels that Paint left alone still hold
  // the fetched background, so blending them over the same background does not show.
  scratch.SetOpacity(FOpacity);
  scratch.Draw(Left(), Top(), scratch.Width(), scratch.Height(), buffer, 0, 0);
}

void TAbstractDIBControl::WMGetDlgCode(TMessage& Message) {
  // wkAll is answered alone; otherwise the flags add up, and the set made in the constructor
  // yields just DLGC_WANTARROWS.
  if (FWantedKeys.Contains(wkAll)) {
    Message.Result = DLGC_WANTALLKEYS;
    return;
  }
  LRESULT code = 0;
  if (FWantedKeys.Contains(wkTab)) code |= DLGC_WANTTAB;
  if (FWantedKeys.Contains(wkArrows)) code |= DLGC_WANTARROWS;
  Message.Result = code;
}

void TAbstractDIBControl::CMDialogChar(TMessage& Message) {
  TWMKey key(Message);
  TCustomDIBContainer* container = Container();
  // An accelerator of 0 means none. The character must match exactly and Alt must be down in the
  // key data; the key then acts as a click, which also takes the focus if the control is in the
  // tab list.
  if (FAccelerator != 0 && key.CharCode() == Word(Byte(FAccelerator)) && Enabled() && Visible() &&
      KeyDataToShiftState(key.KeyData()).Contains(ssAlt) && container != nullptr &&
      container->CanFocus()) {
    Message.Result = 0;
    Click();
    return;
  }
  DefaultHandler(Message);
}

// --- private -----------------------------------------------------------------------------------

void TAbstractDIBControl::ImageListChanged(TObject*, TDIBImageIndex ID, TDIBOperation Operation) {
  // The link is still in place while destruction begins, so late changes are dropped before they
  // reach the ImageChanged hook.
  if (ComponentState().Contains(csDestroying)) return;
  ImageChanged(ID, Operation);
}

void TAbstractDIBControl::RepeatTick(TObject*) {
  if (FStopRepeatPending) {
    FStopRepeatPending = false;
    FRepeatTimer->SetEnabled(false);
    return;
  }
  // The press passes through WndProc again like a real one; the timer is already enabled there, so
  // it is not set up anew.
  Perform(FRepeatMessage.Msg, FRepeatMessage.WParam, FRepeatMessage.LParam);
}

}  // namespace veneer
