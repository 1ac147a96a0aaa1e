#pragma once
// Window message numbers, the flags that travel in their parameters, TMessage and its typed
// views. The numbers are the platform's usual values; the toolkit's own CM_/CN_ messages live
// with the toolkit.

#include <cstdint>

#include "platform/gdi/WinTypes.h"

namespace veneer {

/// Integers as wide as a pointer.
///@{
using UINT_PTR = std::uintptr_t;
using LONG_PTR = std::intptr_t;
using ULONG_PTR = std::uintptr_t;
///@}

// --- Message numbers -----------------------------------------------------------------------

/// Window message numbers.
///@{
inline constexpr UINT WM_NULL = 0x0000;
inline constexpr UINT WM_CREATE = 0x0001;
inline constexpr UINT WM_DESTROY = 0x0002;
inline constexpr UINT WM_MOVE = 0x0003;
inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_ACTIVATE = 0x0006;
inline constexpr UINT WM_SETFOCUS = 0x0007;
inline constexpr UINT WM_KILLFOCUS = 0x0008;
inline constexpr UINT WM_ENABLE = 0x000A;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_SETTEXT = 0x000C;
inline constexpr UINT WM_GETTEXT = 0x000D;
inline constexpr UINT WM_GETTEXTLENGTH = 0x000E;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_CLOSE = 0x0010;
inline constexpr UINT WM_QUERYENDSESSION = 0x0011;
inline constexpr UINT WM_QUIT = 0x0012;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_SYSCOLORCHANGE = 0x0015;
inline constexpr UINT WM_SHOWWINDOW = 0x0018;
inline constexpr UINT WM_ACTIVATEAPP = 0x001C;
inline constexpr UINT WM_CANCELMODE = 0x001F;
inline constexpr UINT WM_SETCURSOR = 0x0020;
inline constexpr UINT WM_MOUSEACTIVATE = 0x0021;
inline constexpr UINT WM_GETMINMAXINFO = 0x0024;
inline constexpr UINT WM_NEXTDLGCTL = 0x0028;
inline constexpr UINT WM_SETFONT = 0x0030;
inline constexpr UINT WM_GETFONT = 0x0031;
inline constexpr UINT WM_WINDOWPOSCHANGING = 0x0046;
inline constexpr UINT WM_WINDOWPOSCHANGED = 0x0047;
inline constexpr UINT WM_CONTEXTMENU = 0x007B;
inline constexpr UINT WM_STYLECHANGING = 0x007C;
inline constexpr UINT WM_STYLECHANGED = 0x007D;
inline constexpr UINT WM_NCCREATE = 0x0081;
inline constexpr UINT WM_NCDESTROY = 0x0082;
inline constexpr UINT WM_NCCALCSIZE = 0x0083;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_NCPAINT = 0x0085;
inline constexpr UINT WM_NCACTIVATE = 0x0086;
inline constexpr UINT WM_GETDLGCODE = 0x0087;
inline constexpr UINT WM_NCMOUSEMOVE = 0x00A0;
inline constexpr UINT WM_NCLBUTTONDOWN = 0x00A1;
inline constexpr UINT WM_NCLBUTTONUP = 0x00A2;
inline constexpr UINT WM_NCLBUTTONDBLCLK = 0x00A3;
inline constexpr UINT WM_NCRBUTTONDOWN = 0x00A4;
inline constexpr UINT WM_NCRBUTTONUP = 0x00A5;
inline constexpr UINT WM_NCRBUTTONDBLCLK = 0x00A6;
inline constexpr UINT WM_NCMBUTTONDOWN = 0x00A7;
inline constexpr UINT WM_NCMBUTTONUP = 0x00A8;
inline constexpr UINT WM_NCMBUTTONDBLCLK = 0x00A9;
inline constexpr UINT WM_KEYFIRST = 0x0100;
inline constexpr UINT WM_KEYDOWN = 0x0100;
inline constexpr UINT WM_KEYUP = 0x0101;
inline constexpr UINT WM_CHAR = 0x0102;
inline constexpr UINT WM_DEADCHAR = 0x0103;
inline constexpr UINT WM_SYSKEYDOWN = 0x0104;
inline constexpr UINT WM_SYSKEYUP = 0x0105;
inline constexpr UINT WM_SYSCHAR = 0x0106;
inline constexpr UINT WM_SYSDEADCHAR = 0x0107;
inline constexpr UINT WM_KEYLAST = 0x0108;
inline constexpr UINT WM_INITDIALOG = 0x0110;
inline constexpr UINT WM_COMMAND = 0x0111;
inline constexpr UINT WM_SYSCOMMAND = 0x0112;
inline constexpr UINT WM_TIMER = 0x0113;
inline constexpr UINT WM_HSCROLL = 0x0114;
inline constexpr UINT WM_VSCROLL = 0x0115;
inline constexpr UINT WM_INITMENU = 0x0116;
inline constexpr UINT WM_INITMENUPOPUP = 0x0117;
inline constexpr UINT WM_MENUSELECT = 0x011F;
inline constexpr UINT WM_MENUCHAR = 0x0120;
inline constexpr UINT WM_ENTERIDLE = 0x0121;
inline constexpr UINT WM_CTLCOLORMSGBOX = 0x0132;
inline constexpr UINT WM_CTLCOLOREDIT = 0x0133;
inline constexpr UINT WM_CTLCOLORLISTBOX = 0x0134;
inline constexpr UINT WM_CTLCOLORBTN = 0x0135;
inline constexpr UINT WM_CTLCOLORDLG = 0x0136;
inline constexpr UINT WM_CTLCOLORSCROLLBAR = 0x0137;
inline constexpr UINT WM_CTLCOLORSTATIC = 0x0138;
inline constexpr UINT WM_MOUSEFIRST = 0x0200;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;
inline constexpr UINT WM_LBUTTONDBLCLK = 0x0203;
inline constexpr UINT WM_RBUTTONDOWN = 0x0204;
inline constexpr UINT WM_RBUTTONUP = 0x0205;
inline constexpr UINT WM_RBUTTONDBLCLK = 0x0206;
inline constexpr UINT WM_MBUTTONDOWN = 0x0207;
inline constexpr UINT WM_MBUTTONUP = 0x0208;
inline constexpr UINT WM_MBUTTONDBLCLK = 0x0209;
inline constexpr UINT WM_MOUSEWHEEL = 0x020A;
inline constexpr UINT WM_MOUSELAST = 0x020A;
inline constexpr UINT WM_PARENTNOTIFY = 0x0210;
inline constexpr UINT WM_ENTERMENULOOP = 0x0211;
inline constexpr UINT WM_EXITMENULOOP = 0x0212;
inline constexpr UINT WM_CAPTURECHANGED = 0x0215;
inline constexpr UINT WM_MOVING = 0x0216;
inline constexpr UINT WM_ENTERSIZEMOVE = 0x0231;
inline constexpr UINT WM_EXITSIZEMOVE = 0x0232;
inline constexpr UINT WM_MOUSEHOVER = 0x02A1;
inline constexpr UINT WM_MOUSELEAVE = 0x02A3;
inline constexpr UINT WM_CUT = 0x0300;
inline constexpr UINT WM_COPY = 0x0301;
inline constexpr UINT WM_PASTE = 0x0302;
inline constexpr UINT WM_CLEAR = 0x0303;
inline constexpr UINT WM_UNDO = 0x0304;
inline constexpr UINT WM_QUERYNEWPALETTE = 0x030F;
inline constexpr UINT WM_PALETTEISCHANGING = 0x0310;
inline constexpr UINT WM_PALETTECHANGED = 0x0311;
inline constexpr UINT WM_HOTKEY = 0x0312;
inline constexpr UINT WM_PRINT = 0x0317;
inline constexpr UINT WM_PRINTCLIENT = 0x0318;
inline constexpr UINT WM_USER = 0x0400;
inline constexpr UINT WM_APP = 0x8000;
///@}

// --- Parameter flags -----------------------------------------------------------------------

/// Key and button state in wParam of mouse messages.
///@{
inline constexpr WPARAM MK_LBUTTON = 0x0001;
inline constexpr WPARAM MK_RBUTTON = 0x0002;
inline constexpr WPARAM MK_SHIFT = 0x0004;
inline constexpr WPARAM MK_CONTROL = 0x0008;
inline constexpr WPARAM MK_MBUTTON = 0x0010;
///@}

/// WM_NCHITTEST results.
///@{
inline constexpr LRESULT HTERROR = -2;
inline constexpr LRESULT HTTRANSPARENT = -1;
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;
inline constexpr LRESULT HTCAPTION = 2;
inline constexpr LRESULT HTSYSMENU = 3;
inline constexpr LRESULT HTGROWBOX = 4;
inline constexpr LRESULT HTMENU = 5;
inline constexpr LRESULT HTHSCROLL = 6;
inline constexpr LRESULT HTVSCROLL = 7;
inline constexpr LRESULT HTMINBUTTON = 8;
inline constexpr LRESULT HTMAXBUTTON = 9;
inline constexpr LRESULT HTLEFT = 10;
inline constexpr LRESULT HTRIGHT = 11;
inline constexpr LRESULT HTTOP = 12;
inline constexpr LRESULT HTTOPLEFT = 13;
inline constexpr LRESULT HTTOPRIGHT = 14;
inline constexpr LRESULT HTBOTTOM = 15;
inline constexpr LRESULT HTBOTTOMLEFT = 16;
inline constexpr LRESULT HTBOTTOMRIGHT = 17;
inline constexpr LRESULT HTBORDER = 18;
inline constexpr LRESULT HTCLOSE = 20;
///@}

/// WM_ACTIVATE: low word of wParam.
///@{
inline constexpr WPARAM WA_INACTIVE = 0;
inline constexpr WPARAM WA_ACTIVE = 1;
inline constexpr WPARAM WA_CLICKACTIVE = 2;
///@}

/// WM_MOUSEACTIVATE results.
///@{
inline constexpr LRESULT MA_ACTIVATE = 1;
inline constexpr LRESULT MA_ACTIVATEANDEAT = 2;
inline constexpr LRESULT MA_NOACTIVATE = 3;
inline constexpr LRESULT MA_NOACTIVATEANDEAT = 4;
///@}

/// WM_SIZE: wParam.
///@{
inline constexpr WPARAM SIZE_RESTORED = 0;
inline constexpr WPARAM SIZE_MINIMIZED = 1;
inline constexpr WPARAM SIZE_MAXIMIZED = 2;
///@}

/// WM_SYSCOMMAND: wParam (the low four bits are the platform's own).
///@{
inline constexpr WPARAM SC_SIZE = 0xF000;
inline constexpr WPARAM SC_MOVE = 0xF010;
inline constexpr WPARAM SC_MINIMIZE = 0xF020;
inline constexpr WPARAM SC_MAXIMIZE = 0xF030;
inline constexpr WPARAM SC_CLOSE = 0xF060;
inline constexpr WPARAM SC_KEYMENU = 0xF100;
inline constexpr WPARAM SC_RESTORE = 0xF120;
///@}

/// WM_GETDLGCODE results.
///@{
inline constexpr LRESULT DLGC_WANTARROWS = 0x0001;
inline constexpr LRESULT DLGC_WANTTAB = 0x0002;
inline constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
inline constexpr LRESULT DLGC_WANTMESSAGE = 0x0004;
inline constexpr LRESULT DLGC_HASSETSEL = 0x0008;
inline constexpr LRESULT DLGC_DEFPUSHBUTTON = 0x0010;
inline constexpr LRESULT DLGC_UNDEFPUSHBUTTON = 0x0020;
inline constexpr LRESULT DLGC_RADIOBUTTON = 0x0040;
inline constexpr LRESULT DLGC_WANTCHARS = 0x0080;
inline constexpr LRESULT DLGC_STATIC = 0x0100;
inline constexpr LRESULT DLGC_BUTTON = 0x2000;
///@}

/// Bits of the key data (lParam) of key and character messages.
///@{
inline constexpr LPARAM KF_REPEATMASK = 0x0000FFFF;  ///< repeat count
inline constexpr LPARAM KF_EXTENDED = 0x01000000;    ///< extended key (arrows, right Ctrl, ...)
inline constexpr LPARAM KF_ALTDOWN = 0x20000000;     ///< context code: Alt is held
inline constexpr LPARAM KF_REPEAT = 0x40000000;      ///< the key was already down
inline constexpr LPARAM KF_UP = static_cast<LPARAM>(0x80000000u);  ///< transition: key released
///@}

/// One wheel notch in the high word of WM_MOUSEWHEEL's wParam.
inline constexpr Integer WHEEL_DELTA = 120;

// --- Parameter packing ---------------------------------------------------------------------

/// The low and the high 16 bits of a parameter.
///@{
constexpr Word LoWord(std::uintptr_t v) { return Word(v & 0xFFFF); }
constexpr Word HiWord(std::uintptr_t v) { return Word((v >> 16) & 0xFFFF); }
///@}
/// Two 16-bit halves as an LPARAM; negative coordinates keep their 16-bit two's complement.
constexpr LPARAM MakeLParam(Integer lo, Integer hi) {
  return static_cast<LPARAM>(static_cast<std::uint32_t>((Word(lo)) | (std::uint32_t(Word(hi)) << 16)));
}
/// Two 16-bit halves as a WPARAM.
constexpr WPARAM MakeWParam(Integer lo, Integer hi) {
  return static_cast<WPARAM>((Word(lo)) | (std::uint32_t(Word(hi)) << 16));
}
/// Signed client x and y of a mouse message's lParam.
///@{
constexpr Integer GetXLParam(LPARAM lp) { return SmallInt(LoWord(std::uintptr_t(lp))); }
constexpr Integer GetYLParam(LPARAM lp) { return SmallInt(HiWord(std::uintptr_t(lp))); }
///@}

// --- TMessage and typed views --------------------------------------------------------------

/// A window message as the toolkit's window procedures see it.
struct TMessage {
  /// The message number.
  UINT Msg = 0;
  /// The first parameter.
  WPARAM WParam = 0;
  /// The second parameter.
  LPARAM LParam = 0;
  /// The handler's answer.
  LRESULT Result = 0;
};

/// Typed views read and write the fields of one TMessage in place; they hold a reference, so a
/// handler's changes (a key set to 0, a result) reach the sender.
struct TWMView {
  /// A view on message.
  explicit TWMView(TMessage& message) : Message(message) {}
  /// The message viewed.
  TMessage& Message;
  /// The message number.
  UINT Msg() const { return Message.Msg; }
  /// The handler's answer, and its setter.
  ///@{
  LRESULT Result() const { return Message.Result; }
  void SetResult(LRESULT r) { Message.Result = r; }
  ///@}
};

/// WM_KEYDOWN, WM_KEYUP, WM_CHAR, WM_SYSKEYDOWN, WM_SYSKEYUP, WM_SYSCHAR (and CN_ twins).
struct TWMKey : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  Word CharCode() const { return Word(Message.WParam); }
  void SetCharCode(Word c) { Message.WParam = c; }
  Integer KeyData() const { return Integer(Message.LParam); }
  Integer RepeatCount() const { return Integer(Message.LParam & KF_REPEATMASK); }
  bool AltDown() const { return (Message.LParam & KF_ALTDOWN) != 0; }
  ///@}
};
/// WM_CHAR has the layout of the key messages.
using TWMChar = TWMKey;

/// Client-area mouse messages: WM_MOUSEMOVE and the button messages.
struct TWMMouse : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  Integer Keys() const { return Integer(Message.WParam); }
  Integer XPos() const { return GetXLParam(Message.LParam); }
  Integer YPos() const { return GetYLParam(Message.LParam); }
  TPoint Pos() const { return {XPos(), YPos()}; }
  ///@}
};

/// Non-client mouse messages: wParam is the hit-test code, lParam the screen position.
struct TWMNCMouse : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  LRESULT HitTest() const { return LRESULT(Message.WParam); }
  Integer XCursor() const { return GetXLParam(Message.LParam); }
  Integer YCursor() const { return GetYLParam(Message.LParam); }
  ///@}
};

/// WM_MOUSEWHEEL: keys, signed wheel delta, screen position.
struct TWMMouseWheel : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  Integer Keys() const { return LoWord(Message.WParam); }
  Integer WheelDelta() const { return SmallInt(HiWord(Message.WParam)); }
  Integer XPos() const { return GetXLParam(Message.LParam); }
  Integer YPos() const { return GetYLParam(Message.LParam); }
  ///@}
};

/// WM_NCHITTEST: the screen position to test.
struct TWMNCHitTest : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  Integer XPos() const { return GetXLParam(Message.LParam); }
  Integer YPos() const { return GetYLParam(Message.LParam); }
  ///@}
};

/// WM_PAINT: a device context in wParam (0 when the receiver should call BeginPaint).
struct TWMPaint : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  HDC DC() const { return HDC(std::uintptr_t(Message.WParam)); }
  void SetDC(HDC dc) { Message.WParam = WPARAM(dc.Value); }
  ///@}
};

/// WM_ERASEBKGND: the device context to erase on.
struct TWMEraseBkgnd : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  HDC DC() const { return HDC(std::uintptr_t(Message.WParam)); }
  ///@}
};

/// WM_TIMER: the timer identifier and the callback given to SetTimer (0 if none).
struct TWMTimer : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  UINT_PTR TimerID() const { return UINT_PTR(Message.WParam); }
  LPARAM TimerProc() const { return Message.LParam; }
  ///@}
};

/// WM_SETFOCUS / WM_KILLFOCUS: the window losing / receiving the focus (may be 0).
struct TWMSetFocus : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  HWND FocusedWnd() const { return HWND(std::uintptr_t(Message.WParam)); }
  ///@}
};
/// WM_KILLFOCUS has the layout of WM_SETFOCUS.
using TWMKillFocus = TWMSetFocus;

/// WM_ACTIVATE: WA_ code, minimized flag, the other window of the change.
struct TWMActivate : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  Word Active() const { return LoWord(Message.WParam); }
  bool Minimized() const { return HiWord(Message.WParam) != 0; }
  HWND ActiveWindow() const { return HWND(std::uintptr_t(Message.LParam)); }
  ///@}
};

/// WM_SIZE: the SIZE_ code and the new client width and height.
struct TWMSize : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  WPARAM SizeType() const { return Message.WParam; }
  Integer Width() const { return LoWord(std::uintptr_t(Message.LParam)); }
  Integer Height() const { return HiWord(std::uintptr_t(Message.LParam)); }
  ///@}
};

/// WM_MOVE: the client area's new top-left corner (parent client or screen coordinates).
struct TWMMove : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  Integer XPos() const { return GetXLParam(Message.LParam); }
  Integer YPos() const { return GetYLParam(Message.LParam); }
  ///@}
};

/// WM_SETCURSOR: the window under the pointer, the hit-test code, the mouse message.
struct TWMSetCursor : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  HWND CursorWnd() const { return HWND(std::uintptr_t(Message.WParam)); }
  SmallInt HitTest() const { return SmallInt(LoWord(std::uintptr_t(Message.LParam))); }
  Word MouseMsg() const { return HiWord(std::uintptr_t(Message.LParam)); }
  ///@}
};

/// WM_MOUSEACTIVATE: the top-level window being activated, hit-test code, mouse message.
struct TWMMouseActivate : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  HWND TopLevel() const { return HWND(std::uintptr_t(Message.WParam)); }
  SmallInt HitTestCode() const { return SmallInt(LoWord(std::uintptr_t(Message.LParam))); }
  Word MouseMsg() const { return HiWord(std::uintptr_t(Message.LParam)); }
  ///@}
};

/// WM_SHOWWINDOW: shown or hidden.
struct TWMShowWindow : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  bool Show() const { return Message.WParam != 0; }
  ///@}
};

/// WM_CAPTURECHANGED: the window gaining the capture (may be 0).
struct TWMCaptureChanged : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  HWND NewCapture() const { return HWND(std::uintptr_t(Message.LParam)); }
  ///@}
};

/// WM_PALETTECHANGED: the window whose realisation changed the system palette.
struct TWMPaletteChanged : TWMView {
  /// Made on the message; the accessors read (and setters write) the fields the struct
  /// comment names.
  ///@{
  using TWMView::TWMView;
  HWND PalChg() const { return HWND(std::uintptr_t(Message.WParam)); }
  ///@}
};

}  // namespace veneer
