/*
 * Fixes the numbers of two families of messages in ranges that do not meet. CM_ messages tell
 * controls about changes: a TControl setter stores the new value and then sends one through
 * Perform, which runs the window procedure and returns when it is done. CN_ messages carry a
 * window message to the toolkit control it concerns; the receiver can recover the original number
 * by subtracting CN_BASE. Changing either base or an offset changes what every sender and receiver
 * must agree on.
 */
#pragma once
// The toolkit's own message numbers: CM_* messages that controls send each other, and CN_*
// messages, the notification form of window messages (CN_BASE + the WM_ number) that the
// application's message loop and parent windows send to the control a message was meant for.

#include "platform/core/Types.h"

namespace veneer {

/// The toolkit's control messages (CM_), numbered from CM_BASE.
///@{
inline constexpr Cardinal CM_BASE = 0xB000;
// The offsets run from 0 to 67 without a gap or repeat, so the last CM_ number is 0xB043, well
// below CN_BASE. A new message takes the next free offset.
inline constexpr Cardinal CM_ACTIVATE = CM_BASE + 0;
inline constexpr Cardinal CM_DEACTIVATE = CM_BASE + 1;
inline constexpr Cardinal CM_GOTFOCUS = CM_BASE + 2;
inline constexpr Cardinal CM_LOSTFOCUS = CM_BASE + 3;
inline constexpr Cardinal CM_CANCELMODE = CM_BASE + 4;
inline constexpr Cardinal CM_DIALOGKEY = CM_BASE + 5;
inline constexpr Cardinal CM_DIALOGCHAR = CM_BASE + 6;
inline constexpr Cardinal CM_FOCUSCHANGED = CM_BASE + 7;
// The CM_PARENT... messages ask a control to fetch a value from its parent again. TControl obeys
// only while the matching Parent flag is on and it has a parent; the message itself carries no
// value.
inline constexpr Cardinal CM_PARENTFONTCHANGED = CM_BASE + 8;
inline constexpr Cardinal CM_PARENTCOLORCHANGED = CM_BASE + 9;
inline constexpr Cardinal CM_HITTEST = CM_BASE + 10;
// WParam is 1 when the control became visible and 0 when it was hidden.
inline constexpr Cardinal CM_VISIBLECHANGED = CM_BASE + 11;
// Sent with both parameters zero, so the receiver reads the new state from the control.
inline constexpr Cardinal CM_ENABLEDCHANGED = CM_BASE + 12;
inline constexpr Cardinal CM_COLORCHANGED = CM_BASE + 13;
inline constexpr Cardinal CM_FONTCHANGED = CM_BASE + 14;
inline constexpr Cardinal CM_CURSORCHANGED = CM_BASE + 15;
inline constexpr Cardinal CM_CTL3DCHANGED = CM_BASE + 16;
inline constexpr Cardinal CM_PARENTCTL3DCHANGED = CM_BASE + 17;
inline constexpr Cardinal CM_TEXTCHANGED = CM_BASE + 18;
inline constexpr Cardinal CM_MOUSEENTER = CM_BASE + 19;
inline constexpr Cardinal CM_MOUSELEAVE = CM_BASE + 20;
inline constexpr Cardinal CM_MENUCHANGED = CM_BASE + 21;
// Handled by TApplication::Perform, which returns 1 when OnShortCut or the main form used the key.
inline constexpr Cardinal CM_APPKEYDOWN = CM_BASE + 22;
inline constexpr Cardinal CM_APPSYSCOMMAND = CM_BASE + 23;
inline constexpr Cardinal CM_BUTTONPRESSED = CM_BASE + 24;
inline constexpr Cardinal CM_SHOWINGCHANGED = CM_BASE + 25;
inline constexpr Cardinal CM_ENTER = CM_BASE + 26;
inline constexpr Cardinal CM_EXIT = CM_BASE + 27;
inline constexpr Cardinal CM_DESIGNHITTEST = CM_BASE + 28;
inline constexpr Cardinal CM_ICONCHANGED = CM_BASE + 29;
inline constexpr Cardinal CM_WANTSPECIALKEY = CM_BASE + 30;
inline constexpr Cardinal CM_INVOKEHELP = CM_BASE + 31;
inline constexpr Cardinal CM_WINDOWHOOK = CM_BASE + 32;
inline constexpr Cardinal CM_RELEASE = CM_BASE + 33;
inline constexpr Cardinal CM_SHOWHINTCHANGED = CM_BASE + 34;
inline constexpr Cardinal CM_PARENTSHOWHINTCHANGED = CM_BASE + 35;
inline constexpr Cardinal CM_SYSCOLORCHANGE = CM_BASE + 36;
inline constexpr Cardinal CM_WININICHANGE = CM_BASE + 37;
inline constexpr Cardinal CM_FONTCHANGE = CM_BASE + 38;
inline constexpr Cardinal CM_TIMECHANGE = CM_BASE + 39;
inline constexpr Cardinal CM_TABSTOPCHANGED = CM_BASE + 40;
inline constexpr Cardinal CM_UIACTIVATE = CM_BASE + 41;
inline constexpr Cardinal CM_UIDEACTIVATE = CM_BASE + 42;
inline constexpr Cardinal CM_DOCWINDOWACTIVATE = CM_BASE + 43;
inline constexpr Cardinal CM_CONTROLLISTCHANGE = CM_BASE + 44;
inline constexpr Cardinal CM_GETDATALINK = CM_BASE + 45;
inline constexpr Cardinal CM_CHILDKEY = CM_BASE + 46;
inline constexpr Cardinal CM_DRAG = CM_BASE + 47;
inline constexpr Cardinal CM_HINTSHOW = CM_BASE + 48;
inline constexpr Cardinal CM_DIALOGHANDLE = CM_BASE + 49;
inline constexpr Cardinal CM_ISTOOLCONTROL = CM_BASE + 50;
inline constexpr Cardinal CM_RECREATEWND = CM_BASE + 51;
inline constexpr Cardinal CM_INVALIDATE = CM_BASE + 52;
inline constexpr Cardinal CM_SYSFONTCHANGED = CM_BASE + 53;
inline constexpr Cardinal CM_CONTROLCHANGE = CM_BASE + 54;
inline constexpr Cardinal CM_CHANGED = CM_BASE + 55;
inline constexpr Cardinal CM_DOCKCLIENT = CM_BASE + 56;
inline constexpr Cardinal CM_UNDOCKCLIENT = CM_BASE + 57;
inline constexpr Cardinal CM_FLOAT = CM_BASE + 58;
inline constexpr Cardinal CM_BORDERCHANGED = CM_BASE + 59;
inline constexpr Cardinal CM_BIDIMODECHANGED = CM_BASE + 60;
inline constexpr Cardinal CM_PARENTBIDIMODECHANGED = CM_BASE + 61;
inline constexpr Cardinal CM_ALLCHILDRENFLIPPED = CM_BASE + 62;
inline constexpr Cardinal CM_ACTIONUPDATE = CM_BASE + 63;
inline constexpr Cardinal CM_ACTIONEXECUTE = CM_BASE + 64;
inline constexpr Cardinal CM_HINTSHOWPAUSE = CM_BASE + 65;
inline constexpr Cardinal CM_DOCKNOTIFICATION = CM_BASE + 66;
inline constexpr Cardinal CM_MOUSEWHEEL = CM_BASE + 67;
///@}

/// The notification messages (CN_): CN_BASE + the window message's number.
///@{
inline constexpr Cardinal CN_BASE = 0xBC00;
// The sum is plain addition: 0xBC00 + 0x002F is 0xBC2F.
inline constexpr Cardinal CN_CHARTOITEM = CN_BASE + 0x002F;
inline constexpr Cardinal CN_COMMAND = CN_BASE + 0x0111;
// TApplication::IsKeyMsg computes the key numbers itself for the whole range WM_KEYFIRST to
// WM_KEYLAST, so a control can also receive one that has no name here, such as 0xBD05 for
// WM_SYSKEYUP (0x0105).
inline constexpr Cardinal CN_KEYDOWN = CN_BASE + 0x0100;
inline constexpr Cardinal CN_KEYUP = CN_BASE + 0x0101;
inline constexpr Cardinal CN_CHAR = CN_BASE + 0x0102;
inline constexpr Cardinal CN_SYSKEYDOWN = CN_BASE + 0x0104;
inline constexpr Cardinal CN_SYSCHAR = CN_BASE + 0x0106;
inline constexpr Cardinal CN_NOTIFY = CN_BASE + 0x004E;
///@}

}  // namespace veneer
