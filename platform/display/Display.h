#pragma once
// Choosing and installing a display: the display named by VENEER_DISPLAY (headless, sdl2 or
// win32), else on Windows win32, else sdl2 when DISPLAY or WAYLAND_DISPLAY is set and SDL2
// support is built and it opens, else headless. VENEER_BPP=8 asks either display for a palette screen (32, the default, for true
// colour). A program either installs a display itself or calls RegisterDisplayChooser, after
// which the window manager creates the chosen one when it first needs a display.
//
// A bad VENEER_DISPLAY or VENEER_BPP raises EInvalidArgument, a usage error (programs exit 2);
// a display that was asked for by name and cannot open raises EInvalidOperation (exit 1).

#include <string>

#include "platform/wm/DisplayBackend.h"

namespace veneer {

/// "headless", "sdl2" or "win32" for the environment as it is.
std::string ChosenDisplayName();
/// Installs the display of that name (see InstallDisplay: existing windows are discarded).
/// Throws EInvalidArgument for an unknown name or one not built, EInvalidOperation when the
/// display cannot be opened.
TDisplayBackend& UseDisplay(const std::string& name);
/// Installs the chosen display; the fallback to headless is said on standard error.
TDisplayBackend& InitDisplay();
/// VENEER_BPP as bits per pixel: 8, or 32 when unset; anything else raises EInvalidArgument.
Integer ScreenBitsFromEnvironment();
/// Lets the window manager create the chosen display on first use (see SetDisplayFactory).
void RegisterDisplayChooser();
/// Whether the sdl2 display is part of this build.
bool Sdl2DisplayAvailable();
/// Whether the win32 display is part of this build (Windows builds).
bool Win32DisplayAvailable();

}  // namespace veneer
