#pragma once
// Presentation at a zoom: a window's framebuffer, composed at 1x, drawn at its zoom into device
// pixels. Integer zooms replicate pixels exactly. Fractional zooms filter by area: a device
// pixel covers 1/zoom of a framebuffer pixel each way, and takes every framebuffer pixel it
// overlaps weighted by the overlap. With zooms in quarters the overlaps are whole quarters, so
// the filter is exact integer arithmetic: per axis two taps weighing a and 4 - a, the four
// products summed and divided by 16 with rounding. All four bytes of a pixel are filtered
// alike, which is right for premultiplied pixels. 8-bit framebuffers (palette indexes) always
// take the nearest pixel, so no index appears that the picture does not hold.
//
// The row kernels come in levels (scalar, sse2, avx2) like the surface kernels of dib/: the
// scalar one is the reference, each faster one gives the same bytes, and VENEER_DISABLE turns
// levels off.

#include <string>
#include <vector>

#include "platform/gdi/WinTypes.h"
#include "platform/wm/WindowManager.h"

namespace veneer {

/// One device column of the filter: framebuffer pixels First (weight Weight, 1..4) and Second
/// (weight 4 - Weight).
struct TZoomTap {
  /// The first framebuffer column.
  Integer First = 0;
  /// The second framebuffer column.
  Integer Second = 0;
  /// The first column's weight in quarters.
  Integer Weight = 4;
};

/// The kernels of one instruction-set level that zoom a frame for presentation.
struct TZoomKernels {
  /// dst[i] = src[(first + i) / k]: device columns first .. first + count - 1 at zoom k.
  void (*Replicate)(const Cardinal* src, Cardinal* dst, Integer first, Integer count, Integer k) noexcept = nullptr;
  /// out[i] = the taps of column i weighed, per byte, in four 16-bit lanes (at most 4 x 255).
  void (*Horizontal)(const Cardinal* src, const TZoomTap* taps, Integer count, UInt64* out) noexcept = nullptr;
  /// dst[i] = (upper[i] * w + lower[i] * (4 - w) + 8) / 16 per lane, packed back to bytes.
  void (*Vertical)(const UInt64* upper, const UInt64* lower, Integer w, Integer count, Cardinal* dst) noexcept = nullptr;
};

/// The kernel levels from the plain reference up, by the names VENEER_DISABLE takes.
inline constexpr const char* kZoomKernelLevels[] = {"scalar", "sse2", "avx2"};

/// The plain reference kernels.
[[nodiscard]] const TZoomKernels& ScalarZoomKernels() noexcept;
/// The fastest level the processor runs and VENEER_DISABLE leaves on.
[[nodiscard]] const TZoomKernels& ActiveZoomKernels() noexcept;
/// A named level (kZoomKernelLevels), or nullptr when this processor or build lacks it.
[[nodiscard]] const TZoomKernels* ZoomKernelsForLevel(const std::string& level) noexcept;

/// Draws device pixels `area` (from the window's device origin, clipped to its device size) of a
/// framebuffer at zoom `q` (quarters) into `dst`, which points at the device pixel
/// (area.Left, area.Top); rows `dstStride` bytes apart, the framebuffer's bytes per pixel.
void PresentZoomed(const TFrameBufferView& fb, Integer q, const TRect& area, Byte* dst, Integer dstStride,
                   const TZoomKernels& kernels = ActiveZoomKernels());

/// PresentZoomed into a buffer of 32-bit colours, `area`'s size: the indexes of a palette screen
/// are zoomed, then become colours through the system palette.
[[nodiscard]] std::vector<Cardinal> PresentZoomedColors(const TFrameBufferView& fb, Integer q, const TRect& area);

}  // namespace veneer
