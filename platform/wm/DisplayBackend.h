#pragma once
// The interface between the window manager and a display. The window manager owns windows,
// their framebuffers and the message queue; a display shows the top-level windows, feeds real
// input into the window manager and keeps the clock. platform/display implements it (headless
// and sdl2); a program installs one, or registers the display chooser to have one made on first
// use. The toolkit (platform/ui) never includes this header.

#include <memory>
#include <string>

#include "platform/gdi/WinTypes.h"

namespace veneer {

/// A wait without time limit.
inline constexpr DWORD kWaitForever = 0xFFFFFFFFu;

/// A display: shows top-level windows, delivers real input and keeps the clock. Implemented in
/// platform/display; the window manager calls it.
class TDisplayBackend {
public:
  TDisplayBackend() = default;
  TDisplayBackend(const TDisplayBackend&) = delete;
  TDisplayBackend& operator=(const TDisplayBackend&) = delete;
  virtual ~TDisplayBackend() = default;

  /// The display's name ("headless", "sdl2").
  virtual const char* Name() const = 0;
  /// The screen's size in device pixels.
  virtual TSize ScreenSize() const = 0;
  /// 32, or 8 for a palette screen.
  virtual Integer BitsPerPixel() const = 0;
  /// Milliseconds; every timer and GetTickCount read this clock.
  virtual DWORD Now() = 0;
  /// Moves pending external events (real input, window system requests) into the window
  /// manager without blocking.
  virtual void Poll() {}
  /// Blocks until external events may have arrived or timeoutMs has passed, then polls.
  /// Returns false when nothing can ever arrive (the wait would last forever). A virtual clock
  /// advances by the timeout instead of sleeping.
  virtual bool Wait(DWORD timeoutMs) = 0;

  /// The zoom in quarters (see Zoom.h) this display chooses for a top-level window (nullptr:
  /// one not made yet), or 0 to leave it at 1. The program's own setting comes first.
  virtual Integer SystemZoom(HWND) { return 0; }

  // Notifications about top-level windows (message-only windows are never reported).
  /// A top-level window was made, or destroyed.
  ///@{
  virtual void WindowCreated(HWND) {}
  virtual void WindowDestroyed(HWND) {}
  ///@}
  /// Shown, hidden, moved, resized, restacked, reshaped or retitled.
  virtual void WindowChanged(HWND) {}
  /// Pixels of the window's framebuffer inside `damage` (window coordinates) were drawn; the
  /// display shows them at the window's zoom.
  virtual void Present(HWND, const TRect& damage) = 0;
  /// The GDI screen surface was drawn on (GetDC(0)); screen coordinates.
  virtual void PresentScreen(const TRect&) {}
  /// The system palette changed (8-bit screens show every window anew).
  virtual void PaletteChanged() {}
  /// SetCursorPos moved the pointer.
  virtual void WarpPointer(POINT) {}
  /// The pointer's shape changed to the given cursor identifier.
  virtual void SetCursorShape(std::uintptr_t /*cursor id*/) {}
};

/// Creates the display to use when a program touches the window manager without having
/// installed one (RegisterDisplayChooser in platform/display/Display.h sets it).
using TDisplayFactory = std::unique_ptr<TDisplayBackend> (*)();
/// Sets the factory Display() uses when no display is installed.
void SetDisplayFactory(TDisplayFactory factory);

/// Installs a display; every existing window is discarded first (see ResetWindowManager).
void InstallDisplay(std::unique_ptr<TDisplayBackend> display);
/// The display in use, created through the factory on first use. Throws EInvalidOperation when
/// none is installed and no factory is set.
TDisplayBackend& Display();
/// The installed display, or nullptr.
TDisplayBackend* CurrentDisplay();

}  // namespace veneer
