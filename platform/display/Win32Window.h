#pragma once
// What the win32 display takes from the system: real popup windows, painting into them, their
// shapes, the system's message loop, clock, pointer and cursors. Kept apart from the rest of the
// display because the system's headers define names (RECT, HWND, DrawText) that the device
// layer defines too; only plain types cross this header.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace veneer::win32 {

/// What happens in the system's windows, as the display hears it. Positions are on the screen.
class TWindowEvents {
public:
  virtual ~TWindowEvents() = default;
  virtual void PointerMoved(int x, int y) = 0;
  /// 0 = left, 1 = right, 2 = middle.
  virtual void Button(int button, bool down) = 0;
  virtual void Wheel(int delta) = 0;
  /// A virtual key; Shift, Ctrl and Alt come as their left or right keys.
  virtual void Key(uint16_t vk, bool down, uint16_t repeat) = 0;
  /// A typed character as one byte of code page 1252; only those printable ASCII never gives,
  /// since the window manager makes those from the keys.
  virtual void Character(uint8_t ch) = 0;
  virtual void CloseRequested(std::uintptr_t tag) = 0;
  /// The system moved the window (not in answer to Place).
  virtual void Moved(std::uintptr_t tag, int x, int y) = 0;
  /// Part of the window must be shown anew.
  virtual void Exposed(std::uintptr_t tag) = 0;
  /// The session ends: every window should close now.
  virtual void SessionEnding() = 0;
};

struct TSystemWindow;

/// A popup window (no frame of the system's: the window manager draws its own), hidden until
/// shown. Tag names it in the events. Null when the system refuses.
TSystemWindow* CreateSystemWindow(TWindowEvents& events, std::uintptr_t tag, bool noActivate);
void DestroySystemWindow(TSystemWindow* window);
void ShowSystemWindow(TSystemWindow* window, bool show);
void PlaceSystemWindow(TSystemWindow* window, int x, int y, int width, int height);
/// The title, bytes of code page 1252, shown as UTF-16.
void SetSystemWindowTitle(TSystemWindow* window, const std::string& title);
/// The window's shape as rectangles {left, top, right, bottom} in window coordinates, or none.
void SetSystemWindowShape(TSystemWindow* window, const std::vector<std::array<int, 4>>* rects);
/// Copies 32-bit top-down pixels (0x00RRGGBB, Stride bytes a row; Pixels is the rectangle's
/// top-left pixel) to the window rectangle [left, right) x [top, bottom) with one
/// SetDIBitsToDevice. Callers clip to the window.
void PaintSystemWindow(TSystemWindow* window, const uint8_t* pixels, int stride, int left, int top, int right,
                       int bottom);

/// Milliseconds of the system clock.
uint32_t SystemTicks();
/// Waits until a message arrives or timeoutMs passes (0xFFFFFFFF: no limit).
void WaitForSystemMessages(uint32_t timeoutMs);
/// Dispatches every pending message to the windows, which report through their events.
void PumpSystemMessages();
/// The primary screen's size in pixels.
void SystemScreenSize(int& width, int& height);
/// The screen's pixels per inch (96 at a scale of 1).
int SystemScreenDpi();
void MoveSystemPointer(int x, int y);
/// One of the system's cursors by its number (IDC_ARROW, IDC_HAND, ...).
void SetSystemCursor(std::uintptr_t id);

}  // namespace veneer::win32
