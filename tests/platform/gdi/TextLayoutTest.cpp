// DrawText line layout against a fixed-width measure: every character 5 pixels wide, the
// period 2, so positions can be written down by hand.

#include <gtest/gtest.h>

#include <string>

#include "platform/gdi/TextLayout.h"

using namespace veneer;
using namespace veneer::gdi;

namespace {

class TFixedMeasure : public TTextMeasure {
public:
  // Three periods measure 6 and three letters 15, so the ellipsis cases can tell which characters
  // were measured.
  Integer Advance(Byte ch) override { return ch == '.' ? 2 : 5; }
};

// A line is 10 high and an average character 2 wide, which puts default tab stops every 8 * 2 = 16
// pixels; 1252 is the code page.
constexpr TTextLayoutFont kFont{10, 2, 1252};

TTextLayout Layout(const std::string& text, Cardinal format, TRect rect = Rect(0, 0, 100, 50)) {
  TFixedMeasure measure;
  return LayoutDrawText(text, format, rect, kFont, measure);
}

// Chars is read in stored order, which is left-to-right drawing order, so a reordered Hebrew run
// shows up reordered here too.
std::string LineText(const TLaidLine& line) {
  std::string s;
  for (const TLaidChar& c : line.Chars) s += static_cast<char>(c.Ch);
  return s;
}

std::string Underlined(const TLaidLine& line) {
  std::string s;
  for (const TLaidChar& c : line.Chars)
    if (c.Underline) s += static_cast<char>(c.Ch);
  return s;
}

// The brackets make an empty line visible: one empty line gives "[]", while a layout without lines
// gives an empty string.
std::string Lines(const TTextLayout& layout) {
  std::string s;
  for (const TLaidLine& line : layout.Lines) s += "[" + LineText(line) + "]";
  return s;
}

}  // namespace

// An ampersand is consumed and marks the character after it, with pairs taken from the left: in
// "&&&x" the first two draw one "&" and the third underlines x. A lone one at the end marks
// nothing and vanishes.
TEST(TextLayout, PrefixesUnderlineTheirCharacterAndDoubleAmpersandDrawsOne) {
  struct Case {
    const char* text;
    Cardinal format;
    const char* shown;
    const char* underlined;
  } cases[] = {
      {"&File", 0, "File", "F"},
      {"Save &As", 0, "Save As", "A"},
      {"Fish && Chips", 0, "Fish & Chips", ""},
      {"&&&x", 0, "&x", "x"},
      {"end&", 0, "end", ""},
      {"&File", DT_NOPREFIX, "&File", ""},
      {"a&&b", DT_NOPREFIX, "a&&b", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const TTextLayout layout = Layout(c.text, c.format | DT_SINGLELINE);
    ASSERT_EQ(layout.Lines.size(), 1u);
    EXPECT_EQ(LineText(layout.Lines[0]), c.shown);
    EXPECT_EQ(Underlined(layout.Lines[0]), c.underlined);
    EXPECT_EQ(layout.Lines[0].Width, 5 * Integer(std::string(c.shown).size()));
  }
}

TEST(TextLayout, LineBreaksAndSingleLine) {
  // CR LF is one break, and a lone CR or LF is one too. A break at the very end opens no further
  // line.
  EXPECT_EQ(Lines(Layout("a\r\nb\nc\rd", 0)), "[a][b][c][d]");
  EXPECT_EQ(Lines(Layout("ab\n", 0)), "[ab]");
  EXPECT_EQ(Lines(Layout("\n", 0)), "[]");
  EXPECT_EQ(Lines(Layout("a\n\nb", 0)), "[a][][b]");
  EXPECT_EQ(Lines(Layout("a\nb", DT_SINGLELINE)), "[a\nb]");
  // Three lines of height 10 from top 7: the second starts at 17, the block ends at 7 + 3 * 10 =
  // 37, and the widest line is "bbb" at 15.
  const TTextLayout layout = Layout("a\nbbb\ncc", 0, Rect(3, 7, 100, 50));
  EXPECT_EQ(layout.Lines[1].Y, 17);
  EXPECT_EQ(layout.MaxWidth, 15);
  EXPECT_EQ(layout.Bottom, 37);
  const TTextLayout empty = Layout("", DT_SINGLELINE, Rect(3, 7, 100, 50));
  EXPECT_TRUE(empty.Lines.empty());
  EXPECT_EQ(empty.Bottom, 7);
}

// A line may fill the width exactly: "aa bb" is 25 wide, so it holds at 25 and wraps at 24. A word
// wider than the rectangle gets a line to itself, uncut, which is why width 0 still yields "[x]".
TEST(TextLayout, WordBreakWrapsAtSpacesAndKeepsLongWordsWhole) {
  struct Case {
    const char* text;
    Integer width;
    const char* lines;
  } cases[] = {
      {"aa bb cc", 25, "[aa bb][cc]"},
      {"aa bb cc", 24, "[aa][bb][cc]"},
      {"aa   bb", 15, "[aa][bb]"},
      {"abcdefgh ij", 20, "[abcdefgh][ij]"},
      {"ab abcdefgh ij", 20, "[ab][abcdefgh][ij]"},
      {"  aa", 100, "[  aa]"},
      {"aa bb\ncc dd", 100, "[aa bb][cc dd]"},
      {"aa bb\ncc dd", 10, "[aa][bb][cc][dd]"},
      {"aa bb ", 10, "[aa][bb ]"},  // only spaces at a wrap are dropped
      {"x", 0, "[x]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Lines(Layout(c.text, DT_WORDBREAK, Rect(0, 0, c.width, 50))), c.lines);
  }
  // A single line ignores the break flag.
  EXPECT_EQ(Lines(Layout("aa bb cc", DT_WORDBREAK | DT_SINGLELINE, Rect(0, 0, 10, 50))), "[aa bb cc]");
}

// "abc" is 15 wide in a box 40 by 31. Halves round down: centring gives 10 + 25 / 2 = 22 and
// vertical centring 20 + 21 / 2 = 30.
TEST(TextLayout, HorizontalAndVerticalAlignment) {
  struct Case {
    Cardinal format;
    Integer x;
    Integer y;
  } cases[] = {
      {DT_LEFT | DT_SINGLELINE, 10, 20},
      {DT_CENTER | DT_SINGLELINE, 10 + (40 - 15) / 2, 20},
      {DT_RIGHT | DT_SINGLELINE, 50 - 15, 20},
      {DT_VCENTER | DT_SINGLELINE, 10, 20 + (31 - 10) / 2},
      {DT_BOTTOM | DT_SINGLELINE, 10, 51 - 10},
      {DT_BOTTOM, 10, 20},  // vertical placement needs DT_SINGLELINE
      {DT_VCENTER | DT_RIGHT, 35, 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.format);
    const TTextLayout layout = Layout("abc", c.format, Rect(10, 20, 50, 51));
    ASSERT_EQ(layout.Lines.size(), 1u);
    EXPECT_EQ(layout.Lines[0].X, c.x);
    EXPECT_EQ(layout.Lines[0].Chars[0].X, c.x);
    EXPECT_EQ(layout.Lines[0].Y, c.y);
    EXPECT_EQ(layout.Bottom, c.y + 10);
  }
  // Each line of a block aligns on its own.
  const TTextLayout block = Layout("a\nabc", DT_RIGHT, Rect(0, 0, 40, 50));
  EXPECT_EQ(block.Lines[0].X, 35);
  EXPECT_EQ(block.Lines[1].X, 25);
}

TEST(TextLayout, TabsExpandToStopsFromTheLineStart) {
  // Tab stops every 8 average widths = 16 pixels, measured from the rectangle's left edge.
  TTextLayout layout = Layout("a\tb\tc", DT_EXPANDTABS | DT_SINGLELINE, Rect(7, 0, 100, 10));
  // The tabs leave no entry in Chars. Counted from the left edge 7, a ends at 5 and b goes to stop
  // 16, b ends at 21 and c goes to 32, and c ends at 37.
  ASSERT_EQ(LineText(layout.Lines[0]), "abc");
  EXPECT_EQ(layout.Lines[0].Chars[1].X, 7 + 16);
  EXPECT_EQ(layout.Lines[0].Chars[2].X, 7 + 32);
  EXPECT_EQ(layout.Lines[0].Width, 37);
  // DT_TABSTOP takes the tab length in characters from the second byte.
  layout = Layout("a\tb", DT_EXPANDTABS | DT_TABSTOP | (3 << 8) | DT_SINGLELINE);
  // Three average widths of 2 put a stop every 6 pixels, and a ends at 5.
  EXPECT_EQ(layout.Lines[0].Chars[1].X, 6);
  // Without DT_EXPANDTABS a tab is an ordinary character.
  layout = Layout("a\tb", DT_SINGLELINE);
  EXPECT_EQ(LineText(layout.Lines[0]), "a\tb");
  EXPECT_EQ(layout.Lines[0].Width, 15);
}

TEST(TextLayout, EndEllipsisShortensOnlyLinesThatDoNotFit) {
  // "..." is 6 pixels wide here: "abc" + "..." = 21 fits in 22.
  EXPECT_EQ(Lines(Layout("abcdefgh", DT_END_ELLIPSIS | DT_SINGLELINE, Rect(0, 0, 22, 10))), "[abc...]");
  EXPECT_EQ(Lines(Layout("abcd", DT_END_ELLIPSIS | DT_SINGLELINE, Rect(0, 0, 20, 10))), "[abcd]");
  // The dots are kept whole even where their 6 pixels exceed the width.
  EXPECT_EQ(Lines(Layout("abcd", DT_END_ELLIPSIS | DT_SINGLELINE, Rect(0, 0, 3, 10))), "[...]");
}

TEST(TextLayout, RightToLeftReadingAndHebrewRuns) {
  // Under right-to-left reading the trailing "!" moves to the left end while the Latin words keep
  // their order. In "(ab)" the brackets swap ends and are mirrored as well, so the result looks
  // unchanged.
  EXPECT_EQ(Lines(Layout("Press TAB !", DT_RTLREADING | DT_SINGLELINE)), "[! Press TAB]");
  EXPECT_EQ(Lines(Layout("(ab)", DT_RTLREADING | DT_SINGLELINE)), "[(ab)]");
  EXPECT_EQ(Lines(Layout("Press TAB !", DT_SINGLELINE)), "[Press TAB !]");
  // Hebrew letters of code page 1255 (alef 0xE0, bet 0xE1) run right to left inside a
  // left-to-right line.
  TFixedMeasure measure;
  const TTextLayoutFont hebrew{10, 2, 1255};
  const TTextLayout layout =
      LayoutDrawText("x \xE0\xE1 y", DT_SINGLELINE, Rect(0, 0, 100, 10), hebrew, measure);
  EXPECT_EQ(LineText(layout.Lines[0]), "x \xE1\xE0 y");
  // Bet comes first on screen, after x and a space of 5 pixels each.
  EXPECT_EQ(layout.Lines[0].Chars[2].X, 10);
}

TEST(TextLayout, LongAndEmptyLinesInEveryModeStayCheap) {
  // Work per character is bounded: these would take minutes if any pass were quadratic.
  const std::string letters(300000, 'a'), spaces(300000, ' ');
  EXPECT_EQ(Layout(letters, DT_END_ELLIPSIS | DT_SINGLELINE, Rect(0, 0, 22, 10)).Lines[0].Chars.size(), 6u);
  EXPECT_EQ(Layout(spaces + "x", DT_RTLREADING | DT_SINGLELINE).Lines[0].Chars.size(), spaces.size() + 1);
  EXPECT_EQ(Layout(letters, DT_WORDBREAK, Rect(0, 0, 10, 10)).Lines.size(), 1u);
  EXPECT_EQ(Lines(Layout("\n\nab", DT_RTLREADING)), "[][][ab]");
}

TEST(TextLayout, TextLineUsesExplicitAdvances) {
  TFixedMeasure measure;
  const Integer dx[] = {1, 2, 3};
  // The advances replace the measured 5: characters stand at 10, 10 + 1 and 11 + 2, and the width
  // is 1 + 2 + 3.
  TLaidLine line = LayoutTextLine("abc", 10, 4, dx, false, 1252, measure);
  ASSERT_EQ(line.Chars.size(), 3u);
  EXPECT_EQ(line.Chars[1].X, 11);
  EXPECT_EQ(line.Chars[2].X, 13);
  EXPECT_EQ(line.Width, 6);
  // Prefixes, tabs and breaks mean nothing to a text line.
  line = LayoutTextLine("&a\n", 0, 0, nullptr, false, 1252, measure);
  EXPECT_EQ(LineText(line), "&a\n");
  EXPECT_EQ(line.Width, 15);
}
