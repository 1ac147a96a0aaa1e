// The X11 window behind an SDL window: its shape, and the pointer over it.

#ifdef VENEER_HAVE_SDL2

#include "platform/display/X11Window.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/shape.h>

#include <cstdlib>
#include <cstring>

namespace veneer {

// Reaches past SDL to the X11 window behind it, to set its shape and Latin-1 names and to read the
// pointer and the resource DPI. The functions that take a window ask SDL for the X display and
// window on each call and keep neither, returning false when SDL is not running on X11.
// X11ResourceDpi needs no window, as it opens a connection of its own, and X11EventPointer only
// reads an event SDL has passed on.
bool ApplyX11Shape(SDL_Window* window, const std::vector<RECT>* rects) {
  // SDL may re-create the X window when it makes the window surface; the caller has made the
  // surface already, so the handle taken here is the one that stays.
  SDL_SysWMinfo info;
  // SDL checks this version before it fills the structure, so it has to be set first.
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  ::Display* display = info.info.x11.display;
  ::Window xwindow = info.info.x11.window;
  int event = 0, error = 0;
  if (!XShapeQueryExtension(display, &event, &error)) return false;
  if (!rects) {
    XShapeCombineMask(display, xwindow, ShapeBounding, 0, 0, None, ShapeSet);
  } else {
    std::vector<XRectangle> xr;
    xr.reserve(rects->size());
    for (const RECT& r : *rects) {
      // A negative width would wrap in the unsigned cast, -1 becoming 65535. If no rectangle is
      // left, the shape is empty and the window shows nothing, unlike null, which removes the
      // shape.
      if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
      xr.push_back(XRectangle{short(r.Left), short(r.Top), (unsigned short)(r.Right - r.Left),
                              (unsigned short)(r.Bottom - r.Top)});
    }
    // The rectangles come y-banded and sorted, as the region keeps them.
    XShapeCombineRectangles(display, xwindow, ShapeBounding, 0, 0, xr.data(), int(xr.size()), ShapeSet,
                            YXBanded);
  }
  // Xlib buffers requests; the flush sends them now rather than at some later call.
  XFlush(display);
  return true;
}

bool SetX11Latin1Name(SDL_Window* window, const std::string& utf8) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  std::string latin1;
  const auto* p = reinterpret_cast<const unsigned char*>(utf8.data());
  const auto* end = p + utf8.size();
  while (p < end) {
    unsigned cp = *p++;
    if (cp >= 0x80) {
      // Lead byte: its length; every character past U+00FF becomes '?'.
      int more = cp >= 0xF0 ? 3 : cp >= 0xE0 ? 2 : cp >= 0xC0 ? 1 : 0;
      unsigned value = cp & (0x3F >> more);
      // The bytes C3 A9 start with value 3 and give (3 << 6) | 0x29 = 0xE9, which is kept. E2 82
      // AC gives 0x20AC and becomes '?'.
      for (; more > 0 && p < end && (*p & 0xC0) == 0x80; --more) value = (value << 6) | (*p++ & 0x3F);
      // A sequence cut short leaves more above zero; a stray continuation byte or an overlong form
      // of ASCII gives a value below 0x80. Each becomes '?'.
      cp = more == 0 && value <= 0xFF && value >= 0x80 ? value : '?';
    }
    latin1 += char(cp);
  }
  ::Display* display = info.info.x11.display;
  const auto* bytes = reinterpret_cast<const unsigned char*>(latin1.data());
  for (const char* name : {"WM_NAME", "WM_ICON_NAME"}) {
    const Atom atom = XInternAtom(display, name, False);
    XChangeProperty(display, info.info.x11.window, atom, XA_STRING, 8, PropModeReplace, bytes, int(latin1.size()));
  }
  XFlush(display);
  return true;
}

bool X11PointerNow(SDL_Window* window, POINT& at) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  ::Window root = 0, child = 0;
  int rootX = 0, rootY = 0, x = 0, y = 0;
  unsigned mask = 0;
  // The query also fails when the pointer is on another screen of the display; the position is
  // then left unchanged.
  if (!XQueryPointer(info.info.x11.display, info.info.x11.window, &root, &child, &rootX, &rootY, &x, &y, &mask))
    return false;
  at = {rootX, rootY};
  return true;
}

// A fresh connection reads the resources as they are at this moment. The string belongs to the
// display, so it is parsed before the display is closed.
double X11ResourceDpi() {
  ::Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  double dpi = 0;
  // The resources are lines of "name:\tvalue"; only Xft.dpi counts here.
  if (const char* resources = XResourceManagerString(display)) {
    for (const char* line = resources; line && *line;) {
      if (std::strncmp(line, "Xft.dpi:", 8) == 0) {
        char* end = nullptr;
        // strtod skips the tab, so "Xft.dpi:\t120" gives 120; end stays at line + 8 when no number
        // follows. A later valid line replaces an earlier one.
        const double v = std::strtod(line + 8, &end);
        if (end != line + 8 && v > 0) dpi = v;
      }
      line = std::strchr(line, '\n');
      if (line) ++line;
    }
  }
  XCloseDisplay(display);
  return dpi;
}

// The root coordinates are already screen positions. For xpNone the position is left untouched.
TX11Pointer X11EventPointer(const SDL_SysWMmsg& msg, POINT& at) {
  if (msg.subsystem != SDL_SYSWM_X11) return TX11Pointer::xpNone;
  const XEvent& e = msg.msg.x11.event;
  switch (e.type) {
    case MotionNotify: at = {e.xmotion.x_root, e.xmotion.y_root}; return TX11Pointer::xpMotion;
    case ButtonPress:
    case ButtonRelease: at = {e.xbutton.x_root, e.xbutton.y_root}; return TX11Pointer::xpButton;
    default: return TX11Pointer::xpNone;
  }
}

}  // namespace veneer

#endif
