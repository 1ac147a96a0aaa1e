#pragma once
// The headless display: a virtual screen in memory, a virtual clock that only moves when told,
// and input that tests inject. Windows are composed onto the screen (the device layer's screen
// surface) when they present, in z-order, through their window regions.

#include <string>

#include "platform/display/Screenshot.h"
#include "platform/wm/DeviceInput.h"
#include "platform/wm/DisplayBackend.h"
#include "platform/wm/WindowManager.h"

namespace veneer {

/// The screen of a headless display.
struct THeadlessOptions {
  /// The screen's width in device pixels.
  Integer Width = 1280;
  /// The screen's height in device pixels.
  Integer Height = 1024;
  /// 32, or 8 for a palette screen whose pixels are system palette indexes.
  Integer BitsPerPixel = 32;
  /// Value of the clock at start.
  DWORD StartTime = 0;
  /// The screen's own scale in quarters (Zoom.h), as a real screen's DPI gives it; 0 for 1.
  /// VENEER_SCALE and the program's setting come before it.
  Integer Zoom = 0;
};

/// A display without a screen of its own: windows are composed in memory, the clock moves only when
/// told, and input is injected. For tests and for rendering without a window system.
class THeadlessDisplay : public TDisplayBackend {
public:
  /// A display with the given screen (bad sizes give 1280 x 1024, a depth other than 8 gives
  /// 32); VENEER_SCALE, when set, overrides its zoom.
  explicit THeadlessDisplay(const THeadlessOptions& options = {});

  /// "headless".
  const char* Name() const override { return "headless"; }
  /// The size of the options.
  TSize ScreenSize() const override { return {FOptions.Width, FOptions.Height}; }
  /// The depth of the options, 32 or 8.
  Integer BitsPerPixel() const override { return FOptions.BitsPerPixel; }
  /// The virtual clock, in milliseconds.
  DWORD Now() override { return FNow; }
  /// VENEER_SCALE's zoom when set, else the options' zoom.
  Integer SystemZoom(HWND) override { return FEnvZoom ? FEnvZoom : FOptions.Zoom; }
  /// A wait with a limit moves the clock by that much; a wait without one can never end, so
  /// it reports that nothing can arrive.
  bool Wait(DWORD timeoutMs) override;
  /// The composed screen is recomposed when next captured.
  ///@{
  void WindowCreated(HWND) override { FScreenStale = true; }
  void WindowDestroyed(HWND) override { FScreenStale = true; }
  void WindowChanged(HWND) override { FScreenStale = true; }
  ///@}
  /// Composes the window's damaged part onto the screen (everything when the screen is stale).
  void Present(HWND hwnd, const TRect& damage) override;
  /// Nothing: the screen is composed as windows present.
  void PresentScreen(const TRect&) override {}

  // Clock.
  /// Moves the clock forward by ms.
  void AdvanceClock(DWORD ms) { FNow += ms; }
  /// Sets the clock.
  void SetClock(DWORD now) { FNow = now; }

  // Input, in screen coordinates of the device (a window at zoom 2 covers twice its size). The events become messages when the program retrieves them.
  /// Moves the pointer to (x, y).
  void MoveMouse(Integer x, Integer y);
  /// Presses a mouse button where the pointer is.
  void Press(TMouseButton button = TMouseButton::mbLeft);
  /// Releases a mouse button where the pointer is.
  void Release(TMouseButton button = TMouseButton::mbLeft);
  /// Move, press and release.
  void Click(Integer x, Integer y, TMouseButton button = TMouseButton::mbLeft);
  /// Two clicks at the same place with no time between them.
  void DoubleClick(Integer x, Integer y, TMouseButton button = TMouseButton::mbLeft);
  /// A wheel turn of delta (WHEEL_DELTA per notch).
  void Wheel(Integer delta) { InjectMouseWheel(delta); }
  /// A key press of virtual key vk, repeated repeatCount times.
  void KeyDown(Word vk, Word repeatCount = 1) { InjectKey(vk, true, repeatCount); }
  /// The release of virtual key vk.
  void KeyUp(Word vk) { InjectKey(vk, false); }
  /// Down and up.
  void KeyPress(Word vk);
  /// Types text with key presses of a US keyboard (Shift where needed); characters no key
  /// produces arrive as WM_CHAR alone.
  void TypeText(const std::string& text);

  /// Moves pending input into messages and dispatches everything available now.
  Integer Pump() { return ProcessPendingMessages(); }
  /// Advances the clock by `ms` in steps of `stepMs`, pumping after each step.
  void Run(DWORD ms, DWORD stepMs = 10);

  // Screen.
  /// The composed screen (stale parts recomposed first).
  TImage CaptureScreen();
  /// The colour at (x, y) of the composed screen, as COLORREF.
  COLORREF ScreenPixel(Integer x, Integer y);

private:
  void Compose(const TRect* area);
  THeadlessOptions FOptions;
  DWORD FNow;
  Integer FEnvZoom = 0;
  bool FScreenStale = true;
};

/// Installs a new headless display (discarding every window) and returns it.
THeadlessDisplay& UseHeadlessDisplay(const THeadlessOptions& options = {});
/// The installed display if it is headless, else nullptr.
THeadlessDisplay* HeadlessDisplay();

}  // namespace veneer
