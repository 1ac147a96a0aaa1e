#pragma once
// The row kernels that put 8-bit pixels through a 256-entry index map (an 8-bit image onto an
// 8-bit device under another colour table). The plain loop is the reference; the AVX2 and
// AVX-512 (with VBMI) ones give the same bytes, and the fastest the processor has is chosen once,
// skipping the levels VENEER_DISABLE names ("avx512", "avx2").

#include <string_view>

#include "platform/core/Types.h"

namespace veneer::gdi {

/// Out[i] = Map[In[i]] for i < Count. Out and In do not overlap.
using TIndexMapRow = void (*)(Byte* Out, const Byte* In, Integer Count, const Byte* Map) noexcept;

void MapIndexRowPlain(Byte* Out, const Byte* In, Integer Count, const Byte* Map) noexcept;
/// Compiled with -mavx2 (indexmap_avx2.cpp): call it only where the processor has AVX2.
void MapIndexRowAvx2(Byte* Out, const Byte* In, Integer Count, const Byte* Map) noexcept;
/// Compiled with -mavx512f -mavx512bw -mavx512vbmi (indexmap_avx512.cpp): call it only where the
/// processor has those.
void MapIndexRowAvx512(Byte* Out, const Byte* In, Integer Count, const Byte* Map) noexcept;

/// The kernel of a level, "plain", "avx2" or "avx512"; nullptr where the processor lacks it. For tests
/// and benchmarks.
[[nodiscard]] TIndexMapRow IndexMapRowForLevel(std::string_view Level) noexcept;
/// The fastest kernel this processor runs, decided once.
[[nodiscard]] TIndexMapRow IndexMapRow() noexcept;

}  // namespace veneer::gdi
