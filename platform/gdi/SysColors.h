#pragma once
// The classic system colour scheme: the COLOR_ indexes and their colours. The device layer owns
// them so that the graphics objects, which resolve system colours, need no window manager.

#include "platform/gdi/WinTypes.h"

namespace veneer {

/// The COLOR_ indexes of the system colours (GetSysColor).
///@{
inline constexpr Integer COLOR_SCROLLBAR = 0;
inline constexpr Integer COLOR_BACKGROUND = 1;
inline constexpr Integer COLOR_DESKTOP = 1;
inline constexpr Integer COLOR_ACTIVECAPTION = 2;
inline constexpr Integer COLOR_INACTIVECAPTION = 3;
inline constexpr Integer COLOR_MENU = 4;
inline constexpr Integer COLOR_WINDOW = 5;
inline constexpr Integer COLOR_WINDOWFRAME = 6;
inline constexpr Integer COLOR_MENUTEXT = 7;
inline constexpr Integer COLOR_WINDOWTEXT = 8;
inline constexpr Integer COLOR_CAPTIONTEXT = 9;
inline constexpr Integer COLOR_ACTIVEBORDER = 10;
inline constexpr Integer COLOR_INACTIVEBORDER = 11;
inline constexpr Integer COLOR_APPWORKSPACE = 12;
inline constexpr Integer COLOR_HIGHLIGHT = 13;
inline constexpr Integer COLOR_HIGHLIGHTTEXT = 14;
inline constexpr Integer COLOR_BTNFACE = 15;
inline constexpr Integer COLOR_3DFACE = 15;
inline constexpr Integer COLOR_BTNSHADOW = 16;
inline constexpr Integer COLOR_3DSHADOW = 16;
inline constexpr Integer COLOR_GRAYTEXT = 17;
inline constexpr Integer COLOR_BTNTEXT = 18;
inline constexpr Integer COLOR_INACTIVECAPTIONTEXT = 19;
inline constexpr Integer COLOR_BTNHIGHLIGHT = 20;
inline constexpr Integer COLOR_BTNHILIGHT = 20;
inline constexpr Integer COLOR_3DHIGHLIGHT = 20;
inline constexpr Integer COLOR_3DHILIGHT = 20;
inline constexpr Integer COLOR_3DDKSHADOW = 21;
inline constexpr Integer COLOR_3DLIGHT = 22;
inline constexpr Integer COLOR_INFOTEXT = 23;
inline constexpr Integer COLOR_INFOBK = 24;
inline constexpr Integer COLOR_HOTLIGHT = 26;
inline constexpr Integer COLOR_GRADIENTACTIVECAPTION = 27;
inline constexpr Integer COLOR_GRADIENTINACTIVECAPTION = 28;
inline constexpr Integer COLOR_MENUHILIGHT = 29;
inline constexpr Integer COLOR_MENUBAR = 30;
///@}
/// Number of COLOR_ indexes.
inline constexpr Integer COLOR_COUNT = 31;

/// The classic colour scheme as COLORREF (0x00BBGGRR); 0 for an unknown index.
DWORD GetSysColor(Integer index);

}  // namespace veneer
