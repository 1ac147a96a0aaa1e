// Regions as canonical y-banded rectangle lists, their algebra, and the region calls.

#include <algorithm>
#include <cstring>
#include <limits>

#include "platform/gdi/GdiPrivate.h"

namespace veneer::gdi {

namespace {

// Keeps a region as rectangles sorted into horizontal bands: those of one band share top and
// bottom, run left to right and do not touch, and touching bands with equal spans are joined.
// Combine does the algebra by walking two regions strip by strip, taking each strip's rectangles
// from BandAt, merging them in CombineSpans and adding the result with AppendBand. Searches rely
// on the sorting to stop early. The handle functions at the end check their arguments, resolve
// handles to region objects and pass the work on to TRegion.
struct TSpan {
  Integer Left;
  Integer Right;
};

/// Appends band [top, bottom) with its spans to Out, merging it into the band above when that
/// band ends at Top and has the same spans. PrevBand is the index of the last band's first
/// rectangle in Out.
void AppendBand(std::vector<TRect>& out, std::size_t& prevBand, Integer top, Integer bottom,
                const std::vector<TSpan>& spans) {
  // A strip without spans adds nothing. The gap it leaves keeps the bands around it apart, since
  // their edges no longer meet.
  if (spans.empty()) return;
  // The last band always sits at the end of the list, so its size follows from where it starts.
  const std::size_t prevCount = out.size() - prevBand;
  if (!out.empty() && out.back().Bottom == top && prevCount == spans.size()) {
    bool same = true;
    for (std::size_t i = 0; i < spans.size() && same; ++i)
      same = out[prevBand + i].Left == spans[i].Left && out[prevBand + i].Right == spans[i].Right;
    if (same) {
      // The same spans continue, so the band grows downwards: spans 0 to 10 for y 0 to 5 and again
      // for 5 to 10 become one rectangle from 0 to 10.
      for (std::size_t i = prevBand; i < out.size(); ++i) out[i].Bottom = bottom;
      return;
    }
  }
  prevBand = out.size();
  for (const TSpan& s : spans) out.push_back({s.Left, top, s.Right, bottom});
}

/// The band of R covering [y0, ...) starting at or after Index: on return Index is the first
/// rectangle of the first band not ending at or above y0; Count is the number of its rectangles
/// if that band covers y0, else 0.
void BandAt(const std::vector<TRect>& r, std::size_t& index, Integer y0, std::size_t& count) {
  // Skips whole bands, as all rectangles of a band end together. The index only moves forward, so
  // the caller must ask for rising y0.
  while (index < r.size() && r[index].Bottom <= y0) {
    const Integer top = r[index].Top;
    while (index < r.size() && r[index].Top == top) ++index;
  }
  count = 0;
  if (index < r.size() && r[index].Top <= y0) {
    const Integer top = r[index].Top;
    while (index + count < r.size() && r[index + count].Top == top) ++count;
  }
}

// Decides for one stretch of a strip whether it belongs to the result, given whether it lies in a
// and in b.
bool Apply(int mode, bool a, bool b) {
  switch (mode) {
    case RGN_AND: return a && b;
    case RGN_OR: return a || b;
    case RGN_XOR: return a != b;
    case RGN_DIFF: return a && !b;
    default: return a;
  }
}

/// Combines two sorted, disjoint span lists (given as rectangles of one band each).
void CombineSpans(const TRect* a, std::size_t na, const TRect* b, std::size_t nb, int mode,
                  std::vector<TSpan>& out) {
  // Sweeps x from boundary to boundary; between two of them membership in a and b cannot change.
  // For XOR of 0 to 10 with 5 to 15 it stops at 0, 5, 10 and 15 and gives 0 to 5 and 10 to 15.
  out.clear();
  std::size_t ia = 0, ib = 0;
  Integer x = std::numeric_limits<Integer>::min();
  while (ia < na || ib < nb) {
    // The next boundary after x in either list.
    const bool inA = ia < na && a[ia].Left <= x;
    const bool inB = ib < nb && b[ib].Left <= x;
    // Inside a span the next boundary is its right edge, before it the left edge. A list that has
    // run out adds no boundary.
    Integer next = std::numeric_limits<Integer>::max();
    if (ia < na) next = std::min(next, inA ? a[ia].Right : a[ia].Left);
    if (ib < nb) next = std::min(next, inB ? b[ib].Right : b[ib].Left);
    // The first step only leads up to the first left edge, so it never gives a span.
    if (Apply(mode, inA, inB) && x != std::numeric_limits<Integer>::min()) {
      // Stretches that meet are joined, which keeps the spans of a band from touching: OR of the
      // example above gives the single span 0 to 15.
      if (!out.empty() && out.back().Right == x)
        out.back().Right = next;
      else
        out.push_back({x, next});
    }
    x = next;
    // A span is left behind only once x has reached its right edge.
    if (ia < na && a[ia].Right <= x) ++ia;
    if (ib < nb && b[ib].Right <= x) ++ib;
  }
}

/// Whether the rectangles are already in canonical banded form.
bool IsCanonical(std::span<const TRect> r) {
  std::size_t i = 0;
  Integer prevBottom = std::numeric_limits<Integer>::min();
  std::size_t prevStart = 0, prevCount = 0;
  while (i < r.size()) {
    const std::size_t start = i;
    const Integer top = r[i].Top, bottom = r[i].Bottom;
    // Bands must have height, and must neither overlap nor go back upwards.
    if (top >= bottom || top < prevBottom) return false;
    Integer right = std::numeric_limits<Integer>::min();
    for (; i < r.size() && r[i].Top == top; ++i) {
      // Spans that touch are refused along with those that overlap, because canonical form has
      // them as one rectangle.
      if (r[i].Bottom != bottom || r[i].Left >= r[i].Right || r[i].Left <= right) return false;
      right = r[i].Right;
    }
    const std::size_t count = i - start;
    // Two touching bands with equal spans should have been one. Rectangles (0, 0, 10, 5) and (0,
    // 5, 10, 10) are therefore not canonical.
    if (top == prevBottom && count == prevCount) {
      bool same = true;
      for (std::size_t k = 0; k < count && same; ++k)
        same = r[start + k].Left == r[prevStart + k].Left && r[start + k].Right == r[prevStart + k].Right;
      if (same) return false;
    }
    prevBottom = bottom;
    prevStart = start;
    prevCount = count;
  }
  return true;
}

// Joins the halves separately, so each rectangle goes through few unions even in a long list. The
// range must not be empty, as halving nothing would never reach the single rectangle that ends the
// recursion.
TRegion UnionRange(std::span<const TRect> rects) {
  if (rects.size() == 1) return TRegion(rects[0]);
  const std::size_t half = rects.size() / 2;
  return TRegion::Combine(UnionRange(rects.first(half)), UnionRange(rects.subspan(half)), RGN_OR);
}

}  // namespace

// Swapped edges are put in order, so (10, 10, 0, 0) gives the area from 0 to 10 both ways. With no
// width or no height the region stays empty.
TRegion::TRegion(const TRect& rect) {
  const TRect r{std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom),
                std::max(rect.Left, rect.Right), std::max(rect.Top, rect.Bottom)};
  if (r.Left < r.Right && r.Top < r.Bottom) FRects.push_back(r);
}

TRegion TRegion::FromRects(std::span<const TRect> rects) {
  // A list already in order is copied as it is, which spares the unions. An empty list also passes
  // this test.
  if (IsCanonical(rects)) {
    TRegion result;
    result.FRects.assign(rects.begin(), rects.end());
    return result;
  }
  std::vector<TRect> valid;
  valid.reserve(rects.size());
  // Inverted rectangles are dropped here, whereas the constructor would swap their edges and give
  // them an area.
  for (const TRect& r : rects)
    if (r.Left < r.Right && r.Top < r.Bottom) valid.push_back(r);
  if (valid.empty()) return {};
  return UnionRange(valid);
}

TRegion TRegion::Combine(const TRegion& a, const TRegion& b, int mode) {
  if (mode == RGN_COPY) return a;
  // Quick answers that keep the common cases cheap.
  if (a.IsEmpty() || b.IsEmpty()) {
    // With one side empty, OR and XOR give the other side. DIFF gives a in both cases, since an
    // empty a has nothing to lose.
    switch (mode) {
      case RGN_AND: return {};
      case RGN_DIFF: return a;
      default: return a.IsEmpty() ? b : a;
    }
  }
  // Collects every top and bottom edge. Between two neighbours in the sorted list neither region
  // changes, so each strip needs only one pass over x.
  std::vector<Integer> ys;
  ys.reserve(2 * (a.FRects.size() + b.FRects.size()));
  for (const TRect& r : a.FRects) ys.push_back(r.Top), ys.push_back(r.Bottom);
  for (const TRect& r : b.FRects) ys.push_back(r.Top), ys.push_back(r.Bottom);
  std::sort(ys.begin(), ys.end());
  ys.erase(std::unique(ys.begin(), ys.end()), ys.end());

  TRegion result;
  std::vector<TRect>& out = result.FRects;
  // Kept across the strips: y0 only rises, so each region is walked once.
  std::size_t prevBand = 0, ia = 0, ib = 0;
  std::vector<TSpan> spans;
  // OR of (0, 0, 10, 10) and (5, 5, 15, 15) has edges 0, 5, 10 and 15, and the three strips give x
  // spans 0 to 10, 0 to 15 and 5 to 15.
  for (std::size_t k = 0; k + 1 < ys.size(); ++k) {
    const Integer y0 = ys[k], y1 = ys[k + 1];
    std::size_t na, nb;
    BandAt(a.FRects, ia, y0, na);
    BandAt(b.FRects, ib, y0, nb);
    // Where a region has no band at y0 its count is 0 and its pointer is not read, even at the end
    // of the list.
    CombineSpans(a.FRects.data() + ia, na, b.FRects.data() + ib, nb, mode, spans);
    AppendBand(out, prevBand, y0, y1, spans);
  }
  return result;
}

TRect TRegion::Bounds() const {
  if (FRects.empty()) return {};
  // The sorted bands give top and bottom at once, from the first and last rectangles. Left and
  // right can come from any band, so all are looked at.
  TRect b{FRects.front().Left, FRects.front().Top, FRects.front().Right, FRects.back().Bottom};
  for (const TRect& r : FRects) {
    b.Left = std::min(b.Left, r.Left);
    b.Right = std::max(b.Right, r.Right);
  }
  return b;
}

int TRegion::Complexity() const {
  return FRects.empty() ? NULLREGION : FRects.size() == 1 ? SIMPLEREGION : COMPLEXREGION;
}

bool TRegion::Contains(Integer x, Integer y) const {
  for (const TRect& r : FRects) {
    // Tops never decrease along the list, so nothing further on can hold the point.
    if (r.Top > y) break;
    if (y < r.Bottom && x >= r.Left && x < r.Right) return true;
  }
  return false;
}

bool TRegion::Intersects(const TRect& rect) const {
  if (rect.Left >= rect.Right || rect.Top >= rect.Bottom) return false;
  for (const TRect& r : FRects) {
    if (r.Top >= rect.Bottom) break;
    // Edges are exclusive on the right and bottom, so areas that merely touch do not intersect.
    if (r.Bottom > rect.Top && r.Left < rect.Right && r.Right > rect.Left) return true;
  }
  return false;
}

TRegion TRegion::Intersect(const TRect& rect) const {
  // Checked before a region is made from rect, because the constructor would swap inverted edges
  // and clip to a real area.
  if (rect.Left >= rect.Right || rect.Top >= rect.Bottom) return {};
  // A region inside the rectangle stays as it is; otherwise clip band by band.
  const TRect b = Bounds();
  if (b.Left >= rect.Left && b.Top >= rect.Top && b.Right <= rect.Right && b.Bottom <= rect.Bottom)
    return *this;
  return Combine(*this, TRegion(rect), RGN_AND);
}

// Moving every rectangle alike keeps the order and the bands, so the list needs no rebuilding.
void TRegion::Offset(Integer dx, Integer dy) {
  for (TRect& r : FRects) {
    r.Left += dx;
    r.Right += dx;
    r.Top += dy;
    r.Bottom += dy;
  }
}

// The pointer refers to the region inside the object behind the handle, so changes through it
// change that region.
TRegion* RegionOfHandle(HRGN region) {
  auto* r = Resolve<TRegionObject>(region);
  return r ? &r->Region : nullptr;
}

}  // namespace veneer::gdi

namespace veneer {

using namespace gdi;

namespace {

HRGN NewRegion(TRegion region) {
  auto object = std::make_shared<TRegionObject>();
  object->Region = std::move(region);
  return HRGN(RegisterObject(std::move(object)));
}

// Coordinates beyond this are refused, so offsets and sizes never overflow 32 bits.
constexpr Integer CoordinateLimit = 1 << 27;

// The limit is 134217728 either way, so the width between two accepted edges is at most 268435456
// and fits in 32 bits.
bool InRange(Integer v) { return v >= -CoordinateLimit && v <= CoordinateLimit; }

}  // namespace

HRGN CreateRectRgn(int left, int top, int right, int bottom) {
  if (!InRange(left) || !InRange(top) || !InRange(right) || !InRange(bottom))
    return Fail(ERROR_INVALID_PARAMETER, HRGN{});
  return NewRegion(TRegion(TRect{left, top, right, bottom}));
}

HRGN CreateRectRgnIndirect(LPCRECT rect) {
  if (!rect) return Fail(ERROR_INVALID_PARAMETER, HRGN{});
  return CreateRectRgn(rect->Left, rect->Top, rect->Right, rect->Bottom);
}

// Builds a region from a header followed by rectangles, the layout GetRegionData writes.
// Transforms are refused.
HRGN ExtCreateRegion(const XFORM* transform, DWORD count, const RGNDATA* data) {
  if (transform || !data || count < sizeof(RGNDATAHEADER)) return Fail(ERROR_INVALID_PARAMETER, HRGN{});
  RGNDATAHEADER header;
  // Copied out rather than read in place, so data needs no particular alignment.
  std::memcpy(static_cast<void*>(&header), data, sizeof header);
  if (header.dwSize != sizeof(RGNDATAHEADER) || header.iType != RDH_RECTANGLES)
    return Fail(ERROR_INVALID_PARAMETER, HRGN{});
  // Worked out in 64 bits, as a large nCount would overflow 32, and compared with count before
  // anything is allocated or read. With a 32-byte header and 16-byte rectangles, two rectangles
  // need 64 bytes.
  const std::uint64_t needed = std::uint64_t(sizeof(RGNDATAHEADER)) + std::uint64_t(header.nCount) * sizeof(RECT);
  if (needed > count) return Fail(ERROR_INVALID_PARAMETER, HRGN{});
  std::vector<TRect> rects(header.nCount);
  if (header.nCount)
    std::memcpy(rects.data(), reinterpret_cast<const char*>(data) + sizeof(RGNDATAHEADER),
                rects.size() * sizeof(RECT));
  // One coordinate out of range refuses the whole list.
  for (const TRect& r : rects)
    if (!InRange(r.Left) || !InRange(r.Top) || !InRange(r.Right) || !InRange(r.Bottom))
      return Fail(ERROR_INVALID_PARAMETER, HRGN{});
  return NewRegion(TRegion::FromRects(rects));
}

DWORD GetRegionData(HRGN region, DWORD count, RGNDATA* data) {
  auto* r = Resolve<TRegionObject>(region);
  if (!r) return 0;
  const auto& rects = r->Region.Rects();
  const std::uint64_t needed = sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT);
  // A null buffer asks for the size; the caller then allocates that much and calls again.
  if (!data) return DWORD(needed);
  // Nothing is written unless the whole region fits.
  if (count < needed) return Fail(ERROR_INSUFFICIENT_BUFFER, DWORD(0));
  RGNDATAHEADER header{sizeof(RGNDATAHEADER), RDH_RECTANGLES, DWORD(rects.size()),
                       DWORD(rects.size() * sizeof(RECT)), r->Region.Bounds()};
  std::memcpy(static_cast<void*>(data), &header, sizeof header);
  if (!rects.empty())
    std::memcpy(reinterpret_cast<char*>(data) + sizeof header, rects.data(), rects.size() * sizeof(RECT));
  return DWORD(needed);
}

int CombineRgn(HRGN dest, HRGN source1, HRGN source2, int mode) {
  if (mode < RGN_AND || mode > RGN_COPY) return Fail(ERROR_INVALID_PARAMETER, ERROR);
  auto* d = Resolve<TRegionObject>(dest);
  auto* a = Resolve<TRegionObject>(source1);
  if (!d || !a) return ERROR;
  // RGN_COPY does not look at source2, which may then be any value. Pointing b at a gives Combine
  // a valid second region all the same.
  const TRegionObject* b = a;
  if (mode != RGN_COPY) {
    b = Resolve<TRegionObject>(source2);
    if (!b) return ERROR;
  }
  try {
    // Combine only reads its sources and builds its result separately, so dest may also be a
    // source, and running out of memory there leaves dest as it was.
    d->Region = TRegion::Combine(a->Region, b->Region, mode);
  } catch (const std::bad_alloc&) {
    return Fail(ERROR_NOT_ENOUGH_MEMORY, ERROR);
  }
  return d->Region.Complexity();
}

int OffsetRgn(HRGN region, int dx, int dy) {
  auto* r = Resolve<TRegionObject>(region);
  if (!r) return ERROR;
  if (!r->Region.IsEmpty()) {
    const TRect b = r->Region.Bounds();
    if (!InRange(Int64(b.Left) + dx) || !InRange(Int64(b.Right) + dx) ||
        !InRange(Int64(b.Top) + dy) || !InRange(Int64(b.Bottom) + dy))
      return Fail(ERROR_INVALID_PARAMETER, ERROR);
  }
  r->Region.Offset(dx, dy);
  // Moving does not change the number of rectangles, so this is the same kind as before the call.
  return r->Region.Complexity();
}

BOOL PtInRegion(HRGN region, int x, int y) {
  auto* r = Resolve<TRegionObject>(region);
  return r && r->Region.Contains(x, y) ? TRUE : FALSE;
}

BOOL RectInRegion(HRGN region, LPCRECT rect) {
  auto* r = Resolve<TRegionObject>(region);
  if (!r) return FALSE;
  if (!rect) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  // The edges are put in order first, because Intersects takes an inverted rectangle as empty.
  const TRect n{std::min(rect->Left, rect->Right), std::min(rect->Top, rect->Bottom),
                std::max(rect->Left, rect->Right), std::max(rect->Top, rect->Bottom)};
  return r->Region.Intersects(n) ? TRUE : FALSE;
}

BOOL EqualRgn(HRGN region1, HRGN region2) {
  auto* a = Resolve<TRegionObject>(region1);
  auto* b = Resolve<TRegionObject>(region2);
  if (!a || !b) return ERROR;
  // Canonical form gives an area just one list of rectangles, so regions built in different ways
  // can be compared directly.
  return a->Region == b->Region ? TRUE : FALSE;
}

int GetRgnBox(HRGN region, LPRECT rect) {
  auto* r = Resolve<TRegionObject>(region);
  if (!r) return ERROR;
  if (!rect) return Fail(ERROR_INVALID_PARAMETER, ERROR);
  *rect = r->Region.Bounds();
  return r->Region.Complexity();
}

// Replaces the area behind an existing handle, so the handle stays in use. Swapped edges are put
// in order as in CreateRectRgn.
BOOL SetRectRgn(HRGN region, int left, int top, int right, int bottom) {
  auto* r = Resolve<TRegionObject>(region);
  if (!r) return FALSE;
  if (!InRange(left) || !InRange(top) || !InRange(right) || !InRange(bottom))
    return Fail(ERROR_INVALID_PARAMETER, FALSE);
  r->Region = TRegion(TRect{left, top, right, bottom});
  return TRUE;
}

}  // namespace veneer
