// The tagged value layer of the component stream reader and writer.

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Filer.h"

namespace veneer {
namespace {

using Bytes = std::vector<Byte>;

// The inner braces destroy the writer before the stream is read, so bytes still held in the
// writer's buffer have reached m by the time they are copied out. Taking the bytes inside the
// block could miss the tail of the output.
template <class F>
Bytes Written(F&& write, Integer bufSize = 4096) {
  TMemoryStream m;
  {
    TWriter w(m, bufSize);
    write(w);
  }
  return Bytes(m.Bytes().begin(), m.Bytes().end());
}


Bytes Cat(std::initializer_list<Bytes> parts) {
  Bytes out;
  for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The 16-byte buffer makes all but the shortest inputs span several refills, so errors are also
// met away from the first fill. Only EReadError is caught: an exception of another type escapes
// and fails the calling test. ADD_FAILURE does not throw, so the missing-error case simply runs on
// to the end.
template <class F>
void ExpectReadError(const Bytes& data, const char* message, F&& read) {
  TMemoryStream m(data);
  TReader r(m, 16);
  try {
    read(r);
    ADD_FAILURE() << "no error, expected " << message;
  } catch (const EReadError& e) {
    EXPECT_EQ(e.Message(), message);
  }
}

TEST(Filer, IntegersTakeTheSmallestTagThatFits) {
  // The rows sit on both sides of each range limit. The one-byte form is signed, so 127 fits but
  // 128 and 255 need vaInt16. Values are little-endian two's complement: -129 is 0xFF7F and is
  // stored as 7F FF.
  struct Case {
    Int64 value;
    Bytes bytes;
  } cases[] = {
      {0, {vaInt8, 0x00}},
      {127, {vaInt8, 0x7F}},
      {-128, {vaInt8, 0x80}},
      {128, {vaInt16, 0x80, 0x00}},
      {255, {vaInt16, 0xFF, 0x00}},
      {-129, {vaInt16, 0x7F, 0xFF}},
      {32767, {vaInt16, 0xFF, 0x7F}},
      {-32768, {vaInt16, 0x00, 0x80}},
      {32768, {vaInt32, 0x00, 0x80, 0x00, 0x00}},
      {-32769, {vaInt32, 0xFF, 0x7F, 0xFF, 0xFF}},
      {std::numeric_limits<Integer>::min(), {vaInt32, 0x00, 0x00, 0x00, 0x80}},
      {Int64(1) << 31, {vaInt64, 0, 0, 0, 0x80, 0, 0, 0, 0}},
      {std::numeric_limits<Int64>::min(), {vaInt64, 0, 0, 0, 0, 0, 0, 0, 0x80}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(Written([&](TWriter& w) { w.WriteInteger(c.value); }), c.bytes);
    TMemoryStream m(c.bytes);
    TReader r(m);
    EXPECT_EQ(r.ReadInt64(), c.value);
    // A value under any narrower tag must also be readable as a 32-bit integer. The stream is
    // rewound and given a new reader because r has its own buffer and position.
    if (c.bytes[0] != vaInt64) {
      m.SetPosition(0);
      TReader r32(m);
      EXPECT_EQ(r32.ReadInteger(), c.value);
    }
  }
  // A 64-bit value is a 32-bit integer only when it fits.
  ExpectReadError({vaInt64, 0, 0, 0, 0, 1, 0, 0, 0}, "Invalid property value", [](TReader& r) { r.ReadInteger(); });
  // What counts is the value, not the width of the tag. The bytes above hold 2^32 and are refused,
  // while these hold -2, which fits in 32 bits and is accepted.
  TMemoryStream small(Bytes{vaInt64, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF});
  EXPECT_EQ(TReader(small).ReadInteger(), -2);
}

TEST(Filer, ExtendedOfDoubleIsExactAndGoesBack) {
  // The mantissa has an explicit leading one and the exponent is biased by 16383. For example,
  // -2.5 is 1.25 * 2^1: the mantissa starts with 0xA0, the exponent is 16384 (0x4000), and the
  // sign bit makes that 0xC000, stored as 00 C0. For 2^-1074 the exponent is 16383 - 1074 = 15309,
  // or 0x3BCD.
  struct Case {
    double value;
    Bytes ext;  // little-endian mantissa, then sign and exponent
  } cases[] = {
      {1.0, {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}},
      {-2.5, {0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0}},
      {0.1, {0x00, 0xD0, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F}},
      {0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
      {-0.0, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}},
      {std::numeric_limits<double>::infinity(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x7F}},
      // The smallest subnormal double, 2^-1074, is a normal extended.
      {std::numeric_limits<double>::denorm_min(), {0, 0, 0, 0, 0, 0, 0, 0x80, 0xCD, 0x3B}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    Byte ext[10];
    DoubleToExtended(c.value, ext);
    EXPECT_EQ(Bytes(ext, ext + 10), c.ext);
    const double back = ExtendedToDouble(ext);
    // Comparing the bit patterns tells -0.0 from 0.0, which == would treat as equal.
    EXPECT_EQ(std::memcmp(&back, &c.value, 8), 0);
    EXPECT_EQ(Written([&](TWriter& w) { w.WriteFloat(c.value); }), Cat({{vaExtended}, c.ext}));
  }
  // These are the largest double, the smallest normal one, two subnormals of either sign and an
  // ordinary fraction. None is zero or NaN, so plain equality is enough here.
  for (double v : {DBL_MAX, DBL_MIN, DBL_MIN / 3, -DBL_TRUE_MIN * 7, 44914.70038527778}) {
    Byte ext[10];
    DoubleToExtended(v, ext);
    EXPECT_EQ(ExtendedToDouble(ext), v);
  }
  // A NaN is unequal even to itself, so the check asks only that it stays a NaN and leaves its
  // payload bits open.
  Byte nan[10];
  DoubleToExtended(std::numeric_limits<double>::quiet_NaN(), nan);
  EXPECT_TRUE(std::isnan(ExtendedToDouble(nan)));
}

TEST(Filer, ExtendedToDoubleRoundsLikeTheFpu) {
  // Extended values that are no doubles: ties go to even, overflow to infinity, tiny values to
  // subnormals or zero.
  struct Case {
    // The 64-bit mantissa has 11 bits more than a double's 53, and those low bits decide the
    // rounding. 0x0400 alone is exactly half a unit in the last place. 0x0C00 lies halfway between
    // 1 + 2^-52 and 1 + 2^-51, and the second is chosen because its last mantissa bit is even.
    Bytes ext;
    double value;
  } cases[] = {
      // 1 + 2^-53 (half an ulp): ties to even gives 1.
      {{0x00, 0x04, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}, 1.0},
      // 1 + 3 * 2^-53: ties to even gives 1 + 2^-51.
      {{0x00, 0x0C, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F}, 1.0 + std::ldexp(1.0, -51)},
      // 2^1024 is past the doubles.
      {{0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x43}, std::numeric_limits<double>::infinity()},
      // 2^-1075 is half the smallest subnormal: ties to even gives 0.
      {{0, 0, 0, 0, 0, 0, 0, 0x80, 0xCC, 0x3B}, 0.0},
      // 1.5 * 2^-1075 rounds up to the smallest subnormal.
      {{0, 0, 0, 0, 0, 0, 0, 0xC0, 0xCC, 0x3B}, std::numeric_limits<double>::denorm_min()},
      // The smallest extended subnormal.
      {{1, 0, 0, 0, 0, 0, 0, 0, 0, 0}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    EXPECT_EQ(ExtendedToDouble(c.ext.data()), c.value);
  }
#if LDBL_MANT_DIG == 64 && (defined(__x86_64__) || defined(__i386__))
  // Against the FPU's own conversion, on random patterns of every exponent range.
  std::mt19937_64 rng(12345);
  for (int i = 0; i < 200000; ++i) {
    Byte ext[10];
    // Setting the top bit supplies the explicit leading one, without which a pattern with a
    // nonzero exponent would not be a valid extended number.
    const UInt64 m = rng() | 0x8000000000000000ull;
    const int spread = int(rng() % 4);
    // One draw in four covers the exponents from 0 to 0x7FFE, leaving out 0x7FFF, which marks
    // infinities and NaNs. The others stay within about 1100 of the bias, so they cross both the
    // overflow limit and the underflow limit of a double.
    Word e = Word(spread == 0 ? rng() % 0x7FFF : 16383 - 1100 + rng() % 2200);
    // This gives exponents from 2^-1093 to 2^-1004. They straddle 2^-1022, where doubles start to
    // lose mantissa bits, and 2^-1075, below which they round to zero.
    if (spread == 3) e = Word(16383 - 1023 - 70 + rng() % 90);  // around the subnormals
    std::memcpy(ext, &m, 8);
    // The sign goes in bit 15, above the 15-bit exponent. Copying the word as it lies in memory
    // gives the little-endian layout because this block is compiled for x86 only.
    const Word se = Word(e | ((rng() & 1) << 15));
    std::memcpy(ext + 8, &se, 2);
    const double expected = double(ExtendedToLongDouble(ext));
    const double got = ExtendedToDouble(ext);
    // An assertion rather than an expectation stops at the first mismatch, which otherwise could
    // be reported 200000 times.
    ASSERT_EQ(std::memcmp(&expected, &got, 8), 0) << std::hex << m << " " << se;
  }
#endif
}

TEST(Filer, OtherFloatTagsReadAsDoubles) {
  const Bytes single = Written([](TWriter& w) { w.WriteSingle(1.5f); });
  EXPECT_EQ(single, (Bytes{vaSingle, 0x00, 0x00, 0xC0, 0x3F}));
  // The reads below must follow this order of writes. Currency is passed as a count of
  // ten-thousandths, and ReadCurrency returns that same scaled integer.
  const Bytes all = Cat({single, Written([](TWriter& w) {
                           w.WriteDouble(-0.25);
                           w.WriteDate(45000.5);
                           w.WriteCurrency(123456);  // 12.3456
                           w.WriteInteger(7);
                         })});
  TMemoryStream m(all);
  TReader r(m);
  EXPECT_EQ(r.ReadFloat(), 1.5);
  EXPECT_EQ(r.ReadFloat(), -0.25);
  EXPECT_EQ(r.ReadDate(), 45000.5);
  EXPECT_EQ(r.ReadCurrency(), 123456);
  // An integer tag is accepted where a float is wanted, while a string tag is refused.
  EXPECT_EQ(r.ReadFloat(), 7.0);
  ExpectReadError({vaString, 1, 'x'}, "Invalid property value", [](TReader& r) { r.ReadFloat(); });
}

TEST(Filer, StringsChooseShortOrLongTagsAndReadEveryForm) {
  // 255 is the largest length a single byte can hold. One character more switches to vaLString
  // with a four-byte count, 256 being 00 01 00 00.
  const std::string s255(255, 'a'), s256(256, 'b');
  EXPECT_EQ(Written([&](TWriter& w) { w.WriteString(s255); }), Cat({{vaString, 255}, Str(s255)}));
  EXPECT_EQ(Written([&](TWriter& w) { w.WriteString(s256); }), Cat({{vaLString, 0, 1, 0, 0}, Str(s256)}));
  // The count is in UTF-16 units, not bytes: 2 here for four bytes of text.
  EXPECT_EQ(Written([](TWriter& w) { w.WriteWideString(u"\u0416z"); }),
            (Bytes{vaWString, 2, 0, 0, 0, 0x16, 0x04, 'z', 0}));

  const Bytes data = Written([&](TWriter& w) {
    w.WriteString("\xE9t\xE9");  // 8-bit bytes stay bytes
    w.WriteString(s256);
    // The second character lies outside the basic plane, so it takes two UTF-16 units here and
    // four bytes, F0 9F 98 80, when read back as UTF-8.
    w.WriteWideString(u"\u0416\U0001F600");
    w.WriteUTF8String("\xD0\x96");
    w.WriteString("\xE9");
  });
  TMemoryStream m(data);
  TReader r(m, 16);  // values cross the buffer's end
  EXPECT_EQ(r.ReadString(), "\xE9t\xE9");
  EXPECT_EQ(r.ReadString(), s256);
  EXPECT_EQ(r.ReadString(), "\xD0\x96\xF0\x9F\x98\x80");  // wide strings come as UTF-8
  // ReadWideString decodes by tag: the UTF-8 bytes D0 96 become one character, while byte 0xE9 of
  // the 8-bit string after it becomes U+00E9 directly.
  EXPECT_EQ(r.ReadWideString(), u"\u0416");
  EXPECT_EQ(r.ReadWideString(), u"\u00E9");
}

TEST(Filer, IdentifiersBooleansCharsSetsAndBinary) {
  const Bytes data = Written([](TWriter& w) {
    w.WriteIdent("clBtnFace");
    // These four names are recognised in any case and shrink to a lone tag byte without text.
    // Their spelling is therefore lost, and ReadIdent returns a fixed one: False, True, nil, Null.
    w.WriteIdent("FALSE");
    w.WriteIdent("true");
    w.WriteIdent("Nil");
    w.WriteIdent("null");
    w.WriteBoolean(true);
    w.WriteChar('A');
    const std::string names[] = {"fsBold", "fsItalic"};
    w.WriteSetNames(names);
    const Byte blob[] = {1, 2, 3};
    w.WriteBinary(blob);
  });
  // A set is a run of length-prefixed names closed by a zero length byte. A Boolean true yields
  // the same vaTrue byte as the identifier.
  EXPECT_EQ(data, Cat({{vaIdent, 9}, Str("clBtnFace"), {vaFalse, vaTrue, vaNil, vaNull, vaTrue},
                       {vaString, 1, 'A'}, {vaSet, 6}, Str("fsBold"), {8}, Str("fsItalic"), {0},
                       {vaBinary, 3, 0, 0, 0, 1, 2, 3}}));
  TMemoryStream m(data);
  TReader r(m);
  EXPECT_EQ(r.ReadIdent(), "clBtnFace");
  EXPECT_EQ(r.ReadIdent(), "False");
  EXPECT_EQ(r.ReadIdent(), "True");
  EXPECT_EQ(r.ReadIdent(), "nil");
  EXPECT_EQ(r.ReadIdent(), "Null");
  EXPECT_TRUE(r.ReadBoolean());
  EXPECT_EQ(r.ReadChar(), 'A');
  EXPECT_EQ(r.ReadSetNames(), (std::vector<std::string>{"fsBold", "fsItalic"}));
  EXPECT_EQ(r.ReadBinary(), (Bytes{1, 2, 3}));
}

TEST(Filer, PrefixSignatureAndLists) {
  const Bytes data = Written([](TWriter& w) {
    w.WriteSignature();
    // Zero flags write nothing: in the expected bytes the signature is followed directly by 0xF3,
    // the prefix of the next call. Its low bits carry the flags, and the position 300 follows as
    // an ordinary integer value, 2C 01 under vaInt16.
    w.WritePrefix(0, 0);
    w.WritePrefix(ffInherited | ffChildPos, 300);
    w.WriteListBegin();
    w.WriteInteger(1);
    w.WriteListEnd();
  });
  EXPECT_EQ(data, Cat({Str("TPF0"), {0xF3, vaInt16, 0x2C, 0x01, vaList, vaInt8, 1, vaNull}}));
  TMemoryStream m(data);
  TReader r(m);
  r.ReadSignature();
  // Both start with values that differ from the expected ones, so a ReadPrefix that left them
  // alone would be noticed.
  TFilerFlags flags = 0xFF;
  Integer pos = -1;
  r.ReadPrefix(flags, pos);
  EXPECT_EQ(flags, ffInherited | ffChildPos);
  EXPECT_EQ(pos, 300);
  r.ReadListBegin();
  EXPECT_FALSE(r.EndOfList());
  r.SkipValue();
  // EndOfList only looks at the next tag. The end tag must still be consumed by ReadListEnd before
  // the position reaches the end of the data.
  EXPECT_TRUE(r.EndOfList());
  r.ReadListEnd();
  EXPECT_EQ(r.Position(), Int64(data.size()));

  // No prefix byte: flags 0, and the next byte (a name length) is left for ReadStr.
  TMemoryStream plain(Bytes{3, 'a', 'b', 'c'});
  TReader p(plain);
  p.ReadPrefix(flags, pos);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(p.ReadStr(), "abc");
}

TEST(Filer, ReaderGivesUnreadBytesBackToTheStream) {
  // A reader reads ahead a buffer; the stream must end up just behind what was consumed, so
  // that the next reader (or the caller) continues there.
  const Bytes data = Cat({Written([](TWriter& w) { w.WriteString("TMoveableDIB"); }), Str("TPF0 rest")});
  TMemoryStream m(data);
  {
    TReader r(m, 4096);
    EXPECT_EQ(r.ReadString(), "TMoveableDIB");
    // Position counts what was consumed, not what was buffered: a tag, a length byte and 12
    // characters make 14. The stream itself is checked only after r is destroyed, when the surplus
    // has been given back.
    EXPECT_EQ(r.Position(), 14);
  }
  EXPECT_EQ(m.Position(), 14);
  TReader next(m);
  next.ReadSignature();
}

TEST(Filer, SkipValueWalksEveryTag) {
  const Bytes data = Written([](TWriter& w) {
    w.WriteListBegin();
    w.WriteFloat(1);
    w.WriteSingle(1);
    w.WriteCurrency(1);
    w.WriteDate(1);
    w.WriteDouble(1);
    w.WriteInteger(Int64(1) << 40);
    w.WriteString(std::string(300, 'x'));
    w.WriteWideString(u"ab");
    w.WriteUTF8String("ab");
    w.WriteIdent("x");
    const std::string names[] = {"a"};
    w.WriteSetNames(names);
    const Byte blob[] = {9};
    w.WriteBinary(blob);
    w.WriteValue(vaCollection);
    w.WriteInteger(5);  // an item's order value
    w.WriteListBegin();
    // WriteStr stores a bare name with no tag in front, so an item inside a collection cannot be
    // skipped as if it were a list of plain values.
    w.WriteStr("Width");
    w.WriteInteger(64);
    w.WriteListEnd();
    w.WriteListEnd();
    w.WriteListEnd();
    // This value lies outside the outer list. Reading it back as 42 shows that one SkipValue
    // stopped exactly behind the matching list end.
    w.WriteInteger(42);
  });
  TMemoryStream m(data);
  TReader r(m, 16);
  r.SkipValue();
  EXPECT_EQ(r.ReadInteger(), 42);
}

TEST(Filer, DamagedStreamsRaiseStreamErrors) {
  ExpectReadError(Str("TPF1"), "Invalid stream format", [](TReader& r) { r.ReadSignature(); });
  ExpectReadError(Str("TP"), "Stream read error", [](TReader& r) { r.ReadSignature(); });
  ExpectReadError({22}, "Invalid property value", [](TReader& r) { r.ReadValue(); });
  ExpectReadError({0xFF}, "Invalid property value", [](TReader& r) { r.SkipValue(); });
  ExpectReadError({vaTrue}, "Invalid property value", [](TReader& r) { r.ReadString(); });
  ExpectReadError({vaString, 2, 'a'}, "Stream read error", [](TReader& r) { r.ReadString(); });
  // A string is a character only when its length is 1.
  ExpectReadError({vaString, 2, 'a', 'b'}, "Invalid property value", [](TReader& r) { r.ReadChar(); });
  // Lengths far past the data: an error, not an allocation of the announced size.
  for (Byte tag : {vaLString, vaBinary, vaUTF8String, vaWString}) {
    SCOPED_TRACE(int(tag));
    ExpectReadError({tag, 0xFF, 0xFF, 0xFF, 0x7F, 'a', 'b'}, "Stream read error",
                    [](TReader& r) { r.SkipValue(); });
    // vaBinary is no string form, so its all-ones count is tried through ReadBinary after the
    // loop.
    if (tag != vaBinary)
      ExpectReadError({tag, 0xFF, 0xFF, 0xFF, 0xFF, 'a', 'b'}, "Stream read error", [](TReader& r) { r.ReadString(); });
  }
  ExpectReadError({vaBinary, 0xFF, 0xFF, 0xFF, 0xFF, 1}, "Stream read error", [](TReader& r) { r.ReadBinary(); });
  // Lists nested deeper than any form are refused instead of recursed into.
  Bytes deep(100000, vaList);
  // The data has no list end, so the message matters: reaching the end of the bytes would give a
  // read error, whereas this one comes from the nesting limit.
  ExpectReadError(deep, "Invalid stream format", [](TReader& r) { r.SkipValue(); });
}

TEST(Filer, WriterRefusesValuesTheFormatCannotHold) {
  TMemoryStream m;
  TWriter w(m);
  // The length of a bare name is one byte, so 256 characters cannot be expressed.
  EXPECT_THROW(w.WriteStr(std::string(256, 'n')), EWriteError);
  // An empty name would be written as a zero length byte, which is the mark that ends the set.
  const std::string names[] = {""};
  EXPECT_THROW(w.WriteSetNames(names), EWriteError);
}

}  // namespace
}  // namespace veneer
