// The optimised resamplers of rotated, scaled and stretched drawing. Portable C++: their speed
// comes from doing the range tests once per row instead of once per pixel.

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "dib/Combiners.h"
#include "dib/PixelMath.h"

namespace veneer::detail {

namespace {

using pixel::Load;
using pixel::Store;

constexpr Int64 FloorDiv(Int64 a, Int64 b) {  // b > 0
  Int64 q = a / b;
  if (a % b != 0 && a < 0) --q;
  return q;
}
constexpr Int64 CeilDiv(Int64 a, Int64 b) { return -FloorDiv(-a, b); }

// The columns i of [0, n) for which x0 + i * k lies strictly between -limit and limit, as an
// inclusive range (empty when lo > hi).
void OpenRange(Int64 x0, Int64 k, Int64 limit, Integer n, Int64& lo, Int64& hi) {
  lo = 0, hi = Int64(n) - 1;
  if (k == 0) {
    if (!(-limit < x0 && x0 < limit)) lo = n;
    return;
  }
  Int64 first, last;
  if (k > 0) {
    first = FloorDiv(-limit - x0, k) + 1;
    last = CeilDiv(limit - x0, k) - 1;
  } else {
    first = FloorDiv(x0 - limit, -k) + 1;
    last = CeilDiv(x0 + limit, -k) - 1;
  }
  if (first > lo) lo = first;
  if (last < hi) hi = last;
}

// How many steps from x (x, x + k, ...) keep the sign of x (negative, or not negative);
// a large count when it never changes.
Int64 SignRun(Int64 x, Int64 k) {
  constexpr Int64 kForever = Int64(1) << 40;
  if (x < 0) return k > 0 ? CeilDiv(-x, k) : kForever;
  return k < 0 ? FloorDiv(x, -k) + 1 : kForever;
}

// The largest magnitude that start + i * a + j * b reaches for i < n, j < m.
Int64 Reach(Int64 start, Int64 a, Int64 n, Int64 b, Int64 m) {
  return std::llabs(start) + std::llabs(a) * n + std::llabs(b) * m;
}

inline void FillPixels(Byte* p, Int64 n, Cardinal v) {
  for (Int64 i = 0; i < n; ++i) Store(p + i * 4, v);
}

}  // namespace

bool RotateIsSafe(const TRotateSteps& st, Integer dw, Integer dh) noexcept {
  constexpr Int64 kLimit = Int64(1) << 31;
  return Reach(st.P0, st.C1, dw, st.C3, dh) < kLimit && Reach(st.Q0, st.C2, dw, st.C4, dh) < kLimit;
}

// A source pixel is taken when -hh < q / 256 < hh and -hw < p / 256 < hw with truncating
// division; that is exactly -256 * hh < q < 256 * hh (likewise p), so each row's covered columns
// form one range that follows from the start values and the steps.
TRotateRow RotateRow(TPixelPlane src, const TRotateSteps& st, Integer j, Integer dw) noexcept {
  const Int64 limitP = Int64(src.Width / 2) * 256, limitQ = Int64(src.Height / 2) * 256;
  const Int64 p0 = Int64(st.P0) + Int64(j) * st.C3;
  const Int64 q0 = Int64(st.Q0) + Int64(j) * st.C4;
  Int64 loP, hiP, loQ, hiQ;
  OpenRange(p0, st.C1, limitP, dw, loP, hiP);
  OpenRange(q0, st.C2, limitQ, dw, loQ, hiQ);
  TRotateRow row;
  row.First = Integer(loP > loQ ? loP : loQ);
  row.Last = Integer(hiP < hiQ ? hiP : hiQ);
  if (row.First <= row.Last) {
    row.P = Integer(p0 + Int64(row.First) * st.C1);
    row.Q = Integer(q0 + Int64(row.First) * st.C2);
  }
  return row;
}

bool RotateRowRepeats(const TRotateSteps& st, Integer j) noexcept {
  if (j <= 0 || st.C2 != 0 || st.C3 != 0) return false;
  // Rows read source row q / 256 (truncated), and take columns by that row alone (RotateRow).
  const Int64 q = Int64(st.Q0) + Int64(j) * st.C4;
  return q / 256 == (q - st.C4) / 256;
}

// Where the 32-bit positions could wrap (absurd scales), the reference walk is used instead.
void RotateScaleFast(TPixelPlane src, Byte* dst, Integer dw, Integer dh, const TRotateSteps& st,
                     Cardinal bg) noexcept {
  if (!RotateIsSafe(st, dw, dh)) {
    ScalarKernels().RotateScale(src, dst, dw, dh, st, bg);
    return;
  }
  const std::ptrdiff_t stride = src.Width;
  const Byte* centre = src.Bits + (std::ptrdiff_t(src.Height / 2) * stride + src.Width / 2) * 4;
  for (Integer j = 0; j < dh; ++j) {
    Byte* row = dst + std::ptrdiff_t(j) * dw * 4;
    if (RotateRowRepeats(st, j)) {
      std::memcpy(row, row - std::ptrdiff_t(dw) * 4, std::size_t(dw) * 4);
      continue;
    }
    const TRotateRow span = RotateRow(src, st, j, dw);
    if (span.First > span.Last) {
      FillPixels(row, dw, bg);
      continue;
    }
    FillPixels(row, span.First, bg);
    // Truncating division by 256 is a shift after adding 255 to a negative position. Within the
    // span p and q change sign at most once each, so it splits into at most three runs with a
    // fixed rounding term.
    Integer i = span.First;
    Integer p = span.P, q = span.Q;
    while (i <= span.Last) {
      Int64 end = span.Last;
      end = std::min<Int64>(end, i + SignRun(p, st.C1) - 1);
      end = std::min<Int64>(end, i + SignRun(q, st.C2) - 1);
      const Integer roundP = p < 0 ? 255 : 0, roundQ = q < 0 ? 255 : 0;
      for (; i <= end; ++i) {
        const Integer r = (q + roundQ) >> 8;
        const Integer c = (p + roundP) >> 8;
        Store(row + std::ptrdiff_t(i) * 4, Load(centre + (std::ptrdiff_t(r) * stride + c) * 4));
        p += st.C1;
        q += st.C2;
      }
    }
    FillPixels(row + std::ptrdiff_t(span.Last + 1) * 4, dw - 1 - span.Last, bg);
  }
}

// Column i takes source column (i * RX) >> 16 and row j source row (j * RY) >> 16, which is
// what the incremental walk of the reference computes. Rows that repeat a source row (enlarging)
// are copied from the destination row before them.
void StretchFast(TPixelPlane src, Byte* dst, Integer dw, Integer dh) noexcept {
  const UInt64 rx = (Cardinal(src.Width) * 65536u) / Cardinal(dw);
  const UInt64 ry = (Cardinal(src.Height) * 65536u) / Cardinal(dh);
  const std::size_t rowBytes = std::size_t(dw) * 4;
  Int64 previous = -1;
  for (Integer j = 0; j < dh; ++j) {
    const Int64 sy = Int64((UInt64(j) * ry) >> 16);
    Byte* drow = dst + std::ptrdiff_t(j) * dw * 4;
    if (sy == previous) {
      std::memcpy(drow, drow - rowBytes, rowBytes);
      continue;
    }
    previous = sy;
    const Byte* srow = src.Bits + std::ptrdiff_t(sy) * src.Width * 4;
    UInt64 x = 0;
    for (Integer i = 0; i < dw; ++i, x += rx) Store(drow + i * 4, Load(srow + (x >> 16) * 4));
  }
}

}  // namespace veneer::detail
