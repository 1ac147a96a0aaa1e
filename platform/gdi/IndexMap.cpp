// Selection of the index map row kernel. Compiled without instruction-set flags, so the check
// runs on any processor.

#include "platform/core/SysUtils.h"
#include "platform/gdi/IndexMapInternal.h"

namespace veneer::gdi {

// Puts a row of bytes through a lookup table and picks the loop that does it. IndexMapRow asks
// IndexMapRowForLevel for avx512, then avx2, and falls back on the plain loop here, which needs no
// processor support.
void MapIndexRowPlain(Byte* Out, const Byte* In, Integer Count, const Byte* Map) noexcept {
  for (Integer i = 0; i < Count; ++i) Out[i] = Map[In[i]];
}

TIndexMapRow IndexMapRowForLevel(std::string_view Level) noexcept {
  if (Level == "plain") return MapIndexRowPlain;
#if defined(__x86_64__) || defined(__i386__)
  if (Level == "avx2" && __builtin_cpu_supports("avx2")) return MapIndexRowAvx2;
  // The AVX-512 kernel is compiled for all three sets, so each one is tested.
  if (Level == "avx512" && __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
      __builtin_cpu_supports("avx512vbmi"))
    return MapIndexRowAvx512;
#endif
  // Unknown names end here too.
  return nullptr;
}

TIndexMapRow IndexMapRow() noexcept {
  static const TIndexMapRow kernel = [] {
    for (const char* level : {"avx512", "avx2"})
      if (!InstructionSetDisabled(level))
        if (const TIndexMapRow k = IndexMapRowForLevel(level)) return k;
    return TIndexMapRow(MapIndexRowPlain);
  }();
  return kernel;
}

}  // namespace veneer::gdi
