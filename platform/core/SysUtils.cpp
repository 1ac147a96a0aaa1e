/*
 * Compares, converts and checks short strings byte by byte under ASCII rules, and formats text
 * printf-style. Integer parsing runs in layers: ParseInteger splits a literal into sign, base and
 * magnitude, the TryStrTo functions apply the range rules of their width, and the StrTo functions
 * turn a refusal into an exception or a default. No state is kept between calls; the environment
 * variable is read anew on each query.
 */
#include "platform/core/SysUtils.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/core/Exceptions.h"

namespace veneer {

namespace {

constexpr char ToUpper(char c) { return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c; }
constexpr char ToLower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }
constexpr bool IsIdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}
constexpr bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// An integer literal: its sign, whether it is written in hexadecimal, and its magnitude.
struct TIntegerLiteral {
  bool Negative = false;
  // Decides how the magnitude is read later: hexadecimal as a bit pattern, decimal as a plain
  // number.
  bool Hex = false;
  // Unsigned, so that it can hold 9223372036854775808, the magnitude of the lowest Int64.
  UInt64 Magnitude = 0;
};

// Parses an optionally signed decimal or hexadecimal ("$", "0x") number into its magnitude;
// false on any other character, an empty number, or a magnitude above Limit.

bool ParseInteger(std::string_view s, UInt64 limit, TIntegerLiteral& literal) {
  size_t i = 0;
  // Sign and base may be set even when parsing fails; the magnitude is stored on success alone.
  literal = {};
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) literal.Negative = s[i++] == '-';
  unsigned base = 10;
  if (i < s.size() && s[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  literal.Hex = base == 16;
  // Refuses "", "-", "$" and "0x", which have no digits.
  if (i == s.size()) return false;
  UInt64 v = 0;
  for (; i < s.size(); ++i) {
    const int d = base == 16 ? HexDigit(s[i]) : (s[i] >= '0' && s[i] <= '9' ? s[i] - '0' : -1);
    if (d < 0) return false;
    // Tests before multiplying, so v cannot wrap. With limit 4294967295 and v = 429496729, a next
    // digit 5 gives (limit - 5) / 10 = 429496729 and passes; a 6 gives 429496728 and is refused.
    if (v > (limit - UInt64(d)) / base) return false;
    v = v * base + UInt64(d);
  }
  literal.Magnitude = v;
  return true;
}

}  // namespace

// Letters are folded to upper case, so "_" sorts after them. Bytes compare as unsigned, which puts
// those above 127 after ASCII, and a prefix sorts before the longer string.
int CompareText(std::string_view A, std::string_view B) {
  const size_t n = std::min(A.size(), B.size());
  for (size_t i = 0; i < n; ++i) {
    const unsigned char a = static_cast<unsigned char>(ToUpper(A[i]));
    const unsigned char b = static_cast<unsigned char>(ToUpper(B[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  if (A.size() == B.size()) return 0;
  return A.size() < B.size() ? -1 : 1;
}

bool SameText(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (ToUpper(A[i]) != ToUpper(B[i])) return false;
  return true;
}

std::string UpperCase(std::string_view S) {
  std::string r(S);
  for (char& c : r) c = ToUpper(c);
  return r;
}

std::string LowerCase(std::string_view S) {
  std::string r(S);
  for (char& c : r) c = ToLower(c);
  return r;
}

std::string Trim(std::string_view S) {
  size_t b = 0, e = S.size();
  while (b < e && static_cast<unsigned char>(S[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(S[e - 1]) <= ' ') --e;
  return std::string(S.substr(b, e - b));
}

std::string IntToStr(Int64 Value) { return std::to_string(Value); }

std::string IntToHex(Int64 Value, int Digits) {
  static const char kHex[] = "0123456789ABCDEF";
  UInt64 v = static_cast<UInt64>(Value);
  std::string r;
  // Runs at least once so that 0 gives "0". The value is unsigned, so the shift brings in zeros
  // and the loop ends for negative input: -1 gives sixteen F digits, while 10 with Digits 4 gives
  // "000A".
  do {
    r.insert(r.begin(), kHex[v & 15]);
    v >>= 4;
  } while (v != 0);
  if (int(r.size()) < Digits) r.insert(0, size_t(Digits) - r.size(), '0');
  return r;
}

bool TryStrToInt64(std::string_view S, Int64& Value) {
  TIntegerLiteral literal;
  // Hexadecimal literals may give the full 64-bit pattern ("$FFFFFFFFFFFFFFFF" = -1).
  if (!ParseInteger(S, UINT64_MAX, literal)) return false;
  const auto [negative, hex, magnitude] = literal;
  // The negative side reaches one further than the positive.
  if (!hex && magnitude > (negative ? UInt64(INT64_MAX) + 1 : UInt64(INT64_MAX))) return false;
  // Negated as unsigned because the magnitude 9223372036854775808 has no positive Int64; the
  // wrapped bits are exactly the lowest value.
  const UInt64 bits = negative ? UInt64(0) - magnitude : magnitude;
  Value = static_cast<Int64>(bits);
  return true;
}

bool TryStrToInt(std::string_view S, Integer& Value) {
  TIntegerLiteral literal;
  // The limit admits all 32-bit patterns; decimals such as 3000000000 pass here and are refused by
  // the range check below.
  if (!ParseInteger(S, UINT32_MAX, literal)) return false;
  const auto [negative, hex, magnitude] = literal;
  Int64 v;
  if (hex) {
    // A hexadecimal literal gives the 32-bit pattern ("$FFFFFFFF" = -1).
    v = static_cast<Int64>(static_cast<Integer>(static_cast<Cardinal>(magnitude)));
    // Done in 64 bits: "-$80000000" becomes 2147483648 and is refused rather than overflowing, and
    // "-$FFFFFFFF" becomes 1.
    if (negative) v = -v;
    if (v < INT32_MIN || v > INT32_MAX) return false;
  } else {
    v = negative ? -static_cast<Int64>(magnitude) : static_cast<Int64>(magnitude);
    if (v < INT32_MIN || v > INT32_MAX) return false;
  }
  Value = static_cast<Integer>(v);
  return true;
}

Integer StrToInt(std::string_view S) {
  Integer v = 0;
  if (!TryStrToInt(S, v)) throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
  return v;
}

Int64 StrToInt64(std::string_view S) {
  Int64 v = 0;
  if (!TryStrToInt64(S, v)) throw EConvertError("'" + std::string(S) + "' is not a valid integer value");
  return v;
}

Integer StrToIntDef(std::string_view S, Integer Default) {
  Integer v = 0;
  return TryStrToInt(S, v) ? v : Default;
}

std::string Format(const char* Fmt, ...) {
  va_list args;
  va_start(args, Fmt);
  va_list copy;
  // Formatting consumes an argument list, and it is needed twice: once to measure, once to write.
  va_copy(copy, args);
  const int n = std::vsnprintf(nullptr, 0, Fmt, copy);
  va_end(copy);
  std::string r;
  // A formatting error (negative) or empty output leaves the result empty.
  if (n > 0) {
    r.resize(size_t(n));
    // The extra byte is the terminating NUL, which lands on the string's own terminator.
    std::vsnprintf(r.data(), size_t(n) + 1, Fmt, args);
  }
  va_end(args);
  return r;
}

bool InstructionSetDisabled(std::string_view Name) noexcept {
  const char* env = std::getenv("VENEER_DISABLE");
  if (!env) return false;
  std::string_view list(env);
  while (!list.empty()) {
    const size_t comma = list.find(',');
    // Whole items are compared, spaces included: "avx2, sse2" does not match "sse2". For the last
    // item comma is npos, and substr takes all that remains.
    if (list.substr(0, comma) == Name) return true;
    if (comma == std::string_view::npos) break;
    list.remove_prefix(comma + 1);
  }
  return false;
}

bool IsValidIdent(std::string_view Ident, bool AllowDots) {
  if (Ident.empty()) return false;
  // True where a new part must begin, at the start and after each dot. That refuses ".Name" and
  // "Font..Name" in the loop, and "Font." by the final test.
  bool atStart = true;
  for (char c : Ident) {
    if (atStart) {
      if (!IsIdentStart(c)) return false;
      atStart = false;
    } else if (AllowDots && c == '.') {
      atStart = true;
    } else if (!IsIdentChar(c)) {
      return false;
    }
  }
  return !atStart;
}

}  // namespace veneer
