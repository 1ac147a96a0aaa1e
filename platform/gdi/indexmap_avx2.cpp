// The index map row with AVX2: the map as sixteen tables of sixteen entries, one per high
// nibble; each is looked up by the low nibbles of 32 pixels at once and kept where the high
// nibble names it. Compiled with -mavx2; reached only after the check in IndexMap.cpp.

#include "platform/gdi/IndexMapInternal.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace veneer::gdi {

#if defined(__AVX2__)

void MapIndexRowAvx2(Byte* Out, const Byte* In, Integer Count, const Byte* Map) noexcept {
  Integer i = 0;
  if (Count >= 32) {
    __m256i tables[16];
    for (int k = 0; k < 16; ++k)
      tables[k] = _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(Map + 16 * k)));
    const __m256i nibble = _mm256_set1_epi8(0x0F);
    for (; i + 32 <= Count; i += 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(In + i));
      const __m256i low = _mm256_and_si256(v, nibble);
      const __m256i high = _mm256_and_si256(_mm256_srli_epi16(v, 4), nibble);
      __m256i r = _mm256_setzero_si256();
      for (int k = 0; k < 16; ++k) {
        const __m256i picked = _mm256_cmpeq_epi8(high, _mm256_set1_epi8(char(k)));
        r = _mm256_or_si256(r, _mm256_and_si256(_mm256_shuffle_epi8(tables[k], low), picked));
      }
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(Out + i), r);
    }
  }
  for (; i < Count; ++i) Out[i] = Map[In[i]];
}

#else

// Without AVX2 the selection never returns this; it stays the plain loop so the symbol exists.
void MapIndexRowAvx2(Byte* Out, const Byte* In, Integer Count, const Byte* Map) noexcept {
  MapIndexRowPlain(Out, In, Count, Map);
}

#endif

}  // namespace veneer::gdi
