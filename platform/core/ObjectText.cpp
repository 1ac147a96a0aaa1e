/*
 * Converts component streams between the binary form, its text form and the binary form wrapped in
 * a resource header. Going to text, a recursive walk over a TReader appends to one string; going
 * to binary, a recursive-descent parser with one token of lookahead feeds a TWriter. The public
 * functions build their result in memory first and write to Output at the end, so malformed input
 * found on the way leaves Output untouched. Format detection peeks at the first bytes and restores
 * the position, which lets the FormTo functions choose a converter and then read from the same
 * place.
 */
#include "platform/core/ObjectText.h"

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <span>

#include "platform/core/Filer.h"
#include "platform/core/FilerTypes.h"

namespace veneer {

namespace {

// Nesting of values and objects beyond this is refused rather than followed by recursion.
constexpr int kMaxDepth = 256;
// Characters of a string per line before it is continued with '+'.
constexpr size_t kLineLength = 64;
// Bytes of binary data per line.
constexpr size_t kBytesPerLine = 32;
constexpr Byte kBom[3] = {0xEF, 0xBB, 0xBF};
// The first three bytes of a resource header, written by WriteResourceHeader and compared by both
// ReadResourceHeader and DetectFormFormat.
constexpr Byte kResourceType[3] = {0xFF, 0x0A, 0x00};
// Stored low byte first. ReadResourceHeader steps over these two bytes without checking them.
constexpr Word kResourceFlags = 0x1030;
// Longest resource name accepted when reading a header.
constexpr size_t kMaxResourceName = 4096;

// Reports damage in binary input; mistakes in text go through TTextToBinary::Error, which adds a
// line number.
[[noreturn]] void InvalidImage() { throw EReadError("Invalid stream format"); }

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }
bool IsHex(unsigned char c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
// The value of each hexadecimal digit, -1 for other characters.
constexpr auto kHexValue = [] {
  std::array<signed char, 256> t{};
  for (int c = 0; c < 256; ++c)
    t[size_t(c)] = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10
                 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
  return t;
}();

// Requires a character that passed IsHex. Lower case can be tested with a single comparison
// because its letters follow the upper-case ones in ASCII: 'F' gives 70 - 65 + 10 = 15.
int HexValue(unsigned char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Folds A to Z only, so bytes above 127 in a name must match exactly and the result does not
// depend on the locale.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x + 32);
    if (y >= 'A' && y <= 'Z') y = char(y + 32);
    if (x != y) return false;
  }
  return true;
}

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = char(c - 32);
  return s;
}

void CopyAll(TMemoryStream& from, TStream& to) {
  // Takes the whole buffer from its start wherever the stream is positioned, so callers need not
  // rewind first.
  if (from.Size() != 0) to.WriteBuffer(from.Memory(), from.Size());
}

// ---------------------------------------------------------------------------------------------
// Floats in text

bool SameExtended(const Byte* a, long double v) {
  Byte b[10];
  LongDoubleToExtended(v, b);
  // Bytes are compared rather than values so that minus zero does not pass for plus zero.
  return std::memcmp(a, b, 10) == 0;
}

// Lays out digits d1..dp with decimal exponent e (value = d1.d2...dp * 10^e) in the toolkit's
// fixed notation with 18 decimals; empty when that cannot hold them.
std::string FixedLayout(bool negative, const std::string& digits, int e) {
  std::string intPart, frac;
  if (e >= 0) {
    // The digits must reach the units place. "123" with e = 5 would need zeros that were not among
    // the digits, so the caller falls back to exponent notation.
    if (size_t(e) + 1 > digits.size()) return {};
    intPart = digits.substr(0, size_t(e) + 1);
    frac = digits.substr(size_t(e) + 1);
  } else {
    intPart = "0";
    // With e = -3 two zeros go in front of the digits, since d1 belongs in the third decimal
    // place.
    frac = std::string(size_t(-e - 1), '0') + digits;
  }
  while (frac.size() > 18 && frac.back() == '0') frac.pop_back();
  // Dropping a nonzero digit here would change the value. Sixteen digits ending in 6 with e = -4
  // make 3 + 16 = 19 decimals and are refused.
  if (frac.size() > 18) return {};
  frac.resize(18, '0');
  return (negative ? "-" : "") + intPart + "." + frac;
}

// The shortest text of at least 16 significant digits that reads back as exactly these bits.
std::string FormatExtended(const Byte* ext) {
  const long double v = ExtendedToLongDouble(ext);
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  char buf[64];
  std::string digits;
  int e = 0;
  bool negative = std::signbit(v);
  // Tries one more digit each round until the text parses back to the same ten bytes; if no round
  // matches, the 21-digit form is used.
  for (int p = 16; p <= 21; ++p) {
    std::snprintf(buf, sizeof buf, "%.*Le", p - 1, std::fabs(v));
    // buf is d.ddddde[+-]xx
    const char* ePos = std::strchr(buf, 'e');
    // buf[1] is the decimal point, so the digits are buf[0] and what lies between buf + 2 and the
    // 'e'.
    digits.assign(1, buf[0]);
    digits.append(buf + 2, size_t(ePos - (buf + 2)));
    e = std::atoi(ePos + 1);
    std::string text = std::string(negative ? "-" : "") + buf;
    if (SameExtended(ext, std::strtold(text.c_str(), nullptr))) break;
  }
  if (v == 0) e = 0;
  // 1.5 has e = 0 and becomes 1.500000000000000000. 1e20 has e = 20, beyond its 16 digits, and is
  // written below as 1E+20.
  std::string fixed = e < int(digits.size()) ? FixedLayout(negative, digits, e) : std::string();
  if (!fixed.empty()) return fixed;
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
  std::string out = negative ? "-" : "";
  out += digits[0];
  if (digits.size() > 1) out += "." + digits.substr(1);
  out += "E";
  out += e < 0 ? "-" : "+";
  out += std::to_string(std::abs(e));
  return out;
}

// The fewest digits that read back as exactly this value (a float or a double), in fixed
// notation for moderate exponents and in exponent notation otherwise.
template <class F>
std::string FormatShortest(F v, int maxDigits, F (*parse)(const char*, char**)) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  char buf[64];
  int p = 1;
  // Stops before maxDigits without testing it: 9 digits for a float and 17 for a double are enough
  // to identify any value.
  for (; p < maxDigits; ++p) {
    std::snprintf(buf, sizeof buf, "%.*E", p - 1, double(v));
    const F back = parse(buf, nullptr);
    // A bitwise comparison keeps the sign of zero.
    if (std::memcmp(&back, &v, sizeof(F)) == 0) break;
  }
  // Printed again because a loop that ran to its end has not yet produced the text for maxDigits.
  std::snprintf(buf, sizeof buf, "%.*E", p - 1, double(v));
  const int e = std::atoi(std::strchr(buf, 'E') + 1);
  // The p significant digits leave p - 1 - e after the point: 1234.5 has p = 5 and e = 3, so one
  // decimal. For 1e10 the count would be negative and is raised to 0, giving 10000000000. The
  // limits on e also keep the text within buf.
  if (e >= -5 && e < 15) std::snprintf(buf, sizeof buf, "%.*f", std::max(0, p - 1 - e), double(v));
  return buf;
}

float ParseFloat(const char* s, char** end) { return std::strtof(s, end); }
double ParseDouble(const char* s, char** end) { return std::strtod(s, end); }

// ---------------------------------------------------------------------------------------------
// Binary to text

class TBinaryToText {
public:
  // Keeps references to the reader and the output string, so both must outlive the converter.
  TBinaryToText(TReader& reader, std::string& out, TLineBreak lb)
      : R(reader), Out(out), NL(lb == lbCRLF ? "\r\n" : "\n") {}

  // Expects the reader at an object's prefix; for the root, the signature must have been read
  // already. An object holds two lists, its properties and then its children, each closed by its
  // own end marker. Class TButton, name Button1 and child position 2 become "object Button1:
  // TButton [2]": the binary form stores the class first, the text shows the name first.
  void ConvertObject(int depth) {
    if (depth > kMaxDepth) InvalidImage();
    TFilerFlags flags = 0;
    Integer childPos = 0;
    R.ReadPrefix(flags, childPos);
    const std::string className = R.ReadStr();
    const std::string objectName = R.ReadStr();
    WriteIndent();
    // The header line has room for one keyword, so inline wins when both flags are set.
    if (flags & ffInline) Out += "inline ";
    else if (flags & ffInherited) Out += "inherited ";
    else Out += "object ";
    if (!objectName.empty()) {
      Out += objectName;
      Out += ": ";
    }
    Out += className;
    if (flags & ffChildPos) {
      Out += " [";
      Out += std::to_string(childPos);
      Out += "]";
    }
    Out += NL;
    ++Nesting;
    while (!R.EndOfList()) ConvertProperty(depth);
    R.ReadListEnd();
    while (!R.EndOfList()) ConvertObject(depth + 1);
    R.ReadListEnd();
    --Nesting;
    WriteIndent();
    Out += "end";
    Out += NL;
  }

private:
  void WriteIndent() { Out.append(size_t(Nesting) * 2, ' '); }

  // The line break after the value is written here, which is why ConvertValue leaves the output at
  // the end of the value's last line.
  void ConvertProperty(int depth) {
    const std::string name = R.ReadPropertyName();
    WriteIndent();
    Out += name;
    Out += " = ";
    ConvertValue(depth + 1);
    Out += NL;
  }

  template <class Units>
  void WriteQuoted(const Units& w) {
    // Units are unsigned bytes or UTF-16 code units. Quoted runs and # codes follow each other
    // directly, as in 'a'#13'b', which NextToken joins into one string again; " +" appears only at
    // a line break.
    const size_t L = w.size();
    if (L == 0) {
      Out += "''";
      return;
    }
    ++Nesting;
    // A string that needs several lines starts on a line of its own, so that its pieces align. One
    // of exactly 64 units stays beside the property name.
    if (L > kLineLength) {
      Out += NL;
      WriteIndent();
    }
    // k is the index of the first unit on the current line. Length is counted in units of the
    // string, not in characters written, so #13 counts as one.
    size_t i = 0, k = 0;
    auto plain = [&](size_t j) { return w[j] >= ' ' && w[j] != '\'' && w[j] < 127; };
    while (i < L) {
      bool lineBreak = false;
      if (plain(i)) {
        Out += '\'';
        do {
          Out += char(w[i]);
          ++i;
        } while (i < L && plain(i) && i - k < kLineLength);
        Out += '\'';
      } else {
        Out += '#';
        // Everything outside printable ASCII is written as a number, so the quoted text stays
        // ASCII: U+20AC becomes #8364. A surrogate pair gives two codes, which AppendUnit stores
        // back one unit at a time.
        Out += std::to_string(unsigned(w[i]));
        ++i;
      }
      if (i - k >= kLineLength) lineBreak = true;
      // No '+' after the last piece, since the parser demands another string behind it. 100 plain
      // units give a line of 64 with " +" and a line of 36.
      if (lineBreak && i < L) {
        Out += " +";
        Out += NL;
        WriteIndent();
        k = i;
      }
    }
    --Nesting;
  }

  void ConvertValue(int depth) {
    if (depth > kMaxDepth) InvalidImage();
    static const char* const kHex = "0123456789ABCDEF";
    // NextValue only looks at the tag. Cases that handle the contents themselves consume it with
    // ReadValue first; the typed Read calls take the tag along with the value.
    switch (R.NextValue()) {
      case vaList:
        R.ReadValue();
        Out += '(';
        ++Nesting;
        while (!R.EndOfList()) {
          Out += NL;
          WriteIndent();
          ConvertValue(depth + 1);
        }
        R.ReadListEnd();
        --Nesting;
        Out += ')';
        break;
      case vaInt8: case vaInt16: case vaInt32: case vaInt64:
        Out += std::to_string(R.ReadInt64());
        break;
      case vaExtended: {
        R.ReadValue();
        Byte ext[10];
        // The ten bytes are taken raw, so the formatter can compare its text against the exact
        // bits.
        R.Read(ext, 10);
        Out += FormatExtended(ext);
        break;
      }
      case vaDouble: {
        // Written like an extended value that holds exactly the double.
        Byte ext[10];
        DoubleToExtended(R.ReadDouble(), ext);
        // No suffix marks a double, so reading this text back stores an extended value of the same
        // number.
        Out += FormatExtended(ext);
        break;
      }
      case vaSingle:
        Out += FormatShortest<float>(R.ReadSingle(), 9, ParseFloat);
        // The suffix is what tells ConvertFloat to store a single again; 'd' and 'c' below do the
        // same for dates and currency.
        Out += 's';
        break;
      case vaDate:
        Out += FormatShortest<double>(R.ReadDate(), 17, ParseDouble);
        Out += 'd';
        break;
      case vaCurrency:
        // The scaled 64-bit integer, as the toolkit writes it.
        Out += std::to_string(R.ReadCurrency());
        Out += 'c';
        break;
      case vaString: case vaLString: {
        const std::string s = R.ReadString();
        // Viewed as unsigned bytes because a plain char may be signed: byte 233 would then be
        // negative and its # code a huge number.
        WriteQuoted(std::span<const unsigned char>(reinterpret_cast<const unsigned char*>(s.data()), s.size()));
        break;
      }
      case vaWString: case vaUTF8String:
        WriteQuoted(R.ReadWideString());
        break;
      case vaIdent: case vaFalse: case vaTrue: case vaNil: case vaNull:
        Out += R.ReadIdent();
        break;
      case vaBinary: {
        const std::vector<Byte> data = R.ReadBinary();
        Out += '{';
        ++Nesting;
        // Each pass writes one line: 40 bytes give a line of 32 and a line of 8. The buffer holds
        // two digits per byte, which is exactly a full line.
        for (size_t i = 0; i < data.size(); i += kBytesPerLine) {
          Out += NL;
          WriteIndent();
          const size_t end = std::min(data.size(), i + kBytesPerLine);
          char line[2 * kBytesPerLine];
          char* p = line;
          for (size_t j = i; j < end; ++j) {
            *p++ = kHex[data[j] >> 4];
            *p++ = kHex[data[j] & 15];
          }
          Out.append(line, size_t(p - line));
        }
        --Nesting;
        Out += '}';
        break;
      }
      case vaSet: {
        const std::vector<std::string> names = R.ReadSetNames();
        Out += '[';
        for (size_t i = 0; i < names.size(); ++i) {
          if (i) Out += ", ";
          Out += names[i];
        }
        Out += ']';
        break;
      }
      case vaCollection:
        R.ReadValue();
        Out += '<';
        ++Nesting;
        while (!R.EndOfList()) {
          Out += NL;
          WriteIndent();
          Out += "item";
          // An integer in front of an item's property list is its optional index. It must be
          // consumed before ReadListBegin.
          if (const TValueType t = R.NextValue(); t == vaInt8 || t == vaInt16 || t == vaInt32) {
            Out += " [";
            Out += std::to_string(R.ReadInteger());
            Out += ']';
          }
          Out += NL;
          R.ReadListBegin();
          ++Nesting;
          while (!R.EndOfList()) ConvertProperty(depth + 1);
          R.ReadListEnd();
          --Nesting;
          WriteIndent();
          // No line break here: the next item starts with its own, and after the last one '>'
          // follows directly, as "end>".
          Out += "end";
        }
        R.ReadListEnd();
        --Nesting;
        Out += '>';
        break;
    }
  }

  TReader& R;
  std::string& Out;
  const char* NL;
  int Nesting = 0;
};

// ---------------------------------------------------------------------------------------------
// Text to binary

enum TToken { toEOF, toSymbol, toString, toInteger, toFloat, toChar };

// Recursive-descent parser that writes binary values as it recognizes them. The Take and Convert
// methods that handle a construct start with its first token current and finish with the token
// after it current. Output is written before the rest of the text has been checked, so the writer
// should lead to a scratch stream, as in TextToBinaryStream.
class TTextToBinary {
public:
  // Skips a byte-order mark, remembers that it was there, and loads the first token, which the
  // parsing methods rely on. Malformed text can therefore raise an error here already.
  TTextToBinary(std::string text, TWriter& writer) : Text(std::move(text)), W(writer) {
    if (Text.size() >= 3 && std::memcmp(Text.data(), kBom, 3) == 0) {
      UTF8 = true;
      Pos = 3;
    }
    NextToken();
  }

  bool HadBom() const { return UTF8; }

  void Convert() {
    W.WriteSignature();
    ConvertObject(0);
  }

  // Filled from the first header parsed, which is the root's; empty until Convert has got that
  // far.
  std::string RootClassName;

private:
  [[noreturn]] void Error(const std::string& message) const {
    // Names the line where the current token began, not the line the scanner has reached.
    throw EParserError("Line " + std::to_string(TokenLine) + ": " + message);
  }

  bool IsObjectKeyword() const {
    return Token == toSymbol && (SameText(TokenText, "object") || SameText(TokenText, "inherited") ||
                                 SameText(TokenText, "inline"));
  }
  bool TokenSymbolIs(std::string_view s) const { return Token == toSymbol && SameText(TokenText, s); }
  // Checks the token kind as well, so a quoted '(' is not taken for a bracket.
  bool TokenIs(char c) const { return Token == toChar && TokenText.size() == 1 && TokenText[0] == c; }
  void CheckChar(char c) const {
    if (!TokenIs(c)) Error(std::string("'") + c + "' expected");
  }
  void CheckSymbol() const {
    if (Token != toSymbol) Error("Identifier expected");
  }

  void SkipBlanks() {
    while (Pos < Text.size()) {
      const char c = Text[Pos];
      if (c == '\n') {
        ++Line;
      } else if (c == '\r') {
        // A lone CR counts as a line end. In a CR LF pair the CR is passed over and the LF does
        // the counting.
        if (Pos + 1 >= Text.size() || Text[Pos + 1] != '\n') ++Line;
      } else if (!(c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0')) {
        break;
      }
      ++Pos;
    }
  }

  // Needs a code of at most 0x10FFFF, which NextToken ensures. Code 128512 (0x1F600) leaves 0xF600
  // after the subtraction and becomes the pair 0xD83D, 0xDE00. Codes below 0x10000 are stored as
  // they are, surrogate halves included.
  void AppendUnit(Integer code) {
    if (code < 0x10000) {
      Units.push_back(char16_t(code));
    } else {
      code -= 0x10000;
      Units.push_back(char16_t(0xD800 + (code >> 10)));
      Units.push_back(char16_t(0xDC00 + (code & 0x3FF)));
    }
  }

  // Raw characters inside quotes: UTF-8 in a text with a byte-order mark, bytes otherwise.
  void AppendRaw(size_t from, size_t to) {
    if (UTF8) {
      for (char16_t u : detail::UTF8ToUTF16(std::string_view(Text).substr(from, to - from))) Units.push_back(u);
    } else {
      // One byte becomes one unit from 0 to 255, so ConvertString can turn the units back into the
      // same bytes.
      for (size_t i = from; i < to; ++i) Units.push_back(char16_t(Byte(Text[i])));
    }
  }

  // Starts at Pos, just behind the previous token, and replaces Token and the fields that belong
  // to its kind. It scans one token and no further, so ConvertBinary can take over the raw text
  // right after '{'.
  void NextToken() {
    SkipBlanks();
    TokenLine = Line;
    TokenText.clear();
    if (Pos >= Text.size()) {
      Token = toEOF;
      return;
    }
    const unsigned char c = Byte(Text[Pos]);
    if (IsIdentStart(c)) {
      const size_t start = Pos;
      ++Pos;
      for (;;) {
        while (Pos < Text.size() && IsIdentChar(Byte(Text[Pos]))) ++Pos;
        // Dotted names (Font.Style, Form2.Button1) are one token.
        if (Pos + 1 < Text.size() && Text[Pos] == '.' && IsIdentStart(Byte(Text[Pos + 1]))) {
          ++Pos;
          continue;
        }
        break;
      }
      TokenText.assign(Text, start, Pos - start);
      Token = toSymbol;
      return;
    }
    if (c == '\'' || c == '#') {
      // Quoted parts and # codes that touch are collected into one token. A blank between them
      // ends it, and only '+' can then continue the string.
      Units.clear();
      for (;;) {
        if (Pos < Text.size() && Text[Pos] == '#') {
          ++Pos;
          Integer code = 0;
          bool any = false;
          if (Pos < Text.size() && Text[Pos] == '$') {
            ++Pos;
            while (Pos < Text.size() && IsHex(Byte(Text[Pos]))) {
              code = code * 16 + HexValue(Byte(Text[Pos++]));
              any = true;
              // Tested after every digit, so code is at most 0x10FFFF before the next
              // multiplication and cannot overflow.
              if (code > 0x10FFFF) Error("Invalid string constant");
            }
          } else {
            while (Pos < Text.size() && IsDigit(Byte(Text[Pos]))) {
              code = code * 10 + (Text[Pos++] - '0');
              any = true;
              if (code > 0x10FFFF) Error("Invalid string constant");
            }
          }
          if (!any) Error("Invalid string constant");
          AppendUnit(code);
        } else if (Pos < Text.size() && Text[Pos] == '\'') {
          ++Pos;
          for (;;) {
            const size_t start = Pos;
            while (Pos < Text.size() && Text[Pos] != '\'' && Text[Pos] != '\r' && Text[Pos] != '\n') ++Pos;
            // A quoted part must close on its own line; longer strings are continued with '+'.
            if (Pos >= Text.size() || Text[Pos] != '\'') Error("Unterminated string");
            AppendRaw(start, Pos);
            ++Pos;
            if (Pos < Text.size() && Text[Pos] == '\'') {  // '' stands for one quote
              Units.push_back(u'\'');
              ++Pos;
              continue;
            }
            break;
          }
        } else {
          break;
        }
      }
      Token = toString;
      return;
    }
    if (c == '$') {
      // The '$' is left out of TokenText; Hex tells TakeInteger how to read the digits.
      const size_t start = ++Pos;
      while (Pos < Text.size() && IsHex(Byte(Text[Pos]))) ++Pos;
      TokenText.assign(Text, start, Pos - start);
      if (TokenText.empty()) Error("Number expected");
      Token = toInteger;
      Hex = true;
      return;
    }
    // A minus sign belongs to a number only when a digit follows directly; otherwise it becomes a
    // toChar token.
    if (IsDigit(c) || (c == '-' && Pos + 1 < Text.size() && IsDigit(Byte(Text[Pos + 1])))) {
      const size_t start = Pos;
      ++Pos;
      Token = toInteger;
      Hex = false;
      while (Pos < Text.size() && IsDigit(Byte(Text[Pos]))) ++Pos;
      // A point needs a digit behind it to be part of the number.
      if (Pos < Text.size() && Text[Pos] == '.' && Pos + 1 < Text.size() && IsDigit(Byte(Text[Pos + 1]))) {
        Token = toFloat;
        ++Pos;
        while (Pos < Text.size() && IsDigit(Byte(Text[Pos]))) ++Pos;
      }
      if (Pos < Text.size() && (Text[Pos] == 'e' || Text[Pos] == 'E')) {
        // Looks ahead with p, so that an 'e' without exponent digits is left unread for the next
        // token.
        size_t p = Pos + 1;
        if (p < Text.size() && (Text[p] == '+' || Text[p] == '-')) ++p;
        if (p < Text.size() && IsDigit(Byte(Text[p]))) {
          Token = toFloat;
          Pos = p;
          while (Pos < Text.size() && IsDigit(Byte(Text[Pos]))) ++Pos;
        }
      }
      TokenText.assign(Text, start, Pos - start);
      // Cleared for each number, or the suffix of an earlier one would still apply.
      FloatType = 0;
      if (Pos < Text.size()) {
        const char s = Text[Pos];
        if (s == 's' || s == 'S' || s == 'c' || s == 'C' || s == 'd' || s == 'D' || s == 'f' || s == 'F') {
          // Setting bit 0x20 lowers the letter. A suffix makes even whole digits a float: 12c is
          // the currency value 12. The suffix itself stays out of TokenText.
          FloatType = char(s | 0x20);
          Token = toFloat;
          ++Pos;
        }
      }
      return;
    }
    // Any other character is passed on singly, and the parsing methods decide whether it fits.
    Token = toChar;
    TokenText.assign(1, char(c));
    ++Pos;
  }

  // An identifier token; stored names hold at most 255 bytes.
  std::string TakeIdent() {
    CheckSymbol();
    if (TokenText.size() > 255) Error("Identifier too long");
    // Copied first, because NextToken clears TokenText.
    std::string s = TokenText;
    NextToken();
    return s;
  }

  // Reads the whole header before writing any of it: the child position comes last in the text but
  // belongs to the prefix, which is first in the binary form, and class and object name change
  // places.
  void ConvertHeader() {
    if (!IsObjectKeyword()) Error("'object', 'inherited' or 'inline' expected");
    TFilerFlags flags = 0;
    if (SameText(TokenText, "inherited")) flags |= ffInherited;
    else if (SameText(TokenText, "inline")) flags |= ffInline;
    NextToken();
    std::string objectName = TakeIdent();
    std::string className;
    if (TokenIs(':')) {
      NextToken();
      className = TakeIdent();
    } else {
      // A single identifier is the class of an unnamed object, as in "object TForm1".
      className = std::move(objectName);
      objectName.clear();
    }
    Integer childPos = 0;
    if (TokenIs('[')) {
      NextToken();
      if (Token != toInteger) Error("Number expected");
      childPos = Integer(TakeInteger());
      CheckChar(']');
      NextToken();
      flags |= ffChildPos;
    }
    // Children find the name already set, so the root's class stays.
    if (RootClassName.empty()) RootClassName = className;
    W.WritePrefix(flags, childPos);
    W.WriteClassName(className);
    W.WriteStr(objectName);
  }

  // Whether '=' follows the current token, which makes a keyword a property name.
  bool BeforeEquals() {
    // Scans ahead in the raw text without replacing the current token. SkipBlanks may pass line
    // ends, so Line has to be restored together with Pos.
    const size_t savedPos = Pos;
    const int savedLine = Line;
    SkipBlanks();
    const bool equals = Pos < Text.size() && Text[Pos] == '=';
    Pos = savedPos;
    Line = savedLine;
    return equals;
  }
  // An object keyword starts a child unless it is a property name ("Inline = True").
  bool AtChild() { return IsObjectKeyword() && !BeforeEquals(); }
  // A property may be called End: in "End = 5" the word does not close the object.
  bool AtEnd() { return TokenSymbolIs("end") && !BeforeEquals(); }

  void ConvertObject(int depth) {
    if (depth > kMaxDepth) Error("Objects nested too deeply");
    ConvertHeader();
    // Properties must come before children. Once a child has been read, only another child or
    // "end" is accepted.
    while (!AtEnd() && !AtChild()) {
      if (Token == toEOF) Error("'end' expected");
      ConvertProperty(depth);
    }
    // Closes the property list and must be written even if it is empty, since readers expect both
    // lists. The marker after the loop closes the children.
    W.WriteListEnd();
    while (AtChild()) ConvertObject(depth + 1);
    W.WriteListEnd();
    if (!TokenSymbolIs("end")) Error("'end' expected");
    NextToken();
  }

  void ConvertProperty(int depth) {
    const std::string name = TakeIdent();
    W.WriteStr(name);
    CheckChar('=');
    NextToken();
    // Depth grows through values and objects alike, in the same steps as in TBinaryToText, so both
    // directions refuse the same nesting.
    ConvertValue(depth + 1);
  }

  // Builds the magnitude unsigned and applies the sign afterwards, which lets the lowest Int64
  // through although its magnitude does not fit in Int64.
  Int64 TakeInteger() {
    const std::string& s = TokenText;
    UInt64 v = 0;
    const bool negative = !Hex && s[0] == '-';
    for (size_t i = negative ? 1 : 0; i < s.size(); ++i) {
      const unsigned d = unsigned(Hex ? HexValue(Byte(s[i])) : s[i] - '0');
      const unsigned base = Hex ? 16 : 10;
      // Tested before multiplying: v * base + d fits exactly when v <= (max - d) / base.
      if (v > (std::numeric_limits<UInt64>::max() - d) / base) Error("'" + s + "' is not a valid integer value");
      v = v * base + d;
    }
    Int64 result;
    // The number of digits decides, leading zeros included: $FFFFFFFF is -1, while $0FFFFFFFF has
    // nine digits and is 4294967295.
    if (Hex) {
      // Hexadecimal up to 8 digits is a 32-bit pattern ($FFFFFFFF = -1), as the toolkit reads it.
      if (s.size() <= 8) result = Int64(Integer(Cardinal(v)));
      else result = Int64(v);
    } else if (negative) {
      if (v > UInt64(1) << 63) Error("'" + s + "' is not a valid integer value");
      // Unsigned subtraction wraps instead of overflowing, so a magnitude of 2^63 becomes
      // -9223372036854775808.
      result = Int64(0 - v);
    } else {
      if (v > UInt64(std::numeric_limits<Int64>::max())) Error("'" + s + "' is not a valid integer value");
      result = Int64(v);
    }
    NextToken();
    return result;
  }

  void ConvertFloat() {
    const std::string s = TokenText;
    const char type = FloatType;
    errno = 0;
    switch (type) {
      case 's': {
        const float v = std::strtof(s.c_str(), nullptr);
        // 1e39s is beyond the largest float, about 3.4e38, and is refused here.
        if (std::isinf(v)) Error("Invalid floating point value '" + s + "'");
        W.WriteSingle(v);
        break;
      }
      case 'd': {
        const double v = std::strtod(s.c_str(), nullptr);
        if (std::isinf(v)) Error("Invalid floating point value '" + s + "'");
        W.WriteDate(v);
        break;
      }
      case 'c': {
        // The scaled integer; a fraction is rounded to the nearest unit.
        const long double v = std::strtold(s.c_str(), nullptr);
        // The limit lies a little below 2^63, about 9.22e18, so the conversion to Int64 stays in
        // range.
        if (!(std::fabs(v) < 9.2e18L)) Error("Invalid floating point value '" + s + "'");
        W.WriteCurrency(Int64(std::nearbyint(v)));
        break;
      }
      // Reached by numbers without a suffix and by those with 'f'.
      default: {
        // A literal beyond the type's range would turn into infinity, which the text form
        // writes back as the identifier INF: every float type refuses it rather than change
        // the value's type.
        const long double v = std::strtold(s.c_str(), nullptr);
        if (std::isinf(v)) Error("Invalid floating point value '" + s + "'");
        Byte ext[10];
        LongDoubleToExtended(v, ext);
        // Tag and ten raw bytes are written directly, the same layout that the vaExtended case of
        // TBinaryToText reads.
        const Byte tag = vaExtended;
        W.Write(&tag, 1);
        W.Write(ext, 10);
        break;
      }
    }
    NextToken();
  }

  void ConvertString() {
    // Copied because the next string token reuses Units.
    std::u16string all = Units;
    NextToken();
    while (TokenIs('+')) {
      NextToken();
      if (Token != toString) Error("String expected");
      all += Units;
      NextToken();
    }
    // One unit above 255 makes the whole string wide. An empty string counts as narrow.
    bool narrow = true;
    for (const char16_t u : all)
      if (u > 0xFF) narrow = false;
    if (narrow) {
      std::string bytes(all.size(), '\0');
      for (size_t i = 0; i < all.size(); ++i) bytes[i] = char(Byte(all[i]));
      W.WriteString(bytes);
    } else {
      W.WriteWideString(all);
    }
  }

  void ConvertBinary() {
    // Pos is just behind '{'.
    std::vector<Byte> data;
    // The first digit of a pair still waiting for its second, or -1 when there is none.
    int high = -1;
    for (;;) {
      if (Pos >= Text.size()) {
        // TokenLine still points at the '{', so it is moved to the line where the data went wrong
        // before the error is raised.
        TokenLine = Line;
        Error("Invalid binary value");
      }
      // Whole pairs of digits, the bulk of a line, go through a table.
      while (high < 0 && Pos + 1 < Text.size() && kHexValue[Byte(Text[Pos])] >= 0 &&
             kHexValue[Byte(Text[Pos + 1])] >= 0) {
        data.push_back(Byte(kHexValue[Byte(Text[Pos])] * 16 + kHexValue[Byte(Text[Pos + 1])]));
        Pos += 2;
      }
      // Goes back to the check at the top of the loop, which reports the missing '}'.
      if (Pos >= Text.size()) continue;
      const char c = Text[Pos++];
      if (c == '}') break;
      if (c == '\n') {
        ++Line;
        continue;
      }
      if (c == '\r') {
        if (Pos >= Text.size() || Text[Pos] != '\n') ++Line;
        continue;
      }
      if (c == ' ' || c == '\t') continue;
      if (!IsHex(Byte(c))) {
        TokenLine = Line;
        Error("Invalid binary value");
      }
      // Handles pairs split by blanks or a line end: an A at the end of one line and a 5 on the
      // next make 10 * 16 + 5 = 165.
      if (high < 0) {
        high = HexValue(Byte(c));
      } else {
        data.push_back(Byte(high * 16 + HexValue(Byte(c))));
        high = -1;
      }
    }
    // The '}' came after an odd number of digits.
    if (high >= 0) {
      TokenLine = Line;
      Error("Invalid binary value");
    }
    W.WriteBinary(data);
    // Normal scanning resumes here, with Pos just behind the '}'.
    NextToken();
  }

  // inList is set for the direct elements of a '(' list. It does not pass into a collection there,
  // whose properties start again with false.
  void ConvertValue(int depth, bool inList = false) {
    if (depth > kMaxDepth) Error("Values nested too deeply");
    switch (Token) {
      case toInteger: W.WriteInteger(TakeInteger()); return;
      case toFloat: ConvertFloat(); return;
      case toString: ConvertString(); return;
      case toSymbol:
        // In a list the Null tag would end the list, so Null is stored as an identifier there.
        if (inList && SameText(TokenText, "Null")) {
          W.WriteValue(vaIdent);
          W.WriteStr(TakeIdent());
        } else {
          W.WriteIdent(TakeIdent());
        }
        return;
      default: break;
    }
    if (TokenIs('[')) {
      NextToken();
      std::vector<std::string> names;
      if (!TokenIs(']')) {
        for (;;) {
          // Numbers are accepted beside names and stored as text, under the same 255-byte limit
          // that TakeIdent applies.
          if (Token != toSymbol && Token != toInteger) Error("Identifier expected");
          if (TokenText.empty() || TokenText.size() > 255) Error("Identifier expected");
          names.push_back(TokenText);
          NextToken();
          if (TokenIs(']')) break;
          CheckChar(',');
          NextToken();
        }
      }
      NextToken();
      W.WriteSetNames(names);
    } else if (TokenIs('(')) {
      NextToken();
      W.WriteListBegin();
      // Elements follow each other without commas. The check for the end of the text gives an
      // unclosed list its own message.
      while (!TokenIs(')')) {
        if (Token == toEOF) Error("')' expected");
        ConvertValue(depth + 1, true);
      }
      NextToken();
      W.WriteListEnd();
    } else if (TokenIs('{')) {
      ConvertBinary();
    } else if (TokenIs('<')) {
      NextToken();
      W.WriteValue(vaCollection);
      while (!TokenIs('>')) {
        if (!TokenSymbolIs("item")) Error("'item' expected");
        NextToken();
        // The optional index goes in front of the item's list, where the vaCollection case of
        // TBinaryToText looks for it.
        if (TokenIs('[')) {
          NextToken();
          if (Token != toInteger) Error("Number expected");
          W.WriteInteger(Integer(TakeInteger()));
          CheckChar(']');
          NextToken();
        }
        W.WriteListBegin();
        while (!AtEnd()) {
          if (Token == toEOF) Error("'end' expected");
          ConvertProperty(depth + 1);
        }
        // Steps over the item's "end"; the next token is another "item" or the closing '>'.
        NextToken();
        W.WriteListEnd();
      }
      NextToken();
      W.WriteListEnd();
    } else {
      Error("Invalid property value");
    }
  }

  std::string Text;
  TWriter& W;
  // Offset of the first character behind the current token.
  size_t Pos = 0;
  int Line = 1;
  int TokenLine = 1;
  bool UTF8 = false;
  TToken Token = toEOF;
  std::string TokenText;
  // Contents of the current string token, in UTF-16 units; left over from an earlier one when
  // Token is not toString.
  std::u16string Units;
  bool Hex = false;
  // Lower-case suffix of the current number, one of 's', 'c', 'd' and 'f', or 0 for none.
  char FloatType = 0;
};

// Starts at the current position and takes chunks until Read returns nothing more, so short reads
// are fine.
std::string ReadRest(TStream& Input) {
  std::string text;
  char chunk[65536];
  for (;;) {
    const Int64 n = Input.Read(chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, size_t(n));
  }
  return text;
}

// Walks one component (prefix, names, properties, children) to find where it ends.
void SkipComponent(TReader& reader, int depth) {
  if (depth > kMaxDepth) InvalidImage();
  TFilerFlags flags = 0;
  Integer childPos = 0;
  reader.ReadPrefix(flags, childPos);
  reader.ReadStr();
  reader.ReadStr();
  while (!reader.EndOfList()) {
    // Property names and values are passed over; an error from the reader is how a malformed
    // stream shows.
    reader.ReadStr();
    reader.SkipValue();
  }
  reader.ReadListEnd();
  while (!reader.EndOfList()) SkipComponent(reader, depth + 1);
  reader.ReadListEnd();
}

// Copies one whole component stream from Input's position, checking its structure.
void CopyComponentStream(TStream& Input, TMemoryStream& Output) {
  const Int64 start = Input.Position();
  Int64 end = 0;
  {
    // The first pass finds where the component ends. The reader's scope closes before Input is
    // moved back, and the bytes are then copied unchanged. What follows the component is not
    // copied, and Output stays empty if the walk fails.
    TReader reader(Input, 4096);
    reader.ReadSignature();
    SkipComponent(reader, 0);
    end = reader.Position();
  }
  Input.SetPosition(start);
  Output.CopyFrom(Input, end - start);
}

std::string RootClassOf(const TMemoryStream& stream) {
  // Reads from a copy, which leaves the caller's stream and its position alone.
  TMemoryStream copy(stream.Bytes());
  TReader reader(copy, 4096);
  reader.ReadSignature();
  TFilerFlags flags = 0;
  Integer childPos = 0;
  reader.ReadPrefix(flags, childPos);
  return reader.ReadStr();
}

void TextToBinaryStream(TStream& Input, TMemoryStream& binary, TStreamOriginalFormat* format,
                        std::string* rootClass) {
  TWriter writer(binary, 4096);
  TTextToBinary parser(ReadRest(Input), writer);
  parser.Convert();
  // Buffered bytes must reach the stream before the caller looks at it. The stream is left
  // positioned at its end, so callers that read it rewind it first.
  writer.FlushBuffer();
  if (format) *format = parser.HadBom() ? sofUTF8Text : sofText;
  if (rootClass) *rootClass = parser.RootClassName;
}

}  // namespace

// ---------------------------------------------------------------------------------------------

void ObjectBinaryToText(TStream& Input, TStream& Output, const TObjectTextOptions& Options) {
  std::string text;
  if (Options.UTF8Bom) text.append(reinterpret_cast<const char*>(kBom), 3);
  {
    // The whole text is built before Output is touched, so a stream that breaks off halfway writes
    // nothing.
    TReader reader(Input, 4096);
    reader.ReadSignature();
    TBinaryToText converter(reader, text, Options.LineBreak);
    converter.ConvertObject(0);
  }
  Output.WriteBuffer(text.data(), Int64(text.size()));
}

void ObjectBinaryToText(TStream& Input, TStream& Output, TStreamOriginalFormat Format) {
  TObjectTextOptions options;
  options.UTF8Bom = Format == sofUTF8Text;
  ObjectBinaryToText(Input, Output, options);
}

void ObjectTextToBinary(TStream& Input, TStream& Output, TStreamOriginalFormat& Format) {
  TMemoryStream binary;
  TextToBinaryStream(Input, binary, &Format, nullptr);
  // Reached only when the whole text has been parsed.
  CopyAll(binary, Output);
}

void ObjectTextToBinary(TStream& Input, TStream& Output) {
  TStreamOriginalFormat format = sofUnknown;
  ObjectTextToBinary(Input, Output, format);
}

// Leaves Input at the first payload byte and returns the payload's length. Whether that many bytes
// are present is for the caller to check, as ObjectResourceToBinary does.
Int64 ReadResourceHeader(TStream& Input, std::string* ResourceName) {
  Byte head[3];
  if (Input.Read(head, 3) != 3 || std::memcmp(head, kResourceType, 3) != 0) InvalidImage();
  std::string name;
  for (;;) {
    char c = 0;
    if (Input.Read(&c, 1) != 1) InvalidImage();
    if (c == '\0') break;
    // Bounds the name when damaged input has no terminating zero byte.
    if (name.size() >= kMaxResourceName) InvalidImage();
    name += c;
  }
  Byte rest[6];
  if (Input.Read(rest, 6) != 6) InvalidImage();
  // The size sits behind the two flag bytes, lowest byte first: 2C 01 00 00 is 44 + 256 = 300.
  // Widening to Int64 before shifting keeps sizes of 2^31 and more positive.
  const Int64 size = Int64(rest[2]) | Int64(rest[3]) << 8 | Int64(rest[4]) << 16 | Int64(rest[5]) << 24;
  if (ResourceName) *ResourceName = std::move(name);
  return size;
}

void WriteResourceHeader(TStream& Output, std::string_view ResourceName, Cardinal Size) {
  std::string head(reinterpret_cast<const char*>(kResourceType), 3);
  head += ResourceName;
  head += '\0';
  head += char(kResourceFlags & 0xFF);
  head += char(kResourceFlags >> 8);
  for (int i = 0; i < 4; ++i) head += char((Size >> (8 * i)) & 0xFF);
  Output.WriteBuffer(head.data(), Int64(head.size()));
}

void ObjectResourceToBinary(TStream& Input, TStream& Output) {
  const Int64 size = ReadResourceHeader(Input);
  // Checked before copying, so a header that claims more than the input holds writes nothing to
  // Output.
  if (Input.Size() - Input.Position() < size) throw EReadError("Stream read error");
  Output.CopyFrom(Input, size);
}

void ObjectResourceToText(TStream& Input, TStream& Output, const TObjectTextOptions& Options) {
  // The payload is converted on its own, so a damaged stream cannot run into what follows it.
  TMemoryStream payload;
  ObjectResourceToBinary(Input, payload);
  payload.SetPosition(0);
  ObjectBinaryToText(payload, Output, Options);
}

void ObjectBinaryToResource(TStream& Input, TStream& Output) {
  TMemoryStream binary;
  // Copies just the component, checked for structure, so the size in the header matches the
  // payload exactly.
  CopyComponentStream(Input, binary);
  // The header's size field has 32 bits.
  if (binary.Size() > Int64(std::numeric_limits<Cardinal>::max())) throw EWriteError("Stream write error");
  TMemoryStream out;
  // The resource is named after the root's class in upper case: TMainForm gives TMAINFORM.
  WriteResourceHeader(out, UpperAscii(RootClassOf(binary)), Cardinal(binary.Size()));
  CopyAll(binary, out);
  CopyAll(out, Output);
}

void ObjectTextToResource(TStream& Input, TStream& Output) {
  TMemoryStream binary;
  std::string rootClass;
  // The parser already knows the root's class, so the binary form need not be read again for it.
  TextToBinaryStream(Input, binary, nullptr, &rootClass);
  if (binary.Size() > Int64(std::numeric_limits<Cardinal>::max())) throw EWriteError("Stream write error");
  TMemoryStream out;
  WriteResourceHeader(out, UpperAscii(rootClass), Cardinal(binary.Size()));
  CopyAll(binary, out);
  CopyAll(out, Output);
}

// Decides from at most 64 bytes and puts the position back, so the caller can convert from the
// same place.
TFormStreamFormat DetectFormFormat(TStream& Stream) {
  const Int64 pos = Stream.Position();
  Byte head[64] = {};
  const Int64 n = Stream.Read(head, sizeof head);
  Stream.SetPosition(pos);
  if (n >= 3 && std::memcmp(head, kResourceType, 3) == 0) return fsResource;
  if (n >= 4 && std::memcmp(head, kFilerSignature, 4) == 0) return fsBinary;
  Int64 i = 0;
  bool bom = false;
  if (n >= 3 && std::memcmp(head, kBom, 3) == 0) {
    bom = true;
    i = 3;
  }
  while (i < n && (head[i] == ' ' || head[i] == '\t' || head[i] == '\r' || head[i] == '\n')) ++i;
  const std::string_view rest(reinterpret_cast<const char*>(head + i), size_t(n - i));
  for (std::string_view keyword : {"object", "inherited", "inline"}) {
    // Requires a character behind the keyword that cannot continue an identifier, so "objects"
    // does not match. After 57 blanks, "object" and one more byte still fit in the 64 bytes; after
    // 58 the answer is fsUnknown.
    if (rest.size() > keyword.size() && SameText(rest.substr(0, keyword.size()), keyword) &&
        !IsIdentChar(Byte(rest[keyword.size()])))
      return bom ? fsUTF8Text : fsText;
  }
  return fsUnknown;
}

TStreamOriginalFormat TestStreamFormat(TStream& Stream) {
  switch (DetectFormFormat(Stream)) {
    // A resource counts as binary here, since the result has no value of its own for it.
    case fsBinary: case fsResource: return sofBinary;
    case fsText: return sofText;
    case fsUTF8Text: return sofUTF8Text;
    default: return sofUnknown;
  }
}

void FormToText(TStream& Input, TStream& Output, TLineBreak LineBreak) {
  TObjectTextOptions options;
  options.LineBreak = LineBreak;
  switch (DetectFormFormat(Input)) {
    case fsResource: ObjectResourceToText(Input, Output, options); return;
    case fsBinary: ObjectBinaryToText(Input, Output, options); return;
    case fsText: case fsUTF8Text: {
      // Text is parsed and written again, which checks it and gives it the standard layout.
      TMemoryStream binary;
      TStreamOriginalFormat format = sofText;
      TextToBinaryStream(Input, binary, &format, nullptr);
      binary.SetPosition(0);
      // Text that came with a byte-order mark gets one again.
      options.UTF8Bom = format == sofUTF8Text;
      ObjectBinaryToText(binary, Output, options);
      return;
    }
    default: InvalidImage();
  }
}

void FormToBinary(TStream& Input, TStream& Output, bool Resource) {
  TMemoryStream binary;
  switch (DetectFormFormat(Input)) {
    case fsResource: {
      TMemoryStream payload;
      ObjectResourceToBinary(Input, payload);
      payload.SetPosition(0);
      // The payload is walked as well, so bytes behind the component but within the resource's
      // stated size are dropped.
      CopyComponentStream(payload, binary);
      break;
    }
    case fsBinary: CopyComponentStream(Input, binary); break;
    case fsText: case fsUTF8Text: TextToBinaryStream(Input, binary, nullptr, nullptr); break;
    default: InvalidImage();
  }
  if (Resource) {
    // ObjectBinaryToResource reads from the current position, which is at the end after writing.
    // The other branch needs no rewind because CopyAll starts from the beginning of the buffer.
    binary.SetPosition(0);
    ObjectBinaryToResource(binary, Output);
  } else {
    CopyAll(binary, Output);
  }
}

}  // namespace veneer
