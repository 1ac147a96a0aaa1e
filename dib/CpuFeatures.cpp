// Processor feature detection. Compiled without instruction-set flags: it runs before anything
// knows which instructions are safe, so the compiler must not use any of them here.

#include "dib/Combiners.h"

namespace veneer::detail {

bool CpuHasSse2() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  return __builtin_cpu_supports("sse2");
#else
  return false;
#endif
}

bool CpuHasAvx2() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  // The runtime also checks that the operating system saves the wide registers.
  return __builtin_cpu_supports("avx2");
#else
  return false;
#endif
}

bool CpuHasAvx512() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  // As for AVX2, the runtime also checks that the operating system saves the mask and wide
  // registers.
  return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
#else
  return false;
#endif
}

}  // namespace veneer::detail
