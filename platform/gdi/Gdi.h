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

DWORD GetLastError();
void SetLastError(DWORD code);
/// Supports FORMAT_MESSAGE_FROM_SYSTEM (with FORMAT_MESSAGE_ALLOCATE_BUFFER, in which case
/// Buffer is really a char** receiving a LocalAlloc'd string). Returns the number of characters
/// stored without the terminating 0; 0 with ERROR_MR_MID_NOT_FOUND for an unknown code, and
/// ERROR_INSUFFICIENT_BUFFER when a caller's buffer of Size characters is too small.
/// Arguments is unused: no system text of the layer has inserts.
DWORD FormatMessageA(DWORD flags, LPCVOID source, DWORD messageId, DWORD languageId, LPSTR buffer,
                     DWORD size, void* arguments);
HLOCAL LocalAlloc(UINT flags, std::size_t bytes);
/// Frees a block from LocalAlloc or FormatMessageA; returns NULL on success.
HLOCAL LocalFree(HLOCAL memory);
inline constexpr UINT LMEM_FIXED = 0x0000;
inline constexpr UINT LMEM_ZEROINIT = 0x0040;
inline constexpr UINT LPTR = LMEM_FIXED | LMEM_ZEROINIT;

// --- Device contexts -------------------------------------------------------------------------

/// GetDC(0): a new DC on the screen, released (and deleted) with ReleaseDC. For a window, the
/// window manager's hook answers (GdiInternal.h); without one the call fails.
HDC GetDC(HWND window);
int ReleaseDC(HWND window, HDC dc);
/// A memory DC compatible with DC's device (0: the screen), with a 1 x 1 default bitmap.
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);
BOOL GdiFlush();
int GetDeviceCaps(HDC dc, int index);
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
/// OBJ_PEN, OBJ_BRUSH, OBJ_PAL, OBJ_FONT or OBJ_BITMAP.
HGDIOBJ GetCurrentObject(HDC dc, UINT type);
HGDIOBJ GetStockObject(int index);
BOOL DeleteObject(HGDIOBJ object);
UINT GetObjectType(HGDIOBJ object);
/// BITMAP or DIBSECTION for bitmaps, LOGPEN, LOGBRUSH, LOGFONTA, WORD (entry count) for
/// palettes. Buffer NULL: the size needed.
int GetObjectA(HGDIOBJ object, int size, LPVOID buffer);
/// Pushes the DC's state; returns its level (1 for the first), 0 on failure.
int SaveDC(HDC dc);
/// Level > 0: back to that saved state; level < 0: relative to the top (-1 = the last save).
BOOL RestoreDC(HDC dc, int level);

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

// Clipping. The results are the region type of the DC's clip after the call.
int IntersectClipRect(HDC dc, int left, int top, int right, int bottom);
int ExcludeClipRect(HDC dc, int left, int top, int right, int bottom);
/// Region 0 removes the application's clip region.
int SelectClipRgn(HDC dc, HRGN region);
int ExtSelectClipRgn(HDC dc, HRGN region, int mode);
int OffsetClipRgn(HDC dc, int dx, int dy);
/// 1 and a copy of the application's clip region, 0 when there is none, -1 on failure.
int GetClipRgn(HDC dc, HRGN region);
/// The bounds of what can be drawn, in logical coordinates.
int GetClipBox(HDC dc, LPRECT rect);
BOOL RectVisible(HDC dc, LPCRECT rect);
BOOL PtVisible(HDC dc, int x, int y);

// --- Bitmaps and transfers -------------------------------------------------------------------

/// 8- and 32-bit BI_RGB sections, bottom-up (positive height) or top-down; the pixels start
/// zeroed. DC supplies the palette for DIB_PAL_COLORS colour tables (indexes into its selected
/// palette); it may be 0 for DIB_RGB_COLORS. Section must be NULL.
HBITMAP CreateDIBSection(HDC dc, const BITMAPINFO* info, UINT usage, void** bits, HANDLE section,
                         DWORD offset);
/// A zeroed bitmap in the format of DC's device (for a memory DC, of its selected bitmap).
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy, DWORD rop);
BOOL StretchBlt(HDC dest, int x, int y, int width, int height, HDC source, int sx, int sy,
                int sourceWidth, int sourceHeight, DWORD rop);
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
COLORREF SetPixel(HDC dc, int x, int y, COLORREF color);
COLORREF GetPixel(HDC dc, int x, int y);

// --- Pens, brushes, shapes -------------------------------------------------------------------

HBRUSH CreateSolidBrush(COLORREF color);
HBRUSH CreateHatchBrush(int hatch, COLORREF color);
HBRUSH CreateBrushIndirect(const LOGBRUSH* brush);
HPEN CreatePen(int style, int width, COLORREF color);
HPEN CreatePenIndirect(const LOGPEN* pen);
COLORREF SetDCBrushColor(HDC dc, COLORREF color);
COLORREF SetDCPenColor(HDC dc, COLORREF color);
int SetROP2(HDC dc, int mode);
int GetROP2(HDC dc);

int FillRect(HDC dc, LPCRECT rect, HBRUSH brush);
int FrameRect(HDC dc, LPCRECT rect, HBRUSH brush);
BOOL InvertRect(HDC dc, LPCRECT rect);
/// Outline with the pen, inside with the brush; with a null pen the filled area is one pixel
/// smaller to the right and bottom, as on the platform.
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old);
BOOL GetCurrentPositionEx(HDC dc, LPPOINT position);
/// A line from the current position up to but not including (x, y), which becomes current.
BOOL LineTo(HDC dc, int x, int y);
BOOL Polyline(HDC dc, const POINT* points, int count);

// --- Palettes --------------------------------------------------------------------------------

/// palVersion 0x300 and 1 .. 256 entries; more than 256 entries (or none) fail with
/// ERROR_INVALID_PARAMETER, since no device can realise them.
HPALETTE CreatePalette(const LOGPALETTE* palette);
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries);
UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries);
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground);
/// Maps the DC's palette onto the system palette of an 8-bit screen. Foreground: the palette
/// may take the 236 non-static entries; the result is the number of system entries that
/// changed. Background: the palette maps onto entries in use and changes none; the result is
/// the number of its entries whose mapping moved. 0 on devices without a palette.
UINT RealizePalette(HDC dc);
BOOL UnrealizeObject(HGDIOBJ object);
/// Entries of the 8-bit screen's system palette; 0 on a device without a palette. Entries
/// NULL: the size of the system palette.
UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries);
UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color);
COLORREF GetNearestColor(HDC dc, COLORREF color);

// --- Regions ---------------------------------------------------------------------------------

HRGN CreateRectRgn(int left, int top, int right, int bottom);
HRGN CreateRectRgnIndirect(LPCRECT rect);
/// Accepts only RDH_RECTANGLES blocks with a 32-byte header whose nCount rectangles fit in
/// Count bytes; a transform must be NULL. Empty rectangles are skipped, the others united.
HRGN ExtCreateRegion(const XFORM* transform, DWORD count, const RGNDATA* data);
/// Data NULL: the size needed. Too small a Count: 0. Otherwise the bytes written.
DWORD GetRegionData(HRGN region, DWORD count, RGNDATA* data);
int CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode);
int OffsetRgn(HRGN region, int dx, int dy);
BOOL PtInRegion(HRGN region, int x, int y);
BOOL RectInRegion(HRGN region, LPCRECT rect);
BOOL EqualRgn(HRGN region1, HRGN region2);
int GetRgnBox(HRGN region, LPRECT rect);
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom);
BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush);
BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height);
BOOL PaintRgn(HDC dc, HRGN region);
BOOL InvertRgn(HDC dc, HRGN region);

// --- Text (defined in the text files of this folder) -----------------------------------------

HFONT CreateFontIndirectA(const LOGFONTA* font);
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight,
                  DWORD italic, DWORD underline, DWORD strikeOut, DWORD charSet,
                  DWORD outPrecision, DWORD clipPrecision, DWORD quality, DWORD pitchAndFamily,
                  LPCSTR faceName);
int DrawTextA(HDC dc, LPCSTR text, int count, LPRECT rect, UINT format);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
BOOL ExtTextOutA(HDC dc, int x, int y, UINT options, LPCRECT rect, LPCSTR text, UINT count,
                 const INT* dx);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, LPSIZE size);
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);
COLORREF SetTextColor(HDC dc, COLORREF color);
COLORREF GetTextColor(HDC dc);
COLORREF SetBkColor(HDC dc, COLORREF color);
COLORREF GetBkColor(HDC dc);
int SetBkMode(HDC dc, int mode);
int GetBkMode(HDC dc);
UINT SetTextAlign(HDC dc, UINT align);
UINT GetTextAlign(HDC dc);

// --- Rectangles ------------------------------------------------------------------------------

/// The intersection, or an empty (0, 0, 0, 0) rectangle and FALSE when there is none.
BOOL IntersectRect(LPRECT dest, LPCRECT a, LPCRECT b);
/// The bounding rectangle of the non-empty ones; FALSE and (0, 0, 0, 0) when both are empty.
BOOL UnionRect(LPRECT dest, LPCRECT a, LPCRECT b);
/// The part of A outside B when that part is a rectangle, otherwise A; FALSE when empty.
BOOL SubtractRect(LPRECT dest, LPCRECT a, LPCRECT b);
BOOL OffsetRect(LPRECT rect, int dx, int dy);
BOOL InflateRect(LPRECT rect, int dx, int dy);
/// Left <= x < Right and Top <= y < Bottom.
BOOL PtInRect(LPCRECT rect, POINT point);
/// Right <= Left or Bottom <= Top (and TRUE for NULL).
BOOL IsRectEmpty(LPCRECT rect);
BOOL EqualRect(LPCRECT a, LPCRECT b);
BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom);
BOOL SetRectEmpty(LPRECT rect);
BOOL CopyRect(LPRECT dest, LPCRECT source);

}  // namespace veneer
