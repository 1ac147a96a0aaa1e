#pragma once
// The window manager's state as a display sees it: the list of top-level windows with their
// framebuffers and shapes, the display's notifications and the message pump. Programs use
// WinUser.h; this header is for displays, tests and the layer itself. Input injection and the
// test resets are in WmTesting.h.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/wm/DisplayBackend.h"
#include "platform/wm/WinUser.h"

namespace veneer {

/// A top-level window's framebuffer: top-down rows, 4 bytes (B, G, R, A) or 1 byte (palette
/// index) per pixel, covering the whole window rectangle, frame included.
struct TFrameBufferView {
  /// The top row's first pixel.
  Byte* Pixels = nullptr;
  /// The size in pixels.
  ///@{
  Integer Width = 0;
  Integer Height = 0;
  ///@}
  Integer Stride = 0;  ///< bytes per row
  /// 32 or 8.
  Integer BitsPerPixel = 32;
};

// --- What displays call ------------------------------------------------------------------------

/// Visible top-level windows from front to back (message-only and hidden windows left out).
std::vector<HWND> TopLevelWindowsFrontToBack();
/// Every top-level window (hidden ones too), front to back.
std::vector<HWND> AllTopLevelWindows();
/// The framebuffer of a top-level window, or an empty view.
TFrameBufferView FrameBuffer(HWND topLevel);
/// The rectangles of a window's region in window coordinates; false when it has none.
bool WindowShape(HWND hwnd, std::vector<RECT>& rects);
/// The window's text as stored (no message is sent).
std::string WindowCaption(HWND hwnd);
/// Rectangle of `hwnd` inside its top-level window's framebuffer (frame included).
RECT WindowRectInTopLevel(HWND hwnd);

/// The window's rectangle on the screen in device pixels: its position and size at its zoom
/// (WindowZoom in Zoom.h).
RECT DeviceWindowRect(HWND hwnd);
/// The window's region at its zoom, in device pixels from the window's device origin; false
/// when it has none.
bool DeviceWindowShape(HWND hwnd, std::vector<RECT>& rects);
/// The device pixels (from the window's device origin, inside its device size) that show the
/// framebuffer pixels of `damage` (window coordinates).
TRect DeviceDamage(HWND hwnd, const TRect& damage);

/// The device position showing a screen position (skin pixels): through the window there, at
/// its zoom. Tests and scripts that address skin pixels inject input at this position.
POINT ScreenToDevice(POINT screen);

/// The display moved a top-level window itself (the user dragged a real window) to this device
/// position; also after the window's zoom changed, to keep it where it is on the screen.
void NotifyWindowMovedByDisplay(HWND hwnd, Integer x, Integer y);
/// The display's close button or window-system request.
void NotifyCloseRequested(HWND hwnd);

// --- Test and program support -------------------------------------------------------------------

/// Milliseconds until the earliest timer is due (0 = one is due now), or kWaitForever.
DWORD TimeToNextTimer();
/// Retrieves and dispatches every message that is available now (with TranslateMessage);
/// returns how many were dispatched. Stops at WM_QUIT, leaving it to be retrieved.
Integer ProcessPendingMessages();
/// Whether a WM_QUIT is waiting (PostQuitMessage was called and not yet retrieved).
bool QuitPending();

/// Called with a top-level window and the part of its framebuffer (window coordinates) that
/// was just drawn, before the display shows it: a program may draw there what must lie over
/// everything the window and its children paint (a designer's outlines). It must draw the same
/// pixels however often an area is shown, and must not paint windows itself.
using TPresentHook = std::function<void(HWND topLevel, const RECT& area)>;
/// Sets the hook (one for all windows); an empty one removes it.
void SetPresentHook(TPresentHook hook);

}  // namespace veneer
