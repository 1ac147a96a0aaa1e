// Rectangle arithmetic with the platform's results: right and bottom are exclusive, and a
// rectangle with Right <= Left or Bottom <= Top is empty.

#include <algorithm>

#include "platform/gdi/GdiPrivate.h"

namespace veneer {

using namespace gdi;

// Tests, combines and moves rectangles given by pointer. IsRectEmpty is the shared test, and it
// counts a null pointer as empty; the other calls return FALSE for null. The combining calls work
// out their result before writing it, so dest may be one of the sources.
BOOL IsRectEmpty(LPCRECT rect) {
  return !rect || rect->Right <= rect->Left || rect->Bottom <= rect->Top ? TRUE : FALSE;
}

BOOL SetRect(LPRECT rect, int left, int top, int right, int bottom) {
  if (!rect) return FALSE;
  *rect = {left, top, right, bottom};
  return TRUE;
}

BOOL SetRectEmpty(LPRECT rect) { return SetRect(rect, 0, 0, 0, 0); }

BOOL CopyRect(LPRECT dest, LPCRECT source) {
  if (!dest || !source) return FALSE;
  *dest = *source;
  return TRUE;
}

// Null equals nothing, not even another null.
BOOL EqualRect(LPCRECT a, LPCRECT b) { return a && b && *a == *b ? TRUE : FALSE; }

BOOL IntersectRect(LPRECT dest, LPCRECT a, LPCRECT b) {
  if (!dest || !a || !b) return FALSE;
  // Rectangles that only touch share nothing: 0 to 10 and 10 to 20 give Left 10 and Right 10,
  // which is empty.
  const TRect r{std::max(a->Left, b->Left), std::max(a->Top, b->Top), std::min(a->Right, b->Right),
                std::min(a->Bottom, b->Bottom)};
  if (IsRectEmpty(a) || IsRectEmpty(b) || IsRectEmpty(&r)) {
    SetRectEmpty(dest);
    return FALSE;
  }
  *dest = r;
  return TRUE;
}

// Gives the smallest rectangle around both, including any gap between them. An empty one is
// ignored, as its edges would otherwise stretch the result.
BOOL UnionRect(LPRECT dest, LPCRECT a, LPCRECT b) {
  if (!dest || !a || !b) return FALSE;
  const bool emptyA = IsRectEmpty(a), emptyB = IsRectEmpty(b);
  if (emptyA && emptyB) {
    SetRectEmpty(dest);
    return FALSE;
  }
  if (emptyA) {
    *dest = *b;
  } else if (emptyB) {
    *dest = *a;
  } else {
    *dest = {std::min(a->Left, b->Left), std::min(a->Top, b->Top), std::max(a->Right, b->Right),
             std::max(a->Bottom, b->Bottom)};
  }
  return TRUE;
}

// Taking (0, 0, 10, 4) from (0, 0, 10, 10) leaves (0, 4, 10, 10). A cut through a corner or the
// middle leaves dest equal to a, and FALSE means nothing remains.
BOOL SubtractRect(LPRECT dest, LPCRECT a, LPCRECT b) {
  if (!dest || !a || !b) return FALSE;
  if (IsRectEmpty(a)) {
    SetRectEmpty(dest);
    return FALSE;
  }
  TRect result = *a;
  TRect cut;
  if (IntersectRect(&cut, a, b)) {
    if (cut == *a) {
      SetRectEmpty(dest);
      return FALSE;
    }
    // Only a cut across the whole width or height leaves a rectangle.
    if (cut.Left == a->Left && cut.Right == a->Right) {
      if (cut.Top == a->Top)
        result.Top = cut.Bottom;
      else if (cut.Bottom == a->Bottom)
        result.Bottom = cut.Top;
    } else if (cut.Top == a->Top && cut.Bottom == a->Bottom) {
      if (cut.Left == a->Left)
        result.Left = cut.Right;
      else if (cut.Right == a->Right)
        result.Right = cut.Left;
    }
  }
  *dest = result;
  return TRUE;
}

namespace {

// 32-bit wrap-around, as the platform's arithmetic does, without signed overflow.
Integer Add(Integer a, Integer b) { return Integer(Cardinal(a) + Cardinal(b)); }
Integer Sub(Integer a, Integer b) { return Integer(Cardinal(a) - Cardinal(b)); }

// Adds to each edge of rect, wrapping around; FALSE for no rectangle.
BOOL MoveEdges(LPRECT rect, Integer left, Integer top, Integer right, Integer bottom) {
  if (!rect) return FALSE;
  rect->Left = Add(rect->Left, left);
  rect->Right = Add(rect->Right, right);
  rect->Top = Add(rect->Top, top);
  rect->Bottom = Add(rect->Bottom, bottom);
  return TRUE;
}

}  // namespace

BOOL OffsetRect(LPRECT rect, int dx, int dy) { return MoveEdges(rect, dx, dy, dx, dy); }

// Grows by dx and dy on each side, so the width changes by twice dx. Negative values shrink: a
// width of 10 with dx -6 ends with Right below Left, which is empty.
BOOL InflateRect(LPRECT rect, int dx, int dy) { return MoveEdges(rect, Sub(0, dx), Sub(0, dy), dx, dy); }

// The point (0, 0) is inside (0, 0, 10, 10), but (10, 5) is not.
BOOL PtInRect(LPCRECT rect, POINT point) {
  return rect && point.X >= rect->Left && point.X < rect->Right && point.Y >= rect->Top &&
                 point.Y < rect->Bottom
             ? TRUE
             : FALSE;
}

}  // namespace veneer
