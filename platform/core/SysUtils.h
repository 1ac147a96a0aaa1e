#pragma once
// String helpers of the toolkit: letter-case-insensitive comparison (ASCII letters only, as
// the toolkit's CompareText), integer conversion, printf-style formatting and identifiers.

#include <string>
#include <string_view>

#include "platform/core/Types.h"

namespace veneer {

/// Compares ignoring the case of ASCII letters: < 0, 0 or > 0.
[[nodiscard]] int CompareText(std::string_view A, std::string_view B);
/// CompareText(A, B) == 0.
[[nodiscard]] bool SameText(std::string_view A, std::string_view B);
/// ASCII letters a..z and A..Z converted; other bytes unchanged.
///@{
[[nodiscard]] std::string UpperCase(std::string_view S);
[[nodiscard]] std::string LowerCase(std::string_view S);
///@}
/// Without leading and trailing bytes <= ' '.
[[nodiscard]] std::string Trim(std::string_view S);

/// Decimal, with a minus sign when negative.
[[nodiscard]] std::string IntToStr(Int64 Value);
/// Upper-case hexadecimal, at least Digits digits (negative values as 64-bit two's complement).
[[nodiscard]] std::string IntToHex(Int64 Value, int Digits);
/// Decimal, or hexadecimal after "$" or "0x", with an optional sign; no surrounding spaces.
/// Raises EConvertError "'S' is not a valid integer value" for anything else or a value
/// outside the 32-bit range.
[[nodiscard]] Integer StrToInt(std::string_view S);
/// As StrToInt over the 64-bit range.
[[nodiscard]] Int64 StrToInt64(std::string_view S);
/// As StrToInt, but Default instead of the error.
[[nodiscard]] Integer StrToIntDef(std::string_view S, Integer Default);
/// As StrToInt and StrToInt64, but false instead of the error (Value is then unchanged).
///@{
[[nodiscard]] bool TryStrToInt(std::string_view S, Integer& Value);
[[nodiscard]] bool TryStrToInt64(std::string_view S, Int64& Value);
///@}

/// printf-style formatting into a std::string.
[[nodiscard]] std::string Format(const char* Fmt, ...) __attribute__((format(printf, 1, 2)));

/// True when the VENEER_DISABLE environment variable, a comma-separated list such as
/// "avx2,sse2", names the instruction-set level Name (case-sensitive). Code with faster copies
/// for some levels asks this before it picks one, so tests can run every copy.
[[nodiscard]] bool InstructionSetDisabled(std::string_view Name) noexcept;

/// Whether Ident is a valid identifier: a letter or underscore, then letters, digits and
/// underscores. With AllowDots, dots may separate such identifiers ("Font.Name").
[[nodiscard]] bool IsValidIdent(std::string_view Ident, bool AllowDots = false);

}  // namespace veneer
