// The palette lookup table: the plain per-cell search and the row-envelope construction that
// gives the same table.

#include "dib/PaletteTable.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cstring>
#include <memory>
#include <numeric>

#include "dib/Combiners.h"
#include "platform/core/SysUtils.h"

namespace veneer {

namespace {

/// The entries sorted by b0 (then by index), with the per-row terms of their distances laid out
/// in that order: Row[i][p] = (4i - b2)^2 + b0^2 and Col[j][p] = (4j - b1)^2 of the entry at
/// sorted position p.
struct TSortedEntries {
  Integer Count = 0;
  std::array<Integer, 256> B0{};
  std::array<Byte, 256> Index{};
  std::array<std::array<Integer, 256>, 64> Red{};
  std::array<std::array<Integer, 256>, 64> Green{};

  TSortedEntries(const PALETTEENTRY* Entries, Integer N) : Count(N) {
    std::array<Integer, 256> order{};
    std::iota(order.begin(), order.begin() + N, 0);
    std::stable_sort(order.begin(), order.begin() + N,
                     [&](Integer a, Integer b) { return Entries[a].peRed < Entries[b].peRed; });
    for (Integer p = 0; p < N; ++p) {
      const PALETTEENTRY& e = Entries[order[std::size_t(p)]];
      B0[std::size_t(p)] = e.peRed;
      Index[std::size_t(p)] = Byte(order[std::size_t(p)]);
      for (Integer v = 0; v < 64; ++v) {
        const Integer d1 = 4 * v - e.peGreen, d2 = 4 * v - e.peBlue;
        Red[std::size_t(v)][std::size_t(p)] = d2 * d2 + Integer(e.peRed) * e.peRed;
        Green[std::size_t(v)][std::size_t(p)] = d1 * d1;
      }
    }
  }
};

/// One row of 64 cells (fixed c1 and c2) through the lower envelope of the entries' lines
/// f(x) = q - 2 b0 x, which differ from the distances by the x^2 they share.
class TRowEnvelope {
public:
  explicit TRowEnvelope(const TSortedEntries& S) : FS(S) {}

  void Fill(Integer Red, Integer Green, Byte* Row) {
    const auto& red = FS.Red[std::size_t(Red)];
    const auto& green = FS.Green[std::size_t(Green)];
    // Lines of equal slope: the one with the smallest q, the lowest index on equal q (the
    // first of its group in sorted order).
    Integer lines = 0;
    for (Integer p = 0; p < FS.Count; ++p) {
      const Integer q = red[std::size_t(p)] + green[std::size_t(p)];
      if (lines > 0 && FC[std::size_t(lines - 1)] == FS.B0[std::size_t(p)]) {
        if (q < FQ[std::size_t(lines - 1)]) {
          FQ[std::size_t(lines - 1)] = q;
          FIndex[std::size_t(lines - 1)] = FS.Index[std::size_t(p)];
        }
        continue;
      }
      FC[std::size_t(lines)] = FS.B0[std::size_t(p)];
      FQ[std::size_t(lines)] = q;
      FIndex[std::size_t(lines)] = FS.Index[std::size_t(p)];
      ++lines;
    }
    // The envelope, slopes falling: a line goes when the next one takes over no later than the
    // point where it took over from the previous one (it is then lowest at most at one point,
    // where the tie rule below finds it again).
    Integer hull = 0;
    for (Integer l = 0; l < lines; ++l) {
      while (hull >= 2) {
        const Integer a = FHull[std::size_t(hull - 2)], b = FHull[std::size_t(hull - 1)];
        const Int64 left = Int64(FQ[std::size_t(b)] - FQ[std::size_t(a)]) * (FC[std::size_t(l)] - FC[std::size_t(b)]);
        const Int64 right = Int64(FQ[std::size_t(l)] - FQ[std::size_t(b)]) * (FC[std::size_t(b)] - FC[std::size_t(a)]);
        if (left < right) break;
        --hull;
      }
      FHull[std::size_t(hull++)] = l;
    }
    // The cells in order of x; the lowest line moves only towards larger b0.
    Integer h = 0;
    for (Integer k = 0; k < 64; ++k) Row[k] = Lowest(h, hull, 8 * k);
  }

private:
  [[nodiscard]] Integer Value(Integer Line, Integer X2) const {
    return FQ[std::size_t(Line)] - FC[std::size_t(Line)] * X2;
  }

  /// The entry of the cell at x = X2 / 2, moving H along the envelope of Hull lines.
  Byte Lowest(Integer& H, Integer Hull, Integer X2) const {
    Integer cur = FHull[std::size_t(H)];
    Integer value = Value(cur, X2);
    while (H + 1 < Hull) {
      const Integer next = FHull[std::size_t(H + 1)];
      const Integer nextValue = Value(next, X2);
      if (nextValue > value) break;
      if (nextValue == value) {
        // Two envelope lines meet at this cell: every line through the point lies between them
        // in slope order, and the lowest index among those wins.
        Byte best = FIndex[std::size_t(cur)];
        for (Integer l = cur + 1; l <= next; ++l)
          if (Value(l, X2) == value) best = std::min(best, FIndex[std::size_t(l)]);
        return best;
      }
      ++H;
      cur = next;
      value = nextValue;
    }
    return FIndex[std::size_t(cur)];
  }

  const TSortedEntries& FS;
  std::array<Integer, 256> FC{};
  std::array<Integer, 256> FQ{};
  std::array<Byte, 256> FIndex{};
  std::array<Integer, 256> FHull{};
};

}  // namespace

Byte NearestPaletteEntry(const PALETTEENTRY* Entries, Integer Count, Cardinal Color) noexcept {
  Integer best = 0;
  Integer bestDistance = 0;
  for (Integer i = 0; i < Count; ++i) {
    const Integer d = PaletteColorDistance(Color, PaletteEntryValue(Entries[i]));
    if (i == 0 || d < bestDistance) {
      best = i;
      bestDistance = d;
      if (d == 0) break;
    }
  }
  return Byte(best);
}

void BuildPaletteTablePlain(const PALETTEENTRY* Entries, Integer Count, Byte* Table) noexcept {
  for (Cardinal i = 0; i < 64; ++i)
    for (Cardinal j = 0; j < 64; ++j)
      for (Cardinal k = 0; k < 64; ++k)
        Table[i * 4096 + j * 64 + k] = NearestPaletteEntry(Entries, Count, (4 * k) | ((4 * j) << 8) | ((4 * i) << 16));
}

void BuildPaletteTable(const PALETTEENTRY* Entries, Integer Count, Byte* Table) {
  if (Count <= 0) {
    std::fill_n(Table, kPaletteTableSize, Byte(0));
    return;
  }
  Count = std::min(Count, Integer(256));
  const auto sorted = std::make_unique<TSortedEntries>(Entries, Count);
  TRowEnvelope envelope(*sorted);
  for (Integer i = 0; i < 64; ++i)
    for (Integer j = 0; j < 64; ++j) envelope.Fill(i, j, Table + std::size_t(i) * 4096 + std::size_t(j) * 64);
}

namespace detail {

void IndexPixelRowScalar(const Byte* Src, Byte* Dst, Integer Count, const Byte* Table) noexcept {
  for (Integer i = 0; i < Count; ++i) {
    Cardinal p;
    std::memcpy(&p, Src + std::ptrdiff_t(i) * 4, 4);
    Dst[i] = Table[PaletteCellOfPixel(p)];
  }
}

}  // namespace detail

Cardinal NewPaletteTableSerial() noexcept {
  static std::atomic<Cardinal> last{0};
  Cardinal serial = ++last;
  while (serial == 0) serial = ++last;
  return serial;
}

TIndexRowKernel IndexRowKernelForLevel(std::string_view Level) noexcept {
  if (Level == "scalar") return detail::IndexPixelRowScalar;
#if defined(__x86_64__) || defined(__i386__)
  if (Level == "avx2" && detail::CpuHasAvx2()) return detail::IndexPixelRowAvx2;
#endif
  return nullptr;
}

void IndexPixelRow(const Byte* Src, Byte* Dst, Integer Count, const Byte* Table) noexcept {
  static const TIndexRowKernel kernel = [] {
    const TIndexRowKernel avx2 = InstructionSetDisabled("avx2") ? nullptr : IndexRowKernelForLevel("avx2");
    return avx2 ? avx2 : detail::IndexPixelRowScalar;
  }();
  kernel(Src, Dst, Count, Table);
}

}  // namespace veneer
