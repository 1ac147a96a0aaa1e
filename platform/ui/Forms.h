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

namespace veneer {

/// No stored form is registered for a form class that CreateForm is asked for.
VENEER_EXCEPTION(EResNotFound, Exception);


enum TPosition {
  poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter, poDesktopCenter,
  poMainFormCenter, poOwnerFormCenter
};
VENEER_ENUM(TPosition, poDesigned, poDefault, poDefaultPosOnly, poDefaultSizeOnly, poScreenCenter,
            poDesktopCenter, poMainFormCenter, poOwnerFormCenter)

enum TWindowState { wsNormal, wsMinimized, wsMaximized };
VENEER_ENUM(TWindowState, wsNormal, wsMinimized, wsMaximized)

enum TBorderIcon { biSystemMenu, biMinimize, biMaximize, biHelp };
VENEER_ENUM(TBorderIcon, biSystemMenu, biMinimize, biMaximize, biHelp)
using TBorderIcons = TSet<TBorderIcon>;

enum TCloseAction { caNone, caHide, caFree, caMinimize };
VENEER_ENUM(TCloseAction, caNone, caHide, caFree, caMinimize)

using TCloseEvent = TMethodEvent<void(TObject* Sender, TCloseAction& Action)>;
using TCloseQueryEvent = TMethodEvent<void(TObject* Sender, bool& CanClose)>;
using TShortCutEvent = TMethodEvent<void(TMessage& Msg, bool& Handled)>;

/// A top-level window. Width and Height include the frame the window manager draws for the
/// BorderStyle; ClientWidth and ClientHeight are the area inside it.
class TCustomForm : public TWinControl {
  VENEER_CLASS(TCustomForm, TWinControl)
public:
  explicit TCustomForm(TComponent* AOwner);
  ~TCustomForm() override;

  [[nodiscard]] TFormBorderStyle BorderStyle() const { return FBorderStyle; }
  void SetBorderStyle(TFormBorderStyle Value);
  [[nodiscard]] TBorderIcons BorderIcons() const { return FBorderIcons; }
  void SetBorderIcons(TBorderIcons Value) { FBorderIcons = Value; }
  [[nodiscard]] TPosition Position() const { return FPosition; }
  void SetPosition(TPosition Value) { FPosition = Value; }
  [[nodiscard]] TWindowState WindowState() const { return FWindowState; }
  void SetWindowState(TWindowState Value);
  [[nodiscard]] bool KeyPreview() const { return FKeyPreview; }
  void SetKeyPreview(bool Value) { FKeyPreview = Value; }
  [[nodiscard]] TMainMenu* Menu() const { return FMenu; }
  void SetMenu(TMainMenu* Value);
  [[nodiscard]] bool OldCreateOrder() const { return FOldCreateOrder; }
  void SetOldCreateOrder(bool Value) { FOldCreateOrder = Value; }
  [[nodiscard]] Integer PixelsPerInch() const { return FPixelsPerInch; }
  void SetPixelsPerInch(Integer Value) { FPixelsPerInch = Value; }
  [[nodiscard]] bool Scaled() const { return FScaled; }
  void SetScaled(bool Value) { FScaled = Value; }
  [[nodiscard]] bool AutoScroll() const { return FAutoScroll; }
  void SetAutoScroll(bool Value) { FAutoScroll = Value; }
  /// The zoom the form's window is shown at, 1 to 4 in steps of 0.25, or 0 (the default) to
  /// leave it to the application's zoom, VENEER_SCALE or the screen's scale. The form is still
  /// composed at 1x; only its presentation scales. Raises EInvalidArgument for other values.
  [[nodiscard]] double Zoom() const { return FZoom / 4.0; }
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
  [[nodiscard]] virtual bool CloseQuery();
  /// Shows the form (placing it first by Position) and activates it.
  void Show();
  /// Frees the form once the message loop is back (CM_RELEASE).
  void Release();

  TRect ClientRect() override;
  void SetBounds(Integer ALeft, Integer ATop, Integer AWidth, Integer AHeight) override;
  void SetFocus() override;
  bool CanFocus() override { return true; }
  void Dispatch(TMessage& Message) override;
  void WndProc(TMessage& Message) override;
  void Loaded() override;
  void Notification(TComponent* AComponent, TOperation Operation) override;
  void DefineProperties(TFiler* Filer) override;
  /// The controls on the form, then (for the stream's root) the owned components that have no
  /// parent control: menus, actions and other non-visual components.
  void GetChildren(const TGetChildProc& Proc, TComponent* Root) override;
  bool Showing() const override;

  TNotifyEvent OnActivate, OnDeactivate, OnCreate, OnDestroy, OnShow, OnHide, OnPaint;
  TCloseEvent OnClose;
  TCloseQueryEvent OnCloseQuery;
  TShortCutEvent OnShortCut;

  /// The frame the window manager draws around the client area for a border style: the
  /// distances from the window's edges to the client area.
  [[nodiscard]] static TRect FrameSize(TFormBorderStyle Style);

protected:
  void CreateParams(TCreateParams& Params) override;
  void CreateWnd() override;
  void SetClientSize(Integer AWidth, Integer AHeight) override;
  void PaintWindow(HDC DC) override;
  virtual void DoClose(TCloseAction& Action);
  virtual void DoShow();
  virtual void DoHide();
  virtual void Activate();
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
  explicit TForm(TComponent* AOwner) : TCustomForm(AOwner) {}
};

/// The screen: its size and the forms on it, the active form and the focused control.
class TScreen {
public:
  [[nodiscard]] Integer Width() const;
  [[nodiscard]] Integer Height() const;
  [[nodiscard]] Integer PixelsPerInch() const { return ScreenPixelsPerInch; }
  [[nodiscard]] Integer FormCount() const { return Integer(FForms.size()); }
  /// The forms, most recently active first.
  [[nodiscard]] TCustomForm* Forms(Integer Index) const { return FForms.at(size_t(Index)); }
  [[nodiscard]] TCustomForm* ActiveForm() const { return FActiveForm; }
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

using TExceptionEvent = TMethodEvent<void(TObject* Sender, const Exception& E)>;
using TIdleEvent = TMethodEvent<void(TObject* Sender, bool& Done)>;
using TMessageEvent = TMethodEvent<void(MSG& Msg, bool& Handled)>;

/// The application: owns the forms CreateForm makes, runs the message loop, tracks the control
/// under the mouse at idle time and reports exceptions that escape message handlers.
class TApplication : public TComponent {
  VENEER_CLASS(TApplication, TComponent)
public:
  explicit TApplication(TComponent* AOwner);
  ~TApplication() override;

  /// Registers the toolkit's classes and readies a fresh run (Terminated cleared).
  void Initialize();
  /// Creates a form of FormClass owned by the application and reads the stored form registered
  /// for its class (and for its ancestors below TForm, ancestors first). The first form
  /// created becomes the main form. Raises EResNotFound when a class other than TForm has no
  /// stored form; a stored form that fails to read frees the form and everything read so far.
  TCustomForm* CreateForm(TClass FormClass);
  template <class T>
  void CreateForm(T*& Reference) {
    Reference = nullptr;
    Reference = As<T>(CreateForm(T::StaticClass()));
  }
  /// Shows the main form and runs the message loop until Terminate (closing the main form
  /// calls it) or until no message can ever arrive (a headless display with nothing queued
  /// and no timer).
  void Run();
  /// Dispatches every message that is waiting, then returns.
  void ProcessMessages();
  /// Dispatches one message if there is one, else runs the idle handling and waits.
  void HandleMessage();
  void Terminate();
  [[nodiscard]] bool Terminated() const { return FTerminated; }
  /// Reports the exception being handled (call inside a catch block): OnException when
  /// assigned, else its message on standard error.
  void HandleException(TObject* Sender);
  void ShowException(const Exception& E);
  /// Idle-time work: mouse enter/leave tracking, OnIdle.
  void Idle();
  /// Finds the control under the pointer and sends CM_MOUSELEAVE / CM_MOUSEENTER on a change;
  /// returns the control now under the pointer (MouseControl).
  TControl* DoMouseIdle();
  /// The key message goes to the focused control as CN_ message first; true when it ate it.
  bool IsKeyMsg(MSG& Msg);
  /// OnShortCut, then the main form's shortcuts.
  bool IsShortCut(TMessage& Message);
  /// The application's own message handling (CM_APPKEYDOWN and the like).
  LRESULT Perform(UINT Msg, WPARAM WParam, LPARAM LParam);

  [[nodiscard]] TCustomForm* MainForm() const { return FMainForm; }
  /// Makes Form (owned by the application) the main form, creating its window; null clears it.
  void SetMainForm(TCustomForm* Form);
  [[nodiscard]] TControl* MouseControl() const { return FMouseControl; }
  [[nodiscard]] const std::string& Title() const { return FTitle; }
  void SetTitle(const std::string& Value) { FTitle = Value; }
  [[nodiscard]] bool ShowMainForm() const { return FShowMainForm; }
  void SetShowMainForm(bool Value) { FShowMainForm = Value; }
  /// The zoom of every form without one of its own (TCustomForm::SetZoom), before
  /// VENEER_SCALE and the screen's scale: 1 to 4 in steps of 0.25, or 0 for none. Raises
  /// EInvalidArgument for other values.
  [[nodiscard]] double Zoom() const;
  void SetZoom(double Value);

  // --- tooltips --------------------------------------------------------------------------------
  /// Whether tooltips are shown at all; turning it off hides the one showing.
  [[nodiscard]] bool ShowHint() const { return FShowHint; }
  void SetShowHint(bool Value);
  /// Milliseconds the pointer rests on a control before its hint shows (500).
  [[nodiscard]] Integer HintPause() const { return FHintPause; }
  void SetHintPause(Integer Value) { FHintPause = Value; }
  /// Milliseconds a hint stays up (2500).
  [[nodiscard]] Integer HintHidePause() const { return FHintHidePause; }
  void SetHintHidePause(Integer Value) { FHintHidePause = Value; }
  /// The tooltip window, created on first use; null before.
  [[nodiscard]] THintWindow* HintWindow() const { return FHintWindow.get(); }
  /// The control whose hint is pending or showing, or null.
  [[nodiscard]] TControl* HintControl() const { return FHintControl; }
  /// Hides the hint; it shows again only after the pointer moved on to another control.
  void CancelHint();

  TExceptionEvent OnException;
  TIdleEvent OnIdle;
  TMessageEvent OnMessage;
  TShortCutEvent OnShortCut;

  void Notification(TComponent* AComponent, TOperation Operation) override;

private:
  friend void ControlDestroying(TControl*);
  bool ProcessMessage(MSG& Msg);
  /// The pointer now rests on Control: a hint of another control goes, this one's is armed.
  void UpdateHint(TControl* Control);
  void HintTimer(TMessage& Message);
  void StopHintTimer();

  TCustomForm* FMainForm = nullptr;
  TControl* FMouseControl = nullptr;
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
  TApplication* operator->() const { return GetApplication(); }
  operator TApplication*() const { return GetApplication(); }
};
struct TScreenRef {
  TScreen* operator->() const { return GetScreen(); }
  operator TScreen*() const { return GetScreen(); }
};
inline constexpr TApplicationRef Application{};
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
