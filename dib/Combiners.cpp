// The scalar reference kernels and the choice of the kernel level. This unit is compiled without
// instruction-set flags, so it runs on every processor and may ask which levels are safe.

#include "dib/Combiners.h"

#include <iterator>

#include "dib/PixelMath.h"
#include "platform/core/SysUtils.h"

namespace veneer {

namespace {

using namespace pixel;

void AlphaOnlyRow(const Byte* src, Byte* dst, Integer count, Byte, Cardinal) noexcept {
  for (Integer i = 0; i < count; ++i) dst[i * 4 + 3] = src[i * 4 + 3];
}

void CopyRow(const Byte* src, Byte* dst, Integer count, Byte, Cardinal) noexcept {
  for (Integer i = 0; i < count; ++i) Store(dst + i * 4, Load(src + i * 4));
}

// The blending combiners: weight = opacity, alpha, or alpha times opacity.
template <bool Masked, bool WithOpacity>
void BlendRow(const Byte* src, Byte* dst, Integer count, Byte opacity, Cardinal) noexcept {
  for (Integer i = 0; i < count; ++i) BlendOne<Masked, WithOpacity>(src + i * 4, dst + i * 4, opacity);
}

// The colour-keyed combiners: pixels whose colour equals the key are skipped.
template <bool WithOpacity>
void KeyRow(const Byte* src, Byte* dst, Integer count, Byte opacity, Cardinal key) noexcept {
  for (Integer i = 0; i < count; ++i) KeyOne<WithOpacity>(src + i * 4, dst + i * 4, opacity, key);
}

// Truncating division by 256, as the 8.8 fixed-point steps need (-255..255 all give 0).
constexpr Integer Div256(Integer v) noexcept { return v / 256; }

// Wrapping 32-bit addition: the positions are 32-bit values that may wrap for extreme scales.
constexpr Integer WrapAdd(Integer a, Integer b) noexcept {
  return Integer(Cardinal(a) + Cardinal(b));
}
constexpr Integer WrapMul(Integer a, Integer b) noexcept {
  return Integer(Cardinal(a) * Cardinal(b));
}

void RotateScaleScalar(TPixelPlane src, Byte* dst, Integer dw, Integer dh, const TRotateSteps& st,
                       Cardinal bg) noexcept {
  const Integer hw = src.Width / 2;
  const Integer hh = src.Height / 2;
  for (Integer j = 0; j < dh; ++j) {
    Integer p = WrapAdd(st.P0, WrapMul(j, st.C3));
    Integer q = WrapAdd(st.Q0, WrapMul(j, st.C4));
    Byte* row = dst + std::ptrdiff_t(j) * dw * 4;
    for (Integer i = 0; i < dw; ++i) {
      const Integer r = Div256(q);
      const Integer c = Div256(p);
      Cardinal v = bg;
      if (-hh < r && r < hh && -hw < c && c < hw)
        v = Load(src.Bits + (std::ptrdiff_t(hh + r) * src.Width + hw + c) * 4);
      Store(row + i * 4, v);
      p = WrapAdd(p, st.C1);
      q = WrapAdd(q, st.C2);
    }
  }
}

// The incremental 16.16 walk: the integer part of the ratio per step, plus one whenever the
// 16-bit fraction accumulator (starting at 65535) borrows.
void StretchScalar(TPixelPlane src, Byte* dst, Integer dw, Integer dh) noexcept {
  const Cardinal rx = (Cardinal(src.Width) * 65536u) / Cardinal(dw);
  const Cardinal ry = (Cardinal(src.Height) * 65536u) / Cardinal(dh);
  Integer sy = 0;
  Word accY = 65535;
  for (Integer j = 0; j < dh; ++j) {
    const Byte* srow = src.Bits + std::ptrdiff_t(sy) * src.Width * 4;
    Byte* drow = dst + std::ptrdiff_t(j) * dw * 4;
    Integer sx = 0;
    Word accX = 65535;
    for (Integer i = 0; i < dw; ++i) {
      Store(drow + i * 4, Load(srow + sx * 4));
      sx += Integer(rx >> 16);
      if (accX < Word(rx)) ++sx;
      accX = Word(accX - Word(rx));
    }
    sy += Integer(ry >> 16);
    if (accY < Word(ry)) ++sy;
    accY = Word(accY - Word(ry));
  }
}

const TCombinerKernels kScalar{
    "scalar",        AlphaOnlyRow,      CopyRow,        BlendRow<false, true>,
    BlendRow<true, false>, BlendRow<true, true>, KeyRow<false>, KeyRow<true>,
    RotateScaleScalar, StretchScalar,
};

const TCombinerKernels& ChooseKernels() noexcept {
  // The best level first; the scalar reference cannot be turned off.
  for (std::size_t i = std::size(kKernelLevels); i-- > 1;)
    if (!InstructionSetDisabled(kKernelLevels[i]))
      if (const TCombinerKernels* k = KernelsForLevel(kKernelLevels[i])) return *k;
  return kScalar;
}

// Forces the choice during static initialisation, so it is made once, at start-up.
[[maybe_unused]] const TCombinerKernels& gStartupChoice = ActiveKernels();

}  // namespace

const TCombinerKernels& ScalarKernels() noexcept { return kScalar; }

const TCombinerKernels& ActiveKernels() noexcept {
  static const TCombinerKernels& chosen = ChooseKernels();
  return chosen;
}

const TCombinerKernels* KernelsForLevel(const std::string& level) noexcept {
  if (level == "scalar") return &kScalar;
  if (level == "sse2") return detail::CpuHasSse2() ? detail::Sse2Kernels() : nullptr;
  if (level == "avx2") return detail::CpuHasAvx2() ? detail::Avx2Kernels() : nullptr;
  if (level == "avx512") return detail::CpuHasAvx512() ? detail::Avx512Kernels() : nullptr;
  return nullptr;
}

}  // namespace veneer
