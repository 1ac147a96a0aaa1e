// Conversion between the binary component stream, its resource-wrapped form and the text form.

#include <gtest/gtest.h>

#include <cfloat>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"

namespace veneer {
namespace {

// The span takes its length from s.size(), so bytes after an embedded NUL reach the stream. The
// binary forms below depend on this, since they contain zero bytes.
TMemoryStream FromString(const std::string& s) {
  return TMemoryStream(std::span<const Byte>(reinterpret_cast<const Byte*>(s.data()), s.size()));
}

// Returns the whole contents whatever the stream's position, so callers can use it straight after
// a write without rewinding. std::string serves as a byte container that gtest can compare and
// print.
std::string Str(const TMemoryStream& m) {
  return std::string(reinterpret_cast<const char*>(m.Bytes().data()), m.Bytes().size());
}

std::string TextToBinary(const std::string& text) {
  TMemoryStream in = FromString(text), out;
  ObjectTextToBinary(in, out);
  return Str(out);
}

// Line ends default to LF here so that expected texts can be written with plain \n, although the
// converter's own default is CRLF. Tests that call ObjectBinaryToText directly therefore expect
// \r\n.
std::string BinaryToText(const std::string& binary, TLineBreak lb = lbLF) {
  TMemoryStream in = FromString(binary), out;
  TObjectTextOptions options;
  options.LineBreak = lb;
  ObjectBinaryToText(in, out, options);
  return Str(out);
}

// Text goes to binary and back, so the result has the writer's layout whatever spelling the input
// used. A text already in that layout must come back unchanged.
std::string Normalise(const std::string& text) { return BinaryToText(TextToBinary(text)); }

// Catches EParserError alone; another exception type escapes and fails the calling test. Text that
// parses gives "no error", which then shows up as a mismatch against the expected message.
std::string ParseError(const std::string& text) {
  try {
    TextToBinary(text);
  } catch (const EParserError& e) {
    return e.Message();
  }
  return "no error";
}

// A form that uses every construct of the text form, in the layout the writer gives it.
const char* const kForm =
    "object Form1: TForm1\n"
    "  Left = -200\n"
    "  Tag = 100000\n"
    "  Big = 4294967296\n"
    "  Caption = 'It'#39's #1'#13#10'two'\n"
    "  Wide = #1055#1088#1080'!'\n"
    "  Ansi = 'caf'#233\n"
    "  Empty = ''\n"
    "  Color = clBtnFace\n"
    "  Visible = True\n"
    "  Hidden = False\n"
    "  PopupMenu = nil\n"
    "  Value = Null\n"
    "  Scale = 1.500000000000000000\n"
    "  Ratio = 0.100000000000000000\n"
    "  Single = 2.5s\n"
    "  Money = 123400c\n"
    "  When = 45000.5d\n"
    "  Font.Style = [fsBold, fsItalic]\n"
    "  Anchors = []\n"
    "  Items.Strings = (\n"
    "    'one'\n"
    "    2\n"
    "    (\n"
    "      nested\n"
    "      Null))\n"
    "  Nothing = ()\n"
    "  Data = {\n"
    "    000102030405060708090A0B0C0D0E0F101112131415161718191A1B1C1D1E1F\n"
    "    FF}\n"
    "  NoData = {}\n"
    "  Columns = <\n"
    "    item\n"
    "      Width = 64\n"
    "    end\n"
    "    item [3]\n"
    "      Caption = 'x'\n"
    "    end>\n"
    "  NoColumns = <>\n"
    "  OnClick = FormClick\n"
    "  object Panel1: TPanel\n"
    "    object TMenuItem\n"
    "    end\n"
    "  end\n"
    "  inherited Button1: TButton [2]\n"
    "    Left = 8\n"
    "  end\n"
    "  inline Frame1: TFrame1\n"
    "    Inline = True\n"
    "    End = 1\n"
    "    Columns = <\n"
    "      item\n"
    "        End = 2\n"
    "      end>\n"
    "  end\n"
    "end\n";

TEST(ObjectText, EveryConstructSurvivesTextToBinaryToText) {
  // This comparison is exact down to spaces and line breaks, so a new construct must be added to
  // kForm in the layout the writer produces, for example binary data split after 32 bytes and a
  // closing bracket on the last element's line.
  EXPECT_EQ(Normalise(kForm), kForm);
  // CRLF is the default line end; the parser takes CRLF, LF and CR alike.
  std::string crlf;
  // Each \n becomes \r\n and other characters are copied. Erasing the \n from a copy then leaves
  // bare CR line ends, so the three variants differ in nothing but their line breaks.
  for (const char* p = kForm; *p; ++p) crlf += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
  std::string cr = crlf;
  std::erase(cr, '\n');
  EXPECT_EQ(BinaryToText(TextToBinary(kForm), lbCRLF), crlf);
  EXPECT_EQ(TextToBinary(crlf), TextToBinary(kForm));
  EXPECT_EQ(TextToBinary(cr), TextToBinary(kForm));
}

TEST(ObjectText, TextGivesTheExpectedBytes) {
  // The values are picked for their encodings: #1055 does not fit in a byte and becomes a wide
  // string, #233 fits and stays an 8-bit string, and $FFFFFFFF is read as the 32-bit value -1 and
  // takes one byte.
  const std::string binary = TextToBinary(
      "object Form1: TForm1\n"
      "  Caption = 'A'\n"
      "  W = #1055\n"
      "  B = #233\n"
      "  Tag = $FFFFFFFF\n"
      "  inherited B1: TButton [1]\n"
      "  end\n"
      "end\n");
  // Literals are split where the next letter is a hex digit, as in "\x05" "Form1", because the
  // escape would otherwise swallow the F. Pieces holding zeros need an explicit length. 1055 is
  // 0x041F, stored as 1F 04 after a four-byte character count. F3 marks an inherited object with a
  // position, and 02 01 is that position. The last three zeros end B1's properties, B1's children
  // and the form's children.
  const std::string expected = std::string("TPF0") + "\x06TForm1\x05" "Form1" +
                               "\x07" "Caption" "\x06\x01" "A" +
                               "\x01W" + std::string("\x12\x01\x00\x00\x00\x1F\x04", 7) +
                               "\x01" "B\x06\x01\xE9" +
                               "\x03Tag\x02\xFF" + std::string("\x00", 1) +
                               "\xF3\x02\x01\x07TButton\x02" "B1" + std::string("\x00\x00\x00", 3);
  EXPECT_EQ(binary, expected);
}

TEST(ObjectText, LongStringsContinueEvery64Characters) {
  // 70 characters are split as 64 + 6. A string that needs splitting starts on a new line, which
  // leaves the space after "S =" at the end of its line.
  const std::string text = "object A: TA\n  S = '" + std::string(70, 'x') + "'\nend\n";
  EXPECT_EQ(Normalise(text), "object A: TA\n  S = \n    '" + std::string(64, 'x') + "' +\n    '" +
                                 std::string(6, 'x') + "'\nend\n");
  // In a list the string starts on a line of its own, the continuation one level deeper.
  const std::string list = "object A: TA\n  L = (\n    '" + std::string(65, 'y') + "')\nend\n";
  EXPECT_EQ(Normalise(list), "object A: TA\n  L = (\n    \n      '" + std::string(64, 'y') + "' +\n      'y')\nend\n");
  // Escaped characters count as one character each.
  const std::string mixed = "object A: TA\n  S = '" + std::string(63, 'z') + "'#13#10'w'\nend\n";
  // The 63 letters and #13 make up the first 64 characters, so the break falls between #13 and
  // #10, and the remaining #10'w' goes on the next line.
  EXPECT_EQ(Normalise(mixed), "object A: TA\n  S = \n    '" + std::string(63, 'z') + "'#13 +\n    #10'w'\nend\n");
}

TEST(ObjectText, FloatsPrintedWithEighteenDecimalsAndReadBackExactly) {
  struct Case {
    const char* text;
    const char* normalised;
  } cases[] = {
      {"1.5", "1.500000000000000000"},
      {"44914.70038527778", "44914.700385277780000000"},
      {"-0.0", "-0.000000000000000000"},
      {"1E20", "1E+20"},
      {"1.25e-30", "1.25E-30"},
      {"123456789012345678.0", "123456789012345678.000000000000000000"},
      {"1234567890123456789012.0", "1.234567890123456789E+21"},
      {"0.000001", "0.000001000000000000"},
  };
  // The table covers both notations. An integer part of 18 digits is still written out in full,
  // while the 22-digit value switches to an exponent and keeps 19 significant digits. The sign of
  // -0.0 must survive.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Normalise(std::string("object A: TA\n  F = ") + c.text + "\nend\n"),
              std::string("object A: TA\n  F = ") + c.normalised + "\nend\n");
  }
  // Singles and dates take the fewest digits that read back exactly.
  EXPECT_EQ(Normalise("object A: TA\n  S = 0.1s\n  T = 100s\n  D = 1E-9d\n  E = 45000.25d\nend\n"),
            "object A: TA\n  S = 0.1s\n  T = 100s\n  D = 1E-09d\n  E = 45000.25d\nend\n");
  // A double is written so that it reads back as an extended of exactly its value.
  const std::string dbl = std::string("TPF0\x02TA\x00\x01" "F\x15", 11) + std::string("\x9A\x99\x99\x99\x99\x99\xB9\x3F", 8) +
                          std::string(2, '\0');
  // The value starts as an 8-byte double and returns as a 10-byte extended, because the text form
  // has no suffix for doubles. That accounts for the two extra bytes expected next.
  const std::string ext = TextToBinary(BinaryToText(dbl));
  ASSERT_EQ(ext.size(), dbl.size() + 2);
  // Offset 10 is the value's type byte: four bytes of signature, three for the class name with its
  // length, one for the empty object name and two for the property name. The number itself starts
  // at 11.
  EXPECT_EQ(Byte(ext[10]), vaExtended);
  EXPECT_EQ(ExtendedToDouble(reinterpret_cast<const Byte*>(ext.data()) + 11), 0.1);
  Byte tenth[10];
  DoubleToExtended(0.1, tenth);
  // Comparing with DoubleToExtended(0.1) is stricter than the check above: the ten bytes must
  // match, so digits that merely round back to the same double are not enough.
  EXPECT_EQ(std::memcmp(ext.data() + 11, tenth, 10), 0);
  // Any extended value goes to text and back to the same ten bytes.
  std::mt19937_64 rng(7);
  // The generator has a fixed seed, so a failing value turns up again on the next run. The ASSERT
  // inside the loop stops at the first mismatch instead of reporting up to 20000 of them.
  for (int i = 0; i < 20000; ++i) {
    Byte ext[10];
    // An extended stores its leading mantissa bit explicitly. Setting the top bit keeps the number
    // normalised; without it the random bits could form an encoding that no text would reproduce.
    const UInt64 m = rng() | 0x8000000000000000ull;
    // The exponent bias is 16383, so the exponents run from -80 to 79. Bit 15 is a random sign.
    const Word se = Word((16383 - 80 + rng() % 160) | ((rng() & 1) << 15));
    // The mantissa fills bytes 0 to 7 and the sign with the exponent bytes 8 and 9, least
    // significant byte first. Copying the integers directly relies on a little-endian host.
    std::memcpy(ext, &m, 8);
    std::memcpy(ext + 8, &se, 2);
    std::string binary("TPF0\x02TA\x00\x01" "F\x05", 11);
    binary.append(reinterpret_cast<const char*>(ext), 10);
    binary.append(2, '\0');
    ASSERT_EQ(TextToBinary(BinaryToText(binary)), binary) << BinaryToText(binary);
  }
}

TEST(ObjectText, EightBitStringsKeepTheirBytesAndWideStringsTheirCharacters) {
  // An 8-bit string of a code page is written byte by byte and read back as the same bytes.
  const std::string binary = std::string("TPF0\x02TA\x00\x01S\x06\x03\xC0\xE9\x7F", 15) + std::string(2, '\0');
  // The object name in this stream is empty, so the header reads "object TA" without a colon. 0x7F
  // is written as #127 although it is within ASCII, since it is a control character.
  const std::string text = BinaryToText(binary);
  EXPECT_EQ(text, "object TA\n  S = #192#233#127\nend\n");
  EXPECT_EQ(TextToBinary(text), binary);
  // A UTF-8 string reads as its characters, and comes back as a wide string.
  const std::string utf8 = std::string("TPF0\x02TA\x00\x01S\x14\x02\x00\x00\x00\xD0\x96", 18) + std::string(2, '\0');
  // The bytes D0 96 are the UTF-8 form of U+0416, which is 1046. The text does not record that the
  // string was stored as UTF-8, hence the wide string on the way back.
  EXPECT_EQ(BinaryToText(utf8), "object TA\n  S = #1046\nend\n");
  // In a text with a byte-order mark, raw characters inside quotes are UTF-8; without, bytes.
  EXPECT_EQ(TextToBinary("\xEF\xBB\xBFobject A: TA\n  S = '\xD0\x96'\nend\n"),
            TextToBinary("object A: TA\n  S = #1046\nend\n"));
  // Without the mark, the same two bytes count as two characters, 208 and 150. Both fit in a byte,
  // so the result is an 8-bit string.
  EXPECT_EQ(TextToBinary("object A: TA\n  S = '\xD0\x96'\nend\n"),
            TextToBinary("object A: TA\n  S = #208#150\nend\n"));
}

TEST(ObjectText, ByteOrderMarkAndIdentifiersOfAnyLetters) {
  const std::string text = "\xEF\xBB\xBFobject \xD0\x9F: TLabel\nend\n";
  TMemoryStream in = FromString(text), binary;
  // The format argument is passed in as unknown and comes back holding what was found, here UTF-8
  // text because of the byte-order mark.
  TStreamOriginalFormat format = sofUnknown;
  ObjectTextToBinary(in, binary, format);
  EXPECT_EQ(format, sofUTF8Text);
  // After the conversion the stream stands behind the bytes just written, so it must be rewound
  // before it can serve as input.
  binary.SetPosition(0);
  TMemoryStream out;
  // Passing the detected format on restores the mark and the raw letter in the name.
  ObjectBinaryToText(binary, out, sofUTF8Text);
  EXPECT_EQ(Str(out), "\xEF\xBB\xBFobject \xD0\x9F: TLabel\r\nend\r\n");
}

TEST(ObjectText, BadTextNamesTheLine) {
  struct Case {
    const char* text;
    const char* message;
  } cases[] = {
      {"thing A: TA\nend\n", "Line 1: 'object', 'inherited' or 'inline' expected"},
      {"object A: TA\n  Left 5\nend\n", "Line 2: '=' expected"},
      {"object A: TA\n  Left = \n\n  )\nend\n", "Line 4: Invalid property value"},
      {"object A: TA\n  S = 'abc\nend\n", "Line 2: Unterminated string"},
      {"object A: TA\n  S = 'a' + 5\nend\n", "Line 2: String expected"},
      {"object A: TA\n  D = {\n  0G}\nend\n", "Line 3: Invalid binary value"},
      {"object A: TA\n  D = {ABC}\nend\n", "Line 2: Invalid binary value"},
      {"object A: TA\n  D = {AB\n", "Line 3: Invalid binary value"},
      {"object A: TA\n  C = <\n    thing\n  >\nend\n", "Line 3: 'item' expected"},
      {"object A: TA\n  S = [a b]\nend\n", "Line 2: ',' expected"},
      {"object A: TA\n  Left = 1\n", "Line 3: 'end' expected"},
      {"object A: TA\r\n  N = 99999999999999999999\r\nend\r\n", "Line 2: '99999999999999999999' is not a valid integer value"},
      {"object A: TA\n  S = #\nend\n", "Line 2: Invalid string constant"},
      {"object A: TA\n  S = #1114112\nend\n", "Line 2: Invalid string constant"},
      {"object : TA\nend\n", "Line 1: Identifier expected"},
      {"object A: TA\n  F = 1.5E20010\nend\n", "Line 2: Invalid floating point value '1.5E20010'"},
      {"object A: TA\n  F = 1E39s\nend\n", "Line 2: Invalid floating point value '1E39'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ParseError(c.text), c.message);
  }
  // 10000 open brackets must end in a parser error instead of exhausting the stack through
  // recursion. They share one line, so the line number stays 2.
  std::string deep = "object A: TA\n  L = ";
  deep += std::string(10000, '(');
  EXPECT_EQ(ParseError(deep), "Line 2: Values nested too deeply");
  std::string objects;
  for (int i = 0; i < 10000; ++i) objects += "object A: TA\n";
  // Each header takes a line of its own, so the line in the message also pins the depth at which
  // nesting is refused. Changing the limit means changing this number.
  EXPECT_EQ(ParseError(objects), "Line 258: Objects nested too deeply");
  // A class name whose length byte would read back as a prefix byte cannot be stored.
  const std::string longClass = "object A: T" + std::string(239, 'x') + "\nend\n";
  // T and 239 letters make 240 characters, a length byte of 0xF0, which is where prefix bytes
  // begin. One letter fewer gives 0xEF and is accepted. The text itself parses, so the error comes
  // from writing.
  EXPECT_THROW(TextToBinary(longClass), EWriteError);
  EXPECT_NO_THROW(TextToBinary("object A: T" + std::string(238, 'x') + "\nend\n"));
}

TEST(ObjectText, DamagedBinaryRaisesReadErrorsAtEveryCut) {
  const std::string binary = TextToBinary(kForm);
  // The cuts run from an empty stream to one byte short of the whole, so each is incomplete,
  // including the one that lacks nothing but the final terminator.
  for (size_t cut = 0; cut < binary.size(); ++cut) {
    TMemoryStream in = FromString(binary.substr(0, cut)), out;
    EXPECT_THROW(ObjectBinaryToText(in, out), EReadError) << cut;
    // A converter that wrote to the output as it went along would leave partial text behind for
    // the later cuts. The output has to wait until the input has been read in full.
    EXPECT_EQ(out.Size(), 0) << "nothing is written on failure";
  }
}

TEST(ObjectText, BinaryPropertyNamesMustBeWhatTheTextFormCanRead) {
  // TPF0, class "TA", no name, one property of the given name with the integer 1.
  auto form = [](const std::string& name) {
    // The first eight bytes are fixed, so the name's length byte is at offset 8, the offset the
    // error message below gives. The tail is the integer 1 followed by the ends of the property
    // list and the child list.
    return std::string("TPF0\x02TA\x00", 8) + char(name.size()) + name + std::string("\x02\x01\x00\x00", 4);
  };
  for (const char* good : {"Left", "Font.Style", "_x9", "DIB.Data", "\xC3\xA9t\xC3\xA9"}) {
    SCOPED_TRACE(good);
    const std::string text = BinaryToText(form(good));
    EXPECT_EQ(TextToBinary(text), form(good)) << text;
  }
  // Each name breaks the identifier rules in its own way: a byte that is not valid UTF-8, a
  // control character, a leading digit, an empty part between or beside dots, a space.
  for (const char* bad : {"C\xFF%tion", "Cap\x01tion", "9Left", "Font..Style", "Font.", ".Left", "Le ft"}) {
    SCOPED_TRACE(bad);
    try {
      BinaryToText(form(bad));
      ADD_FAILURE() << "accepted";
    } catch (const EReadError& e) {
      EXPECT_EQ(e.Message(), "Invalid property name at offset 8 (damaged stream)");
    }
    // The component reader must refuse the same names as the text converter, so the bytes are
    // offered again in a fresh stream.
    TMemoryStream in = FromString(form(bad));
    TReader reader(in);
    TComponent root(nullptr);
    EXPECT_THROW(reader.ReadRootComponent(&root), EReadError);
  }
}

TEST(ObjectText, ResourceFormWrapsTheStreamNamedAfterTheRootClass) {
  const std::string binary = TextToBinary("object Form1: TForm1\nend\n");
  TMemoryStream text = FromString("object Form1: TForm1\nend\n"), res;
  ObjectTextToResource(text, res);
  // The class name is upper-cased and ended by a NUL, and the payload size follows in four bytes,
  // low byte first. This form takes 19 bytes, so one char and three zeros are enough; a payload of
  // 256 bytes or more would need the size built differently.
  const std::string header = std::string("\xFF\x0A\x00TFORM1\x00\x30\x10", 12) + char(binary.size()) + std::string(3, '\0');
  EXPECT_EQ(Str(res), header + binary);

  // Bytes after the payload are not the stream's.
  TMemoryStream withTrailer = FromString(Str(res) + "object junk"), out;
  ObjectResourceToText(withTrailer, out);
  EXPECT_EQ(Str(out), "object Form1: TForm1\r\nend\r\n");
  // Reading stops where the size in the header says, so a caller can go on with whatever follows
  // the resource in the same stream.
  EXPECT_EQ(withTrailer.Position(), Int64(header.size() + binary.size()));

  // A payload size past the data, or a header that is none.
  TMemoryStream shortRes = FromString(header + binary.substr(0, 5)), sink;
  EXPECT_THROW(ObjectResourceToText(shortRes, sink), EReadError);
  TMemoryStream noHeader = FromString("\xFF\x0A\x01TFORM1"), sink2;
  EXPECT_THROW(ObjectResourceToText(noHeader, sink2), EReadError);
  // The name has no terminating NUL in 5000 bytes, so the search for its end has to give up with
  // an error.
  TMemoryStream noNul = FromString(std::string("\xFF\x0A\x00", 3) + std::string(5000, 'A')), sink3;
  EXPECT_THROW(ObjectResourceToText(noNul, sink3), EReadError);
}

TEST(ObjectText, FormatDetectionAndConversionFromAnyFormat) {
  const std::string text = "object Form1: TForm1\r\n  Left = 1\r\nend\r\n";
  const std::string binary = TextToBinary(text);
  TMemoryStream t = FromString(text), res;
  ObjectTextToResource(t, res);
  struct Case {
    std::string data;
    TFormStreamFormat format;
  } cases[] = {
      {binary, fsBinary},
      {Str(res), fsResource},
      {text, fsText},
      {"  \r\n inherited X: TX\r\nend", fsText},
      {"\xEF\xBB\xBFINLINE X: TX\nend", fsUTF8Text},
      {"objection", fsUnknown},
      {"", fsUnknown},
  };
  // Detection skips leading white space and ignores the case of the keyword. "objection" shows
  // that the keyword must be a whole word, not just a prefix.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.data);
    TMemoryStream m = FromString(c.data);
    EXPECT_EQ(DetectFormFormat(m), c.format);
    // Detection has to put the position back, because the conversions that follow read from the
    // same stream.
    EXPECT_EQ(m.Position(), 0);
    if (c.format == fsUnknown) {
      TMemoryStream sink;
      EXPECT_THROW(FormToText(m, sink), EReadError);
      continue;
    }
    // The two short text samples are there for detection alone. The remaining three hold the same
    // form in different wrappings, so one set of expected results serves them.
    if (c.data.find("TForm1") == std::string::npos) continue;
    TMemoryStream asText, asBinary, asResource;
    FormToText(m, asText);
    EXPECT_EQ(Str(asText), text);
    // Each conversion consumes the stream, so it is rewound before the next one.
    m.SetPosition(0);
    FormToBinary(m, asBinary);
    EXPECT_EQ(Str(asBinary), binary);
    m.SetPosition(0);
    FormToBinary(m, asResource, true);
    EXPECT_EQ(Str(asResource), Str(res));
  }
}

}  // namespace
}  // namespace veneer
