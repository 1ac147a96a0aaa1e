// The colours `veneer palette build --colors` chooses for the demo's artwork (the sheet of all its
// images the demo's build passes it): through the 8-bit road (the palette's lookup table), the
// artwork's worst-served pixels come out nearer their colours than with the median cut.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "dib/PaletteTable.h"
#include "tools/PaletteColors.h"
#include "tools/Png.h"

namespace veneer::tools {
namespace {

// The 99th percentile of the RGB distance between each pixel and the entry the table gives it.
[[maybe_unused]] double Percentile99(const TMemoryDIB& Image, const std::vector<PALETTEENTRY>& Entries) {
  auto table = std::make_unique<Byte[]>(kPaletteTableSize + kPaletteTablePadding);
  BuildPaletteTable(Entries.data(), Integer(Entries.size()), table.get());
  const std::size_t n = std::size_t(Image.Width()) * Image.Height();
  std::vector<Byte> indexes(n);
  IndexPixelRow(Image.Bits(), indexes.data(), Integer(n), table.get());
  std::vector<double> error(n);
  for (std::size_t i = 0; i < n; ++i) {
    Cardinal p;
    std::memcpy(&p, Image.Bits() + i * 4, 4);
    error[i] = std::sqrt(double(PaletteColorDistance(p & 0xFFFFFF, PaletteEntryValue(Entries[indexes[i]]) & 0xFFFFFF)));
  }
  std::nth_element(error.begin(), error.begin() + std::ptrdiff_t(n * 99 / 100), error.end());
  return error[n * 99 / 100];
}

TEST(PaletteColors, TheArtworksWorstServedPixelsComeOutNearerThanWithTheMedianCut) {
#if !defined(VENEER_DEMO_SHEET)
  GTEST_SKIP() << "the demo's artwork is not built";
#elif !defined(VENEER_IMAGEQUANT)
  GTEST_SKIP() << "this build has no libimagequant: the median cut is the default";
#else
  TMemoryDIB sheet;
  DecodePng(VENEER_DEMO_SHEET, sheet);
  std::size_t chosen = 0, cut = 0;
  const double p99 = Percentile99(sheet, EntriesForImage(sheet, DefaultColorChoice(), chosen));
  const double medianCut = Percentile99(sheet, EntriesForImage(sheet, TColorChoice::ccMedianCut, cut));
  EXPECT_EQ(chosen, 235u);
  EXPECT_LT(p99, medianCut * 0.95) << "99th percentile of the RGB error: " << p99 << " against " << medianCut;
#endif
}

}  // namespace
}  // namespace veneer::tools
