#pragma once
// The device layer's internal contract, shared by the files of platform/gdi (text included): the
// handle table and its object kinds and the device context object. Only platform/gdi includes
// it; the window manager sees WindowDevice.h, displays the narrower Surface.h.
//
// Everything here runs on the GUI thread; the handle table alone takes a lock, so that a stray
// second thread cannot corrupt it.

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "platform/gdi/Surface.h"
#include "platform/gdi/WindowDevice.h"
#include "platform/gdi/WinTypes.h"

namespace veneer::gdi {

// --- Handle table ----------------------------------------------------------------------------

enum class TObjectKind : Byte { None, DC, Bitmap, Palette, Region, Font, Brush, Pen, Window };

/// Base of every object a handle names. Objects are shared: the table holds one reference and
/// a DC holds one for each object selected into it, so deleting a selected object frees its
/// handle at once and the object itself when the DC lets go of it.
class TGdiObject {
public:
  explicit TGdiObject(TObjectKind kind) : FKind(kind) {}
  virtual ~TGdiObject() = default;
  TGdiObject(const TGdiObject&) = delete;
  TGdiObject& operator=(const TGdiObject&) = delete;

  [[nodiscard]] TObjectKind Kind() const { return FKind; }
  /// Stock objects ignore DeleteObject (which still succeeds).
  bool Stock = false;

private:
  TObjectKind FKind;
};

/// Enters an object into the table and returns its handle value, 0 (with
/// ERROR_NOT_ENOUGH_MEMORY) when the table is full. A handle value is an index and a
/// generation, so a freed handle never names a later object.
std::uintptr_t RegisterObject(std::shared_ptr<TGdiObject> object);
/// The object of a handle if it is live and of the kind; otherwise null with
/// ERROR_INVALID_HANDLE as the last error. The pointer is valid until the handle is freed.
TGdiObject* LookupObject(std::uintptr_t handle, TObjectKind kind);
/// As LookupObject, sharing ownership.
std::shared_ptr<TGdiObject> ShareObject(std::uintptr_t handle, TObjectKind kind);
/// The kind of a live handle, None for anything else (sets no error).
TObjectKind KindOfHandle(std::uintptr_t handle);
/// Frees a handle of the kind; false (with ERROR_INVALID_HANDLE) when it names no such object.
bool UnregisterObject(std::uintptr_t handle, TObjectKind kind);

/// Typed lookup: T names its kind in T::ObjectKind; H is any handle type (HDC, HFONT, HWND...).
template <class T, class H>
T* Resolve(H handle) {
  return static_cast<T*>(LookupObject(handle.Value, T::ObjectKind));
}
template <class T, class H>
std::shared_ptr<T> Share(H handle) {
  return std::static_pointer_cast<T>(ShareObject(handle.Value, T::ObjectKind));
}

// --- Objects ---------------------------------------------------------------------------------

class TDCObject;

class TBitmapObject : public TGdiObject {
public:
  static constexpr TObjectKind ObjectKind = TObjectKind::Bitmap;
  TBitmapObject() : TGdiObject(ObjectKind) {}
  TSurfaceDesc Surface;
  std::unique_ptr<Byte[]> Pixels;
  /// The colour table of an 8-bit bitmap that does not index the system palette.
  std::array<RGBQUAD, 256> ColorTable{};
  bool DIBSection = false;
  BITMAPINFOHEADER Header{};
  /// The memory DC the bitmap is selected into (a bitmap lives in one DC at a time).
  TDCObject* SelectedInto = nullptr;
};

class TBrushObject : public TGdiObject {
public:
  static constexpr TObjectKind ObjectKind = TObjectKind::Brush;
  TBrushObject() : TGdiObject(ObjectKind) {}
  UINT Style = BS_SOLID;
  COLORREF Color = 0;
  int Hatch = 0;
  /// The stock DC_BRUSH: paints with the DC's brush colour.
  bool DCColor = false;
};

class TPenObject : public TGdiObject {
public:
  static constexpr TObjectKind ObjectKind = TObjectKind::Pen;
  TPenObject() : TGdiObject(ObjectKind) {}
  int Style = PS_SOLID;
  int Width = 1;
  COLORREF Color = 0;
  /// The stock DC_PEN: draws with the DC's pen colour.
  bool DCColor = false;
};

class TPaletteObject : public TGdiObject {
public:
  static constexpr TObjectKind ObjectKind = TObjectKind::Palette;
  TPaletteObject() : TGdiObject(ObjectKind) {}
  std::vector<PALETTEENTRY> Entries;
  /// System palette index of each entry after the last realisation; empty before it.
  std::vector<Byte> Mapping;
};

class TRegionObject : public TGdiObject {
public:
  static constexpr TObjectKind ObjectKind = TObjectKind::Region;
  TRegionObject() : TGdiObject(ObjectKind) {}
  TRegion Region;
};

/// A logical font. The text files create these (CreateFontIndirectA registers one, or an object
/// derived from it that keeps realised data; the virtual destructor frees that on DeleteObject).
/// The stock fonts are plain TFontObjects made by GetStockObject.
class TFontObject : public TGdiObject {
public:
  static constexpr TObjectKind ObjectKind = TObjectKind::Font;
  TFontObject() : TGdiObject(ObjectKind) {}
  explicit TFontObject(const LOGFONTA& font) : TGdiObject(ObjectKind), LogFont(font) {}
  LOGFONTA LogFont{};
};

/// The stock object of a GetStockObject index, shared (null for an unknown index).
std::shared_ptr<TGdiObject> StockObject(int index);
/// The handle of a stock object (0 for an unknown index).
HGDIOBJ StockHandle(int index);

// --- Device contexts -------------------------------------------------------------------------

enum class TDCKind : Byte {
  Memory,   ///< CreateCompatibleDC: draws into its selected bitmap
  Surface,  ///< CreateSurfaceDC: draws into an outside surface (window DCs, the screen)
};

/// The part of a DC's state that SaveDC keeps and RestoreDC brings back.
struct TDCState {
  TPoint WindowOrg;
  TPoint ViewportOrg;
  TPoint BrushOrg;
  /// The application's clip region in device coordinates; none: no clipping of its own.
  std::optional<TRegion> ClipRgn;
  HBITMAP BitmapHandle;
  std::shared_ptr<TBitmapObject> Bitmap;
  HPEN PenHandle;
  std::shared_ptr<TPenObject> Pen;
  HBRUSH BrushHandle;
  std::shared_ptr<TBrushObject> Brush;
  HFONT FontHandle;
  std::shared_ptr<TFontObject> Font;
  HPALETTE PaletteHandle;
  std::shared_ptr<TPaletteObject> Palette;
  bool PaletteBackground = false;
  COLORREF TextColor = RGB(0, 0, 0);
  COLORREF BkColor = RGB(255, 255, 255);
  int BkMode = OPAQUE;
  UINT TextAlign = TA_LEFT | TA_TOP;
  int Rop2 = R2_COPYPEN;
  COLORREF DCBrushColor = RGB(255, 255, 255);
  COLORREF DCPenColor = RGB(0, 0, 0);
  TPoint CurrentPosition;
};

class TDCObject : public TGdiObject {
public:
  static constexpr TObjectKind ObjectKind = TObjectKind::DC;
  explicit TDCObject(TDCKind kind) : TGdiObject(ObjectKind), DCKind(kind) {}
  ~TDCObject() override;

  TDCKind DCKind;
  /// The pixels drawn into; for a memory DC those of the selected bitmap.
  TSurfaceDesc Surface;
  /// Keeps Surface's memory alive where the layer owns it (the screen framebuffer of a GetDC(0)
  /// DC outlives a later SetScreenDevice); empty for memory DCs and outside surfaces.
  std::shared_ptr<void> SurfaceOwner;
  /// Where device point (0, 0) lies on the surface (a window DC: the window's client origin
  /// in its framebuffer).
  TPoint DeviceOrigin;
  /// The visible region in device coordinates, set by the window manager; none: the whole
  /// surface.
  std::optional<TRegion> VisRgn;
  /// Opaque to the layer: the window manager's window of a window DC. Passed to the palette
  /// hook when this DC's realisation changes the system palette.
  HWND Owner;
  TDCState State;
  std::vector<TDCState> SaveStack;

  /// What may be drawn, in surface coordinates: the surface bounds, the visible region and the
  /// application's clip region, the latter two moved by DeviceOrigin. Kept by UpdateClip.
  [[nodiscard]] const TRegion& Clip() const { return FClip; }
  /// Recomputes Clip; call after changing Surface, DeviceOrigin, VisRgn or State.ClipRgn.
  void UpdateClip();

  /// Logical to device coordinates. Results are clamped to +-2^30, far outside any surface,
  /// so that no coordinate a caller passes can overflow.
  [[nodiscard]] TPoint ToDevice(TPoint p) const {
    return {Clamp(Int64(p.X) - State.WindowOrg.X + State.ViewportOrg.X),
            Clamp(Int64(p.Y) - State.WindowOrg.Y + State.ViewportOrg.Y)};
  }
  /// Logical to surface coordinates.
  [[nodiscard]] TPoint ToSurface(TPoint p) const {
    return {Clamp(Int64(p.X) - State.WindowOrg.X + State.ViewportOrg.X + DeviceOrigin.X),
            Clamp(Int64(p.Y) - State.WindowOrg.Y + State.ViewportOrg.Y + DeviceOrigin.Y)};
  }
  /// A logical rectangle in surface coordinates (corners moved, not reordered).
  [[nodiscard]] TRect ToSurface(const TRect& r) const {
    const TPoint a = ToSurface(TPoint{r.Left, r.Top});
    const TPoint b = ToSurface(TPoint{r.Right, r.Bottom});
    return {a.X, a.Y, b.X, b.Y};
  }
  static constexpr Integer Clamp(Int64 v) {
    constexpr Int64 Limit = Int64(1) << 30;
    return Integer(v < -Limit ? -Limit : v > Limit ? Limit : v);
  }

private:
  TRegion FClip;
};

/// The value a pixel of the DC's surface takes for a colour: 0x00RRGGBB on 32-bit surfaces (GDI
/// drawing leaves alpha 0); on 8-bit surfaces the index of the nearest colour: through the DC's
/// selected palette and its realisation on system-palette surfaces, in the colour table
/// otherwise. PALETTEINDEX and PALETTERGB colours refer to the DC's selected palette.
Cardinal DeviceColor(const TDCObject& dc, COLORREF color);

/// Calls fn(y, x0, x1) for every span of a surface-coordinate rectangle inside the DC's clip
/// (x1 exclusive), band by band from the top; each pixel is visited once.
template <class F>
void ForEachClipSpan(const TDCObject& dc, const TRect& rect, F&& fn) {
  for (const TRect& c : dc.Clip().Rects()) {
    if (c.Top >= rect.Bottom) break;
    if (c.Bottom <= rect.Top || c.Right <= rect.Left || c.Left >= rect.Right) continue;
    const Integer x0 = c.Left > rect.Left ? c.Left : rect.Left;
    const Integer x1 = c.Right < rect.Right ? c.Right : rect.Right;
    const Integer y0 = c.Top > rect.Top ? c.Top : rect.Top;
    const Integer y1 = c.Bottom < rect.Bottom ? c.Bottom : rect.Bottom;
    for (Integer y = y0; y < y1; ++y) fn(y, x0, x1);
  }
}

}  // namespace veneer::gdi
