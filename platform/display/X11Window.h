#pragma once
// What the sdl2 display takes from X11 itself: window shapes through the SHAPE extension, and
// the pointer's position on the screen, now and in the X events. Kept apart from the rest of
// the display because the X11 headers define names (None, Bool, Status) that clash.

#include <string>
#include <vector>

#include "platform/gdi/WinTypes.h"

struct SDL_Window;
struct SDL_SysWMmsg;

namespace veneer {

/// Sets the bounding shape of the SDL window's X11 window to the rectangles (window
/// coordinates), or removes it when `rects` is null. False when the window is not on X11.
bool ApplyX11Shape(SDL_Window* window, const std::vector<RECT>* rects);

/// Sets the X window's WM_NAME and WM_ICON_NAME, which are Latin-1 (STRING) properties, to the
/// UTF-8 title with what Latin-1 lacks as '?'; SDL writes its UTF-8 bytes there. False when
/// the window is not on X11.
bool SetX11Latin1Name(SDL_Window* window, const std::string& utf8);

/// The pointer's position on the screen as the X server has it now (not SDL's cached global
/// mouse state, which X test input such as xdotool does not refresh); false when the window is
/// not on X11.
bool X11PointerNow(SDL_Window* window, POINT& at);

/// The Xft.dpi resource of the X server's resources (as xrdb sets them), or 0 when there is no
/// X server or no such resource.
double X11ResourceDpi();

/// What an X event tells of the pointer: nothing, a motion, or a button pressed or released.
enum class TX11Pointer { xpNone, xpMotion, xpButton };

/// The kind of pointer event an X event is, and the position on the screen it carries: where
/// the pointer was when it happened, whatever has moved since. Only the core protocol's
/// events count; with the input extension, SDL has the pointer's motion without a button held
/// come as events whose data is gone by the time the program reads them.
TX11Pointer X11EventPointer(const SDL_SysWMmsg& msg, POINT& at);

}  // namespace veneer
