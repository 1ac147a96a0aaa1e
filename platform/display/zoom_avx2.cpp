// AVX2 kernels of the presentation zoom: wider replication at 2x and a wider vertical pass;
// the horizontal pass is the SSE2 one. The same bytes as the scalar kernels.

#include "platform/display/ZoomKernels.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace veneer::detail {

// Builds the AVX2 kernel table as a copy of the SSE2 one with two entries replaced. The
// replacements still call into the SSE2 table, for factors other than 2 and for the last few
// blended pixels, so that table must exist wherever this one is built. Without AVX2 the accessor
// returns null.
const TZoomKernels* Sse2ZoomKernels() noexcept;

#if defined(__AVX2__)
namespace {

void Replicate(const Cardinal* src, Cardinal* dst, Integer first, Integer count, Integer k) noexcept {
  if (k != 2) {
    Sse2ZoomKernels()->Replicate(src, dst, first, count, k);
    return;
  }
  Integer i = 0;
  // An odd first column is the second copy of its pixel, so it is written alone to start the wide
  // loop on a pixel boundary: first = 5 writes src[2], then s points at src[3].
  if (first % 2 && count > 0) dst[i++] = src[first / 2];
  const Cardinal* s = src + (first + i) / 2;
  const __m256i order = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
  const __m256i order2 = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
  for (; i + 16 <= count; i += 16, s += 8) {
    const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_permutevar8x32_epi32(p, order));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i + 8), _mm256_permutevar8x32_epi32(p, order2));
  }
  for (; i < count; ++i) dst[i] = src[(first + i) / 2];
}

void Vertical(const UInt64* upper, const UInt64* lower, Integer w, Integer count, Cardinal* dst) noexcept {
  const __m256i wu = _mm256_set1_epi16(short(w)), wl = _mm256_set1_epi16(short(4 - w)),
                half = _mm256_set1_epi16(8);
  auto blend = [&](const UInt64* u, const UInt64* l) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(u));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(l));
    return _mm256_srli_epi16(
        _mm256_add_epi16(_mm256_add_epi16(_mm256_mullo_epi16(a, wu), _mm256_mullo_epi16(b, wl)), half), 4);
  };
  Integer i = 0;
  for (; i + 8 <= count; i += 8) {
    // The pack works within 128-bit halves; the permute puts the pixels back in order.
    const __m256i packed = _mm256_packus_epi16(blend(upper + i, lower + i), blend(upper + i + 4, lower + i + 4));
    // The pack leaves pixel pairs in the order 0-1, 4-5, 2-3, 6-7; 0xD8 takes quarters 0, 2, 1, 3.
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_permute4x64_epi64(packed, 0xD8));
  }
  // At most seven pixels are left; w goes along unchanged, so they blend with the same weights.
  if (i < count) Sse2ZoomKernels()->Vertical(upper + i, lower + i, w, count - i, dst + i);
}

TZoomKernels MakeKernels() {
  // Horizontal stays the SSE2 function through this copy.
  TZoomKernels k = *Sse2ZoomKernels();
  k.Replicate = &Replicate;
  k.Vertical = &Vertical;
  return k;
}

}  // namespace

const TZoomKernels* Avx2ZoomKernels() noexcept {
  static const TZoomKernels kernels = MakeKernels();
  return &kernels;
}
#else
const TZoomKernels* Avx2ZoomKernels() noexcept { return nullptr; }
#endif

}  // namespace veneer::detail
