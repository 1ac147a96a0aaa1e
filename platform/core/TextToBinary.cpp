// The text form parsed into the binary component stream.

#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <array>
#include <cstring>
#include <limits>

#include "platform/core/Filer.h"
#include "platform/core/FilerTypes.h"
#include "platform/core/ObjectText.h"
#include "platform/core/ObjectTextPrivate.h"
#include "platform/core/SysUtils.h"

namespace veneer {

namespace {

using namespace objecttext;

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

// Expects a character that IsHex has accepted and gives no error value for others. Lower-case
// letters have the highest codes of the three ranges, so they are tested before the upper-case
// fallback; 'b' and 'B' both give 11.
int HexValue(unsigned char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a') return c - 'a' + 10;
  return c - 'A' + 10;
}


// A toString token carries its content in Units and leaves TokenText empty; the other kinds use
// TokenText. Every character that starts no other token becomes a toChar of its own.
enum TToken { toEOF, toSymbol, toString, toInteger, toFloat, toChar };

// A recursive parser with one token of lookahead that writes to W while it reads. Each Convert
// method for a construct expects its first token to be current and leaves the token behind it
// current. Since output precedes the rest of the parse, an error leaves a partial stream in the
// writer.
class TTextToBinary {
public:
  TTextToBinary(std::string text, TWriter& writer, std::vector<TTextFormObject>* layout = nullptr)
      : Text(std::move(text)), W(writer), Layout(layout) {
    if (Text.size() >= 3 && std::memcmp(Text.data(), kBom, 3) == 0) {
      UTF8 = true;
      Pos = 3;
    }
    // The first token is read last, because Pos must already be behind the mark and UTF8 must be
    // set before any string is decoded.
    NextToken();
  }

  bool HadBom() const { return UTF8; }

  // Converts a single root object. The token behind its closing 'end' is read but not examined.
  void Convert() {
    W.WriteSignature();
    ConvertObject(0);
  }

  // Filled by the first header converted, which is the outermost object's; the headers of children
  // find it non-empty and leave it alone.
  std::string RootClassName;

private:
  // Reports the line where the current token starts, not where reading stopped. Code that scans
  // past the token has to move TokenLine first, as ConvertBinary does.
  [[noreturn]] void Error(const std::string& message) const {
    throw EParserError("Line " + std::to_string(TokenLine) + ": " + message);
  }

  bool IsObjectKeyword() const {
    return Token == toSymbol && (SameText(TokenText, "object") || SameText(TokenText, "inherited") ||
                                 SameText(TokenText, "inline"));
  }
  bool TokenSymbolIs(std::string_view s) const { return Token == toSymbol && SameText(TokenText, s); }
  // The kind is tested too, so that a one-letter identifier or a digit can't be mistaken for
  // punctuation.
  bool TokenIs(char c) const { return Token == toChar && TokenText.size() == 1 && TokenText[0] == c; }
  void CheckChar(char c) const {
    if (!TokenIs(c)) Error(std::string("'") + c + "' expected");
  }
  void CheckSymbol() const {
    if (Token != toSymbol) Error("Identifier expected");
  }

  // Counts line ends while skipping. A CR directly before LF is not counted, so CR LF adds one
  // line, as does a lone CR or a lone LF. A zero byte counts as blank.
  void SkipBlanks() {
    while (Pos < Text.size()) {
      const char c = Text[Pos];
      if (c == '\n') {
        ++Line;
      } else if (c == '\r') {
        if (Pos + 1 >= Text.size() || Text[Pos + 1] != '\n') ++Line;
      } else if (!(c == ' ' || c == '\t' || c == '\f' || c == '\v' || c == '\0')) {
        break;
      }
      ++Pos;
    }
  }

  // Splits codes above 0xFFFF into a surrogate pair: 0x1F600 less 0x10000 is 0xF600, which gives
  // 0xD83D and 0xDE00. Callers keep the code at or below 0x10FFFF, so both halves stay in their
  // ranges.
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
      for (size_t i = from; i < to; ++i) Units.push_back(char16_t(Byte(Text[i])));
    }
  }

  void NextToken() {
    // Taken before the blanks are skipped, so that a span ending at PrevEnd excludes the white
    // space and line breaks behind the previous token.
    PrevEnd = Pos;
    SkipBlanks();
    TokenStart = Pos;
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
      // A dot joins the name only when an identifier can start right behind it; otherwise the
      // token ends before the dot.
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
    // Quoted runs and # codes that touch form one token: 'A'#13#10'B' yields four units. A blank
    // between them ends the token, and further pieces then need a '+'.
    if (c == '\'' || c == '#') {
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
              // Tested after each digit, so the code can't overflow however many digits follow.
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
            // A quoted run may not cross a line end; longer strings are continued with '+' and
            // joined in ConvertString.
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
      // The '$' stays out of TokenText, so Hex is what tells TakeInteger how to read the digits.
      const size_t start = ++Pos;
      while (Pos < Text.size() && IsHex(Byte(Text[Pos]))) ++Pos;
      TokenText.assign(Text, start, Pos - start);
      if (TokenText.empty()) Error("Number expected");
      Token = toInteger;
      Hex = true;
      return;
    }
    // A minus belongs to the number only if a digit follows directly; otherwise it becomes a
    // toChar token.
    if (IsDigit(c) || (c == '-' && Pos + 1 < Text.size() && IsDigit(Byte(Text[Pos + 1])))) {
      const size_t start = Pos;
      ++Pos;
      Token = toInteger;
      Hex = false;
      while (Pos < Text.size() && IsDigit(Byte(Text[Pos]))) ++Pos;
      // The point needs a digit behind it, so "1." is the integer 1 followed by a separate '.'
      // token.
      if (Pos < Text.size() && Text[Pos] == '.' && Pos + 1 < Text.size() && IsDigit(Byte(Text[Pos + 1]))) {
        Token = toFloat;
        ++Pos;
        while (Pos < Text.size() && IsDigit(Byte(Text[Pos]))) ++Pos;
      }
      if (Pos < Text.size() && (Text[Pos] == 'e' || Text[Pos] == 'E')) {
        // Looks ahead with p and moves Pos only once a digit is found. In "1e+" the number
        // therefore ends before the 'e'.
        size_t p = Pos + 1;
        if (p < Text.size() && (Text[p] == '+' || Text[p] == '-')) ++p;
        if (p < Text.size() && IsDigit(Byte(Text[p]))) {
          Token = toFloat;
          Pos = p;
          while (Pos < Text.size() && IsDigit(Byte(Text[Pos]))) ++Pos;
        }
      }
      TokenText.assign(Text, start, Pos - start);
      FloatType = 0;
      if (Pos < Text.size()) {
        const char s = Text[Pos];
        // A type suffix makes even a whole number a float: "12c" is toFloat with type 'c'.
        // TokenText was assigned before this, so it holds the digits without the suffix. Setting
        // bit 0x20 folds the letter to lower case.
        if (s == 's' || s == 'S' || s == 'c' || s == 'C' || s == 'd' || s == 'D' || s == 'f' || s == 'F') {
          FloatType = char(s | 0x20);
          Token = toFloat;
          ++Pos;
        }
      }
      return;
    }
    Token = toChar;
    TokenText.assign(1, char(c));
    ++Pos;
  }

  // An identifier token; stored names hold at most 255 bytes.
  std::string TakeIdent() {
    CheckSymbol();
    if (TokenText.size() > 255) Error("Identifier too long");
    // Copied before NextToken, which clears TokenText.
    std::string s = TokenText;
    NextToken();
    return s;
  }

  // Reads "object Name: Class [3]", where the name and the bracketed position are optional.
  // Nothing is written until the whole header is parsed, because the stream wants the flags and
  // position first and the class before the name.
  void ConvertHeader(TTextFormObject* span) {
    if (!IsObjectKeyword()) Error("'object', 'inherited' or 'inline' expected");
    if (span) span->HeaderStart = TokenStart, span->HeaderLine = TokenLine;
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
      // Without a colon the only identifier is the class, and the object has no name.
      className = std::move(objectName);
      objectName.clear();
    }
    Integer childPos = 0;
    if (TokenIs('[')) {
      NextToken();
      if (Token != toInteger) Error("Number expected");
      // TakeInteger has already moved on to the next token, so the bracket can be checked at once.
      childPos = Integer(TakeInteger());
      CheckChar(']');
      NextToken();
      flags |= ffChildPos;
    }
    if (RootClassName.empty()) RootClassName = className;
    // The token behind the header is current by now, so PrevEnd lies just behind the class name or
    // the ']'.
    if (span) span->HeaderEnd = PrevEnd, span->Name = objectName, span->ClassName = className;
    W.WritePrefix(flags, childPos);
    W.WriteClassName(className);
    W.WriteStr(objectName);
  }

  // Whether '=' follows the current token, which makes a keyword a property name.
  bool BeforeEquals() {
    const size_t savedPos = Pos;
    // Line is restored together with Pos; otherwise line breaks skipped here would be counted
    // again by the next NextToken.
    const int savedLine = Line;
    SkipBlanks();
    const bool equals = Pos < Text.size() && Text[Pos] == '=';
    Pos = savedPos;
    Line = savedLine;
    return equals;
  }
  // An object keyword starts a child unless it is a property name ("Inline = True").
  bool AtChild() { return IsObjectKeyword() && !BeforeEquals(); }
  // Lets a property be called End: "End = 5" is a property, while a bare "end" closes the object
  // or item.
  bool AtEnd() { return TokenSymbolIs("end") && !BeforeEquals(); }

  // Writes the header, the properties, a list end, the children and a second list end, so both
  // ends appear even when a list is empty. Properties must precede children: one found after a
  // child fails with "'end' expected".
  void ConvertObject(int depth) {
    // Bounds the recursion, so deeply nested input ends in a parser error instead of exhausting
    // the stack.
    if (depth > kMaxDepth) Error("Objects nested too deeply");
    // The object's place in the layout; an index, since its children add to the layout too.
    const size_t index = Layout ? Layout->size() : 0;
    if (Layout) Layout->emplace_back();
    // The pointer holds for this call because ConvertHeader adds nothing to the layout. Later
    // accesses go through the index again, since a child's entry may reallocate the vector.
    ConvertHeader(Layout ? &(*Layout)[index] : nullptr);
    while (!AtEnd() && !AtChild()) {
      if (Token == toEOF) Error("'end' expected");
      TTextFormProperty property;
      ConvertProperty(depth, Layout ? &property : nullptr);
      if (Layout) (*Layout)[index].Properties.push_back(std::move(property));
    }
    W.WriteListEnd();
    // Recorded only when a child follows, while its keyword is still the current token.
    if (Layout && AtChild()) (*Layout)[index].FirstChildStart = TokenStart;
    while (AtChild()) ConvertObject(depth + 1);
    W.WriteListEnd();
    if (!TokenSymbolIs("end")) Error("'end' expected");
    NextToken();
  }

  // Writes the name before the '=' is checked, then the value. A dotted name arrives as one token
  // and is stored as one string.
  void ConvertProperty(int depth, TTextFormProperty* span = nullptr) {
    if (span) span->NameStart = TokenStart;
    std::string name = TakeIdent();
    W.WriteStr(name);
    CheckChar('=');
    NextToken();
    if (span) span->ValueStart = TokenStart;
    ConvertValue(depth + 1);
    // ConvertValue has read the token behind the value, so PrevEnd marks the value's own end
    // without trailing blanks.
    if (span) span->ValueEnd = PrevEnd, span->Name = std::move(name);
  }

  // Gathers the magnitude in unsigned 64 bits and applies the sign and the signed range
  // afterwards. On success it moves to the next token.
  Int64 TakeInteger() {
    const std::string& s = TokenText;
    UInt64 v = 0;
    const bool negative = !Hex && s[0] == '-';
    for (size_t i = negative ? 1 : 0; i < s.size(); ++i) {
      const unsigned d = unsigned(Hex ? HexValue(Byte(s[i])) : s[i] - '0');
      const unsigned base = Hex ? 16 : 10;
      // Rearranged from v * base + d > max, so the test itself can't overflow.
      if (v > (std::numeric_limits<UInt64>::max() - d) / base) Error("'" + s + "' is not a valid integer value");
      v = v * base + d;
    }
    Int64 result;
    // The number of digits decides, not the value: $0FFFFFFFF has nine digits and gives
    // 4294967295, where the eight-digit form gives -1.
    if (Hex) {
      // Hexadecimal up to 8 digits is a 32-bit pattern ($FFFFFFFF = -1), as the toolkit reads it.
      if (s.size() <= 8) result = Int64(Integer(Cardinal(v)));
      else result = Int64(v);
    } else if (negative) {
      // The negative range reaches one further than the positive, to 2^63. The subtraction is done
      // unsigned, so that lowest value needs no signed negation that would overflow.
      if (v > UInt64(1) << 63) Error("'" + s + "' is not a valid integer value");
      result = Int64(0 - v);
    } else {
      if (v > UInt64(std::numeric_limits<Int64>::max())) Error("'" + s + "' is not a valid integer value");
      result = Int64(v);
    }
    NextToken();
    return result;
  }

  // The suffix selects the stored type: 's' single, 'd' date, 'c' currency, and extended without
  // one.
  void ConvertFloat() {
    const std::string s = TokenText;
    const char type = FloatType;
    errno = 0;
    switch (type) {
      case 's': {
        const float v = std::strtof(s.c_str(), nullptr);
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
        // The bound lies just under the largest Int64, about 9.223e18, so the conversion below
        // can't overflow.
        if (!(std::fabs(v) < 9.2e18L)) Error("Invalid floating point value '" + s + "'");
        // In the default rounding mode a half goes to the even neighbour: 12344.5 becomes 12344
        // and 12345.5 becomes 12346.
        W.WriteCurrency(Int64(std::nearbyint(v)));
        break;
      }
      default: {
        // A literal beyond the type's range would turn into infinity, which the text form
        // writes back as the identifier INF: every float type refuses it rather than change
        // the value's type.
        const long double v = std::strtold(s.c_str(), nullptr);
        if (std::isinf(v)) Error("Invalid floating point value '" + s + "'");
        Byte ext[10];
        // The value is put into its ten-byte form here, so the tag is written by hand in front of
        // it.
        LongDoubleToExtended(v, ext);
        const Byte tag = vaExtended;
        W.Write(&tag, 1);
        W.Write(ext, 10);
        break;
      }
    }
    NextToken();
  }

  // Joins the pieces before choosing the width, so one wide character anywhere makes the whole
  // string wide: 'a' + #$20AC is written once, as a wide string.
  void ConvertString() {
    // Copied, because reading the next string piece replaces Units.
    std::u16string all = Units;
    NextToken();
    while (TokenIs('+')) {
      NextToken();
      if (Token != toString) Error("String expected");
      all += Units;
      NextToken();
    }
    bool narrow = true;
    for (const char16_t u : all)
      if (u > 0xFF) narrow = false;
    // Every unit fits one byte and is stored by its value: #233 becomes the byte 0xE9. The empty
    // string takes this branch too.
    if (narrow) {
      std::string bytes(all.size(), '\0');
      for (size_t i = 0; i < all.size(); ++i) bytes[i] = char(Byte(all[i]));
      W.WriteString(bytes);
    } else {
      W.WriteWideString(all);
    }
  }

  // Reads raw characters instead of tokens, since runs of hexadecimal digits would be split into
  // numbers and identifiers.
  void ConvertBinary() {
    // Pos is just behind '{'.
    std::vector<Byte> data;
    // The first digit of a pair that blanks or a line end separate from the second, or -1 if none
    // is waiting. "4", a line break and "F" still give 0x4F.
    int high = -1;
    for (;;) {
      if (Pos >= Text.size()) {
        TokenLine = Line;
        Error("Invalid binary value");
      }
      // Whole pairs of digits, the bulk of a line, go through a table.
      while (high < 0 && Pos + 1 < Text.size() && kHexValue[Byte(Text[Pos])] >= 0 &&
             kHexValue[Byte(Text[Pos + 1])] >= 0) {
        data.push_back(Byte(kHexValue[Byte(Text[Pos])] * 16 + kHexValue[Byte(Text[Pos + 1])]));
        Pos += 2;
      }
      // The pair loop may have used up the text; going round again reaches the error for a missing
      // '}'.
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
        // Makes the message name the line of the bad character, since the token began at the '{',
        // perhaps many lines above.
        TokenLine = Line;
        Error("Invalid binary value");
      }
      if (high < 0) {
        high = HexValue(Byte(c));
      } else {
        data.push_back(Byte(high * 16 + HexValue(Byte(c))));
        high = -1;
      }
    }
    // An odd number of digits leaves half a byte, which is refused.
    if (high >= 0) {
      TokenLine = Line;
      Error("Invalid binary value");
    }
    W.WriteBinary(data);
    NextToken();
  }

  // Chooses the form from the current token. Lists and collections recurse with a greater depth,
  // so kMaxDepth bounds them as it does objects.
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
      // Collected first, so a malformed set is refused before any of it is written. "[]" is
      // allowed, but a comma must be followed by another element.
      std::vector<std::string> names;
      if (!TokenIs(']')) {
        for (;;) {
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
      // List values have no separator but blanks; each value ends where its own syntax ends.
      while (!TokenIs(')')) {
        if (Token == toEOF) Error("')' expected");
        ConvertValue(depth + 1, true);
      }
      NextToken();
      W.WriteListEnd();
    } else if (TokenIs('{')) {
      // No NextToken before this call: Pos must still be just behind the '{' for the raw scan.
      ConvertBinary();
    } else if (TokenIs('<')) {
      NextToken();
      W.WriteValue(vaCollection);
      while (!TokenIs('>')) {
        if (!TokenSymbolIs("item")) Error("'item' expected");
        NextToken();
        // The optional number in brackets is written as an integer in front of the item's property
        // list.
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
  // Held by reference, so the writer must outlive the parser.
  TWriter& W;
  std::vector<TTextFormObject>* Layout;  // filled when the caller asks where things lie
  // The next unread character, which lies behind the current token.
  size_t Pos = 0;
  size_t TokenStart = 0;  // where the current token starts
  size_t PrevEnd = 0;     // just behind the token (or binary value) before it
  int Line = 1;
  int TokenLine = 1;
  bool UTF8 = false;
  TToken Token = toEOF;
  std::string TokenText;
  // Content of the last string token; other tokens leave it unchanged.
  std::u16string Units;
  // Has meaning only while Token is toInteger.
  bool Hex = false;
  // The lower-case suffix of the last decimal number, or 0 if it had none.
  char FloatType = 0;
};

// Reads from the stream's current position until Read returns zero or less.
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

}  // namespace

namespace objecttext {

void TextToBinaryStream(TStream& Input, TMemoryStream& binary, TStreamOriginalFormat* format,
                        std::string* rootClass) {
  TWriter writer(binary, 4096);
  TTextToBinary parser(ReadRest(Input), writer);
  parser.Convert();
  // Pushes out what the writer still holds in its buffer, so that binary is complete on return.
  // The two results below are set only when the parse succeeded.
  writer.FlushBuffer();
  if (format) *format = parser.HadBom() ? sofUTF8Text : sofText;
  if (rootClass) *rootClass = parser.RootClassName;
}

}  // namespace objecttext

// Runs the full conversion for its side effect on the layout and discards the binary. Offsets
// count bytes of Text as passed, including a byte-order mark.
std::vector<TTextFormObject> TextFormLayout(std::string_view Text) {
  std::vector<TTextFormObject> layout;
  TMemoryStream binary;
  TWriter writer(binary, 4096);
  TTextToBinary parser(std::string(Text), writer, &layout);
  parser.Convert();
  return layout;
}

void ObjectTextToBinary(TStream& Input, TStream& Output, TStreamOriginalFormat& Format) {
  // Converting into memory first leaves Output and Format untouched when the text has an error.
  TMemoryStream binary;
  TextToBinaryStream(Input, binary, &Format, nullptr);
  CopyAll(binary, Output);
}

void ObjectTextToBinary(TStream& Input, TStream& Output) {
  TStreamOriginalFormat format = sofUnknown;
  ObjectTextToBinary(Input, Output, format);
}

}  // namespace veneer
