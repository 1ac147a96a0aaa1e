// AVX-512 row combiners: sixteen pixels per step, with the byte and word instructions of
// AVX-512BW. This unit alone is compiled with -mavx512f -mavx512bw; nothing in it runs unless the
// start-up check found both.
//
// The blend is the AVX2 level's byte multiply-add (see combiners_avx2.cpp), twice as wide, and
// the rows are walked as there: unaligned whole steps and one overlapping last step. What the
// wider level adds is masking: a row shorter than a step takes one step with the pixels past
// its end masked off, so no pixel goes through the scalar path, and the destination's alpha
// bytes are kept by a masked move instead of a blend. (Masked stores in every row's head and
// tail cost more than the overlapping step on some processors.)

#include "dib/Combiners.h"

#if defined(__AVX512F__) && defined(__AVX512BW__)

#include <immintrin.h>

#include <cstdint>
#include <cstring>

// g++ 12 takes the self-initialised placeholder its shift intrinsics pass as the ignored merge
// source (_mm512_undefined_epi32) for an uninitialised value.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif

#include "dib/PixelMath.h"

namespace veneer::detail {

namespace {

using namespace pixel;

constexpr __mmask64 kAlphaBytes = 0x8888888888888888ull;

inline __m512i Load(const Byte* p, __mmask16 m) { return _mm512_maskz_loadu_epi32(m, p); }
inline void Store(Byte* p, __m512i v, __mmask16 m) { _mm512_mask_storeu_epi32(p, m, v); }

// The row walk of the blends, whose Step works out sixteen pixels (those of mask m) from the
// source and the destination as they are and returns them: a row of sixteen or more takes
// unaligned whole steps from its start and ends with one step over its last sixteen pixels,
// worked out before any store reaches them (where it overlaps the step before, both store the
// same bytes), so only a shorter row takes a masked step.
template <class Step>
[[gnu::always_inline]] inline void RowLoopOverlap16(const Byte* s, Byte* d, Integer n, Step step) {
  if (n < 16) {
    if (n > 0) Store(d, step(s, d, __mmask16((1u << n) - 1)), __mmask16((1u << n) - 1));
    return;
  }
  Byte* lastD = d + std::ptrdiff_t(n - 16) * 4;
  const __m512i last = step(s + std::ptrdiff_t(n - 16) * 4, lastD, __mmask16(0xFFFF));
  for (; n > 16; n -= 16, s += 64, d += 64) _mm512_storeu_si512(d, step(s, d, __mmask16(0xFFFF)));
  _mm512_storeu_si512(lastD, last);
}

inline __m512i Lanes(char a, char b) {
  return _mm512_set_epi8(b, b, b, b, b, b, b, b, a, a, a, a, a, a, a, a,  //
                         b, b, b, b, b, b, b, b, a, a, a, a, a, a, a, a,  //
                         b, b, b, b, b, b, b, b, a, a, a, a, a, a, a, a,  //
                         b, b, b, b, b, b, b, b, a, a, a, a, a, a, a, a);
}

// Spreads byte `first` of each pixel over the weight pairs of the low and high unpacked halves
// and turns each pair into (w, 255 - w).
template <int First>
inline void PairWeights(__m512i v, __m512i& lo, __m512i& hi) {
  const __m512i flip = _mm512_set1_epi16(short(0xFF00));
  lo = _mm512_xor_si512(_mm512_shuffle_epi8(v, Lanes(First, First + 4)), flip);
  hi = _mm512_xor_si512(_mm512_shuffle_epi8(v, Lanes(First + 8, First + 12)), flip);
}

// Sixteen pixels blended with the weight pairs of the low and high halves; d's alpha bytes stay.
inline __m512i Blend16(__m512i s, __m512i d, __m512i wlo, __m512i whi) {
  const __m512i bias = _mm512_set1_epi8(char(0x80));
  const __m512i sx = _mm512_xor_si512(s, bias), dx = _mm512_xor_si512(d, bias);
  const __m512i back = _mm512_set1_epi16(32640);
  const __m512i lo = _mm512_srli_epi16(
      _mm512_add_epi16(_mm512_maddubs_epi16(wlo, _mm512_unpacklo_epi8(sx, dx)), back), 8);
  const __m512i hi = _mm512_srli_epi16(
      _mm512_add_epi16(_mm512_maddubs_epi16(whi, _mm512_unpackhi_epi8(sx, dx)), back), 8);
  return _mm512_mask_mov_epi8(_mm512_packus_epi16(lo, hi), kAlphaBytes, d);
}

inline __m512i OpacityPairs(Byte o) { return _mm512_set1_epi16(short(o | ((255 - o) << 8))); }

void AlphaOnlyRow(const Byte* src, Byte* dst, Integer count, Byte, Cardinal) noexcept {
  // The source's alpha bytes over the destination's colour bytes.
  RowLoopOverlap16(src, dst, count, [](const Byte* s, const Byte* d, __mmask16 m) {
    return _mm512_mask_mov_epi8(Load(d, m), kAlphaBytes, Load(s, m));
  });
}

void CopyRow(const Byte* src, Byte* dst, Integer count, Byte, Cardinal) noexcept {
  if (count < 16) {
    if (count > 0) Store(dst, Load(src, __mmask16((1u << count) - 1)), __mmask16((1u << count) - 1));
    return;
  }
  // Unaligned whole steps, then the last sixteen pixels again (a copy may store a pixel twice):
  // no masked store, which costs more than a plain one on some processors.
  Integer n = count;
  const Byte* s = src;
  Byte* d = dst;
  for (; n >= 16; n -= 16, s += 64, d += 64) _mm512_storeu_si512(d, _mm512_loadu_si512(s));
  if (n > 0) {
    const std::ptrdiff_t last = std::ptrdiff_t(count - 16) * 4;
    _mm512_storeu_si512(dst + last, _mm512_loadu_si512(src + last));
  }
}

template <bool Masked, bool WithOpacity>
void BlendRow(const Byte* src, Byte* dst, Integer count, Byte opacity, Cardinal) noexcept {
  const __m512i pairs = OpacityPairs(opacity);
  const __m512i o32 = _mm512_set1_epi32(opacity);
  const __m512i alpha = _mm512_set1_epi32(Integer(0xFF000000u));
  const __m512i colourOnes = _mm512_set1_epi32(0x00010101);
  RowLoopOverlap16(src, dst, count, [&](const Byte* s, const Byte* d, __mmask16 m) {
    const __m512i sv = Load(s, m);
    if constexpr (Masked) {
      // Clear (or, without opacity, opaque) steps take the short way of the AVX2 level: weight
      // 0 or 255 is a saturating subtraction of 1 from each colour byte of one side.
      if (_mm512_test_epi32_mask(sv, alpha) == 0) return _mm512_subs_epu8(Load(d, m), colourOnes);
      if constexpr (!WithOpacity)
        if ((_mm512_cmpge_epu32_mask(sv, alpha) & m) == m)
          return _mm512_mask_mov_epi8(_mm512_subs_epu8(sv, colourOnes), kAlphaBytes, Load(d, m));
    }
    __m512i wlo = pairs, whi = pairs;
    if constexpr (Masked && WithOpacity) {
      const __m512i w = _mm512_srli_epi32(_mm512_mullo_epi16(_mm512_srli_epi32(sv, 24), o32), 8);
      PairWeights<0>(w, wlo, whi);
    } else if constexpr (Masked) {
      PairWeights<3>(sv, wlo, whi);
    }
    return Blend16(sv, Load(d, m), wlo, whi);
  });
}

template <bool WithOpacity>
void KeyRow(const Byte* src, Byte* dst, Integer count, Byte opacity, Cardinal key) noexcept {
  const __m512i colour = _mm512_set1_epi32(Integer(kColorMask));
  const __m512i keys = _mm512_set1_epi32(Integer(key));
  const __m512i pairs = OpacityPairs(opacity);
  RowLoopOverlap16(src, dst, count, [&](const Byte* s, const Byte* d, __mmask16 m) {
    const __m512i sv = Load(s, m), dv = Load(d, m);
    const __m512i sc = _mm512_and_si512(sv, colour);
    // Keyed pixels keep the destination as it is.
    const __mmask16 put = _mm512_cmpneq_epi32_mask(sc, keys);
    if constexpr (WithOpacity) return _mm512_mask_mov_epi32(dv, put, Blend16(sv, dv, pairs, pairs));
    else return _mm512_mask_mov_epi32(dv, put, sc);
  });
}

// Rotation: each row's covered span (found once per row) is sampled sixteen pixels at a time
// with a gather, the rest of the span with a masked gather; the truncating division by 256 is a
// shift after adding 255 to negative positions. A row that repeats the one before
// (RotateRowRepeats) is copied.
void RotateScale(TPixelPlane src, Byte* dst, Integer dw, Integer dh, const TRotateSteps& st,
                 Cardinal bg) noexcept {
  if (!RotateIsSafe(st, dw, dh)) {
    ScalarKernels().RotateScale(src, dst, dw, dh, st, bg);
    return;
  }
  const Integer stride = src.Width;
  const Byte* centre = src.Bits + (std::ptrdiff_t(src.Height / 2) * stride + src.Width / 2) * 4;
  const __m512i lanes = _mm512_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15);
  const __m512i stepP = _mm512_mullo_epi32(lanes, _mm512_set1_epi32(st.C1));
  const __m512i stepQ = _mm512_mullo_epi32(lanes, _mm512_set1_epi32(st.C2));
  const __m512i advP = _mm512_set1_epi32(Integer(Cardinal(st.C1) * 16u));
  const __m512i advQ = _mm512_set1_epi32(Integer(Cardinal(st.C2) * 16u));
  const __m512i strideV = _mm512_set1_epi32(stride);
  const __m512i round = _mm512_set1_epi32(255);
  const __m512i bgV = _mm512_set1_epi32(Integer(bg));
  auto fill = [&](Byte* p, Integer n) {
    for (; n >= 16; n -= 16, p += 64) Store(p, bgV, __mmask16(0xFFFF));
    if (n > 0) Store(p, bgV, __mmask16((1u << n) - 1));
  };
  for (Integer j = 0; j < dh; ++j) {
    Byte* row = dst + std::ptrdiff_t(j) * dw * 4;
    if (RotateRowRepeats(st, j)) {
      std::memcpy(row, row - std::ptrdiff_t(dw) * 4, std::size_t(dw) * 4);
      continue;
    }
    const TRotateRow span = RotateRow(src, st, j, dw);
    if (span.First > span.Last) {
      fill(row, dw);
      continue;
    }
    fill(row, span.First);
    __m512i p = _mm512_add_epi32(_mm512_set1_epi32(span.P), stepP);
    __m512i q = _mm512_add_epi32(_mm512_set1_epi32(span.Q), stepQ);
    // As on the AVX2 level: a row on one source row that moves at most one source column per
    // pixel reads sixteen pixels with one load and a permutation where they lie in that row.
    const Byte* sourceRow = nullptr;
    if (st.C2 == 0 && st.C1 > 0 && st.C1 <= 256)
      sourceRow = centre + std::ptrdiff_t((span.Q + ((span.Q >> 31) & 255)) >> 8) * stride * 4;
    const Integer lastStart = src.Width - src.Width / 2 - 16;  // last column a load may start at
    for (Integer i = span.First; i <= span.Last; i += 16) {
      const Integer left = span.Last + 1 - i;
      const __mmask16 m = left >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << left) - 1);
      const __m512i c = _mm512_srai_epi32(_mm512_add_epi32(p, _mm512_and_si512(_mm512_srai_epi32(p, 31), round)), 8);
      const Integer c0 = _mm_cvtsi128_si32(_mm512_castsi512_si128(c));
      if (sourceRow != nullptr && left >= 16 && c0 <= lastStart) {
        const __m512i picked = _mm512_sub_epi32(c, _mm512_set1_epi32(c0));
        _mm512_storeu_si512(row + std::ptrdiff_t(i) * 4,
                            _mm512_permutexvar_epi32(picked, _mm512_loadu_si512(sourceRow + std::ptrdiff_t(c0) * 4)));
      } else {
        const __m512i r = _mm512_srai_epi32(_mm512_add_epi32(q, _mm512_and_si512(_mm512_srai_epi32(q, 31), round)), 8);
        const __m512i index = _mm512_add_epi32(_mm512_mullo_epi32(r, strideV), c);
        // Lanes past the span gather nothing: their positions may lie outside the source.
        Store(row + std::ptrdiff_t(i) * 4, _mm512_mask_i32gather_epi32(bgV, m, index, centre, 4), m);
      }
      p = _mm512_add_epi32(p, advP);
      q = _mm512_add_epi32(q, advQ);
    }
    fill(row + std::ptrdiff_t(span.Last + 1) * 4, dw - 1 - span.Last);
  }
}

constexpr TCombinerKernels kAvx512{
    "avx512",        AlphaOnlyRow,      CopyRow,        BlendRow<false, true>,
    BlendRow<true, false>, BlendRow<true, true>, KeyRow<false>, KeyRow<true>,
    RotateScale,     StretchFast,
};

}  // namespace

const TCombinerKernels* Avx512Kernels() noexcept { return &kAvx512; }

}  // namespace veneer::detail

#else

namespace veneer::detail {
const TCombinerKernels* Avx512Kernels() noexcept { return nullptr; }
}  // namespace veneer::detail

#endif
