// The index map row with AVX-512 VBMI: two 128-entry byte permutes per 64 pixels, the pixel's top
// bit choosing between them. Compiled with -mavx512f -mavx512bw -mavx512vbmi; reached only after
// the check in IndexMap.cpp.

#include "platform/gdi/IndexMapInternal.h"

#if defined(__AVX512VBMI__) && defined(__AVX512BW__)
#include <immintrin.h>
#endif

namespace veneer::gdi {

#if defined(__AVX512VBMI__) && defined(__AVX512BW__)

void MapIndexRowAvx512(Byte* Out, const Byte* In, Integer Count, const Byte* Map) noexcept {
  Integer i = 0;
  if (Count >= 64) {
    const __m512i t0 = _mm512_loadu_si512(Map), t1 = _mm512_loadu_si512(Map + 64);
    const __m512i t2 = _mm512_loadu_si512(Map + 128), t3 = _mm512_loadu_si512(Map + 192);
    for (; i + 64 <= Count; i += 64) {
      const __m512i v = _mm512_loadu_si512(In + i);
      const __m512i low = _mm512_permutex2var_epi8(t0, v, t1);   // entries 0..127 by the low 7 bits
      const __m512i high = _mm512_permutex2var_epi8(t2, v, t3);  // entries 128..255
      _mm512_storeu_si512(Out + i, _mm512_mask_blend_epi8(_mm512_movepi8_mask(v), low, high));
    }
  }
  for (; i < Count; ++i) Out[i] = Map[In[i]];
}

#else

// Without these instructions the selection never returns this; it stays the plain loop so the
// symbol exists.
void MapIndexRowAvx512(Byte* Out, const Byte* In, Integer Count, const Byte* Map) noexcept {
  MapIndexRowPlain(Out, In, Count, Map);
}

#endif

}  // namespace veneer::gdi
