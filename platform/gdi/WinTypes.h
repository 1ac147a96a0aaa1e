#pragma once
// The device layer's integer types, handles, structures and constants, with the names, values
// and layouts that code written for the platform's graphics interface expects.

#include <cstddef>
#include <cstdint>
#include <functional>

#include "platform/core/Types.h"

namespace veneer {

/// The device layer's integer, character and pointer types, as the platform names them.
///@{
using BOOL = int;
using INT = int;
using UINT = unsigned int;
using BYTE = std::uint8_t;
using WORD = std::uint16_t;
using SHORT = std::int16_t;
using DWORD = std::uint32_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;
using COLORREF = DWORD;
using ATOM = WORD;
using HANDLE = void*;
using HLOCAL = void*;
using LPVOID = void*;
using LPCVOID = const void*;
using LPSTR = char*;
using LPCSTR = const char*;
///@}

/// The Boolean values of BOOL.
///@{
inline constexpr BOOL TRUE = 1;
inline constexpr BOOL FALSE = 0;
///@}

/// Rectangles, points and sizes are the toolkit's own types.
///@{
using RECT = TRect;
using POINT = TPoint;
using SIZE = TSize;
using LPRECT = RECT*;
using LPCRECT = const RECT*;
using LPPOINT = POINT*;
using LPSIZE = SIZE*;
///@}

// ---------------------------------------------------------------------------------------------
// Handles. Each is a typed value naming an object in the device layer's handle table (see
// GdiInternal.h); 0 is no object. The GDI object handles convert implicitly to HGDIOBJ and back
// only explicitly, as a cast would in the platform's own code: HBITMAP(SelectObject(dc, b)).

/// Any GDI object.
struct HGDIOBJ {
  /// The handle table's key; 0 is no object.
  std::uintptr_t Value = 0;
  /// No object, or the object of a key.
  ///@{
  constexpr HGDIOBJ() = default;
  // Implicit, so that nullptr can be passed, returned or compared wherever a handle is expected,
  // and gives the value 0.
  constexpr HGDIOBJ(std::nullptr_t) {}
  // Explicit, so that a stray integer is not silently taken for a handle.
  constexpr explicit HGDIOBJ(std::uintptr_t value) : Value(value) {}
  ///@}
  /// Whether the handle names an object.
  constexpr explicit operator bool() const { return Value != 0; }
  // Defaulting this also supplies ==, so handles can be compared for identity and used as keys of
  // ordered containers.
  friend constexpr auto operator<=>(HGDIOBJ, HGDIOBJ) = default;
};

// Makes a separate struct for each handle kind. Comparing a typed handle with an HGDIOBJ works
// through the implicit conversion and the HGDIOBJ operators, while comparing two different kinds
// does not compile without a cast. The explicit constructor from HGDIOBJ copies the number only;
// it does not check that the object is of that kind.
#define VENEER_GDI_HANDLE(Name)                                                  \
  struct Name {                                                                  \
    std::uintptr_t Value = 0;                                                    \
    constexpr Name() = default;                                                  \
    constexpr Name(std::nullptr_t) {}                                            \
    constexpr explicit Name(std::uintptr_t value) : Value(value) {}              \
    constexpr explicit Name(HGDIOBJ object) : Value(object.Value) {}             \
    constexpr operator HGDIOBJ() const { return HGDIOBJ(Value); }                \
    constexpr explicit operator bool() const { return Value != 0; }              \
    friend constexpr auto operator<=>(Name, Name) = default;                     \
  }

// A device context comes from the same macro, so it too is accepted where an HGDIOBJ is expected.
VENEER_GDI_HANDLE(HDC);
VENEER_GDI_HANDLE(HBITMAP);
VENEER_GDI_HANDLE(HPALETTE);
VENEER_GDI_HANDLE(HRGN);
VENEER_GDI_HANDLE(HFONT);
VENEER_GDI_HANDLE(HBRUSH);
VENEER_GDI_HANDLE(HPEN);
#undef VENEER_GDI_HANDLE

/// A window. The window manager defines the object (a kind of the same handle table); a window
/// handle is no GDI object and does not convert to HGDIOBJ.
struct HWND {
  /// The handle table's key; 0 is no window.
  std::uintptr_t Value = 0;
  /// No window, or the window of a key.
  ///@{
  constexpr HWND() = default;
  constexpr HWND(std::nullptr_t) {}
  // An HWND is made from a number or nullptr only; having no conversions to or from the GDI
  // handles, it cannot be passed to a call that takes an HGDIOBJ.
  constexpr explicit HWND(std::uintptr_t value) : Value(value) {}
  ///@}
  /// Whether the handle names a window.
  constexpr explicit operator bool() const { return Value != 0; }
  friend constexpr auto operator<=>(HWND, HWND) = default;
};

// ---------------------------------------------------------------------------------------------
// Colours: COLORREF is 0x00BBGGRR; the high byte selects a palette index (0x01) or a
// palette-relative RGB (0x02).

/// The COLORREF of red, green and blue.
constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b) {
  // Red lands in the lowest byte: RGB(0x12, 0x34, 0x56) is 0x00563412. The text renderer's 32-bit
  // TTextPixel is 0x00RRGGBB, so red and blue must change places on the way there.
  return COLORREF(r) | (COLORREF(g) << 8) | (COLORREF(b) << 16);
}
/// The COLORREF naming a palette index.
constexpr COLORREF PALETTEINDEX(WORD index) { return 0x01000000u | index; }
/// The palette-relative COLORREF of red, green and blue.
constexpr COLORREF PALETTERGB(BYTE r, BYTE g, BYTE b) { return 0x02000000u | RGB(r, g, b); }
/// The red, green and blue bytes of a COLORREF.
///@{
constexpr BYTE GetRValue(COLORREF c) { return BYTE(c); }
constexpr BYTE GetGValue(COLORREF c) { return BYTE(c >> 8); }
constexpr BYTE GetBValue(COLORREF c) { return BYTE(c >> 16); }
///@}

/// Failure results of colour and object functions.
///@{
inline constexpr COLORREF CLR_INVALID = 0xFFFFFFFFu;
inline constexpr UINT GDI_ERROR = 0xFFFFFFFFu;
///@}

/// Word packing used by messages and results: the low and high words and bytes, and two words
/// as one value.
///@{
constexpr WORD LOWORD(std::uintptr_t v) { return WORD(v & 0xFFFF); }
// Takes bits 16 to 31 and ignores anything above them. The result is unsigned: a packed coordinate
// of -1 comes back as 65535 and needs a cast to SHORT to be negative again.
constexpr WORD HIWORD(std::uintptr_t v) { return WORD((v >> 16) & 0xFFFF); }
constexpr BYTE LOBYTE(std::uintptr_t v) { return BYTE(v & 0xFF); }
// This is the high byte of the low word, not of the whole value: 0x12345678 gives 0x56.
constexpr BYTE HIBYTE(std::uintptr_t v) { return BYTE((v >> 8) & 0xFF); }
// The halves are widened to DWORD first, so that a high word of 0x8000 or more is not shifted into
// the sign bit of an int. Such a word makes the resulting LONG negative.
constexpr LONG MAKELONG(WORD lo, WORD hi) { return LONG(DWORD(lo) | (DWORD(hi) << 16)); }
// Goes through DWORD so that the value is zero-extended where WPARAM has 64 bits: a high word of
// 0x8000 gives 0x0000000080000000.
constexpr WPARAM MAKEWPARAM(WORD lo, WORD hi) { return WPARAM(DWORD(MAKELONG(lo, hi))); }
// Sign-extends instead, so with 64 bits the same high word gives 0xFFFFFFFF80000000. LOWORD and
// HIWORD still recover both halves.
constexpr LPARAM MAKELPARAM(WORD lo, WORD hi) { return LPARAM(MAKELONG(lo, hi)); }
///@}

// ---------------------------------------------------------------------------------------------
// Structures, laid out as the platform lays them out (the sizes are checked below).

#pragma pack(push, 2)
/// The 14-byte file header of a stored bitmap.
struct BITMAPFILEHEADER {
  /// The fields, laid out and meant as in the platform's BITMAPFILEHEADER.
  ///@{
  WORD bfType;
  // The 2-byte packing puts this field at offset 2 and bfOffBits at offset 10. With natural
  // alignment two bytes of padding would come first, and the header would no longer match the
  // file's bytes.
  DWORD bfSize;
  WORD bfReserved1;
  WORD bfReserved2;
  DWORD bfOffBits;
  ///@}
};
#pragma pack(pop)

/// The 40-byte header of a device-independent bitmap.
struct BITMAPINFOHEADER {
  /// The fields, laid out and meant as in the platform's BITMAPINFOHEADER.
  ///@{
  DWORD biSize;
  LONG biWidth;
  LONG biHeight;  ///< positive: rows bottom-up; negative: top-down
  WORD biPlanes;
  WORD biBitCount;
  DWORD biCompression;
  DWORD biSizeImage;
  LONG biXPelsPerMeter;
  LONG biYPelsPerMeter;
  // For 8 bits per pixel or fewer, 0 means a full table of 2^biBitCount colours, so 8 bits give
  // 256 and not none.
  DWORD biClrUsed;
  DWORD biClrImportant;
  ///@}
};

/// One colour-table entry of a device-independent bitmap.
struct RGBQUAD {
  /// The fields, laid out and meant as in the platform's RGBQUAD.
  ///@{
  BYTE rgbBlue;
  BYTE rgbGreen;
  BYTE rgbRed;
  BYTE rgbReserved;
  // Compares the reserved byte as well, so two equal colours with different reserved bytes are
  // unequal.
  friend bool operator==(const RGBQUAD&, const RGBQUAD&) = default;
  ///@}
};

/// A header followed by its colour table; callers allocate room for as many entries as they
/// pass (bmiColors is declared with one, as on the platform).
struct BITMAPINFO {
  /// The fields, laid out and meant as in the platform's BITMAPINFO.
  ///@{
  BITMAPINFOHEADER bmiHeader;
  // sizeof(BITMAPINFO) counts one entry. A 256-colour table needs 40 + 256 * 4 = 1064 bytes.
  RGBQUAD bmiColors[1];
  ///@}
};

/// What GetObject reports of a bitmap.
struct BITMAP {
  /// The fields, laid out and meant as in the platform's BITMAP.
  ///@{
  LONG bmType;
  LONG bmWidth;
  LONG bmHeight;
  // The distance between rows in bytes, padding included. A DIB row is padded to four bytes: three
  // 24-bit pixels take 9 bytes and the row 12, so multiplying the width by the pixel size is not
  // enough.
  LONG bmWidthBytes;
  WORD bmPlanes;
  WORD bmBitsPixel;
  // A pointer, so the size of BITMAP, and of DIBSECTION which contains it, depends on the pointer
  // width of the build.
  LPVOID bmBits;
  ///@}
};

/// What GetObject reports of a DIB section.
struct DIBSECTION {
  /// The fields, laid out and meant as in the platform's DIBSECTION.
  ///@{
  BITMAP dsBm;
  BITMAPINFOHEADER dsBmih;
  // The red, green and blue masks, in that order, which have meaning with BI_BITFIELDS.
  DWORD dsBitfields[3];
  HANDLE dshSection;
  DWORD dsOffset;
  ///@}
};

/// One entry of a logical palette.
struct PALETTEENTRY {
  /// The fields, laid out and meant as in the platform's PALETTEENTRY.
  ///@{
  BYTE peRed;
  BYTE peGreen;
  BYTE peBlue;
  BYTE peFlags;
  friend bool operator==(const PALETTEENTRY&, const PALETTEENTRY&) = default;
  ///@}
};

/// A palette header followed by palNumEntries entries (declared with one, as on the platform).
struct LOGPALETTE {
  /// The fields, laid out and meant as in the platform's LOGPALETTE.
  ///@{
  WORD palVersion;
  WORD palNumEntries;
  // Entries start at offset 4, so a palette of 256 colours needs 4 + 256 * 4 = 1028 bytes.
  PALETTEENTRY palPalEntry[1];
  ///@}
};

/// The 32-byte header of region data.
struct RGNDATAHEADER {
  /// The fields, laid out and meant as in the platform's RGNDATAHEADER.
  ///@{
  DWORD dwSize;
  DWORD iType;
  DWORD nCount;
  // The byte size of the rectangles alone: three take 3 * 16 = 48, and with the 32-byte header the
  // block is 80.
  DWORD nRgnSize;
  RECT rcBound;
  ///@}
};

/// A region header followed by nCount rectangles.
struct RGNDATA {
  /// The fields, laid out and meant as in the platform's RGNDATA.
  ///@{
  RGNDATAHEADER rdh;
  // The rectangles start here, at offset 32. Padding makes sizeof(RGNDATA) 36, so compute a
  // block's size from the header and the count instead.
  char Buffer[1];
  ///@}
};

/// A brush description.
struct LOGBRUSH {
  /// The fields, laid out and meant as in the platform's LOGBRUSH.
  ///@{
  UINT lbStyle;
  COLORREF lbColor;
  // As wide as a pointer, because it holds an HS_ number or, for pattern brushes, a handle.
  std::uintptr_t lbHatch;
  ///@}
};

/// A pen description.
struct LOGPEN {
  /// The fields, laid out and meant as in the platform's LOGPEN.
  ///@{
  UINT lopnStyle;
  // Only x gives the pen's width; y is not used.
  POINT lopnWidth;
  COLORREF lopnColor;
  ///@}
};

/// The size of LOGFONTA's face name, terminator included.
///@{
inline constexpr int LF_FACESIZE = 32;
///@}

/// A font description.
struct LOGFONTA {
  /// The fields, laid out and meant as in the platform's LOGFONTA.
  ///@{
  LONG lfHeight;
  LONG lfWidth;
  LONG lfEscapement;
  LONG lfOrientation;
  LONG lfWeight;
  BYTE lfItalic;
  BYTE lfUnderline;
  BYTE lfStrikeOut;
  BYTE lfCharSet;
  BYTE lfOutPrecision;
  BYTE lfClipPrecision;
  BYTE lfQuality;
  BYTE lfPitchAndFamily;
  char lfFaceName[LF_FACESIZE];
  ///@}
};

/// The metrics of a font selected into a DC.
struct TEXTMETRICA {
  /// The fields, laid out and meant as in the platform's TEXTMETRICA.
  ///@{
  LONG tmHeight;
  LONG tmAscent;
  LONG tmDescent;
  // Already part of tmHeight, whereas the external leading lies outside it and has to be added for
  // line spacing.
  LONG tmInternalLeading;
  LONG tmExternalLeading;
  LONG tmAveCharWidth;
  LONG tmMaxCharWidth;
  LONG tmWeight;
  LONG tmOverhang;
  LONG tmDigitizedAspectX;
  LONG tmDigitizedAspectY;
  BYTE tmFirstChar;
  BYTE tmLastChar;
  BYTE tmDefaultChar;
  BYTE tmBreakChar;
  BYTE tmItalic;
  BYTE tmUnderlined;
  BYTE tmStruckOut;
  BYTE tmPitchAndFamily;
  BYTE tmCharSet;
  ///@}
};

/// A world transform; the layer accepts none other than NULL.
struct XFORM {
  /// The fields, laid out and meant as in the platform's XFORM.
  ///@{
  float eM11, eM12, eM21, eM22, eDx, eDy;
  ///@}
};

/// The names without the character-set suffix.
///@{
using LOGFONT = LOGFONTA;
using TEXTMETRIC = TEXTMETRICA;
///@}

static_assert(sizeof(BITMAPFILEHEADER) == 14);
static_assert(sizeof(BITMAPINFOHEADER) == 40);
static_assert(sizeof(RGBQUAD) == 4);
static_assert(sizeof(PALETTEENTRY) == 4);
static_assert(sizeof(LOGPALETTE) == 8);
static_assert(sizeof(RGNDATAHEADER) == 32);
static_assert(sizeof(RECT) == 16);
static_assert(sizeof(LOGFONTA) == 60);
static_assert(sizeof(TEXTMETRICA) == 56);

// ---------------------------------------------------------------------------------------------
// Constants.

/// Error codes set by the layer (FormatMessageA knows their texts).
///@{
inline constexpr DWORD ERROR_SUCCESS = 0;
inline constexpr DWORD ERROR_INVALID_FUNCTION = 1;
inline constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
inline constexpr DWORD ERROR_ACCESS_DENIED = 5;
inline constexpr DWORD ERROR_INVALID_HANDLE = 6;
inline constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
inline constexpr DWORD ERROR_INVALID_DATA = 13;
// A different code from ERROR_NOT_ENOUGH_MEMORY, so a caller that looks for memory failure has to
// test both.
inline constexpr DWORD ERROR_OUTOFMEMORY = 14;
inline constexpr DWORD ERROR_INVALID_PARAMETER = 87;
inline constexpr DWORD ERROR_CALL_NOT_IMPLEMENTED = 120;
inline constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
inline constexpr DWORD ERROR_MR_MID_NOT_FOUND = 317;
inline constexpr DWORD ERROR_INVALID_FLAGS = 1004;
inline constexpr DWORD ERROR_NOT_FOUND = 1168;
inline constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
inline constexpr DWORD ERROR_INVALID_MENU_HANDLE = 1401;
inline constexpr DWORD ERROR_INVALID_CURSOR_HANDLE = 1402;
inline constexpr DWORD ERROR_CANNOT_FIND_WND_CLASS = 1407;
inline constexpr DWORD ERROR_CLASS_ALREADY_EXISTS = 1410;
inline constexpr DWORD ERROR_CLASS_DOES_NOT_EXIST = 1411;
inline constexpr DWORD ERROR_CLASS_HAS_WINDOWS = 1412;
inline constexpr DWORD ERROR_INVALID_INDEX = 1413;
inline constexpr DWORD ERROR_NOT_CHILD_WINDOW = 1442;
inline constexpr DWORD ERROR_NO_SYSTEM_RESOURCES = 1450;
///@}

/// FormatMessageA
///@{
inline constexpr DWORD FORMAT_MESSAGE_ALLOCATE_BUFFER = 0x00000100;
inline constexpr DWORD FORMAT_MESSAGE_IGNORE_INSERTS = 0x00000200;
inline constexpr DWORD FORMAT_MESSAGE_FROM_STRING = 0x00000400;
inline constexpr DWORD FORMAT_MESSAGE_FROM_HMODULE = 0x00000800;
inline constexpr DWORD FORMAT_MESSAGE_FROM_SYSTEM = 0x00001000;
inline constexpr DWORD FORMAT_MESSAGE_ARGUMENT_ARRAY = 0x00002000;
// A field and not a flag: the low byte holds a line width, which is why the flags start at 0x100.
inline constexpr DWORD FORMAT_MESSAGE_MAX_WIDTH_MASK = 0x000000FF;
inline constexpr DWORD LANG_NEUTRAL = 0x00;
inline constexpr DWORD SUBLANG_DEFAULT = 0x01;
///@}
/// A language identifier from its primary and sub-language.
constexpr DWORD MAKELANGID(DWORD primary, DWORD sub) { return (sub << 10) | primary; }

/// Bitmaps
///@{
inline constexpr DWORD BI_RGB = 0;
inline constexpr DWORD BI_RLE8 = 1;
inline constexpr DWORD BI_RLE4 = 2;
inline constexpr DWORD BI_BITFIELDS = 3;
inline constexpr UINT DIB_RGB_COLORS = 0;
// The colour table then holds 16-bit palette indexes instead of RGBQUADs, so each entry takes two
// bytes and not four.
inline constexpr UINT DIB_PAL_COLORS = 1;
///@}

/// Raster operations (three operands: pattern, source, destination).
///@{
inline constexpr DWORD SRCCOPY = 0x00CC0020;
// Bits 16 to 23 are the operation's truth table. Taking the pattern as 0xF0, the source as 0xCC
// and the destination as 0xAA and combining them gives that byte: source or destination is 0xEE
// here, and source and destination is 0x88 in SRCAND.
inline constexpr DWORD SRCPAINT = 0x00EE0086;
inline constexpr DWORD SRCAND = 0x008800C6;
inline constexpr DWORD SRCINVERT = 0x00660046;
inline constexpr DWORD SRCERASE = 0x00440328;
inline constexpr DWORD NOTSRCCOPY = 0x00330008;
inline constexpr DWORD NOTSRCERASE = 0x001100A6;
inline constexpr DWORD MERGECOPY = 0x00C000CA;
inline constexpr DWORD MERGEPAINT = 0x00BB0226;
inline constexpr DWORD PATCOPY = 0x00F00021;
// Uses all three operands: pattern or inverted source or destination, 0xF0 | 0x33 | 0xAA = 0xFB.
inline constexpr DWORD PATPAINT = 0x00FB0A09;
inline constexpr DWORD PATINVERT = 0x005A0049;
inline constexpr DWORD DSTINVERT = 0x00550009;
inline constexpr DWORD BLACKNESS = 0x00000042;
inline constexpr DWORD WHITENESS = 0x00FF0062;
///@}

/// Mix modes of pens (two operands: pen, destination).
///@{
inline constexpr int R2_BLACK = 1;
// A mix mode is its truth table plus one, with the pen as 0xC and the destination as 0xA. Pen and
// destination give 8, so R2_MASKPEN is 9; the pen alone gives 12, so R2_COPYPEN is 13.
inline constexpr int R2_NOTMERGEPEN = 2;
inline constexpr int R2_MASKNOTPEN = 3;
inline constexpr int R2_NOTCOPYPEN = 4;
inline constexpr int R2_MASKPENNOT = 5;
inline constexpr int R2_NOT = 6;
inline constexpr int R2_XORPEN = 7;
inline constexpr int R2_NOTMASKPEN = 8;
inline constexpr int R2_MASKPEN = 9;
inline constexpr int R2_NOTXORPEN = 10;
inline constexpr int R2_NOP = 11;
inline constexpr int R2_MERGENOTPEN = 12;
inline constexpr int R2_COPYPEN = 13;
inline constexpr int R2_MERGEPENNOT = 14;
inline constexpr int R2_MERGEPEN = 15;
inline constexpr int R2_WHITE = 16;
///@}

/// Region results and combine modes
///@{
inline constexpr int ERROR = 0;
// An empty region is a valid result and not 0, so only a comparison with ERROR tells failure from
// emptiness.
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int COMPLEXREGION = 3;
inline constexpr int RGN_ERROR = ERROR;
inline constexpr int RGN_AND = 1;
inline constexpr int RGN_OR = 2;
inline constexpr int RGN_XOR = 3;
inline constexpr int RGN_DIFF = 4;
inline constexpr int RGN_COPY = 5;
inline constexpr DWORD RDH_RECTANGLES = 1;
///@}

/// Stock objects
///@{
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int DKGRAY_BRUSH = 3;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int HOLLOW_BRUSH = NULL_BRUSH;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int NULL_PEN = 8;
// The number 9 has no stock object, so a table indexed by these values needs a gap there.
inline constexpr int OEM_FIXED_FONT = 10;
inline constexpr int ANSI_FIXED_FONT = 11;
inline constexpr int ANSI_VAR_FONT = 12;
inline constexpr int SYSTEM_FONT = 13;
inline constexpr int DEVICE_DEFAULT_FONT = 14;
inline constexpr int DEFAULT_PALETTE = 15;
inline constexpr int SYSTEM_FIXED_FONT = 16;
inline constexpr int DEFAULT_GUI_FONT = 17;
inline constexpr int DC_BRUSH = 18;
inline constexpr int DC_PEN = 19;
///@}

/// Object types (GetObjectType, GetCurrentObject)
///@{
inline constexpr UINT OBJ_PEN = 1;
inline constexpr UINT OBJ_BRUSH = 2;
inline constexpr UINT OBJ_DC = 3;
inline constexpr UINT OBJ_PAL = 5;
inline constexpr UINT OBJ_FONT = 6;
inline constexpr UINT OBJ_BITMAP = 7;
inline constexpr UINT OBJ_REGION = 8;
inline constexpr UINT OBJ_MEMDC = 10;
///@}

/// Brushes
///@{
inline constexpr UINT BS_SOLID = 0;
inline constexpr UINT BS_NULL = 1;
inline constexpr UINT BS_HOLLOW = BS_NULL;
inline constexpr UINT BS_HATCHED = 2;
inline constexpr int HS_HORIZONTAL = 0;
inline constexpr int HS_VERTICAL = 1;
inline constexpr int HS_FDIAGONAL = 2;
inline constexpr int HS_BDIAGONAL = 3;
inline constexpr int HS_CROSS = 4;
inline constexpr int HS_DIAGCROSS = 5;
///@}

/// Pens
///@{
inline constexpr int PS_SOLID = 0;
inline constexpr int PS_DASH = 1;
inline constexpr int PS_DOT = 2;
inline constexpr int PS_DASHDOT = 3;
inline constexpr int PS_DASHDOTDOT = 4;
inline constexpr int PS_NULL = 5;
inline constexpr int PS_INSIDEFRAME = 6;
// Separates the style in the low four bits from flags that may be combined with it in the higher
// ones.
inline constexpr int PS_STYLE_MASK = 0x0000000F;
///@}

/// Background modes and text alignment
///@{
inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
inline constexpr UINT TA_NOUPDATECP = 0;
inline constexpr UINT TA_UPDATECP = 1;
inline constexpr UINT TA_LEFT = 0;
inline constexpr UINT TA_RIGHT = 2;
// Contains the bit of TA_RIGHT, so testing that bit alone also matches centred text. Mask with
// TA_CENTER and compare the whole result; TA_BASELINE and TA_BOTTOM overlap in the same way.
inline constexpr UINT TA_CENTER = 6;
inline constexpr UINT TA_TOP = 0;
inline constexpr UINT TA_BOTTOM = 8;
inline constexpr UINT TA_BASELINE = 24;
///@}

/// Device capabilities
///@{
inline constexpr int DRIVERVERSION = 0;
inline constexpr int TECHNOLOGY = 2;
inline constexpr int HORZSIZE = 4;
inline constexpr int VERTSIZE = 6;
inline constexpr int HORZRES = 8;
inline constexpr int VERTRES = 10;
inline constexpr int BITSPIXEL = 12;
inline constexpr int PLANES = 14;
inline constexpr int NUMBRUSHES = 16;
inline constexpr int NUMPENS = 18;
inline constexpr int NUMFONTS = 22;
inline constexpr int NUMCOLORS = 24;
inline constexpr int RASTERCAPS = 38;
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
inline constexpr int SIZEPALETTE = 104;
inline constexpr int NUMRESERVED = 106;
inline constexpr int COLORRES = 108;
// A value reported for TECHNOLOGY, not a DrawText format, although it shares the prefix and has
// the same number as DT_CENTER.
inline constexpr int DT_RASDISPLAY = 1;
inline constexpr int RC_BITBLT = 0x0001;
inline constexpr int RC_BITMAP64 = 0x0008;
inline constexpr int RC_DI_BITMAP = 0x0080;
inline constexpr int RC_PALETTE = 0x0100;
inline constexpr int RC_DIBTODEV = 0x0200;
inline constexpr int RC_STRETCHBLT = 0x0800;
inline constexpr int RC_STRETCHDIB = 0x2000;
///@}

/// Palette entry flags
///@{
inline constexpr BYTE PC_RESERVED = 0x01;
inline constexpr BYTE PC_EXPLICIT = 0x02;
inline constexpr BYTE PC_NOCOLLAPSE = 0x04;
///@}

/// Font weights, character sets, qualities, pitch and family
///@{
inline constexpr LONG FW_DONTCARE = 0;
inline constexpr LONG FW_THIN = 100;
inline constexpr LONG FW_LIGHT = 300;
inline constexpr LONG FW_NORMAL = 400;
inline constexpr LONG FW_MEDIUM = 500;
inline constexpr LONG FW_SEMIBOLD = 600;
inline constexpr LONG FW_BOLD = 700;
inline constexpr LONG FW_HEAVY = 900;
inline constexpr BYTE ANSI_CHARSET = 0;
// Not zero: a LOGFONT filled with zeros asks for ANSI_CHARSET, not for the default set.
inline constexpr BYTE DEFAULT_CHARSET = 1;
inline constexpr BYTE SYMBOL_CHARSET = 2;
inline constexpr BYTE MAC_CHARSET = 77;
inline constexpr BYTE SHIFTJIS_CHARSET = 128;
inline constexpr BYTE HANGEUL_CHARSET = 129;
inline constexpr BYTE GB2312_CHARSET = 134;
inline constexpr BYTE CHINESEBIG5_CHARSET = 136;
inline constexpr BYTE GREEK_CHARSET = 161;
inline constexpr BYTE TURKISH_CHARSET = 162;
inline constexpr BYTE VIETNAMESE_CHARSET = 163;
inline constexpr BYTE HEBREW_CHARSET = 177;
inline constexpr BYTE ARABIC_CHARSET = 178;
inline constexpr BYTE BALTIC_CHARSET = 186;
inline constexpr BYTE RUSSIAN_CHARSET = 204;
inline constexpr BYTE THAI_CHARSET = 222;
inline constexpr BYTE EASTEUROPE_CHARSET = 238;
inline constexpr BYTE OEM_CHARSET = 255;
inline constexpr BYTE OUT_DEFAULT_PRECIS = 0;
inline constexpr BYTE CLIP_DEFAULT_PRECIS = 0;
inline constexpr BYTE DEFAULT_QUALITY = 0;
inline constexpr BYTE DRAFT_QUALITY = 1;
inline constexpr BYTE PROOF_QUALITY = 2;
inline constexpr BYTE NONANTIALIASED_QUALITY = 3;
inline constexpr BYTE ANTIALIASED_QUALITY = 4;
inline constexpr BYTE CLEARTYPE_QUALITY = 5;
inline constexpr BYTE DEFAULT_PITCH = 0;
inline constexpr BYTE FIXED_PITCH = 1;
inline constexpr BYTE VARIABLE_PITCH = 2;
inline constexpr BYTE FF_DONTCARE = 0x00;
inline constexpr BYTE FF_ROMAN = 0x10;
// The family takes the high four bits and the pitch the low two, so both fit in lfPitchAndFamily:
// VARIABLE_PITCH | FF_SWISS is 0x22.
inline constexpr BYTE FF_SWISS = 0x20;
inline constexpr BYTE FF_MODERN = 0x30;
inline constexpr BYTE FF_SCRIPT = 0x40;
inline constexpr BYTE FF_DECORATIVE = 0x50;
// Reads opposite to its name: in tmPitchAndFamily a set bit means variable pitch and a clear one
// fixed pitch.
inline constexpr BYTE TMPF_FIXED_PITCH = 0x01;
inline constexpr BYTE TMPF_VECTOR = 0x02;
inline constexpr BYTE TMPF_TRUETYPE = 0x04;
///@}

/// DrawText formats
///@{
inline constexpr UINT DT_TOP = 0x00000000;
// DT_TOP and DT_LEFT are 0 and cannot be tested with &; they apply when the other alignment flags
// are absent.
inline constexpr UINT DT_LEFT = 0x00000000;
inline constexpr UINT DT_CENTER = 0x00000001;
inline constexpr UINT DT_RIGHT = 0x00000002;
inline constexpr UINT DT_VCENTER = 0x00000004;
inline constexpr UINT DT_BOTTOM = 0x00000008;
inline constexpr UINT DT_WORDBREAK = 0x00000010;
inline constexpr UINT DT_SINGLELINE = 0x00000020;
inline constexpr UINT DT_EXPANDTABS = 0x00000040;
// Turns bits 8 to 15 into a tab count, which displaces the flags from DT_NOCLIP to
// DT_END_ELLIPSIS. DT_RTLREADING and DT_WORD_ELLIPSIS lie higher and still work with it.
inline constexpr UINT DT_TABSTOP = 0x00000080;
inline constexpr UINT DT_NOCLIP = 0x00000100;
inline constexpr UINT DT_EXTERNALLEADING = 0x00000200;
inline constexpr UINT DT_CALCRECT = 0x00000400;
inline constexpr UINT DT_NOPREFIX = 0x00000800;
inline constexpr UINT DT_INTERNAL = 0x00001000;
inline constexpr UINT DT_EDITCONTROL = 0x00002000;
inline constexpr UINT DT_PATH_ELLIPSIS = 0x00004000;
inline constexpr UINT DT_END_ELLIPSIS = 0x00008000;
inline constexpr UINT DT_MODIFYSTRING = 0x00010000;
inline constexpr UINT DT_RTLREADING = 0x00020000;
inline constexpr UINT DT_WORD_ELLIPSIS = 0x00040000;
inline constexpr UINT DT_NOFULLWIDTHCHARBREAK = 0x00080000;
inline constexpr UINT DT_HIDEPREFIX = 0x00100000;
inline constexpr UINT DT_PREFIXONLY = 0x00200000;
///@}

/// ExtTextOut options
///@{
inline constexpr UINT ETO_OPAQUE = 0x0002;
inline constexpr UINT ETO_CLIPPED = 0x0004;
///@}

}  // namespace veneer

/// Window handles as keys of unordered containers.
template <>
struct std::hash<veneer::HWND> {
  /// The hash of the key.
  std::size_t operator()(veneer::HWND h) const noexcept { return std::hash<std::uintptr_t>()(h.Value); }
};
/// GDI handles as keys of unordered containers.
template <>
struct std::hash<veneer::HGDIOBJ> {
  /// The hash of the key.
  std::size_t operator()(veneer::HGDIOBJ h) const noexcept {
    return std::hash<std::uintptr_t>()(h.Value);
  }
};
