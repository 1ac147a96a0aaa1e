#pragma once
// What the window manager needs of the device layer beyond the drawing calls of Gdi.h: device
// contexts that draw into a window's framebuffer, the screen device, the hooks through which it
// supplies window DCs and hears about palette changes, and the region a region handle names.

#include <functional>

#include "platform/gdi/Surface.h"
#include "platform/gdi/WinTypes.h"

namespace veneer::gdi {

// --- Surface DCs -----------------------------------------------------------------------------

/// A DC drawing into an outside surface (a window's framebuffer, the screen). The window
/// manager keeps the surface alive while the DC exists.
HDC CreateSurfaceDC(const TSurfaceDesc& surface, HWND owner = {});
/// Points a surface DC at new pixels (a resized framebuffer).
BOOL SetDCSurface(HDC dc, const TSurfaceDesc& surface);
BOOL SetDCDeviceOrigin(HDC dc, TPoint origin);
/// The visible region in device coordinates; null: the whole surface.
BOOL SetDCVisibleRegion(HDC dc, const TRegion* region);

// --- Screen, system palette, window hooks ----------------------------------------------------

/// The screen: its size and depth (32 or 8). Re-creates the screen framebuffer (zeroed) and,
/// for 8 bits, resets the system palette to its 20 static colours. Until called the screen is
/// 1280 x 1024 x 32. DCs made on the old screen keep drawing into the old framebuffer only if
/// their owner re-points them; the window manager sets the screen before making any.
void SetScreenDevice(Integer width, Integer height, Integer bitsPerPixel);
/// Called, with the DC's Owner, when realising a palette changed the system palette; the
/// window manager answers with WM_PALETTECHANGED to its windows.
void SetPaletteChangedHook(std::function<void(HWND owner)> hook);

/// How GetDC and ReleaseDC reach the window manager for window handles other than 0.
struct TWindowDCHooks {
  /// Gives a DC on the window's client area.
  std::function<HDC(HWND)> GetDC;
  /// Takes it back.
  std::function<int(HWND, HDC)> ReleaseDC;
};
void SetWindowDCHooks(TWindowDCHooks hooks);

// --- Regions ---------------------------------------------------------------------------------

/// The region a region handle names, to read or replace; null (ERROR_INVALID_HANDLE) when the
/// handle names no region. Valid until the handle is deleted.
TRegion* RegionOfHandle(HRGN region);

}  // namespace veneer::gdi
