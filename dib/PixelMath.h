#pragma once
// Per-pixel arithmetic shared by the scalar combiners and the heads and tails of the SIMD ones.
//
// Every function here, the templates included, is `static inline` on purpose: this header is included by translation units
// compiled with different instruction-set flags, and a shared out-of-line copy could be taken from
// the AVX2 unit by code that runs on a processor without AVX2.

#include <cstdint>
#include <cstring>

#include "platform/core/Types.h"

namespace veneer::pixel {

/// Reads and writes a pixel at any byte address.
[[gnu::always_inline]] static inline Cardinal Load(const Byte* p) noexcept {
  Cardinal v;
  std::memcpy(&v, p, 4);
  return v;
}
[[gnu::always_inline]] static inline void Store(Byte* p, Cardinal v) noexcept { std::memcpy(p, &v, 4); }

/// The blend of one colour byte: (s * w + d * (255 - w)) >> 8.
/// Both products are at most 255 * 255 and so is their sum (the weights add up to 255), so the
/// sum fits 16 bits unsigned; dividing by 256 instead of 255 means a fully weighted 255 lands as
/// 254. The SIMD kernels compute exactly this sum in 16-bit lanes.
[[gnu::always_inline]] static inline Cardinal BlendByte(Cardinal s, Cardinal d, Cardinal w) noexcept {
  return (s * w + d * (255 - w)) >> 8;
}

/// Blends the three colour bytes of s onto d with weight w (0..255); d's alpha byte stays.
[[gnu::always_inline]] static inline Cardinal BlendPixel(Cardinal s, Cardinal d, Cardinal w) noexcept {
  const Cardinal b = BlendByte(s & 0xFF, d & 0xFF, w);
  const Cardinal g = BlendByte((s >> 8) & 0xFF, (d >> 8) & 0xFF, w);
  const Cardinal r = BlendByte((s >> 16) & 0xFF, (d >> 16) & 0xFF, w);
  return (d & 0xFF000000u) | (r << 16) | (g << 8) | b;
}

/// The weight of the alpha-times-opacity blend: (alpha * opacity) >> 8.
[[gnu::always_inline]] static inline Cardinal AlphaOpacityWeight(Cardinal s, Cardinal o) noexcept {
  return ((s >> 24) * o) >> 8;
}

constexpr Cardinal kColorMask = 0x00FFFFFFu;

/// One pixel of the blending combiners: the weight is the opacity, the source alpha, or alpha
/// times opacity.
template <bool Masked, bool WithOpacity>
[[gnu::always_inline]] static inline void BlendOne(const Byte* s, Byte* d, Byte opacity) noexcept {
  const Cardinal sv = Load(s);
  Cardinal w = opacity;
  if constexpr (Masked && WithOpacity) w = AlphaOpacityWeight(sv, opacity);
  else if constexpr (Masked) w = sv >> 24;
  Store(d, BlendPixel(sv, Load(d), w));
}

/// One pixel of the colour-keyed combiners: a source whose colour is the key leaves d alone.
template <bool WithOpacity>
[[gnu::always_inline]] static inline void KeyOne(const Byte* s, Byte* d, Byte opacity, Cardinal key) noexcept {
  const Cardinal sv = Load(s);
  if ((sv & kColorMask) == key) return;
  if constexpr (WithOpacity) Store(d, BlendPixel(sv, Load(d), opacity));
  else Store(d, sv & kColorMask);
}

/// The row walk of the SIMD levels: a scalar head until the destination is Align-byte aligned
/// (when it can be, i.e. it sits on a pixel boundary), a body of Step pixels, a scalar tail.
template <std::uintptr_t Align, Integer Step, class Body, class One>
[[gnu::always_inline]] static inline void RowLoop(const Byte* s, Byte* d, Integer n, Body body, One one) {
  if ((std::uintptr_t(d) & 3) == 0)
    while (n > 0 && (std::uintptr_t(d) & (Align - 1)) != 0) {
      one(s, d);
      s += 4, d += 4, --n;
    }
  for (; n >= Step; n -= Step, s += Step * 4, d += Step * 4) body(s, d);
  for (; n > 0; --n, s += 4, d += 4) one(s, d);
}

}  // namespace veneer::pixel
