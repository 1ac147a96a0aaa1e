#pragma once
// Input as a device produces it: the one road by which a display's real input (and a program's
// synthetic input) reaches the window manager. Events queue up and become messages when the
// program retrieves them.

#include "platform/wm/WinUser.h"

namespace veneer {

/// The pointer moved to (x, y) in screen coordinates of the device; consecutive moves are merged.
/// The window manager maps a position through the window under it (the captured or tracked
/// window first) at that window's zoom.
void InjectMouseMove(Integer x, Integer y);
/// A mouse button went down or up where the pointer is.
void InjectMouseButton(TMouseButton button, bool down);
/// Wheel delta in multiples of WHEEL_DELTA per notch.
void InjectMouseWheel(Integer delta);
/// A key going down (repeatCount > 1 for auto-repeat) or up.
void InjectKey(Word vk, bool down, Word repeatCount = 1);
/// A character typed that no key produces (posted as WM_CHAR to the focus window).
void InjectChar(Byte ch);

}  // namespace veneer
