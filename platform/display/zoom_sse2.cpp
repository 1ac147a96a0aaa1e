// SSE2 kernels of the presentation zoom; the same bytes as the scalar ones in ZoomKernels.cpp.

#include "platform/display/ZoomKernels.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veneer::detail {

#if defined(__SSE2__)
namespace {

// Enlarges rows of 32-bit pixels, either by repeating each pixel k times or by blending in two
// passes. The horizontal pass mixes two source pixels per output pixel into four 16-bit channel
// sums, held in one UInt64 and still scaled by 4. The vertical pass mixes two rows of such sums,
// which scales them by 16, and only then rounds and narrows to bytes. Callers reach the functions
// through one constant table, or get null without SSE2.
void Replicate(const Cardinal* src, Cardinal* dst, Integer first, Integer count, Integer k) noexcept {
  Integer i = 0;
  // A head up to the first column of a framebuffer pixel, then whole pixels k columns at a time.
  for (; i < count && (first + i) % k; ++i) dst[i] = src[(first + i) / k];
  // The head has made first + i a multiple of k, unless count ran out: k = 3, first = 4 writes two
  // columns of src[1], and s starts at src[2].
  const Cardinal* s = src + (first + i) / k;
  if (k == 2) {
    for (; i + 8 <= count; i += 8, s += 4) {
      const __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_unpacklo_epi32(p, p));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i + 4), _mm_unpackhi_epi32(p, p));
    }
  } else if (k <= 4) {
    // Four columns of the pixel stored at once; those past its k are rewritten by the next.
    for (; i + 4 <= count; i += k, ++s) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_set1_epi32(int(*s)));
  }
  // Finishes what the wide stores could not fit inside count, and does all whole pixels when k is
  // above 4.
  for (; i < count; ++i) dst[i] = src[(first + i) / k];
}

void Horizontal(const Cardinal* src, const TZoomTap* taps, Integer count, UInt64* out) noexcept {
  const __m128i zero = _mm_setzero_si128();
  Integer i = 0;
  for (; i + 2 <= count; i += 2) {
    const TZoomTap& a = taps[i];
    const TZoomTap& b = taps[i + 1];
    // Each pixel pair (First, Second) in eight 16-bit lanes, times (w, w, w, w, 4-w, ...).
    const __m128i pa = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(src[a.First])), _mm_cvtsi32_si128(int(src[a.Second]))), zero);
    const __m128i pb = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(src[b.First])), _mm_cvtsi32_si128(int(src[b.Second]))), zero);
    const __m128i wa = _mm_unpacklo_epi64(_mm_set1_epi16(short(a.Weight)), _mm_set1_epi16(short(4 - a.Weight)));
    const __m128i wb = _mm_unpacklo_epi64(_mm_set1_epi16(short(b.Weight)), _mm_set1_epi16(short(4 - b.Weight)));
    const __m128i ma = _mm_mullo_epi16(pa, wa), mb = _mm_mullo_epi16(pb, wb);
    // Adds the First half of each product to its Second half, for both pixels at once: channels
    // 100 and 200 with weight 3 give 300 + 200 = 500, four times the blended 125.
    const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(ma, mb), _mm_unpackhi_epi64(ma, mb));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), sum);
  }
  for (; i < count; ++i) {
    const TZoomTap& t = taps[i];
    const __m128i p = _mm_unpacklo_epi8(
        _mm_unpacklo_epi32(_mm_cvtsi32_si128(int(src[t.First])), _mm_cvtsi32_si128(int(src[t.Second]))), zero);
    const __m128i w = _mm_unpacklo_epi64(_mm_set1_epi16(short(t.Weight)), _mm_set1_epi16(short(4 - t.Weight)));
    const __m128i m = _mm_mullo_epi16(p, w);
    // Stores only the low eight bytes, so the last entry does not write past out.
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm_add_epi16(m, _mm_unpackhi_epi64(m, m)));
  }
}

void Vertical(const UInt64* upper, const UInt64* lower, Integer w, Integer count, Cardinal* dst) noexcept {
  // Both passes use weights that add up to 4, hence the shift by 4 and the rounding half of 8.
  // With weights from 0 to 4 the largest sum is 255 * 16 + 8 = 4088, well inside a 16-bit lane.
  // Sums 400 and 800 with w = 1 give (400 + 2400 + 8) >> 4 = 175.
  const __m128i wu = _mm_set1_epi16(short(w)), wl = _mm_set1_epi16(short(4 - w)), half = _mm_set1_epi16(8);
  auto blend = [&](const UInt64* u, const UInt64* l) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(u));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(l));
    return _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wu), _mm_mullo_epi16(b, wl)), half), 4);
  };
  Integer i = 0;
  for (; i + 4 <= count; i += 4) {
    const __m128i lo = blend(upper + i, lower + i), hi = blend(upper + i + 2, lower + i + 2);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(lo, hi));
  }
  // Single pixels load eight bytes from each row, so nothing past count is read.
  for (; i < count; ++i) {
    const __m128i a = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(upper + i));
    const __m128i b = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(lower + i));
    const __m128i v =
        _mm_srli_epi16(_mm_add_epi16(_mm_add_epi16(_mm_mullo_epi16(a, wu), _mm_mullo_epi16(b, wl)), half), 4);
    dst[i] = Cardinal(_mm_cvtsi128_si32(_mm_packus_epi16(v, v)));
  }
}

// Filled by position, so the order here must match the members of TZoomKernels.
const TZoomKernels kSse2{&Replicate, &Horizontal, &Vertical};

}  // namespace

const TZoomKernels* Sse2ZoomKernels() noexcept { return &kSse2; }
#else
const TZoomKernels* Sse2ZoomKernels() noexcept { return nullptr; }
#endif

}  // namespace veneer::detail
