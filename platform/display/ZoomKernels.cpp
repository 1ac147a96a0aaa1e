// Presentation at a zoom: the scalar kernels, the choice of level and the driver that runs the
// kernels over a device rectangle. Compiled without instruction-set flags, since it decides
// which instructions are safe.

#include "platform/display/ZoomKernels.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/core/SysUtils.h"
#include "platform/gdi/Surface.h"
#include "platform/wm/Zoom.h"

namespace veneer {

namespace detail {
const TZoomKernels* Sse2ZoomKernels() noexcept;  // zoom_sse2.cpp
const TZoomKernels* Avx2ZoomKernels() noexcept;  // zoom_avx2.cpp
}  // namespace detail

namespace {

/// A pixel's four bytes in four 16-bit lanes.
UInt64 Spread(Cardinal p) {
  return UInt64(p & 0xFFu) | (UInt64(p & 0xFF00u) << 8) | (UInt64(p & 0xFF0000u) << 16) |
         (UInt64(p & 0xFF000000u) << 24);
}

void ScalarReplicate(const Cardinal* src, Cardinal* dst, Integer first, Integer count, Integer k) noexcept {
  for (Integer i = 0; i < count; ++i) dst[i] = src[(first + i) / k];
}

void ScalarHorizontal(const Cardinal* src, const TZoomTap* taps, Integer count, UInt64* out) noexcept {
  for (Integer i = 0; i < count; ++i) {
    const TZoomTap& t = taps[i];
    // No lane overflows: 4 x 255 fits in 16 bits, so whole-word multiplies keep lanes apart.
    out[i] = Spread(src[t.First]) * UInt64(t.Weight) + Spread(src[t.Second]) * UInt64(4 - t.Weight);
  }
}

void ScalarVertical(const UInt64* upper, const UInt64* lower, Integer w, Integer count, Cardinal* dst) noexcept {
  constexpr UInt64 kHalf = 0x0008000800080008ull;
  for (Integer i = 0; i < count; ++i) {
    const UInt64 sum = upper[i] * UInt64(w) + lower[i] * UInt64(4 - w) + kHalf;  // at most 16 x 255 + 8
    dst[i] = Cardinal((sum >> 4) & 0xFF) | Cardinal((sum >> 12) & 0xFF00) | Cardinal((sum >> 20) & 0xFF0000) |
             Cardinal((sum >> 28) & 0xFF000000);
  }
}

const TZoomKernels kScalar{&ScalarReplicate, &ScalarHorizontal, &ScalarVertical};

bool CpuRuns(const std::string& level) noexcept {
#if defined(__x86_64__) || defined(__i386__)
  if (level == "sse2") return __builtin_cpu_supports("sse2");
  if (level == "avx2") return __builtin_cpu_supports("avx2");
#endif
  return level == "scalar";
}

/// The taps of device columns [first, first + count) at zoom q over a row of `width` pixels.
void MakeTaps(Integer first, Integer count, Integer q, Integer width, std::vector<TZoomTap>& taps) {
  taps.resize(size_t(count));
  for (Integer i = 0; i < count; ++i) {
    // Device pixel d covers [4d, 4d + 4) and framebuffer pixel j covers [jq, jq + q), in units
    // of 1/(4q) of a framebuffer pixel.
    const Integer d = first + i;
    const Integer j = ZoomFromDevice(d, q);
    const Integer weight = std::min(4, (j + 1) * q - 4 * d);
    taps[size_t(i)] = {std::min(j, width - 1), std::min(j + 1, width - 1), weight};
  }
}

void PresentNearest8(const TFrameBufferView& fb, Integer q, const TRect& area, Byte* dst, Integer dstStride) {
  std::vector<Integer> columns(size_t(area.Width()));
  for (Integer x = 0; x < area.Width(); ++x) columns[size_t(x)] = std::min(fb.Width - 1, ZoomFromDevice(area.Left + x, q));
  Integer lastRow = -1;
  for (Integer y = 0; y < area.Height(); ++y) {
    const Integer sy = std::min(fb.Height - 1, ZoomFromDevice(area.Top + y, q));
    Byte* out = dst + std::ptrdiff_t(y) * dstStride;
    if (sy == lastRow) {
      std::memcpy(out, out - dstStride, size_t(area.Width()));
      continue;
    }
    const Byte* row = fb.Pixels + size_t(sy) * size_t(fb.Stride);
    for (Integer x = 0; x < area.Width(); ++x) out[x] = row[columns[size_t(x)]];
    lastRow = sy;
  }
}

void PresentReplicated(const TFrameBufferView& fb, Integer k, const TRect& area, Byte* dst, Integer dstStride,
                       const TZoomKernels& kernels) {
  Integer lastRow = -1;
  const size_t bytes = size_t(area.Width()) * 4;
  for (Integer y = 0; y < area.Height(); ++y) {
    const Integer sy = (area.Top + y) / k;
    Byte* out = dst + std::ptrdiff_t(y) * dstStride;
    if (sy == lastRow) {
      std::memcpy(out, out - dstStride, bytes);  // the rows of one framebuffer row are alike
      continue;
    }
    const auto* row = reinterpret_cast<const Cardinal*>(fb.Pixels + size_t(sy) * size_t(fb.Stride));
    if (k == 1) std::memcpy(out, row + area.Left, bytes);
    else kernels.Replicate(row, reinterpret_cast<Cardinal*>(out), area.Left, area.Width(), k);
    lastRow = sy;
  }
}

void PresentFiltered(const TFrameBufferView& fb, Integer q, const TRect& area, Byte* dst, Integer dstStride,
                     const TZoomKernels& kernels) {
  thread_local std::vector<TZoomTap> taps;
  thread_local std::vector<UInt64> rows[2];
  const Integer width = area.Width();
  MakeTaps(area.Left, width, q, fb.Width, taps);
  for (auto& r : rows) r.resize(size_t(width));
  Integer held[2] = {-1, -1};  // the framebuffer row each horizontal row holds
  auto horizontal = [&](Integer sy) -> const UInt64* {
    for (int i = 0; i < 2; ++i)
      if (held[i] == sy) return rows[i].data();
    // Rows come in ascending order: the older row (the lower index) is the one to reuse.
    const int slot = held[0] < held[1] ? 0 : 1;
    const auto* src = reinterpret_cast<const Cardinal*>(fb.Pixels + size_t(sy) * size_t(fb.Stride));
    kernels.Horizontal(src, taps.data(), width, rows[slot].data());
    held[slot] = sy;
    return rows[slot].data();
  };
  for (Integer y = 0; y < area.Height(); ++y) {
    const Integer d = area.Top + y;
    const Integer j = ZoomFromDevice(d, q);
    const Integer weight = std::min(4, (j + 1) * q - 4 * d);
    const UInt64* upper = horizontal(std::min(j, fb.Height - 1));
    // Fetching row j + 1 replaces the row before j, never j itself.
    const UInt64* lower = weight == 4 ? upper : horizontal(std::min(j + 1, fb.Height - 1));
    kernels.Vertical(upper, lower, weight, width, reinterpret_cast<Cardinal*>(dst + std::ptrdiff_t(y) * dstStride));
  }
}

}  // namespace

const TZoomKernels& ScalarZoomKernels() noexcept { return kScalar; }

const TZoomKernels* ZoomKernelsForLevel(const std::string& level) noexcept {
  if (!CpuRuns(level)) return nullptr;
  if (level == "scalar") return &kScalar;
  if (level == "sse2") return detail::Sse2ZoomKernels();
  if (level == "avx2") return detail::Avx2ZoomKernels();
  return nullptr;
}

const TZoomKernels& ActiveZoomKernels() noexcept {
  static const TZoomKernels* active = [] {
    const TZoomKernels* best = &kScalar;
    for (const char* level : kZoomKernelLevels) {
      if (InstructionSetDisabled(level)) break;  // a level off turns the ones above it off too
      if (const TZoomKernels* k = ZoomKernelsForLevel(level)) best = k;
    }
    return best;
  }();
  return *active;
}

void PresentZoomed(const TFrameBufferView& fb, Integer q, const TRect& area, Byte* dst, Integer dstStride,
                   const TZoomKernels& kernels) {
  if (!fb.Pixels || fb.Width <= 0 || fb.Height <= 0 || q < kZoomOne || q > kZoomMax) return;
  TRect r{std::max(0, area.Left), std::max(0, area.Top), std::min(area.Right, ZoomCeil(fb.Width, q)),
          std::min(area.Bottom, ZoomCeil(fb.Height, q))};
  if (r.Right <= r.Left || r.Bottom <= r.Top) return;
  const Integer bpp = fb.BitsPerPixel == 8 ? 1 : 4;
  dst += std::ptrdiff_t(r.Top - area.Top) * dstStride + std::ptrdiff_t(r.Left - area.Left) * bpp;
  if (bpp == 1) PresentNearest8(fb, q, r, dst, dstStride);
  else if (q % 4 == 0) PresentReplicated(fb, q / 4, r, dst, dstStride, kernels);
  else PresentFiltered(fb, q, r, dst, dstStride, kernels);
}

std::vector<Cardinal> PresentZoomedColors(const TFrameBufferView& fb, Integer q, const TRect& area) {
  std::vector<Cardinal> colors(size_t(area.Width()) * size_t(area.Height()));
  if (fb.BitsPerPixel == 8) {
    std::vector<Byte> indexes(colors.size());
    PresentZoomed(fb, q, area, indexes.data(), area.Width());
    const RGBQUAD* pal = gdi::SystemPaletteColors();
    for (size_t i = 0; i < indexes.size(); ++i) {
      const RGBQUAD& c = pal[indexes[i]];
      colors[i] = (Cardinal(c.rgbRed) << 16) | (Cardinal(c.rgbGreen) << 8) | c.rgbBlue;
    }
  } else {
    PresentZoomed(fb, q, area, reinterpret_cast<Byte*>(colors.data()), area.Width() * 4);
  }
  return colors;
}

}  // namespace veneer
