#pragma once
// Row combiners: the seven ways of putting a row of source pixels onto a row of destination
// pixels, and the resampling kernels of rotated, scaled and stretched drawing. Each exists as a
// plain scalar reference and, where it pays, as SSE2, AVX2 and AVX-512 versions; the fastest
// level the processor supports is chosen once at start-up.

#include <cstddef>
#include <cstring>
#include <string>

#include "platform/core/Types.h"

namespace veneer {

/// One row of Count pixels: Src and Dst may sit at any byte address; callers clip. Opacity and
/// Key are the combiner object's settings, read once per draw; Key holds only colour bits.
using TRowKernel = void (*)(const Byte* Src, Byte* Dst, Integer Count, Byte Opacity,
                            Cardinal Key) noexcept;

/// The fixed-point steps of a rotated, scaled resampling (8.8 fixed point).
struct TRotateSteps {
  /// The source steps per destination column (C1, C2) and row (C3, C4).
  ///@{
  Integer C1 = 0, C2 = 0, C3 = 0, C4 = 0;
  ///@}
  /// The source position of the first destination pixel.
  ///@{
  Integer P0 = 0, Q0 = 0;
  ///@}
};

/// Source and destination of a resampling: tightly packed bottom-up 32-bit pixels.
struct TPixelPlane {
  /// The first pixel in memory (the bottom row's first).
  const Byte* Bits = nullptr;
  /// Pixels per row.
  Integer Width = 0;
  /// Rows.
  Integer Height = 0;
};

/// Fills every pixel of Dst (memory order) from Src turned and scaled by Steps; pixels outside
/// the source get Background. Src and Dst must not overlap.
using TRotateKernel = void (*)(TPixelPlane Src, Byte* Dst, Integer DstWidth, Integer DstHeight,
                               const TRotateSteps& Steps, Cardinal Background) noexcept;

/// Nearest-neighbour stretch of all of Src onto all of Dst in 16.16 fixed point, anchored at the
/// first pixel in memory. Both sizes are at least 1; Src and Dst must not overlap.
using TStretchKernel = void (*)(TPixelPlane Src, Byte* Dst, Integer DstWidth,
                                Integer DstHeight) noexcept;

/// A complete set of kernels of one instruction-set level.
struct TCombinerKernels {
  /// The level's name, one of kKernelLevels.
  const char* Level = "scalar";
  /// Copies only the alpha bytes.
  TRowKernel AlphaOnly = nullptr;
  /// Copies whole pixels.
  TRowKernel Copy = nullptr;
  /// Blends the colour bytes with weight Opacity.
  TRowKernel Opacity = nullptr;
  /// Blends the colour bytes with the source's alpha as weight.
  TRowKernel Alpha = nullptr;
  /// Blends the colour bytes with weight (alpha * Opacity) >> 8.
  TRowKernel AlphaOpacity = nullptr;
  /// Copies the colour of the pixels whose colour is not Key, with alpha 0.
  TRowKernel Key = nullptr;
  /// Blends the pixels whose colour is not Key with weight Opacity.
  TRowKernel KeyOpacity = nullptr;
  /// The rotated, scaled resampling.
  TRotateKernel RotateScale = nullptr;
  /// The nearest-neighbour stretch.
  TStretchKernel Stretch = nullptr;
};

/// The kernel levels from the plain reference up, by the names KernelsForLevel and
/// VENEER_DISABLE take.
inline constexpr const char* kKernelLevels[] = {"scalar", "sse2", "avx2", "avx512"};

/// The plain scalar reference of every kernel.
[[nodiscard]] const TCombinerKernels& ScalarKernels() noexcept;

/// The kernels in use: the best level that the processor supports and the environment variable
/// VENEER_DISABLE (a comma-separated list such as "avx512,avx2,sse2") leaves on. Chosen on first use,
/// which static initialisation of this library makes happen at start-up.
[[nodiscard]] const TCombinerKernels& ActiveKernels() noexcept;

/// The kernels of a named level (one of kKernelLevels), or nullptr when this processor or
/// build cannot run it. Tests and benchmarks use this to run every path side by side.
[[nodiscard]] const TCombinerKernels* KernelsForLevel(const std::string& Level) noexcept;

/// Runs a row kernel over Rows rows, top to bottom. After each row both pointers move back by
/// their step minus the row's bytes, as the bottom-up layout needs (step = Count * 4 + row
/// stride, so the pointer lands on the row below).
inline void RunRows(TRowKernel Kernel, const Byte* Src, Byte* Dst, Integer SrcStep, Integer DstStep,
                    Integer Count, Integer Rows, Byte Opacity, Cardinal Key) noexcept {
  const std::ptrdiff_t srcAdvance = std::ptrdiff_t(Count) * 4 - SrcStep;
  const std::ptrdiff_t dstAdvance = std::ptrdiff_t(Count) * 4 - DstStep;
  for (Integer row = 0; row < Rows; ++row) {
    Kernel(Src, Dst, Count, Opacity, Key);
    Src += srcAdvance;
    Dst += dstAdvance;
  }
}

/// CombineCopy's walk. When both areas are whole rows of surfaces as wide as the area (both
/// steps are Count * 8), the rows form one contiguous block in memory, bottom row first, which
/// the C library's block copy moves in one call with the processor's best strategy; otherwise
/// the rows go through the level's copy kernel one by one.
inline void RunCopyRows(TRowKernel Kernel, const Byte* Src, Byte* Dst, Integer SrcStep,
                        Integer DstStep, Integer Count, Integer Rows) noexcept {
  const std::ptrdiff_t rowBytes = std::ptrdiff_t(Count) * 4;
  if (SrcStep == DstStep && SrcStep == rowBytes * 2) {
    const std::ptrdiff_t below = (std::ptrdiff_t(Rows) - 1) * rowBytes;
    std::memmove(Dst - below, Src - below, std::size_t(rowBytes) * std::size_t(Rows));
    return;
  }
  RunRows(Kernel, Src, Dst, SrcStep, DstStep, Count, Rows, 255, 0);
}

namespace detail {
// Per-level tables, filled in their own translation units; a level the build lacks is nullptr.
const TCombinerKernels* Sse2Kernels() noexcept;
const TCombinerKernels* Avx2Kernels() noexcept;
const TCombinerKernels* Avx512Kernels() noexcept;
bool CpuHasSse2() noexcept;
bool CpuHasAvx2() noexcept;
bool CpuHasAvx512() noexcept;  // AVX-512F and AVX-512BW
// The covered columns First..Last of destination row j of a rotation, with the positions P and
// Q at column First (empty when First > Last). Valid when RotateIsSafe holds.
struct TRotateRow {
  Integer First = 0, Last = -1;
  Integer P = 0, Q = 0;
};
TRotateRow RotateRow(TPixelPlane Src, const TRotateSteps& Steps, Integer Row, Integer DstWidth) noexcept;
// True when no position of the walk leaves the 32-bit range.
bool RotateIsSafe(const TRotateSteps& Steps, Integer DstWidth, Integer DstHeight) noexcept;
// True when destination row Row (> 0) holds exactly the pixels of row Row - 1: the walk does not
// turn (C2 = C3 = 0, so a row reads one source row over the same columns) and both rows read
// the same source row (an enlarging scale). The kernels copy such a row instead of sampling it.
bool RotateRowRepeats(const TRotateSteps& Steps, Integer Row) noexcept;
// The optimised portable resamplers, shared by the SIMD levels.
void RotateScaleFast(TPixelPlane Src, Byte* Dst, Integer DstWidth, Integer DstHeight,
                     const TRotateSteps& Steps, Cardinal Background) noexcept;
void StretchFast(TPixelPlane Src, Byte* Dst, Integer DstWidth, Integer DstHeight) noexcept;
}  // namespace detail

}  // namespace veneer
