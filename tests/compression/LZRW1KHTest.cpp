/*
 * Checks the LZRW1/KH block coder one block at a time: against hand-worked bytes, against its
 * plain twins and by round trip. A block opens with a flag byte: 0x80 means the data follows
 * unchanged, 0x40 means control words of 16 bits, high byte first, each governing up to 16 items.
 * Read from the top bit down, a clear bit stands for a literal and a set one for a copy or a run.
 * One TLZR serves many blocks in a row, so nothing kept from an earlier block may change a later
 * result.
 */
#include "compression/LZRW1KH.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/SampleData.h"

namespace veneer {
namespace {

using sample::Bytes;

// The coder demands CompressSlack bytes of room beyond the input, however short the code turns
// out. The returned code length then trims the buffer, so callers can compare whole vectors.
Bytes Compress(TLZR& lzr, const Bytes& in) {
  Bytes out(in.size() + TLZR::CompressSlack);
  out.resize(lzr.CompressBlock(in, out));
  return out;
}

Bytes Repeat(size_t n, std::uint8_t b) { return Bytes(n, b); }
Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(LZRW1KH, CompressesTheFormatExamplesToTheirExactBytes) {
  struct Case {
    const char* name;
    Bytes input;
    Bytes expected;
  };
  // A copy takes two bytes: 12 bits of distance, then the length minus 3 in 4 bits, so 00 1B is
  // distance 1, length 14. Distance 0 marks a run, which holds its length minus 16 and then the
  // byte: 0F EF is 4079 + 16 = 4095 and 03 79 is 889 + 16 = 905, together 5000. Stopping at 4095
  // keeps the top nibble of the count at 0, where the low distance bits would be. In the last case
  // 01 1E is distance 17, length 17.
  const Case cases[] = {
      {"empty block is a lone stored flag", {}, {0x80}},
      {"one byte is stored", Str("x"), {0x80, 'x'}},
      {"three bytes are stored", Str("aaa"), {0x80, 'a', 'a', 'a'}},
      {"runs stop at 4095", Repeat(5000, 'a'),
       {0x40, 0xC0, 0x00, 0x00, 0x0F, 0xEF, 0x61, 0x00, 0x03, 0x79, 0x61}},
      {"15 equal bytes are a literal and a copy", Repeat(15, 'q'), {0x40, 0x40, 0x00, 'q', 0x00, 0x1B}},
      {"16 equal bytes are one run", Repeat(16, 'q'), {0x40, 0x80, 0x00, 0x00, 0x00, 0x00, 'q'}},
      // 17 literals fill a group, so the 17th starts a second control word.
      {"second control word", Str("abcdefghijklmnopqabcdefghijklmnopq"),
       {0x40, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', 'j', 'k', 'l', 'm', 'n', 'o',
        'p', 0x40, 0x00, 'q', 0x01, 0x1E}},
  };
  TLZR lzr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Compress(lzr, c.input), c.expected);
    Bytes plain(c.input.size() + TLZR::CompressSlack);
    plain.resize(lzr.CompressBlockPlain(c.input, plain));
    EXPECT_EQ(plain, c.expected);
  }
}

TEST(LZRW1KH, IncompressibleBlockIsStoredBehindItsFlag) {
  TLZR lzr;
  const Bytes in = sample::Random(TLZR::BlockSize);
  const Bytes out = Compress(lzr, in);
  // 32768 data bytes and the flag, which makes 32769 the length of the longest valid block.
  ASSERT_EQ(out.size(), 32769u);
  EXPECT_EQ(out[0], 0x80);
  EXPECT_TRUE(std::equal(in.begin(), in.end(), out.begin() + 1));
}

TEST(LZRW1KH, DecompressingTinyBlocksYieldsNothing) {
  TLZR lzr;
  Bytes dest(TLZR::BlockSize);
  EXPECT_EQ(lzr.DecompressBlock({}, dest), 0);
  const Bytes flagOnly{0x80};
  EXPECT_EQ(lzr.DecompressBlock(flagOnly, dest), 0);
  // The clear control bits announce 16 literals, yet none has to follow: a block may end after any
  // complete item or control word.
  const Bytes controlOnly{0x40, 0x00, 0x00};
  EXPECT_EQ(lzr.DecompressBlock(controlOnly, dest), 0);
}

// Bytes behind the block must not change its code: a position near the end starts no copy
// and the run test stops at the block's end.
TEST(LZRW1KH, BytesBehindTheBlockNeverInfluenceTheOutput) {
  TLZR lzr;
  const Bytes base = Str("xyzxyzxyzxyQQQQQQQQQQQQQQQQQQ");
  for (size_t cut = 0; cut <= base.size(); ++cut) {
    // Both calls get the same cut bytes, but behind the second lie three more Q. When the cut
    // falls among the Qs, a run test that looked past the end would count them and change the
    // code.
    Bytes a(base.begin(), base.begin() + long(cut)), withTail = a;
    withTail.insert(withTail.end(), {'Q', 'Q', 'Q', 'x', 'y', 'z'});
    Bytes outA(cut + TLZR::CompressSlack), outB(cut + TLZR::CompressSlack);
    outA.resize(lzr.CompressBlock(a, outA));
    outB.resize(lzr.CompressBlock(std::span(withTail).first(cut), outB));
    EXPECT_EQ(outA, outB) << "cut " << cut;
  }
}

// The word-at-a-time coder against its byte-at-a-time twin, on every kind of data and on the
// sizes around the store decision, the group boundaries and the run and copy limits.
TEST(LZRW1KH, FastAndPlainCodersAgreeAndRoundTrip) {
  std::vector<Bytes> inputs;
  // Random input of 32768 bytes has to be stored, 17 to 19 literals cross into a second control
  // word, and 4111 equal bytes are a run of 4095 plus 16, the shortest run there is.
  for (size_t size : {1u, 2u, 3u, 4u, 17u, 18u, 19u, 100u, 4095u, 4096u, 4097u, 4111u, 32767u, 32768u}) {
    inputs.push_back(sample::Random(size, size));
    inputs.push_back(sample::Text(size, size));
    inputs.push_back(sample::Repetitive(size, size));
    inputs.push_back(Repeat(size, 0x20));
  }
  const Bytes image = sample::ImagePixels(256, 200);
  for (size_t off = 0; off + TLZR::BlockSize <= image.size(); off += TLZR::BlockSize)
    inputs.emplace_back(image.begin() + long(off), image.begin() + long(off + TLZR::BlockSize));
  sample::Rng rng(9);
  for (int i = 0; i < 200; ++i) {
    // Mixtures of runs, short repeats and noise exercise the run/copy/literal decisions.
    Bytes mix;
    const size_t size = 1 + rng.Below(TLZR::BlockSize);
    // Distances up to 5000 go past the 4095 that 12 bits can hold, and repeats of up to 30 bytes
    // go past the longest copy of 18, so the coder must also turn down or split candidates. A
    // repeat longer than its distance reads bytes it has just appended.
    while (mix.size() < size) {
      switch (rng.Below(4)) {
        case 0: mix.insert(mix.end(), 1 + rng.Below(40), std::uint8_t(rng.Below(3))); break;
        case 1: if (mix.size() > 8) { size_t back = 1 + rng.Below(unsigned(std::min<size_t>(mix.size(), 5000))); size_t n = 1 + rng.Below(30); for (size_t k = 0; k < n; ++k) mix.push_back(mix[mix.size() - back]); } break;
        default: mix.push_back(std::uint8_t(rng.Next())); break;
      }
    }
    // The last run or repeat can overshoot the chosen size.
    mix.resize(size);
    inputs.push_back(std::move(mix));
  }

  TLZR lzr;
  for (size_t n = 0; n < inputs.size(); ++n) {
    const Bytes& in = inputs[n];
    SCOPED_TRACE("input " + std::to_string(n) + " of " + std::to_string(in.size()) + " bytes");
    const Bytes fast = Compress(lzr, in);
    Bytes plain(in.size() + TLZR::CompressSlack);
    plain.resize(lzr.CompressBlockPlain(in, plain));
    ASSERT_EQ(fast, plain);
    // Storing is the fallback, so the flag is the largest possible growth.
    ASSERT_LE(fast.size(), in.size() + 1);

    // The 16 spare bytes give wide copies room to write past the data, so only the first in.size()
    // bytes are compared.
    Bytes back(TLZR::BlockSize + 16, 0xEE);
    const Word got = lzr.DecompressBlock(fast, back);
    ASSERT_EQ(got, in.size());
    ASSERT_TRUE(std::equal(in.begin(), in.end(), back.begin()));
    // An exactly sized destination works too (no room for the word copies at the end).
    Bytes exact(in.size());
    ASSERT_EQ(lzr.DecompressBlock(fast, exact), in.size());
    ASSERT_EQ(exact, in);
    Bytes plainBack(in.size());
    ASSERT_EQ(lzr.DecompressBlockPlain(fast, plainBack), in.size());
    ASSERT_EQ(plainBack, in);
  }
}

TEST(LZRW1KH, DamagedBlocksAreRejectedWithoutTouchingMemoryOutsideTheBuffers) {
  // Eight of these runs make 32760 bytes and still fit a block; the ninth crosses 32768. The
  // control word FF FF marks 16 items, of which nine are present.
  Bytes manyRuns{0x40, 0xFF, 0xFF};  // nine runs of 4095 bytes would make 36855
  for (int i = 0; i < 9; ++i) manyRuns.insert(manyRuns.end(), {0x00, 0x0F, 0xEF, 0x61});
  // The flag and 32769 data bytes, one more than a block may hold.
  Bytes storedTooLong(32770, 0x11);
  storedTooLong[0] = 0x80;
  struct Case {
    const char* name;
    Bytes block;
  };
  // In the second case 00 20 asks for distance 2 when only one byte has been written. In the last
  // one 16 literals use up the first control word and a single byte is left where the next needs
  // two.
  const Case cases[] = {
      {"copy from before the block", {0x40, 0x80, 0x00, 0x00, 0x10}},
      {"copy reaching one byte too far back", {0x40, 0x40, 0x00, 'a', 0x00, 0x20}},
      {"expands past 32768 bytes", manyRuns},
      {"stored block over 32768 bytes", storedTooLong},
      {"copy item cut short", {0x40, 0x40, 0x00, 'a', 0x00}},
      {"run item cut short", {0x40, 0x80, 0x00, 0x00, 0x00, 0x10}},
      {"control word cut short", {0x40, 0x00, 0x00, 'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i',
                                  'j', 'k', 'l', 'm', 'n', 'o', 'p', 0x00}},
  };
  TLZR lzr;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Bytes dest(TLZR::BlockSize);
    EXPECT_EQ(lzr.DecompressBlock(c.block, dest), TLZR::BlockDamaged);
    EXPECT_EQ(lzr.DecompressBlockPlain(c.block, dest), TLZR::BlockDamaged);
  }
  // A destination smaller than the block's expansion is damage too, never an overflow.
  TLZR small;
  const Bytes block = Compress(small, Repeat(5000, 'a'));
  Bytes dest(4999);
  EXPECT_EQ(small.DecompressBlock(block, dest), TLZR::BlockDamaged);
}

TEST(LZRW1KH, FastAndPlainDecodersAgreeOnArbitraryBytes) {
  TLZR lzr;
  sample::Rng rng(77);
  for (int i = 0; i < 3000; ++i) {
    Bytes block = sample::Random(2 + rng.Below(600), 1000 + i);
    // Half of the blocks get the flag for compressed data, the others any byte at all, so the
    // decoders must also agree on how they treat unknown flags.
    block[0] = rng.Below(2) ? 0x40 : std::uint8_t(rng.Next());
    // Bias towards small offsets so that many copies are valid.
    for (size_t k = 3; k < block.size(); k += 2) block[k] &= std::uint8_t(rng.Below(2) ? 0x00 : 0xFF);
    Bytes fast(TLZR::BlockSize + 16), plain(TLZR::BlockSize + 16);
    const Word a = lzr.DecompressBlock(block, fast);
    const Word b = lzr.DecompressBlockPlain(block, plain);
    ASSERT_EQ(a, b) << "block " << i;
    // For a damaged block only the verdict has to match; what either decoder wrote before noticing
    // is left open.
    if (a != TLZR::BlockDamaged) {
      ASSERT_TRUE(std::equal(plain.begin(), plain.begin() + a, fast.begin()));
    }
  }
}

TEST(LZRW1KH, RejectsBlocksTooLargeForTheBuffers) {
  TLZR lzr;
  // The output buffer is large enough here, so the block length alone causes the exception; below,
  // the input is fine and the buffer is one byte short.
  const Bytes big(TLZR::BlockSize + 1);
  Bytes out(big.size() + TLZR::CompressSlack);
  EXPECT_THROW(lzr.CompressBlock(big, out), ELzrw1KHCompressor);
  const Bytes in(100);
  Bytes tight(100 + TLZR::CompressSlack - 1);
  EXPECT_THROW(lzr.CompressBlock(in, tight), ELzrw1KHCompressor);
}

}  // namespace
}  // namespace veneer
