#pragma once
// Internal state of the window manager, shared by its translation units. Not a public header.

#include <deque>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <vector>

#include "platform/gdi/WindowDevice.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/WmTesting.h"
#include "platform/wm/Zoom.h"

namespace veneer::wm {

struct TClass {
  std::string Name;
  std::string MenuName;
  WNDCLASS Info{};
};

struct TWindow {
  HWND Handle{};
  std::shared_ptr<TClass> Class;
  WNDPROC Proc = nullptr;
  DWORD Style = 0;
  DWORD ExStyle = 0;
  TWindow* Parent = nullptr;  // set for child windows only
  HWND Owner{};               // owner of a top-level popup
  bool MessageOnly = false;
  std::vector<TWindow*> Children;  // z-order, front first
  RECT Rect{};                     // parent client coordinates (screen for top-level windows)
  std::string Text;
  LONG_PTR UserData = 0;
  LONG_PTR Id = 0;
  HINSTANCE Instance = 0;
  std::map<std::string, void*> Props;
  std::optional<gdi::TRegion> Shape;  // window region, window coordinates
  gdi::TRegion Update;  // update region, client coordinates
  bool ErasePending = false;
  bool NcPaintPending = false;
  bool InternalPaint = false;
  bool Destroying = false;
  bool Iconic = false;
  bool Zoomed = false;
  bool CloseBoxPressed = false;
  RECT RestoreRect{};
  Integer ZoomSetting = 0;  // the program's zoom for this top-level window, 0 when none
  // Top-level windows only: the framebuffer covering the window rectangle, starting at
  // FramePixels() (see ResizeFrameBuffer for the offset).
  std::vector<Byte> Frame;
  Integer FrameOffset = 0;
  Integer FrameWidth = 0;
  Integer FrameHeight = 0;
  Integer FrameStride = 0;
  Integer FrameBits = 32;

  bool IsChild() const { return Parent != nullptr; }
  Byte* FramePixels() { return Frame.data() + FrameOffset; }
  Integer Width() const { return Rect.Right - Rect.Left; }
  Integer Height() const { return Rect.Bottom - Rect.Top; }
};

struct TTimer {
  HWND Window{};
  UINT_PTR Id = 0;
  UINT Interval = 0;
  DWORD Due = 0;
  TIMERPROC Proc = nullptr;
  bool Ready = false;
};

enum class TInputKind { ikMove, ikButton, ikWheel, ikKey, ikChar };

struct TInputEvent {
  TInputKind Kind = TInputKind::ikMove;
  POINT Pt{};      // skin pixels (mouse events: worked out from Device when cooked)
  POINT Device{};  // device pixels
  TMouseButton Button = TMouseButton::mbLeft;
  bool Down = false;
  Word Vk = 0;
  Word Repeat = 1;
  bool WasDown = false;
  Integer Delta = 0;
  Byte Ch = 0;
  WPARAM MouseKeys = 0;  // MK_ flags after this event
  bool AltDown = false;
  bool CtrlDown = false;
  DWORD Time = 0;
  // Set once the event has been turned into a message (lazily, on retrieval).
  bool Cooked = false;
  bool HasMessage = false;
  MSG Message{};
};

enum class TTrack { tkNone, tkMove, tkClose };

struct TState {
  std::map<std::string, std::shared_ptr<TClass>> Classes;  // lower-case name
  std::map<std::uintptr_t, std::unique_ptr<TWindow>> Windows;
  std::vector<TWindow*> TopLevels;  // front first; message-only windows are not here
  std::uintptr_t NextHandle = 0x10000;

  std::deque<MSG> Posted;
  std::deque<TInputEvent> Input;
  bool CookingInput = false;  // a handler called during cooking must not reorder the input
  bool QuitPosted = false;
  Integer QuitCode = 0;

  std::vector<TTimer> Timers;
  bool RefuseTimers = false;
  UINT_PTR NextThreadTimerId = 0x7FFF0001;

  HWND Focus{};
  HWND Active{};
  HWND Capture{};
  POINT Cursor{};        // skin pixels, as the windows under it see them
  POINT DeviceCursor{};  // device pixels, as the display reports them
  Integer ProgramZoom = 0;
  Byte KeyState[256] = {};       // as of the last message retrieved
  Byte AsyncKeyState[256] = {};  // as of the last event injected
  UINT DoubleClickTime = 500;
  struct {
    bool Valid = false;
    UINT DownMsg = 0;
    HWND Window{};
    DWORD Time = 0;
    POINT Pt{};
  } LastClick;

  TTrack Track = TTrack::tkNone;
  HWND TrackWindow{};
  POINT TrackStart{};
  POINT TrackDeviceStart{};
  POINT EventDevice{};  // device position of the mouse event being cooked
  RECT TrackRect{};

  LONG MessageTime = 0;
  DWORD MessagePos = 0;
  std::uintptr_t CursorShape = 0;

  struct TWindowDC {
    HWND Window{};
    bool Client = true;
    bool HasPaintClip = false;
    gdi::TRegion PaintClip;  // BeginPaint: the update region taken, client coordinates
  };
  std::map<std::uintptr_t, TWindowDC> WindowDCs;  // DC handle value -> window
  std::map<Integer, HBRUSH> SysBrushes;

  std::unique_ptr<TDisplayBackend> Display;
};

TState& S();
TWindow* Find(HWND hwnd);
/// Find, or set ERROR_INVALID_WINDOW_HANDLE and return nullptr.
TWindow* Check(HWND hwnd);
TWindow* Root(TWindow* w);
bool IsVisibleChain(const TWindow* w);
bool IsAncestorOrSelf(const TWindow* ancestor, const TWindow* w);
/// Offsets of the client area inside the window rectangle.
RECT NonClientInsets(DWORD style, DWORD exStyle);
/// Client rectangle relative to the window's top-left corner.
RECT ClientInWindow(const TWindow* w);
/// Window's top-left corner in screen coordinates.
POINT WindowOrigin(const TWindow* w);
/// Window's top-left corner inside its top-level window's framebuffer.
POINT OriginInTopLevel(const TWindow* w);
/// Client origin in screen coordinates.
POINT ClientOrigin(const TWindow* w);
LRESULT Send(TWindow* w, UINT msg, WPARAM wp, LPARAM lp);
DWORD Now();

// Painting (Paint.cpp).
void EnsureGdiHooks();
void FreePaintState(TWindow* w);
/// Changes whenever an update region changes; DispatchMessage uses it to see whether a WM_PAINT
/// handler did anything about its update region.
Cardinal UpdateSerial();
void ValidateAll(TWindow* w);
/// The window's visible area in its top-level framebuffer (client area or whole window).
gdi::TRegion VisibleRegion(const TWindow* w, bool clientOnly);
/// The window's region in its own window coordinates, or nullptr.
const gdi::TRegion* ShapeOf(const TWindow* w);
/// Re-points outstanding DCs after geometry changes.
void RefreshDCs();
/// Invalidates a rectangle of w's window area (window coordinates) in w and every descendant
/// under it; frame=true marks the frame too.
void InvalidateWindowArea(TWindow* w, const RECT& windowRect, bool erase, bool frame);
void InvalidateWhole(TWindow* w);
/// The parent area (parent client coordinates) uncovered or changed by a child.
void InvalidateParentArea(TWindow* parent, const RECT& clientRect);
bool NeedsPaint(const TWindow* w);
void ResizeFrameBuffer(TWindow* w);
void PresentWindowArea(TWindow* top, const RECT& windowRect);

// Input (Input.cpp).
bool CookInput(TInputEvent& e);
void ApplyInputState(const TInputEvent& e);
void WindowGoingAway(TWindow* w);
void ActivateWindow(TWindow* w, WPARAM how);
void BeginTrack(TWindow* w, TTrack kind, POINT start);
LRESULT HitTest(TWindow* w, POINT screen);
/// The window at a screen point; with `device`, only among top-level windows whose device
/// rectangle holds that device point.
TWindow* WindowAt(POINT screen, LRESULT* hit, const POINT* device = nullptr);

// Zoom (Zoom.cpp).
Integer ZoomOf(const TWindow* w);
/// Device rectangle of a top-level window on the screen.
RECT DeviceRectOf(const TWindow* w);
/// The screen in skin pixels at the default zoom.
TSize LogicalScreenSize();
/// The skin point a device point shows: through the window it falls on (or `through`), else
/// at the default zoom.
POINT FromDevice(POINT device, const TWindow* through = nullptr);
/// The device point showing a skin point (the inverse of FromDevice up to rounding).
POINT ToDevice(POINT screen);

// Non-client (NonClient.cpp).
RECT CaptionRect(const TWindow* w);
RECT CloseBoxRect(const TWindow* w);
void PaintFrame(TWindow* w);
LRESULT DefHitTest(TWindow* w, POINT screen);

// Timers (Timers.cpp).
void KillWindowTimers(HWND hwnd);
bool TakeTimerMessage(MSG* msg, HWND filter, bool remove);

std::uintptr_t Value(HWND h);
HWND MakeHandle(std::uintptr_t v);
void SetError(DWORD code);

}  // namespace veneer::wm
