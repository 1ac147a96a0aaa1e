/*
 * Turns tags and little-endian bytes into C++ values and back, passing them through one fixed-size
 * transfer buffer. While reading, FBufPos to FBufEnd is the unread window, which Fill replaces
 * once it is used up, so the stream itself stands ahead of the logical position. While writing,
 * FBufPos counts the bytes still waiting, so the stream stands behind. Code that uses the stream
 * directly must therefore call FlushBuffer first. Value readers either peek at the tag with
 * NextValue or consume it with ReadValue and step back when a known tag is of the wrong kind,
 * which leaves the value there to be skipped or read another way.
 */
#include "platform/core/Filer.h"

#include <algorithm>
#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <exception>
#include <limits>

#include "platform/core/Collection.h"
#include "platform/core/Component.h"
#include "platform/core/Exceptions.h"
#include "platform/core/FilerPrivate.h"
#include "platform/core/TypInfo.h"

namespace veneer {

namespace {

// The lower bound also keeps the buffer from being empty: with no room, Fill would read nothing
// and report an error, and the loop in TWriter::Write would never advance. A negative BufSize
// counts as 0 and so ends up here.
constexpr size_t kMinBuffer = 16;
constexpr size_t kMaxBuffer = size_t(1) << 20;

[[noreturn]] void ReadError() { throw EReadError("Stream read error"); }
[[noreturn]] void InvalidImage() { throw EReadError("Invalid stream format"); }

template <class T>
T LoadLE(const Byte* p) {
  T v{};
  // Copied rather than cast, because values often start at odd addresses, such as right after a
  // tag byte.
  std::memcpy(&v, p, sizeof(T));
  if constexpr (std::endian::native == std::endian::big) {
    auto* b = reinterpret_cast<Byte*>(&v);
    std::reverse(b, b + sizeof(T));
  }
  return v;
}

template <class T>
void StoreLE(T v, Byte* p) {
  // The value is a by-value copy, so reversing it in place does not touch the caller's variable.
  if constexpr (std::endian::native == std::endian::big) {
    auto* b = reinterpret_cast<Byte*>(&v);
    std::reverse(b, b + sizeof(T));
  }
  std::memcpy(p, &v, sizeof(T));
}

// Appends one code point in 1 to 4 bytes. U+20AC, for example, takes the three-byte branch and
// becomes E2 82 AC. Surrogate values are not filtered out, and the caller must not pass anything
// above 0x10FFFF.
void AppendUTF8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += char(c);
  } else if (c < 0x800) {
    out += char(0xC0 | (c >> 6));
    out += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += char(0xE0 | (c >> 12));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  } else {
    out += char(0xF0 | (c >> 18));
    out += char(0x80 | ((c >> 12) & 0x3F));
    out += char(0x80 | ((c >> 6) & 0x3F));
    out += char(0x80 | (c & 0x3F));
  }
}

}  // namespace

using filer::kMaxDepth;
using filer::PropValueError;
using filer::SameAsciiText;

namespace detail {

std::string UTF16ToUTF8(std::u16string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < s.size() && s[i + 1] >= 0xDC00 && s[i + 1] < 0xE000) {
      // The high half supplies the upper ten bits and the low half the lower ten: D83D DE00 gives
      // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. The extra increment steps over the low half.
      c = 0x10000 + ((c - 0xD800) << 10) + (s[i + 1] - 0xDC00);
      ++i;
    }
    AppendUTF8(out, c);  // a lone surrogate keeps its 3-byte form
  }
  return out;
}

// Decodes without ever failing. The three-byte form of a lone surrogate is accepted, so ED A0 80
// returns to D800 and text made by UTF16ToUTF8 keeps its units.
std::u16string UTF8ToUTF16(std::string_view s) {
  std::u16string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const Byte b = Byte(s[i]);
    size_t n = 0;
    char32_t c = b;
    // The lead byte fixes the number of continuation bytes in n and leaves its payload bits in c.
    // 80 to C1 and F5 to FF match no branch, so n stays 0 and the byte is treated as invalid.
    if (b >= 0xC2 && b < 0xE0) { n = 1; c = b & 0x1F; }
    else if (b >= 0xE0 && b < 0xF0) { n = 2; c = b & 0x0F; }
    else if (b >= 0xF0 && b < 0xF5) { n = 3; c = b & 0x07; }
    bool ok = b < 0x80 || n != 0;
    for (size_t k = 1; ok && k <= n; ++k) {
      if (i + k >= s.size() || (Byte(s[i + k]) & 0xC0) != 0x80) ok = false;
      else c = (c << 6) | (Byte(s[i + k]) & 0x3F);
    }
    // Only the lead byte is consumed here, and decoding resumes at the very next byte. A C3 cut
    // off at the end of the text yields U+00C3 and does not swallow anything else.
    if (!ok || c > 0x10FFFF) {  // a byte that is no UTF-8 stands for itself
      out += char16_t(b);
      ++i;
      continue;
    }
    i += n + 1;
    if (c >= 0x10000) {
      c -= 0x10000;
      out += char16_t(0xD800 + (c >> 10));
      out += char16_t(0xDC00 + (c & 0x3FF));
    } else {
      out += char16_t(c);
    }
  }
  return out;
}

}  // namespace detail

const char* ValueTypeName(Byte valueType) {
  // Indexed directly by the tag byte, so the order must follow the tag numbers, and raising
  // kMaxValueType needs a new name here or the lookup runs past the end.
  static constexpr const char* kNames[] = {
      "Null",   "List",       "Int8",    "Int16",   "Int32",    "Extended", "String",  "Ident",
      "False",  "True",       "Binary",  "Set",     "LString",  "Nil",      "Collection",
      "Single", "Currency",   "Date",    "WString", "Int64",    "UTF8String", "Double"};
  return valueType <= kMaxValueType ? kNames[valueType] : "Unknown";
}

// ---------------------------------------------------------------------------------------------
// Extended floats

double ExtendedToDouble(const Byte* ext) {
  // Layout: 8 bytes of mantissa with an explicit integer bit, then 2 bytes holding the sign and a
  // 15-bit exponent biased by 16383. For 1.0 these are 0x8000000000000000 and 0x3FFF, which gives
  // E = 0 and mant = 2^52 below.
  UInt64 m = LoadLE<UInt64>(ext);
  const Word se = LoadLE<Word>(ext + 8);
  const UInt64 sign = UInt64(se >> 15) << 63;
  const int e = se & 0x7FFF;
  if (e == 0x7FFF) {
    // The mask ignores the integer bit, so only the fraction decides between infinity and NaN.
    if ((m & 0x7FFFFFFFFFFFFFFFull) == 0) return std::bit_cast<double>(sign | 0x7FF0000000000000ull);
    // The quiet bit is forced on because the shift drops the low 11 payload bits; a NaN with only
    // those set would otherwise turn into an infinity.
    return std::bit_cast<double>(sign | 0x7FF8000000000000ull | ((m >> 11) & 0x000FFFFFFFFFFFFFull));
  }
  if (m == 0) return std::bit_cast<double>(sign);
  // Exponent field 0 has the same scale as field 1. Shifting out the leading zeros then puts the
  // top set bit at bit 63, which the rounding below relies on.
  int E = (e == 0 ? 1 : e) - 16383;
  const int lz = std::countl_zero(m);
  m <<= lz;
  E -= lz;
  if (E > 1023) return std::bit_cast<double>(sign | 0x7FF0000000000000ull);
  int shift = 11;  // bits dropped from the 64-bit mantissa
  // Below the normal range the mantissa loses one more bit for each step of the exponent. At E =
  // -1023 the shift is 12, so the leading bit lands at bit 51, inside the fraction field.
  if (E < -1022) shift += -1022 - E;
  UInt64 mant = 0;
  bool roundUp = false;
  if (shift < 64) {
    mant = m >> shift;
    const UInt64 rem = m & ((UInt64(1) << shift) - 1);
    const UInt64 half = UInt64(1) << (shift - 1);
    // Ties go to the even mantissa: a remainder of exactly half rounds up only when the lowest
    // kept bit is 1.
    roundUp = rem > half || (rem == half && (mant & 1));
  } else if (shift == 64) {
    roundUp = m > (UInt64(1) << 63);  // a tie rounds to the even 0
  }
  if (roundUp) ++mant;
  if (E < -1022) return std::bit_cast<double>(sign | mant);  // subnormal; a carry makes it normal
  // Rounding up a mantissa of all ones carries into bit 53. It is halved and the exponent raised,
  // which can push the largest values over into infinity.
  if (mant == (UInt64(1) << 53)) {
    mant >>= 1;
    if (++E > 1023) return std::bit_cast<double>(sign | 0x7FF0000000000000ull);
  }
  return std::bit_cast<double>(sign | (UInt64(E + 1023) << 52) | (mant & 0x000FFFFFFFFFFFFFull));
}

void DoubleToExtended(double value, Byte* ext) {
  const UInt64 bits = std::bit_cast<UInt64>(value);
  const Word sign = Word((bits >> 63) << 15);
  const int e = int((bits >> 52) & 0x7FF);
  const UInt64 frac = bits & 0x000FFFFFFFFFFFFFull;
  UInt64 m = 0;
  int xe = 0;
  if (e == 0x7FF) {
    xe = 0x7FFF;
    // The integer bit is implicit in a double and must be set by hand here. 1.5 has the fraction
    // 2^51, so m becomes 0xC000000000000000 with xe = 16383.
    m = 0x8000000000000000ull | (frac << 11);
  } else if (e == 0) {
    if (frac != 0) {
      // Every nonzero subnormal double is normal in the wider exponent range, so it is shifted up
      // until bit 63 is set. The smallest one has frac = 1, lz = 52 and xe = 15309, meaning
      // 2^-1074.
      m = frac << 11;
      const int lz = std::countl_zero(m);
      m <<= lz;
      xe = -1022 - lz + 16383;
    }
  } else {
    xe = e - 1023 + 16383;
    m = 0x8000000000000000ull | (frac << 11);
  }
  StoreLE<UInt64>(m, ext);
  StoreLE<Word>(Word(sign | xe), ext + 8);
}

// On x86 with a 64-bit mantissa the first ten bytes of a long double already have this layout and
// are copied. A narrower long double goes through the double conversion, and a wider one is built
// from its parts.
long double ExtendedToLongDouble(const Byte* ext) {
#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
  long double v = 0;
  std::memcpy(&v, ext, 10);
  return v;
#else
  if constexpr (LDBL_MANT_DIG < 64) {
    return ExtendedToDouble(ext);
  } else {
    const UInt64 m = LoadLE<UInt64>(ext);
    const Word se = LoadLE<Word>(ext + 8);
    const int e = se & 0x7FFF;
    long double v;
    if (e == 0x7FFF)
      v = (m & 0x7FFFFFFFFFFFFFFFull) == 0 ? std::numeric_limits<long double>::infinity()
                                           : std::numeric_limits<long double>::quiet_NaN();
    else
      v = std::ldexp(static_cast<long double>(m), (e == 0 ? 1 : e) - 16383 - 63);
    return (se & 0x8000) ? -v : v;
  }
#endif
}

void LongDoubleToExtended(long double value, Byte* ext) {
#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
  std::memset(ext, 0, 10);
  std::memcpy(ext, &value, 10);
#else
  if constexpr (LDBL_MANT_DIG < 64) {
    DoubleToExtended(double(value), ext);
  } else {
    const Word sign = std::signbit(value) ? 0x8000 : 0;
    value = std::fabs(value);
    UInt64 m = 0;
    int xe = 0;
    if (std::isnan(value)) {
      xe = 0x7FFF;
      m = 0xC000000000000000ull;
    } else if (std::isinf(value)) {
      xe = 0x7FFF;
      m = 0x8000000000000000ull;
    } else if (value != 0) {
      int exp = 0;
      const long double frac = std::frexp(value, &exp);  // value = frac * 2^exp, frac in [0.5, 1)
      // frexp puts the fraction in [0.5, 1), one power of two below the 1.x form used here, hence
      // the minus one: 1.0 arrives as 0.5 with exp = 1 and gives xe = 16383.
      xe = exp - 1 + 16383;
      if (xe >= 0x7FFF) {
        xe = 0x7FFF;
        m = 0x8000000000000000ull;
      } else if (xe <= 0) {
        // Too small for a normalised mantissa: the exponent field stays 0 and the mantissa is
        // shifted down by the missing powers of two, then rounded.
        m = UInt64(std::nearbyint(std::ldexp(frac, 64 - 1 + xe)));
        xe = 0;
      } else {
        m = UInt64(std::ldexp(frac, 64));
      }
    }
    StoreLE<UInt64>(m, ext);
    StoreLE<Word>(Word(sign | xe), ext + 8);
  }
#endif
}

// ---------------------------------------------------------------------------------------------
// TFiler

TFiler::TFiler(TStream& Stream, Integer BufSize)
    : FStream(Stream),
      FBuffer(std::clamp<size_t>(BufSize < 0 ? 0 : size_t(BufSize), kMinBuffer, kMaxBuffer)) {}

// ---------------------------------------------------------------------------------------------
// TReader: the value layer

TReader::TReader(TStream& Stream, Integer BufSize) : TFiler(Stream, BufSize) {}

TReader::~TReader() {
  try {
    FlushBuffer();
  } catch (...) {
    // The stream cannot seek back; nothing more can be done while the reader goes away.
  }
}

// Replaces the whole buffer, so it may run only when the window is empty; unread bytes would be
// lost. A short read is fine, but getting no bytes at all counts as the end of the stream and
// raises. The window is empty in that case too.
void TReader::Fill() {
  const Int64 n = FStream.Read(FBuffer.data(), Int64(FBuffer.size()));
  FBufPos = 0;
  FBufEnd = size_t(std::max<Int64>(n, 0));
  if (FBufEnd == 0) ReadError();
}

// Refills only while bytes are still wanted, so a Count of 0 never touches the stream, even at its
// end. On failure the bytes already copied stay consumed.
void TReader::Read(void* Buffer, Int64 Count) {
  if (Count < 0) ReadError();
  auto* dest = static_cast<Byte*>(Buffer);
  while (Count > 0) {
    if (FBufPos == FBufEnd) Fill();
    const size_t n = std::min<size_t>(size_t(Count), FBufEnd - FBufPos);
    std::memcpy(dest, FBuffer.data() + FBufPos, n);
    FBufPos += n;
    dest += n;
    Count -= Int64(n);
  }
}

Byte TReader::ReadByte() {
  if (FBufPos == FBufEnd) Fill();
  return FBuffer[FBufPos++];
}

Byte TReader::PeekByte() {
  if (FBufPos == FBufEnd) Fill();
  return FBuffer[FBufPos];
}

void TReader::ReadLength(std::string& Out, Int64 Count) {
  // Grows with the bytes actually present, so a damaged length cannot force a large allocation.
  Out.clear();
  if (Count < 0) ReadError();
  while (Count > 0) {
    if (FBufPos == FBufEnd) Fill();
    const size_t n = std::min<size_t>(size_t(Count), FBufEnd - FBufPos);
    Out.append(reinterpret_cast<const char*>(FBuffer.data() + FBufPos), n);
    FBufPos += n;
    Count -= Int64(n);
  }
}

void TReader::SkipBytes(Int64 Count) {
  if (Count < 0) ReadError();
  const Int64 inBuffer = Int64(FBufEnd - FBufPos);
  // Skips inside the window when it can. Otherwise the rest is skipped by seeking: with 10 bytes
  // buffered and 25 to skip, the stream moves on by 15.
  if (Count <= inBuffer) {
    FBufPos += size_t(Count);
    return;
  }
  Count -= inBuffer;
  FBufPos = FBufEnd = 0;
  const Int64 pos = FStream.Position();
  // Checked before seeking, so that a length reaching past the end fails here as a read would,
  // with the stream left at its end.
  if (FStream.Size() - pos < Count) {
    FStream.Seek(0, soEnd);
    ReadError();
  }
  FStream.Seek(Count, soCurrent);
}

// An unknown tag has already been consumed when this raises, whereas NextValue leaves it in place.
TValueType TReader::ReadValue() {
  const Byte b = ReadByte();
  if (b > kMaxValueType) PropValueError();
  return TValueType(b);
}

TValueType TReader::NextValue() {
  const Byte b = PeekByte();
  if (b > kMaxValueType) PropValueError();
  return TValueType(b);
}

void TReader::CheckValue(TValueType Value) {
  if (ReadValue() != Value) {
    // Stepping back is possible because ReadByte has just taken the tag from the current window
    // and nothing has refilled the buffer since. The same holds for the other places that do this.
    --FBufPos;  // the toolkit leaves the offending tag unread
    PropValueError();
  }
}

// A set is a run of short strings closed by an empty one, so a length byte of 0 is the terminator.
void TReader::SkipSetBody() {
  for (;;) {
    const Byte n = ReadByte();
    if (n == 0) break;
    SkipBytes(n);
  }
}

void TReader::SkipValue() { SkipValue(0); }

void TReader::SkipValue(int Depth) {
  // Lists and collections recurse, so the limit keeps deeply nested damaged input from exhausting
  // the call stack.
  if (Depth > kMaxDepth) InvalidImage();
  switch (ReadValue()) {
    case vaNull: case vaFalse: case vaTrue: case vaNil: break;
    case vaList:
      while (!EndOfList()) SkipValue(Depth + 1);
      ReadListEnd();
      break;
    case vaInt8: SkipBytes(1); break;
    case vaInt16: SkipBytes(2); break;
    case vaInt32: case vaSingle: SkipBytes(4); break;
    case vaExtended: SkipBytes(10); break;
    case vaCurrency: case vaDate: case vaInt64: case vaDouble: SkipBytes(8); break;
    case vaString: case vaIdent: SkipBytes(ReadByte()); break;
    case vaBinary: case vaLString: case vaUTF8String: {
      Byte n[4];
      Read(n, 4);
      SkipBytes(LoadLE<Cardinal>(n));
      break;
    }
    case vaWString: {
      Byte n[4];
      Read(n, 4);
      // The count is in 16-bit units, not bytes. Widening to 64 bits first keeps the doubling from
      // overflowing.
      SkipBytes(Int64(LoadLE<Cardinal>(n)) * 2);
      break;
    }
    case vaSet: SkipSetBody(); break;
    case vaCollection:
      while (!EndOfList()) {
        // An item may have an integer in front of its property list; it is skipped as a value of
        // its own.
        if (const TValueType t = NextValue(); t == vaInt8 || t == vaInt16 || t == vaInt32)
          SkipValue(Depth + 1);
        ReadListBegin();
        while (!EndOfList()) {
          SkipBytes(ReadByte());  // property name
          SkipValue(Depth + 1);
        }
        ReadListEnd();
      }
      ReadListEnd();
      break;
  }
}

Integer TReader::ReadInteger() {
  Byte b[4];
  switch (ReadValue()) {
    // The cast to a signed byte extends the sign: FF reads as -1, not 255.
    case vaInt8: Read(b, 1); return ShortInt(b[0]);
    case vaInt16: Read(b, 2); return LoadLE<SmallInt>(b);
    case vaInt32: Read(b, 4); return LoadLE<Integer>(b);
    case vaInt64: {
      Byte w[8];
      Read(w, 8);
      const Int64 v = LoadLE<Int64>(w);
      if (v < std::numeric_limits<Integer>::min() || v > std::numeric_limits<Integer>::max()) PropValueError();
      return Integer(v);
    }
    default: --FBufPos; PropValueError();
  }
}

template <class T>
T TReader::ReadLE() {
  Byte b[sizeof(T)];
  Read(b, sizeof b);
  return LoadLE<T>(b);
}

// Expects the tag to be consumed already. The bytes are collected first and then decoded in pairs,
// so the result is sized by what the stream really held and not by the announced count.
std::u16string TReader::ReadWideBody() {
  const Int64 units = ReadLE<Cardinal>();
  std::string s;
  ReadLength(s, units * 2);
  std::u16string w(s.size() / 2, u'\0');
  for (size_t i = 0; i < w.size(); ++i) w[i] = LoadLE<char16_t>(reinterpret_cast<const Byte*>(s.data()) + 2 * i);
  return w;
}

Int64 TReader::ReadInt64() {
  // Peeks, so that for the other tags ReadInteger still finds the tag it needs to choose the
  // width.
  if (NextValue() == vaInt64) {
    ReadValue();
    return ReadLE<Int64>();
  }
  return ReadInteger();
}

double TReader::ReadFloat() {
  Byte b[10];
  switch (NextValue()) {
    case vaExtended: ReadValue(); Read(b, 10); return ExtendedToDouble(b);
    case vaDouble: case vaDate: ReadValue(); Read(b, 8); return LoadLE<double>(b);
    case vaSingle: ReadValue(); Read(b, 4); return LoadLE<float>(b);
    // Currency is stored as an integer scaled by 10000: 12345 reads as 1.2345.
    case vaCurrency: ReadValue(); Read(b, 8); return double(LoadLE<Int64>(b)) / 10000.0;
    case vaInt64: return double(ReadInt64());
    // Also the way out for tags that are not numbers: ReadInteger raises and leaves the tag
    // unread.
    default: return ReadInteger();
  }
}

float TReader::ReadSingle() {
  if (NextValue() == vaSingle) {
    ReadValue();
    return ReadLE<float>();
  }
  return float(ReadFloat());
}

double TReader::ReadDouble() { return ReadFloat(); }

double TReader::ReadDate() { return ReadFloat(); }

Int64 TReader::ReadCurrency() {
  switch (NextValue()) {
    case vaCurrency: ReadValue(); return ReadLE<Int64>();
    case vaInt8: case vaInt16: case vaInt32: case vaInt64: {
      const Int64 v = ReadInt64();
      // Tested by division before multiplying, since the product itself could overflow. An integer
      // 3 becomes 30000.
      if (v > std::numeric_limits<Int64>::max() / 10000 || v < std::numeric_limits<Int64>::min() / 10000)
        PropValueError();
      return v * 10000;
    }
    default: {
      const double v = ReadFloat() * 10000.0;
      // The limit lies just below 2^63, about 9.22e18, so the conversion to Int64 stays in range.
      // The negated comparison also rejects a NaN, which fails every comparison.
      if (!(std::fabs(v) < 9.2e18)) PropValueError();
      return Int64(std::nearbyint(v));
    }
  }
}

std::string TReader::ReadString() {
  std::string s;
  Byte n[4];
  switch (ReadValue()) {
    case vaString: ReadLength(s, ReadByte()); return s;
    case vaLString: case vaUTF8String: Read(n, 4); ReadLength(s, LoadLE<Cardinal>(n)); return s;
    case vaWString: return detail::UTF16ToUTF8(ReadWideBody());
    default: --FBufPos; PropValueError();
  }
}

std::u16string TReader::ReadWideString() {
  if (NextValue() == vaWString) {
    ReadValue();
    return ReadWideBody();
  }
  // Noted before ReadString consumes the tag, since the returned bytes no longer tell whether they
  // are UTF-8. Bytes of the plain string tags are widened one by one, so E9 becomes U+00E9.
  const bool utf8 = NextValue() == vaUTF8String;
  const std::string s = ReadString();
  if (utf8) return detail::UTF8ToUTF16(s);
  std::u16string w(s.size(), u'\0');
  for (size_t i = 0; i < s.size(); ++i) w[i] = Byte(s[i]);
  return w;
}

std::string TReader::ReadIdent() {
  switch (ReadValue()) {
    case vaIdent: {
      std::string s;
      ReadLength(s, ReadByte());
      return s;
    }
    // These four words have tags of their own and no text in the stream; WriteIdent makes the
    // matching replacement.
    case vaFalse: return "False";
    case vaTrue: return "True";
    case vaNil: return "nil";
    case vaNull: return "Null";
    default: --FBufPos; PropValueError();
  }
}

bool TReader::ReadBoolean() {
  switch (ReadValue()) {
    case vaTrue: return true;
    case vaFalse: return false;
    default: --FBufPos; PropValueError();
  }
}

char TReader::ReadChar() {
  const TValueType t = NextValue();
  if (t != vaString && t != vaLString && t != vaWString && t != vaUTF8String) PropValueError();
  // Wide strings are tested before any conversion, because ReadString would return U+00E9 as two
  // UTF-8 bytes and the length test below would refuse it.
  const std::string s = t == vaWString ? [&] {
    const std::u16string w = ReadWideString();
    if (w.size() != 1 || w[0] > 0xFF) PropValueError();
    return std::string(1, char(w[0]));
  }() : ReadString();
  if (s.size() != 1) PropValueError();
  return s[0];
}

std::vector<std::string> TReader::ReadSetNames() {
  CheckValue(vaSet);
  std::vector<std::string> names;
  for (;;) {
    std::string s = ReadStr();
    if (s.empty()) break;
    names.push_back(std::move(s));
  }
  return names;
}

std::vector<Byte> TReader::ReadBinary() {
  CheckValue(vaBinary);
  Byte n[4];
  Read(n, 4);
  // Grows with the bytes present, as ReadLength does.
  Int64 count = LoadLE<Cardinal>(n);
  std::vector<Byte> data;
  while (count > 0) {
    if (FBufPos == FBufEnd) Fill();
    const size_t k = std::min<size_t>(size_t(count), FBufEnd - FBufPos);
    data.insert(data.end(), FBuffer.begin() + Int64(FBufPos), FBuffer.begin() + Int64(FBufPos + k));
    FBufPos += k;
    count -= Int64(k);
  }
  return data;
}

void TReader::ReadSignature() {
  char sig[4];
  Read(sig, 4);
  if (std::memcmp(sig, kFilerSignature, 4) != 0) InvalidImage();
}

void TReader::ReadPrefix(TFilerFlags& Flags, Integer& AChildPos) {
  Flags = 0;
  // A high nibble of F marks a prefix, and the low nibble holds the flags. Any other byte is the
  // length of the class name and stays unread. AChildPos keeps its old value unless ffChildPos is
  // set.
  if ((PeekByte() & 0xF0) == 0xF0) {
    Flags = ReadByte() & 0x0F;
    if (Flags & ffChildPos) AChildPos = ReadInteger();
  }
}

std::string TReader::ReadStr() {
  std::string s;
  ReadLength(s, ReadByte());
  return s;
}

bool TReader::SpendUnbacked(Int64 Bytes) {
  // Worked out on first use; a stream of 1000 bytes gets 262144 + 64000 = 326144. Later calls
  // never take more than is left, so the value cannot fall below 0 and start the budget afresh.
  if (FUnbackedLeft < 0) FUnbackedLeft = kUnbackedBase + kUnbackedPerByte * std::max<Int64>(0, FStream.Size());
  if (Bytes <= 0) return true;
  if (Bytes > FUnbackedLeft) return false;
  FUnbackedLeft -= Bytes;
  return true;
}

std::string TReader::ReadPropertyName() {
  // Taken before the name is read, so the error points at its length byte.
  const Int64 at = Position();
  std::string s = ReadStr();
  if (!IsPropertyPath(s))
    throw EReadError("Invalid property name at offset " + std::to_string(at) + " (damaged stream)");
  return s;
}

// With the stream at 4096 and 4000 bytes still unread, the logical position is 96.
Int64 TReader::Position() { return FStream.Position() - Int64(FBufEnd - FBufPos); }

void TReader::SetPosition(Int64 Value) {
  FStream.SetPosition(Value);
  // The old window belongs to the previous position and must be dropped. The stream was moved to
  // an absolute position, so no seek back is needed.
  FBufPos = FBufEnd = 0;
}

void TReader::FlushBuffer() {
  if (FBufEnd != FBufPos) FStream.Seek(-Int64(FBufEnd - FBufPos), soCurrent);
  FBufPos = FBufEnd = 0;
}

// ---------------------------------------------------------------------------------------------
// TWriter: the value layer

TWriter::TWriter(TStream& Stream, Integer BufSize)
    : TFiler(Stream, BufSize), FExceptions(std::uncaught_exceptions()) {}

TWriter::~TWriter() noexcept(false) {
  // Compares with the count taken at construction instead of with zero, so a writer created and
  // destroyed while another exception unwinds still reports its own write errors. Throwing is held
  // back only when this writer is itself being unwound.
  if (std::uncaught_exceptions() > FExceptions) {
    try {
      FlushBuffer();
    } catch (...) {
      // Already unwinding from another error; that one is reported.
    }
    return;
  }
  FlushBuffer();
}

void TWriter::FlushBuffer() {
  if (FBufPos == 0) return;
  const size_t n = FBufPos;
  // Cleared before the write, so if the stream raises, the destructor does not send the same bytes
  // a second time.
  FBufPos = 0;
  FStream.WriteBuffer(FBuffer.data(), Int64(n));
}

void TWriter::Write(const void* Buffer, Int64 Count) {
  const auto* src = static_cast<const Byte*>(Buffer);
  while (Count > 0) {
    // A full buffer is written out only when more bytes arrive, so the last bytes stay in memory
    // until FlushBuffer or the destructor runs.
    if (FBufPos == FBuffer.size()) FlushBuffer();
    const size_t n = std::min<size_t>(size_t(Count), FBuffer.size() - FBufPos);
    std::memcpy(FBuffer.data() + FBufPos, src, n);
    FBufPos += n;
    src += n;
    Count -= Int64(n);
  }
}

Int64 TWriter::Position() { return FStream.Position() + Int64(FBufPos); }

template <class T>
void TWriter::WriteTagged(TValueType Tag, T Value) {
  Byte b[1 + sizeof(T)];
  b[0] = Tag;
  StoreLE<T>(Value, b + 1);
  Write(b, sizeof b);
}

// Length is whatever unit the tag counts: bytes for most values, 16-bit units for vaWString.
void TWriter::WriteLengthTag(TValueType Tag, std::size_t Length) {
  if (Length > std::numeric_limits<Cardinal>::max()) throw EWriteError("Stream write error");
  WriteTagged(Tag, Cardinal(Length));
}

void TWriter::WriteValue(TValueType Value) {
  const Byte b = Value;
  Write(&b, 1);
}

void TWriter::WriteInteger(Integer Value) {
  Byte b[5];
  // Picks the narrowest form: 127 takes 2 bytes with its tag, 128 takes 3 and 40000 takes 5.
  if (Value >= -128 && Value <= 127) {
    b[0] = vaInt8;
    b[1] = Byte(ShortInt(Value));
    Write(b, 2);
  } else if (Value >= -32768 && Value <= 32767) {
    b[0] = vaInt16;
    StoreLE<SmallInt>(SmallInt(Value), b + 1);
    Write(b, 3);
  } else {
    b[0] = vaInt32;
    StoreLE<Integer>(Value, b + 1);
    Write(b, 5);
  }
}

void TWriter::WriteInteger(Int64 Value) {
  if (Value >= std::numeric_limits<Integer>::min() && Value <= std::numeric_limits<Integer>::max()) {
    WriteInteger(Integer(Value));
    return;
  }
  WriteTagged(vaInt64, Value);
}

void TWriter::WriteFloat(double Value) {
  Byte b[11];
  b[0] = vaExtended;
  DoubleToExtended(Value, b + 1);
  Write(b, 11);
}

void TWriter::WriteSingle(float Value) { WriteTagged(vaSingle, Value); }
void TWriter::WriteDouble(double Value) { WriteTagged(vaDouble, Value); }
void TWriter::WriteDate(double Value) { WriteTagged(vaDate, Value); }
void TWriter::WriteCurrency(Int64 Value) { WriteTagged(vaCurrency, Value); }

void TWriter::WriteString(std::string_view Value) {
  // The length of a vaString is a single byte, so 255 is the longest it can describe; 256 bytes
  // and up need the 32-bit form.
  if (Value.size() <= 255) {
    const Byte b[2] = {vaString, Byte(Value.size())};
    Write(b, 2);
  } else {
    WriteLengthTag(vaLString, Value.size());
  }
  Write(Value.data(), Int64(Value.size()));
}

void TWriter::WriteWideString(std::u16string_view Value) {
  WriteLengthTag(vaWString, Value.size());
  for (const char16_t c : Value) {
    Byte u[2];
    StoreLE<char16_t>(c, u);
    Write(u, 2);
  }
}

void TWriter::WriteUTF8String(std::string_view Value) {
  WriteLengthTag(vaUTF8String, Value.size());
  Write(Value.data(), Int64(Value.size()));
}

void TWriter::WriteIdent(std::string_view Ident) {
  // Letter case is not kept for these words: "TRUE" is written as a bare tag and comes back from
  // ReadIdent as "True".
  if (SameAsciiText(Ident, "False")) WriteValue(vaFalse);
  else if (SameAsciiText(Ident, "True")) WriteValue(vaTrue);
  else if (SameAsciiText(Ident, "nil")) WriteValue(vaNil);
  else if (SameAsciiText(Ident, "Null")) WriteValue(vaNull);
  else {
    WriteValue(vaIdent);
    WriteStr(Ident);
  }
}

void TWriter::WriteBoolean(bool Value) { WriteValue(Value ? vaTrue : vaFalse); }

void TWriter::WriteChar(char Value) { WriteString(std::string_view(&Value, 1)); }

void TWriter::WriteSetNames(std::span<const std::string> Names) {
  WriteValue(vaSet);
  for (const std::string& name : Names) {
    // An empty name looks just like the terminator, so a reader would end the set there and take
    // the remaining names for the next value.
    if (name.empty()) throw EWriteError("Stream write error");
    WriteStr(name);
  }
  WriteStr("");
}

void TWriter::WriteBinary(std::span<const Byte> Data) {
  WriteLengthTag(vaBinary, Data.size());
  Write(Data.data(), Int64(Data.size()));
}

void TWriter::WriteSignature() { Write(kFilerSignature, 4); }

void TWriter::WritePrefix(TFilerFlags Flags, Integer AChildPos) {
  // No byte at all stands for no flags; ReadPrefix then meets the class name directly and reports
  // 0.
  if (Flags == 0) return;
  const Byte b = Byte(0xF0 | (Flags & 0x0F));
  Write(&b, 1);
  if (Flags & ffChildPos) WriteInteger(AChildPos);
}

void TWriter::WriteStr(std::string_view Value) {
  if (Value.size() > 255) throw EWriteError("Stream write error");
  const Byte n = Byte(Value.size());
  Write(&n, 1);
  Write(Value.data(), Int64(Value.size()));
}

void TWriter::WriteClassName(std::string_view Value) {
  // A name of 240 bytes would start with F0, which ReadPrefix would take for a prefix without
  // flags. The message quotes only the first 32 bytes.
  if (Value.size() >= 0xF0)
    throw EWriteError("Class name too long for a component stream: " + std::string(Value.substr(0, 32)) + "...");
  WriteStr(Value);
}

}  // namespace veneer
