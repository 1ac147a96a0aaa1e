#pragma once
// The window manager's public interface, in the platform's names and conventions: window
// classes and windows, the message queue, painting, input state, timers, window regions,
// system metrics and colours. Failures return 0/FALSE and set the last error (GetLastError).
// Everything runs on the one GUI thread.

#include <cstddef>
#include <cstdint>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/SysColors.h"
#include "platform/gdi/WinTypes.h"
#include "platform/wm/Messages.h"

namespace veneer {

// --- Handle values with a fixed meaning --------------------------------------------------

/// Parent of message-only windows: never visible, never hit by the mouse, not enumerated.
inline constexpr HWND HWND_MESSAGE = HWND(std::uintptr_t(-3));
/// SetWindowPos insert-after values.
///@{
inline constexpr HWND HWND_TOP = HWND(std::uintptr_t(0));
inline constexpr HWND HWND_BOTTOM = HWND(std::uintptr_t(1));
inline constexpr HWND HWND_TOPMOST = HWND(std::uintptr_t(-1));
inline constexpr HWND HWND_NOTOPMOST = HWND(std::uintptr_t(-2));
///@}

// --- Styles ----------------------------------------------------------------------------------

/// Window styles.
///@{
inline constexpr DWORD WS_OVERLAPPED = 0x00000000;
inline constexpr DWORD WS_POPUP = 0x80000000;
inline constexpr DWORD WS_CHILD = 0x40000000;
inline constexpr DWORD WS_MINIMIZE = 0x20000000;
inline constexpr DWORD WS_VISIBLE = 0x10000000;
inline constexpr DWORD WS_DISABLED = 0x08000000;
inline constexpr DWORD WS_CLIPSIBLINGS = 0x04000000;
inline constexpr DWORD WS_CLIPCHILDREN = 0x02000000;
inline constexpr DWORD WS_MAXIMIZE = 0x01000000;
inline constexpr DWORD WS_BORDER = 0x00800000;
inline constexpr DWORD WS_DLGFRAME = 0x00400000;
inline constexpr DWORD WS_CAPTION = 0x00C00000;  ///< WS_BORDER | WS_DLGFRAME
inline constexpr DWORD WS_VSCROLL = 0x00200000;
inline constexpr DWORD WS_HSCROLL = 0x00100000;
inline constexpr DWORD WS_SYSMENU = 0x00080000;
inline constexpr DWORD WS_THICKFRAME = 0x00040000;
inline constexpr DWORD WS_GROUP = 0x00020000;
inline constexpr DWORD WS_TABSTOP = 0x00010000;
inline constexpr DWORD WS_MINIMIZEBOX = 0x00020000;
inline constexpr DWORD WS_MAXIMIZEBOX = 0x00010000;
inline constexpr DWORD WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
inline constexpr DWORD WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;
inline constexpr DWORD WS_CHILDWINDOW = WS_CHILD;
///@}

/// Extended window styles.
///@{
inline constexpr DWORD WS_EX_DLGMODALFRAME = 0x00000001;
inline constexpr DWORD WS_EX_NOPARENTNOTIFY = 0x00000004;
inline constexpr DWORD WS_EX_TOPMOST = 0x00000008;
inline constexpr DWORD WS_EX_ACCEPTFILES = 0x00000010;
inline constexpr DWORD WS_EX_TRANSPARENT = 0x00000020;
inline constexpr DWORD WS_EX_MDICHILD = 0x00000040;
inline constexpr DWORD WS_EX_TOOLWINDOW = 0x00000080;
inline constexpr DWORD WS_EX_WINDOWEDGE = 0x00000100;
inline constexpr DWORD WS_EX_CLIENTEDGE = 0x00000200;
inline constexpr DWORD WS_EX_CONTEXTHELP = 0x00000400;
inline constexpr DWORD WS_EX_RIGHT = 0x00001000;
inline constexpr DWORD WS_EX_RTLREADING = 0x00002000;
inline constexpr DWORD WS_EX_LEFTSCROLLBAR = 0x00004000;
inline constexpr DWORD WS_EX_CONTROLPARENT = 0x00010000;
inline constexpr DWORD WS_EX_STATICEDGE = 0x00020000;
inline constexpr DWORD WS_EX_APPWINDOW = 0x00040000;
inline constexpr DWORD WS_EX_NOACTIVATE = 0x08000000;
///@}

/// Class styles.
///@{
inline constexpr UINT CS_VREDRAW = 0x0001;
inline constexpr UINT CS_HREDRAW = 0x0002;
inline constexpr UINT CS_DBLCLKS = 0x0008;
inline constexpr UINT CS_OWNDC = 0x0020;
inline constexpr UINT CS_CLASSDC = 0x0040;
inline constexpr UINT CS_PARENTDC = 0x0080;
inline constexpr UINT CS_NOCLOSE = 0x0200;
inline constexpr UINT CS_SAVEBITS = 0x0800;
inline constexpr UINT CS_GLOBALCLASS = 0x4000;
///@}

/// The default position or size of a new top-level window.
///@{
inline constexpr Integer CW_USEDEFAULT = Integer(0x80000000u);
///@}

// --- Types -----------------------------------------------------------------------------------

/// The mouse buttons, as input arrives and as the toolkit's mouse events name them.
enum class TMouseButton { mbLeft, mbRight, mbMiddle };

/// A window procedure.
using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
/// A timer callback: window, WM_TIMER, timer identifier, time.
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);
/// A module identifier; the toolkit passes 0.
using HINSTANCE = std::uintptr_t;
/// A menu handle or a child window's identifier.
using HMENU = std::uintptr_t;
/// Cursors and icons are identifiers; the display maps the standard ones to its own shapes.
///@{
using HCURSOR = std::uintptr_t;
using HICON = std::uintptr_t;
///@}

/// A window class, as RegisterClass takes it.
struct WNDCLASS {
  /// CS_ flags.
  UINT style = 0;
  /// The procedure of the class's windows.
  WNDPROC lpfnWndProc = nullptr;
  /// Extra bytes per class and per window.
  ///@{
  Integer cbClsExtra = 0;
  Integer cbWndExtra = 0;
  ///@}
  /// The module.
  HINSTANCE hInstance = 0;
  /// The icon and the cursor of the class's windows.
  ///@{
  HICON hIcon = 0;
  HCURSOR hCursor = 0;
  ///@}
  /// A brush, or a COLOR_ index + 1.
  HBRUSH hbrBackground{};
  /// The menu's resource name.
  const char* lpszMenuName = nullptr;
  /// The class's name.
  const char* lpszClassName = nullptr;
};
/// The 8-bit character form.
using WNDCLASSA = WNDCLASS;

/// Handed to WM_NCCREATE and WM_CREATE in lParam.
struct CREATESTRUCT {
  /// The param argument of CreateWindowEx.
  void* lpCreateParams = nullptr;
  /// The module.
  HINSTANCE hInstance = 0;
  /// The menu or the child identifier.
  HMENU hMenu = 0;
  /// The parent window.
  HWND hwndParent{};
  /// The size and position asked for.
  ///@{
  Integer cy = 0;
  Integer cx = 0;
  Integer y = 0;
  Integer x = 0;
  ///@}
  /// WS_ styles.
  LONG style = 0;
  /// The window's text.
  const char* lpszName = nullptr;
  /// The class name.
  const char* lpszClass = nullptr;
  /// WS_EX_ styles.
  DWORD dwExStyle = 0;
};
/// The 8-bit character form.
using CREATESTRUCTA = CREATESTRUCT;

/// What BeginPaint fills in and EndPaint takes back.
struct PAINTSTRUCT {
  /// The paint DC, clipped to the update region.
  HDC hdc{};
  BOOL fErase = 0;  ///< TRUE: the background still has to be erased (WM_ERASEBKGND returned 0)
  RECT rcPaint{};   ///< bounds of the update region, client coordinates
  /// Reserved.
  ///@{
  BOOL fRestore = 0;
  BOOL fIncUpdate = 0;
  Byte rgbReserved[32] = {};
  ///@}
};

/// A queued message, as GetMessage and PeekMessage retrieve it.
struct MSG {
  /// The window it is for (0 for a thread message).
  HWND hwnd{};
  /// The message number and its parameters.
  ///@{
  UINT message = 0;
  WPARAM wParam = 0;
  LPARAM lParam = 0;
  ///@}
  /// When it was posted, in the clock's milliseconds.
  DWORD time = 0;
  /// The pointer's screen position when it was posted.
  POINT pt{};
};

/// WM_WINDOWPOSCHANGING / WM_WINDOWPOSCHANGED: lParam points at one.
struct WINDOWPOS {
  /// The window.
  HWND hwnd{};
  /// The window it goes behind in the z-order (or HWND_TOP and its kin).
  HWND hwndInsertAfter{};
  /// The new position and size.
  ///@{
  Integer x = 0;
  Integer y = 0;
  Integer cx = 0;
  Integer cy = 0;
  ///@}
  /// SWP_ flags.
  UINT flags = 0;
};

/// SetWindowPos flags.
///@{
inline constexpr UINT SWP_NOSIZE = 0x0001;
inline constexpr UINT SWP_NOMOVE = 0x0002;
inline constexpr UINT SWP_NOZORDER = 0x0004;
inline constexpr UINT SWP_NOREDRAW = 0x0008;
inline constexpr UINT SWP_NOACTIVATE = 0x0010;
inline constexpr UINT SWP_FRAMECHANGED = 0x0020;
inline constexpr UINT SWP_SHOWWINDOW = 0x0040;
inline constexpr UINT SWP_HIDEWINDOW = 0x0080;
inline constexpr UINT SWP_NOCOPYBITS = 0x0100;
inline constexpr UINT SWP_NOOWNERZORDER = 0x0200;
inline constexpr UINT SWP_NOSENDCHANGING = 0x0400;
///@}

/// ShowWindow commands.
///@{
inline constexpr Integer SW_HIDE = 0;
inline constexpr Integer SW_SHOWNORMAL = 1;
inline constexpr Integer SW_NORMAL = 1;
inline constexpr Integer SW_SHOWMINIMIZED = 2;
inline constexpr Integer SW_SHOWMAXIMIZED = 3;
inline constexpr Integer SW_MAXIMIZE = 3;
inline constexpr Integer SW_SHOWNOACTIVATE = 4;
inline constexpr Integer SW_SHOW = 5;
inline constexpr Integer SW_MINIMIZE = 6;
inline constexpr Integer SW_SHOWMINNOACTIVE = 7;
inline constexpr Integer SW_SHOWNA = 8;
inline constexpr Integer SW_RESTORE = 9;
inline constexpr Integer SW_SHOWDEFAULT = 10;
///@}

/// Get/SetWindowLongPtr indexes.
///@{
inline constexpr Integer GWLP_WNDPROC = -4;
inline constexpr Integer GWLP_HINSTANCE = -6;
inline constexpr Integer GWLP_HWNDPARENT = -8;
inline constexpr Integer GWLP_ID = -12;
inline constexpr Integer GWL_STYLE = -16;
inline constexpr Integer GWL_EXSTYLE = -20;
inline constexpr Integer GWLP_USERDATA = -21;
inline constexpr Integer GWL_WNDPROC = GWLP_WNDPROC;
inline constexpr Integer GWL_USERDATA = GWLP_USERDATA;
inline constexpr Integer GWL_ID = GWLP_ID;
///@}

/// GetWindow relations.
///@{
inline constexpr UINT GW_HWNDFIRST = 0;
inline constexpr UINT GW_HWNDLAST = 1;
inline constexpr UINT GW_HWNDNEXT = 2;
inline constexpr UINT GW_HWNDPREV = 3;
inline constexpr UINT GW_OWNER = 4;
inline constexpr UINT GW_CHILD = 5;
///@}
/// GetAncestor.
///@{
inline constexpr UINT GA_PARENT = 1;
inline constexpr UINT GA_ROOT = 2;
inline constexpr UINT GA_ROOTOWNER = 3;
///@}
/// ChildWindowFromPointEx.
///@{
inline constexpr UINT CWP_ALL = 0x0000;
inline constexpr UINT CWP_SKIPINVISIBLE = 0x0001;
inline constexpr UINT CWP_SKIPDISABLED = 0x0002;
inline constexpr UINT CWP_SKIPTRANSPARENT = 0x0004;
///@}

/// PeekMessage.
///@{
inline constexpr UINT PM_NOREMOVE = 0x0000;
inline constexpr UINT PM_REMOVE = 0x0001;
inline constexpr UINT PM_NOYIELD = 0x0002;
///@}

/// RedrawWindow.
///@{
inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_INTERNALPAINT = 0x0002;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_VALIDATE = 0x0008;
inline constexpr UINT RDW_NOINTERNALPAINT = 0x0010;
inline constexpr UINT RDW_NOERASE = 0x0020;
inline constexpr UINT RDW_NOCHILDREN = 0x0040;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ERASENOW = 0x0200;
inline constexpr UINT RDW_FRAME = 0x0400;
inline constexpr UINT RDW_NOFRAME = 0x0800;
///@}

/// Smallest timer period; shorter intervals are raised to it, like the platform does.
inline constexpr UINT USER_TIMER_MINIMUM = 10;

/// Standard cursors (LoadCursor with hInstance 0).
///@{
inline constexpr std::uintptr_t IDC_ARROW = 32512;
inline constexpr std::uintptr_t IDC_IBEAM = 32513;
inline constexpr std::uintptr_t IDC_WAIT = 32514;
inline constexpr std::uintptr_t IDC_CROSS = 32515;
inline constexpr std::uintptr_t IDC_UPARROW = 32516;
inline constexpr std::uintptr_t IDC_SIZENWSE = 32642;
inline constexpr std::uintptr_t IDC_SIZENESW = 32643;
inline constexpr std::uintptr_t IDC_SIZEWE = 32644;
inline constexpr std::uintptr_t IDC_SIZENS = 32645;
inline constexpr std::uintptr_t IDC_SIZEALL = 32646;
inline constexpr std::uintptr_t IDC_NO = 32648;
inline constexpr std::uintptr_t IDC_HAND = 32649;
///@}

// --- Virtual keys ------------------------------------------------------------------------------

/// Virtual key codes.
///@{
inline constexpr Word VK_LBUTTON = 0x01;
inline constexpr Word VK_RBUTTON = 0x02;
inline constexpr Word VK_CANCEL = 0x03;
inline constexpr Word VK_MBUTTON = 0x04;
inline constexpr Word VK_BACK = 0x08;
inline constexpr Word VK_TAB = 0x09;
inline constexpr Word VK_CLEAR = 0x0C;
inline constexpr Word VK_RETURN = 0x0D;
inline constexpr Word VK_SHIFT = 0x10;
inline constexpr Word VK_CONTROL = 0x11;
inline constexpr Word VK_MENU = 0x12;
inline constexpr Word VK_PAUSE = 0x13;
inline constexpr Word VK_CAPITAL = 0x14;
inline constexpr Word VK_ESCAPE = 0x1B;
inline constexpr Word VK_SPACE = 0x20;
inline constexpr Word VK_PRIOR = 0x21;
inline constexpr Word VK_NEXT = 0x22;
inline constexpr Word VK_END = 0x23;
inline constexpr Word VK_HOME = 0x24;
inline constexpr Word VK_LEFT = 0x25;
inline constexpr Word VK_UP = 0x26;
inline constexpr Word VK_RIGHT = 0x27;
inline constexpr Word VK_DOWN = 0x28;
inline constexpr Word VK_SELECT = 0x29;
inline constexpr Word VK_PRINT = 0x2A;
inline constexpr Word VK_EXECUTE = 0x2B;
inline constexpr Word VK_SNAPSHOT = 0x2C;
inline constexpr Word VK_INSERT = 0x2D;
inline constexpr Word VK_DELETE = 0x2E;
inline constexpr Word VK_HELP = 0x2F;
///@}
/// '0'..'9' and 'A'..'Z' are their ASCII codes.
///@{
inline constexpr Word VK_LWIN = 0x5B;
inline constexpr Word VK_RWIN = 0x5C;
inline constexpr Word VK_APPS = 0x5D;
inline constexpr Word VK_NUMPAD0 = 0x60;
inline constexpr Word VK_NUMPAD9 = 0x69;
inline constexpr Word VK_MULTIPLY = 0x6A;
inline constexpr Word VK_ADD = 0x6B;
inline constexpr Word VK_SEPARATOR = 0x6C;
inline constexpr Word VK_SUBTRACT = 0x6D;
inline constexpr Word VK_DECIMAL = 0x6E;
inline constexpr Word VK_DIVIDE = 0x6F;
inline constexpr Word VK_F1 = 0x70;
inline constexpr Word VK_F2 = 0x71;
inline constexpr Word VK_F3 = 0x72;
inline constexpr Word VK_F4 = 0x73;
inline constexpr Word VK_F5 = 0x74;
inline constexpr Word VK_F6 = 0x75;
inline constexpr Word VK_F7 = 0x76;
inline constexpr Word VK_F8 = 0x77;
inline constexpr Word VK_F9 = 0x78;
inline constexpr Word VK_F10 = 0x79;
inline constexpr Word VK_F11 = 0x7A;
inline constexpr Word VK_F12 = 0x7B;
inline constexpr Word VK_NUMLOCK = 0x90;
inline constexpr Word VK_SCROLL = 0x91;
inline constexpr Word VK_LSHIFT = 0xA0;
inline constexpr Word VK_RSHIFT = 0xA1;
inline constexpr Word VK_LCONTROL = 0xA2;
inline constexpr Word VK_RCONTROL = 0xA3;
inline constexpr Word VK_LMENU = 0xA4;
inline constexpr Word VK_RMENU = 0xA5;
inline constexpr Word VK_OEM_1 = 0xBA;       ///< ;:
inline constexpr Word VK_OEM_PLUS = 0xBB;    ///< =+
inline constexpr Word VK_OEM_COMMA = 0xBC;   ///< ,<
inline constexpr Word VK_OEM_MINUS = 0xBD;   ///< -_
inline constexpr Word VK_OEM_PERIOD = 0xBE;  ///< .>
inline constexpr Word VK_OEM_2 = 0xBF;       ///< /?
inline constexpr Word VK_OEM_3 = 0xC0;       ///< `~
inline constexpr Word VK_OEM_4 = 0xDB;       ///< [{
inline constexpr Word VK_OEM_5 = 0xDC;       ///< \|
inline constexpr Word VK_OEM_6 = 0xDD;       ///< ]}
inline constexpr Word VK_OEM_7 = 0xDE;       ///< '"
///@}

// --- System metrics and colours ----------------------------------------------------------------

/// GetSystemMetrics indexes.
///@{
inline constexpr Integer SM_CXSCREEN = 0;
inline constexpr Integer SM_CYSCREEN = 1;
inline constexpr Integer SM_CXVSCROLL = 2;
inline constexpr Integer SM_CYHSCROLL = 3;
inline constexpr Integer SM_CYCAPTION = 4;
inline constexpr Integer SM_CXBORDER = 5;
inline constexpr Integer SM_CYBORDER = 6;
inline constexpr Integer SM_CXDLGFRAME = 7;
inline constexpr Integer SM_CYDLGFRAME = 8;
inline constexpr Integer SM_CXFIXEDFRAME = 7;
inline constexpr Integer SM_CYFIXEDFRAME = 8;
inline constexpr Integer SM_CYVTHUMB = 9;
inline constexpr Integer SM_CXHTHUMB = 10;
inline constexpr Integer SM_CXICON = 11;
inline constexpr Integer SM_CYICON = 12;
inline constexpr Integer SM_CXCURSOR = 13;
inline constexpr Integer SM_CYCURSOR = 14;
inline constexpr Integer SM_CYMENU = 15;
inline constexpr Integer SM_CXFULLSCREEN = 16;
inline constexpr Integer SM_CYFULLSCREEN = 17;
inline constexpr Integer SM_MOUSEPRESENT = 19;
inline constexpr Integer SM_CYVSCROLL = 20;
inline constexpr Integer SM_CXHSCROLL = 21;
inline constexpr Integer SM_SWAPBUTTON = 23;
inline constexpr Integer SM_CXMIN = 28;
inline constexpr Integer SM_CYMIN = 29;
inline constexpr Integer SM_CXSIZE = 30;
inline constexpr Integer SM_CYSIZE = 31;
inline constexpr Integer SM_CXFRAME = 32;
inline constexpr Integer SM_CYFRAME = 33;
inline constexpr Integer SM_CXSIZEFRAME = 32;
inline constexpr Integer SM_CYSIZEFRAME = 33;
inline constexpr Integer SM_CXMINTRACK = 34;
inline constexpr Integer SM_CYMINTRACK = 35;
inline constexpr Integer SM_CXDOUBLECLK = 36;
inline constexpr Integer SM_CYDOUBLECLK = 37;
inline constexpr Integer SM_CXICONSPACING = 38;
inline constexpr Integer SM_CYICONSPACING = 39;
inline constexpr Integer SM_CXEDGE = 45;
inline constexpr Integer SM_CYEDGE = 46;
inline constexpr Integer SM_CXSMICON = 49;
inline constexpr Integer SM_CYSMICON = 50;
inline constexpr Integer SM_CYSMCAPTION = 51;
inline constexpr Integer SM_CXSMSIZE = 52;
inline constexpr Integer SM_CYSMSIZE = 53;
inline constexpr Integer SM_CXMENUSIZE = 54;
inline constexpr Integer SM_CYMENUSIZE = 55;
inline constexpr Integer SM_CXMAXIMIZED = 61;
inline constexpr Integer SM_CYMAXIMIZED = 62;
inline constexpr Integer SM_MOUSEWHEELPRESENT = 75;
inline constexpr Integer SM_CXVIRTUALSCREEN = 78;
inline constexpr Integer SM_CYVIRTUALSCREEN = 79;
inline constexpr Integer SM_CMONITORS = 80;
///@}

// --- Window classes ----------------------------------------------------------------------------

/// Registers a class by name (case-insensitive). Fails with ERROR_CLASS_ALREADY_EXISTS for a
/// name in use, ERROR_INVALID_PARAMETER without a name or procedure.
ATOM RegisterClass(const WNDCLASS* wc);
/// Removes a registered class; FALSE when it is not registered.
BOOL UnregisterClass(const char* className, HINSTANCE instance);
/// Copies a registered class into wc; FALSE when it is not registered.
BOOL GetClassInfo(HINSTANCE instance, const char* className, WNDCLASS* wc);
/// Copies the window's class name into buffer (at most maxCount - 1 characters); returns its
/// length.
Integer GetClassName(HWND hwnd, char* buffer, Integer maxCount);
/// The 8-bit character forms.
///@{
inline ATOM RegisterClassA(const WNDCLASS* wc) { return RegisterClass(wc); }
inline BOOL UnregisterClassA(const char* n, HINSTANCE i) { return UnregisterClass(n, i); }
inline BOOL GetClassInfoA(HINSTANCE i, const char* n, WNDCLASS* wc) { return GetClassInfo(i, n, wc); }
///@}

// --- Windows -----------------------------------------------------------------------------------

/// Creates a window. A parent of HWND_MESSAGE makes a message-only window; WS_CHILD needs a
/// real parent. x/y/width/height of CW_USEDEFAULT pick a default place for top-level windows.
/// Sends WM_NCCREATE (FALSE result aborts), WM_NCCALCSIZE, WM_CREATE (-1 aborts), then
/// WM_SIZE and WM_MOVE, and shows the window when WS_VISIBLE is set.
HWND CreateWindowEx(DWORD exStyle, const char* className, const char* windowName, DWORD style,
                    Integer x, Integer y, Integer width, Integer height, HWND parent, HMENU menu,
                    HINSTANCE instance, void* param);
/// The 8-bit character form.
inline HWND CreateWindowExA(DWORD exStyle, const char* className, const char* windowName,
                            DWORD style, Integer x, Integer y, Integer width, Integer height,
                            HWND parent, HMENU menu, HINSTANCE instance, void* param) {
  return CreateWindowEx(exStyle, className, windowName, style, x, y, width, height, parent, menu,
                        instance, param);
}
/// Destroys the window and its children (children first get WM_DESTROY after their parent,
/// WM_NCDESTROY last), its timers and its region; focus, capture and activation move away.
BOOL DestroyWindow(HWND hwnd);
/// Whether hwnd is an existing window.
BOOL IsWindow(HWND hwnd);
/// Whether hwnd is a descendant of parent.
BOOL IsChild(HWND parent, HWND hwnd);
/// The window's parent, 0 for a top-level window.
HWND GetParent(HWND hwnd);
/// Re-parents a window (0 = top-level); returns the old parent.
HWND SetParent(HWND hwnd, HWND newParent);
/// The parent (GA_PARENT), the top-level window (GA_ROOT) or the owner chain's root (GA_ROOTOWNER).
HWND GetAncestor(HWND hwnd, UINT flags);
/// The window in that relation (GW_ constants) to hwnd, 0 when none.
HWND GetWindow(HWND hwnd, UINT relation);
/// The front child of hwnd (0: the front top-level window).
HWND GetTopWindow(HWND hwnd);
/// 0, the handle that stands for the desktop (top-level windows have no parent window).
HWND GetDesktopWindow();
/// Finds a top-level window by class and/or title (nullptr matches any).
HWND FindWindow(const char* className, const char* windowName);

/// Moves, sizes and restacks the window as flags (SWP_) allow; sends WM_WINDOWPOSCHANGING and
/// WM_WINDOWPOSCHANGED.
BOOL SetWindowPos(HWND hwnd, HWND insertAfter, Integer x, Integer y, Integer cx, Integer cy,
                  UINT flags);
/// SetWindowPos with a new position and size, repainting when repaint is TRUE.
BOOL MoveWindow(HWND hwnd, Integer x, Integer y, Integer width, Integer height, BOOL repaint);
/// Puts the window in front of its siblings.
BOOL BringWindowToTop(HWND hwnd);
/// Returns whether the window was visible before.
BOOL ShowWindow(HWND hwnd, Integer cmdShow);
/// Whether the window and all its ancestors are visible.
BOOL IsWindowVisible(HWND hwnd);
/// Whether the window is minimised.
BOOL IsIconic(HWND hwnd);
/// Whether the window is maximised.
BOOL IsZoomed(HWND hwnd);
/// Returns whether the window was disabled before. Disabling the focus window removes focus.
BOOL EnableWindow(HWND hwnd, BOOL enable);
/// Whether the window is enabled.
BOOL IsWindowEnabled(HWND hwnd);

/// Window rectangle in screen coordinates.
BOOL GetWindowRect(HWND hwnd, RECT* rect);
/// Client rectangle: (0, 0, client width, client height).
BOOL GetClientRect(HWND hwnd, RECT* rect);
/// Converts a point from client to screen coordinates and back.
///@{
BOOL ClientToScreen(HWND hwnd, POINT* pt);
BOOL ScreenToClient(HWND hwnd, POINT* pt);
///@}
/// Converts points between client coordinates of two windows (0 = screen); returns the offset
/// packed as in the platform (low word dx, high word dy).
Integer MapWindowPoints(HWND from, HWND to, POINT* points, UINT count);
/// Window rectangle for a wanted client rectangle with the given styles.
BOOL AdjustWindowRectEx(RECT* rect, DWORD style, BOOL menu, DWORD exStyle);
/// AdjustWindowRectEx without extended styles.
inline BOOL AdjustWindowRect(RECT* rect, DWORD style, BOOL menu) {
  return AdjustWindowRectEx(rect, style, menu, 0);
}
/// The deepest visible window under a screen point. Disabled child windows pass the point to
/// their parent, windows answering HTTRANSPARENT to what lies below them; window regions are
/// honoured; message-only windows are never found.
HWND WindowFromPoint(POINT pt);
/// The child of parent (or parent itself) containing pt, in parent client coordinates.
HWND ChildWindowFromPoint(HWND parent, POINT pt);
/// As ChildWindowFromPoint; flags (CWP_) skip invisible, disabled or transparent children.
HWND ChildWindowFromPointEx(HWND parent, POINT pt, UINT flags);

/// The window's text (title or caption), its length, and the 8-bit character forms.
///@{
BOOL SetWindowText(HWND hwnd, const char* text);
Integer GetWindowText(HWND hwnd, char* buffer, Integer maxCount);
Integer GetWindowTextLength(HWND hwnd);
inline BOOL SetWindowTextA(HWND hwnd, const char* text) { return SetWindowText(hwnd, text); }
inline Integer GetWindowTextA(HWND hwnd, char* b, Integer n) { return GetWindowText(hwnd, b, n); }
///@}

/// A window value by GWL_/GWLP_ index (style, procedure, parent, identifier, user data).
LONG_PTR GetWindowLongPtr(HWND hwnd, Integer index);
/// Returns the previous value. GWL_STYLE changes of WS_VISIBLE/WS_DISABLED only store bits, as
/// on the platform; use ShowWindow/EnableWindow to act.
LONG_PTR SetWindowLongPtr(HWND hwnd, Integer index, LONG_PTR value);
/// The 32-bit and 8-bit character forms.
///@{
inline LONG GetWindowLong(HWND hwnd, Integer index) { return LONG(GetWindowLongPtr(hwnd, index)); }
inline LONG SetWindowLong(HWND hwnd, Integer index, LONG value) {
  return LONG(SetWindowLongPtr(hwnd, index, value));
}
inline LONG_PTR GetWindowLongPtrA(HWND h, Integer i) { return GetWindowLongPtr(h, i); }
inline LONG_PTR SetWindowLongPtrA(HWND h, Integer i, LONG_PTR v) { return SetWindowLongPtr(h, i, v); }
///@}

/// Named properties of a window; removed when the window is destroyed.
BOOL SetProp(HWND hwnd, const char* name, void* data);
/// The property named name, null when none.
void* GetProp(HWND hwnd, const char* name);
/// Removes the property named name and returns its data.
void* RemoveProp(HWND hwnd, const char* name);

/// The window takes the region and owns it (deletes it when replaced or on destruction); the
/// region is in window coordinates (origin at the window's top-left corner). 0 removes it.
Integer SetWindowRgn(HWND hwnd, HRGN region, BOOL redraw);
/// Copies the window's region into `region`; ERROR when the window has none.
Integer GetWindowRgn(HWND hwnd, HRGN region);

// --- Messages ----------------------------------------------------------------------------------

/// Calls the window's procedure at once and returns its result.
LRESULT SendMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/// Posts to the window's queue (0 = a thread message with no window).
BOOL PostMessage(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/// Posts a thread message.
BOOL PostThreadMessage(DWORD threadId, UINT msg, WPARAM wParam, LPARAM lParam);
/// Posts WM_QUIT with exitCode.
void PostQuitMessage(Integer exitCode);
/// Retrieval order: posted messages, input, WM_QUIT, WM_PAINT (generated lazily for windows
/// with a non-empty update region), WM_TIMER (one pending tick per timer). hwnd 0 = any window
/// and thread messages; HWND(-1) = thread messages only.
BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeFlags);
/// Waits for a message. Returns 0 for WM_QUIT, -1 on error: an invalid window, or a display
/// that can never deliver another message (headless with nothing queued and no timer).
BOOL GetMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax);
/// Waits until a message is available; FALSE when none can ever come (see GetMessage).
BOOL WaitMessage();
/// Calls the procedure of msg's window (or a WM_TIMER callback) and returns its result.
LRESULT DispatchMessage(const MSG* msg);
/// Posts WM_CHAR / WM_SYSCHAR for a key-down that produces a character; TRUE if it did.
BOOL TranslateMessage(const MSG* msg);
/// The default processing of a message.
LRESULT DefWindowProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/// Calls proc with the message.
LRESULT CallWindowProc(WNDPROC proc, HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam);
/// The 8-bit character forms.
///@{
inline LRESULT SendMessageA(HWND h, UINT m, WPARAM w, LPARAM l) { return SendMessage(h, m, w, l); }
inline BOOL PostMessageA(HWND h, UINT m, WPARAM w, LPARAM l) { return PostMessage(h, m, w, l); }
inline BOOL PeekMessageA(MSG* m, HWND h, UINT a, UINT b, UINT r) { return PeekMessage(m, h, a, b, r); }
inline BOOL GetMessageA(MSG* m, HWND h, UINT a, UINT b) { return GetMessage(m, h, a, b); }
inline LRESULT DispatchMessageA(const MSG* m) { return DispatchMessage(m); }
inline LRESULT DefWindowProcA(HWND h, UINT m, WPARAM w, LPARAM l) { return DefWindowProc(h, m, w, l); }
inline LRESULT CallWindowProcA(WNDPROC p, HWND h, UINT m, WPARAM w, LPARAM l) {
///@}
  return CallWindowProc(p, h, m, w, l);
}
/// Time and cursor position of the last message retrieved.
LONG GetMessageTime();
/// The pointer's screen position packed as with MakeLParam.
DWORD GetMessagePos();
/// The identifier of the only GUI thread.
DWORD GetCurrentThreadId();

// --- Painting ----------------------------------------------------------------------------------
// Every window draws into its top-level window's framebuffer, clipped by its visible children
// and by the siblings in front of it (as if WS_CLIPCHILDREN and WS_CLIPSIBLINGS were always
// set). Update regions are in client coordinates.

/// Adds a client rectangle (nullptr = the whole client area) to the update region. Ignored for
/// hidden windows. hwnd 0 invalidates every top-level window.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
/// Adds a region (client coordinates) to the update region.
BOOL InvalidateRgn(HWND hwnd, HRGN region, BOOL erase);
/// Removes a client rectangle (nullptr: everything) from the update region.
BOOL ValidateRect(HWND hwnd, const RECT* rect);
/// Removes a region from the update region.
BOOL ValidateRgn(HWND hwnd, HRGN region);
/// Sends WM_PAINT at once when the update region is not empty.
BOOL UpdateWindow(HWND hwnd);
/// Invalidates or validates and repaints as the RDW_ flags say.
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
/// Bounds of the update region; erase TRUE sends a pending WM_ERASEBKGND first.
BOOL GetUpdateRect(HWND hwnd, RECT* rect, BOOL erase);
/// Copies the update region into region; returns its complexity.
Integer GetUpdateRgn(HWND hwnd, HRGN region, BOOL erase);
/// Sends WM_NCPAINT when the frame is pending and WM_ERASEBKGND when erasing is pending, returns
/// a client DC clipped to the update region and validates it.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* ps);
/// Ends a BeginPaint.
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* ps);
// GetDC and ReleaseDC are declared in platform/gdi/Gdi.h; for a window they give a DC on its
// client area clipped to its visible part (GetDC(0): the screen).
/// A DC on the whole window, frame included; release it with ReleaseDC.
HDC GetWindowDC(HWND hwnd);
/// The window a DC from GetDC/GetWindowDC/BeginPaint draws on.
HWND WindowFromDC(HDC dc);

// --- Focus, activation, capture ----------------------------------------------------------------

/// Sends WM_KILLFOCUS to the old and WM_SETFOCUS to the new window, activating its top-level
/// window first. Returns the previous focus window; 0 on failure.
HWND SetFocus(HWND hwnd);
/// The window with the keyboard focus, 0 when none.
HWND GetFocus();
/// Activates a top-level window; returns the previously active one.
HWND SetActiveWindow(HWND hwnd);
/// The active top-level window.
HWND GetActiveWindow();
/// As SetActiveWindow.
BOOL SetForegroundWindow(HWND hwnd);
/// The active top-level window.
HWND GetForegroundWindow();
/// Mouse input goes to this window until released; WM_CAPTURECHANGED tells the loser.
HWND SetCapture(HWND hwnd);
/// Ends the capture (WM_CAPTURECHANGED to the window that had it).
BOOL ReleaseCapture();
/// The window with the capture, 0 when none.
HWND GetCapture();

// --- Input state -------------------------------------------------------------------------------

/// The pointer's screen position.
BOOL GetCursorPos(POINT* pt);
/// Moves the pointer: the windows under it see WM_MOUSEMOVE as for a real move.
BOOL SetCursorPos(Integer x, Integer y);
/// A standard cursor by IDC_ identifier.
HCURSOR LoadCursor(HINSTANCE instance, std::uintptr_t name);
/// Sets the pointer's shape; returns the previous cursor.
HCURSOR SetCursor(HCURSOR cursor);
/// The pointer's shape.
HCURSOR GetCursor();
/// Key state as of the last message retrieved: bit 15 pressed, bit 0 toggled.
SHORT GetKeyState(Integer vk);
/// Key state as of now: bit 15 pressed.
SHORT GetAsyncKeyState(Integer vk);
/// The state of all 256 virtual keys, read and written as GetKeyState gives them.
///@{
BOOL GetKeyboardState(Byte* state256);
BOOL SetKeyboardState(const Byte* state256);
///@}
/// The longest time between the clicks of a double click, in milliseconds.
///@{
UINT GetDoubleClickTime();
BOOL SetDoubleClickTime(UINT ms);
///@}

// --- Timers and clock --------------------------------------------------------------------------

/// Starts or restarts a timer; returns its identifier (hwnd 0: a new one), 0 when refused.
/// WM_TIMER is posted at most once per timer until retrieved: slow handlers never pile ticks up.
UINT_PTR SetTimer(HWND hwnd, UINT_PTR id, UINT elapse, TIMERPROC proc);
/// Stops a timer; FALSE when there is none.
BOOL KillTimer(HWND hwnd, UINT_PTR id);
/// Milliseconds on the display's clock (virtual on the headless display).
DWORD GetTickCount();

// --- Metrics and colours -----------------------------------------------------------------------

/// A size or a setting of the system by SM_ index.
Integer GetSystemMetrics(Integer index);
/// A shared solid brush of a system colour; never delete it.
HBRUSH GetSysColorBrush(Integer index);

}  // namespace veneer
