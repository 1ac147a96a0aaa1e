// The palette lookup table: the row-envelope construction against the plain per-cell scan, on
// palettes made to produce ties, duplicates and exact matches.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "dib/PaletteTable.h"

namespace veneer {
namespace {

std::vector<PALETTEENTRY> GreyRamp() {
  std::vector<PALETTEENTRY> e(235);
  for (int i = 0; i < 235; ++i) e[std::size_t(i)] = {Byte(255 - i), Byte(255 - i), Byte(255 - i), 0};
  return e;
}

/// Count entries whose bytes are multiples of Step below 256 (coarse steps put many entries at
/// equal distances from the sampled levels 0, 4, ..., 252).
std::vector<PALETTEENTRY> RandomPalette(std::mt19937& rng, int Count, int Step) {
  std::uniform_int_distribution<int> level(0, 255 / Step);
  std::vector<PALETTEENTRY> e{std::size_t(Count), PALETTEENTRY{}};
  for (auto& p : e) p = {Byte(level(rng) * Step), Byte(level(rng) * Step), Byte(level(rng) * Step), Byte(level(rng))};
  return e;
}

TEST(PaletteTable, EnvelopeBuildEqualsThePlainScan) {
  std::mt19937 rng(14);
  struct TCase {
    std::string Name;
    std::vector<PALETTEENTRY> Entries;
  };
  std::vector<TCase> cases;
  cases.push_back({"grey ramp", GreyRamp()});
  cases.push_back({"one entry", {{7, 200, 90, 0}}});
  cases.push_back({"all alike", std::vector<PALETTEENTRY>(235, {30, 60, 90, 0})});
  // Entries 2 apart around the sampled levels: every cell between two of them is a tie.
  std::vector<PALETTEENTRY> pairs;
  for (int i = 0; i < 64; ++i) {
    pairs.push_back({Byte(4 * i + 2), 100, 100, 0});
    pairs.push_back({Byte(4 * i + 6 > 255 ? 255 : 4 * i + 6), 100, 100, 0});
  }
  cases.push_back({"tie pairs", pairs});
  // Three lines meet at cell x = 4, the middle one lowest only there: it must win when it has
  // the lowest index, and lose to the outer ones otherwise.
  cases.push_back({"touching line first", {{4, 4, 0, 0}, {0, 0, 0, 0}, {8, 0, 0, 0}}});
  cases.push_back({"touching line last", {{0, 0, 0, 0}, {8, 0, 0, 0}, {4, 4, 0, 0}}});
  cases.push_back({"touching line between", {{8, 0, 0, 0}, {4, 4, 0, 0}, {0, 0, 0, 0}}});
  for (int n : {2, 235, 256})
    for (int step : {1, 8, 85}) cases.push_back({std::to_string(n) + " step " + std::to_string(step), RandomPalette(rng, n, step)});
  for (int round = 0; round < 4; ++round) cases.push_back({"random " + std::to_string(round), RandomPalette(rng, 235, 2 + round * 5)});

  std::vector<Byte> plain(kPaletteTableSize), fast(kPaletteTableSize);
  for (const TCase& c : cases) {
    const Integer n = Integer(c.Entries.size());
    BuildPaletteTablePlain(c.Entries.data(), n, plain.data());
    std::fill(fast.begin(), fast.end(), Byte(0xEE));
    BuildPaletteTable(c.Entries.data(), n, fast.data());
    std::size_t firstDiff = kPaletteTableSize;
    for (std::size_t i = 0; i < kPaletteTableSize && firstDiff == kPaletteTableSize; ++i)
      if (plain[i] != fast[i]) firstDiff = i;
    EXPECT_EQ(firstDiff, kPaletteTableSize)
        << c.Name << ": cell " << firstDiff << " plain " << int(plain[firstDiff % kPaletteTableSize]) << " fast "
        << int(fast[firstDiff % kPaletteTableSize]);
  }
}

TEST(PaletteTable, ScanKeepsTheLowerIndexOnTiesAndStopsAtAnExactMatch) {
  // Colour c0 = 4 lies 2 from both b0 = 2 and b0 = 6.
  const std::vector<PALETTEENTRY> tie = {{6, 0, 0, 0}, {2, 0, 0, 0}};
  EXPECT_EQ(NearestPaletteEntry(tie.data(), 2, 4), 0);
  const std::vector<PALETTEENTRY> exact = {{9, 9, 9, 0}, {4, 0, 0, 0}, {4, 0, 0, 0}};
  EXPECT_EQ(NearestPaletteEntry(exact.data(), 3, 4), 1);
  // c0, c1, c2 are compared with b0, b1, b2 in that order; the flag byte plays no part.
  const std::vector<PALETTEENTRY> order = {{0, 0, 200, 0}, {200, 0, 0, 77}};
  EXPECT_EQ(NearestPaletteEntry(order.data(), 2, 0x00C80000u), 0) << "c2 (red of a pixel) meets b2";
  EXPECT_EQ(NearestPaletteEntry(order.data(), 2, 0x000000C8u), 1) << "c0 (blue of a pixel) meets b0";
  EXPECT_EQ(PaletteColorDistance(0xFF010203u, 0x00040608u), 9 + 16 + 25);
}

TEST(PaletteTable, CellsOfPixels) {
  EXPECT_EQ(PaletteCellOfPixel(0xFFFF0000u), 258048u) << "pure red: 63 * 4096";
  EXPECT_EQ(PaletteCellOfPixel(0x000000FFu), 63u) << "pure blue";
  EXPECT_EQ(PaletteCellOfPixel(0x0000FF00u), 63u * 64);
  EXPECT_EQ(PaletteCellOfPixel(0x12FFFFFFu), kPaletteTableSize - 1) << "alpha ignored";
  EXPECT_EQ(PaletteCellOfPixel(0x00030303u), 0u) << "the two low bits of each byte drop";
}

TEST(PaletteTable, EveryLookupKernelLevelMatchesTheScalarLoop) {
  std::mt19937 rng(8);
  std::vector<Byte> table(kPaletteTableSize + kPaletteTablePadding, 0xAB);
  for (std::size_t i = 0; i < kPaletteTableSize; ++i) table[i] = Byte(rng() % 235);
  std::vector<Byte> pixels(4 * 300 + 3);
  for (auto& b : pixels) b = Byte(rng());
  // The brightest cells sit at the table's end, where the wide kernels read into the padding.
  for (std::size_t i = 3; i < 3 + 4 * 40; i += 4) pixels[i] = pixels[i + 1] = pixels[i + 2] = 0xFF;
  for (const char* level : {"avx2"}) {
    const TIndexRowKernel kernel = IndexRowKernelForLevel(level);
    if (!kernel) continue;
    for (Integer count : {0, 1, 7, 8, 15, 16, 17, 31, 33, 64, 257, 299})
      for (std::size_t offset : {0, 1, 3}) {
        std::vector<Byte> want(std::size_t(count) + 1, 0x5A), got(std::size_t(count) + 1, 0x5A);
        detail::IndexPixelRowScalar(pixels.data() + offset, want.data(), count, table.data());
        kernel(pixels.data() + offset, got.data(), count, table.data());
        ASSERT_EQ(got, want) << level << " count " << count << " offset " << offset;
      }
  }
}

}  // namespace
}  // namespace veneer
