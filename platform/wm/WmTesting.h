#pragma once
// Entry points that reset the window manager between tests and make it refuse timers, besides
// the device input of DeviceInput.h. Tests include this header; displays (they feed input through
// DeviceInput.h) and control code never do.

#include "platform/wm/DeviceInput.h"
#include "platform/wm/WinUser.h"

namespace veneer {

/// Discards every window, timer, queued message and input state without sending messages, and
/// the display; window classes stay registered. InstallDisplay calls it.
void ResetWindowManager();
/// When refusing, SetTimer fails with ERROR_NOT_ENOUGH_MEMORY until allowed again.
void SetTimerRefusal(bool refuse);

}  // namespace veneer
