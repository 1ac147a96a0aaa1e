// The palette lookup row with AVX2: sixteen cells formed per step, eight fetched with one gather
// and eight with scalar loads. Compiled with -mavx2; reached only after the processor check in
// PaletteTable.cpp.

#include "dib/PaletteTable.h"

#include <cstdint>
#include <cstring>

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace veneer::detail {

#if defined(__AVX2__)

namespace {

/// The table cells of eight pixels.
inline __m256i Cells(__m256i P) {
  const __m256i red = _mm256_and_si256(_mm256_srli_epi32(P, 6), _mm256_set1_epi32(0x3F000));
  const __m256i green = _mm256_and_si256(_mm256_srli_epi32(P, 4), _mm256_set1_epi32(0xFC0));
  const __m256i blue = _mm256_and_si256(_mm256_srli_epi32(P, 2), _mm256_set1_epi32(0x3F));
  return _mm256_or_si256(_mm256_or_si256(red, green), blue);
}

}  // namespace

void IndexPixelRowAvx2(const Byte* Src, Byte* Dst, Integer Count, const Byte* Table) noexcept {
  // Each gather reads four bytes at a cell and keeps the first, so the table needs three
  // readable bytes after its last cell (PaletteTable.h). A gather and scalar loads use
  // different parts of the core, so a step that splits its cells between them keeps both busy
  // (where gathers are slow, about a sixth faster than two gathers per step).
  const auto* base = reinterpret_cast<const int*>(Table);
  const __m256i low = _mm256_set1_epi32(0xFF);
  const __m256i order = _mm256_setr_epi32(0, 4, 1, 5, 2, 6, 3, 7);
  Integer i = 0;
  for (; i + 16 <= Count; i += 16) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src + std::ptrdiff_t(i) * 4));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(Src + std::ptrdiff_t(i) * 4 + 32));
    const __m256i ta = _mm256_and_si256(_mm256_i32gather_epi32(base, Cells(a), 1), low);
    // Cells b0..b7 as four pairs of dwords, each fetched on its own.
    const __m256i cb = Cells(b);
    const __m128i lo = _mm256_castsi256_si128(cb), hi = _mm256_extracti128_si256(cb, 1);
    const auto pair = [Table](std::uint64_t Cells2, int Shift) {
      return (std::uint64_t(Table[Cardinal(Cells2)]) | (std::uint64_t(Table[Cells2 >> 32]) << 8)) << Shift;
    };
    const std::uint64_t tb = pair(std::uint64_t(_mm_cvtsi128_si64(lo)), 0) |
                             pair(std::uint64_t(_mm_extract_epi64(lo, 1)), 16) |
                             pair(std::uint64_t(_mm_cvtsi128_si64(hi)), 32) |
                             pair(std::uint64_t(_mm_extract_epi64(hi, 1)), 48);
    // Words a0-3 a0-3 | a4-7 a4-7, then bytes of those; the dwords a0-3, a4-7 are 0 and 4.
    const __m256i words = _mm256_packus_epi32(ta, ta);
    const __m256i bytes = _mm256_permutevar8x32_epi32(_mm256_packus_epi16(words, words), order);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(Dst + i), _mm256_castsi256_si128(bytes));
    std::memcpy(Dst + i + 8, &tb, 8);
  }
  IndexPixelRowScalar(Src + std::ptrdiff_t(i) * 4, Dst + i, Count - i, Table);
}

#endif

}  // namespace veneer::detail
