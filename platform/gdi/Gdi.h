#pragma once
// The device layer's public interface: device contexts, bitmaps and DIB sections, block
// transfers, pens, brushes and shapes, palettes, regions, text, rectangle arithmetic and error
// texts, under the platform's names, signatures and results.
//
// Failures answer as the platform does: the call returns 0, FALSE, NULL, ERROR, CLR_INVALID or
// GDI_ERROR and sets the thread's last error (ERROR_INVALID_HANDLE for a 0, freed or wrong-kind
// handle, ERROR_INVALID_PARAMETER for arguments out of range, ERROR_NOT_ENOUGH_MEMORY when the
// pixels or rectangles cannot be had). No input makes a call crash.
//
// Coordinates: drawing calls take logical coordinates; device = logical - window origin +
// viewport origin. Clip regions (SelectClipRgn, GetClipRgn) are in device coordinates.
// Right and bottom edges are exclusive, as in the rectangle helpers.

#include "platform/gdi/WinTypes.h"

namespace veneer {

// --- Errors ----------------------------------------------------------------------------------

/// The calling thread's last error code, set by the functions that fail.
///@{
DWORD GetLastError();
void SetLastError(DWORD code);
///@}
/// Supports FORMAT_MESSAGE_FROM_SYSTEM (with FORMAT_MESSAGE_ALLOCATE_BUFFER, in which case
/// Buffer is really a char** receiving a LocalAlloc'd string). Returns the number of characters
/// stored without the terminating 0; 0 with ERROR_MR_MID_NOT_FOUND for an unknown code, and
/// ERROR_INSUFFICIENT_BUFFER when a caller's buffer of Size characters is too small.
/// Arguments is unused: no system text of the layer has inserts.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                     DWORD size, void* arguments);
/// A heap block of bytes (LMEM_ZEROINIT: zeroed); free it with LocalFree.
HLOCAL LocalAlloc(UINT flags, std::size_t bytes);
/// Frees a block from LocalAlloc or FormatMessageA; returns NULL on success.
HLOCAL LocalFree(HLOCAL memory);
/// LocalAlloc flags.
///@{
inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;
///@}

// --- Device contexts -------------------------------------------------------------------------

/// GetDC(0): a new DC on the screen, released (and deleted) with ReleaseDC. For a window, the
/// window manager's hook answers (GdiInternal.h); without one the call fails.
HDC GetDC(HWND window);
/// Releases a DC from GetDC (the screen's is deleted); 0 on failure.
int ReleaseDC(HWND window, HDC dc);
/// A memory DC compatible with DC's device (0: the screen), with a 1 x 1 default bitmap.
HDC CreateCompatibleDC(HDC dc);
/// Deletes a DC from CreateCompatibleDC.
BOOL DeleteDC(HDC dc);
/// Finishes pending drawing; drawing here is immediate, so it only returns TRUE.
BOOL GdiFlush();
/// A capability of the DC's device by index (BITSPIXEL, RASTERCAPS, SIZEPALETTE and their kin).
int GetDeviceCaps(HDC dc, int index);
/// Selects a pen, brush, font, bitmap (memory DCs) or region into the DC; returns the object it
/// replaces (for a region, its type), 0 on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
/// OBJ_PEN, OBJ_BRUSH, OBJ_PAL, OBJ_FONT or OBJ_BITMAP.
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
/// A shared stock object; never delete it.
HGDIOBJ GetStockObject(int index);
/// Deletes a GDI object; stock objects stay (TRUE), a bitmap selected into a DC stays (FALSE).
BOOL DeleteObject(HGDIOBJ object);
/// OBJ_ kind of the object, 0 for none.
UINT GetObjectType(HGDIOBJ object);
/// BITMAP or DIBSECTION for bitmaps, LOGPEN, LOGBRUSH, LOGFONTA, WORD (entry count) for
/// palettes. Buffer NULL: the size needed.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
/// Pushes the DC's state; returns its level (1 for the first), 0 on failure.
int SaveDC(HDC dc);
/// Level > 0: back to that saved state; level < 0: relative to the top (-1 = the last save).
BOOL RestoreDC(HDC dc, int level);

/// The DC's window and viewport origins and brush origin, and the conversion of points between
/// logical and device coordinates (an offset, as no mapping mode scales).
///@{
BOOL SetWindowOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetWindowOrgEx(HDC dc, LPPOINT origin);
BOOL OffsetWindowOrgEx(HDC dc, int dx, int dy, LPPOINT old);
BOOL SetViewportOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetViewportOrgEx(HDC dc, LPPOINT origin);
BOOL OffsetViewportOrgEx(HDC dc, int dx, int dy, LPPOINT old);
BOOL SetBrushOrgEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetBrushOrgEx(HDC dc, LPPOINT origin);
BOOL LPtoDP(HDC dc, LPPOINT points, int count);
BOOL DPtoLP(HDC dc, LPPOINT points, int count);
///@}

// Clipping. The results are the region type of the DC's clip after the call.
/// Cuts the clip region to the rectangle (logical coordinates).
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
/// Removes the rectangle from the clip region.
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
/// Region 0 removes the application's clip region.
int SelectClipRgn(HDC dc, HRGN region);
/// Combines the region with the clip region by mode (RGN_); RGN_COPY with 0 removes it.
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
/// Moves the clip region.
int OffsetClipRgn(HDC dc, int dx, int dy);
/// 1 and a copy of the application's clip region, 0 when there is none, -1 on failure.
int GetClipRgn(HDC dc, HRGN region);
/// The bounds of what can be drawn, in logical coordinates.
int GetClipBox(HDC dc, LPRECT rect);
/// Whether any part of the rectangle, or the point, lies in the clip region.
///@{
BOOL RectVisible(HDC dc, LPCRECT rect);
BOOL PtVisible(HDC dc, int x, int y);
///@}

// --- Bitmaps and transfers -------------------------------------------------------------------

/// 8- and 32-bit BI_RGB sections, bottom-up (positive height) or top-down; the pixels start
/// zeroed. DC supplies the palette for DIB_PAL_COLORS colour tables (indexes into its selected
/// palette); it may be 0 for DIB_RGB_COLORS. Section must be NULL.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
/// A zeroed bitmap in the format of DC's device (for a memory DC, of its selected bitmap).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
/// Copies a rectangle of source to dest with the raster operation (SRCCOPY and its kin).
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
/// As BitBlt, scaling the source rectangle to the destination's (nearest neighbour).
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
                int sourceWidth, int sourceHeight, DWORD rop);
/// Fills the rectangle with the brush by the raster operation (PATCOPY, BLACKNESS, DSTINVERT and
/// their kin).
BOOL PatBlt(HDC dc, int x, int y, int width, int height, DWORD rop);
/// Copies scan lines StartScan .. StartScan + Lines - 1 of a DIB (of which Bits holds those
/// lines) unscaled. For bottom-up DIBs the source point (sx, sy) counts rows from the bottom,
/// as on the platform. Returns the number of scan lines set, 0 on failure.
int SetDIBitsToDevice(HDC dc, int x, int y, DWORD width, DWORD height, int sx, int sy,
                      UINT startScan, UINT lines, const void* bits, const BITMAPINFO* info,
                      UINT usage);
/// Nearest-neighbour scaling; negative extents mirror. Returns the number of scan lines of the
/// source rectangle, 0 on failure.
int StretchDIBits(HDC dc, int x, int y, int width, int height, int sx, int sy, int sourceWidth,
                  int sourceHeight, const void* bits, const BITMAPINFO* info, UINT usage,
                  DWORD rop);
/// The device value that SetDIBitsToDevice (DIB_RGB_COLORS) gives each index of an 8-bit DIB
/// on an 8-bit DC, for a colour table of Count entries (at most 256 are read; indexes past
/// them stand for black): Indexes receives 256 values. FALSE for a DC whose pixels are not 8
/// bits wide.
BOOL GetDIBIndexMap(HDC dc, const RGBQUAD* colors, UINT count, Byte* indexes);
/// Fills the visible part of an 8-bit DC's area from a callback instead of a DIB: the Width x
/// Height area at (x, y), cut to the surface and the clip as SetDIBitsToDevice cuts it. For
/// each visible row segment Rows(Column, Row, Count, Out) gets the position of its first pixel
/// in the area (Row 0 at the top) and writes Count device values to Out. Meant for callers that
/// form device values themselves (GetDIBIndexMap). FALSE for a DC whose pixels are not 8 bits
/// wide, nothing written.
BOOL SetDeviceIndexRows(HDC dc, int x, int y, int width, int height,
                        const std::function<void(Integer Column, Integer Row, Integer Count, Byte* Out)>& rows);
/// Sets a pixel; returns the colour set, CLR_INVALID outside the clip.
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
/// A pixel's colour, CLR_INVALID outside the clip.
COLORREF GetPixel(HDC dc, int x, int y);

// --- Pens, brushes, shapes -------------------------------------------------------------------

/// A solid brush of the colour.
HBRUSH CreateSolidBrush(COLORREF color);
/// A hatched brush (HS_) of the colour.
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
/// A brush from its description.
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
/// A pen (PS_) of the width and colour.
HPEN CreatePen(int style, int width, COLORREF color);
/// A pen from its description.
HPEN CreatePenIndirect(const LOGPEN* pen);
/// The colour of the DC_BRUSH and DC_PEN stock objects in this DC; returns the previous one.
///@{
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);
///@}
/// The raster mode lines and fills are drawn with (R2_); Set returns the previous one.
///@{
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);
///@}

/// Fills the rectangle (right and bottom exclusive) with the brush.
int FillRect(HDC dc, LPCRECT rect, HBRUSH brush);
/// A one-pixel frame inside the rectangle, drawn with the brush.
int FrameRect(HDC dc, LPCRECT rect, HBRUSH brush);
/// Inverts the colours of the rectangle.
BOOL InvertRect(HDC dc, LPCRECT rect);
/// Outline with the pen, inside with the brush; with a null pen the filled area is one pixel
/// smaller to the right and bottom, as on the platform.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
/// Moves the current position; old, when given, receives the previous one.
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
/// The current position.
BOOL GetCurrentPositionEx(HDC dc, LPPOINT position);
/// A line from the current position up to but not including (x, y), which becomes current.
BOOL LineTo(HDC dc, int x, int y);
/// Lines through the points with the pen; the current position stays.
BOOL Polyline(HDC dc, const POINT* points, int count);

// --- Palettes --------------------------------------------------------------------------------

/// palVersion 0x300 and 1 .. 256 entries; more than 256 entries (or none) fail with
/// ERROR_INVALID_PARAMETER, since no device can realise them.
HPALETTE CreatePalette(const LOGPALETTE* palette);
/// Copies palette entries out or in; returns the number copied.
///@{
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
///@}
/// Selects a palette into the DC; returns the previous one.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
/// Maps the DC's palette onto the system palette of an 8-bit screen. Foreground: the palette
/// may take the 236 non-static entries; the result is the number of system entries that
/// changed. Background: the palette maps onto entries in use and changes none; the result is
/// the number of its entries whose mapping moved. 0 on devices without a palette.
UINT RealizePalette(HDC dc);
/// Makes a palette map anew at its next RealizePalette (nothing for a brush).
BOOL UnrealizeObject(HGDIOBJ object);
/// Entries of the 8-bit screen's system palette; 0 on a device without a palette. Entries
/// NULL: the size of the system palette.
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);
/// The index of the palette entry nearest to the colour.
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
/// The colour the DC's device shows for the colour.
COLORREF GetNearestColor(HDC dc, COLORREF color);

// --- Regions ---------------------------------------------------------------------------------

/// A rectangular region (right and bottom exclusive).
///@{
HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(LPCRECT rect);
///@}
/// Accepts only RDH_RECTANGLES blocks with a 32-byte header whose nCount rectangles fit in
/// Count bytes; a transform must be NULL. Empty rectangles are skipped, the others united.
HRGN ExtCreateRegion(const XFORM* transform, DWORD count, const RGNDATA* data);
/// Data NULL: the size needed. Too small a Count: 0. Otherwise the bytes written.
DWORD GetRegionData(HRGN region, DWORD count, RGNDATA* data);
/// Combines two regions into dest by mode (RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY); returns
/// the type of the result.
int CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode);
/// Moves the region; returns its type.
int OffsetRgn(HRGN region, int dx, int dy);
/// Whether the pixel is in the region.
BOOL PtInRegion(HRGN region, int x, int y);
/// Whether any pixel of the rectangle is in the region.
BOOL RectInRegion(HRGN region, LPCRECT rect);
/// Whether two regions hold the same pixels.
BOOL EqualRgn(HRGN region1, HRGN region2);
/// The region's bounding box; returns its type.
int GetRgnBox(HRGN region, LPRECT rect);
/// Makes the region the rectangle.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
/// Fills the region with the brush.
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
/// A frame width x height pixels thick inside the region's border, drawn with the brush.
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
/// Fills the region with the DC's brush.
BOOL PaintRgn(HDC dc, HRGN region);
/// Inverts the colours of the region.
BOOL InvertRgn(HDC dc, HRGN region);

// --- Text (defined in the text files of this folder) -----------------------------------------

/// A font from its description.
HFONT CreateFontIndirectA(const LOGFONTA* font);
/// A font from the fields of its description.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                  LPCSTR faceName);
/// Draws or measures (DT_CALCRECT) text in the rectangle by the DT_ format; returns the text's
/// height.
int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
/// Draws text at (x, y) by the text alignment, with the background mode.
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
/// TextOutA with options: ETO_OPAQUE fills rect with the background colour, ETO_CLIPPED clips to
/// it; dx gives per-character advances.
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count,
                 const INT* dx);
/// The width and height of the text in the selected font.
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
/// The metrics of the selected font.
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
/// The text colour; Set returns the previous one.
///@{
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
///@}
/// The background colour of opaque text and hatches; Set returns the previous one.
///@{
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
///@}
/// OPAQUE or TRANSPARENT background for text and hatches; Set returns the previous one.
///@{
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
///@}
/// The TA_ text alignment; Set returns the previous one.
///@{
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);
///@}

// --- Rectangles ------------------------------------------------------------------------------

/// The intersection, or an empty (0, 0, 0, 0) rectangle and FALSE when there is none.
BOOL IntersectRect(LPRECT dest, LPCRECT a, LPCRECT b);
/// The bounding rectangle of the non-empty ones; FALSE and (0, 0, 0, 0) when both are empty.
BOOL UnionRect(LPRECT dest, LPCRECT a, LPCRECT b);
/// The part of A outside B when that part is a rectangle, otherwise A; FALSE when empty.
BOOL SubtractRect(LPRECT dest, LPCRECT a, LPCRECT b);
/// Moves the rectangle.
BOOL OffsetRect(LPRECT rect, int dx, int dy);
/// Grows the rectangle by dx on the left and right, dy on the top and bottom (negative shrinks).
BOOL InflateRect(LPRECT rect, int dx, int dy);
/// Left <= x < Right and Top <= y < Bottom.
BOOL PtInRect(LPCRECT rect, POINT point);
/// Right <= Left or Bottom <= Top (and TRUE for NULL).
BOOL IsRectEmpty(LPCRECT rect);
/// Whether both rectangles are equal.
BOOL EqualRect(LPCRECT a, LPCRECT b);
/// Sets the four edges.
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
/// Sets the rectangle to (0, 0, 0, 0).
BOOL SetRectEmpty(LPRECT rect);
/// Copies source into dest.
BOOL CopyRect(LPRECT dest, LPCRECT source);

}  // namespace veneer
