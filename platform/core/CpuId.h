#pragma once
// The processor's identification leaves and the operating system's extended-state register,
// the same on Linux and Windows and with GCC, Clang and MSVC. Compile callers for the baseline:
// they run before anything knows which instructions are safe.

#include <cstdint>

#if defined(_MSC_VER) && (defined(_M_X64) || defined(_M_IX86))
#include <intrin.h>
#define VENEER_HAVE_CPUID 1
#elif defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#define VENEER_HAVE_CPUID 1
#endif

namespace veneer {

/// EAX, EBX, ECX and EDX of CPUID leaf Leaf, sub-leaf Sub; all zero past the highest leaf (or
/// on a processor without CPUID).
struct TCpuIdLeaf {
  /// The four registers.
  ///@{
  uint32_t Eax = 0, Ebx = 0, Ecx = 0, Edx = 0;
  ///@}
};

/// The registers of CPUID leaf Leaf, sub-leaf Sub.
[[nodiscard]] inline TCpuIdLeaf CpuId(uint32_t Leaf, uint32_t Sub = 0) noexcept {
  TCpuIdLeaf r;
#if defined(VENEER_HAVE_CPUID) && defined(_MSC_VER)
  int top[4], regs[4];
  __cpuid(top, int(Leaf & 0x80000000u));
  if (uint32_t(top[0]) < Leaf) return r;
  __cpuidex(regs, int(Leaf), int(Sub));
  r = {uint32_t(regs[0]), uint32_t(regs[1]), uint32_t(regs[2]), uint32_t(regs[3])};
#elif defined(VENEER_HAVE_CPUID)
  if (__get_cpuid_max(Leaf & 0x80000000u, nullptr) < Leaf) return r;
  __cpuid_count(Leaf, Sub, r.Eax, r.Ebx, r.Ecx, r.Edx);
#else
  (void)Leaf, (void)Sub;
#endif
  return r;
}

/// The extended control register XCR0: which register states the operating system saves
/// (bits 1-2: SSE and AVX, bits 5-7: AVX-512). Zero unless CPUID reports OSXSAVE.
[[nodiscard]] inline uint64_t ExtendedStateMask() noexcept {
#if defined(VENEER_HAVE_CPUID)
  if ((CpuId(1).Ecx & (1u << 27)) == 0) return 0;
#if defined(_MSC_VER)
  return _xgetbv(0);
#else
  uint32_t lo = 0, hi = 0;
  __asm__ volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  return (uint64_t(hi) << 32) | lo;
#endif
#else
  return 0;
#endif
}

}  // namespace veneer
