#pragma once
// Byte to Unicode mapping of the 8-bit code pages that font character sets select.

#include <string>
#include <string_view>

#include "platform/core/Types.h"

namespace veneer::gdi {

/// The code page that a LOGFONT character set selects for 8-bit text: ANSI_CHARSET and
/// DEFAULT_CHARSET give 1252, RUSSIAN_CHARSET 1251, EASTEUROPE_CHARSET 1250, and so on;
/// OEM_CHARSET gives 437, MAC_CHARSET 10000 and SYMBOL_CHARSET 0 (bytes address a symbol
/// font's glyphs directly). Character sets of multi-byte code pages fall back to 1252.
[[nodiscard]] Word CodePageOfCharSet(Byte charSet) noexcept;

/// The Unicode code point of byte B in the code page, or 0 where the code page leaves the byte
/// undefined (such a byte is drawn with the font's missing-glyph shape). Code page 0 maps every
/// byte to itself. Unknown code pages are read as 1252.
[[nodiscard]] char32_t CodePageToUnicode(Word codePage, Byte b) noexcept;

/// The toolkit's 8-bit strings (code page 1252) as UTF-8, for what leaves the toolkit (window
/// titles); a byte the code page leaves undefined stands for the character of its value.
[[nodiscard]] std::string ToolkitToUTF8(std::string_view text);
/// UTF-8 from outside (typed text, scripts) as the toolkit's 8-bit string: a character code
/// page 1252 lacks becomes '?'; a byte that starts no valid sequence stands for itself.
[[nodiscard]] std::string UTF8ToToolkit(std::string_view text);

}  // namespace veneer::gdi
