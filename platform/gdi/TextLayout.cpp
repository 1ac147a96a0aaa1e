/*
 * Turns text into placed characters in stages. LayoutDrawText resolves prefixes into items, cuts
 * them into lines at breaks and wraps, then shortens, reorders, measures and places each line in
 * that order. Shortening must come before reordering because it cuts the end of the text as read,
 * not as displayed. LayoutTextLine skips the DrawText stages and only reorders and places. Widths
 * come from TRunMeasure, except where the caller supplies its own advances, and every line is
 * measured from its own zero so that tab stops stay relative to the line.
 */
#include "platform/gdi/TextLayout.h"

#include <algorithm>

#include "platform/gdi/FontCodePages.h"

namespace veneer::gdi {

namespace {

// A byte that survived prefix handling. The underline mark travels with it, so wrapping, cutting
// and reordering need no separate index of marked characters.
struct TItem {
  Byte Ch = 0;
  bool Underline = false;
};

using TItems = std::vector<TItem>;

// With prefixes on, "A&&B &C" becomes "A&B C" with only C marked. The result is never longer than
// the text, so the one reservation is enough.
TItems ApplyPrefixes(std::string_view text, bool prefixes) {
  TItems items;
  items.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Byte c = static_cast<Byte>(text[i]);
    if (prefixes && c == '&') {
      if (i + 1 >= text.size()) break;  // a lone final "&" marks nothing
      ++i;
      const Byte next = static_cast<Byte>(text[i]);
      items.push_back({next, next != '&'});
      continue;
    }
    items.push_back({c, false});
  }
  return items;
}

/// Pen positions of a run of items from x = 0, tabs expanded when TabWidth > 0.
class TRunMeasure {
public:
  TRunMeasure(TTextMeasure& measure, Integer tabWidth) : FMeasure(measure), FTabWidth(tabWidth) {}
  // The pen after ch when it stands at x. With a tab width of 16, a tab at 20 goes to (20 / 16 +
  // 1) * 16 = 32 and one at 32 goes on to 48, so a tab always moves the pen. The sum is made in 64
  // bits and capped before it is narrowed.
  Integer Next(Integer x, Byte ch) {
    const Int64 next = (ch == '\t' && FTabWidth > 0) ? (Int64(x) / FTabWidth + 1) * FTabWidth
                                                     : Int64(x) + FMeasure.Advance(ch);
    return Integer(std::min<Int64>(next, kTextExtentLimit));
  }
  // Measures items [b, e) as if b stood at the line's start, which matters for the tabs among
  // them.
  Integer Width(const TItems& items, std::size_t b, std::size_t e) {
    Integer x = 0;
    for (std::size_t i = b; i < e; ++i) x = Next(x, items[i].Ch);
    return x;
  }
  TTextMeasure& Measure() { return FMeasure; }
  bool ExpandsTabs() const { return FTabWidth > 0; }

private:
  TTextMeasure& FMeasure;
  Integer FTabWidth;
};

/// Splits paragraph [b, e) into lines no wider than Limit where spaces allow.
void WrapParagraph(const TItems& items, std::size_t b, std::size_t e, Integer limit,
                   TRunMeasure& run, std::vector<TItems>& lines) {
  std::size_t start = b;
  // An empty paragraph still yields a line, so a blank line in the text keeps its height.
  if (start == e) {
    lines.emplace_back();
    return;
  }
  while (start < e) {
    Integer x = 0;
    // The value e stands for "no space seen yet".
    std::size_t lastSpace = e;  // first space of the latest space run that follows a non-space
    std::size_t lineEnd = e;
    std::size_t next = e;
    for (std::size_t i = start; i < e; ++i) {
      const Byte c = items[i].Ch;
      const Integer nx = run.Next(x, c);
      // Spaces may run past the limit without causing a wrap. The test i > start keeps at least
      // one character on each line, so the outer loop always advances. With advances of 10 and a
      // limit of 35, "ab cd" passes at c (40), goes back to the space at index 2 and gives "ab"
      // and "cd".
      if (c != ' ' && nx > limit && i > start) {
        if (lastSpace != e) {
          lineEnd = lastSpace;
        } else {
          // No space to wrap at: the word stays whole and the line ends after it.
          lineEnd = i;
          while (lineEnd < e && items[lineEnd].Ch != ' ') ++lineEnd;
        }
        next = lineEnd;
        while (next < e && items[next].Ch == ' ') ++next;
        break;
      }
      // Only the first space of a run is remembered, so a wrap there leaves none of the run on the
      // line. Spaces that open a line are not wrap points.
      if (c == ' ' && i > start && items[i - 1].Ch != ' ') lastSpace = i;
      x = nx;
    }
    // When nothing passed the limit, lineEnd and next are both still e, so this takes the whole
    // rest, trailing spaces included.
    lines.emplace_back(items.begin() + static_cast<std::ptrdiff_t>(start),
                       items.begin() + static_cast<std::ptrdiff_t>(lineEnd));
    start = next;
  }
}

// Cuts an overlong line and appends three dots. With advances of 10, a limit of 75 and ten
// characters, 40 + 30 fits and 50 + 30 does not, so four characters stay. The dots are added even
// when they alone are wider than the limit.
void Ellipsize(TItems& line, Integer limit, TRunMeasure& run) {
  if (run.Width(line, 0, line.size()) <= limit) return;
  const Integer dots = 3 * run.Measure().Advance('.');
  // Pen positions only grow, so the kept part ends before the first character that passes.
  std::size_t keep = 0;
  Integer x = 0;
  while (keep < line.size()) {
    const Integer nx = run.Next(x, line[keep].Ch);
    if (Int64(nx) + dots > limit) break;
    x = nx;
    ++keep;
  }
  line.resize(keep);
  for (int i = 0; i < 3; ++i) line.push_back({'.', false});
}

enum class TDir { L, R, N };

// Classifies a byte by the Unicode character it maps to. Digits count as left-to-right like Latin
// letters, so a number keeps its digit order inside right-to-left text.
TDir Direction(Byte ch, Word codePage) {
  const char32_t u = CodePageToUnicode(codePage, ch);
  if ((u >= 0x0590 && u <= 0x08FF) || (u >= 0xFB1D && u <= 0xFDFF) || (u >= 0xFE70 && u <= 0xFEFF))
    return TDir::R;
  if ((u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z')) return TDir::L;
  // The multiplication and division signs and the punctuation and symbol blocks stay neutral;
  // other characters from 0xC0 up count as letters.
  if (u >= 0xC0 && u != 0xD7 && u != 0xF7 && !(u >= 0x2000 && u <= 0x2BFF)) return TDir::L;
  return TDir::N;
}

Byte Mirrored(Byte ch) {
  switch (ch) {
    case '(': return ')';
    case ')': return '(';
    case '[': return ']';
    case ']': return '[';
    case '{': return '}';
    case '}': return '{';
    case '<': return '>';
    case '>': return '<';
    default: return ch;
  }
}

/// The display order of a line: a simplified bidirectional pass with letters strong, neutrals
/// taking the direction of equal neighbours or else the paragraph's, and runs of higher level
/// reversed. Mirrored[i] tells that display position i shows a right-to-left bracket.
std::vector<std::size_t> VisualOrder(const TItems& line, bool rightToLeft, Word codePage,
                                     std::vector<bool>& mirrored) {
  const std::size_t n = line.size();
  std::vector<std::size_t> order(n);
  for (std::size_t i = 0; i < n; ++i) order[i] = i;
  // Sized before the early returns, because callers index it for every display position.
  mirrored.assign(n, false);
  if (n == 0) return order;
  bool anyR = false;
  std::vector<TDir> dirs(n);
  for (std::size_t i = 0; i < n; ++i) {
    dirs[i] = Direction(line[i].Ch, codePage);
    anyR = anyR || dirs[i] == TDir::R;
  }
  if (!rightToLeft && !anyR) return order;
  const TDir base = rightToLeft ? TDir::R : TDir::L;
  std::vector<TDir> after(n);  // the next strong direction to the right, or the paragraph's
  TDir next = base;
  for (std::size_t i = n; i-- > 0;) {
    // Stored before next is updated, so after[i] describes what follows i and not i itself.
    after[i] = next;
    if (dirs[i] != TDir::N) next = dirs[i];
  }
  std::vector<int> levels(n);
  TDir before = base;
  for (std::size_t i = 0; i < n; ++i) {
    TDir d = dirs[i];
    if (d == TDir::N)
      d = before == after[i] ? before : base;
    else
      before = d;
    // Left-to-right text in a right-to-left paragraph gets level 2: it is reversed once by itself
    // and once with its surroundings, and so reads normally.
    levels[i] = d == TDir::R ? 1 : (rightToLeft ? 2 : 0);
  }
  const int maxLevel = *std::max_element(levels.begin(), levels.end());
  // Goes from the highest level down. For Hebrew A, B, a space and "12" in a right-to-left
  // paragraph the levels are 1 1 1 2 2: level 2 gives order 0 1 2 4 3, then level 1 gives 3 4 2 1
  // 0, shown as "12 BA".
  for (int level = maxLevel; level >= 1; --level) {
    for (std::size_t i = 0; i < n;) {
      if (levels[order[i]] < level) {
        ++i;
        continue;
      }
      std::size_t j = i;
      while (j < n && levels[order[j]] >= level) ++j;
      std::reverse(order.begin() + static_cast<std::ptrdiff_t>(i),
                   order.begin() + static_cast<std::ptrdiff_t>(j));
      i = j;
    }
  }
  for (std::size_t i = 0; i < n; ++i) mirrored[i] = (levels[order[i]] & 1) != 0;
  return order;
}

/// Whether a line needs the bidirectional pass: right-to-left reading, or a byte that may be a
/// right-to-left letter (only the upper half of the Hebrew and Arabic code pages holds any).
bool NeedsReordering(const TItems& line, bool rightToLeft, Word codePage) {
  if (rightToLeft) return true;
  if (codePage != 1255 && codePage != 1256) return false;
  return std::any_of(line.begin(), line.end(), [](const TItem& i) { return i.Ch >= 0x80; });
}

void Reorder(TItems& line, bool rightToLeft, Word codePage) {
  if (!NeedsReordering(line, rightToLeft, codePage)) return;
  std::vector<bool> mirrored;
  const std::vector<std::size_t> order = VisualOrder(line, rightToLeft, codePage, mirrored);
  TItems visual(line.size());
  for (std::size_t i = 0; i < line.size(); ++i) {
    visual[i] = line[order[i]];
    if (mirrored[i]) visual[i].Ch = Mirrored(visual[i].Ch);
  }
  line.swap(visual);
}

// Tabs are measured from the line's own zero and x0 is added only to the stored position, so
// alignment does not shift the tab stops.
TLaidLine Place(const TItems& items, Integer x0, Integer y, TRunMeasure& run) {
  TLaidLine line;
  line.X = x0;
  line.Y = y;
  line.Chars.reserve(items.size());
  Integer x = 0;
  for (const TItem& item : items) {
    const Integer nx = run.Next(x, item.Ch);
    if (!(item.Ch == '\t' && run.ExpandsTabs()))
      line.Chars.push_back({item.Ch, x0 + x, nx - x, item.Underline});
    x = nx;
  }
  line.Width = x;
  return line;
}

}  // namespace

TTextLayout LayoutDrawText(std::string_view text, Cardinal format, const TRect& unclamped,
                           const TTextLayoutFont& font, TTextMeasure& measure) {
  const TRect rect = ClampTextRect(unclamped);
  TTextLayout layout;
  layout.LineHeight = font.LineHeight;
  layout.Bottom = rect.Top;
  if (text.empty()) return layout;

  Integer tabChars = 8;
  if (format & DT_TABSTOP) {
    // The tab length shares the second byte with the flags it replaces.
    tabChars = static_cast<Integer>((format >> 8) & 0xFF);
    // A count of 0 falls back to the usual 8. The byte is then cleared, since a count of 8
    // (0x0800) would otherwise read as DT_NOPREFIX.
    if (tabChars == 0) tabChars = 8;
    format &= ~Cardinal(0xFF00);
  }
  // At least 1 when tabs are expanded, because TRunMeasure takes 0 to mean that a tab is an
  // ordinary character.
  const Integer tabWidth = (format & DT_EXPANDTABS) ? std::max(1, tabChars * font.AveCharWidth) : 0;
  TRunMeasure run(measure, tabWidth);

  const TItems items = ApplyPrefixes(text, !(format & DT_NOPREFIX));
  std::vector<TItems> lines;
  const bool single = format & DT_SINGLELINE;
  const bool wrap = (format & DT_WORDBREAK) && !single;
  const Integer limit = std::max(0, rect.Right - rect.Left);
  std::size_t start = 0;
  // The second condition lets text that is only a lone "&", which leaves no items, still produce
  // one empty line.
  while (start < items.size() || (start == 0 && items.empty())) {
    std::size_t end = start;
    if (single) {
      end = items.size();
    } else {
      while (end < items.size() && items[end].Ch != '\r' && items[end].Ch != '\n') ++end;
    }
    if (wrap)
      WrapParagraph(items, start, end, limit, run, lines);
    else
      lines.emplace_back(items.begin() + static_cast<std::ptrdiff_t>(start),
                         items.begin() + static_cast<std::ptrdiff_t>(end));
    if (end >= items.size()) break;
    start = end + 1;
    // CR LF is one break, while LF CR is two.
    if (items[end].Ch == '\r' && start < items.size() && items[start].Ch == '\n') ++start;
  }

  Int64 y = rect.Top;
  if (single) {
    if (format & DT_VCENTER)
      y = rect.Top + (rect.Bottom - rect.Top - font.LineHeight) / 2;
    else if (format & DT_BOTTOM)
      y = rect.Bottom - font.LineHeight;
  }
  const bool rtl = format & DT_RTLREADING;
  for (TItems& items : lines) {
    if (format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS)) Ellipsize(items, limit, run);
    Reorder(items, rtl, font.CodePage);
    // Measured after reordering, since a tab's width depends on what stands before it.
    const Integer width = run.Width(items, 0, items.size());
    Integer x = rect.Left;
    if (format & DT_CENTER)
      x = rect.Left + (limit - width) / 2;
    else if (format & DT_RIGHT)
      x = rect.Right - width;
    layout.Lines.push_back(Place(items, x, Integer(y), run));
    layout.MaxWidth = std::max(layout.MaxWidth, width);
    y = std::min<Int64>(y + font.LineHeight, kTextExtentLimit);
  }
  layout.Bottom = Integer(y);
  return layout;
}

TLaidLine LayoutTextLine(std::string_view text, Integer x, Integer y, const Integer* dx,
                         bool rightToLeft, Word codePage, TTextMeasure& measure) {
  x = ClampTextCoord(x);
  y = ClampTextCoord(y);
  TItems items;
  items.reserve(text.size());
  for (char c : text) items.push_back({static_cast<Byte>(c), false});
  // Without given advances, characters are measured in display order, and a tab width of 0 gives a
  // tab its font advance.
  if (!dx) {
    Reorder(items, rightToLeft, codePage);
    TRunMeasure run(measure, 0);
    return Place(items, x, y, run);
  }
  // Explicit advances belong to the characters in logical order.
  std::vector<bool> mirrored;
  // The order itself is needed here, so that each character takes its advance from its logical
  // index; dx must hold an entry for every byte of text.
  const std::vector<std::size_t> order = VisualOrder(items, rightToLeft, codePage, mirrored);
  TLaidLine line;
  line.X = x;
  line.Y = y;
  Integer pen = 0;
  for (std::size_t i = 0; i < order.size(); ++i) {
    const Byte ch = mirrored[i] ? Mirrored(items[order[i]].Ch) : items[order[i]].Ch;
    const Integer advance = std::clamp(dx[order[i]], -kTextExtentLimit, kTextExtentLimit);
    line.Chars.push_back({ch, x + pen, advance, false});
    // Advances may be negative and move the pen left, so the clamp has a lower bound too and Width
    // can end below zero.
    pen = Integer(std::clamp<Int64>(Int64(pen) + advance, -kTextExtentLimit, kTextExtentLimit));
  }
  line.Width = pen;
  return line;
}

}  // namespace veneer::gdi
