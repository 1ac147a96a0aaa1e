#pragma once
// Choosing and installing a display: the display named by VENEER_DISPLAY (headless, sdl2 or
// win32), else on Windows win32, else sdl2 when DISPLAY or WAYLAND_DISPLAY is set and SDL2
// support is built and it opens, else headless. VENEER_BPP=8 asks either display for a palette
// screen (32, the default, for true colour). VENEER_SCALE=S shows every window at zoom S (1 to 4
// in steps of 0.25; "auto" or unset: the screen's own scale). A program either installs a
// display itself or calls RegisterDisplayChooser, after
// which the window manager creates the chosen one when it first needs a display.
//
// A bad VENEER_DISPLAY, VENEER_BPP or VENEER_SCALE raises EInvalidArgument, a usage error (programs exit 2);
// a display that was asked for by name and cannot open raises EInvalidOperation (exit 1).

#include <string>

#include "platform/display/Headless.h"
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
/// VENEER_SCALE as a zoom in quarters (Zoom.h): a number from 1 to 4 in steps of 0.25, or 0
/// when it is unset or "auto" (the display's own scale decides); anything else raises
/// EInvalidArgument.
Integer ZoomFromEnvironment();
/// The headless screen the environment asks for: VENEER_BPP's depth, and 1280 x 1024 skin
/// pixels at `zoom` (0: VENEER_SCALE's), so a program sees the same screen at every zoom.
THeadlessOptions HeadlessOptionsFromEnvironment(Integer zoom = 0);
/// Lets the window manager create the chosen display on first use (see SetDisplayFactory).
void RegisterDisplayChooser();
/// Whether the sdl2 display is part of this build.
bool Sdl2DisplayAvailable();
/// Whether the win32 display is part of this build (Windows builds).
bool Win32DisplayAvailable();

}  // namespace veneer
