// Median cut over a 32 x 32 x 32 histogram.

#include "tools/MedianCut.h"

#include <algorithm>
#include <array>

namespace veneer::tools {

namespace {

constexpr int kSide = 32;

// The sums keep all eight bits of each channel, so a mean taken from them is finer than the
// 32-step grid.
struct TCell {
  Cardinal Count = 0;
  std::uint64_t Red = 0, Green = 0, Blue = 0;
};

class THistogram {
public:
  explicit THistogram(const Cardinal* Pixels, std::size_t N) : FCells(kSide * kSide * kSide) {
    // Fully transparent pixels are left out of the histogram, unless every pixel is transparent,
    // in which case all are counted by their colour bits.
    bool anyVisible = false;
    for (std::size_t i = 0; i < N && !anyVisible; ++i) anyVisible = (Pixels[i] >> 24) != 0;
    for (std::size_t i = 0; i < N; ++i) {
      const Cardinal p = Pixels[i];
      if (anyVisible && (p >> 24) == 0) continue;
      const Cardinal r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
      // Dropping three bits maps 0..255 to 0..31; a red of 200 lands in plane 25.
      TCell& c = At(int(r >> 3), int(g >> 3), int(b >> 3));
      ++c.Count;
      c.Red += r;
      c.Green += g;
      c.Blue += b;
    }
  }
  TCell& At(int R, int G, int B) { return FCells[std::size_t((R * kSide + G) * kSide + B)]; }

private:
  std::vector<TCell> FCells;
};

/// A box of histogram cells, inclusive on both ends of each axis (0 red, 1 green, 2 blue).
struct TBox {
  std::array<int, 3> Lo{0, 0, 0}, Hi{kSide - 1, kSide - 1, kSide - 1};
  std::uint64_t Count = 0;

  // The distance between the end planes, not their number: a box one plane thick has side 0 and
  // cannot be split.
  [[nodiscard]] int Side(int Axis) const { return Hi[std::size_t(Axis)] - Lo[std::size_t(Axis)]; }
  [[nodiscard]] int LongestAxis() const {
    int axis = 0;
    for (int a = 1; a < 3; ++a)
      if (Side(a) > Side(axis)) axis = a;
    return axis;
  }
  [[nodiscard]] bool Splittable() const { return Side(LongestAxis()) > 0; }
  // Weighs pixels by extent, so 100 pixels over four planes (400) are split before 150 over two
  // (300).
  [[nodiscard]] double Priority() const { return double(Count) * (Side(LongestAxis()) + 1); }
};

template <class F>
void ForEachCell(const TBox& Box, F&& Fn) {
  for (int r = Box.Lo[0]; r <= Box.Hi[0]; ++r)
    for (int g = Box.Lo[1]; g <= Box.Hi[1]; ++g)
      for (int b = Box.Lo[2]; b <= Box.Hi[2]; ++b) Fn(r, g, b);
}

/// Shrinks the box to its occupied cells and counts its pixels; false when it holds none.
bool Fit(THistogram& H, TBox& Box) {
  // Starts inside out, so the first occupied cell sets both ends.
  std::array<int, 3> lo{kSide, kSide, kSide}, hi{-1, -1, -1};
  std::uint64_t count = 0;
  ForEachCell(Box, [&](int r, int g, int b) {
    const Cardinal n = H.At(r, g, b).Count;
    if (n == 0) return;
    count += n;
    const std::array<int, 3> v{r, g, b};
    for (std::size_t a = 0; a < 3; ++a) {
      lo[a] = std::min(lo[a], v[a]);
      hi[a] = std::max(hi[a], v[a]);
    }
  });
  if (count == 0) return false;
  Box.Lo = lo;
  Box.Hi = hi;
  Box.Count = count;
  return true;
}

/// Splits Box across its longest axis after the plane where half of its pixels are reached,
/// keeping both halves non-empty.
void Split(THistogram& H, TBox& Box, TBox& Other) {
  const int axis = Box.LongestAxis();
  const std::size_t a = std::size_t(axis);
  std::vector<std::uint64_t> planes(std::size_t(Box.Side(axis) + 1), 0);
  ForEachCell(Box, [&](int r, int g, int b) {
    const std::array<int, 3> v{r, g, b};
    planes[std::size_t(v[a] - Box.Lo[a])] += H.At(r, g, b).Count;
  });
  std::uint64_t sum = 0;
  int cut = Box.Lo[a];
  // Stops short of the last plane so that Other keeps at least one. Planes of 5, 1, 4 pixels cut
  // after the first (5 * 2 >= 10); 1, 1, 8 never reach half in the loop and cut after the second.
  for (std::size_t i = 0; i + 1 < planes.size(); ++i) {
    sum += planes[i];
    cut = Box.Lo[a] + int(i);
    if (sum * 2 >= Box.Count) break;
  }
  Other = Box;
  Box.Hi[a] = cut;
  Other.Lo[a] = cut + 1;
  // Box arrives fitted, so its two end planes are occupied and each half holds pixels. Refitting
  // trims the empty planes beside the cut and refreshes both counts.
  Fit(H, Box);
  Fit(H, Other);
}

Cardinal MeanColor(THistogram& H, const TBox& Box) {
  std::uint64_t n = 0, r = 0, g = 0, b = 0;
  ForEachCell(Box, [&](int x, int y, int z) {
    const TCell& c = H.At(x, y, z);
    n += c.Count;
    r += c.Red;
    g += c.Green;
    b += c.Blue;
  });
  // Rounds to nearest: a sum of 7 over 2 pixels gives 4. n is not zero, because only fitted boxes
  // get here.
  auto mean = [n](std::uint64_t s) { return Cardinal((s + n / 2) / n); };
  return (mean(r) << 16) | (mean(g) << 8) | mean(b);
}

}  // namespace

std::vector<Cardinal> MedianCutColors(const Cardinal* Pixels, std::size_t PixelCount, int Count) {
  THistogram histogram(Pixels, PixelCount);
  std::vector<TBox> boxes(1);
  if (Count <= 0 || !Fit(histogram, boxes[0])) return {};
  while (int(boxes.size()) < Count) {
    auto best = boxes.end();
    for (auto it = boxes.begin(); it != boxes.end(); ++it)
      if (it->Splittable() && (best == boxes.end() || it->Priority() > best->Priority())) best = it;
    // When every box is a single cell the result has fewer than Count colours.
    if (best == boxes.end()) break;
    TBox other;
    // Has to finish before push_back, which may reallocate the vector and invalidate best.
    Split(histogram, *best, other);
    boxes.push_back(other);
  }
  std::vector<Cardinal> colors;
  colors.reserve(boxes.size());
  for (const TBox& b : boxes) colors.push_back(MeanColor(histogram, b));
  return colors;
}

}  // namespace veneer::tools
