#pragma once
// Entry points that drive the window manager from outside its message loop: input as a device
// produces it (a display's real input, a test's synthetic input), the reset between tests and
// the refusal of timers. Displays and tests include this header; control code never does.

#include "platform/wm/WinUser.h"

namespace veneer {

/// Input as a device produces it, in screen coordinates of the device: the window manager maps
/// a position through the window under it (the captured or tracked window first) at that
/// window's zoom. Events queue up and become messages
/// when the program retrieves them; consecutive moves are merged.
void InjectMouseMove(Integer x, Integer y);
void InjectMouseButton(TMouseButton button, bool down);
/// Wheel delta in multiples of WHEEL_DELTA per notch.
void InjectMouseWheel(Integer delta);
/// A key going down (repeatCount > 1 for auto-repeat) or up.
void InjectKey(Word vk, bool down, Word repeatCount = 1);
/// A character typed that no key produces (posted as WM_CHAR to the focus window).
void InjectChar(Byte ch);
/// Discards every window, timer, queued message and input state without sending messages, and
/// the display; window classes stay registered. InstallDisplay calls it.
void ResetWindowManager();
/// When refusing, SetTimer fails with ERROR_NOT_ENOUGH_MEMORY until allowed again.
void SetTimerRefusal(bool refuse);

}  // namespace veneer
