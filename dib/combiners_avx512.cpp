// AVX-512 row combiners: sixteen pixels per step, with the byte and word instructions of
// AVX-512BW. This unit alone is compiled with -mavx512f -mavx512bw; nothing in it runs unless the
// start-up check found both.
//
// The blend is the AVX2 level's byte multiply-add (see combiners_avx2.cpp), twice as wide. What
// the wider level adds is masking: a row's head (up to the destination's next 64-byte boundary)
// and its tail take the same vector step with the pixels past the row masked off, so no pixel
// of a row goes through the scalar path, and the destination's alpha bytes are kept by a masked
// move instead of a blend.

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

// Byte masks of the pixels selected by a pixel mask.
inline __mmask64 Bytes(__mmask16 m) {
  const __m512i ones = _mm512_maskz_set1_epi32(m, -1);
  return _mm512_movepi8_mask(ones);
}

// The row walk: a masked step up to the destination's 64-byte boundary (when the destination
// sits on a pixel boundary), whole steps of sixteen, a masked step for the rest.
template <class Step>
[[gnu::always_inline]] inline void RowLoop16(const Byte* s, Byte* d, Integer n, Step step) {
  if (n <= 0) return;
  if ((std::uintptr_t(d) & 3) == 0) {
    const Integer head = Integer(((64 - (std::uintptr_t(d) & 63)) & 63) / 4);
    if (head != 0) {
      const Integer k = head < n ? head : n;
      step(s, d, __mmask16((1u << k) - 1));
      s += k * 4, d += k * 4, n -= k;
    }
  }
  for (; n >= 16; n -= 16, s += 64, d += 64) step(s, d, __mmask16(0xFFFF));
  if (n > 0) step(s, d, __mmask16((1u << n) - 1));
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
  // Only the alpha bytes are stored; the destination is not read.
  RowLoop16(src, dst, count, [](const Byte* s, Byte* d, __mmask16 m) {
    _mm512_mask_storeu_epi8(d, Bytes(m) & kAlphaBytes, Load(s, m));
  });
}

void CopyRow(const Byte* src, Byte* dst, Integer count, Byte, Cardinal) noexcept {
  RowLoop16(src, dst, count, [](const Byte* s, Byte* d, __mmask16 m) { Store(d, Load(s, m), m); });
}

template <bool Masked, bool WithOpacity>
void BlendRow(const Byte* src, Byte* dst, Integer count, Byte opacity, Cardinal) noexcept {
  const __m512i pairs = OpacityPairs(opacity);
  const __m512i o32 = _mm512_set1_epi32(opacity);
  const __m512i alpha = _mm512_set1_epi32(Integer(0xFF000000u));
  const __m512i colourOnes = _mm512_set1_epi32(0x00010101);
  RowLoop16(src, dst, count, [&](const Byte* s, Byte* d, __mmask16 m) {
    const __m512i sv = Load(s, m);
    if constexpr (Masked) {
      // Clear (or, without opacity, opaque) steps take the short way of the AVX2 level: weight
      // 0 or 255 is a saturating subtraction of 1 from each colour byte of one side.
      if (_mm512_test_epi32_mask(sv, alpha) == 0) {
        Store(d, _mm512_subs_epu8(Load(d, m), colourOnes), m);
        return;
      }
      if constexpr (!WithOpacity)
        if ((_mm512_cmpge_epu32_mask(sv, alpha) & m) == m) {
          Store(d, _mm512_mask_mov_epi8(_mm512_subs_epu8(sv, colourOnes), kAlphaBytes, Load(d, m)), m);
          return;
        }
    }
    __m512i wlo = pairs, whi = pairs;
    if constexpr (Masked && WithOpacity) {
      const __m512i w = _mm512_srli_epi32(_mm512_mullo_epi16(_mm512_srli_epi32(sv, 24), o32), 8);
      PairWeights<0>(w, wlo, whi);
    } else if constexpr (Masked) {
      PairWeights<3>(sv, wlo, whi);
    }
    Store(d, Blend16(sv, Load(d, m), wlo, whi), m);
  });
}

template <bool WithOpacity>
void KeyRow(const Byte* src, Byte* dst, Integer count, Byte opacity, Cardinal key) noexcept {
  const __m512i colour = _mm512_set1_epi32(Integer(kColorMask));
  const __m512i keys = _mm512_set1_epi32(Integer(key));
  const __m512i pairs = OpacityPairs(opacity);
  RowLoop16(src, dst, count, [&](const Byte* s, Byte* d, __mmask16 m) {
    const __m512i sv = Load(s, m);
    const __m512i sc = _mm512_and_si512(sv, colour);
    // Keyed pixels are left out of the store, so the destination stays as it is there.
    const __mmask16 put = m & _mm512_cmpneq_epi32_mask(sc, keys);
    if constexpr (WithOpacity) {
      Store(d, Blend16(sv, Load(d, put), pairs, pairs), put);
    } else {
      Store(d, sc, put);
    }
  });
}

// Rotation: each row's covered span (found once per row) is sampled sixteen pixels at a time
// with a gather, the rest of the span with a masked gather; the truncating division by 256 is a
// shift after adding 255 to negative positions.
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
    for (Integer i = span.First; i <= span.Last; i += 16) {
      const Integer left = span.Last + 1 - i;
      const __mmask16 m = left >= 16 ? __mmask16(0xFFFF) : __mmask16((1u << left) - 1);
      const __m512i r = _mm512_srai_epi32(_mm512_add_epi32(q, _mm512_and_si512(_mm512_srai_epi32(q, 31), round)), 8);
      const __m512i c = _mm512_srai_epi32(_mm512_add_epi32(p, _mm512_and_si512(_mm512_srai_epi32(p, 31), round)), 8);
      const __m512i index = _mm512_add_epi32(_mm512_mullo_epi32(r, strideV), c);
      // Lanes past the span gather nothing: their positions may lie outside the source.
      Store(row + std::ptrdiff_t(i) * 4, _mm512_mask_i32gather_epi32(bgV, m, index, centre, 4), m);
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
