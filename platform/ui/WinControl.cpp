// TWinControl: its published properties, its window (class, procedure, handle) and its list of
// children; loading and streaming of the children.

#include "platform/ui/Controls.h"

#include <algorithm>

#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/AccessibleEvents.h"
#include "platform/ui/ControlsPrivate.h"
#include "platform/ui/Forms.h"
#include "platform/ui/Menus.h"
#include "platform/wm/WinUser.h"

namespace veneer {

VENEER_BEGIN_PROPERTIES(TWinControl)
  .Define("Ctl3D", &TWinControl::Ctl3D, &TWinControl::SetCtl3D).Default(true)
  .Define("DockSite", &TWinControl::DockSite, &TWinControl::SetDockSite).Default(false)
  .Define("ParentCtl3D", &TWinControl::ParentCtl3D, &TWinControl::SetParentCtl3D).Default(true)
  .Define("TabOrder", &TWinControl::TabOrder, &TWinControl::SetTabOrder).Default(-1)
  .Define("TabStop", &TWinControl::TabStop, &TWinControl::SetTabStop).Default(false)
  .Define("UseDockManager", &TWinControl::UseDockManager, &TWinControl::SetUseDockManager).Default(true)
  .Define("OnEnter", &TWinControl::OnEnter, &TWinControl::OnEnter)
  .Define("OnExit", &TWinControl::OnExit, &TWinControl::OnExit)
  .Define("OnKeyDown", &TWinControl::OnKeyDown, &TWinControl::OnKeyDown)
  .Define("OnKeyPress", &TWinControl::OnKeyPress, &TWinControl::OnKeyPress)
  .Define("OnKeyUp", &TWinControl::OnKeyUp, &TWinControl::OnKeyUp)
VENEER_END_PROPERTIES

namespace {

// The control whose window CreateWindowEx is making. It is needed because the first messages
// arrive before that call has returned a handle to store.
TWinControl* gCreationControl = nullptr;
constexpr const char* kControlProp = "VeneerControl";

}  // namespace

using ui::EnsureWindowClass;
using ui::IsDestroying;
using ui::IsLoading;
using ui::PointToLParam;

void ui::EnsureWindowClass(const std::string& Name, WNDPROC Proc) {
  WNDCLASS wc;
  // The class is registered once per name, so a later call with another Proc for the same name
  // changes nothing.
  if (GetClassInfo(0, Name.c_str(), &wc)) return;
  wc = WNDCLASS{};
  // Without this style the window system sends no double-click messages.
  wc.style = CS_DBLCLKS;
  wc.lpfnWndProc = Proc;
  wc.lpszClassName = Name.c_str();
  RegisterClass(&wc);
}

/// The window procedure of every toolkit window: binds the window to the control being created
/// on its first message, then hands each message to the control's WindowProc. Exceptions that
/// escape a handler are reported by the application and do not unwind into the window manager.
LRESULT VeneerWindowProc(HWND Wnd, UINT Msg, WPARAM WParam, LPARAM LParam) {
  auto* control = static_cast<TWinControl*>(GetProp(Wnd, kControlProp));
  if (control == nullptr && gCreationControl != nullptr) {
    control = gCreationControl;
    // Cleared at once, because a handler of this first message may create further windows, and
    // those must not bind to this control.
    gCreationControl = nullptr;
    control->FHandle = Wnd;
    SetProp(Wnd, kControlProp, control);
  }
  // Reached by a window that has no control bound to it, such as one whose property was already
  // removed.
  if (control == nullptr) return DefWindowProc(Wnd, Msg, WParam, LParam);
  TMessage m{Msg, WParam, LParam, 0};
  try {
    control->WindowProc()(m);
  } catch (...) {
    Application->HandleException(control);
  }
  // This is the last message a window gets. The handle is compared first so that a window the
  // control has acquired in the meantime is not forgotten.
  if (Msg == WM_NCDESTROY) {
    RemoveProp(Wnd, kControlProp);
    if (control->FHandle == Wnd) control->FHandle = HWND{};
  }
  return m.Result;
}

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Forget the focus and tracking references while the parent chain is still intact, also
  // those that destroying the windows brings (the focus may fall back on this window).
  FControlState.Include(csDestroyingHandle);
  ControlDestroying(this);
  // Done here because the base destructor can no longer reach the window or the child lists.
  DestroyHandle();
  ControlDestroying(this);
  // The parent link is not owning: children stay with their owner, detached.
  for (TControl* c : FControls) c->FParent = nullptr;
  for (TWinControl* c : FWinControls) c->FParent = nullptr;
  FControls.clear();
  FWinControls.clear();
  FTabList.clear();
  // During this destructor the object still counts as a TWinControl, so RemoveControl finds it
  // among the windowed children. Its window is already gone by then.
  if (FParent != nullptr) FParent->RemoveControl(this);
}

TWinControl* TWinControl::FromHandle(HWND Wnd) {
  if (!Wnd) return nullptr;
  return static_cast<TWinControl*>(GetProp(Wnd, kControlProp));
}

HWND TWinControl::Handle() {
  // Reading the handle can create this window, those of the parents above it and those of the
  // children. Use HandleAllocated to test for a window without making one.
  if (!FHandle) CreateHandle();
  return FHandle;
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = FText;
  // Starts from a child window and adds style bits from the current properties. Descendants call
  // this first and then overwrite what they need, as THintWindow does. The styles are read at
  // creation; later changes go through the setters and CM_ handlers.
  Params.Style = WS_CHILD | WS_CLIPSIBLINGS;
  if (FControlStyle.Contains(csAcceptsControls)) {
    Params.Style |= WS_CLIPCHILDREN;
    Params.ExStyle |= WS_EX_CONTROLPARENT;
  }
  if (FVisible) Params.Style |= WS_VISIBLE;
  if (!FEnabled) Params.Style |= WS_DISABLED;
  if (FTabStop) Params.Style |= WS_TABSTOP;
  Params.X = FLeft;
  Params.Y = FTop;
  Params.Width = FWidth;
  Params.Height = FHeight;
  // Handle() creates the parent's window when it has none yet, which has the side effect that
  // CreateWnd checks for.
  if (FParent != nullptr) Params.WndParent = FParent->Handle();
  else Params.WndParent = FParentWindow;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // Asking for the parent's window creates the parent's children with it, this one included.
  if (FHandle) return;
  // A child window cannot exist alone. Top-level windows pass because their CreateParams drops
  // WS_CHILD.
  if ((params.Style & WS_CHILD) && !params.WndParent)
    throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
  const std::string className = ClassName();
  EnsureWindowClass(className, &VeneerWindowProc);
  // While this is set, WMSize and WMMove do not read the bounds back from a window that is still
  // being set up.
  FControlState.Include(csCreating);
  gCreationControl = this;
  HWND wnd = CreateWindowEx(params.ExStyle, className.c_str(), params.Caption.c_str(), params.Style,
                            params.X, params.Y, params.Width, params.Height, params.WndParent, 0, 0,
                            nullptr);
  // Cleared even if no message came, so that an unrelated window created later is not bound to
  // this control.
  gCreationControl = nullptr;
  FControlState.Exclude(csCreating);
  if (!wnd) throw EInvalidOperation("Error creating window");
  // VeneerWindowProc has set both already if a message arrived during creation; these lines cover
  // a creation that sent none.
  FHandle = wnd;
  SetProp(wnd, kControlProp, this);
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  // The own window comes first because each child asks for it as its parent. The loop runs over a
  // copy, since creating a child's window runs handlers that may change FWinControls.
  CreateWnd();
  // Windowed children get their windows with the parent's, bottom first.
  for (TWinControl* child : std::vector<TWinControl*>(FWinControls)) child->CreateHandle();
}

void TWinControl::DestroyWnd() {
  if (!FHandle) return;
  HWND wnd = FHandle;
  DestroyWindow(wnd);
  // DestroyWindow normally clears FHandle through WM_NCDESTROY. If the handle is still the same,
  // the link is cut here so that no dead handle remains.
  if (FHandle == wnd) {
    RemoveProp(wnd, kControlProp);
    FHandle = HWND{};
  }
}

void TWinControl::DestroyHandle() {
  // FInDestroyWnd stops a second call that comes from a handler while the windows are going down.
  if (!FHandle || FInDestroyWnd) return;
  FInDestroyWnd = true;
  // Children go first, so each of them drops its own handle before the parent's window takes the
  // child windows with it.
  for (TWinControl* child : FWinControls) child->DestroyHandle();
  DestroyWnd();
  FInDestroyWnd = false;
}

void TWinControl::SetParentWindow(HWND Value) {
  // The raw parent handle matters only for a control without a parent control; otherwise the
  // window of FParent is used.
  if (FParent != nullptr || FParentWindow == Value) return;
  FParentWindow = Value;
  if (FHandle) ::veneer::SetParent(FHandle, Value);
}

void TWinControl::SetParent(TWinControl* AParent) {
  if (FParent == AParent) return;
  inherited::SetParent(AParent);
  // The window follows the control into a parent that has one; otherwise it goes, to be made
  // again with the new parent's window.
  if (AParent == nullptr || !AParent->HandleAllocated()) DestroyHandle();
  else if (HandleAllocated()) ::veneer::SetParent(FHandle, AParent->Handle());
  else CreateHandle();
}

bool TWinControl::Showing() const {
  // IsWindowVisible also looks at the ancestors, so this is false for a visible control on a
  // hidden form.
  return FHandle && IsWindowVisible(FHandle) != FALSE;
}

TControl* TWinControl::Controls(Integer Index) const {
  const Integer n = Integer(FControls.size());
  // Windowless children are numbered first. With 3 of them and 2 windowed ones, index 3 is
  // FWinControls[0] and index 5 throws.
  if (Index >= 0 && Index < n) return FControls[size_t(Index)];
  if (Index >= n && Index < ControlCount()) return FWinControls[size_t(Index - n)];
  throw EListError(Format("List index out of bounds (%d)", Index));
}

Integer TWinControl::ControlCount() const { return Integer(FControls.size() + FWinControls.size()); }

bool TWinControl::ContainsControl(const TControl* Control) const {
  while (Control != nullptr && Control != this) Control = Control->FParent;
  // A control contains itself, and null is contained in nothing.
  return Control == this;
}

// Pos is in client coordinates. Both lists are searched from the back because the last child lies
// on top, and windowed children come before windowless ones because their windows cover what the
// parent paints.
TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) {
  auto hit = [&](TControl* c) {
    if (!c->FVisible || (!c->FEnabled && !AllowDisabled)) return false;
    const RECT r = c->BoundsRect();
    if (!PtInRect(&r, Pos)) return false;
    // The child is asked in its own coordinates, so a control with holes can answer 0 and let the
    // search go on to what lies beneath it.
    TMessage m{CM_HITTEST, 0, PointToLParam({Pos.X - c->FLeft, Pos.Y - c->FTop}), 0};
    // A control that does not answer CM_HITTEST is hit everywhere inside its bounds.
    m.Result = HTCLIENT;
    c->WindowProc()(m);
    return m.Result != 0;
  };
  if (AllowWinControls) {
    for (auto it = FWinControls.rbegin(); it != FWinControls.rend(); ++it)
      if (hit(*it)) return *it;
  }
  for (auto it = FControls.rbegin(); it != FControls.rend(); ++it)
    if (hit(*it)) return *it;
  return nullptr;
}

void TWinControl::InsertControl(TControl* AControl) {
  if (AControl == nullptr) return;
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
    FWinControls.push_back(win);
    FTabList.push_back(win);
  } else {
    FControls.push_back(AControl);
  }
  AControl->FParent = this;
  if (!IsLoading(AControl)) {
    AControl->Perform(CM_PARENTCOLORCHANGED, 0, 0);
    AControl->Perform(CM_PARENTFONTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTSHOWHINTCHANGED, 0, 0);
    AControl->Perform(CM_PARENTBIDIMODECHANGED, 0, 0);
    if (dynamic_cast<TWinControl*>(AControl) == nullptr) AControl->Invalidate();
    AlignControl(AControl);
  }
  Perform(CM_CONTROLCHANGE, WPARAM(ObjectParam(AControl)), 1);
  NotifyAccessible(*this, TAccessibleEvent::ChildAdded, AControl);
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (AControl == nullptr || AControl->FParent != this) return;
  // Off the form, the control (and what it holds) can no longer have the form's focus.
  ControlDestroying(AControl);
  Perform(CM_CONTROLCHANGE, WPARAM(ObjectParam(AControl)), 0);
  NotifyAccessible(*this, TAccessibleEvent::ChildRemoved, AControl);
  if (auto* win = dynamic_cast<TWinControl*>(AControl)) {
    if (win->HandleAllocated() && !IsDestroying(this)) {
      // The child's window leaves this window with it.
      win->DestroyHandle();
    }
    FWinControls.erase(std::remove(FWinControls.begin(), FWinControls.end(), win), FWinControls.end());
    FTabList.erase(std::remove(FTabList.begin(), FTabList.end(), win), FTabList.end());
  } else {
    AControl->InvalidateControl(AControl->FVisible, false);
  }
  // A windowless control being destroyed is no longer a TWinControl here; erase it by address.
  FControls.erase(std::remove(FControls.begin(), FControls.end(), AControl), FControls.end());
  AControl->FParent = nullptr;
  if (!IsDestroying(this)) Realign();
}

bool TWinControl::HasChild(const TControl* Control) const {
  // Compares addresses only: Control may already be freed.
  if (std::find(FControls.begin(), FControls.end(), Control) != FControls.end()) return true;
  return std::any_of(FWinControls.begin(), FWinControls.end(),
                     [Control](const TWinControl* w) { return static_cast<const TControl*>(w) == Control; });
}

void TWinControl::SendToChildren(TMessage& Message, bool StopOnResult) {
  // A copy: handlers may change the child lists, and a child that a handler freed or took
  // away meanwhile is skipped.
  std::vector<TControl*> children(FControls.begin(), FControls.end());
  children.insert(children.end(), FWinControls.begin(), FWinControls.end());
  for (TControl* c : children) {
    if (!HasChild(c)) continue;
    // One message serves all the children, so a Result set by one is still there when the next is
    // called. With StopOnResult the first nonzero answer ends the round.
    c->WindowProc()(Message);
    if (StopOnResult && Message.Result != 0) return;
  }
}

void TWinControl::Broadcast(TMessage& Message) { SendToChildren(Message, true); }

void TWinControl::WMNCDestroy(TMessage& Message) {
  DefaultHandler(Message);
  // Cuts the link here, so the same step in VeneerWindowProc finds FHandle empty. That step still
  // matters when a handler throws before it gets this far.
  if (FHandle) RemoveProp(FHandle, kControlProp);
  FHandle = HWND{};
}

void TWinControl::Loaded() {
  inherited::Loaded();
  // By now all the children have been read, so their stored tab positions can be applied and the
  // layout that loading put off can run.
  FixupTabList();
  Realign();
}

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    // Controls that belong to another owner, such as the inner parts of a compound control, are
    // left out because that owner is responsible for them.
    if (c->Owner() == Root) Proc(c);
  }
}

void TWinControl::SetChildOrder(TComponent* Child, Integer Order) {
  if (auto* win = dynamic_cast<TWinControl*>(Child)) {
    auto it = std::find(FWinControls.begin(), FWinControls.end(), win);
    if (it == FWinControls.end()) return;
    FWinControls.erase(it);
    // Order counts over both lists with the windowless children first, as in Controls. With 2
    // windowless children, order 3 is position 1 among the windowed ones; an order below 2 gives
    // position 0.
    FWinControls.insert(FWinControls.begin() + std::clamp<Integer>(Order - Integer(FControls.size()), 0, Integer(FWinControls.size())), win);
  } else if (auto* c = dynamic_cast<TControl*>(Child)) {
    auto it = std::find(FControls.begin(), FControls.end(), c);
    if (it == FControls.end()) return;
    FControls.erase(it);
    FControls.insert(FControls.begin() + std::clamp<Integer>(Order, 0, Integer(FControls.size())), c);
  }
}

}  // namespace veneer
