#pragma once
// Window shapes for SDL windows on X11, through the SHAPE extension, and the pointer's position. Kept apart from the rest
// of the display because the X11 headers define names (None, Bool, Status) that clash.

#include <vector>

#include "platform/gdi/WinTypes.h"

struct SDL_Window;

namespace veneer {

/// Sets the bounding shape of the SDL window's X11 window to the rectangles (window
/// coordinates), or removes it when `rects` is null. False when the window is not on X11.
bool ApplyX11Shape(SDL_Window* window, const std::vector<RECT>* rects);

/// The pointer's position on the screen of the SDL window's X11 display, asked of the server
/// (SDL's own global state can lag behind synthetic input). False when not on X11.
bool QueryX11Pointer(SDL_Window* window, POINT& position);

}  // namespace veneer
