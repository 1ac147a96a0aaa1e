// Pens and brushes, and the shapes drawn with them: rectangles, frames, lines, region fills.

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "platform/gdi/GdiPrivate.h"

namespace veneer {

using namespace gdi;

namespace {

constexpr Integer MaxPenWidth = 1 << 10;

/// The ternary raster operation that applies a pen mix mode with the pattern as the pen.
Byte Rop3OfRop2(int mode) {
  Byte rop = 0;
  for (int k = 0; k < 8; ++k) {
    const Cardinal p = (k & 4) ? 1 : 0, d = (k & 1) ? 1 : 0;
    if (Rop2(mode, p ? ~0u : 0u, d ? ~0u : 0u) & 1) rop |= Byte(1 << k);
  }
  return rop;
}

/// Runs Fill with Brush as the DC's brush, restoring the DC's own afterwards.
template <class F>
void WithBrush(TDCObject& dc, std::shared_ptr<TBrushObject> brush, F&& fill) {
  std::shared_ptr<TBrushObject> own = std::move(dc.State.Brush);
  dc.State.Brush = std::move(brush);
  fill();
  dc.State.Brush = std::move(own);
}

/// A brush the pen's colour, for filling wide pen strokes.
std::shared_ptr<TBrushObject> PenBrush(const TDCObject& dc) {
  auto b = std::make_shared<TBrushObject>();
  b->Color = dc.State.Pen->DCColor ? dc.State.DCPenColor : dc.State.Pen->Color;
  return b;
}

bool NullPen(const TDCObject& dc) { return !dc.State.Pen || (dc.State.Pen->Style & PS_STYLE_MASK) == PS_NULL; }

/// On/off run lengths of the styled cosmetic pens.
std::vector<Integer> DashPattern(int style) {
  switch (style) {
    case PS_DASH: return {18, 6};
    case PS_DOT: return {3, 3};
    case PS_DASHDOT: return {9, 6, 3, 6};
    case PS_DASHDOTDOT: return {9, 3, 3, 3, 3, 3};
    default: return {};
  }
}

/// Draws the line from A up to but not including B (surface coordinates) with the DC's pen.
void DrawLine(TDCObject& dc, TPoint a, TPoint b) {
  if (NullPen(dc) || !dc.Surface.Valid()) return;
  const TPenObject& pen = *dc.State.Pen;
  const Integer width = std::clamp(pen.Width, 1, MaxPenWidth);
  const Int64 dx = Int64(b.X) - a.X, dy = Int64(b.Y) - a.Y;
  const Int64 n = std::max(std::abs(dx), std::abs(dy));
  if (n == 0) return;
  const Cardinal color = DeviceColor(dc, pen.DCColor ? dc.State.DCPenColor : pen.Color);
  const Cardinal gap = DeviceColor(dc, dc.State.BkColor);
  const bool opaqueGaps = dc.State.BkMode != TRANSPARENT;
  const std::vector<Integer> dashes = width == 1 ? DashPattern(pen.Style & PS_STYLE_MASK) : std::vector<Integer>{};
  Integer dashTotal = 0;
  for (Integer d : dashes) dashTotal += d;
  const Integer mode = dc.State.Rop2;
  const Cardinal mask = dc.Surface.BitsPerPixel == 32 ? 0x00FFFFFFu : 0xFFu;
  const TRegion& clip = dc.Clip();
  const TRect bounds = clip.Bounds();
  const bool simple = clip.Complexity() == SIMPLEREGION;
  auto plot = [&](Int64 x, Int64 y, Cardinal value) {
    if (x < bounds.Left || x >= bounds.Right || y < bounds.Top || y >= bounds.Bottom) return;
    if (!simple && !clip.Contains(Integer(x), Integer(y))) return;
    if (mode == R2_COPYPEN) {
      PutPixel(dc.Surface, Integer(x), Integer(y), value);
      return;
    }
    const Byte* row = dc.Surface.Row(Integer(y));
    Cardinal d;
    if (dc.Surface.BitsPerPixel == 32)
      std::memcpy(&d, row + std::ptrdiff_t(x) * 4, 4);
    else
      d = row[x];
    PutPixel(dc.Surface, Integer(x), Integer(y), Rop2(mode, value, d) & mask);
  };
  // Pixel i of the line lies at a + i steps along the major axis, the minor coordinate rounded
  // to nearest. Only the steps that can reach the clip bounds are walked.
  const bool xMajor = std::abs(dx) >= std::abs(dy);
  const Int64 major0 = xMajor ? a.X : a.Y;
  const Int64 step = (xMajor ? dx : dy) < 0 ? -1 : 1;
  const Int64 lo = (xMajor ? bounds.Left : bounds.Top) - width, hi = (xMajor ? bounds.Right : bounds.Bottom) + width;
  Int64 i0 = 0, i1 = n;
  if (step > 0) {
    i0 = std::max<Int64>(i0, lo - major0);
    i1 = std::min<Int64>(i1, hi - major0);
  } else {
    i0 = std::max<Int64>(i0, major0 - hi);
    i1 = std::min<Int64>(i1, major0 - lo);
  }
  const Int64 minorDelta = xMajor ? dy : dx;
  const Integer half = (width - 1) / 2;
  // Wide pens: the reach of the swept square on each row of the clip bounds.
  std::vector<std::pair<Int64, Int64>> rows(width > 1 ? std::size_t(bounds.Bottom - bounds.Top) : 0,
                                            {std::numeric_limits<Int64>::max(), std::numeric_limits<Int64>::min()});
  for (Int64 i = i0; i < i1; ++i) {
    const Int64 num = 2 * i * std::abs(minorDelta) + n;
    const Int64 minor = (xMajor ? a.Y : a.X) + (minorDelta < 0 ? -1 : 1) * (num / (2 * n));
    const Int64 major = major0 + step * i;
    const Int64 x = xMajor ? major : minor, y = xMajor ? minor : major;
    Cardinal value = color;
    if (dashTotal) {
      Integer pos = Integer(i % dashTotal), k = 0;
      while (pos >= dashes[std::size_t(k)]) pos -= dashes[std::size_t(k++)];
      if (k & 1) {
        if (!opaqueGaps) continue;
        value = gap;
      }
    }
    if (width == 1) {
      plot(x, y, value);
      continue;
    }
    // A wide pen sweeps a Width x Width square along the line: note, for each row the square
    // covers, how far left and right it reaches, and fill those spans once at the end.
    for (Int64 yy = std::max<Int64>(y - half, bounds.Top); yy < std::min<Int64>(y - half + width, bounds.Bottom); ++yy) {
      auto& span = rows[std::size_t(yy - bounds.Top)];
      span.first = std::min(span.first, x - half);
      span.second = std::max(span.second, x - half + width);
    }
  }
  for (std::size_t k = 0; k < rows.size(); ++k) {
    const Int64 x0 = std::max<Int64>(rows[k].first, bounds.Left), x1 = std::min<Int64>(rows[k].second, bounds.Right);
    for (Int64 x = x0; x < x1; ++x) plot(x, bounds.Top + Int64(k), color);
  }
}

HBRUSH NewBrush(UINT style, COLORREF color, int hatch) {
  auto b = std::make_shared<TBrushObject>();
  b->Style = style;
  b->Color = color;
  b->Hatch = hatch;
  return HBRUSH(RegisterObject(std::move(b)));
}

/// A logical rectangle in surface coordinates; false when it has no area (no reordering).
bool SurfaceRectOf(const TDCObject& dc, const RECT& r, TRect& out) {
  if (r.Right <= r.Left || r.Bottom <= r.Top) return false;
  out = dc.ToSurface(r);
  return out.Left < out.Right && out.Top < out.Bottom;
}

/// Surface coordinates of a region given in logical coordinates.
TRegion SurfaceRegion(const TDCObject& dc, const TRegion& region) {
  TRegion r = region;
  const TPoint o = dc.ToSurface(TPoint{0, 0});
  r.Offset(o.X, o.Y);
  return r;
}

}  // namespace

HBRUSH CreateSolidBrush(COLORREF color) { return NewBrush(BS_SOLID, color, 0); }

HBRUSH CreateHatchBrush(int hatch, COLORREF color) {
  if (hatch < HS_HORIZONTAL || hatch > HS_DIAGCROSS) return Fail(ERROR_INVALID_PARAMETER, HBRUSH{});
  return NewBrush(BS_HATCHED, color, hatch);
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* brush) {
  if (!brush) return Fail(ERROR_INVALID_PARAMETER, HBRUSH{});
  switch (brush->lbStyle) {
    case BS_SOLID: return NewBrush(BS_SOLID, brush->lbColor, 0);
    case BS_NULL: return NewBrush(BS_NULL, 0, 0);
    case BS_HATCHED:
      if (brush->lbHatch > std::uintptr_t(HS_DIAGCROSS)) return Fail(ERROR_INVALID_PARAMETER, HBRUSH{});
      return NewBrush(BS_HATCHED, brush->lbColor, int(brush->lbHatch));
    default: return Fail(ERROR_INVALID_PARAMETER, HBRUSH{});
  }
}

HPEN CreatePen(int style, int width, COLORREF color) {
  const int kind = style & PS_STYLE_MASK;
  if (kind > PS_INSIDEFRAME || (style & ~PS_STYLE_MASK) || width < 0 || width > MaxPenWidth)
    return Fail(ERROR_INVALID_PARAMETER, HPEN{});
  auto p = std::make_shared<TPenObject>();
  p->Style = kind;
  p->Width = std::max(width, 1);
  p->Color = color;
  return HPEN(RegisterObject(std::move(p)));
}

HPEN CreatePenIndirect(const LOGPEN* pen) {
  if (!pen) return Fail(ERROR_INVALID_PARAMETER, HPEN{});
  return CreatePen(int(pen->lopnStyle), pen->lopnWidth.X, pen->lopnColor);
}

COLORREF SetDCBrushColor(HDC dc, COLORREF color) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return CLR_INVALID;
  return std::exchange(d->State.DCBrushColor, color);
}

COLORREF SetDCPenColor(HDC dc, COLORREF color) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return CLR_INVALID;
  return std::exchange(d->State.DCPenColor, color);
}

int SetROP2(HDC dc, int mode) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return 0;
  if (mode < R2_BLACK || mode > R2_WHITE) return Fail(ERROR_INVALID_PARAMETER, 0);
  return std::exchange(d->State.Rop2, mode);
}

int GetROP2(HDC dc) {
  auto* d = Resolve<TDCObject>(dc);
  return d ? d->State.Rop2 : 0;
}

namespace {

/// FillRect and FrameRect: checks the DC, the brush and the rectangle, then has `paint` draw the
/// rectangle (in surface coordinates) with the brush selected for the while.
template <class F>
int PaintRectWithBrush(HDC dc, LPCRECT rect, HBRUSH brush, F paint) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return FALSE;
  auto b = Share<TBrushObject>(brush);
  if (!b) return FALSE;
  if (!rect) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  TRect r;
  if (SurfaceRectOf(*d, *rect, r)) WithBrush(*d, std::move(b), [&] { paint(*d, r); });
  return TRUE;
}

}  // namespace

int FillRect(HDC dc, LPCRECT rect, HBRUSH brush) {
  return PaintRectWithBrush(dc, rect, brush, [](TDCObject& d, const TRect& r) { PatternFill(d, r, 0xF0); });
}

int FrameRect(HDC dc, LPCRECT rect, HBRUSH brush) {
  return PaintRectWithBrush(dc, rect, brush, [](TDCObject& d, const TRect& r) {
    PatternFill(d, {r.Left, r.Top, r.Right, r.Top + 1}, 0xF0);
    if (Int64(r.Bottom) - r.Top > 1) PatternFill(d, {r.Left, r.Bottom - 1, r.Right, r.Bottom}, 0xF0);
    PatternFill(d, {r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1}, 0xF0);
    if (Int64(r.Right) - r.Left > 1) PatternFill(d, {r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1}, 0xF0);
  });
}

BOOL InvertRect(HDC dc, LPCRECT rect) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return FALSE;
  if (!rect) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  TRect r;
  if (SurfaceRectOf(*d, *rect, r)) PatternFill(*d, r, 0x55);
  return TRUE;
}

BOOL Rectangle(HDC dc, int left, int top, int right, int bottom) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return FALSE;
  TRect r = d->ToSurface(TRect{std::min(left, right), std::min(top, bottom), std::max(left, right),
                               std::max(top, bottom)});
  if (Int64(r.Right) - r.Left < 1 || Int64(r.Bottom) - r.Top < 1) return TRUE;
  const Byte fillRop = Rop3OfRop2(d->State.Rop2);
  if (NullPen(*d)) {
    PatternFill(*d, {r.Left, r.Top, r.Right - 1, r.Bottom - 1}, fillRop);
    return TRUE;
  }
  const TPenObject& pen = *d->State.Pen;
  const Integer w = std::clamp(pen.Width, 1, MaxPenWidth);
  if (w > 1) {
    // A wide pen: a band of its width, centred on the outline (inside it for PS_INSIDEFRAME).
    if ((pen.Style & PS_STYLE_MASK) != PS_INSIDEFRAME) {
      const Integer grow = (w - 1) / 2;
      r = {r.Left - grow, r.Top - grow, r.Right + grow, r.Bottom + grow};
    }
    const TRect inner{r.Left + w, r.Top + w, r.Right - w, r.Bottom - w};
    if (inner.Left < inner.Right && inner.Top < inner.Bottom) PatternFill(*d, inner, fillRop);
    WithBrush(*d, PenBrush(*d), [&] {
      const Integer bandBottom = std::min(r.Top + w, r.Bottom);
      const Integer bandTop = std::max(r.Bottom - w, bandBottom);
      PatternFill(*d, {r.Left, r.Top, r.Right, bandBottom}, fillRop);
      PatternFill(*d, {r.Left, bandTop, r.Right, r.Bottom}, fillRop);
      PatternFill(*d, {r.Left, bandBottom, std::min(r.Left + w, r.Right), bandTop}, fillRop);
      PatternFill(*d, {std::max(r.Right - w, r.Left + w), bandBottom, r.Right, bandTop}, fillRop);
    });
    return TRUE;
  }
  if (Int64(r.Right) - r.Left > 2 && Int64(r.Bottom) - r.Top > 2) PatternFill(*d, {r.Left + 1, r.Top + 1, r.Right - 1, r.Bottom - 1}, fillRop);
  const TPoint a{r.Left, r.Top}, b{r.Right - 1, r.Top}, c{r.Right - 1, r.Bottom - 1}, e{r.Left, r.Bottom - 1};
  if (a == c) {
    DrawLine(*d, a, {a.X + 1, a.Y});
  } else if (a.X == b.X || a.Y == e.Y) {
    // One pixel wide or high: a single line, end included.
    DrawLine(*d, a, a.X == b.X ? TPoint{c.X, c.Y + 1} : TPoint{c.X + 1, c.Y});
  } else {
    DrawLine(*d, a, b);
    DrawLine(*d, b, c);
    DrawLine(*d, c, e);
    DrawLine(*d, e, a);
  }
  return TRUE;
}

BOOL MoveToEx(HDC dc, int x, int y, LPPOINT old) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return FALSE;
  if (old) *old = d->State.CurrentPosition;
  d->State.CurrentPosition = {x, y};
  return TRUE;
}

BOOL GetCurrentPositionEx(HDC dc, LPPOINT position) {
  return GetDCStatePoint(dc, &TDCState::CurrentPosition, position);
}

BOOL LineTo(HDC dc, int x, int y) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return FALSE;
  DrawLine(*d, d->ToSurface(d->State.CurrentPosition), d->ToSurface(TPoint{x, y}));
  d->State.CurrentPosition = {x, y};
  return TRUE;
}

BOOL Polyline(HDC dc, const POINT* points, int count) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return FALSE;
  if (!points || count < 2) return Fail(ERROR_INVALID_PARAMETER, FALSE);
  for (int i = 1; i < count; ++i) DrawLine(*d, d->ToSurface(points[i - 1]), d->ToSurface(points[i]));
  return TRUE;
}

namespace {
/// FillRgn and FrameRgn: the DC, the region and a hold on the brush, or false when one of the
/// handles is not valid.
bool ResolveRegionBrush(HDC dc, HRGN region, HBRUSH brush, TDCObject*& d, TRegionObject*& r,
                        std::shared_ptr<TBrushObject>& b) {
  d = Resolve<TDCObject>(dc);
  r = d ? Resolve<TRegionObject>(region) : nullptr;
  b = r ? Share<TBrushObject>(brush) : nullptr;
  return b != nullptr;
}
}  // namespace

BOOL FillRgn(HDC dc, HRGN region, HBRUSH brush) {
  TDCObject* d;
  TRegionObject* r;
  std::shared_ptr<TBrushObject> b;
  if (!ResolveRegionBrush(dc, region, brush, d, r, b)) return FALSE;
  const TRegion s = SurfaceRegion(*d, r->Region);
  WithBrush(*d, std::move(b), [&] {
    for (const TRect& rect : s.Rects()) PatternFill(*d, rect, 0xF0);
  });
  return TRUE;
}

namespace {
// Fills a region of a DC with the selected brush through a ternary raster operation, or with
// the DC's binary one when rop is negative.
BOOL FillRegionRop(HDC dc, HRGN region, int rop) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return FALSE;
  auto* r = Resolve<TRegionObject>(region);
  if (!r) return FALSE;
  const TRegion s = SurfaceRegion(*d, r->Region);
  const Byte rop3 = rop < 0 ? Rop3OfRop2(d->State.Rop2) : Byte(rop);
  for (const TRect& rect : s.Rects()) PatternFill(*d, rect, rop3);
  return TRUE;
}
}  // namespace

BOOL PaintRgn(HDC dc, HRGN region) { return FillRegionRop(dc, region, -1); }

BOOL InvertRgn(HDC dc, HRGN region) { return FillRegionRop(dc, region, 0x55); }

BOOL FrameRgn(HDC dc, HRGN region, HBRUSH brush, int width, int height) {
  TDCObject* d;
  TRegionObject* r;
  std::shared_ptr<TBrushObject> b;
  if (!ResolveRegionBrush(dc, region, brush, d, r, b)) return FALSE;
  if (width < 1 || height < 1 || width > MaxPenWidth || height > MaxPenWidth)
    return Fail(ERROR_INVALID_PARAMETER, FALSE);
  // The frame is the part of the region within Width pixels of its outside horizontally or
  // Height pixels vertically: the region minus its erosion.
  const TRegion& region0 = r->Region;
  TRegion eroded = region0;
  for (int k = 1; k <= width; ++k) {
    TRegion left = region0, right = region0;
    left.Offset(-k, 0);
    right.Offset(k, 0);
    eroded = TRegion::Combine(TRegion::Combine(eroded, left, RGN_AND), right, RGN_AND);
  }
  for (int k = 1; k <= height; ++k) {
    TRegion up = region0, down = region0;
    up.Offset(0, -k);
    down.Offset(0, k);
    eroded = TRegion::Combine(TRegion::Combine(eroded, up, RGN_AND), down, RGN_AND);
  }
  const TRegion frame = SurfaceRegion(*d, TRegion::Combine(region0, eroded, RGN_DIFF));
  WithBrush(*d, std::move(b), [&] {
    for (const TRect& rect : frame.Rects()) PatternFill(*d, rect, 0xF0);
  });
  return TRUE;
}

}  // namespace veneer
