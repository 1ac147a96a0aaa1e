#pragma once
// Choosing and installing a display: the display named by VENEER_DISPLAY (headless or sdl2),
// else sdl2 when DISPLAY or WAYLAND_DISPLAY is set and SDL2 support is built, else headless.
// VENEER_BPP=8 asks either display for a palette screen. A program either installs a display
// itself or calls RegisterDisplayChooser, after which the window manager creates the chosen one
// when it first needs a display.

#include <string>

#include "platform/wm/DisplayBackend.h"

namespace veneer {

/// "headless" or "sdl2" for the environment as it is.
std::string ChosenDisplayName();
/// Installs the display of that name (see InstallDisplay: existing windows are discarded).
/// Throws EInvalidArgument for an unknown name or one not built, EInvalidOperation when the
/// display cannot be opened.
TDisplayBackend& UseDisplay(const std::string& name);
/// Installs the chosen display.
TDisplayBackend& InitDisplay();
/// Lets the window manager create the chosen display on first use (see SetDisplayFactory).
void RegisterDisplayChooser();
/// Whether the sdl2 display is part of this build.
bool Sdl2DisplayAvailable();

}  // namespace veneer
