#pragma once
// Forms and the application: TCustomForm / TForm (top-level windows with a frame drawn by the
// window manager, focus bookkeeping, key preview and shortcuts, closing), TScreen (the screen
// and the forms on it) and TApplication (form creation from stored forms, the message loop with
// its keyboard flow and idle-time mouse tracking, exception handling).

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Controls.h"
#include "platform/ui/ExtCtrls.h"
#include "platform/ui/Hints.h"
#include "platform/ui/Menus.h"
#include "platform/ui/MouseTracker.h"

namespace veneer {

/// No stored form is registered for a form class that CreateForm is asked for.
VENEER_EXCEPTION(EResNotFound, Exception);


/// Where a form is placed when it is first shown: as designed, by the window manager, or centred.
enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
VENEER_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
            poDesktopCenter, poMainFormCenter, poOwnerFormCenter)

/// Normal, minimised or maximised.
enum TWindowState { wsNormal, wsMinimized, wsMaximized };
VENEER_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized)

/// A button of a form's caption.
enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
VENEER_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp)
/// The caption buttons a form shows.
using TBorderIcons = TSet<TBorderIcon>;

/// What OnClose leaves the form: open, hidden, freed or minimised.
enum TCloseAction { caNone, caHide, caFree, caMinimize };
VENEER_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize)

/// OnClose: the handler may change Action.
using TCloseEvent = TMethodEvent<void(TObject* Sender, TCloseAction& Action)>;
/// OnCloseQuery: setting CanClose to false keeps the form open.
using TCloseQueryEvent = TMethodEvent<void(TObject* Sender, bool& CanClose)>;
/// OnShortCut: setting Handled to true ends the key's handling.
using TShortCutEvent = TMethodEvent<void(TMessage& Msg, bool& Handled)>;

/// A top-level window. Width and Height include the frame the window manager draws for the
/// BorderStyle; ClientWidth and ClientHeight are the area inside it.
class TCustomForm : public TWinControl {
  VENEER_CLASS(TCustomForm, TWinControl)
public:
  /// A hidden sizeable form, placed as designed.
  explicit TCustomForm(TComponent* AOwner);
  /// Fires OnDestroy (an exception goes to the application's handler), then frees what the
  /// form owns.
  ~TCustomForm() override;

  /// The frame and sizing of the form's window.
  ///@{
  [[nodiscard]] TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  ///@}
  /// The caption buttons.
  ///@{
  [[nodiscard]] TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value) { FBorderIcons = Value; }
  ///@}
  /// The placement when first shown.
  ///@{
  [[nodiscard]] TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  ///@}
  /// Normal, minimised or maximised; setting it shows a visible window in that state.
  ///@{
  [[nodiscard]] TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  ///@}
  /// Key messages go to the form's own key events before the focused control's.
  ///@{
  [[nodiscard]] bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  ///@}
  /// The form's menu, whose shortcuts the form offers.
  ///@{
  [[nodiscard]] TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* Value);
  ///@}
  /// Stored and published.
  ///@{
  [[nodiscard]] bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
  ///@}
  /// The resolution the form was designed at.
  ///@{
  [[nodiscard]] Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }
  ///@}
  /// Stored and published.
  ///@{
  [[nodiscard]] bool Scaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  ///@}
  /// Stored and published.
  ///@{
  [[nodiscard]] bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value) { FAutoScroll = Value; }
  ///@}
  /// The zoom the form's window is shown at, 1 to 4 in steps of 0.25, or 0 (the default) to
  /// leave it to the application's zoom, VENEER_SCALE or the screen's scale. The form is still
  /// composed at 1x; only its presentation scales. Raises EInvalidArgument for other values.
  [[nodiscard]] double Zoom() const { return FZoom / 4.0; }
  /// Sets the zoom (see Zoom).
  void SetZoom(double Value);

  /// The windowed control that has (or gets, when the form is activated) the focus.
  [[nodiscard]] TWinControl* ActiveControl() const { return FActiveControl; }
  /// Raises EInvalidOperation "Cannot focus a disabled or invisible window" for a control that
  /// is not on this form or cannot take the focus (while loading any control of the form).
  void SetActiveControl(TWinControl* Control);
  /// Gives Control the focus, activating the form's window first.
  void FocusControl(TWinControl* Control);
  /// Bookkeeping when Control's window receives the focus: CM_EXIT up from the old focused
  /// control, CM_ENTER down to the new one, CM_FOCUSCHANGED to the form. False when a handler
  /// moved the focus elsewhere meanwhile.
  bool SetFocusedControl(TWinControl* Control);
  /// Whether the form is the active one.
  [[nodiscard]] bool Active() const { return FActive; }
  /// The canvas OnPaint draws on.
  [[nodiscard]] TCanvas* Canvas() { return FCanvas.get(); }

  /// Whether the key message is a shortcut of OnShortCut or of the form's menu (clicking it).
  virtual bool IsShortCut(TMessage& Message);
  /// Palette realisation hook: the form has no palette of its own, so nothing changed.
  virtual bool PaletteChanged(bool Foreground);

  /// Asks OnCloseQuery, then OnClose with caHide (caFree for none); the main form's closing
  /// ends the application's Run.
  void Close();
  /// Asks OnCloseQuery; true when the form may close.
  [[nodiscard]] virtual bool CloseQuery();
  /// Shows the form (placing it first by Position) and activates it.
  void Show();
  /// Frees the form once the message loop is back (CM_RELEASE).
  void Release();

  TRect ClientRect() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  /// Activates the form's window when the form is not active (raising EInvalidOperation when it
  /// is hidden or disabled); otherwise as a control does.
  void SetFocus() override;
  bool CanFocus() override { return true; }
  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  /// Drops a loaded ActiveControl that cannot take the focus, and shows a form loaded visible.
  void Loaded() override;
  /// Forgets a freed menu.
  void Notification(TComponent* AComponent, TOperation Operation) override;
  /// Defines "TextHeight", the font's text height, written for the stored form.
  void DefineProperties(TFiler* Filer) override;
  /// The controls on the form, then (for the stream's root) the owned components that have no
  /// parent control: menus, actions and other non-visual components.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  bool Showing() const override;

  /// The form's events: activation, creation and destruction, showing and hiding, painting.
  ///@{
  TNotifyEvent OnActivate, OnDeactivate, OnCreate, OnDestroy, OnShow, OnHide, OnPaint;
  ///@}
  /// See TCloseEvent.
  TCloseEvent OnClose;
  /// See TCloseQueryEvent.
  TCloseQueryEvent OnCloseQuery;
  /// See TShortCutEvent.
  TShortCutEvent OnShortCut;

  /// The frame the window manager draws around the client area for a border style: the
  /// distances from the window's edges to the client area.
  [[nodiscard]] static TRect FrameSize(TFormBorderStyle Style);

protected:
  void CreateParams(TCreateParams& Params) override;
  /// Creates the window, gives it the form's zoom and the menu its window.
  void CreateWnd() override;
  /// Sizes the window so that its client area has that size.
  void SetClientSize(Integer AWidth, Integer AHeight) override;
  void PaintWindow(HDC DC) override;
  /// Fires OnClose.
  virtual void DoClose(TCloseAction& Action);
  /// Fires OnShow.
  virtual void DoShow();
  /// Fires OnHide.
  virtual void DoHide();
  /// Fires OnActivate.
  virtual void Activate();
  /// Fires OnDeactivate.
  virtual void Deactivate();

private:
  friend class TApplication;
  friend void ControlDestroying(TControl*);
  void SetActive(bool Value);
  void SetWindowFocus();
  void PlaceOnScreen();
  void WMClose(TMessage& Message);
  void WMActivate(TMessage& Message);
  void WMDestroy(TMessage& Message);
  void CMDialogKey(TMessage& Message);
  void CMShowingChanged(TMessage& Message);

  TFormBorderStyle FBorderStyle = bsSizeable;
  TBorderIcons FBorderIcons{biSystemMenu, biMinimize, biMaximize};
  TPosition FPosition = poDesigned;
  TWindowState FWindowState = wsNormal;
  bool FKeyPreview = false;
  bool FActive = false;
  bool FOldCreateOrder = false;
  bool FScaled = true;
  bool FAutoScroll = false;
  Integer FZoom = 0;  // quarters
  bool FPositioned = false;
  Integer FPixelsPerInch = ScreenPixelsPerInch;
  Integer FFocusCount = 0;
  TMainMenu* FMenu = nullptr;
  TWinControl* FActiveControl = nullptr;
  TWinControl* FFocusedControl = nullptr;
  std::unique_ptr<TControlCanvas> FCanvas;
};

/// The published form; form classes of programs derive from it and list their published
/// fields and methods in their property table.
class TForm : public TCustomForm {
  VENEER_CLASS(TForm, TCustomForm)
public:
  /// Creates the form (see TCustomForm).
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

/// The screen: its size and the forms on it, the active form and the focused control.
class TScreen {
public:
  /// The screen's size in pixels.
  ///@{
  [[nodiscard]] Integer Width() const;
  [[nodiscard]] Integer Height() const;
  ///@}
  /// The screen's resolution.
  [[nodiscard]] Integer PixelsPerInch() const { return ScreenPixelsPerInch; }
  /// The number of forms.
  [[nodiscard]] Integer FormCount() const { return Integer(FForms.size()); }
  /// The forms, most recently active first.
  [[nodiscard]] TCustomForm* Forms(Integer Index) const { return FForms.at(size_t(Index)); }
  /// The active form.
  [[nodiscard]] TCustomForm* ActiveForm() const { return FActiveForm; }
  /// The focused control of the active form.
  [[nodiscard]] TWinControl* ActiveControl() const { return FActiveControl; }

private:
  friend class TCustomForm;
  friend class TApplication;
  friend void ControlDestroying(TControl*);
  std::vector<TCustomForm*> FForms;
  TCustomForm* FActiveForm = nullptr;
  TWinControl* FActiveControl = nullptr;
  TCustomForm* FFocusedForm = nullptr;
};

/// OnException: the exception that escaped a message handler.
using TExceptionEvent = TMethodEvent<void(TObject* Sender, const Exception& E)>;
/// OnIdle: setting Done to false asks for another idle call at once.
using TIdleEvent = TMethodEvent<void(TObject* Sender, bool& Done)>;
/// OnMessage: setting Handled to true drops the message.
using TMessageEvent = TMethodEvent<void(MSG& Msg, bool& Handled)>;

/// The application: owns the forms CreateForm makes, runs the message loop, tracks the control
/// under the mouse at idle time and reports exceptions that escape message handlers.
class TApplication : public TComponent {
  VENEER_CLASS(TApplication, TComponent)
public:
  /// The application object (GetApplication makes the one a program uses).
  explicit TApplication(TComponent* AOwner);
  /// Frees the forms it owns.
  ~TApplication() override;

  /// Registers the toolkit's classes and readies a fresh run (Terminated cleared).
  void Initialize();
  /// Creates a form of FormClass owned by the application and reads the stored form registered
  /// for its class (and for its ancestors below TForm, ancestors first). The first form
  /// created becomes the main form. Raises EResNotFound when a class other than TForm has no
  /// stored form; a stored form that fails to read frees the form and everything read so far.
  TCustomForm* CreateForm(TClass FormClass);
  /// CreateForm for the class T, its result in Reference.
  ///@{
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = nullptr;
    Reference = As<T>(CreateForm(T::StaticClass()));
  }
  ///@}
  /// Shows the main form and runs the message loop until Terminate (closing the main form
  /// calls it) or until no message can ever arrive (a headless display with nothing queued
  /// and no timer).
  void Run();
  /// Dispatches every message that is waiting, then returns.
  void ProcessMessages();
  /// Dispatches one message if there is one, else runs the idle handling and waits.
  void HandleMessage();
  /// Ends Run at its next turn.
  void Terminate();
  /// Whether Terminate was called.
  [[nodiscard]] bool Terminated() const { return FTerminated; }
  /// Reports the exception being handled (call inside a catch block): OnException when
  /// assigned, else its message on standard error.
  void HandleException(TObject* Sender);
  /// Writes the exception's message (ending in a full stop) to standard error.
  void ShowException(const Exception& E);
  /// Idle-time work: mouse enter/leave tracking, OnIdle.
  void Idle();
  /// The idle-time mouse tracking (TMouseTracker::Track: CM_MOUSELEAVE / CM_MOUSEENTER when the
  /// control under the pointer changes), then the hint of that control; returns the control now
  /// under the pointer (MouseControl).
  TControl* DoMouseIdle();
  /// The key message goes to the focused control as CN_ message first; true when it ate it.
  bool IsKeyMsg(MSG& Msg);
  /// OnShortCut, then the main form's shortcuts.
  bool IsShortCut(TMessage& Message);
  /// The application's own message handling (CM_APPKEYDOWN and the like).
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);

  /// The first form CreateForm made.
  [[nodiscard]] TCustomForm* MainForm() const { return FMainForm; }
  /// Makes Form (owned by the application) the main form, creating its window; null clears it.
  void SetMainForm(TCustomForm* Form);
  /// The control under the pointer as of the last idle time.
  [[nodiscard]] TControl* MouseControl() const { return FMouseTracker.Control(); }
  /// The application's title.
  ///@{
  [[nodiscard]] const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  ///@}
  /// Whether Run shows the main form.
  ///@{
  [[nodiscard]] bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool Value) { FShowMainForm = Value; }
  ///@}
  /// The zoom of every form without one of its own (TCustomForm::SetZoom), before
  /// VENEER_SCALE and the screen's scale: 1 to 4 in steps of 0.25, or 0 for none. Raises
  /// EInvalidArgument for other values.
  [[nodiscard]] double Zoom() const;
  /// Sets the zoom (see Zoom).
  void SetZoom(double Value);

  // --- tooltips --------------------------------------------------------------------------------
  /// Whether tooltips are shown at all; turning it off hides the one showing.
  [[nodiscard]] bool ShowHint() const { return FShowHint; }
  /// Sets it.
  void SetShowHint(bool Value);
  /// Milliseconds the pointer rests on a control before its hint shows (500).
  [[nodiscard]] Integer HintPause() const { return FHintPause; }
  /// Sets it.
  void SetHintPause(Integer Value) { FHintPause = Value; }
  /// Milliseconds a hint stays up (2500).
  [[nodiscard]] Integer HintHidePause() const { return FHintHidePause; }
  /// Sets it.
  void SetHintHidePause(Integer Value) { FHintHidePause = Value; }
  /// The tooltip window, created on first use; null before.
  [[nodiscard]] THintWindow* HintWindow() const { return FHintWindow.get(); }
  /// The control whose hint is pending or showing, or null.
  [[nodiscard]] TControl* HintControl() const { return FHintControl; }
  /// Hides the hint; it shows again only after the pointer moved on to another control.
  void CancelHint();

  /// See TExceptionEvent.
  TExceptionEvent OnException;
  /// See TIdleEvent.
  TIdleEvent OnIdle;
  /// See TMessageEvent; called for every message retrieved.
  TMessageEvent OnMessage;
  /// See TShortCutEvent.
  TShortCutEvent OnShortCut;

  /// Forgets a freed main form or mouse control.
  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend void ControlDestroying(TControl*);
  bool ProcessMessage(MSG& Msg);
  /// The pointer now rests on Control: a hint of another control goes, this one's is armed.
  void UpdateHint(TControl* Control);
  void HintTimer(TMessage& Message);
  void StopHintTimer();

  TCustomForm* FMainForm = nullptr;
  TMouseTracker FMouseTracker;
  std::string FTitle;
  bool FTerminated = false;
  bool FShowMainForm = true;
  bool FRunning = false;
  bool FShowHint = true;
  Integer FHintPause = 500;
  Integer FHintHidePause = 2500;
  std::unique_ptr<THintWindow> FHintWindow;
  TControl* FHintControl = nullptr;
  HWND FHintTimerWindow{};
};

/// The application object, created on first use; DoneApplication frees it with its forms.
TApplication* GetApplication();
/// Frees the application and every form it owns (for the end of main and for tests).
void DoneApplication();
/// The screen object.
TScreen* GetScreen();

/// `Application->Run()` and `Screen->Width()` as in the toolkit.
struct TApplicationRef {
  /// The application object.
  ///@{
  TApplication* operator->() const { return GetApplication(); }
  operator TApplication*() const { return GetApplication(); }
  ///@}
};
/// Reaches the screen object as Screen.
struct TScreenRef {
  /// The screen object.
  ///@{
  TScreen* operator->() const { return GetScreen(); }
  operator TScreen*() const { return GetScreen(); }
  ///@}
};
/// The application object, as Application->.
inline constexpr TApplicationRef Application{};
/// The screen object, as Screen->.
inline constexpr TScreenRef Screen{};

/// Registers the stored form of a form class: a component stream in any form (bare or
/// resource-wrapped binary, or text). The data is copied.
void RegisterFormResource(std::string_view ClassName, std::string_view Data);
/// The stored form of a class, or null.
[[nodiscard]] const std::string* FindFormResource(std::string_view ClassName);
/// Reads Instance's stored forms (those of its class and of its ancestors below TForm).
/// Returns false when none is registered.
bool InitInheritedComponent(TComponent* Instance, TClass RootAncestor);

}  // namespace veneer
