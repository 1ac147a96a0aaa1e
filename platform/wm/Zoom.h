#pragma once
// Window zoom: each top-level window is composed at 1x and shown at a zoom from 1 to 4 in steps
// of 0.25. A zoom is held in quarters (4 = 1x, 6 = 1.5x, 8 = 2x). Window-manager coordinates
// stay in skin pixels; a display shows a window of zoom q with its device origin at
// floor(x * q / 4) and maps device pixel d back to skin pixel floor(4 * d / q) relative to that
// origin. The zoom of a window is, first found: the program's setting for the window, the
// program's setting for all windows, the display's own choice (VENEER_SCALE, the screen's scale),
// else 1.

#include <string>
#include <string_view>

#include "platform/gdi/WinTypes.h"

namespace veneer {

/// Zoom 1, in quarters.
inline constexpr Integer kZoomOne = 4;
/// The largest zoom, 4, in quarters.
inline constexpr Integer kZoomMax = 16;

/// A zoom written as a number ("2", "1.5", "1.25", "3.0") in quarters. Anything that is not a
/// multiple of 0.25 from 1 to 4 raises EInvalidArgument naming `what` and the text.
[[nodiscard]] Integer ParseZoom(std::string_view text, std::string_view what = "The zoom");
/// A zoom given as a number in quarters; 0 stays 0 (no setting). Anything but 0 or a multiple
/// of 0.25 from 1 to 4 raises EInvalidArgument naming `what`.
[[nodiscard]] Integer ZoomFromValue(double value, std::string_view what = "The zoom");
/// The zoom as a number ("1", "1.5", "2.25").
[[nodiscard]] std::string ZoomText(Integer quarters);
/// A scale factor rounded to the nearest quarter and clamped to 1..4 (screen DPI / 96 and the
/// like); 0 for a factor that is not positive.
[[nodiscard]] Integer ZoomFromFactor(double factor);

/// Floor division, for coordinates left of or above an origin.
[[nodiscard]] constexpr Integer FloorDiv(Int64 a, Int64 b) {
  return Integer(a >= 0 ? a / b : -((-a + b - 1) / b));
}
/// Device position of skin position v: floor(v * q / 4).
[[nodiscard]] constexpr Integer ZoomToDevice(Integer v, Integer q) { return FloorDiv(Int64(v) * q, 4); }
/// The first device position showing skin position v or anything right of it: ceil(v * q / 4).
/// A length of n skin pixels covers ZoomCeil(n, q) device pixels.
[[nodiscard]] constexpr Integer ZoomCeil(Integer v, Integer q) { return -FloorDiv(-Int64(v) * q, 4); }
/// The skin position a device position shows: floor(4 * d / q).
[[nodiscard]] constexpr Integer ZoomFromDevice(Integer d, Integer q) { return FloorDiv(Int64(d) * 4, q); }

/// The program's zoom for one top-level window (a form's setting); 0 drops it. False for a
/// window that is not a top-level window, or a zoom outside 4..16.
BOOL SetWindowZoom(HWND hwnd, Integer quarters);
/// The program's zoom for every top-level window without one of its own; 0 drops it.
/// Raises EInvalidArgument for a zoom outside 4..16.
void SetProgramZoom(Integer quarters);
/// The program's zoom, 0 when none.
[[nodiscard]] Integer ProgramZoom();
/// The zoom a window is shown at (that of its top-level window).
[[nodiscard]] Integer WindowZoom(HWND hwnd);
/// The zoom of a window not yet made: the program's, else the display's, else 1.
[[nodiscard]] Integer DefaultZoom();

}  // namespace veneer
