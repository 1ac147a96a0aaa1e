/*
 * Turns a windowed control into a top-level window: picks its frame styles, converts between outer
 * and client size, places and shows it, moves the focus among its controls, and closes and
 * destroys it. Messages come in through WndProc and Dispatch, which route them to handlers such as
 * WMActivate and CMShowingChanged; these end in small hooks that fire the events. Focus state is
 * shared with the TScreen object, whose form list and focused form SetFocusedControl updates.
 * Settings made before the window exists stay in fields until CreateParams, CreateWnd or the first
 * show applies them. While a form loads, the focusability check and the showing wait for Loaded.
 */
#include "platform/ui/Forms.h"

#include <algorithm>

#include "platform/core/Filer.h"
#include "platform/core/SysUtils.h"
#include "platform/core/TypInfo.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/ActnList.h"
#include "platform/ui/AccessibleEvents.h"
#include "platform/ui/ControlsPrivate.h"
#include "platform/wm/WinUser.h"
#include "platform/wm/Zoom.h"

namespace veneer {

VENEER_BEGIN_PROPERTIES(TCustomForm)
  .Define("ActiveControl", &TCustomForm::ActiveControl, &TCustomForm::SetActiveControl)
  .Define("AutoScroll", &TCustomForm::AutoScroll, &TCustomForm::SetAutoScroll).Default(false)
  .Define("BorderIcons", &TCustomForm::BorderIcons, &TCustomForm::SetBorderIcons)
      .Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize})
  .Define("BorderStyle", &TCustomForm::BorderStyle, &TCustomForm::SetBorderStyle).Default(bsSizeable)
  .Define("KeyPreview", &TCustomForm::KeyPreview, &TCustomForm::SetKeyPreview).Default(false)
  .Define("Menu", &TCustomForm::Menu, &TCustomForm::SetMenu)
  .Define("OldCreateOrder", &TCustomForm::OldCreateOrder, &TCustomForm::SetOldCreateOrder)
  .Define("PixelsPerInch", &TCustomForm::PixelsPerInch, &TCustomForm::SetPixelsPerInch)
  .Define("Position", &TCustomForm::Position, &TCustomForm::SetPosition).Default(poDesigned)
  .Define("Scaled", &TCustomForm::Scaled, &TCustomForm::SetScaled).Default(true)
  .Define("WindowState", &TCustomForm::WindowState, &TCustomForm::SetWindowState).Default(wsNormal)
  .Define("OnActivate", &TCustomForm::OnActivate, &TCustomForm::OnActivate)
  .Define("OnClose", &TCustomForm::OnClose, &TCustomForm::OnClose)
  .Define("OnCloseQuery", &TCustomForm::OnCloseQuery, &TCustomForm::OnCloseQuery)
  .Define("OnCreate", &TCustomForm::OnCreate, &TCustomForm::OnCreate)
  .Define("OnDeactivate", &TCustomForm::OnDeactivate, &TCustomForm::OnDeactivate)
  .Define("OnDestroy", &TCustomForm::OnDestroy, &TCustomForm::OnDestroy)
  .Define("OnHide", &TCustomForm::OnHide, &TCustomForm::OnHide)
  .Define("OnPaint", &TCustomForm::OnPaint, &TCustomForm::OnPaint)
  .Define("OnShortCut", &TCustomForm::OnShortCut, &TCustomForm::OnShortCut)
  .Define("OnShow", &TCustomForm::OnShow, &TCustomForm::OnShow)
VENEER_END_PROPERTIES

// A form's size is stored as its client size; a form's font follows no parent, it starts
// hidden and it has no dock manager.
VENEER_BEGIN_PROPERTIES(TForm)
  .Publish("Width").Stored(false)
  .Publish("Height").Stored(false)
  .Publish("ActiveControl", "Align", "Anchors", "AutoScroll", "BiDiMode", "BorderIcons",
           "BorderStyle", "Caption", "ClientHeight", "ClientWidth", "Color", "Constraints", "Ctl3D")
  .Publish("UseDockManager").Default(false)
  .Publish("DockSite", "DragKind", "DragMode", "Enabled")
  .Publish("ParentFont").Default(false)
  .Publish("Font", "KeyPreview", "Menu", "OldCreateOrder", "ParentBiDiMode", "PixelsPerInch",
           "PopupMenu", "Position", "Scaled", "ShowHint")
  .Publish("Visible").Default(false)
  .Publish("WindowState")
  .Publish("OnActivate", "OnClick", "OnClose", "OnCloseQuery", "OnContextPopup", "OnCreate",
           "OnDblClick", "OnDestroy", "OnDeactivate", "OnDragDrop", "OnDragOver", "OnEndDock",
           "OnHide", "OnKeyDown", "OnKeyPress", "OnKeyUp", "OnMouseDown", "OnMouseMove",
           "OnMouseUp", "OnPaint", "OnResize", "OnShortCut", "OnShow", "OnStartDock")
VENEER_END_PROPERTIES

namespace {

// Maps a border style and its icons to window styles; ExStyle is overwritten, not added to. The
// minimize and maximize boxes need both biSystemMenu and a bsSingle or bsSizeable border. So
// bsSizeable with all three icons gets caption, thick frame, system menu and both boxes, while
// bsDialog with the same icons gets only the system menu.
DWORD FormStyle(TFormBorderStyle Border, TBorderIcons Icons, DWORD& ExStyle) {
  DWORD style = WS_CLIPCHILDREN;
  ExStyle = 0;
  switch (Border) {
    case bsNone: style |= WS_POPUP; break;
    case bsSingle:
    case bsToolWindow: style |= WS_CAPTION | WS_BORDER; break;
    case bsSizeable:
    case bsSizeToolWin: style |= WS_CAPTION | WS_THICKFRAME; break;
    case bsDialog:
      style |= WS_POPUP | WS_CAPTION;
      ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
      break;
  }
  if (Border == bsToolWindow || Border == bsSizeToolWin) ExStyle |= WS_EX_TOOLWINDOW;
  if (Border != bsNone && Icons.Contains(biSystemMenu)) {
    style |= WS_SYSMENU;
    if (Border == bsSingle || Border == bsSizeable) {
      if (Icons.Contains(biMinimize)) style |= WS_MINIMIZEBOX;
      if (Icons.Contains(biMaximize)) style |= WS_MAXIMIZEBOX;
    }
  }
  return style;
}

/// Gives Root and every control it owns, at any depth, its own window procedure back.
void UnhookWindowProcs(TComponent* Root) {
  // Root may be a component that is no control; it is then just walked for what it owns.
  if (auto* control = dynamic_cast<TControl*>(Root)) control->SetWindowProc(nullptr);
  for (Integer i = 0; i < Root->ComponentCount(); ++i) UnhookWindowProcs(Root->Components(i));
}

// Measures the font in a temporary memory DC, so no window is needed. Returns 0 if the DC or the
// metrics can't be had.
Integer FontTextHeight(TFont* Font) {
  HDC dc = CreateCompatibleDC(HDC{});
  if (!dc) return 0;
  HGDIOBJ old = SelectObject(dc, Font->Handle());
  TEXTMETRICA tm{};
  const bool ok = GetTextMetricsA(dc, &tm) != FALSE;
  // The font must be out of the DC before the DC is deleted; its handle still belongs to the
  // TFont.
  SelectObject(dc, old);
  DeleteDC(dc);
  return ok ? Integer(tm.tmHeight) : 0;
}

}  // namespace

using ui::gApplication;
using ui::IsLoading;

// --- TCustomForm -----------------------------------------------------------------------------

TCustomForm::TCustomForm(TComponent* AOwner)
    : TWinControl(AOwner), FCanvas(std::make_unique<TControlCanvas>(this)) {
  FControlStyle = {csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks};
  // Set directly in the field, so that no showing or hiding is triggered during construction.
  FVisible = false;
  SetBounds(0, 0, 320, 240);
  SetColor(clBtnFace);
  SetParentFont(false);
  // A new form joins at the back of the screen's list; SetFocusedControl moves it to the front
  // when it gets the focus.
  GetScreen()->FForms.push_back(this);
}

TCustomForm::~TCustomForm() {
  // Owned components go while the whole form still exists: their destructors reach back into
  // it (focus bookkeeping, parent lists).
  Destroying();
  if (OnDestroy) {
    // An exception leaving a destructor would end the program, so a failing handler is reported
    // here and the teardown goes on.
    try {
      OnDestroy(this);
    } catch (...) {
      Application->HandleException(this);
    }
  }
  // Owned components that hooked the form or its controls may be freed without unhooking;
  // from here on every control of the form runs its own window procedure.
  UnhookWindowProcs(this);
  ControlDestroying(this);
  DestroyComponents();
  // The canvas lets go of its device context while the window still exists.
  FCanvas->FreeHandle();
  DestroyHandle();
  auto& forms = GetScreen()->FForms;
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
}

// Returns the width of the frame on each side, not a position. Adjusting an empty rectangle pushes
// left and top below zero, hence the sign change: an adjusted (-4, -23, 4, 4) gives (4, 23, 4, 4).
TRect TCustomForm::FrameSize(TFormBorderStyle Style) {
  DWORD ex = 0;
  const DWORD style = FormStyle(Style, {biSystemMenu}, ex);
  RECT r{0, 0, 0, 0};
  AdjustWindowRectEx(&r, style, FALSE, ex);
  return Rect(-r.Left, -r.Top, r.Right, r.Bottom);
}

// Without a window the client size is worked out from the outer size and the frame, never below
// zero. With frame widths of 4, 23, 4 and 4, a 320 by 240 form has a client area of 312 by 213.
TRect TCustomForm::ClientRect() {
  if (HandleAllocated()) return inherited::ClientRect();
  const TRect f = FrameSize(FBorderStyle);
  return Rect(0, 0, std::max(0, FWidth - f.Left - f.Right), std::max(0, FHeight - f.Top - f.Bottom));
}

// The inverse of the windowless ClientRect: adds the frame to the wanted client size and keeps the
// position.
void TCustomForm::SetClientSize(Integer AWidth, Integer AHeight) {
  const TRect f = FrameSize(FBorderStyle);
  SetBounds(FLeft, FTop, AWidth + f.Left + f.Right, AHeight + f.Top + f.Bottom);
}

void TCustomForm::SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) {
  inherited::SetBounds(ALeft, ATop, AWidth, AHeight);
}

void TCustomForm::SetBorderStyle(TFormBorderStyle Value) {
  if (FBorderStyle == Value) return;
  // The client area keeps its size; the frame grows or shrinks around it.
  const TRect client = ClientRect();
  // The client size has to be read before this assignment, because without a window ClientRect
  // computes it from FBorderStyle.
  FBorderStyle = Value;
  if (HandleAllocated()) {
    DWORD ex = 0;
    const DWORD style = FormStyle(Value, FBorderIcons, ex);
    // FormStyle never sets WS_VISIBLE, so the bit is carried over; otherwise a shown window would
    // lose it with the new style.
    const LONG visible = GetWindowLong(Handle(), GWL_STYLE) & LONG(WS_VISIBLE);
    SetWindowLong(Handle(), GWL_STYLE, LONG(style) | visible);
    SetWindowLong(Handle(), GWL_EXSTYLE, LONG(ex));
    // Neither moves nor resizes; SWP_FRAMECHANGED makes the system recalculate the frame, which
    // changing the style bits alone does not do.
    SetWindowPos(Handle(), HWND{}, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
  }
  if (!IsLoading(this)) SetClientSize(client.Right, client.Bottom);
}

void TCustomForm::SetWindowState(TWindowState Value) {
  if (FWindowState == Value) return;
  FWindowState = Value;
  // With no visible window the state is only stored, and CMShowingChanged picks the show command
  // from it later.
  if (HandleAllocated() && FVisible)
    ShowWindow(Handle(), Value == wsMinimized ? SW_SHOWMINIMIZED
                         : Value == wsMaximized ? SW_SHOWMAXIMIZED
                                                : SW_RESTORE);
}

// Detaches the old menu from the window before taking the new one. The free notification lets
// Notification clear FMenu if the menu is destroyed first; without a window, CreateWnd attaches
// the menu later.
void TCustomForm::SetMenu(TMainMenu* Value) {
  if (FMenu == Value) return;
  if (FMenu != nullptr) {
    FMenu->RemoveFreeNotification(this);
    FMenu->SetWindowHandle(HWND{});
  }
  FMenu = Value;
  if (Value != nullptr) {
    Value->FreeNotification(this);
    if (HandleAllocated()) Value->SetWindowHandle(Handle());
  }
}

void TCustomForm::CreateParams(TCreateParams& Params) {
  inherited::CreateParams(Params);
  DWORD ex = 0;
  // Replaces the inherited style as a whole, which is why WS_DISABLED is derived from FEnabled
  // again below.
  Params.Style = FormStyle(FBorderStyle, FBorderIcons, ex);
  Params.ExStyle = ex;
  // A form is a top-level window, so no parent window is passed on.
  Params.WndParent = HWND{};
  if (!FEnabled) Params.Style |= WS_DISABLED;
}

void TCustomForm::CreateWnd() {
  inherited::CreateWnd();
  if (FZoom) SetWindowZoom(Handle(), FZoom);
  if (FMenu != nullptr) FMenu->SetWindowHandle(Handle());
}

void TCustomForm::SetZoom(double Value) {
  // The comparison uses the converted integer, so two values that convert to the same one do not
  // touch the window again.
  const Integer q = ZoomFromValue(Value, "A form's zoom");
  if (q == FZoom) return;
  FZoom = q;
  if (HandleAllocated()) SetWindowZoom(Handle(), FZoom);
}

void TCustomForm::PaintWindow(HDC DC) {
  FCanvas->FreeHandle();
  // The binding is a local object, so it ends on return and also when OnPaint throws.
  const TCanvasBinding binding(*FCanvas, DC, true);
  if (OnPaint) OnPaint(this);
}

// Accepts nullptr, or a focusable control of this form other than the form itself. CanFocus isn't
// asked while loading, since Loaded checks it afterwards. An inactive form only remembers the
// control, and SetActive focuses it on activation.
void TCustomForm::SetActiveControl(TWinControl* Control) {
  if (FActiveControl == Control) return;
  if (Control != nullptr &&
      (Control == this || Control->GetParentForm() != this || (!IsLoading(this) && !Control->CanFocus())))
    throw EInvalidOperation("Cannot focus a disabled or invisible window");
  FActiveControl = Control;
  if (!IsLoading(this) && FActive) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* Control) {
  const bool wasActive = FActive;
  SetActiveControl(Control);
  // An active form has had its focus moved by SetActiveControl; an inactive one still needs the
  // focus itself. If SetActiveControl throws, this is not reached.
  if (!wasActive) SetFocus();
}

void TCustomForm::SetFocus() {
  if (!FActive) {
    if (!(FVisible && FEnabled)) throw EInvalidOperation("Cannot focus a disabled or invisible window");
    SetWindowFocus();
  } else {
    inherited::SetFocus();
  }
}

void TCustomForm::SetWindowFocus() {
  HWND focus = FActiveControl != nullptr ? FActiveControl->Handle() : Handle();
  // The qualified name is needed because the member SetFocus hides the window function.
  if (focus) ::veneer::SetFocus(focus);
}

// Records Control as focused and sends the deactivate, activate, exit and enter messages this
// implies. Handlers may move the focus again while it runs, so after each such message the count
// is compared with the one taken at the start. If it was 5 and an exit handler causes a nested
// call, it is now 6 and the outer call returns false, leaving the newer focus in place. True means
// the whole sequence ran.
bool TCustomForm::SetFocusedControl(TWinControl* Control) {
  ++FFocusCount;
  const Integer count = FFocusCount;
  if (Control != this) FActiveControl = Control;
  TScreen* screen = GetScreen();
  screen->FActiveControl = Control;
  screen->FActiveForm = this;
  auto& forms = screen->FForms;
  // Removing and reinserting keeps each form in the list once, with the most recently focused one
  // first.
  forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
  forms.insert(forms.begin(), this);
  if (Control->ControlState().Contains(csFocusing)) return false;
  Control->SetControlState(Control->ControlState() + TControlState{csFocusing});
  // Clears csFocusing on every way out, the early returns and exceptions included.
  struct Restore {
    TWinControl* c;
    ~Restore() { c->SetControlState(c->ControlState() - TControlState{csFocusing}); }
  } restore{Control};
  if (screen->FFocusedForm != this) {
    if (TCustomForm* old = screen->FFocusedForm) {
      // Cleared before the message goes out, so a nested call doesn't deactivate the old form a
      // second time.
      screen->FFocusedForm = nullptr;
      old->Perform(CM_DEACTIVATE, 0, 0);
      if (FFocusCount != count) return false;
    }
    screen->FFocusedForm = this;
    Perform(CM_ACTIVATE, 0, 0);
    if (FFocusCount != count) return false;
  }
  if (FFocusedControl == nullptr) FFocusedControl = this;
  if (FFocusedControl != Control) {
    // Climbs from the old control until a container holds the new one, sending CM_EXIT at each
    // level left. Going from an edit in panel A to one in panel B exits the first edit, then panel
    // A, and stops at the form.
    while (FFocusedControl != nullptr && !FFocusedControl->ContainsControl(Control)) {
      TWinControl* leaving = FFocusedControl;
      // Advanced before the message is sent, so a nested call starts from the level reached.
      FFocusedControl = FFocusedControl->Parent();
      leaving->Perform(CM_EXIT, 0, 0);
      if (FFocusCount != count) return false;
    }
    // Goes down one level per pass: the inner loop finds the ancestor of Control directly below
    // FFocusedControl. In the example panel B is entered first, then its edit.
    while (FFocusedControl != Control) {
      TWinControl* entering = Control;
      while (entering->Parent() != FFocusedControl) entering = entering->Parent();
      FFocusedControl = entering;
      entering->Perform(CM_ENTER, 0, 0);
      if (FFocusCount != count) return false;
    }
    Perform(CM_FOCUSCHANGED, 0, ObjectParam(Control));
  }
  return true;
}

// Called from WMActivate. An activated form without an active control picks its first candidate,
// except in the designer, and the focus is set before OnActivate runs.
void TCustomForm::SetActive(bool Value) {
  FActive = Value;
  if (Value) {
    if (FActiveControl == nullptr && !ComponentState().Contains(csDesigning))
      FActiveControl = FindNextControl(nullptr, true, true, false);
    SetWindowFocus();
    Activate();
  } else {
    Deactivate();
  }
}

void TCustomForm::Activate() {
  if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
  if (OnDeactivate) OnDeactivate(this);
}

// OnShortCut has the first say; the menu is asked only if the handler left the message unhandled
// and the menu is attached to a window.
bool TCustomForm::IsShortCut(TMessage& Message) {
  bool handled = false;
  if (OnShortCut) OnShortCut(Message, handled);
  if (!handled && FMenu != nullptr && FMenu->WindowHandle()) handled = FMenu->IsShortCut(Message);
  return handled;
}

bool TCustomForm::PaletteChanged(bool) { return false; }

bool TCustomForm::CloseQuery() {
  bool canClose = true;
  if (OnCloseQuery) OnCloseQuery(this, canClose);
  return canClose;
}

void TCustomForm::DoClose(TCloseAction& Action) {
  if (OnClose) OnClose(this, Action);
}

// OnCloseQuery can veto, then OnClose can change the default caHide. Any action but caNone ends
// the application when this is the main form, so even caMinimize terminates there.
void TCustomForm::Close() {
  if (!CloseQuery()) return;
  TCloseAction action = caHide;
  DoClose(action);
  if (action == caNone) return;
  if (gApplication != nullptr && gApplication->MainForm() == this) {
    gApplication->Terminate();
  } else if (action == caHide) {
    Hide();
  } else if (action == caMinimize) {
    SetWindowState(wsMinimized);
  } else {
    Release();
  }
}

void TCustomForm::Show() {
  SetVisible(true);
  if (HandleAllocated()) BringWindowToTop(Handle());
}

void TCustomForm::Release() {
  // Posted rather than deleted at once, because the caller may be one of the form's own handlers;
  // Dispatch deletes the form when the message arrives.
  if (HandleAllocated()) PostMessage(Handle(), CM_RELEASE, 0, 0);
}

void TCustomForm::DoShow() {
  if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
  if (OnHide) OnHide(this);
}

void TCustomForm::PlaceOnScreen() {
  // Runs its placement once, so a form that is hidden and shown again stays where it was moved to.
  if (FPositioned) return;
  FPositioned = true;
  TScreen* screen = GetScreen();
  switch (FPosition) {
    case poScreenCenter:
    case poDesktopCenter:
    case poMainFormCenter:
    case poOwnerFormCenter: {
      TCustomForm* center = nullptr;
      if (FPosition == poMainFormCenter && gApplication != nullptr) center = gApplication->MainForm();
      if (FPosition == poOwnerFormCenter) center = dynamic_cast<TCustomForm*>(Owner());
      // A form can't be centred on itself; like an owner that is no form, this falls back to the
      // screen.
      if (center == this) center = nullptr;
      Integer x, y;
      if (center != nullptr) {
        x = center->Left() + (center->Width() - FWidth) / 2;
        y = center->Top() + (center->Height() - FHeight) / 2;
      } else {
        // A 320 by 240 form on a 1024 by 768 screen lands at (352, 264).
        x = (screen->Width() - FWidth) / 2;
        y = (screen->Height() - FHeight) / 2;
      }
      // A form larger than its reference would get negative coordinates; the limit of 0 keeps its
      // top left corner reachable.
      SetBounds(std::max(0, x), std::max(0, y), FWidth, FHeight);
      break;
    }
    default: break;
  }
}

void TCustomForm::CMShowingChanged(TMessage&) {
  // A stored form that is visible shows once it is loaded.
  if (IsLoading(this)) return;
  if (FVisible) {
    // Done before ShowWindow, so the form doesn't appear at its old place and then jump.
    PlaceOnScreen();
    const Integer cmd = FWindowState == wsMinimized ? SW_SHOWMINIMIZED
                        : FWindowState == wsMaximized ? SW_SHOWMAXIMIZED
                                                      : SW_SHOW;
    ShowWindow(Handle(), cmd);
    SetForegroundWindow(Handle());
    if (GetActiveWindow() != Handle()) SetActiveWindow(Handle());
    DoShow();
    NotifyAccessible(*this, TAccessibleEvent::Shown);
  } else if (HandleAllocated()) {
    ShowWindow(Handle(), SW_HIDE);
    DoHide();
    NotifyAccessible(*this, TAccessibleEvent::Closed);
  }
}

void TCustomForm::CMDialogKey(TMessage& Message) {
  // GetKeyState is negative while a key is down, so this branch runs only without Alt. Tab goes
  // forward, or backward with Shift; Ctrl+Tab falls through to the inherited handling. Arrow keys
  // move among the siblings of the active control and are not passed on, even when there is none.
  if (GetKeyState(VK_MENU) >= 0) {
    const Word key = Word(Message.WParam);
    switch (key) {
      case VK_TAB:
        if (GetKeyState(VK_CONTROL) >= 0) {
          SelectNext(FActiveControl, GetKeyState(VK_SHIFT) >= 0, true);
          Message.Result = 1;
          return;
        }
        break;
      case VK_LEFT:
      case VK_RIGHT:
      case VK_UP:
      case VK_DOWN:
        if (FActiveControl != nullptr && FActiveControl->Parent() != nullptr) {
          FActiveControl->Parent()->SelectNext(FActiveControl, key == VK_RIGHT || key == VK_DOWN, false);
          Message.Result = 1;
        }
        return;
    }
  }
  // Calls the inherited Dispatch explicitly, as this class's own would route the message straight
  // back here.
  inherited::Dispatch(Message);
}

void TCustomForm::WMClose(TMessage&) { Close(); }

void TCustomForm::WMActivate(TMessage& Message) { SetActive(LoWord(Message.WParam) != WA_INACTIVE); }

void TCustomForm::WMDestroy(TMessage& Message) { DefaultHandler(Message); }

void TCustomForm::Dispatch(TMessage& Message) {
  switch (Message.Msg) {
    case WM_CLOSE: WMClose(Message); return;
    case WM_ACTIVATE: WMActivate(Message); return;
    case WM_DESTROY: WMDestroy(Message); return;
    case CM_DIALOGKEY: CMDialogKey(Message); return;
    case CM_VISIBLECHANGED:
    case CM_SHOWINGCHANGED: CMShowingChanged(Message); return;
    // The object is gone after this, so nothing of the form may be touched before returning.
    case CM_RELEASE: delete this; return;
    case WM_PAINT: {
      ui::TControlStateScope painting(FControlState, csCustomPaint);
      inherited::Dispatch(Message);
      return;
    }
    default: inherited::Dispatch(Message); return;
  }
}

void TCustomForm::WndProc(TMessage& Message) {
  switch (Message.Msg) {
    case WM_QUERYNEWPALETTE:
      if (!ComponentState().Contains(csDesigning)) {
        Message.Result = PaletteChanged(true) ? 1 : 0;
        return;
      }
      break;
    case WM_PALETTECHANGED:
      // WParam names the window that changed the palette; reacting to the form's own change could
      // set off an endless round of changes.
      if (HandleAllocated() && HWND(std::uintptr_t(Message.WParam)) != Handle()) PaletteChanged(false);
      break;
  }
  inherited::WndProc(Message);
}

void TCustomForm::Loaded() {
  inherited::Loaded();
  // Makes up for the check SetActiveControl skipped: a stored control that can't take the focus is
  // dropped without an exception.
  if (FActiveControl != nullptr && !FActiveControl->CanFocus()) FActiveControl = nullptr;
  if (FVisible) {
    TMessage m{CM_SHOWINGCHANGED, 0, 0, 0};
    // Has to follow the inherited call, since CMShowingChanged returns at once while the form
    // counts as loading.
    CMShowingChanged(m);
  }
}

void TCustomForm::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  // The menu is already going away, so only the pointer is cleared and no call is made on it.
  if (AComponent == FMenu) FMenu = nullptr;
}

// TextHeight has no field behind it. Reading consumes the integer and discards it, which keeps the
// reader in step with the stream; writing measures the current font.
void TCustomForm::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // The height of the font's text at design time, kept for the writer's sake.
  Filer->DefineProperty(
      "TextHeight", [](TReader& Reader) { (void)Reader.ReadInteger(); },
      [this](TWriter& Writer) { Writer.WriteInteger(FontTextHeight(Font())); }, true);
}

// After the inherited children, adds owned components that have no parent and would otherwise not
// be reported, but only when the form itself is the root.
void TCustomForm::GetChildren(const TGetChildProc& Proc, TComponent* Root) {
  inherited::GetChildren(Proc, Root);
  if (Root != this) return;
  for (Integer i = 0; i < ComponentCount(); ++i) {
    TComponent* c = Components(i);
    if (!c->HasParent()) Proc(c);
  }
}

bool TCustomForm::Showing() const { return inherited::Showing(); }

}  // namespace veneer
