#include "platform/ui/Controls.h"

#include <algorithm>
#include <map>

#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "platform/gdi/Gdi.h"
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

TWinControl* gCreationControl = nullptr;
constexpr const char* kControlProp = "VeneerControl";

void MoveWindowOrg(HDC DC, Integer DX, Integer DY) {
  POINT p{};
  GetWindowOrgEx(DC, &p);
  SetWindowOrgEx(DC, p.X - DX, p.Y - DY, nullptr);
}

LPARAM PointToLParam(TPoint P) { return MakeLParam(P.X, P.Y); }

}  // namespace

using ui::EnsureWindowClass;
using ui::gCaptureControl;
using ui::IsDestroying;
using ui::IsLoading;

void ui::EnsureWindowClass(const std::string& Name, WNDPROC Proc) {
  WNDCLASS wc;
  if (GetClassInfo(0, Name.c_str(), &wc)) return;
  wc = WNDCLASS{};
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
    gCreationControl = nullptr;
    control->FHandle = Wnd;
    SetProp(Wnd, kControlProp, control);
  }
  if (control == nullptr) return DefWindowProc(Wnd, Msg, WParam, LParam);
  TMessage m{Msg, WParam, LParam, 0};
  try {
    control->WindowProc()(m);
  } catch (...) {
    Application->HandleException(control);
  }
  if (Msg == WM_NCDESTROY) {
    RemoveProp(Wnd, kControlProp);
    if (control->FHandle == Wnd) control->FHandle = HWND{};
  }
  return m.Result;
}

// --- TWinControl -----------------------------------------------------------------------------

TWinControl::TWinControl(TComponent* AOwner) : TControl(AOwner) {}

TWinControl::~TWinControl() {
  // Forget the focus and tracking references while the parent chain is still intact, also
  // those that destroying the windows brings (the focus may fall back on this window).
  FControlState.Include(csDestroyingHandle);
  ControlDestroying(this);
  DestroyHandle();
  ControlDestroying(this);
  // The parent link is not owning: children stay with their owner, detached.
  for (TControl* c : FControls) c->FParent = nullptr;
  for (TWinControl* c : FWinControls) c->FParent = nullptr;
  FControls.clear();
  FWinControls.clear();
  FTabList.clear();
  if (FParent != nullptr) FParent->RemoveControl(this);
}

TWinControl* TWinControl::FromHandle(HWND Wnd) {
  if (!Wnd) return nullptr;
  return static_cast<TWinControl*>(GetProp(Wnd, kControlProp));
}

HWND TWinControl::Handle() {
  if (!FHandle) CreateHandle();
  return FHandle;
}

void TWinControl::CreateParams(TCreateParams& Params) {
  Params.Caption = FText;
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
  if (FParent != nullptr) Params.WndParent = FParent->Handle();
  else Params.WndParent = FParentWindow;
}

void TWinControl::CreateWnd() {
  TCreateParams params;
  CreateParams(params);
  // Asking for the parent's window creates the parent's children with it, this one included.
  if (FHandle) return;
  if ((params.Style & WS_CHILD) && !params.WndParent)
    throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
  const std::string className = ClassName();
  EnsureWindowClass(className, &VeneerWindowProc);
  FControlState.Include(csCreating);
  gCreationControl = this;
  HWND wnd = CreateWindowEx(params.ExStyle, className.c_str(), params.Caption.c_str(), params.Style,
                            params.X, params.Y, params.Width, params.Height, params.WndParent, 0, 0,
                            nullptr);
  gCreationControl = nullptr;
  FControlState.Exclude(csCreating);
  if (!wnd) throw EInvalidOperation("Error creating window");
  FHandle = wnd;
  SetProp(wnd, kControlProp, this);
}

void TWinControl::CreateHandle() {
  if (FHandle) return;
  CreateWnd();
  // Windowed children get their windows with the parent's, bottom first.
  for (TWinControl* child : std::vector<TWinControl*>(FWinControls)) child->CreateHandle();
}

void TWinControl::DestroyWnd() {
  if (!FHandle) return;
  HWND wnd = FHandle;
  DestroyWindow(wnd);
  if (FHandle == wnd) {
    RemoveProp(wnd, kControlProp);
    FHandle = HWND{};
  }
}

void TWinControl::DestroyHandle() {
  if (!FHandle || FInDestroyWnd) return;
  FInDestroyWnd = true;
  for (TWinControl* child : FWinControls) child->DestroyHandle();
  DestroyWnd();
  FInDestroyWnd = false;
}

void TWinControl::SetParentWindow(HWND Value) {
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
  return FHandle && IsWindowVisible(FHandle) != FALSE;
}

TControl* TWinControl::Controls(Integer Index) const {
  const Integer n = Integer(FControls.size());
  if (Index >= 0 && Index < n) return FControls[size_t(Index)];
  if (Index >= n && Index < ControlCount()) return FWinControls[size_t(Index - n)];
  throw EListError(Format("List index out of bounds (%d)", Index));
}

Integer TWinControl::ControlCount() const { return Integer(FControls.size() + FWinControls.size()); }

bool TWinControl::ContainsControl(const TControl* Control) const {
  while (Control != nullptr && Control != this) Control = Control->FParent;
  return Control == this;
}

TControl* TWinControl::ControlAtPos(TPoint Pos, bool AllowDisabled, bool AllowWinControls) {
  auto hit = [&](TControl* c) {
    if (!c->FVisible || (!c->FEnabled && !AllowDisabled)) return false;
    const RECT r = c->BoundsRect();
    if (!PtInRect(&r, Pos)) return false;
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
}

void TWinControl::RemoveControl(TControl* AControl) {
  if (AControl == nullptr || AControl->FParent != this) return;
  // Off the form, the control (and what it holds) can no longer have the form's focus.
  ControlDestroying(AControl);
  Perform(CM_CONTROLCHANGE, WPARAM(ObjectParam(AControl)), 0);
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
    c->WindowProc()(Message);
    if (StopOnResult && Message.Result != 0) return;
  }
}

void TWinControl::Broadcast(TMessage& Message) { SendToChildren(Message, true); }

// layout

void TWinControl::EnableAlign() {
  if (FAlignLevel > 0) --FAlignLevel;
  if (FAlignLevel == 0 && FControlState.Contains(csAlignmentNeeded)) Realign();
}

void TWinControl::Realign() { AlignControl(nullptr); }

void TWinControl::AlignControl(TControl* AControl) {
  if (IsDestroying(this)) return;
  if (FAlignLevel != 0 || IsLoading(this)) {
    FControlState.Include(csAlignmentNeeded);
    return;
  }
  DisableAlign();
  TRect r = ClientRect();
  AlignControls(AControl, r);
  FControlState.Exclude(csAlignmentNeeded);
  EnableAlign();
}

void TWinControl::AdjustClientRect(TRect&) {}

void TWinControl::AlignControls(TControl* AControl, TRect& Rect) {
  AdjustClientRect(Rect);
  std::vector<TControl*> list;

  auto insertBefore = [](TControl* c1, TControl* c2, TAlign align) {
    switch (align) {
      case alTop: return c1->FTop < c2->FTop;
      case alBottom: return c1->FTop + c1->FHeight >= c2->FTop + c2->FHeight;
      case alLeft: return c1->FLeft < c2->FLeft;
      case alRight: return c1->FLeft + c1->FWidth >= c2->FLeft + c2->FWidth;
      default: return false;
    }
  };

  auto doPosition = [&](TControl* c, TAlign align) {
    Integer newLeft, newTop, newWidth, newHeight;
    if (align == alNone) {
      // Anchored controls keep their distances to the anchored edges of the client area.
      if (c->FOriginalParentSize.X == 0 || c->FOriginalParentSize.Y == 0) return;
      const TRect client = ClientRect();
      const TPoint parentSize{client.Right, client.Bottom};
      newLeft = c->FLeft;
      newTop = c->FTop;
      newWidth = c->FWidth;
      newHeight = c->FHeight;
      const TAnchors a = c->FAnchors;
      if (a.Contains(akRight)) {
        if (a.Contains(akLeft))
          newWidth = parentSize.X - (c->FOriginalParentSize.X - c->FAnchorRules.X);
        else
          newLeft = parentSize.X - (c->FOriginalParentSize.X - c->FAnchorRules.X);
      } else if (!a.Contains(akLeft)) {
        newLeft = Integer(Int64(c->FAnchorRules.X) * parentSize.X / c->FOriginalParentSize.X) -
                  newWidth / 2;
      }
      if (a.Contains(akBottom)) {
        if (a.Contains(akTop))
          newHeight = parentSize.Y - (c->FOriginalParentSize.Y - c->FAnchorRules.Y);
        else
          newTop = parentSize.Y - (c->FOriginalParentSize.Y - c->FAnchorRules.Y);
      } else if (!a.Contains(akTop)) {
        newTop = Integer(Int64(c->FAnchorRules.Y) * parentSize.Y / c->FOriginalParentSize.Y) -
                 newHeight / 2;
      }
      c->FAnchorMove = true;
      c->SetBounds(newLeft, newTop, newWidth, newHeight);
      c->FAnchorMove = false;
      return;
    }
    newWidth = Rect.Right - Rect.Left;
    if (newWidth < 0 || align == alLeft || align == alRight || align == alCustom) newWidth = c->FWidth;
    newHeight = Rect.Bottom - Rect.Top;
    if (newHeight < 0 || align == alTop || align == alBottom || align == alCustom)
      newHeight = c->FHeight;
    newLeft = Rect.Left;
    newTop = Rect.Top;
    switch (align) {
      case alTop: Rect.Top += newHeight; break;
      case alBottom:
        Rect.Bottom -= newHeight;
        newTop = Rect.Bottom;
        break;
      case alLeft: Rect.Left += newWidth; break;
      case alRight:
        Rect.Right -= newWidth;
        newLeft = Rect.Right;
        break;
      default: break;
    }
    c->FAnchorMove = true;
    c->SetBounds(newLeft, newTop, newWidth, newHeight);
    c->FAnchorMove = false;
    // A control that did not take the size it was given (constraints) leaves the rest to the
    // others.
    if (c->FWidth != newWidth || c->FHeight != newHeight) {
      switch (align) {
        case alTop: Rect.Top -= newHeight - c->FHeight; break;
        case alBottom: Rect.Bottom += newHeight - c->FHeight; break;
        case alLeft: Rect.Left -= newWidth - c->FWidth; break;
        case alRight: Rect.Right += newWidth - c->FWidth; break;
        case alClient:
          Rect.Right -= newWidth - c->FWidth;
          Rect.Bottom -= newHeight - c->FHeight;
          break;
        default: break;
      }
    }
  };

  auto doAlign = [&](TAlign align) {
    list.clear();
    if (AControl != nullptr && AControl->FParent == this && (align == alNone || AControl->FVisible) &&
        AControl->FAlign == align)
      list.push_back(AControl);
    for (Integer i = 0; i < ControlCount(); ++i) {
      TControl* c = Controls(i);
      if (c->FAlign != align || (align != alNone && !c->FVisible) || c == AControl) continue;
      size_t j = 0;
      while (j < list.size() && !insertBefore(c, list[j], align)) ++j;
      list.insert(list.begin() + Integer(j), c);
    }
    for (TControl* c : std::vector<TControl*>(list)) doPosition(c, align);
  };

  doAlign(alTop);
  doAlign(alBottom);
  doAlign(alLeft);
  doAlign(alRight);
  doAlign(alClient);
  doAlign(alNone);
}

TRect TWinControl::ClientRect() {
  if (FHandle) {
    RECT r{};
    GetClientRect(FHandle, &r);
    return r;
  }
  return inherited::ClientRect();
}

TPoint TWinControl::ClientOrigin() {
  POINT p{0, 0};
  ::veneer::ClientToScreen(Handle(), &p);
  return p;
}

void TWinControl::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  FConstraints->Constrain(AWidth, AHeight);
  if (ALeft == FLeft && ATop == FTop && AWidth == FWidth && AHeight == FHeight) return;
  const bool sized = AWidth != FWidth || AHeight != FHeight;
  FLeft = ALeft;
  FTop = ATop;
  FWidth = AWidth;
  FHeight = AHeight;
  if (FHandle) {
    FControlState.Include(csCreating);  // the WM_SIZE / WM_MOVE echo is ours
    SetWindowPos(FHandle, HWND{}, ALeft, ATop, AWidth, AHeight, SWP_NOZORDER | SWP_NOACTIVATE);
    FControlState.Exclude(csCreating);
  }
  UpdateAnchorRules();
  RequestAlign();
  if (sized) {
    Realign();
    if (!IsLoading(this)) Resize();
  }
}

void TWinControl::UpdateBounds() {
  if (!FHandle) return;
  RECT r{};
  GetWindowRect(FHandle, &r);
  HWND parent = GetParent(FHandle);
  if (parent) {
    POINT corners[2] = {{r.Left, r.Top}, {r.Right, r.Bottom}};
    MapWindowPoints(HWND{}, parent, corners, 2);
    r = {corners[0].X, corners[0].Y, corners[1].X, corners[1].Y};
  }
  const bool sized = r.Width() != FWidth || r.Height() != FHeight;
  if (r.Left == FLeft && r.Top == FTop && !sized) return;
  FLeft = r.Left;
  FTop = r.Top;
  FWidth = r.Width();
  FHeight = r.Height();
  UpdateAnchorRules();
  if (sized) {
    Realign();
    Resize();
  }
}

// tab order and focus

TTabOrder TWinControl::TabOrder() const {
  if (FParent == nullptr) return -1;
  auto& list = FParent->FTabList;
  auto it = std::find(list.begin(), list.end(), this);
  return it == list.end() ? TTabOrder(-1) : TTabOrder(it - list.begin());
}

void TWinControl::SetTabOrder(TTabOrder Value) {
  if (IsLoading(this) || FParent == nullptr) {
    FStoredTabOrder = Value;
    return;
  }
  auto& list = FParent->FTabList;
  const Integer cur = TabOrder();
  if (cur < 0) return;
  Integer v = std::clamp<Integer>(Value, 0, Integer(list.size()) - 1);
  if (v == cur) return;
  list.erase(list.begin() + cur);
  list.insert(list.begin() + v, this);
  FStoredTabOrder = TTabOrder(v);
}

void TWinControl::FixupTabList() {
  const Integer count = Integer(FWinControls.size());
  std::vector<TWinControl*> slots(size_t(count), nullptr);
  for (TWinControl* c : FWinControls) {
    const Integer j = c->FStoredTabOrder;
    if (j >= 0 && j < count) slots[size_t(j)] = c;
  }
  for (Integer i = 0; i < count; ++i) {
    TWinControl* c = slots[size_t(i)];
    if (c == nullptr) continue;
    auto it = std::find(FTabList.begin(), FTabList.end(), c);
    if (it == FTabList.end()) continue;
    FTabList.erase(it);
    FTabList.insert(FTabList.begin() + std::min<Integer>(i, Integer(FTabList.size())), c);
  }
}

void TWinControl::SetTabStop(bool Value) {
  if (FTabStop == Value) return;
  FTabStop = Value;
  if (FHandle) {
    LONG style = GetWindowLong(FHandle, GWL_STYLE);
    SetWindowLong(FHandle, GWL_STYLE, Value ? (style | LONG(WS_TABSTOP)) : (style & ~LONG(WS_TABSTOP)));
  }
  Perform(CM_TABSTOPCHANGED, 0, 0);
}

void TWinControl::GetTabOrderList(std::vector<TWinControl*>& List) {
  for (TWinControl* c : FTabList) {
    List.push_back(c);
    c->GetTabOrderList(List);
  }
}

TWinControl* TWinControl::FindNextControl(TWinControl* CurControl, bool GoForward, bool CheckTabStop,
                                          bool CheckParent) {
  std::vector<TWinControl*> list;
  GetTabOrderList(list);
  if (list.empty()) return nullptr;
  const Integer count = Integer(list.size());
  auto found = std::find(list.begin(), list.end(), CurControl);
  Integer start = found == list.end() ? (GoForward ? count - 1 : 0) : Integer(found - list.begin());
  Integer i = start;
  do {
    if (GoForward) {
      if (++i == count) i = 0;
    } else {
      if (i == 0) i = count;
      --i;
    }
    TWinControl* c = list[size_t(i)];
    if (c->CanFocus() && (!CheckTabStop || c->FTabStop) && (!CheckParent || c->FParent == this))
      return c;
  } while (i != start);
  return nullptr;
}

void TWinControl::SelectNext(TWinControl* CurControl, bool GoForward, bool CheckTabStop) {
  TWinControl* next = FindNextControl(CurControl, GoForward, CheckTabStop, !CheckTabStop);
  if (next != nullptr) next->SetFocus();
}

bool TWinControl::CanFocus() {
  TCustomForm* form = GetParentForm();
  if (form == nullptr) return false;
  for (TControl* c = this; c != form; c = c->FParent)
    if (!(c->FVisible && c->FEnabled)) return false;
  return true;
}

bool TWinControl::Focused() { return FHandle && GetFocus() == FHandle; }

void TWinControl::SetFocus() {
  if (TCustomForm* form = GetParentForm()) {
    form->FocusControl(this);
  } else if (FParentWindow) {
    ::veneer::SetFocus(Handle());
  } else {
    throw EInvalidOperation(Format("Control '%s' has no parent window", Name().c_str()));
  }
}

void TWinControl::SetWindowFocus() {
  if (CanFocus()) ::veneer::SetFocus(Handle());
}

void TWinControl::DoEnter() {
  if (OnEnter) OnEnter(this);
}

void TWinControl::DoExit() {
  if (OnExit) OnExit(this);
}

void TWinControl::KeyDown(Word& Key, TShiftState Shift) {
  if (OnKeyDown) OnKeyDown(this, Key, Shift);
}

void TWinControl::KeyUp(Word& Key, TShiftState Shift) {
  if (OnKeyUp) OnKeyUp(this, Key, Shift);
}

void TWinControl::KeyPress(char& Key) {
  if (OnKeyPress) OnKeyPress(this, Key);
}

bool TWinControl::DoKeyDown(TMessage& Message) { return DoKeyUpDown(Message, true); }

bool TWinControl::DoKeyUp(TMessage& Message) { return DoKeyUpDown(Message, false); }

bool TWinControl::DoKeyUpDown(TMessage& Message, bool Down) {
  TCustomForm* form = GetParentForm();
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyUpDown(Message, Down))
    return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    Word key = Word(Message.WParam);
    const TShiftState shift = KeyDataToShiftState(Integer(Message.LParam));
    if (Down) KeyDown(key, shift);
    else KeyUp(key, shift);
    Message.WParam = key;
    if (key == 0) return true;
  }
  return false;
}

bool TWinControl::DoKeyPress(TMessage& Message) {
  TCustomForm* form = GetParentForm();
  if (form != nullptr && form != this && form->KeyPreview() && form->DoKeyPress(Message)) return true;
  if (!FControlStyle.Contains(csNoStdEvents)) {
    char ch = char(Message.WParam);
    KeyPress(ch);
    Message.WParam = WPARAM(Byte(ch));
    if (ch == 0) return true;
  }
  return false;
}

bool TWinControl::IsMenuKey(TMessage& Message) {
  if (!ComponentState().Contains(csDesigning)) {
    for (TControl* c = this; c != nullptr; c = c->FParent) {
      TPopupMenu* menu = c->PopupMenu();
      if (menu != nullptr && menu->WindowHandle() && menu->IsShortCut(Message)) return true;
    }
    TCustomForm* form = GetParentForm();
    if (form != nullptr && form->IsShortCut(Message)) return true;
  }
  return Application->Perform(CM_APPKEYDOWN, Message.WParam, Message.LParam) != 0;
}

// painting

void TWinControl::Invalidate() {
  if (FHandle) InvalidateRect(FHandle, nullptr, FControlStyle.Contains(csOpaque) ? FALSE : TRUE);
}

void TWinControl::Update() {
  if (FHandle) UpdateWindow(FHandle);
}

void TWinControl::Repaint() {
  Invalidate();
  Update();
}

void TWinControl::PaintWindow(HDC DC) {
  TMessage m{WM_PAINT, WPARAM(DC.Value), 0, 0};
  DefaultHandler(m);
}

void TWinControl::PaintHandler(TMessage& Message) {
  HDC dc(static_cast<std::uintptr_t>(Message.WParam));
  PAINTSTRUCT ps{};
  const bool own = !dc;
  if (own) dc = BeginPaint(Handle(), &ps);
  try {
    if (ControlCount() == 0) {
      PaintWindow(dc);
    } else {
      const Integer saved = SaveDC(dc);
      Integer clip = SIMPLEREGION;
      for (Integer i = 0; i < ControlCount(); ++i) {
        const TControl* c = Controls(i);
        if (HidesBackground(c)) {
          clip = ExcludeClipRect(dc, c->FLeft, c->FTop, c->FLeft + c->FWidth, c->FTop + c->FHeight);
          if (clip == NULLREGION) break;
        }
      }
      if (clip != NULLREGION) PaintWindow(dc);
      RestoreDC(dc, saved);
    }
    PaintControls(dc, nullptr);
  } catch (...) {
    if (own) EndPaint(FHandle, &ps);
    throw;
  }
  if (own) EndPaint(FHandle, &ps);
}

void TWinControl::PaintControls(HDC DC, TControl* First) {
  size_t i = 0;
  if (First != nullptr) {
    auto it = std::find(FControls.begin(), FControls.end(), First);
    if (it != FControls.end()) i = size_t(it - FControls.begin());
  }
  // A copy: a child's paint handler may change the list (a child it freed is skipped).
  const std::vector<TControl*> controls(FControls);
  for (; i < controls.size(); ++i) {
    TControl* c = controls[i];
    if (!HasChild(c)) continue;
    const RECT r = c->BoundsRect();
    if (!InPaintArea(c) || !ShownForPaint(c) || !RectVisible(DC, &r)) continue;
    if (FControlState.Contains(csPaintCopy)) c->FControlState.Include(csPaintCopy);
    if (!PaintControl(DC, c)) continue;
    c->FControlState.Exclude(csPaintCopy);
  }
  for (TWinControl* w : FWinControls) {
    if (!ShownForPaint(w) || !w->FCtl3D || !w->FControlStyle.Contains(csFramed) || !InPaintArea(w))
      continue;
    HBRUSH shadow = CreateSolidBrush(COLORREF(ColorToRGB(clBtnShadow)));
    const RECT outer = Rect(w->FLeft - 1, w->FTop - 1, w->FLeft + w->FWidth, w->FTop + w->FHeight);
    FrameRect(DC, &outer, shadow);
    DeleteObject(shadow);
    HBRUSH light = CreateSolidBrush(COLORREF(ColorToRGB(clBtnHighlight)));
    const RECT inner = Rect(w->FLeft, w->FTop, w->FLeft + w->FWidth + 1, w->FTop + w->FHeight + 1);
    FrameRect(DC, &inner, light);
    DeleteObject(light);
  }
}

bool TWinControl::ShownForPaint(const TControl* Control) const { return Control->FVisible; }

bool TWinControl::HidesBackground(const TControl* Control) const {
  return !Is<TWinControl>(Control) && ShownForPaint(Control) && Control->FControlStyle.Contains(csOpaque);
}

bool TWinControl::InPaintArea(const TControl*) const { return true; }

bool TWinControl::PaintControl(HDC DC, TControl* Control) {
  const Integer saved = SaveDC(DC);
  MoveWindowOrg(DC, Control->FLeft, Control->FTop);
  IntersectClipRect(DC, 0, 0, Control->FWidth, Control->FHeight);
  try {
    Control->Perform(WM_PAINT, WPARAM(DC.Value), 0);
  } catch (...) {
    RestoreDC(DC, saved);
    throw;
  }
  RestoreDC(DC, saved);
  return HasChild(Control);
}

// window procedure and handlers

bool TWinControl::IsControlMouseMsg(TMessage& Message) {
  TControl* control = nullptr;
  if (FHandle && GetCapture() == FHandle) {
    if (gCaptureControl != nullptr && gCaptureControl->FParent == this) control = gCaptureControl;
  } else {
    control = ControlAtPos(TWMMouse(Message).Pos(), false);
  }
  if (control == nullptr) return false;
  const TWMMouse m(Message);
  const TPoint p{m.XPos() - control->FLeft, m.YPos() - control->FTop};
  Message.Result = control->Perform(Message.Msg, Message.WParam, PointToLParam(p));
  return true;
}

void TWinControl::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_SETFOCUS:
      if (FControlState.Contains(csDestroyingHandle)) break;
      if (TCustomForm* form = GetParentForm(); form != nullptr && !form->SetFocusedControl(this))
        return;
      break;
    case WM_KILLFOCUS:
      if (FControlState.Contains(csFocusing)) return;
      break;
    default:
      if (Message.Msg >= WM_MOUSEFIRST && Message.Msg <= WM_MOUSELAST && Message.Msg != WM_MOUSEWHEEL) {
        if (IsControlMouseMsg(Message)) return;
      }
      break;
  }
  inherited::WndProc(Message);
}

void TWinControl::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_PAINT: WMPaint(Message); return;
    case WM_ERASEBKGND: WMEraseBkgnd(Message); return;
    case WM_SETFOCUS: WMSetFocus(Message); return;
    case WM_KILLFOCUS: WMKillFocus(Message); return;
    case WM_SIZE: WMSize(Message); return;
    case WM_MOVE: WMMove(Message); return;
    case WM_KEYDOWN: WMKeyDown(Message); return;
    case WM_SYSKEYDOWN: WMSysKeyDown(Message); return;
    case WM_KEYUP:
    case WM_SYSKEYUP: WMKeyUp(Message); return;
    case WM_CHAR: WMChar(Message); return;
    case WM_SYSCHAR: WMSysChar(Message); return;
    case WM_NCDESTROY: WMNCDestroy(Message); return;
    case WM_SETCURSOR: WMSetCursor(Message); return;
    case WM_CANCELMODE:
      // A press that an exception interrupted must not keep the mouse.
      if (FHandle && GetCapture() == FHandle) SetCaptureControl(nullptr);
      DefaultHandler(Message);
      return;
    case CN_KEYDOWN: CNKeyDown(Message); return;
    case CN_KEYUP: CNKeyUp(Message); return;
    case CN_CHAR: CNChar(Message); return;
    case CN_SYSKEYDOWN: CNSysKeyDown(Message); return;
    case CN_SYSCHAR: CNSysChar(Message); return;
    case CM_ENTER: CMEnter(Message); return;
    case CM_EXIT: CMExit(Message); return;
    case CM_DIALOGKEY: CMDialogKey(Message); return;
    case CM_DIALOGCHAR: CMDialogChar(Message); return;
    case CM_FOCUSCHANGED: CMFocusChanged(Message); return;
    case CM_CHILDKEY:
      if (FParent != nullptr) FParent->WindowProc()(Message);
      return;
    case CM_VISIBLECHANGED: CMVisibleChanged(Message); return;
    case CM_ENABLEDCHANGED: CMEnabledChanged(Message); return;
    case CM_TEXTCHANGED: CMTextChanged(Message); return;
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); return;
    case CM_COLORCHANGED: CMColorChanged(Message); return;
    case CM_FONTCHANGED: CMFontChanged(Message); return;
    default: inherited::Dispatch(Message); return;
  }
}

void TWinControl::DefaultHandler(TMessage& Message) {
  // Toolkit messages have no meaning to the window system.
  if (FHandle && Message.Msg < CM_BASE)
    Message.Result = DefWindowProc(FHandle, Message.Msg, Message.WParam, Message.LParam);
}

void TWinControl::WMPaint(TMessage& Message) {
  if (!FControlState.Contains(csCustomPaint) && FControls.empty()) DefaultHandler(Message);
  else PaintHandler(Message);
}

void TWinControl::WMEraseBkgnd(TMessage& Message) {
  HDC dc(static_cast<std::uintptr_t>(Message.WParam));
  if (!dc) return;
  HBRUSH brush = CreateSolidBrush(COLORREF(ColorToRGB(FColor)));
  const RECT r = ClientRect();
  FillRect(dc, &r, brush);
  DeleteObject(brush);
  Message.Result = 1;
}

void TWinControl::WMSetFocus(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMKillFocus(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMSize(TMessage& Message) {
  DefaultHandler(Message);
  if (!FControlState.Contains(csCreating)) UpdateBounds();
}

void TWinControl::WMMove(TMessage& Message) {
  DefaultHandler(Message);
  if (!FControlState.Contains(csCreating)) UpdateBounds();
}

void TWinControl::WMKeyDown(TMessage& Message) {
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysKeyDown(TMessage& Message) {
  if (!DoKeyDown(Message)) DefaultHandler(Message);
}

void TWinControl::WMKeyUp(TMessage& Message) {
  if (!DoKeyUp(Message)) DefaultHandler(Message);
}

void TWinControl::WMChar(TMessage& Message) {
  if (!DoKeyPress(Message)) DefaultHandler(Message);
}

void TWinControl::WMSysChar(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::WMNCDestroy(TMessage& Message) {
  DefaultHandler(Message);
  if (FHandle) RemoveProp(FHandle, kControlProp);
  FHandle = HWND{};
}

namespace {
std::uintptr_t CursorResource(TCursor Cursor) {
  switch (Cursor) {
    case crArrow: return IDC_ARROW;
    case crCross: return IDC_CROSS;
    case crIBeam: return IDC_IBEAM;
    case crSizeNESW: return IDC_SIZENESW;
    case crSizeNS:
    case crVSplit: return IDC_SIZENS;
    case crSizeNWSE: return IDC_SIZENWSE;
    case crSizeWE:
    case crHSplit: return IDC_SIZEWE;
    case crUpArrow: return IDC_UPARROW;
    case crHourGlass:
    case crSQLWait:
    case crAppStart: return IDC_WAIT;
    case crNo:
    case crNoDrop: return IDC_NO;
    case crHandPoint: return IDC_HAND;
    case crSizeAll: return IDC_SIZEALL;
    default: return IDC_ARROW;
  }
}
}  // namespace

void TWinControl::WMSetCursor(TMessage& Message) {
  // In the client area the cursor is the one of the control under the pointer (or holding the
  // capture), or of this window; crDefault leaves the choice to the window's class.
  if (SmallInt(LoWord(std::uintptr_t(Message.LParam))) == SmallInt(HTCLIENT) &&
      HWND(std::uintptr_t(Message.WParam)) == FHandle) {
    TCursor cursor = FCursor;
    POINT p{};
    GetCursorPos(&p);
    TControl* control = gCaptureControl != nullptr && gCaptureControl->FParent == this
                            ? gCaptureControl
                            : ControlAtPos(ScreenToClient(p), false);
    if (control != nullptr && control->Cursor() != crDefault) cursor = control->Cursor();
    if (cursor != crDefault) {
      ::veneer::SetCursor(cursor == crNone ? HCURSOR(0) : LoadCursor(0, CursorResource(cursor)));
      Message.Result = 1;
      return;
    }
  }
  DefaultHandler(Message);
}

void TWinControl::CNKeyDown(TMessage& Message) {
  Message.Result = 1;
  if (IsMenuKey(Message)) return;
  if (!ComponentState().Contains(csDesigning)) {
    const Word key = Word(Message.WParam);
    if (Perform(CM_CHILDKEY, key, ObjectParam(this)) != 0) return;
    LRESULT mask = 0;
    switch (key) {
      case VK_TAB: mask = DLGC_WANTTAB; break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN: mask = DLGC_WANTARROWS; break;
      case VK_RETURN:
      case VK_EXECUTE:
      case VK_ESCAPE:
      case VK_CANCEL: mask = DLGC_WANTALLKEYS; break;
    }
    if (mask != 0 && Perform(CM_WANTSPECIALKEY, key, 0) == 0 &&
        (Perform(WM_GETDLGCODE, 0, 0) & mask) == 0) {
      if (TCustomForm* form = GetParentForm();
          form != nullptr && form->Perform(CM_DIALOGKEY, key, Message.LParam) != 0)
        return;
    }
  }
  Message.Result = 0;
}

void TWinControl::CNKeyUp(TMessage& Message) { Message.Result = 0; }

void TWinControl::CNChar(TMessage& Message) {
  if (ComponentState().Contains(csDesigning)) return;
  Message.Result = 1;
  if ((Perform(WM_GETDLGCODE, 0, 0) & DLGC_WANTCHARS) == 0) {
    if (TCustomForm* form = GetParentForm();
        form != nullptr && form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam) != 0)
      return;
  }
  Message.Result = 0;
}

void TWinControl::CNSysKeyDown(TMessage& Message) {
  Message.Result = 1;
  if (IsMenuKey(Message)) return;
  if (!ComponentState().Contains(csDesigning)) {
    if (Perform(CM_CHILDKEY, Message.WParam, ObjectParam(this)) != 0) return;
    if (TCustomForm* form = GetParentForm();
        form != nullptr && form->Perform(CM_DIALOGKEY, Message.WParam, Message.LParam) != 0)
      return;
  }
  Message.Result = 0;
}

void TWinControl::CNSysChar(TMessage& Message) {
  if (ComponentState().Contains(csDesigning) || Message.WParam == VK_SPACE) return;
  if (TCustomForm* form = GetParentForm())
    Message.Result = form->Perform(CM_DIALOGCHAR, Message.WParam, Message.LParam);
}

void TWinControl::CMEnter(TMessage&) { DoEnter(); }

void TWinControl::CMExit(TMessage&) { DoExit(); }

void TWinControl::CMDialogKey(TMessage& Message) { Broadcast(Message); }

void TWinControl::CMDialogChar(TMessage& Message) { Broadcast(Message); }

void TWinControl::CMFocusChanged(TMessage& Message) { Broadcast(Message); }

void TWinControl::CMVisibleChanged(TMessage& Message) {
  DefaultHandler(Message);
  if (FHandle) ShowWindow(FHandle, FVisible ? SW_SHOWNOACTIVATE : SW_HIDE);
  else if (FVisible && FParent != nullptr && FParent->HandleAllocated()) CreateHandle();
}

void TWinControl::CMEnabledChanged(TMessage& Message) {
  DefaultHandler(Message);
  if (!FEnabled && FParent != nullptr) {
    // A control losing its ability to take the focus gives it back to its form.
    if (Focused()) {
      if (TCustomForm* form = GetParentForm()) ::veneer::SetFocus(form->Handle());
    }
  }
  if (FHandle) EnableWindow(FHandle, FEnabled ? TRUE : FALSE);
}

void TWinControl::CMTextChanged(TMessage& Message) {
  DefaultHandler(Message);
  if (FHandle) SetWindowText(FHandle, FText.c_str());
  Invalidate();
}

void TWinControl::CMShowingChanged(TMessage& Message) { DefaultHandler(Message); }

void TWinControl::CMColorChanged(TMessage& Message) {
  DefaultHandler(Message);
  Invalidate();
  TMessage m{CM_PARENTCOLORCHANGED, 0, 0, 0};
  SendToChildren(m, false);
}

void TWinControl::CMFontChanged(TMessage& Message) {
  DefaultHandler(Message);
  Invalidate();
  TMessage m{CM_PARENTFONTCHANGED, 0, 0, 0};
  SendToChildren(m, false);
}

void TWinControl::SetEnabled(bool Value) { inherited::SetEnabled(Value); }

void TWinControl::Loaded() {
  inherited::Loaded();
  FixupTabList();
  Realign();
}

void TWinControl::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  for (Integer i = 0; i < ControlCount(); ++i) {
    TControl* c = Controls(i);
    if (c->Owner() == Root) Proc(c);
  }
}

void TWinControl::SetChildOrder(TComponent* Child, Integer Order) {
  if (auto* win = dynamic_cast<TWinControl*>(Child)) {
    auto it = std::find(FWinControls.begin(), FWinControls.end(), win);
    if (it == FWinControls.end()) return;
    FWinControls.erase(it);
    FWinControls.insert(FWinControls.begin() + std::clamp<Integer>(Order - Integer(FControls.size()), 0, Integer(FWinControls.size())), win);
  } else if (auto* c = dynamic_cast<TControl*>(Child)) {
    auto it = std::find(FControls.begin(), FControls.end(), c);
    if (it == FControls.end()) return;
    FControls.erase(it);
    FControls.insert(FControls.begin() + std::clamp<Integer>(Order, 0, Integer(FControls.size())), c);
  }
}

}  // namespace veneer
