// The SIMD kernels against the scalar reference, byte for byte.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dib/Combiners.h"

namespace veneer {
namespace {

struct RowCase {
  const char* Name;
  TRowKernel TCombinerKernels::*Kernel;
};

const RowCase kRowCases[] = {
    {"AlphaOnly", &TCombinerKernels::AlphaOnly}, {"Copy", &TCombinerKernels::Copy},
    {"Opacity", &TCombinerKernels::Opacity},     {"Alpha", &TCombinerKernels::Alpha},
    {"AlphaOpacity", &TCombinerKernels::AlphaOpacity}, {"Key", &TCombinerKernels::Key},
    {"KeyOpacity", &TCombinerKernels::KeyOpacity},
};

std::vector<std::string> FastLevels() {
  std::vector<std::string> levels;
  for (const char* l : kKernelLevels)
    if (std::string(l) != "scalar" && KernelsForLevel(l)) levels.push_back(l);
  return levels;
}

// Random pixels whose alpha and colour bytes hit the extremes often, with some pixels equal to
// the key so that the key test takes both branches inside one SIMD step.
void FillRandom(std::mt19937& rng, Byte* p, size_t pixels, Cardinal key) {
  for (size_t i = 0; i < pixels; ++i) {
    Cardinal v = rng();
    switch (rng() % 8) {
      case 0: v |= 0xFF000000u; break;
      case 1: v &= 0x00FFFFFFu; break;
      case 2: v = (v & 0xFF000000u) | key; break;
      case 3: v = rng() % 2 ? 0xFFFFFFFFu : 0u; break;
      default: break;
    }
    std::memcpy(p + i * 4, &v, 4);
  }
}

TEST(Combiners, FastLevelsMatchTheScalarReferenceOnEveryOpacityWidthAndAlignment) {
  const auto levels = FastLevels();
  ASSERT_FALSE(levels.empty()) << "an x86-64 build always has SSE2";
  std::mt19937 rng(20261222);
  constexpr int kMaxWidth = 67;
  std::vector<Byte> src(kMaxWidth * 4 + 64), dstRef(kMaxWidth * 4 + 64), dstFast(kMaxWidth * 4 + 64);
  for (const auto& level : levels) {
    const TCombinerKernels& fast = *KernelsForLevel(level);
    for (const RowCase& rc : kRowCases) {
      for (int opacity = 0; opacity <= 255; ++opacity) {
        // Each opacity gets other widths and source and destination offsets (any byte address,
        // also off the 4-byte grid); every width 1..67 and every offset 0..63 (so every head
        // before a 64-byte boundary) comes round many times for each combiner.
        for (int round = 0; round < 4; ++round) {
          const int n = opacity * 4 + round;
          const int width = 1 + n % kMaxWidth;
          const int so = n % 64, dof = (n / 64 + n * 7) % 64;
          const Cardinal key = rng() & 0x00FFFFFFu;
          FillRandom(rng, src.data() + so, width, key);
          FillRandom(rng, dstRef.data() + dof, width, key);
          std::memcpy(dstFast.data(), dstRef.data(), dstRef.size());
          (ScalarKernels().*rc.Kernel)(src.data() + so, dstRef.data() + dof, width, Byte(opacity), key);
          (fast.*rc.Kernel)(src.data() + so, dstFast.data() + dof, width, Byte(opacity), key);
          ASSERT_EQ(0, std::memcmp(dstRef.data(), dstFast.data(), dstRef.size()))
              << level << " " << rc.Name << " opacity " << opacity << " width " << width
              << " offsets " << so << "/" << dof;
        }
      }
    }
  }
}

// Every source alpha against every opacity, so each weight of the alpha-times-opacity blend
// and each alpha of the plain alpha blend is met by the SIMD body, not only by its tail.
TEST(Combiners, FastBlendsMatchTheReferenceForEveryAlphaAndOpacity) {
  std::mt19937 rng(7);
  std::vector<Byte> src(256 * 4), dstRef(256 * 4), dstFast(256 * 4);
  for (const auto& level : FastLevels()) {
    const TCombinerKernels& fast = *KernelsForLevel(level);
    for (auto kernel : {&TCombinerKernels::Alpha, &TCombinerKernels::AlphaOpacity}) {
      for (int opacity = 0; opacity <= 255; ++opacity) {
        FillRandom(rng, src.data(), 256, 0);
        for (int a = 0; a < 256; ++a) src[a * 4 + 3] = Byte(a);
        FillRandom(rng, dstRef.data(), 256, 0);
        dstFast = dstRef;
        (ScalarKernels().*kernel)(src.data(), dstRef.data(), 256, Byte(opacity), 0);
        (fast.*kernel)(src.data(), dstFast.data(), 256, Byte(opacity), 0);
        ASSERT_EQ(dstRef, dstFast) << level << " opacity " << opacity;
      }
    }
  }
}

// Artwork-like rows: alpha only 0 or 255, in runs of every length and with a stray partial pixel,
// so whole SIMD steps see uniform weights (which the fast levels take a short way).
TEST(Combiners, FastAlphaBlendMatchesTheReferenceOnOpaqueAndClearPixels) {
  std::mt19937 rng(3);
  constexpr int kWidth = 200;
  std::vector<Byte> src(kWidth * 4), dstRef(kWidth * 4), dstFast(kWidth * 4);
  for (const auto& level : FastLevels()) {
    const TCombinerKernels& fast = *KernelsForLevel(level);
    for (int round = 0; round < 200; ++round) {
      FillRandom(rng, src.data(), kWidth, 0);
      FillRandom(rng, dstRef.data(), kWidth, 0);
      const int run = 1 + round % 24;
      for (int i = 0; i < kWidth; ++i) src[i * 4 + 3] = ((i / run) + round) % 2 ? 0xFF : 0x00;
      if (round % 5 == 0) src[(rng() % kWidth) * 4 + 3] = Byte(rng());  // one partial pixel
      // The alpha blend, and alpha times an opacity.
      const Byte opacity = Byte(rng());
      std::vector<Byte> withOpacityRef = dstRef, withOpacityFast = dstRef;
      dstFast = dstRef;
      ScalarKernels().Alpha(src.data(), dstRef.data(), kWidth, 255, 0);
      fast.Alpha(src.data(), dstFast.data(), kWidth, 255, 0);
      ASSERT_EQ(dstRef, dstFast) << level << " round " << round;
      ScalarKernels().AlphaOpacity(src.data(), withOpacityRef.data(), kWidth, opacity, 0);
      fast.AlphaOpacity(src.data(), withOpacityFast.data(), kWidth, opacity, 0);
      ASSERT_EQ(withOpacityRef, withOpacityFast) << level << " round " << round << " opacity " << int(opacity);
    }
  }
}

// Fixed values of the 256-divisor rule, checked on every level.
TEST(Combiners, BlendRuleDividesBy256AndKeepsDestinationAlpha) {
  struct Case {
    const char* Name;
    TRowKernel TCombinerKernels::*Kernel;
    Cardinal Src, Dst;
    Byte Opacity;
    Cardinal Key, Expected;
  };
  const Case cases[] = {
      {"alpha 255, colour 255 over 0", &TCombinerKernels::Alpha, 0xFFFFFFFFu, 0x11000000u, 255, 0, 0x11FEFEFEu},
      {"alpha 0 darkens", &TCombinerKernels::Alpha, 0x00000000u, 0x80FF01FFu, 255, 0, 0x80FE00FEu},
      {"opacity 0 still darkens", &TCombinerKernels::Opacity, 0xFFFFFFFFu, 0x22FF0180u, 0, 0, 0x22FE007Fu},
      {"alpha 255 opacity 128 weighs 127", &TCombinerKernels::AlphaOpacity, 0xFFFF0000u, 0x33000000u, 128, 0,
       0x337E0000u},
      {"copy keeps source alpha", &TCombinerKernels::Copy, 0x12345678u, 0xFFFFFFFFu, 255, 0, 0x12345678u},
      {"key writes alpha 0", &TCombinerKernels::Key, 0x80102030u, 0xFFFFFFFFu, 255, 0x00FF0000u, 0x00102030u},
      {"key skips equal colours, alpha ignored", &TCombinerKernels::Key, 0x80FF0000u, 0x01020304u, 255,
       0x00FF0000u, 0x01020304u},
      {"key opacity skips keyed pixel", &TCombinerKernels::KeyOpacity, 0x80FF0000u, 0x01020304u, 100,
       0x00FF0000u, 0x01020304u},
      {"key opacity blends and keeps alpha", &TCombinerKernels::KeyOpacity, 0x00FFFFFFu, 0x77000000u, 255,
       0x00FF0000u, 0x77FEFEFEu},
      {"alpha only keeps colour", &TCombinerKernels::AlphaOnly, 0x9A000000u, 0x10203040u, 255, 0, 0x9A203040u},
  };
  std::vector<std::string> levels = FastLevels();
  levels.insert(levels.begin(), "scalar");
  for (const auto& level : levels) {
    for (const Case& c : cases) {
      // Nine pixels, so the SIMD levels run both a body and a tail.
      std::vector<Cardinal> src(9, c.Src), dst(9, c.Dst);
      (KernelsForLevel(level)->*c.Kernel)(reinterpret_cast<const Byte*>(src.data()),
                                          reinterpret_cast<Byte*>(dst.data()), 9, c.Opacity, c.Key);
      for (Cardinal v : dst) ASSERT_EQ(c.Expected, v) << level << ": " << c.Name;
    }
  }
}

TEST(Combiners, RunRowsWalksTheBottomUpLayoutFromTopToBottom) {
  // A 3 x 4 source (rows bottom-up in memory) drawn whole into the top-left of a 5 x 4 target.
  std::vector<Cardinal> src(12), dst(20, 0);
  for (int i = 0; i < 12; ++i) src[i] = Cardinal(i + 1);
  const Byte* s = reinterpret_cast<const Byte*>(src.data() + 3 * 3);  // top row is memory row 3
  Byte* d = reinterpret_cast<Byte*>(dst.data() + 3 * 5);
  RunRows(ScalarKernels().Copy, s, d, 3 * 4 + 3 * 4, 3 * 4 + 5 * 4, 3, 4, 255, 0);
  for (int row = 0; row < 4; ++row)
    for (int x = 0; x < 5; ++x) EXPECT_EQ(x < 3 ? Cardinal(row * 3 + x + 1) : 0u, dst[row * 5 + x]);
}


// The suite also runs with VENEER_DISABLE set, so that drawing goes through the lower levels;
// those runs only mean something when the setting is obeyed.
TEST(Combiners, ActiveLevelIsTheBestOneTheEnvironmentLeavesOn) {
  const char* env = std::getenv("VENEER_DISABLE");
  const std::string disabled = "," + std::string(env ? env : "") + ",";
  std::string expected = "scalar";
  for (const char* level : kKernelLevels)
    if (KernelsForLevel(level) && disabled.find(std::string(",") + level + ",") == std::string::npos)
      expected = level;
  EXPECT_EQ(expected, ActiveKernels().Level) << "VENEER_DISABLE=" << (env ? env : "");
}

}  // namespace
}  // namespace veneer
