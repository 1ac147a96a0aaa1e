#pragma once
// Pictures of the screen and of windows, composition of the top-level windows onto the screen
// surface, and PNG files.

#include <string>
#include <vector>

#include "platform/gdi/WinTypes.h"

namespace veneer {

/// Pixels as 0xAARRGGBB, top-down rows. Alpha is 255 where a window shows and 0 outside the
/// region of a shaped window.
struct TImage {
  /// Pixels per row.
  Integer Width = 0;
  /// Rows.
  Integer Height = 0;
  /// Width * Height pixels, top row first.
  std::vector<Cardinal> Pixels;

  /// The pixel at (x, y) as 0xAARRGGBB; callers stay inside the image.
  [[nodiscard]] Cardinal Pixel(Integer x, Integer y) const { return Pixels[size_t(y) * size_t(Width) + size_t(x)]; }
  /// The colour without alpha as COLORREF (0x00BBGGRR), comparable with RGB().
  [[nodiscard]] COLORREF Color(Integer x, Integer y) const {
    Cardinal p = Pixel(x, y);
    return RGB(Byte(p >> 16), Byte(p >> 8), Byte(p));
  }
};

/// Draws the visible top-level windows, front over back and through their regions, onto the
/// device layer's screen surface inside `area` (screen coordinates; nullptr: the whole screen).
/// Where no window is, the desktop colour (COLOR_BACKGROUND) shows.
void ComposeScreen(const TRect* area);
/// The screen surface as it is (8-bit screens mapped through the system palette).
TImage CaptureScreenSurface();
/// A window as the screen shows it, at its zoom in device pixels (atZoom false: as it is in its
/// framebuffer), frame included; a child window: its part of its top-level window. Pixels
/// outside the window's region get alpha 0.
TImage CaptureWindow(HWND hwnd, bool atZoom = true);

/// Writes an RGBA PNG; false when the file cannot be written.
bool SavePng(const TImage& image, const std::string& path);
/// Reads a PNG of any colour type into RGBA; false when it cannot be read.
bool LoadPng(const std::string& path, TImage& image);

}  // namespace veneer
