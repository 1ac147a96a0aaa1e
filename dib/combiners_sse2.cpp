// SSE2 row combiners: four pixels per step in 16-bit lanes. SSE2 is part of every x86-64
// processor, so this unit needs no extra compiler flags.

#include "dib/Combiners.h"

#if defined(__SSE2__)

#include <emmintrin.h>

#include <cstdint>

#include "dib/PixelMath.h"

namespace veneer::detail {

namespace {

using namespace pixel;

// The unaligned load and store forms let source and destination rows start at an address that is
// not a multiple of 16.
inline __m128i LoadU(const Byte* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void StoreU(Byte* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// (s * w + d * (255 - w)) >> 8 on eight 16-bit lanes; w holds the weight per lane.
inline __m128i Blend16(__m128i s, __m128i d, __m128i w) {
  // Flipping the low eight bits turns w into 255 - w, 200 into 55 for example, but only while w
  // stays in 0..255.
  const __m128i inv = _mm_xor_si128(w, _mm_set1_epi16(0xFF));
  // Both products together reach at most 255 * 255 = 65025, so nothing is lost in an unsigned
  // 16-bit lane. The shift must be logical, because sums above 32767 have the sign bit set: s =
  // 200, d = 100, w = 128 gives 25600 + 12700 = 38300, and the result is 149.
  return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(s, w), _mm_mullo_epi16(d, inv)), 8);
}

// The weight of each of the two pixels in a 16-bit half, spread over its four lanes.
template <bool Masked, bool WithOpacity>
inline __m128i Weights(__m128i s16, __m128i o16) {
  if constexpr (!Masked) {
    return o16;
  } else {
    // Lanes 3 and 7 hold the alpha of the two pixels; selector 0xFF copies word 3 of each half
    // over that half.
    const __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
    // The product is scaled back to a byte-sized weight: alpha 255 with opacity 128 gives 32640 >>
    // 8 = 127.
    if constexpr (WithOpacity) return _mm_srli_epi16(_mm_mullo_epi16(a, o16), 8);
    else return a;
  }
}

// Four pixels blended; the destination's alpha bytes stay.
template <bool Masked, bool WithOpacity>
inline __m128i Blend4(__m128i s, __m128i d, __m128i o16) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i slo = _mm_unpacklo_epi8(s, zero), shi = _mm_unpackhi_epi8(s, zero);
  const __m128i dlo = _mm_unpacklo_epi8(d, zero), dhi = _mm_unpackhi_epi8(d, zero);
  const __m128i rlo = Blend16(slo, dlo, Weights<Masked, WithOpacity>(slo, o16));
  const __m128i rhi = Blend16(shi, dhi, Weights<Masked, WithOpacity>(shi, o16));
  const __m128i colour = _mm_set1_epi32(Integer(kColorMask));
  // The blend also computes a value for the alpha byte; the mask drops it and takes d's byte
  // instead.
  return _mm_or_si128(_mm_and_si128(_mm_packus_epi16(rlo, rhi), colour), _mm_andnot_si128(colour, d));
}

void AlphaOnlyRow(const Byte* src, Byte* dst, Integer count, Byte, Cardinal) noexcept {
  const __m128i colour = _mm_set1_epi32(Integer(kColorMask));
  RowLoop<16, 4>(
      src, dst, count,
      [&](const Byte* s, Byte* d) {
        // Colour bits come from the destination and the remaining alpha byte from the source,
        // matching the single-pixel lambda below.
        StoreU(d, _mm_or_si128(_mm_and_si128(LoadU(d), colour), _mm_andnot_si128(colour, LoadU(s))));
      },
      [](const Byte* s, Byte* d) { d[3] = s[3]; });
}

void CopyRow(const Byte* src, Byte* dst, Integer count, Byte, Cardinal) noexcept {
  RowLoop<16, 16>(
      src, dst, count,
      [](const Byte* s, Byte* d) {
        const __m128i a = LoadU(s), b = LoadU(s + 16), c = LoadU(s + 32), e = LoadU(s + 48);
        StoreU(d, a), StoreU(d + 16, b), StoreU(d + 32, c), StoreU(d + 48, e);
      },
      [](const Byte* s, Byte* d) { Store(d, Load(s)); });
}

template <bool Masked, bool WithOpacity>
void BlendRow(const Byte* src, Byte* dst, Integer count, Byte opacity, Cardinal) noexcept {
  const __m128i o16 = _mm_set1_epi16(opacity);
  // The single-pixel lambda must round exactly like Blend4, or pixels would differ by their place
  // in the row.
  RowLoop<16, 4>(
      src, dst, count,
      [&](const Byte* s, Byte* d) { StoreU(d, Blend4<Masked, WithOpacity>(LoadU(s), LoadU(d), o16)); },
      [&](const Byte* s, Byte* d) { BlendOne<Masked, WithOpacity>(s, d, opacity); });
}

template <bool WithOpacity>
void KeyRow(const Byte* src, Byte* dst, Integer count, Byte opacity, Cardinal key) noexcept {
  const __m128i colour = _mm_set1_epi32(Integer(kColorMask));
  const __m128i keys = _mm_set1_epi32(Integer(key));
  const __m128i o16 = _mm_set1_epi16(opacity);
  RowLoop<16, 4>(
      src, dst, count,
      [&](const Byte* s, Byte* d) {
        const __m128i sv = LoadU(s), dv = LoadU(d);
        const __m128i sc = _mm_and_si128(sv, colour);
        // The source alpha is already masked off, so a key with a nonzero alpha byte matches no
        // pixel.
        const __m128i keep = _mm_cmpeq_epi32(sc, keys);
        // Without opacity a written pixel gets alpha 0, while the blended variant keeps the
        // destination's alpha.
        __m128i put = sc;
        if constexpr (WithOpacity) put = Blend4<false, true>(sv, dv, o16);
        StoreU(d, _mm_or_si128(_mm_and_si128(keep, dv), _mm_andnot_si128(keep, put)));
      },
      [&](const Byte* s, Byte* d) { KeyOne<WithOpacity>(s, d, opacity, key); });
}

// The entries are positional, so their order has to follow the fields of TCombinerKernels.
constexpr TCombinerKernels kSse2{
    "sse2",          AlphaOnlyRow,      CopyRow,        BlendRow<false, true>,
    BlendRow<true, false>, BlendRow<true, true>, KeyRow<false>, KeyRow<true>,
    RotateScaleFast, StretchFast,
};

}  // namespace

const TCombinerKernels* Sse2Kernels() noexcept { return &kSse2; }

}  // namespace veneer::detail

#else

namespace veneer::detail {
// Callers must be ready for null, which means this level was not built.
const TCombinerKernels* Sse2Kernels() noexcept { return nullptr; }
}  // namespace veneer::detail

#endif
