// The resamplers against their scalar references, and the geometry helpers.

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "dib/Combiners.h"
#include "dib/DIBError.h"
#include "dib/Rotation.h"

namespace veneer {
namespace {

// Gives four bytes per pixel, drawn from the caller's generator. The fixed seeds in the tests make
// a failing round repeat exactly, as long as the order of the draws stays the same.
std::vector<Byte> RandomPixels(std::mt19937& rng, size_t pixels) {
  std::vector<Byte> v(pixels * 4);
  for (auto& b : v) b = Byte(rng());
  return v;
}

// An entry may be null, so each loop over the levels tests the pointer before using it and
// compares only the levels that were returned.
const TCombinerKernels* const kFastLevels[] = {KernelsForLevel("sse2"), KernelsForLevel("avx2"),
                                               KernelsForLevel("avx512")};

TEST(Resample, FastRotateScaleMatchesTheReferenceOnRandomAnglesScalesAndSizes) {
  std::mt19937 rng(1234);
  // Percentages: negative ones take the mirrored paths, and the tiny ones make huge steps. At 1e-7
  // a step of 256 * 100 / 1e-7 is far beyond 32 bits, which leads to the catch below.
  const double scales[] = {100, 200, 50, 33.3, 150, 100.5, -100, -250, 1000, 7, 0.001, 1e-7};
  for (int round = 0; round < 600; ++round) {
    const Integer sw = 1 + Integer(rng() % 70), sh = 1 + Integer(rng() % 70);
    const Integer dw = 1 + Integer(rng() % 90), dh = 1 + Integer(rng() % 90);
    // The first 360 rounds take every whole degree once; the other 240 draw one at random.
    const TAngle angle = TAngle(round < 360 ? round : rng() % 360);
    // Two draws in three keep both axes at the same scale. The 12 is the length of the scales
    // array and must change with it.
    const double sx = scales[rng() % std::size(scales)], sy = rng() % 3 ? sx : scales[rng() % 12];
    TRotateSteps st;
    try {
      st = ComputeRotateSteps(dw, dh, angle, sx, sy);
    } catch (const EDIBError&) {
      // Steps beyond 32 bits: build extreme ones by hand so the wrapping walk still runs.
      st = {Integer(rng()), Integer(rng()), Integer(rng()), Integer(rng()), Integer(rng()), Integer(rng())};
    }
    const auto src = RandomPixels(rng, size_t(sw) * sh);
    std::vector<Byte> ref(size_t(dw) * dh * 4), fast(ref.size());
    const Cardinal bg = rng();
    ScalarKernels().RotateScale({src.data(), sw, sh}, ref.data(), dw, dh, st, bg);
    for (const TCombinerKernels* k : kFastLevels) {
      if (!k) continue;
      // Wipes the previous level's output, so a pixel this kernel fails to write cannot pass on a
      // leftover correct value.
      std::fill(fast.begin(), fast.end(), Byte(0xA5));
      k->RotateScale({src.data(), sw, sh}, fast.data(), dw, dh, st, bg);
      ASSERT_EQ(ref, fast) << k->Level << " " << sw << "x" << sh << " -> " << dw << "x" << dh
                           << " angle " << angle << " scale " << sx << "/" << sy;
    }
  }
}

TEST(Resample, FastStretchMatchesTheIncrementalReference) {
  std::mt19937 rng(99);
  const Integer sizes[][4] = {{1, 1, 1, 1}, {10, 10, 30, 30}, {200, 3, 100, 7}, {7, 200, 65, 3},
                              {1, 1, 67, 5}, {67, 5, 1, 1}, {1024, 2, 1536, 3}, {3, 1024, 5, 512}};
  for (const auto& s : sizes) {
    for (int round = 0; round < 3; ++round) {
      // Round 0 takes the listed source and destination sizes, the two later rounds random ones.
      const Integer sw = round ? 1 + Integer(rng() % 300) : s[0], sh = round ? 1 + Integer(rng() % 30) : s[1];
      const Integer dw = round ? 1 + Integer(rng() % 300) : s[2], dh = round ? 1 + Integer(rng() % 30) : s[3];
      const auto src = RandomPixels(rng, size_t(sw) * sh);
      std::vector<Byte> ref(size_t(dw) * dh * 4), fast(ref.size());
      ScalarKernels().Stretch({src.data(), sw, sh}, ref.data(), dw, dh);
      for (const TCombinerKernels* k : kFastLevels) {
        if (!k) continue;
        k->Stretch({src.data(), sw, sh}, fast.data(), dw, dh);
        ASSERT_EQ(ref, fast) << k->Level << " " << sw << "x" << sh << " -> " << dw << "x" << dh;
      }
    }
  }
}

// Source row numbers in each pixel: which source row and column each destination pixel took.
TEST(Resample, StretchPicksRowsAndColumnsByTheSixteenSixteenRule) {
  std::vector<Cardinal> src(200 * 10);
  // Each pixel carries its own position, row in the high half and column in the low half, so a
  // destination pixel tells where it was read.
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 200; ++x) src[y * 200 + x] = Cardinal(y << 16 | x);
  std::vector<Cardinal> dst(100 * 30);
  ScalarKernels().Stretch({reinterpret_cast<const Byte*>(src.data()), 200, 10},
                          reinterpret_cast<Byte*>(dst.data()), 100, 30);
  // The row step is 10 * 65536 / 30, cut to 21845. Row 3 is at 65535, just short of 1, and still
  // reads source row 0; row 4 is at 87380 and reads row 1. An exact third would move on at row 3
  // already.
  const int rows[] = {0, 0, 0, 0, 1, 1, 1, 2};
  for (int j = 0; j < 8; ++j) EXPECT_EQ(Cardinal(rows[j]), dst[j * 100] >> 16) << "row " << j;
  EXPECT_EQ(9u, dst[29 * 100] >> 16);
  // The column step is exactly 2, so no rounding shows here.
  for (int i = 0; i < 100; ++i) ASSERT_EQ(Cardinal(2 * i), dst[i] & 0xFFFF);
}

TEST(Rotation, AngleTablesHoldRoundedEightEightValues) {
  EXPECT_EQ(128, SinTable()[30]);
  EXPECT_EQ(181, SinTable()[45]);
  EXPECT_EQ(256, SinTable()[90]);
  EXPECT_EQ(0, CosTable()[90]);
  EXPECT_EQ(-256, SinTable()[270]);
  EXPECT_EQ(256, CosTable()[0]);
  // 256 * cos 150 is about -221.7: rounding gives -222, where truncation would give -221.
  EXPECT_EQ(-222, CosTable()[150]);
}

TEST(Rotation, GetRotatedSizeAndAngleBetween) {
  struct SizeCase { Word W, H; TAngle A; double SX, SY; TPoint Expected; };
  // Scaling comes before rotation: 100 x 50 at 200 % width is 200 x 50, which a quarter turn makes
  // 50 x 200. A negative scale counts by its magnitude.
  const SizeCase sizes[] = {
      {100, 50, 45, 100, 100, {106, 106}}, {100, 50, 90, 200, 100, {50, 200}},
      {40, 20, 90, 100, 100, {20, 40}},    {40, 20, 180, 150, 50, {60, 10}},
      {40, 20, 0, -100, 100, {40, 20}},    {3, 3, 0, 50, 50, {2, 2}},  // 1.5 rounds to even
      {5, 5, 0, 50, 50, {2, 2}},           {7, 7, 0, 50, 50, {4, 4}},  // 2.5 and 3.5
      {10, 10, 0, 0, 0, {0, 0}},
  };
  for (const auto& c : sizes)
    EXPECT_EQ(c.Expected, GetRotatedSize(c.W, c.H, c.A, c.SX, c.SY)) << c.W << "x" << c.H << " at " << c.A;

  struct AngleCase { Integer X, Y, Expected; };
  // Angles run clockwise from straight up, with y growing downwards. Straight up is 360; 0 is kept
  // for a point on the centre itself.
  const AngleCase angles[] = {{50, 10, 360}, {90, 50, 90},  {50, 90, 180}, {10, 50, 270},
                              {60, 40, 45},  {50, 50, 0},   {40, 60, 225}, {60, 60, 135},
                              {40, 40, 315}, {51, 0, 1},    {49, 0, 359}};
  for (const auto& c : angles) EXPECT_EQ(c.Expected, AngleBetween(50, 50, c.X, c.Y)) << c.X << "," << c.Y;
}

TEST(Rotation, StepsRejectZeroAndAbsurdScales) {
  EXPECT_THROW((void)ComputeRotateSteps(10, 10, 30, 0.0, 100.0), EZeroDivide);
  EXPECT_THROW((void)ComputeRotateSteps(10, 10, 30, 100.0, 0.0), EZeroDivide);
  // A scale that is not zero but gives steps too large for 32 bits, or is not a number, raises the
  // other error class.
  EXPECT_THROW((void)ComputeRotateSteps(10, 10, 0, 1e-9, 100.0), EDIBError);
  EXPECT_THROW((void)ComputeRotateSteps(10, 10, 0, std::nan(""), 100.0), EDIBError);
  // At 90 degrees the sine is 256 and the cosine 0. The 200 % scale halves the sine to 128 in C3,
  // while C2 keeps 256 at 100 %.
  const TRotateSteps st = ComputeRotateSteps(20, 40, 90, 200.0, 100.0);
  EXPECT_EQ(0, st.C1);
  EXPECT_EQ(256, st.C2);
  EXPECT_EQ(-128, st.C3);
  EXPECT_EQ(0, st.C4);
  // The start values are the steps times half the size, negated: -(-128 * 20) from the height of
  // 40 and -(256 * 10) from the width of 20.
  EXPECT_EQ(128 * 20, st.P0);
  EXPECT_EQ(-256 * 10, st.Q0);
}

}  // namespace
}  // namespace veneer
