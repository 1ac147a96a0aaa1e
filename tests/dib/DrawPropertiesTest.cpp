// Random draws with arbitrary positions, sizes, offsets and settings: nothing is written outside
// the target's clip rectangle, nothing outside either surface is touched (the sanitizers watch),
// and only a draw that writes pixels notifies.

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "dib/MemoryDIB.h"
#include "dib/WinDIB.h"

namespace veneer {
namespace {

// Wild supplies mostly near-surface coordinates from -10 to 49, with some from -99 to 0 and some
// spanning the full 32-bit range. Each round builds a random source and a target filled with one
// marker value, draws once, then scans the target for pixels that differ from the marker. The
// target's OnChange handler counts notifications for comparison with that scan.
Integer Wild(std::mt19937& rng) {
  switch (rng() % 6) {
    case 0: return Integer(rng());  // anything, extremes included
    case 1: return -Integer(rng() % 100);
    default: return Integer(rng() % 60) - 10;
  }
}

TEST(DrawProperties, RandomDrawsStayInsideTheTargetClipRectangle) {
  // The fixed seed repeats the same rounds on each run, so the round number in a failure message
  // identifies the case.
  std::mt19937 rng(77);
  for (int round = 0; round < 1500; ++round) {
    std::unique_ptr<TAbstractSuperDIB> src = std::make_unique<TMemoryDIB>(Word(1 + rng() % 40), Word(1 + rng() % 40));
    for (int y = 0; y < src->Height(); ++y)
      for (int x = 0; x < src->Width(); ++x) src->SetPixel(x, y, rng());
    std::unique_ptr<TAbstractSuperDIB> dst;
    if (round % 4 == 0) dst = std::make_unique<TWinDIB>(Word(1 + rng() % 40), Word(1 + rng() % 40));
    else dst = std::make_unique<TMemoryDIB>(Word(1 + rng() % 40), Word(1 + rng() % 40));
    for (int y = 0; y < dst->Height(); ++y)
      for (int x = 0; x < dst->Width(); ++x) dst->SetPixel(x, y, 0x5A5A5A5Au);
    const TRect clip = Rect(Wild(rng) % 50, Wild(rng) % 50, Wild(rng) % 50, Wild(rng) % 50);
    dst->SetClipRect(clip);
    // Read back because SetClipRect orders and clamps the corners; an empty result has Left >
    // Right or Top > Bottom, so no pixel counts as inside.
    const TRect c = dst->ClipRect();

    src->SetOpacity(Byte(rng() % 3 ? 255 : rng()));
    src->SetMasked(rng() % 2);
    src->SetTransparent(rng() % 2);
    if (rng() % 3 == 0) {
      src->SetAngle(TAngle(rng() % 720));
      // Ranges from -100 to 299, so zero and mirrored scales occur.
      src->SetScaleX(double(Integer(rng() % 400) - 100));
      src->SetScaleY(rng() % 2 ? src->ScaleX() : double(rng() % 300 + 1));
      src->SetAutoSize(rng() % 2);
    }
    int changes = 0;
    dst->OnChange = [&](TObject*) { ++changes; };
    const bool alphaOnly = rng() % 5 == 0;
    const Integer x = Wild(rng), y = Wild(rng);
    Integer w = Wild(rng), h = Wild(rng);
    const bool turned = src->Angle() != 0 || src->ScaleX() != 100.0 || src->ScaleY() != 100.0;
    if (turned) {
      // The temporary of a turned draw has the requested size: keep it to megabytes.
      w %= 2000;
      h %= 2000;
    }
    // Offsets up to 44 can pass the largest source side, 40.
    const Word sx = Word(rng() % 3 ? rng() % 45 : rng()), sy = Word(rng() % 3 ? rng() % 45 : rng());
    try {
      if (alphaOnly) src->DrawAlpha(x, y, w, h, *dst, sx, sy);
      else src->Draw(x, y, w, h, *dst, sx, sy);
    } catch (const EZeroDivide&) {
      // After a raise the scan still runs, and with no notification it must find no changed pixel.
      ASSERT_TRUE(src->ScaleX() == 0 || src->ScaleY() == 0);
      ASSERT_EQ(0, changes);
    }
    int written = 0;
    for (int py = 0; py < dst->Height(); ++py)
      for (int px = 0; px < dst->Width(); ++px) {
        const bool inside = px >= c.Left && px <= c.Right && py >= c.Top && py <= c.Bottom;
        if (dst->Pixel(px, py) != 0x5A5A5A5Au) {
          ++written;
          ASSERT_TRUE(inside) << "round " << round << ": pixel " << px << "," << py << " outside the clip";
        }
      }
    ASSERT_LE(changes, 1) << "round " << round;
    // One-way check: a draw may notify yet leave every pixel equal to the marker, for instance at
    // opacity 0.
    if (written > 0) {
      ASSERT_EQ(1, changes) << "round " << round;
    }
  }
}

}  // namespace
}  // namespace veneer
