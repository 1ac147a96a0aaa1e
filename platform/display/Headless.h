#pragma once
// The headless display: a virtual screen in memory, a virtual clock that only moves when told,
// and input that tests inject. Windows are composed onto the screen (the device layer's screen
// surface) when they present, in z-order, through their window regions.

#include <string>

#include "platform/display/Screenshot.h"
#include "platform/wm/DisplayBackend.h"
#include "platform/wm/WindowManager.h"
#include "platform/wm/WmTesting.h"

namespace veneer {

struct THeadlessOptions {
  Integer Width = 1280;
  Integer Height = 1024;
  /// 32, or 8 for a palette screen whose pixels are system palette indexes.
  Integer BitsPerPixel = 32;
  /// Value of the clock at start.
  DWORD StartTime = 0;
  /// The screen's own scale in quarters (Zoom.h), as a real screen's DPI gives it; 0 for 1.
  /// VENEER_SCALE and the program's setting come before it.
  Integer Zoom = 0;
};

class THeadlessDisplay : public TDisplayBackend {
public:
  explicit THeadlessDisplay(const THeadlessOptions& options = {});

  const char* Name() const override { return "headless"; }
  TSize ScreenSize() const override { return {FOptions.Width, FOptions.Height}; }
  Integer BitsPerPixel() const override { return FOptions.BitsPerPixel; }
  DWORD Now() override { return FNow; }
  Integer SystemZoom(HWND) override { return FEnvZoom ? FEnvZoom : FOptions.Zoom; }
  /// A wait with a limit moves the clock by that much; a wait without one can never end, so
  /// it reports that nothing can arrive.
  bool Wait(DWORD timeoutMs) override;
  void WindowCreated(HWND) override { FScreenStale = true; }
  void WindowDestroyed(HWND) override { FScreenStale = true; }
  void WindowChanged(HWND) override { FScreenStale = true; }
  void Present(HWND hwnd, const TRect& damage) override;
  void PresentScreen(const TRect&) override {}

  // Clock.
  void AdvanceClock(DWORD ms) { FNow += ms; }
  void SetClock(DWORD now) { FNow = now; }

  // Input, in screen coordinates of the device (a window at zoom 2 covers twice its size). The events become messages when the program retrieves them.
  void MoveMouse(Integer x, Integer y);
  void Press(TMouseButton button = TMouseButton::mbLeft);
  void Release(TMouseButton button = TMouseButton::mbLeft);
  /// Move, press and release.
  void Click(Integer x, Integer y, TMouseButton button = TMouseButton::mbLeft);
  /// Two clicks at the same place with no time between them.
  void DoubleClick(Integer x, Integer y, TMouseButton button = TMouseButton::mbLeft);
  void Wheel(Integer delta) { InjectMouseWheel(delta); }
  void KeyDown(Word vk, Word repeatCount = 1) { InjectKey(vk, true, repeatCount); }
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
