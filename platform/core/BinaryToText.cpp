// The binary component stream written as text.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <span>

#include "platform/core/Filer.h"
#include "platform/core/FilerTypes.h"
#include "platform/core/ObjectText.h"
#include "platform/core/ObjectTextPrivate.h"

namespace veneer {

namespace {

using namespace objecttext;

// Characters of a string per line before it is continued with '+'.
constexpr size_t kLineLength = 64;
// Bytes of binary data per line.
constexpr size_t kBytesPerLine = 32;

// ---------------------------------------------------------------------------------------------
// Floats in text

bool SameExtended(const Byte* a, long double v) {
  // Comparing the ten stored bytes instead of the values keeps -0 apart from 0, which == would
  // treat as equal.
  Byte b[10];
  LongDoubleToExtended(v, b);
  return std::memcmp(a, b, 10) == 0;
}

// Lays out digits d1..dp with decimal exponent e (value = d1.d2...dp * 10^e) in the toolkit's
// fixed notation with 18 decimals; empty when that cannot hold them.
std::string FixedLayout(bool negative, const std::string& digits, int e) {
  // Digits "1500000000000000" with e = 0 give "1.500000000000000000"; with e = -3 two zeros go in
  // front of the digits and the result is "0.001500000000000000".
  std::string intPart, frac;
  if (e >= 0) {
    if (size_t(e) + 1 > digits.size()) return {};
    intPart = digits.substr(0, size_t(e) + 1);
    frac = digits.substr(size_t(e) + 1);
  } else {
    intPart = "0";
    frac = std::string(size_t(-e - 1), '0') + digits;
  }
  while (frac.size() > 18 && frac.back() == '0') frac.pop_back();
  // Only zeros were dropped above, so a fraction still too long has a nonzero digit past the 18th
  // decimal. The empty result sends the caller to exponent notation.
  if (frac.size() > 18) return {};
  frac.resize(18, '0');
  return (negative ? "-" : "") + intPart + "." + frac;
}

// The shortest text of at least 16 significant digits that reads back as exactly these bits.
std::string FormatExtended(const Byte* ext) {
  const long double v = ExtendedToLongDouble(ext);
  // NaN and infinity leave here because their printed form has no exponent for the code below to
  // find.
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  char buf[64];
  std::string digits;
  int e = 0;
  bool negative = std::signbit(v);
  // Starts at 16 digits and adds one until the text reads back as the same ten bytes; if none
  // does, the 21-digit attempt is used.
  for (int p = 16; p <= 21; ++p) {
    std::snprintf(buf, sizeof buf, "%.*Le", p - 1, std::fabs(v));
    // buf is d.ddddde[+-]xx
    const char* ePos = std::strchr(buf, 'e');
    digits.assign(1, buf[0]);
    digits.append(buf + 2, size_t(ePos - (buf + 2)));
    e = std::atoi(ePos + 1);
    // The digits were printed from the absolute value, so the sign goes back in before parsing;
    // without it a negative number could not match.
    std::string text = std::string(negative ? "-" : "") + buf;
    if (SameExtended(ext, std::strtold(text.c_str(), nullptr))) break;
  }
  if (v == 0) e = 0;
  // Fixed notation needs a printed digit for every integer place. 1e20 has 16 digits but e = 20,
  // so it skips this and ends as "1E+20" once its trailing zeros are gone.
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
  // maxDigits itself is not tested: when every shorter text fails, p stops there, and 9 digits for
  // a float or 17 for a double are enough to restore the value.
  for (; p < maxDigits; ++p) {
    std::snprintf(buf, sizeof buf, "%.*E", p - 1, double(v));
    const F back = parse(buf, nullptr);
    if (std::memcmp(&back, &v, sizeof(F)) == 0) break;
  }
  std::snprintf(buf, sizeof buf, "%.*E", p - 1, double(v));
  // Taking the exponent from the printed text includes any carry from rounding. 0.25 prints as
  // "2.5E-01", so p = 2 and e = -1 give two decimals; 1500 has p = 2 and e = 3, and the max holds
  // the decimals at 0.
  const int e = std::atoi(std::strchr(buf, 'E') + 1);
  if (e >= -5 && e < 15) std::snprintf(buf, sizeof buf, "%.*f", std::max(0, p - 1 - e), double(v));
  return buf;
}

// strtof rounds straight to float; parsing as double and then narrowing could round twice and miss
// the bits being compared.
float ParseFloat(const char* s, char** end) { return std::strtof(s, end); }
double ParseDouble(const char* s, char** end) { return std::strtod(s, end); }


// Walks the stream once by recursion and appends the text to Out as it goes. The depth arguments
// limit the recursion across objects, lists and collections together, while Nesting only sets the
// indentation.
class TBinaryToText {
public:
  TBinaryToText(TReader& reader, std::string& out, TLineBreak lb)
      : R(reader), Out(out), NL(lb == lbCRLF ? "\r\n" : "\n") {}

  void ConvertObject(int depth) {
    if (depth > kMaxDepth) InvalidImage();
    TFilerFlags flags = 0;
    Integer childPos = 0;
    R.ReadPrefix(flags, childPos);
    // The stream stores the class name before the object name and the text shows them the other
    // way round, so both are read before either is written.
    const std::string className = R.ReadStr();
    const std::string objectName = R.ReadStr();
    WriteIndent();
    // An object with both flags set is written as inline.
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
    // Properties and child objects are two lists in a row, each with an end mark that must be
    // consumed before reading goes on.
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

  void ConvertProperty(int depth) {
    const std::string name = R.ReadPropertyName();
    WriteIndent();
    Out += name;
    Out += " = ";
    ConvertValue(depth + 1);
    Out += NL;
  }

  // Takes bytes or wide characters. Printable ASCII goes inside quotes; a quote, a control
  // character or anything from 127 up becomes # and its number, so It's is written 'It'#39's'.
  template <class Units>
  void WriteQuoted(const Units& w) {
    const size_t L = w.size();
    if (L == 0) {
      Out += "''";
      return;
    }
    ++Nesting;
    if (L > kLineLength) {
      Out += NL;
      WriteIndent();
    }
    // k is the index at which the current line began, so the limit counts units of the string, not
    // characters written: 100 letters give a line of 64, a '+' and a line of 36.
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
        Out += std::to_string(unsigned(w[i]));
        ++i;
      }
      if (i - k >= kLineLength) lineBreak = true;
      // The '+' announces another piece, so none follows the last unit.
      if (lineBreak && i < L) {
        Out += " +";
        Out += NL;
        WriteIndent();
        k = i;
      }
    }
    --Nesting;
  }

  // NextValue only looks at the type. Each branch has to consume its value whole, type included,
  // or the next read would start in the wrong place.
  void ConvertValue(int depth) {
    if (depth > kMaxDepth) InvalidImage();
    static const char* const kHex = "0123456789ABCDEF";
    switch (R.NextValue()) {
      case vaList:
        ConvertList('(', ')', [&] { ConvertValue(depth + 1); });
        break;
      case vaInt8: case vaInt16: case vaInt32: case vaInt64:
        Out += std::to_string(R.ReadInt64());
        break;
      case vaExtended: {
        // With the type consumed, the ten bytes are read raw so that FormatExtended has the exact
        // bits to compare against.
        R.ReadValue();
        Byte ext[10];
        R.Read(ext, 10);
        Out += FormatExtended(ext);
        break;
      }
      case vaDouble: {
        // Written like an extended value that holds exactly the double.
        Byte ext[10];
        DoubleToExtended(R.ReadDouble(), ext);
        Out += FormatExtended(ext);
        break;
      }
      case vaSingle:
        // The suffixes s, d and c keep singles, dates and currency apart in the text; doubles and
        // extendeds carry none.
        Out += FormatShortest<float>(R.ReadSingle(), 9, ParseFloat);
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
        // As unsigned bytes, a value such as 200 becomes #200; a negative char would turn into a
        // huge number.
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
        for (size_t i = 0; i < data.size(); i += kBytesPerLine) {
          Out += NL;
          WriteIndent();
          const size_t end = std::min(data.size(), i + kBytesPerLine);
          // Two digits for each of 32 bytes fill this buffer exactly. 40 bytes give a line of 64
          // digits and one of 16.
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
        ConvertList('<', '>', [&] {
          Out += "item";
          // An integer ahead of the item's property list is its optional index, written as in
          // "item [2]".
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
          Out += "end";
        });
        break;
    }
  }

  // A list value or a collection: its entries between Open and Close, each on a line of its own
  // one level in, converted by entry.
  template <class Entry>
  void ConvertList(char Open, char Close, Entry&& entry) {
    // Consumes the type that ConvertValue only looked at. With no entries the brackets close on
    // the same line, as "()" or "<>".
    R.ReadValue();
    Out += Open;
    ++Nesting;
    while (!R.EndOfList()) {
      Out += NL;
      WriteIndent();
      entry();
    }
    R.ReadListEnd();
    --Nesting;
    Out += Close;
  }

  TReader& R;
  std::string& Out;
  const char* NL;
  int Nesting = 0;
};

}  // namespace

void ObjectBinaryToText(TStream& Input, TStream& Output, const TObjectTextOptions& Options) {
  // The text is gathered whole before it is written, so an exception while reading leaves Output
  // untouched.
  std::string text;
  if (Options.UTF8Bom) text.append(reinterpret_cast<const char*>(kBom), 3);
  {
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

}  // namespace veneer
