// Face mapping, font metrics, glyph rasterising and code pages of the font engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/gdi/FontCodePages.h"
#include "platform/gdi/FontEngine.h"

using namespace veneer;
using namespace veneer::gdi;

TEST(TextFont, ClassicFaceNamesMapToInstalledFamilies) {
  struct Case {
    const char* face;
    const char* family;
  } cases[] = {
      {"MS Sans Serif", "Liberation Sans"}, {"ms sans serif ", "Liberation Sans"},
      {"Arial", "Liberation Sans"},         {"", "Liberation Sans"},
      {"Times New Roman", "Liberation Serif"}, {"Courier New", "Liberation Mono"},
      {"DejaVu Serif", "DejaVu Serif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.face);
    const TFaceMatch match = MatchFace(c.face, 400, false);
#if VENEER_FONTS_GDI
    // The system's font mapper picks the family: some outline face, whichever it is.
    EXPECT_FALSE(match.Family.empty());
#else
    EXPECT_EQ(match.Family, c.family);
#endif
    EXPECT_FALSE(match.File.empty());
    EXPECT_FALSE(match.Bold);
  }
  const TFaceMatch bold = MatchFace("MS Sans Serif", 700, false);
  EXPECT_EQ(bold.Family, MatchFace("MS Sans Serif", 400, false).Family);
  EXPECT_TRUE(bold.Bold);
  EXPECT_NE(bold.File, MatchFace("MS Sans Serif", 400, false).File);
  EXPECT_TRUE(MatchFace("Arial", 400, true).Italic);
  // An unknown face still leads to a loadable font.
  const auto unknown = RealiseFont({"No Such Face Anywhere", -11, 400, false, 0, false});
  ASSERT_NE(unknown, nullptr);
  EXPECT_FALSE(unknown->FamilyName().empty());
  EXPECT_GT(unknown->Advance('a'), 0);
}

TEST(TextFont, DefaultToolkitFontHasClassicCellMetrics) {
  const auto font = RealiseFont({"MS Sans Serif", -11, 0, false, 0, false});
  ASSERT_NE(font, nullptr);
  const TFontMetrics& m = font->Metrics();
  EXPECT_EQ(m.Height, 13);
  EXPECT_EQ(m.Ascent + m.Descent, m.Height);
  EXPECT_EQ(m.InternalLeading, 2);  // 13-pixel cell around an 11-pixel em
  EXPECT_EQ(m.Weight, 400);
  EXPECT_EQ(m.AveCharWidth, 5);
  EXPECT_GE(m.UnderlineOffset, 1);
  EXPECT_LE(m.UnderlineOffset + m.UnderlineThickness, m.Descent);
  // Height 0 is the default size; the same request shares one instance.
  EXPECT_EQ(RealiseFont({"MS Sans Serif", 0, 0, false, 0, false}).get(), font.get());
  EXPECT_EQ(RealiseFont({"MS Sans Serif", -11, 400, false, 0, false}).get(), font.get());
}

TEST(TextFont, PositiveHeightIsTheCellHeight) {
  for (Integer h : {8, 13, 20, 37}) {
    SCOPED_TRACE(h);
    const auto font = RealiseFont({"Arial", h, 400, false, 0, false});
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->Metrics().Height, h);
  }
  // A taller em gives wider text.
  const auto small = RealiseFont({"Arial", -11, 400, false, 0, false});
  const auto large = RealiseFont({"Arial", -22, 400, false, 0, false});
  EXPECT_GT(large->Advance('W'), small->Advance('W'));
}

TEST(TextFont, AbsurdSizesAreClamped) {
  for (Integer h : {-2000000000, 2000000000, -1, 1}) {
    SCOPED_TRACE(h);
    const auto font = RealiseFont({"Arial", h, 400, false, 0, false});
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->Metrics().Height, 0);
    EXPECT_LE(font->Metrics().Height, 1400);
    (void)font->Glyph('M');
  }
}

TEST(TextFont, BilevelGlyphsHoldOnlyFullOrEmptyCoverage) {
  const auto mono = RealiseFont({"MS Sans Serif", -11, 400, false, 0, false});
  const auto grey = RealiseFont({"MS Sans Serif", -11, 400, false, 0, true});
  ASSERT_NE(mono, nullptr);
  ASSERT_NE(grey, nullptr);
  ASSERT_NE(mono.get(), grey.get());
  bool greySeen = false;
  for (Byte ch : std::string("OQ@gs&")) {
    const TGlyph& g = mono->Glyph(ch);
    ASSERT_EQ(g.Coverage.size(), std::size_t(g.Width) * g.Height);
    EXPECT_GT(std::count(g.Coverage.begin(), g.Coverage.end(), Byte(255)), 0);
    EXPECT_TRUE(std::all_of(g.Coverage.begin(), g.Coverage.end(), [](Byte c) { return c == 0 || c == 255; }));
    const TGlyph& a = grey->Glyph(ch);
    greySeen = greySeen || std::any_of(a.Coverage.begin(), a.Coverage.end(), [](Byte c) { return c > 0 && c < 255; });
  }
  EXPECT_TRUE(greySeen);
  // The space has an advance and nothing to draw.
  EXPECT_GT(mono->Advance(' '), 0);
  EXPECT_TRUE(std::all_of(mono->Glyph(' ').Coverage.begin(), mono->Glyph(' ').Coverage.end(),
                          [](Byte c) { return c == 0; }));
}

TEST(TextFont, CharSetSelectsTheCodePageOfTheBytes) {
  struct Case {
    Word codePage;
    Byte b;
    char32_t u;
  } cases[] = {
      {1252, 'A', U'A'},      {1252, 0x80, 0x20AC}, {1252, 0xE9, 0xE9},  {1252, 0x81, 0},
      {1251, 0xC0, 0x0410},   {1251, 0xFF, 0x044F}, {1250, 0x8A, 0x0160}, {1253, 0xC1, 0x0391},
      {437, 0xB0, 0x2591},    {0, 0xC0, 0xC0},      {9999, 0x80, 0x20AC},
  };
  for (const Case& c : cases) EXPECT_EQ(CodePageToUnicode(c.codePage, c.b), c.u) << c.codePage << " " << int(c.b);
  EXPECT_EQ(CodePageOfCharSet(0), 1252);    // ANSI_CHARSET
  EXPECT_EQ(CodePageOfCharSet(1), 1252);    // DEFAULT_CHARSET
  EXPECT_EQ(CodePageOfCharSet(204), 1251);  // RUSSIAN_CHARSET
  EXPECT_EQ(CodePageOfCharSet(238), 1250);  // EASTEUROPE_CHARSET
  EXPECT_EQ(CodePageOfCharSet(128), 1252);  // SHIFTJIS_CHARSET: multi-byte, not supported

  // The same byte draws a different letter under RUSSIAN_CHARSET: 0xC4 is "Д", not "Ä".
  const auto ansi = RealiseFont({"Arial", -20, 400, false, 0, false});
  const auto russian = RealiseFont({"Arial", -20, 400, false, 204, false});
  EXPECT_NE(ansi->Glyph(0xC4).Coverage, russian->Glyph(0xC4).Coverage);
  EXPECT_EQ(ansi->Glyph('A').Coverage, russian->Glyph('A').Coverage);

  // Arabic letters are not in the mapped face; they come from an installed face that has them
  // rather than as the missing-glyph box (what an undefined byte of 1252 draws).
  const auto arabic = RealiseFont({"Arial", -20, 400, false, 178, false});  // ARABIC_CHARSET
  const TGlyph& alef = arabic->Glyph(0xC7);                                  // U+0627
  EXPECT_GT(alef.Advance, 0);
  EXPECT_NE(alef.Coverage, ansi->Glyph(0x81).Coverage);
  EXPECT_NE(arabic->Glyph(0xC8).Coverage, arabic->Glyph(0xC9).Coverage);
}

TEST(TextFont, ToolkitTextAndUTF8ConvertBothWaysWithoutLoss) {
  // Every byte of the toolkit's code page survives the way out and back, undefined ones too.
  std::string all;
  for (int b = 1; b < 256; ++b) all += char(b);
  EXPECT_EQ(UTF8ToToolkit(ToolkitToUTF8(all)), all);
  EXPECT_EQ(ToolkitToUTF8("\xE4\xE9\x80"), "\xC3\xA4\xC3\xA9\xE2\x82\xAC");
  // What the code page lacks becomes '?'; a stray byte stands for itself.
  EXPECT_EQ(UTF8ToToolkit("a\xE4\xB8\x80" "b\xF0\x9F\x98\x80" "c"), "a?b?c");
  EXPECT_EQ(UTF8ToToolkit("\xE9x"), "\xE9x");
}
