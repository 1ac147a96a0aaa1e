// Device contexts: the screen, memory and surface DCs, object selection, origins, clipping,
// saved states and device capabilities.

#include <algorithm>
#include <cstring>
#include <mutex>

#include "platform/gdi/GdiPrivate.h"

namespace veneer::gdi {

namespace {

// Bound on each window, viewport and device origin coordinate, 134217728 either way. Sums of three
// such origins, as in GetClipBox, reach at most 402653184 and so stay well within a 32-bit
// integer.
constexpr Integer OriginLimit = 1 << 27;

// The one screen of the process. Pixels stays null until BuildScreen runs, which is how
// ReadyScreen tells that there is still something to build.
struct TScreen {
  Integer Width = 1280;
  Integer Height = 1024;
  Integer BitsPerPixel = 32;
  /// Shared with the DCs drawing into it, so that a new screen never leaves them dangling.
  std::shared_ptr<std::vector<Byte>> Pixels;
  // Points into Pixels and repeats the size and depth above, so it is only right after BuildScreen
  // has run on the current values.
  TSurfaceDesc Surface;
};

TScreen& Screen() {
  static TScreen screen;
  return screen;
}

void BuildScreen(TScreen& s) {
  // Rows are packed without padding: 1280 pixels at 32 bits give a stride of 5120 bytes, and 1024
  // such rows take 5242880 bytes.
  const Integer stride = s.Width * (s.BitsPerPixel / 8);
  const std::size_t bytes = std::size_t(stride) * std::size_t(s.Height);
  // A screen of the same size that no device context still holds is cleared and kept: programs
  // that install a display again and again (tests, fuzz targets) then do not map a new block of
  // fresh pages each time.
  if (s.Pixels && s.Pixels.use_count() == 1 && s.Pixels->size() == bytes)
    std::fill(s.Pixels->begin(), s.Pixels->end(), Byte(0));
  else
    s.Pixels = std::make_shared<std::vector<Byte>>(bytes, Byte(0));
  // Start from an empty descriptor, so that the palette fields of an earlier 8-bit screen do not
  // survive a change to 32 bits.
  s.Surface = TSurfaceDesc{};
  s.Surface.Bits = s.Pixels->data();
  s.Surface.Width = s.Width;
  s.Surface.Height = s.Height;
  s.Surface.Stride = stride;
  s.Surface.BitsPerPixel = s.BitsPerPixel;
  s.Surface.TopDown = true;
  // Pixels of 8 bits are indexes and need a colour table; the screen uses the system palette's 256
  // entries.
  if (s.BitsPerPixel == 8) {
    s.Surface.SystemPalette = true;
    s.Surface.Colors = SystemPaletteColors();
    s.Surface.ColorCount = 256;
  }
}

// Builds the default screen on first use. After SetScreenDevice the pixels exist already, so its
// settings are kept.
TScreen& ReadyScreen() {
  TScreen& s = Screen();
  if (!s.Pixels) BuildScreen(s);
  return s;
}

std::function<void(HWND)>& PaletteHook() {
  static std::function<void(HWND)> hook;
  return hook;
}

TWindowDCHooks& WindowHooks() {
  static TWindowDCHooks hooks;
  return hooks;
}

/// The 1 x 1 bitmap a new memory DC holds; shared by all of them.
struct TDefaultBitmap {
  std::shared_ptr<TBitmapObject> Object;
  HBITMAP Handle;
};

// Made once, on the first call. The four bytes are its single 32-bit pixel. Being marked Stock, it
// is never tied to one DC by Select, which is what lets many memory DCs hold it together.
TDefaultBitmap& DefaultBitmap() {
  static TDefaultBitmap d = [] {
    TDefaultBitmap r;
    r.Object = std::make_shared<TBitmapObject>();
    r.Object->Stock = true;
    r.Object->Pixels = std::make_unique<Byte[]>(4);
    std::memset(r.Object->Pixels.get(), 0, 4);
    r.Object->Surface = {r.Object->Pixels.get(), 1, 1, 4, 32, false, nullptr, 0, false};
    r.Handle = HBITMAP(RegisterObject(r.Object));
    return r;
  }();
  return d;
}

// The cast is unchecked: index must name a stock object that really is a T.
template <class T>
std::shared_ptr<T> StockAs(int index) {
  return std::static_pointer_cast<T>(StockObject(index));
}

// Handle and object are set in pairs: the handle is what SelectObject and GetCurrentObject hand
// out, the shared object is what drawing uses. No bitmap is set here; CreateCompatibleDC selects
// one itself.
void InitState(TDCState& s) {
  s.PenHandle = HPEN(StockHandle(BLACK_PEN));
  s.Pen = StockAs<TPenObject>(BLACK_PEN);
  s.BrushHandle = HBRUSH(StockHandle(WHITE_BRUSH));
  s.Brush = StockAs<TBrushObject>(WHITE_BRUSH);
  s.FontHandle = HFONT(StockHandle(SYSTEM_FONT));
  s.Font = StockAs<TFontObject>(SYSTEM_FONT);
  s.PaletteHandle = HPALETTE(StockHandle(DEFAULT_PALETTE));
  s.Palette = StockAs<TPaletteObject>(DEFAULT_PALETTE);
}

// The clip is computed before the handle exists, so no caller can reach a DC whose clip does not
// match its surface yet.
HDC RegisterDC(std::shared_ptr<TDCObject> dc) {
  dc->UpdateClip();
  return HDC(RegisterObject(std::move(dc)));
}

/// The device area of a DC (its surface) in device coordinates.
TRect DeviceArea(const TDCObject& dc) {
  // With a device origin of (10, 20) and a 100 x 50 surface this is {-10, -20, 90, 30}: device
  // point (0, 0) lies at surface point (10, 20).
  return {-dc.DeviceOrigin.X, -dc.DeviceOrigin.Y, dc.Surface.Width - dc.DeviceOrigin.X,
          dc.Surface.Height - dc.DeviceOrigin.Y};
}

/// A logical rectangle in device coordinates, corners ordered.
TRect DeviceRect(const TDCObject& dc, int left, int top, int right, int bottom) {
  const TPoint a = dc.ToDevice(TPoint{left, top});
  const TPoint b = dc.ToDevice(TPoint{right, bottom});
  return {std::min(a.X, b.X), std::min(a.Y, b.Y), std::max(a.X, b.X), std::max(a.Y, b.Y)};
}

// Replaces the application clip, or removes it when clip is empty of a value. The answer describes
// the effective clip, after the surface bounds and visible region have been applied, not the
// region passed in.
int SetClip(TDCObject& dc, std::optional<TRegion> clip) {
  dc.State.ClipRgn = std::move(clip);
  dc.UpdateClip();
  return dc.Clip().Complexity();
}

// Puts a bitmap into a memory DC. Callers check first that no other DC holds it. The mark on the
// old bitmap is cleared before the new one is set, so selecting the same bitmap again leaves it
// marked. The surface size may change, hence the new clip.
void Select(TDCObject& dc, HBITMAP handle, std::shared_ptr<TBitmapObject> bitmap) {
  if (dc.State.Bitmap && dc.State.Bitmap->SelectedInto == &dc) dc.State.Bitmap->SelectedInto = nullptr;
  if (!bitmap->Stock) bitmap->SelectedInto = &dc;
  dc.Surface = bitmap->Surface;
  dc.State.Bitmap = std::move(bitmap);
  dc.State.BitmapHandle = handle;
  dc.UpdateClip();
}

// Takes 64-bit values so that callers can pass a sum of two integers and have it checked before it
// is narrowed.
bool ValidOrigin(Int64 x, Int64 y) {
  return x >= -OriginLimit && x <= OriginLimit && y >= -OriginLimit && y <= OriginLimit;
}

}  // namespace

// The bitmap is shared and may outlive the DC, so its back pointer has to be cleared here;
// otherwise it would dangle and keep the bitmap from being selected elsewhere.
TDCObject::~TDCObject() {
  if (State.Bitmap && State.Bitmap->SelectedInto == this) State.Bitmap->SelectedInto = nullptr;
}

// Recomputes the cached clip, in surface coordinates, as the surface rectangle cut by the visible
// region and the application clip. It must run after each change to Surface, DeviceOrigin, VisRgn
// or State.ClipRgn. The window and viewport origins play no part in it.
void TDCObject::UpdateClip() {
  TRegion clip = Surface.Valid() ? TRegion(TRect{0, 0, Surface.Width, Surface.Height}) : TRegion();
  if (VisRgn) {
    // Offset works in place, so a copy is moved; the stored region stays in device coordinates and
    // can be placed anew when DeviceOrigin changes.
    TRegion vis = *VisRgn;
    vis.Offset(DeviceOrigin.X, DeviceOrigin.Y);
    clip = TRegion::Combine(clip, vis, RGN_AND);
  }
  if (State.ClipRgn) {
    TRegion app = *State.ClipRgn;
    app.Offset(DeviceOrigin.X, DeviceOrigin.Y);
    clip = TRegion::Combine(clip, app, RGN_AND);
  }
  FClip = std::move(clip);
}

Integer ScreenBitsPerPixel() { return ReadyScreen().BitsPerPixel; }

// Sizes are clamped to 1..16384 and depths other than 8 become 32. The largest screen thus takes
// 16384 * 4 * 16384 = 1073741824 bytes. The palette is reset before the build because an 8-bit
// screen takes its colours from it.
void SetScreenDevice(Integer width, Integer height, Integer bitsPerPixel) {
  TScreen& s = Screen();
  s.Width = std::clamp(width, 1, 1 << 14);
  s.Height = std::clamp(height, 1, 1 << 14);
  s.BitsPerPixel = bitsPerPixel == 8 ? 8 : 32;
  ResetSystemPalette();
  BuildScreen(s);
}

// The reference is to the one shared descriptor, whose contents change with the next
// SetScreenDevice.
const TSurfaceDesc& ScreenSurface() { return ReadyScreen().Surface; }

void SetPaletteChangedHook(std::function<void(HWND owner)> hook) { PaletteHook() = std::move(hook); }

void NotifyPaletteChanged(HWND owner) {
  if (PaletteHook()) PaletteHook()(owner);
}

void SetWindowDCHooks(TWindowDCHooks hooks) { WindowHooks() = std::move(hooks); }

// The descriptor is copied but the pixels are not: they must outlive the DC's use of them, or be
// held through SurfaceOwner as GetDC does.
HDC CreateSurfaceDC(const TSurfaceDesc& surface, HWND owner) {
  TSurfaceDesc s = surface;
  // A surface on the system palette gets the current system table, whatever colours the caller
  // filled in; this comes before the check below, so such a caller may leave them out.
  if (s.BitsPerPixel == 8 && s.SystemPalette) {
    s.Colors = SystemPaletteColors();
    s.ColorCount = 256;
  }
  // An 8-bit surface needs a table of 1 to 256 colours; at other depths the table is not looked
  // at.
  if (!s.Valid() || (s.BitsPerPixel == 8 && (!s.Colors || s.ColorCount < 1 || s.ColorCount > 256)))
    return Fail(ERROR_INVALID_PARAMETER, HDC{});
  auto dc = std::make_shared<TDCObject>(TDCKind::Surface);
  dc->Surface = s;
  dc->Owner = owner;
  InitState(dc->State);
  return RegisterDC(std::move(dc));
}

// Swaps the surface under an existing surface DC, keeping its selected objects and origins. The
// checks run on a copy, so a refused surface leaves the DC as it was.
BOOL SetDCSurface(HDC handle, const TSurfaceDesc& surface) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return FALSE;
  if (dc->DCKind != TDCKind::Surface) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  TSurfaceDesc s = surface;
  if (s.BitsPerPixel == 8 && s.SystemPalette) {
    s.Colors = SystemPaletteColors();
    s.ColorCount = 256;
  }
  if (!s.Valid() || (s.BitsPerPixel == 8 && (!s.Colors || s.ColorCount < 1 || s.ColorCount > 256)))
    return Fail(ERROR_INVALID_PARAMETER, FALSE);
  dc->Surface = s;
  // The hold on the former screen pixels is given up only once Surface no longer points at them.
  dc->SurfaceOwner.reset();
  dc->UpdateClip();
  return TRUE;
}

// Moves device point (0, 0) on the surface. Both stored regions are relative to it, so the clip is
// rebuilt.
BOOL SetDCDeviceOrigin(HDC handle, TPoint origin) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return FALSE;
  if (!ValidOrigin(origin.X, origin.Y)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  dc->DeviceOrigin = origin;
  dc->UpdateClip();
  return TRUE;
}

// The region is copied and taken in device coordinates. Null lifts the restriction, whereas an
// empty region hides everything.
BOOL SetDCVisibleRegion(HDC handle, const TRegion* region) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return FALSE;
  if (region)
    dc->VisRgn = *region;
  else
    dc->VisRgn.reset();
  dc->UpdateClip();
  return TRUE;
}

}  // namespace veneer::gdi

namespace veneer {

using namespace gdi;

HDC GetDC(HWND window) {
  if (!window) {
    const HDC dc = CreateSurfaceDC(ScreenSurface());
    // The DC shares the pixel block, so a later SetScreenDevice allocates a new one and this DC
    // goes on drawing into the old. It also makes the use count exceed one, which keeps
    // BuildScreen from clearing the block in place.
    if (auto* object = Resolve<TDCObject>(dc)) object->SurfaceOwner = ReadyScreen().Pixels;
    return dc;
  }
  if (WindowHooks().GetDC) return WindowHooks().GetDC(window);
  return Fail(ERROR_INVALID_WINDOW_HANDLE, HDC{});
}

// A window's DC goes back through the hook when one is set. Otherwise the DC is deleted, which is
// refused for memory DCs: those end with DeleteDC.
int ReleaseDC(HWND window, HDC dc) {
  if (window && WindowHooks().ReleaseDC) return WindowHooks().ReleaseDC(window, dc);
  auto* object = Resolve<TDCObject>(dc);
  if (!object) return 0;
  if (object->DCKind != TDCKind::Surface) return Fail(ERROR_INVALID_PARAMETER, 0);
  return DeleteDC(dc);
}

// The given DC is only checked for validity; nothing is copied from it. The new DC draws on a
// single pixel until a bitmap is selected into it.
HDC CreateCompatibleDC(HDC dc) {
  if (dc && !Resolve<TDCObject>(dc)) return HDC{};
  auto object = std::make_shared<TDCObject>(TDCKind::Memory);
  InitState(object->State);
  TDefaultBitmap& d = DefaultBitmap();
  Select(*object, d.Handle, d.Object);
  return RegisterDC(std::move(object));
}

BOOL DeleteDC(HDC dc) { return UnregisterObject(dc.Value, TObjectKind::DC) ? TRUE : FALSE; }

BOOL GdiFlush() { return TRUE; }

int GetDeviceCaps(HDC handle, int index) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return 0;
  const TScreen& screen = ReadyScreen();
  // A surface DC reports its own depth, a memory DC the screen's, even when a bitmap of another
  // depth is selected.
  const int bpp = dc->DCKind == TDCKind::Surface ? dc->Surface.BitsPerPixel : screen.BitsPerPixel;
  switch (index) {
    case DRIVERVERSION: return 0x4000;
    case TECHNOLOGY: return DT_RASDISPLAY;
    // Millimetres at 96 pixels per inch: 25.4 / 96 written as 254 / 960 to stay in integers. A
    // width of 1280 gives 338, rounded down.
    case HORZSIZE: return screen.Width * 254 / 960;
    case VERTSIZE: return screen.Height * 254 / 960;
    case HORZRES: return screen.Width;
    case VERTRES: return screen.Height;
    case BITSPIXEL: return bpp;
    case PLANES: return 1;
    case NUMBRUSHES:
    case NUMPENS: return -1;
    case NUMFONTS: return 0;
    case NUMCOLORS: return bpp == 8 ? 20 : -1;
    case RASTERCAPS:
      return RC_BITBLT | RC_BITMAP64 | RC_DI_BITMAP | RC_DIBTODEV | RC_STRETCHBLT | RC_STRETCHDIB |
             (bpp == 8 ? RC_PALETTE : 0);
    case LOGPIXELSX:
    case LOGPIXELSY: return 96;
    case SIZEPALETTE: return bpp == 8 ? 256 : 0;
    case NUMRESERVED: return bpp == 8 ? 20 : 0;
    case COLORRES: return bpp == 8 ? 18 : 24;
    default: return 0;
  }
}

namespace {

// Selects a pen, brush or font: the DC shares the object and keeps its handle; the handle it
// held before is the answer.
template <class TObject, class Handle>
HGDIOBJ Replace(std::shared_ptr<TObject>& held, Handle& heldHandle, Handle object) {
  // Read before the overwrite below, since this is the handle the caller needs to put the former
  // object back. The object's kind has already been checked by SelectObject.
  const HGDIOBJ old = heldHandle;
  held = Share<TObject>(object);
  heldHandle = object;
  return old;
}

}  // namespace

HGDIOBJ SelectObject(HDC handle, HGDIOBJ object) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return {};
  const TObjectKind kind = KindOfHandle(object.Value);
  switch (kind) {
    case TObjectKind::Bitmap: {
      auto bitmap = Share<TBitmapObject>(HBITMAP(object));
      // Surface DCs have a fixed drawing target, so only memory DCs accept a bitmap.
      if (dc->DCKind != TDCKind::Memory) return Fail(ERROR_INVALID_PARAMETER, HGDIOBJ{});
      // A bitmap belongs to at most one DC at a time; choosing it again in the DC that already has
      // it is allowed.
      if (bitmap->SelectedInto && bitmap->SelectedInto != dc) return Fail(ERROR_INVALID_PARAMETER, HGDIOBJ{});
      const HGDIOBJ old = dc->State.BitmapHandle;
      Select(*dc, HBITMAP(object), std::move(bitmap));
      return old;
    }
    case TObjectKind::Pen: return Replace(dc->State.Pen, dc->State.PenHandle, HPEN(object));
    case TObjectKind::Brush: return Replace(dc->State.Brush, dc->State.BrushHandle, HBRUSH(object));
    case TObjectKind::Font: return Replace(dc->State.Font, dc->State.FontHandle, HFONT(object));
    case TObjectKind::Region:
      // The platform answers with the type of the new clip region.
      return HGDIOBJ(std::uintptr_t(SelectClipRgn(handle, HRGN(object))));
    // Palettes end up here too; they are selected with SelectPalette.
    default: return Fail(ERROR_INVALID_HANDLE, HGDIOBJ{});
  }
}

HGDIOBJ GetCurrentObject(HDC handle, UINT type) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return {};
  switch (type) {
    case OBJ_PEN: return dc->State.PenHandle;
    case OBJ_BRUSH: return dc->State.BrushHandle;
    case OBJ_PAL: return dc->State.PaletteHandle;
    case OBJ_FONT: return dc->State.FontHandle;
    case OBJ_BITMAP:
      // A surface DC has no bitmap to name, so the answer is an empty handle.
      return dc->DCKind == TDCKind::Memory ? HGDIOBJ(dc->State.BitmapHandle) : HGDIOBJ{};
    default: return Fail(ERROR_INVALID_PARAMETER, HGDIOBJ{});
  }
}

// Pushes a copy of State and returns the new depth, so the first save gives level 1. The copy
// shares the selected objects and thus keeps them alive. Surface, DeviceOrigin and VisRgn lie
// outside State and are not saved.
int SaveDC(HDC handle) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return 0;
  // Running out of memory becomes the API's error result rather than an exception passed to the
  // caller.
  try {
    dc->SaveStack.push_back(dc->State);
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, 0);
  }
  return int(dc->SaveStack.size());
}

BOOL RestoreDC(HDC handle, int level) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return FALSE;
  const Int64 depth = Int64(dc->SaveStack.size());
  // A positive level is absolute, a negative one counts back from the top. With three saves, -1
  // means level 3 and -2 means level 2.
  const Int64 target = level < 0 ? depth + 1 + level : level;
  if (level == 0 || target < 1 || target > depth) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  TDCState state = std::move(dc->SaveStack[std::size_t(target - 1)]);
  // Drops the restored level and all levels above it: restoring level 1 of three empties the
  // stack.
  dc->SaveStack.resize(std::size_t(target - 1));
  std::shared_ptr<TBitmapObject> bitmap = std::move(state.Bitmap);
  HBITMAP bitmapHandle = state.BitmapHandle;
  // The current bitmap is kept in the restored state for the moment, because Select must find it
  // there to clear its SelectedInto mark before the saved bitmap takes its place.
  std::shared_ptr<TBitmapObject> current = dc->State.Bitmap;
  const HBITMAP currentHandle = dc->State.BitmapHandle;
  dc->State = std::move(state);
  dc->State.Bitmap = current;
  dc->State.BitmapHandle = currentHandle;
  // A saved bitmap that another DC has taken meanwhile stays there; this DC keeps its current one.
  if (dc->DCKind == TDCKind::Memory && bitmap && (!bitmap->SelectedInto || bitmap->SelectedInto == dc))
    Select(*dc, bitmapHandle, std::move(bitmap));
  else
    dc->UpdateClip();
  return TRUE;
}

namespace {

/// Sets the window or viewport origin, giving the old one; refuses origins beyond OriginLimit.
BOOL SetOrigin(HDC handle, TPoint TDCState::*origin, int x, int y, LPPOINT old) {
  // Pointer to member, so one body serves both origins. The old value is written only once the new
  // one is accepted. No clip update is needed, as clip regions are kept in device coordinates.
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return FALSE;
  if (!ValidOrigin(x, y)) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  if (old) *old = dc->State.*origin;
  dc->State.*origin = {x, y};
  return TRUE;
}

/// Moves the window or viewport origin; a sum beyond OriginLimit is clamped just past it, so
/// SetOrigin refuses it.
BOOL OffsetOrigin(HDC handle, TPoint TDCState::*origin, int dx, int dy, LPPOINT old) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return FALSE;
  const TPoint o = dc->State.*origin;
  // The sum is formed in 64 bits, where it cannot wrap back into range: 134217000 + 1000 is
  // clamped to 134217729, one past the limit, and is refused.
  return SetOrigin(handle, origin, int(std::clamp<Int64>(Int64(o.X) + dx, -OriginLimit - 1, OriginLimit + 1)),
                   int(std::clamp<Int64>(Int64(o.Y) + dy, -OriginLimit - 1, OriginLimit + 1)), old);
}

}  // namespace

BOOL SetWindowOrgEx(HDC handle, int x, int y, LPPOINT old) {
  return SetOrigin(handle, &TDCState::WindowOrg, x, y, old);
}

BOOL GetWindowOrgEx(HDC handle, LPPOINT origin) { return GetDCStatePoint(handle, &TDCState::WindowOrg, origin); }

BOOL OffsetWindowOrgEx(HDC handle, int dx, int dy, LPPOINT old) {
  return OffsetOrigin(handle, &TDCState::WindowOrg, dx, dy, old);
}

BOOL SetViewportOrgEx(HDC handle, int x, int y, LPPOINT old) {
  return SetOrigin(handle, &TDCState::ViewportOrg, x, y, old);
}

BOOL GetViewportOrgEx(HDC handle, LPPOINT origin) { return GetDCStatePoint(handle, &TDCState::ViewportOrg, origin); }

BOOL OffsetViewportOrgEx(HDC handle, int dx, int dy, LPPOINT old) {
  return OffsetOrigin(handle, &TDCState::ViewportOrg, dx, dy, old);
}

BOOL SetBrushOrgEx(HDC handle, int x, int y, LPPOINT old) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return FALSE;
  if (old) *old = dc->State.BrushOrg;
  // Kept modulo 8, for negative values as well: 10 becomes 2 and -3 becomes 5. The old origin
  // given back is therefore the reduced one.
  dc->State.BrushOrg = {x & 7, y & 7};
  return TRUE;
}

BOOL GetBrushOrgEx(HDC handle, LPPOINT origin) { return GetDCStatePoint(handle, &TDCState::BrushOrg, origin); }

BOOL LPtoDP(HDC handle, LPPOINT points, int count) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return FALSE;
  // A null array is accepted when count is 0.
  if ((!points && count) || count < 0) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  for (int i = 0; i < count; ++i) points[i] = dc->ToDevice(points[i]);
  return TRUE;
}

BOOL DPtoLP(HDC handle, LPPOINT points, int count) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return FALSE;
  if ((!points && count) || count < 0) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  const TDCState& s = dc->State;
  // With a window origin of 100 and a viewport origin of 10, device 15 becomes logical 105. The
  // sum is made in 64 bits and then clamped, as the caller's points may hold any value.
  for (int i = 0; i < count; ++i)
    points[i] = {TDCObject::Clamp(Int64(points[i].X) + s.WindowOrg.X - s.ViewportOrg.X),
                 TDCObject::Clamp(Int64(points[i].Y) + s.WindowOrg.Y - s.ViewportOrg.Y)};
  return TRUE;
}

int IntersectClipRect(HDC handle, int left, int top, int right, int bottom) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return ERROR;
  // Without an application clip, the whole surface is the starting region. The rectangle is
  // converted to device coordinates now, so later origin changes do not move the clip.
  const TRegion base = dc->State.ClipRgn ? *dc->State.ClipRgn : TRegion(DeviceArea(*dc));
  return SetClip(*dc, base.Intersect(DeviceRect(*dc, left, top, right, bottom)));
}

int ExcludeClipRect(HDC handle, int left, int top, int right, int bottom) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return ERROR;
  // The subtraction needs a finite region to start from, so a DC without a clip gets the present
  // surface area, and that area stays its clip afterwards.
  const TRegion base = dc->State.ClipRgn ? *dc->State.ClipRgn : TRegion(DeviceArea(*dc));
  return SetClip(*dc, TRegion::Combine(base, TRegion(DeviceRect(*dc, left, top, right, bottom)), RGN_DIFF));
}

int ExtSelectClipRgn(HDC handle, HRGN region, int mode) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return ERROR;
  if (mode < RGN_AND || mode > RGN_COPY) return Fail(ERROR_INVALID_PARAMETER, ERROR);
  // No region with RGN_COPY removes the application clip; the combining modes need a region.
  if (!region) {
    if (mode != RGN_COPY) return Fail(ERROR_INVALID_PARAMETER, ERROR);
    return SetClip(*dc, std::nullopt);
  }
  auto* r = Resolve<TRegionObject>(region);
  if (!r) return ERROR;
  // The region is copied, already being in device coordinates, so the caller's region object is
  // not tied to the DC.
  if (mode == RGN_COPY) return SetClip(*dc, r->Region);
  const TRegion base = dc->State.ClipRgn ? *dc->State.ClipRgn : TRegion(DeviceArea(*dc));
  return SetClip(*dc, TRegion::Combine(base, r->Region, mode));
}

int SelectClipRgn(HDC dc, HRGN region) { return ExtSelectClipRgn(dc, region, RGN_COPY); }

int OffsetClipRgn(HDC handle, int dx, int dy) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return ERROR;
  // There is no application clip to move; the surface and visible region stay put.
  if (!dc->State.ClipRgn) return dc->Clip().Complexity();
  if (!ValidOrigin(dx, dy)) return Fail(ERROR_INVALID_PARAMETER, ERROR);
  TRegion moved = *dc->State.ClipRgn;
  const TRect b = moved.Bounds();
  // Both corners of the bounds are checked in 64 bits, so no edge of the moved region can pass the
  // limit. Work is done on a copy, and a refusal leaves the clip unchanged.
  if (!moved.IsEmpty() && !ValidOrigin(Int64(b.Left) + dx, Int64(b.Top) + dy))
    return Fail(ERROR_INVALID_PARAMETER, ERROR);
  if (!moved.IsEmpty() && !ValidOrigin(Int64(b.Right) + dx, Int64(b.Bottom) + dy))
    return Fail(ERROR_INVALID_PARAMETER, ERROR);
  moved.Offset(dx, dy);
  return SetClip(*dc, std::move(moved));
}

// Gives only the application clip, in device coordinates. 1 means it was copied, 0 that there is
// none and region was left alone, -1 an invalid handle.
int GetClipRgn(HDC handle, HRGN region) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return -1;
  auto* r = Resolve<TRegionObject>(region);
  if (!r) return -1;
  if (!dc->State.ClipRgn) return 0;
  r->Region = *dc->State.ClipRgn;
  return 1;
}

int GetClipBox(HDC handle, LPRECT rect) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return ERROR;
  if (!rect) return Fail(ERROR_INVALID_PARAMETER, ERROR);
  const TRegion& clip = dc->Clip();
  if (clip.IsEmpty()) {
    *rect = {};
    return NULLREGION;
  }
  // The clip is in surface coordinates, the answer in logical ones. With device origin 10, window
  // origin 100 and viewport origin 5 the shift is 85, so a left edge of 20 becomes 105.
  const TRect b = clip.Bounds();
  // Surface to logical coordinates.
  const Integer dx = -dc->DeviceOrigin.X + dc->State.WindowOrg.X - dc->State.ViewportOrg.X;
  const Integer dy = -dc->DeviceOrigin.Y + dc->State.WindowOrg.Y - dc->State.ViewportOrg.Y;
  *rect = {b.Left + dx, b.Top + dy, b.Right + dx, b.Bottom + dy};
  return clip.Complexity();
}

BOOL RectVisible(HDC handle, LPCRECT rect) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return FALSE;
  if (!rect) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  // The caller's rectangle may have its corners in either order, so they are sorted before the
  // test against the clip.
  const TRect s = dc->ToSurface(*rect);
  const TRect n{std::min(s.Left, s.Right), std::min(s.Top, s.Bottom), std::max(s.Left, s.Right),
                std::max(s.Top, s.Bottom)};
  return dc->Clip().Intersects(n) ? TRUE : FALSE;
}

BOOL PtVisible(HDC handle, int x, int y) {
  auto* dc = Resolve<TDCObject>(handle);
  if (!dc) return FALSE;
  // Converted first, because the cached clip is in surface coordinates while x and y are logical.
  const TPoint p = dc->ToSurface(TPoint{x, y});
  return dc->Clip().Contains(p.X, p.Y) ? TRUE : FALSE;
}

}  // namespace veneer
