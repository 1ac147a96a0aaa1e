/*
 * Runs the program's message loop and holds the state that goes with it: the main form, the
 * tooltip and the control under the pointer. Run takes messages one at a time; each passes
 * OnMessage, then the key routing of IsKeyMsg, and only then is translated and dispatched. When
 * the queue is empty, Idle updates mouse tracking and the tooltip, then waits. Tooltips are driven
 * by two timers on one hidden window, one to show and one to hide. ControlDestroying, which the
 * destructor of TControl calls, clears the pointers to a dying control held by the application,
 * the screen and the control's form.
 */
#include "platform/ui/Forms.h"

#include <iostream>

#include "platform/core/SysUtils.h"
#include "platform/gdi/Gdi.h"
#include "platform/ui/ControlsPrivate.h"
#include "platform/ui/ToolkitClasses.h"
#include "platform/wm/WinUser.h"
#include "platform/wm/Zoom.h"

namespace veneer {

// Null until GetApplication first needs it and again after DoneApplication, so code that runs
// during shutdown must test it, as ControlDestroying does.
TApplication* ui::gApplication = nullptr;

namespace {

/// Whether Control is Ancestor or lies inside it.
bool IsWithin(const TControl* Control, const TControl* Ancestor) {
  // The walk starts at Control itself, so a control counts as within itself; a null Control gives
  // false.
  for (const TControl* c = Control; c != nullptr; c = c->Parent())
    if (c == Ancestor) return true;
  return false;
}

}  // namespace

using ui::gApplication;

// --- TScreen ---------------------------------------------------------------------------------

Integer TScreen::Width() const { return GetSystemMetrics(SM_CXSCREEN); }
Integer TScreen::Height() const { return GetSystemMetrics(SM_CYSCREEN); }

TScreen* GetScreen() {
  static TScreen screen;
  return &screen;
}

// --- TApplication ----------------------------------------------------------------------------

TApplication::TApplication(TComponent* AOwner) : TComponent(AOwner) {}

TApplication::~TApplication() {
  // The hint's timers, window and control go before the owned components, so forms destroyed by
  // DestroyComponents find no tooltip left to cancel.
  Destroying();
  StopHintTimer();
  if (FHintTimerWindow) DeallocateHWnd(FHintTimerWindow);
  FHintControl = nullptr;
  FHintWindow.reset();
  DestroyComponents();
  if (gApplication == this) gApplication = nullptr;
}

TApplication* GetApplication() {
  // Created on the first call, so callers never get null.
  if (gApplication == nullptr) {
    // Lives until DoneApplication; a global pointer keeps it reachable until then.
    gApplication = new TApplication(nullptr);
  }
  return gApplication;
}

void DoneApplication() {
  TApplication* app = gApplication;
  // Cleared before the delete: controls destroyed with the application then skip its bookkeeping
  // in ControlDestroying instead of reaching into a half-destroyed object.
  gApplication = nullptr;
  delete app;
}

void TApplication::Initialize() {
  RegisterToolkitClasses();
  FTerminated = false;
}

TCustomForm* TApplication::CreateForm(TClass FormClass) {
  RegisterToolkitClasses();
  // The class must descend from TCustomForm and have a creation function; a null class fails the
  // same test.
  if (FormClass == nullptr || !FormClass->InheritsFrom(TCustomForm::StaticClass()) ||
      FormClass->NewComponent == nullptr)
    throw EInvalidCast("Invalid class typecast");
  // The unique_ptr holds the form until OnCreate has returned, so an exception while loading or in
  // the handler destroys it. After release the form belongs to the application, passed here as its
  // owner.
  std::unique_ptr<TComponent> created(As<TComponent>(FormClass->NewComponent(this)));
  TCustomForm* form = As<TCustomForm>(created.get());
  // A failed load is an error only for descendants; plain TForm and TCustomForm may be created
  // without a resource.
  if (!InitInheritedComponent(form, TForm::StaticClass()) && FormClass != TForm::StaticClass() &&
      FormClass != TCustomForm::StaticClass())
    throw EResNotFound(Format("Resource %s not found", FormClass->Name.c_str()));
  if (form->OnCreate) form->OnCreate(form);
  created.release();
  // The first form created becomes the main form, and gets its window now even if it is not shown
  // yet.
  if (FMainForm == nullptr) {
    form->HandleNeeded();
    FMainForm = form;
  }
  return form;
}

void TApplication::SetMainForm(TCustomForm* Form) {
  if (Form != nullptr) Form->HandleNeeded();
  FMainForm = Form;
}

void TApplication::Run() {
  FRunning = true;
  // Without a main form there is nothing to run and the call returns at once.
  if (FMainForm != nullptr) {
    if (FShowMainForm) FMainForm->Show();
    while (!FTerminated) {
      // The try is inside the loop, so an exception from one message's handler is reported and the
      // next message still runs.
      try {
        HandleMessage();
      } catch (...) {
        HandleException(this);
      }
    }
  }
  FRunning = false;
}

bool TApplication::ProcessMessage(MSG& Msg) {
  // True means a message was taken, whether or not anything handled it; false means the queue was
  // empty. ProcessMessages and HandleMessage both rely on this.
  if (!PeekMessage(&Msg, HWND{}, 0, 0, PM_REMOVE)) return false;
  if (Msg.message == WM_QUIT) {
    FTerminated = true;
    return true;
  }
  // A press of a button or key takes the tooltip down before the message goes anywhere.
  switch (Msg.message) {
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: CancelHint(); break;
    default: break;
  }
  bool handled = false;
  if (OnMessage) OnMessage(Msg, handled);
  // A message that OnMessage marks handled skips key routing as well as dispatch. A key taken by
  // IsKeyMsg is not translated, so it produces no character message.
  if (!handled && !IsKeyMsg(Msg)) {
    TranslateMessage(&Msg);
    DispatchMessage(&Msg);
  }
  return true;
}

void TApplication::ProcessMessages() {
  MSG msg{};
  while (ProcessMessage(msg)) {
  }
}

void TApplication::HandleMessage() {
  MSG msg{};
  if (!ProcessMessage(msg)) Idle();
}

void TApplication::Idle() {
  DoMouseIdle();
  // A handler that sets done to false skips the wait, so Idle runs again as soon as the queue is
  // empty.
  bool done = true;
  if (OnIdle) OnIdle(this, done);
  // A display that can never deliver another message (headless, nothing queued, no timer)
  // ends the loop instead of waiting forever.
  if (done && !WaitMessage()) Terminate();
}

TControl* TApplication::DoMouseIdle() {
  const bool captured = FMouseTracker.Track();
  // No hints while a button holds the mouse.
  UpdateHint(captured ? nullptr : FMouseTracker.Control());
  // Null when the enter handler freed the control.
  return FMouseTracker.Control();
}

// --- tooltips --------------------------------------------------------------------------------

namespace {

// Both timers run on the same window; HintTimer tells them apart by the id in WParam.
constexpr UINT_PTR kHintShowTimer = 1;
constexpr UINT_PTR kHintHideTimer = 2;

// The control whose hint shows for Control: the nearest one, Control first, that has a hint.
TControl* HintSource(TControl* Control) {
  // Gives null when neither the control nor a parent has a hint, or when Control is null.
  TControl* c = Control;
  while (c != nullptr && c->Hint().empty()) c = c->Parent();
  return c;
}

}  // namespace

void TApplication::SetShowHint(bool Value) {
  if (FShowHint == Value) return;
  FShowHint = Value;
  if (!Value) CancelHint();
}

void TApplication::StopHintTimer() {
  if (!FHintTimerWindow) return;
  KillTimer(FHintTimerWindow, kHintShowTimer);
  KillTimer(FHintTimerWindow, kHintHideTimer);
}

void TApplication::CancelHint() {
  // FHintControl is kept, so a tooltip dismissed by a key or click does not return until the
  // pointer goes to another control.
  StopHintTimer();
  if (FHintWindow != nullptr) FHintWindow->ReleaseHint();
}

void TApplication::UpdateHint(TControl* Control) {
  // Idle calls this repeatedly; returning for the same control keeps the running pause from being
  // restarted.
  if (Control == FHintControl) return;
  CancelHint();
  FHintControl = Control;
  TControl* source = HintSource(Control);
  if (!FShowHint || source == nullptr || !source->ShowHint() ||
      GetShortHint(source->Hint()).empty())
    return;
  if (!FHintTimerWindow)
    FHintTimerWindow = AllocateHWnd([this](TMessage& Message) { HintTimer(Message); });
  // A pause of zero or less becomes 1 millisecond.
  SetTimer(FHintTimerWindow, kHintShowTimer, UINT(std::max(FHintPause, 1)), nullptr);
}

void TApplication::HintTimer(TMessage& Message) {
  if (Message.Msg != WM_TIMER) {
    Message.Result = DefWindowProc(FHintTimerWindow, Message.Msg, Message.WParam, Message.LParam);
    return;
  }
  // Window timers repeat, so each is stopped at its first tick to act as a one-shot.
  KillTimer(FHintTimerWindow, UINT_PTR(Message.WParam));
  if (Message.WParam == kHintHideTimer) {
    if (FHintWindow != nullptr) FHintWindow->ReleaseHint();
    return;
  }
  // Looked up again because hints and ShowHint may have changed during the pause.
  TControl* source = HintSource(FHintControl);
  if (source == nullptr || !source->ShowHint()) return;
  const std::string text = GetShortHint(source->Hint());
  if (text.empty()) return;
  if (FHintWindow == nullptr) FHintWindow = std::make_unique<THintWindow>(nullptr);
  // Below the pointer, clear of the arrow.
  POINT p{};
  GetCursorPos(&p);
  // The hint is shown at its control's zoom, so that it sits below the pointer and matches.
  if (TCustomForm* form = GetParentForm(source); form != nullptr && form->HandleAllocated())
    SetWindowZoom(FHintWindow->Handle(), WindowZoom(form->Handle()));
  // With the pointer at (100, 50) the hint is placed from (100, 70).
  FHintWindow->ActivateHint(FHintWindow->CalcHintRect(text, TPoint{p.X, p.Y + 20}), text);
  SetTimer(FHintTimerWindow, kHintHideTimer, UINT(std::max(FHintHidePause, 1)), nullptr);
}

bool TApplication::IsKeyMsg(MSG& Msg) {
  // Offers a key message to a toolkit control in its CN_ form, for example WM_KEYDOWN (0x0100) as
  // 0xBD00. A nonzero answer means the control used the key. The window with the mouse capture is
  // asked in place of the focused one.
  if (Msg.message < WM_KEYFIRST || Msg.message > WM_KEYLAST) return false;
  HWND wnd = GetCapture();
  if (!wnd) {
    wnd = Msg.hwnd;
    // The nearest toolkit window takes the CN_ message; others do not know it.
    while (wnd && FindControl(wnd) == nullptr) wnd = GetParent(wnd);
    // No toolkit window up the chain: the key takes the normal dispatch.
    if (!wnd) return false;
  } else if (FindControl(wnd) == nullptr) {
    return false;
  }
  return SendMessage(wnd, CN_BASE + Msg.message, Msg.wParam, Msg.lParam) != 0;
}

bool TApplication::IsShortCut(TMessage& Message) {
  bool handled = false;
  if (OnShortCut) OnShortCut(Message, handled);
  // The main form is asked only if OnShortCut declined, and only while its window exists and is
  // enabled.
  if (!handled && FMainForm != nullptr && FMainForm->HandleAllocated() &&
      IsWindowEnabled(FMainForm->Handle()))
    handled = FMainForm->IsShortCut(Message);
  return handled;
}

LRESULT TApplication::Perform(UINT Msg, WPARAM WParam, LPARAM LParam) {
  TMessage m{Msg, WParam, LParam, 0};
  if (Msg == CM_APPKEYDOWN) m.Result = IsShortCut(m) ? 1 : 0;
  return m.Result;
}

void TApplication::Terminate() {
  // The flag ends Run; the posted WM_QUIT also reaches a message loop nested inside a handler.
  FTerminated = true;
  PostQuitMessage(0);
}

void TApplication::HandleException(TObject* Sender) {
  // Ends any mouse capture first, so a control whose handler threw in the middle of a press does
  // not keep the mouse.
  if (HWND capture = GetCapture()) SendMessage(capture, WM_CANCELMODE, 0, 0);
  std::exception_ptr current = std::current_exception();
  if (!current) return;
  try {
    // Rethrown only to sort it by type: OnException and ShowException take an Exception, so
    // anything else is wrapped in one. Outside a catch block there is no current exception and the
    // method has already returned.
    std::rethrow_exception(current);
  } catch (const Exception& e) {
    if (OnException) OnException(Sender, e);
    else ShowException(e);
  } catch (const std::exception& e) {
    const Exception wrapped(e.what());
    if (OnException) OnException(Sender, wrapped);
    else ShowException(wrapped);
  } catch (...) {
    const Exception wrapped("Unknown exception");
    if (OnException) OnException(Sender, wrapped);
    else ShowException(wrapped);
  }
}

void TApplication::ShowException(const Exception& E) {
  std::string msg = E.Message();
  // A message ending in a letter or digit gains a full stop; one ending in '.', '!' or ')' stays
  // as it is.
  if (!msg.empty() && msg.back() > '.') msg += '.';
  std::cerr << msg << std::endl;
}

void TApplication::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (Operation != opRemove) return;
  if (AComponent == FMainForm) FMainForm = nullptr;
  FMouseTracker.Forget(AComponent);
}

// --- bookkeeping of destroyed controls ------------------------------------------------------

void ControlDestroying(TControl* Control) {
  // Must run while Control is still linked to its parent: IsWithin and GetParentForm walk the
  // parent links to find pointers to the control or to anything inside it.
  if (gApplication != nullptr) {
    gApplication->FMouseTracker.Forget(Control);
    if (gApplication->FHintControl != nullptr && IsWithin(gApplication->FHintControl, Control)) {
      gApplication->CancelHint();
      gApplication->FHintControl = nullptr;
    }
    if (static_cast<TControl*>(gApplication->FMainForm) == Control) gApplication->FMainForm = nullptr;
  }
  TScreen* screen = GetScreen();
  if (screen->FActiveControl != nullptr && IsWithin(screen->FActiveControl, Control))
    screen->FActiveControl = nullptr;
  if (static_cast<TControl*>(screen->FActiveForm) == Control) screen->FActiveForm = nullptr;
  if (static_cast<TControl*>(screen->FFocusedForm) == Control) screen->FFocusedForm = nullptr;
  TCustomForm* form = Control->GetParentForm();
  if (form != nullptr && static_cast<TControl*>(form) != Control) {
    if (form->FActiveControl != nullptr && IsWithin(form->FActiveControl, Control))
      form->FActiveControl = nullptr;
    // The form's focus record moves to the parent of the dying control, while the active control
    // simply becomes null.
    if (form->FFocusedControl != nullptr && IsWithin(form->FFocusedControl, Control))
      form->FFocusedControl = Control->Parent();
  }
}

// The program's zoom is counted in quarters: 6 gives 1.5.
double TApplication::Zoom() const { return ProgramZoom() / 4.0; }

void TApplication::SetZoom(double Value) { SetProgramZoom(ZoomFromValue(Value, "The application's zoom")); }

}  // namespace veneer
