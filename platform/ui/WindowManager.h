#pragma once
// The window manager's state and the calls a display makes into it: the list of top-level
// windows with their framebuffers and shapes, and the injection of input. Programs use
// WinUser.h; this header is for displays, tests and the layer itself.

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/DisplayBackend.h"
#include "platform/ui/WinUser.h"

namespace veneer {

/// A top-level window's framebuffer: top-down rows, 4 bytes (B, G, R, A) or 1 byte (palette
/// index) per pixel, covering the whole window rectangle, frame included.
struct TFrameBufferView {
  Byte* Pixels = nullptr;
  Integer Width = 0;
  Integer Height = 0;
  Integer Stride = 0;  // bytes per row
  Integer BitsPerPixel = 32;
};

enum class TMouseButton { mbLeft, mbRight, mbMiddle };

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

/// Input as a device produces it, in screen coordinates. Events queue up and become messages
/// when the program retrieves them; consecutive moves are merged.
void InjectMouseMove(Integer x, Integer y);
void InjectMouseButton(TMouseButton button, bool down);
/// Wheel delta in multiples of WHEEL_DELTA per notch.
void InjectMouseWheel(Integer delta);
/// A key going down (repeatCount > 1 for auto-repeat) or up.
void InjectKey(Word vk, bool down, Word repeatCount = 1);
/// A character typed that no key produces (posted as WM_CHAR to the focus window).
void InjectChar(Byte ch);
/// The display moved a top-level window itself (the user dragged a real window).
void NotifyWindowMovedByDisplay(HWND hwnd, Integer x, Integer y);
/// The display's close button or window-system request.
void NotifyCloseRequested(HWND hwnd);

// --- Test and program support -------------------------------------------------------------------

/// Discards every window, timer, queued message and input state without sending messages, and
/// the display; window classes stay registered. InstallDisplay calls it.
void ResetWindowManager();
/// When refusing, SetTimer fails with ERROR_NOT_ENOUGH_MEMORY until allowed again.
void SetTimerRefusal(bool refuse);
/// Milliseconds until the earliest timer is due (0 = one is due now), or kWaitForever.
DWORD TimeToNextTimer();
/// Retrieves and dispatches every message that is available now (with TranslateMessage);
/// returns how many were dispatched. Stops at WM_QUIT, leaving it to be retrieved.
Integer ProcessPendingMessages();
/// Whether a WM_QUIT is waiting (PostQuitMessage was called and not yet retrieved).
bool QuitPending();

}  // namespace veneer
