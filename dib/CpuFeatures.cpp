// Processor feature detection. Compiled without instruction-set flags: it runs before anything
// knows which instructions are safe, so the compiler must not use any of them here. A level
// counts only when the processor has it and the operating system saves its registers (XCR0),
// so it holds the same way on Linux and on Windows.

#include "dib/Combiners.h"
#include "platform/core/CpuId.h"

namespace veneer::detail {

namespace {

constexpr uint64_t kAvxState = 0x6;       // SSE and AVX registers
constexpr uint64_t kAvx512State = 0xE0;   // mask registers and the upper ZMM halves

bool HasAvxState() noexcept {
  const TCpuIdLeaf one = CpuId(1);
  return (one.Ecx & (1u << 28)) != 0 && (ExtendedStateMask() & kAvxState) == kAvxState;
}

}  // namespace

bool CpuHasSse2() noexcept { return (CpuId(1).Edx & (1u << 26)) != 0; }

bool CpuHasAvx2() noexcept { return HasAvxState() && (CpuId(7).Ebx & (1u << 5)) != 0; }

bool CpuHasAvx512() noexcept {
  const uint32_t ebx = CpuId(7).Ebx;
  return HasAvxState() && (ExtendedStateMask() & kAvx512State) == kAvx512State &&
         (ebx & (1u << 16)) != 0 && (ebx & (1u << 30)) != 0;  // AVX512F, AVX512BW
}

}  // namespace veneer::detail
