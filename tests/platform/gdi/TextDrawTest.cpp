// Text calls on DCs: DrawTextA layouts and sizes, TextOutA and ExtTextOutA into a 32-bit DIB
// section with exact pixel checks, origins and clipping, 8-bit sections, fonts as handles, and
// bad handles and arguments.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/gdi/Gdi.h"

using namespace veneer;

namespace {

// The top byte is not zero, while solid colours are written with 0 there, so a pixel covered by
// text or background cannot be mistaken for an untouched one.
constexpr Cardinal kKey = 0x01234576;  // the fade label's transparent fill
// A COLORREF holds red in its low byte and a 32-bit DIB pixel holds blue there, so the same blue
// is 0x00FF0000 here and 0x000000FF in the bitmap.
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr Cardinal kBluePixel = 0x000000FF;  // blue, alpha 0

/// A memory DC with a 32-bit bottom-up DIB section filled with the key colour and the toolkit's
/// default font selected.
class TextDraw : public ::testing::Test {
protected:
  static constexpr int W = 64, H = 24;

  void SetUp() override {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = W;
    // A positive height makes the section bottom-up: the first row in memory is the lowest of the
    // picture, which At undoes.
    info.bmiHeader.biHeight = H;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    Bitmap = CreateDIBSection(HDC(), &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    ASSERT_TRUE(Bitmap);
    Bits = static_cast<Cardinal*>(bits);
    DC = CreateCompatibleDC(HDC());
    ASSERT_TRUE(DC);
    SelectObject(DC, Bitmap);
    // A negative height asks for the character height without internal leading: 11 plus the
    // leading of 2 gives the 13-pixel line that the tests count on.
    Font = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DEFAULT_QUALITY, 0,
                       "MS Sans Serif");
    ASSERT_TRUE(Font);
    SelectObject(DC, Font);
    SetBkMode(DC, TRANSPARENT);
    SetTextColor(DC, kBlue);
    Clear();
  }
  void TearDown() override {
    // The DC goes first, because the bitmap and the font are still selected into it.
    DeleteDC(DC);
    DeleteObject(Bitmap);
    DeleteObject(Font);
  }

  void Clear() { std::fill(Bits, Bits + W * H, kKey); }
  /// Pixel (x, y) in top-down coordinates.
  Cardinal At(int x, int y) const { return Bits[(H - 1 - y) * W + x]; }
  std::vector<Cardinal> Snapshot() const { return {Bits, Bits + W * H}; }
  SIZE Extent(const std::string& s) const {
    SIZE size{};
    EXPECT_TRUE(GetTextExtentPoint32A(DC, s.data(), int(s.size()), &size));
    return size;
  }
  // Works on its own copy of r and draws nothing: DT_CALCRECT makes DrawTextA write the measured
  // rectangle back. The length of -1 means text up to the terminating zero.
  RECT CalcRect(const std::string& s, UINT format, RECT r = {0, 0, 0, 0}) const {
    DrawTextA(DC, s.c_str(), -1, &r, format | DT_CALCRECT);
    return r;
  }
  /// The bounds of the pixels that differ from the key, empty when none.
  RECT Changed() const {
    // Starts inside out, so the first changed pixel sets all four edges. A lone pixel at (5, 3)
    // gives {5, 3, 6, 4}. Right is then at least 1, so a Right of 0 means that nothing changed.
    RECT r{W, H, 0, 0};
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x)
        if (At(x, y) != kKey) r = {std::min(r.Left, x), std::min(r.Top, y), std::max(r.Right, x + 1), std::max(r.Bottom, y + 1)};
    return r.Right == 0 ? RECT{} : r;
  }

  HBITMAP Bitmap;
  Cardinal* Bits = nullptr;
  HDC DC;
  HFONT Font;
};

}  // namespace

TEST_F(TextDraw, MetricsOfTheDefaultFontAndExtentsAgreeWithCalcRect) {
  TEXTMETRICA tm{};
  ASSERT_TRUE(GetTextMetricsA(DC, &tm));
  EXPECT_EQ(tm.tmHeight, 13);
  EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
  EXPECT_EQ(tm.tmInternalLeading, 2);
  EXPECT_EQ(tm.tmWeight, FW_NORMAL);
  EXPECT_EQ(tm.tmCharSet, ANSI_CHARSET);

  // A single "&" marks the next character and takes no room, and a doubled one stands for one "&".
  // The second column is the text left after that.
  struct Case {
    const char* text;
    const char* measured;  // what GetTextExtentPoint32 must agree with
  } cases[] = {
      {"DIBFadeLabel1", "DIBFadeLabel1"},
      {"&SLOW FADE", "SLOW FADE"},
      {"Fish && Chips", "Fish & Chips"},
      {"Click me for FormShaper demo", "Click me for FormShaper demo"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const SIZE size = Extent(c.measured);
    EXPECT_EQ(size.cy, 13);
    const RECT r = CalcRect(c.text, DT_SINGLELINE, {5, 7, 6, 8});
    EXPECT_EQ(r, (RECT{5, 7, 5 + size.cx, 7 + 13}));
  }
  EXPECT_EQ(Extent("&x").cx, CalcRect("&x", DT_SINGLELINE | DT_NOPREFIX).Right);
  // Empty text measures nothing; the fade label measures a space instead.
  EXPECT_EQ(CalcRect("", DT_SINGLELINE), (RECT{0, 0, 0, 0}));
  EXPECT_EQ(CalcRect(" ", DT_SINGLELINE), (RECT{0, 0, Extent(" ").cx, 13}));
}

TEST_F(TextDraw, CalcRectOfBlocksAndWrappedText) {
  const int ab = Extent("ab").cx, cdef = Extent("cdef").cx;
  EXPECT_EQ(CalcRect("ab\r\ncdef", 0), (RECT{0, 0, std::max(ab, cdef), 26}));
  EXPECT_EQ(CalcRect("ab\r\ncdef", DT_SINGLELINE).Bottom, 13);
  // Wrapping: the rectangle's width decides the breaks, the widest line the result.
  const std::string text = "Click me for FormShaper demo";
  // This is the exact width of the first four words, so they still fit on one line. One pixel less
  // moves "FormShaper" to the second line, and the wider of the two new lines gives the width.
  const int limit = Extent("Click me for FormShaper").cx;
  EXPECT_EQ(CalcRect(text, DT_WORDBREAK, {0, 0, limit, 0}), (RECT{0, 0, limit, 26}));
  EXPECT_EQ(CalcRect(text, DT_WORDBREAK, {0, 0, limit - 1, 0}),
            (RECT{0, 0, std::max(Extent("Click me for").cx, Extent("FormShaper demo").cx), 26}));
  EXPECT_EQ(CalcRect(text, DT_WORDBREAK, {0, 0, 1, 0}).Bottom, 5 * 13);  // one word a line
  // Tabs expand to multiples of 8 average widths (5 pixels here).
  EXPECT_EQ(CalcRect("a\tb", DT_EXPANDTABS | DT_SINGLELINE).Right, 40 + Extent("b").cx);
  // DrawTextA returns the height, or the offset of the text's bottom for DT_VCENTER/DT_BOTTOM.
  RECT r{0, 0, W, H};
  EXPECT_EQ(DrawTextA(DC, "ab\ncd", -1, &r, DT_LEFT), 26);
  // With DT_BOTTOM the result is the text's bottom counted from the rectangle's top: 24 - 4 = 20,
  // not the line height of 13.
  r = {0, 4, W, H};
  EXPECT_EQ(DrawTextA(DC, "ab", -1, &r, DT_SINGLELINE | DT_BOTTOM), H - 4);
  EXPECT_EQ(DrawTextA(DC, "ab", 0, &r, DT_SINGLELINE), 0);
}

TEST_F(TextDraw, GlyphPixelsAreExactlyTheTextColourAndStayInsideTheRectangle) {
  // The line is 13 high from y = 3, so ink ends by row 15 although the rectangle goes on to 20.
  // Ten W's are wider than its 26 columns, which forces the cut at x = 30.
  RECT r{4, 3, 30, 20};
  EXPECT_EQ(DrawTextA(DC, "WWWWWWWWWW", -1, &r, DT_SINGLELINE), 13);
  int text = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const Cardinal p = At(x, y);
      if (p == kKey) continue;
      ++text;
      EXPECT_EQ(p, kBluePixel) << x << "," << y;
      EXPECT_TRUE(x >= 4 && x < 30 && y >= 3 && y < 16) << x << "," << y;
    }
  EXPECT_GT(text, 30);
  EXPECT_EQ(Changed().Right, 30);  // clipped at the rectangle's right edge

  // DT_NOCLIP lets the same text run on.
  Clear();
  DrawTextA(DC, "WWWWWWWWWW", -1, &r, DT_SINGLELINE | DT_NOCLIP);
  EXPECT_GT(Changed().Right, 30);
}

TEST_F(TextDraw, AlignmentMovesTheInkAsTheExtentsSay) {
  // Ink bounds are not the text cell, but the same glyphs leave the same margins in the three
  // runs, so ink positions differ by as much as the cells do.
  const int w = Extent("Hi").cx;
  RECT left{0, 0, W, H}, right{0, 0, W, H}, centre{0, 0, W, H};
  DrawTextA(DC, "Hi", -1, &left, DT_SINGLELINE | DT_LEFT | DT_TOP);
  const RECT inkLeft = Changed();
  ASSERT_GT(inkLeft.Right, 0);
  Clear();
  DrawTextA(DC, "Hi", -1, &right, DT_SINGLELINE | DT_RIGHT | DT_BOTTOM);
  const RECT inkRight = Changed();
  Clear();
  DrawTextA(DC, "Hi", -1, &centre, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
  const RECT inkCentre = Changed();
  EXPECT_EQ(inkRight.Left - inkLeft.Left, W - w);
  EXPECT_EQ(inkRight.Top - inkLeft.Top, H - 13);
  EXPECT_EQ(inkCentre.Left - inkLeft.Left, (W - w) / 2);
  EXPECT_EQ(inkCentre.Top - inkLeft.Top, (H - 13) / 2);
}

TEST_F(TextDraw, PrefixUnderlinesOnlyItsCharacter) {
  RECT r{0, 0, W, H};
  DrawTextA(DC, "File", -1, &r, DT_SINGLELINE);
  const std::vector<Cardinal> plain = Snapshot();
  Clear();
  DrawTextA(DC, "&File", -1, &r, DT_SINGLELINE);
  TEXTMETRICA tm{};
  GetTextMetricsA(DC, &tm);
  const int f = Extent("F").cx;
  int underline = 0;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // The snapshot holds the bottom row first, hence the flipped index. Pixels equal in both
      // drawings are skipped, so what remains must be the underline: within the width of the F,
      // from the baseline down.
      if (At(x, y) == plain[(H - 1 - y) * W + x]) continue;
      ++underline;
      EXPECT_EQ(At(x, y), kBluePixel);
      EXPECT_LT(x, f);
      EXPECT_GT(y, tm.tmAscent - 1);
      EXPECT_LT(y, tm.tmHeight);
    }
  EXPECT_GE(underline, f - 1);
  // DT_HIDEPREFIX draws the text without the underline, DT_NOPREFIX draws the "&".
  Clear();
  DrawTextA(DC, "&File", -1, &r, DT_SINGLELINE | DT_HIDEPREFIX);
  EXPECT_EQ(Snapshot(), plain);
  Clear();
  DrawTextA(DC, "&File", -1, &r, DT_SINGLELINE | DT_NOPREFIX);
  EXPECT_NE(Snapshot(), plain);
}

TEST_F(TextDraw, OpaqueBackgroundFillsTheTextCell) {
  SetBkMode(DC, OPAQUE);
  SetBkColor(DC, RGB(255, 255, 0));
  RECT r{2, 1, W, H};
  DrawTextA(DC, "ab", -1, &r, DT_SINGLELINE);
  const int w = Extent("ab").cx;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      // The fill covers the text's width and one line height, rows 1..13, and not the rest of r,
      // which runs on to the bitmap's edge.
      const bool cell = x >= 2 && x < 2 + w && y >= 1 && y < 14;
      if (cell)
        EXPECT_TRUE(At(x, y) == 0x00FFFF00u || At(x, y) == kBluePixel) << x << "," << y;
      else
        EXPECT_EQ(At(x, y), kKey) << x << "," << y;
    }
}

TEST_F(TextDraw, TextOutFollowsAlignmentOriginsAndClip) {
  TEXTMETRICA tm{};
  GetTextMetricsA(DC, &tm);
  ASSERT_TRUE(TextOutA(DC, 3, 2, "Tg", 2));
  const RECT top = Changed();
  ASSERT_GT(top.Right, 0);

  Clear();
  // SetTextAlign returns the previous setting, here the default. The reference point becomes the
  // right end of the baseline, so adding the width to x and the ascent to y must put the ink where
  // it was.
  EXPECT_EQ(SetTextAlign(DC, TA_BASELINE | TA_RIGHT), UINT(TA_TOP | TA_LEFT));
  ASSERT_TRUE(TextOutA(DC, 3 + Extent("Tg").cx, 2 + tm.tmAscent, "Tg", 2));
  EXPECT_EQ(Changed(), top);
  SetTextAlign(DC, TA_TOP | TA_LEFT);

  // A viewport origin moves the output; a clip rectangle cuts it.
  Clear();
  SetViewportOrgEx(DC, 10, 5, nullptr);
  TextOutA(DC, 3, 2, "Tg", 2);
  EXPECT_EQ(Changed(), (RECT{top.Left + 10, top.Top + 5, top.Right + 10, top.Bottom + 5}));
  SetViewportOrgEx(DC, 0, 0, nullptr);
  Clear();
  IntersectClipRect(DC, 0, 0, 6, H);
  TextOutA(DC, 3, 2, "Tg", 2);
  EXPECT_EQ(Changed().Right, 6);

  // ExtTextOut: ETO_OPAQUE fills its rectangle, ETO_CLIPPED cuts to it.
  SelectClipRgn(DC, HRGN());
  Clear();
  const RECT box{20, 4, 30, 10};
  SetBkColor(DC, RGB(0, 255, 0));
  // The text cell starts left of the box and above it, and also ends below it. Changed equals the
  // box when the fill reaches its four edges and the clip holds the glyphs in. ETO_OPAQUE fills
  // although the background mode is TRANSPARENT.
  ASSERT_TRUE(ExtTextOutA(DC, 18, 0, ETO_OPAQUE | ETO_CLIPPED, &box, "WW", 2, nullptr));
  EXPECT_EQ(Changed(), box);
  EXPECT_EQ(At(29, 4) == kBluePixel || At(29, 4) == 0x0000FF00u, true);
}

TEST_F(TextDraw, AntialiasedQualityBlendsEdgesAndDefaultQualityDoesNot) {
  RECT r{0, 0, W, H};
  DrawTextA(DC, "Soap", -1, &r, DT_SINGLELINE);
  for (int i = 0; i < W * H; ++i) EXPECT_TRUE(Bits[i] == kKey || Bits[i] == kBluePixel);
  HFONT smooth = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, 0, 0,
                             ANTIALIASED_QUALITY, 0, "MS Sans Serif");
  HGDIOBJ old = SelectObject(DC, smooth);
  EXPECT_EQ(old, HGDIOBJ(Font));
  Clear();
  DrawTextA(DC, "Soap", -1, &r, DT_SINGLELINE);
  int blended = 0;
  for (int i = 0; i < W * H; ++i) blended += Bits[i] != kKey && Bits[i] != kBluePixel;
  EXPECT_GT(blended, 0);
  // The DC must let go of the font before it is deleted.
  SelectObject(DC, old);
  EXPECT_TRUE(DeleteObject(smooth));
}

TEST_F(TextDraw, EightBitSectionsTakeTheNearestTableColour) {
  // BITMAPINFO declares one colour, so the buffer adds room for a full table and later entries are
  // reached through a pointer. The header says that 4 are used, and its height of -16 makes the
  // rows run top down.
  std::vector<Byte> buffer(sizeof(BITMAPINFOHEADER) + 256 * sizeof(RGBQUAD));
  auto* info = reinterpret_cast<BITMAPINFO*>(buffer.data());
  info->bmiHeader = {sizeof(BITMAPINFOHEADER), 32, -16, 1, 8, BI_RGB, 0, 0, 0, 4, 0};
  info->bmiColors[0] = {255, 255, 255, 0};
  (&info->bmiColors[0])[1] = {0, 0, 0, 0};
  (&info->bmiColors[0])[2] = {250, 10, 10, 0};  // nearly blue
  (&info->bmiColors[0])[3] = {0, 255, 0, 0};
  void* bits = nullptr;
  HBITMAP bitmap = CreateDIBSection(HDC(), info, DIB_RGB_COLORS, &bits, nullptr, 0);
  ASSERT_TRUE(bitmap);
  HDC dc = CreateCompatibleDC(HDC());
  SelectObject(dc, bitmap);
  SelectObject(dc, Font);
  SetBkMode(dc, TRANSPARENT);
  // By squared distance from pure blue, entry 2 (red 10, green 10, blue 250) is at 25 + 100 + 100
  // = 225, black at 65025, white and green at 130050. Table entries are stored blue first.
  SetTextColor(dc, kBlue);
  RECT r{0, 0, 32, 16};
  EXPECT_EQ(DrawTextA(dc, "Mw", -1, &r, DT_SINGLELINE), 13);
  const Byte* p = static_cast<const Byte*>(bits);
  int ink = 0;
  for (int i = 0; i < 32 * 16; ++i) {
    EXPECT_TRUE(p[i] == 0 || p[i] == 2) << i;
    ink += p[i] == 2;
  }
  EXPECT_GT(ink, 10);
  DeleteDC(dc);
  DeleteObject(bitmap);
}

TEST_F(TextDraw, FontsAreHandlesAndBadHandlesFailCleanly) {
  LOGFONTA lf{};
  ASSERT_EQ(GetObjectA(Font, sizeof lf, &lf), int(sizeof lf));
  EXPECT_EQ(lf.lfHeight, -11);
  EXPECT_STREQ(lf.lfFaceName, "MS Sans Serif");
  EXPECT_EQ(GetObjectType(Font), OBJ_FONT);
  EXPECT_EQ(HFONT(CreateFontIndirectA(nullptr)), HFONT());

  // A face name of 32 characters without a terminator is cut, not read past.
  std::memset(lf.lfFaceName, 'x', sizeof lf.lfFaceName);
  // The name field holds 32 characters and no zero. The stored name keeps 31 and a terminator,
  // which strlen below relies on.
  HFONT longName = CreateFontIndirectA(&lf);
  ASSERT_TRUE(longName);
  LOGFONTA back{};
  GetObjectA(longName, sizeof back, &back);
  EXPECT_EQ(std::strlen(back.lfFaceName), std::size_t(LF_FACESIZE - 1));
  EXPECT_TRUE(DeleteObject(longName));
  EXPECT_FALSE(DeleteObject(longName));

  const HDC dead = CreateCompatibleDC(HDC());
  DeleteDC(dead);
  const HDC wrongKind(Font.Value);  // a font handle is no DC
  RECT r{0, 0, 10, 10};
  SIZE size{};
  TEXTMETRICA tm{};
  // Null, deleted and wrong-kind handles must fail alike. The failure value depends on the call:
  // 0, CLR_INVALID or GDI_ERROR.
  for (HDC bad : {HDC(), dead, wrongKind}) {
    SetLastError(0);
    EXPECT_EQ(DrawTextA(bad, "a", 1, &r, 0), 0);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_FALSE(TextOutA(bad, 0, 0, "a", 1));
    EXPECT_FALSE(ExtTextOutA(bad, 0, 0, 0, nullptr, "a", 1, nullptr));
    EXPECT_FALSE(GetTextExtentPoint32A(bad, "a", 1, &size));
    EXPECT_FALSE(GetTextMetricsA(bad, &tm));
    EXPECT_EQ(SetTextColor(bad, 0), CLR_INVALID);
    EXPECT_EQ(GetBkColor(bad), CLR_INVALID);
    EXPECT_EQ(SetBkMode(bad, OPAQUE), 0);
    EXPECT_EQ(SetTextAlign(bad, TA_LEFT), GDI_ERROR);
  }
  SetLastError(0);
  EXPECT_EQ(SetBkMode(DC, 7), 0);
  EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(GetBkMode(DC), TRANSPARENT);
  EXPECT_EQ(DrawTextA(DC, "a", 1, nullptr, 0), 0);
  EXPECT_EQ(DrawTextA(DC, nullptr, 3, &r, 0), 0);
  EXPECT_FALSE(TextOutA(DC, 0, 0, "a", -1));
  EXPECT_FALSE(ExtTextOutA(DC, 0, 0, 0, nullptr, "a", UINT(-1), nullptr));  // not read as a length
  EXPECT_FALSE(GetTextExtentPoint32A(DC, "a", 1, nullptr));
  // The previous colour is still kBlue, so the refused calls above left it alone.
  EXPECT_EQ(SetTextColor(DC, RGB(1, 2, 3)), kBlue);
  EXPECT_EQ(GetTextColor(DC), RGB(1, 2, 3));
  EXPECT_TRUE(TextOutA(DC, 0, 0, nullptr, 0));
  EXPECT_EQ(Changed(), RECT{});
}

TEST_F(TextDraw, ExtremeCoordinatesAndLongTextsAreHandledWithoutOverflow) {
  // Written as a subtraction because 2147483648 does not fit an int and so cannot simply be
  // negated.
  constexpr int kMax = 0x7FFFFFFF, kMin = -0x7FFFFFFF - 1;
  // The first rectangle is 2^32 - 1 wide, too much for an int; the second is inside out and the
  // third has no height. The loop compares no pixels: it is enough that the calls return.
  const RECT rects[] = {{kMin, kMin, kMax, kMax}, {kMax, kMax, kMin, kMin}, {0, 0, kMax, 0}, {kMin, 0, 0, 10}};
  const UINT formats[] = {DT_CENTER | DT_VCENTER | DT_SINGLELINE, DT_RIGHT | DT_BOTTOM | DT_SINGLELINE,
                          DT_WORDBREAK | DT_EXPANDTABS, DT_END_ELLIPSIS | DT_RIGHT};
  for (const RECT& rect : rects)
    for (UINT format : formats) {
      RECT r = rect;
      DrawTextA(DC, "a b\tc\nd", -1, &r, format);
      r = rect;
      DrawTextA(DC, "a b\tc\nd", -1, &r, format | DT_CALCRECT);
    }
  for (int x : {kMin, kMax}) {
    EXPECT_TRUE(TextOutA(DC, x, x, "ab", 2));
    // The two advances add up to 4294967294, which a 32-bit int cannot hold.
    const INT dx[] = {kMax, kMax};
    EXPECT_TRUE(ExtTextOutA(DC, x, 0, ETO_OPAQUE | ETO_CLIPPED, &rects[0], "ab", 2, dx));
  }
  SetTextAlign(DC, TA_UPDATECP);
  // With TA_UPDATECP text starts at the current position instead of the x and y passed, and moves
  // that position on by its width. From kMax - 1 the first call runs past the largest int, and the
  // second starts from wherever that left it.
  MoveToEx(DC, kMax - 1, 0, nullptr);
  EXPECT_TRUE(TextOutA(DC, 0, 0, "WWWW", 4));
  EXPECT_TRUE(TextOutA(DC, 0, 0, "WWWW", 4));
  SetTextAlign(DC, TA_TOP | TA_LEFT);
  // A long text of many lines keeps a bounded height.
  const std::string lines(20000, '\n');
  // 20000 lines of 13 pixels make 260000, far more than the 100 left below the top, so the bottom
  // must be held back instead of wrapping to a negative value.
  RECT r{0, kMax - 100, 10, kMax};
  EXPECT_GT(DrawTextA(DC, lines.c_str(), int(lines.size()), &r, DT_CALCRECT), 0);
  EXPECT_GE(r.Bottom, r.Top);
}

TEST_F(TextDraw, UnderlineAndStrikeOutRunUnderTheWholeLineAndNewDCsUseTheSystemFont) {
  HFONT decorated = CreateFontA(-11, 0, 0, 0, FW_NORMAL, 0, 1, 1, ANSI_CHARSET, 0, 0, 0, 0, "MS Sans Serif");
  SelectObject(DC, decorated);
  TEXTMETRICA tm{};
  GetTextMetricsA(DC, &tm);
  EXPECT_TRUE(tm.tmUnderlined);
  EXPECT_TRUE(tm.tmStruckOut);
  RECT r{0, 0, W, H};
  // The letters are narrow with two spaces between them, so a row that is blue from edge to edge
  // comes from the underline or the strike-out.
  DrawTextA(DC, "i  i", -1, &r, DT_SINGLELINE);
  const int w = Extent("i  i").cx;
  int fullRows = 0, belowBaseline = 0;
  for (int y = 0; y < H; ++y) {
    bool full = true;
    for (int x = 0; x < w; ++x) full = full && At(x, y) == kBluePixel;
    fullRows += full;
    belowBaseline += full && y >= tm.tmAscent;
    EXPECT_EQ(At(w, y), kKey);
  }
  EXPECT_GE(fullRows, 2);          // the strike-out and the underline
  EXPECT_GE(belowBaseline, 1);     // the underline lies under the baseline
  // At least one full row must lie above the baseline, which is the strike-out.
  EXPECT_LT(belowBaseline, fullRows);
  SelectObject(DC, Font);
  DeleteObject(decorated);

  // No font is selected into this DC, so its metrics are those of the default: 16 high and bold,
  // unlike the fixture's 13-pixel font.
  HDC fresh = CreateCompatibleDC(HDC());
  ASSERT_TRUE(GetTextMetricsA(fresh, &tm));
  EXPECT_EQ(tm.tmHeight, 16);
  EXPECT_EQ(tm.tmWeight, FW_BOLD);
  DeleteDC(fresh);
}
