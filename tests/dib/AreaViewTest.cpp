// Drawing through an area view onto a larger surface against drawing into a surface of the
// area's own size and copying the clipped part over: random areas (also reaching past the
// surface's edges), clips, positions, settings and turned draws, byte for byte.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "dib/AreaView.h"
#include "dib/MemoryDIB.h"

namespace veneer {
namespace {

void Randomise(TAbstractSuperDIB& D, std::mt19937& Rng) {
  for (Integer y = 0; y < D.Height(); ++y)
    for (Integer x = 0; x < D.Width(); ++x) {
      Cardinal p = Rng();
      if (Rng() % 3 == 0) p |= 0xFF000000u;  // runs of opaque and clear pixels beside the rest
      else if (Rng() % 2 == 0) p &= 0x00FFFFFFu;
      D.SetPixel(x, y, p);
    }
}

TEST(AreaView, DrawsLandAsInASurfaceOfTheAreaCopiedOverClipped) {
  std::mt19937 rng(2029);
  for (int round = 0; round < 600; ++round) {
    TMemoryDIB big(Word(20 + rng() % 60), Word(20 + rng() % 60));
    Randomise(big, rng);
    const Integer bw = big.Width(), bh = big.Height();
    // The area: anywhere, also partly or wholly off the surface.
    const Integer aw = 1 + Integer(rng() % 50), ah = 1 + Integer(rng() % 50);
    const Integer ax = Integer(rng() % (bw + 40)) - 30, ay = Integer(rng() % (bh + 40)) - 30;
    // The clip: a random rectangle of the big surface, cut to the area.
    const Integer cx0 = Integer(rng() % bw), cy0 = Integer(rng() % bh);
    const Integer cx1 = cx0 + Integer(rng() % (bw - cx0)), cy1 = cy0 + Integer(rng() % (bh - cy0));
    const TRect clip = Rect(std::max(cx0, ax), std::max(cy0, ay), std::min(cx1, ax + aw - 1),
                            std::min(cy1, ay + ah - 1));
    if (clip.Left > clip.Right || clip.Top > clip.Bottom) continue;

    // The reference: the area's pixels (unset where off the surface), drawn into, copied back
    // inside the clip.
    TMemoryDIB area{Word(aw), Word(ah)}, expected{big.Width(), big.Height()};
    std::memcpy(expected.Bits(), big.Bits(), std::size_t(bw) * bh * 4);
    for (Integer y = 0; y < ah; ++y)
      for (Integer x = 0; x < aw; ++x)
        if (ax + x >= 0 && ax + x < bw && ay + y >= 0 && ay + y < bh)
          area.SetPixel(x, y, big.Pixel(ax + x, ay + y));
    TAreaView view;
    view.Aim(big, TPoint{ax, ay}, clip);

    // A few draws in a row, each onto what the ones before left.
    for (int k = 0, draws = 1 + Integer(rng() % 3); k < draws; ++k) {
      TMemoryDIB src(Word(1 + rng() % 40), Word(1 + rng() % 40));
      Randomise(src, rng);
      src.SetOpacity(Byte(rng() % 2 ? 255 : rng()));
      src.SetMasked(rng() % 2);
      src.SetTransparent(rng() % 3 == 0);
      if (rng() % 4 == 0) {
        src.SetAngle(TAngle(rng() % 360));
        src.SetScale(double(25 + rng() % 200));
        src.SetAutoSize(rng() % 2);
      }
      const Integer x = Integer(rng() % (aw + 20)) - 10, y = Integer(rng() % (ah + 20)) - 10;
      const Integer w = Integer(rng() % (src.Width() + 5)), h = Integer(rng() % (src.Height() + 5));
      const Word sx = Word(rng() % 4), sy = Word(rng() % 4);
      if (rng() % 5 == 0) {
        src.DrawAlpha(x, y, w, h, area, sx, sy);
        src.DrawAlpha(x, y, w, h, view, sx, sy);
      } else {
        src.Draw(x, y, w, h, area, sx, sy);
        src.Draw(x, y, w, h, view, sx, sy);
      }
    }
    for (Integer y = clip.Top; y <= clip.Bottom; ++y)
      for (Integer x = clip.Left; x <= clip.Right; ++x)
        expected.SetPixel(x, y, area.Pixel(x - ax, y - ay));
    ASSERT_EQ(std::memcmp(big.Bits(), expected.Bits(), std::size_t(bw) * bh * 4), 0)
        << "round " << round << ": area " << aw << "x" << ah << " at " << ax << "," << ay;
  }
}

}  // namespace
}  // namespace veneer
