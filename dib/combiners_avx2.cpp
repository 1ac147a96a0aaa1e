// AVX2 row combiners: eight pixels per step. This unit alone is compiled with -mavx2; nothing in
// it runs unless the start-up check found AVX2.
//
// The blend uses the byte multiply-add: with s' = s - 128 and d' = d - 128 as signed bytes and the
// weight pair (w, 255 - w) as unsigned bytes, w * s' + (255 - w) * d' equals
// s * w + d * (255 - w) - 32640, which lies in -32640..32385 and so never saturates a signed
// 16-bit lane. Adding 32640 back gives the exact sum of the scalar formula (0..65025 as an
// unsigned lane), and the shift by 8 finishes it: the same bytes as the scalar blend, with one
// multiply instruction per sixteen colour bytes.

#include "dib/Combiners.h"

#if defined(__AVX2__)

#include <immintrin.h>

#include <cstdint>
#include <cstring>

#include "dib/PixelMath.h"

namespace veneer::detail {

namespace {

using namespace pixel;

inline __m256i LoadU(const Byte* p) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}
inline void StoreU(Byte* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

inline __m256i Lanes(char a, char b) {
  return _mm256_setr_epi8(a, a, a, a, a, a, a, a, b, b, b, b, b, b, b, b,  //
                          a, a, a, a, a, a, a, a, b, b, b, b, b, b, b, b);
}

// Spreads byte `first` of each pixel over the weight pairs of the low and high unpacked halves
// and turns each pair into (w, 255 - w).
template <int First>
inline void PairWeights(__m256i v, __m256i& lo, __m256i& hi) {
  const __m256i flip = _mm256_set1_epi16(short(0xFF00));
  lo = _mm256_xor_si256(_mm256_shuffle_epi8(v, Lanes(First, First + 4)), flip);
  hi = _mm256_xor_si256(_mm256_shuffle_epi8(v, Lanes(First + 8, First + 12)), flip);
}

// Eight pixels blended with the weight pairs of the low and high halves; d's alpha bytes stay.
inline __m256i Blend8(__m256i s, __m256i d, __m256i wlo, __m256i whi) {
  const __m256i bias = _mm256_set1_epi8(char(0x80));
  const __m256i sx = _mm256_xor_si256(s, bias), dx = _mm256_xor_si256(d, bias);
  const __m256i back = _mm256_set1_epi16(32640);
  const __m256i lo = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_maddubs_epi16(wlo, _mm256_unpacklo_epi8(sx, dx)), back), 8);
  const __m256i hi = _mm256_srli_epi16(
      _mm256_add_epi16(_mm256_maddubs_epi16(whi, _mm256_unpackhi_epi8(sx, dx)), back), 8);
  const __m256i alpha = _mm256_set1_epi32(Integer(0xFF000000u));
  return _mm256_blendv_epi8(_mm256_packus_epi16(lo, hi), d, alpha);
}

inline __m256i OpacityPairs(Byte o) { return _mm256_set1_epi16(short(o | ((255 - o) << 8))); }

// The row walk of the pixel-wise kernels: Step works out eight pixels from the source and the
// destination as they are and returns them. A row of eight or more pixels takes whole steps
// from its start, unaligned, and ends with one step over its last eight pixels, worked out
// before any store reaches them: where that step overlaps the one before, both store the same
// bytes, so no pixel goes through the scalar path. Shorter rows go pixel by pixel with One.
template <class Step, class One>
[[gnu::always_inline]] inline void RowLoop8(const Byte* s, Byte* d, Integer n, Step step, One one) {
  if (n < 8) {
    for (; n > 0; --n, s += 4, d += 4) one(s, d);
    return;
  }
  Byte* lastD = d + std::ptrdiff_t(n - 8) * 4;
  const __m256i last = step(s + std::ptrdiff_t(n - 8) * 4, lastD);
  for (; n > 8; n -= 8, s += 32, d += 32) StoreU(d, step(s, d));
  StoreU(lastD, last);
}

void AlphaOnlyRow(const Byte* src, Byte* dst, Integer count, Byte, Cardinal) noexcept {
  const __m256i alpha = _mm256_set1_epi32(Integer(0xFF000000u));
  RowLoop8(
      src, dst, count,
      [&](const Byte* s, const Byte* d) { return _mm256_blendv_epi8(LoadU(d), LoadU(s), alpha); },
      [](const Byte* s, Byte* d) { d[3] = s[3]; });
}

void CopyRow(const Byte* src, Byte* dst, Integer count, Byte, Cardinal) noexcept {
  if (count < 8) {
    for (; count > 0; --count, src += 4, dst += 4) Store(dst, Load(src));
    return;
  }
  // Blocks of 32 pixels, then of 8, then the last 8 again (a copy may store a pixel twice).
  Integer n = count;
  const Byte* s = src;
  Byte* d = dst;
  for (; n >= 32; n -= 32, s += 128, d += 128) {
    const __m256i a = LoadU(s), b = LoadU(s + 32), c = LoadU(s + 64), e = LoadU(s + 96);
    StoreU(d, a), StoreU(d + 32, b), StoreU(d + 64, c), StoreU(d + 96, e);
  }
  for (; n >= 8; n -= 8, s += 32, d += 32) StoreU(d, LoadU(s));
  if (n > 0) {
    const std::ptrdiff_t last = std::ptrdiff_t(count - 8) * 4;
    StoreU(dst + last, LoadU(src + last));
  }
}

template <bool Masked, bool WithOpacity>
void BlendRow(const Byte* src, Byte* dst, Integer count, Byte opacity, Cardinal) noexcept {
  const __m256i pairs = OpacityPairs(opacity);
  const __m256i o32 = _mm256_set1_epi32(opacity);
  const __m256i alpha = _mm256_set1_epi32(Integer(0xFF000000u));
  const __m256i colourOnes = _mm256_set1_epi32(0x00010101);
  RowLoop8(
      src, dst, count,
      [&](const Byte* s, const Byte* d) {
        const __m256i sv = LoadU(s);
        if constexpr (Masked) {
          // Artwork is mostly clear or opaque in runs. Weight 0 takes each colour byte c of the
          // destination to (c * 255) >> 8, which is c - 1 for c >= 1 and 0 for 0: a saturating
          // subtraction of 1. Weight 255 (opaque, without opacity) does the same to the source.
          if (_mm256_testz_si256(sv, alpha)) return _mm256_subs_epu8(LoadU(d), colourOnes);
          if constexpr (!WithOpacity)
            if (_mm256_testc_si256(sv, alpha))
              return _mm256_blendv_epi8(_mm256_subs_epu8(sv, colourOnes), LoadU(d), alpha);
        }
        __m256i wlo = pairs, whi = pairs;
        if constexpr (Masked && WithOpacity) {
          const __m256i w = _mm256_srli_epi32(_mm256_mullo_epi16(_mm256_srli_epi32(sv, 24), o32), 8);
          PairWeights<0>(w, wlo, whi);
        } else if constexpr (Masked) {
          PairWeights<3>(sv, wlo, whi);
        }
        return Blend8(sv, LoadU(d), wlo, whi);
      },
      [&](const Byte* s, Byte* d) { BlendOne<Masked, WithOpacity>(s, d, opacity); });
}

template <bool WithOpacity>
void KeyRow(const Byte* src, Byte* dst, Integer count, Byte opacity, Cardinal key) noexcept {
  const __m256i colour = _mm256_set1_epi32(Integer(kColorMask));
  const __m256i keys = _mm256_set1_epi32(Integer(key));
  const __m256i pairs = OpacityPairs(opacity);
  RowLoop8(
      src, dst, count,
      [&](const Byte* s, const Byte* d) {
        const __m256i sv = LoadU(s), dv = LoadU(d);
        const __m256i sc = _mm256_and_si256(sv, colour);
        const __m256i keep = _mm256_cmpeq_epi32(sc, keys);
        __m256i put = sc;
        if constexpr (WithOpacity) put = Blend8(sv, dv, pairs, pairs);
        return _mm256_blendv_epi8(put, dv, keep);
      },
      [&](const Byte* s, Byte* d) { KeyOne<WithOpacity>(s, d, opacity, key); });
}

// Rotation: each row's covered span (found once per row) is sampled eight pixels at a time with
// a gather; the truncating division by 256 is a shift after adding 255 to negative positions. A
// row that repeats the one before (RotateRowRepeats) is copied.
void RotateScale(TPixelPlane src, Byte* dst, Integer dw, Integer dh, const TRotateSteps& st,
                 Cardinal bg) noexcept {
  if (!RotateIsSafe(st, dw, dh)) {
    ScalarKernels().RotateScale(src, dst, dw, dh, st, bg);
    return;
  }
  const Integer stride = src.Width;
  const Byte* centre = src.Bits + (std::ptrdiff_t(src.Height / 2) * stride + src.Width / 2) * 4;
  const int* centreWords = reinterpret_cast<const int*>(centre);  // only for the gather
  const __m256i lanes = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  const __m256i stepP = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(st.C1));
  const __m256i stepQ = _mm256_mullo_epi32(lanes, _mm256_set1_epi32(st.C2));
  const __m256i advP = _mm256_set1_epi32(Integer(Cardinal(st.C1) * 8u));
  const __m256i advQ = _mm256_set1_epi32(Integer(Cardinal(st.C2) * 8u));
  const __m256i strideV = _mm256_set1_epi32(stride);
  const __m256i round = _mm256_set1_epi32(255);
  const __m256i bgV = _mm256_set1_epi32(Integer(bg));
  auto fill = [&](Byte* p, Integer n) {
    Integer k = 0;
    for (; k + 8 <= n; k += 8) StoreU(p + k * 4, bgV);
    for (; k < n; ++k) Store(p + k * 4, bg);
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
    Integer i = span.First;
    __m256i p = _mm256_add_epi32(_mm256_set1_epi32(span.P), stepP);
    __m256i q = _mm256_add_epi32(_mm256_set1_epi32(span.Q), stepQ);
    // A row that stays on one source row and moves at most one source column per pixel
    // (C2 = 0, 0 < C1 <= 256) reads each eight pixels from eight source pixels in a row: one
    // load and a permutation instead of a gather, where those eight lie inside the source row.
    const Byte* sourceRow = nullptr;
    if (st.C2 == 0 && st.C1 > 0 && st.C1 <= 256)
      sourceRow = centre + std::ptrdiff_t((span.Q + ((span.Q >> 31) & 255)) >> 8) * stride * 4;
    const Integer lastStart = src.Width - src.Width / 2 - 8;  // last column a load may start at
    for (; i + 8 <= span.Last + 1; i += 8) {
      const __m256i c = _mm256_srai_epi32(_mm256_add_epi32(p, _mm256_and_si256(_mm256_srai_epi32(p, 31), round)), 8);
      const Integer c0 = _mm256_cvtsi256_si32(c);
      if (sourceRow != nullptr && c0 <= lastStart) {
        const __m256i picked = _mm256_sub_epi32(c, _mm256_set1_epi32(c0));
        StoreU(row + std::ptrdiff_t(i) * 4,
               _mm256_permutevar8x32_epi32(LoadU(sourceRow + std::ptrdiff_t(c0) * 4), picked));
      } else {
        const __m256i r = _mm256_srai_epi32(_mm256_add_epi32(q, _mm256_and_si256(_mm256_srai_epi32(q, 31), round)), 8);
        const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(r, strideV), c);
        StoreU(row + std::ptrdiff_t(i) * 4, _mm256_i32gather_epi32(centreWords, index, 4));
      }
      p = _mm256_add_epi32(p, advP);
      q = _mm256_add_epi32(q, advQ);
    }
    Integer ps = Integer(Cardinal(span.P) + Cardinal(i - span.First) * Cardinal(st.C1));
    Integer qs = Integer(Cardinal(span.Q) + Cardinal(i - span.First) * Cardinal(st.C2));
    for (; i <= span.Last; ++i) {
      const Integer r = (qs + ((qs >> 31) & 255)) >> 8;
      const Integer c = (ps + ((ps >> 31) & 255)) >> 8;
      Store(row + std::ptrdiff_t(i) * 4, Load(centre + (std::ptrdiff_t(r) * stride + c) * 4));
      ps += st.C1;
      qs += st.C2;
    }
    fill(row + std::ptrdiff_t(span.Last + 1) * 4, dw - 1 - span.Last);
  }
}

constexpr TCombinerKernels kAvx2{
    "avx2",          AlphaOnlyRow,      CopyRow,        BlendRow<false, true>,
    BlendRow<true, false>, BlendRow<true, true>, KeyRow<false>, KeyRow<true>,
    RotateScale,     StretchFast,  // a gathered stretch measured slower than the row walk
};

}  // namespace

const TCombinerKernels* Avx2Kernels() noexcept { return &kAvx2; }

}  // namespace veneer::detail

#else

namespace veneer::detail {
const TCombinerKernels* Avx2Kernels() noexcept { return nullptr; }
}  // namespace veneer::detail

#endif
