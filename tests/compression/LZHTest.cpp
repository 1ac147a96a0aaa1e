#include "compression/LZH.h"
#include "compression/LZHInternal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "support/SampleData.h"

namespace veneer {
namespace {

using sample::Bytes;

struct Encoded {
  Bytes code;
  Integer bytesRead = -1;
};

// How the test reader hands out the input: one byte a call, as the container's reader is
// described, everything asked for, or pieces of changing sizes up to what was asked.
enum class TDelivery { OneByte, AllAsked, Pieces };

Encoded Encode(const Bytes& in, bool plain = false, TLZH* coder = nullptr, TDelivery delivery = TDelivery::OneByte) {
  TLZH own;
  TLZH& lzh = coder ? *coder : own;
  Encoded e;
  size_t pos = 0;
  sample::Rng rng(5);
  (lzh.*(plain ? &TLZH::EncodePlain : &TLZH::Encode))(
      e.bytesRead,
      [&](void* buf, Word count, Word& got) {
        EXPECT_GE(count, 1);
        size_t n = std::min<size_t>(count, in.size() - pos);
        if (delivery == TDelivery::OneByte) n = std::min<size_t>(n, 1);
        if (delivery == TDelivery::Pieces && n > 0) n = 1 + rng.Below(unsigned(n));
        std::copy_n(in.begin() + long(pos), n, static_cast<Byte*>(buf));
        pos += n;
        got = Word(n);
      },
      [&](const void* buf, Word count, Word& put) {
        e.code.insert(e.code.end(), static_cast<const Byte*>(buf), static_cast<const Byte*>(buf) + count);
        put = count;
      });
  return e;
}

struct Decoded {
  Bytes out;
  Integer written = -1;
  size_t codeBytesAsked = 0;
  std::vector<std::pair<unsigned, unsigned>> symbols;  // symbol, position (0 for literals)
};

Decoded Decode(const Bytes& code, Integer originalSize, bool trace = false) {
  TLZH lzh;
  Decoded d;
  if (trace) lzh.SetSymbolTrace([&](unsigned s, unsigned p) { d.symbols.emplace_back(s, p); });
  d.written = lzh.Decode(
      originalSize,
      [&](void* buf, Word, Word& got) {
        got = d.codeBytesAsked < code.size() ? 1 : 0;
        if (got) *static_cast<Byte*>(buf) = code[d.codeBytesAsked];
        ++d.codeBytesAsked;
      },
      [&](const void* buf, Word count, Word& put) {
        d.out.insert(d.out.end(), static_cast<const Byte*>(buf), static_cast<const Byte*>(buf) + count);
        put = count;
      });
  return d;
}

Bytes Str(const std::string& s) { return Bytes(s.begin(), s.end()); }

TEST(LZH, SmallInputsCodeToTheirExactBytes) {
  // Byte 120 has the 8-bit code 00000100 in the initial tree; the empty input codes the
  // never-filled ring byte 0, whose code is the 9 bits 110001100.
  const Encoded x = Encode(Str("x"));
  EXPECT_EQ(x.code, Bytes{0x04});
  EXPECT_EQ(x.bytesRead, 1);
  const Encoded empty = Encode({});
  EXPECT_EQ(empty.code, (Bytes{0xC6, 0x00}));
  EXPECT_EQ(empty.bytesRead, 0);

  const Decoded none = Decode(empty.code, 0);
  EXPECT_EQ(none.written, 0);
  EXPECT_TRUE(none.out.empty());
  EXPECT_EQ(none.codeBytesAsked, 0u);
  EXPECT_EQ(Decode(x.code, 1).out, Str("x"));
}

TEST(LZH, MatchesAreCodedAsTheFormatDescribes) {
  struct Case {
    const char* name;
    Bytes input;
    std::vector<std::pair<unsigned, unsigned>> firstSymbols;
  };
  const Case cases[] = {
      // One literal, then 60-byte matches at distance 1, then a match of 19.
      {"200 bytes A", Bytes(200, 'A'), {{65, 0}, {313, 0}, {313, 0}, {313, 0}, {272, 0}}},
      // Leading spaces match the space-filled ring from the first symbol on.
      {"three spaces then text", Str("   xyz"), {{256, 0}, {'x', 0}, {'y', 0}, {'z', 0}}},
      // Of equally long candidates on the search path the nearest wins: the last "abcd" passes
      // the one 16 bytes back and then the one 6 bytes back, both matching 4 bytes.
      {"nearest of equal matches", Str("abcdXQRSTUabcdYWabcdZ"),
       {{'a', 0}, {'b', 0}, {'c', 0}, {'d', 0}, {'X', 0}, {'Q', 0}, {'R', 0}, {'S', 0}, {'T', 0},
        {'U', 0}, {257, 9}, {'Y', 0}, {'W', 0}, {257, 5}, {'Z', 0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Encoded e = Encode(c.input);
    Decoded d = Decode(e.code, Integer(c.input.size()), true);
    EXPECT_EQ(d.out, c.input);
    ASSERT_GE(d.symbols.size(), c.firstSymbols.size());
    d.symbols.resize(c.firstSymbols.size());
    EXPECT_EQ(d.symbols, c.firstSymbols);
  }
}

TEST(LZH, EveryPositionCodeRoundTrips) {
  // Copies from every distance 1..4096 reach all 64 prefix codes and all low bits.
  Bytes in = sample::Random(4096, 5);
  sample::Rng rng(6);
  for (unsigned distance = 1; distance <= 4096; distance += 1 + rng.Below(3)) {
    for (int k = 0; k < 4; ++k) in.push_back(in[in.size() - distance]);
    in.push_back(std::uint8_t(rng.Next()));
  }
  const Encoded e = Encode(in);
  const Decoded d = Decode(e.code, Integer(in.size()), true);
  ASSERT_EQ(d.out, in);
  std::set<unsigned> uppers;
  for (auto [symbol, position] : d.symbols)
    if (symbol >= 256) uppers.insert(position >> 6);
  EXPECT_EQ(uppers.size(), 64u);
}

// Round trips of every kind of data, with enough symbols that the model is rebuilt at root
// frequency 0x8000 several times; encoder and decoder must rebuild at the same symbol. The
// word-at-a-time dictionary search must give the bytes of the plain one.
TEST(LZH, RoundTripsAreExactAndDeterministic) {
  struct Case {
    const char* name;
    Bytes input;
  };
  Bytes skewed;  // few symbols with very uneven counts: deep trees, long codes
  sample::Rng rng(8);
  for (int i = 0; i < 300000; ++i) {
    const unsigned r = rng.Below(1u << 20);
    unsigned s = 0;
    while (s < 24 && (r >> s & 1)) ++s;
    skewed.push_back(std::uint8_t(s * 7));
  }
  const Case cases[] = {
      {"random", sample::Random(200000)},
      {"text", sample::Text(300000)},
      {"repetitive", sample::Repetitive(300000)},
      {"image", sample::ImagePayload(300, 240)},
      {"skewed", skewed},
      {"one byte", Bytes{0}},
      {"all byte values", [] { Bytes b; for (int i = 0; i < 256; ++i) b.push_back(std::uint8_t(i)); return b; }()},
  };
  TLZH reused;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Encoded e = Encode(c.input, false, &reused);
    EXPECT_EQ(e.bytesRead, Integer(c.input.size()));
    EXPECT_TRUE(Encode(c.input, false, &reused).code == e.code) << "one coder, same bytes again";
    EXPECT_TRUE(Encode(c.input, true).code == e.code) << "the plain twin agrees";
    const Decoded d = Decode(e.code, Integer(c.input.size()));
    EXPECT_EQ(d.written, Integer(c.input.size()));
    EXPECT_TRUE(d.out == c.input);
  }
}

// The encoder asks its reader for blocks; a reader that delivers less, down to one byte a call,
// must give the same code, and every byte delivered is coded.
TEST(LZH, EncoderCodesTheSameWhateverTheReaderDelivers) {
  for (const Bytes& in : {sample::Text(70000), sample::ImagePayload(90, 61), Bytes(5000, 'a'), Bytes{}}) {
    SCOPED_TRACE(std::to_string(in.size()) + " bytes");
    const Encoded one = Encode(in, false, nullptr, TDelivery::OneByte);
    for (TDelivery delivery : {TDelivery::AllAsked, TDelivery::Pieces}) {
      const Encoded e = Encode(in, false, nullptr, delivery);
      EXPECT_EQ(e.bytesRead, Integer(in.size()));
      EXPECT_TRUE(e.code == one.code);
    }
    EXPECT_EQ(Decode(one.code, Integer(in.size())).out, in);
  }
}

// The fast dictionary search keeps node slots, a key-order thread and fingers of its own; any
// slip in them changes a chosen match or the tree's shape, and with it the code bytes. Many small and medium inputs
// of every kind, including mixtures that switch between them, must code exactly as the plain
// search codes them.
TEST(LZH, FastSearchCodesEveryInputAsThePlainOne) {
  sample::Rng rng(77);
  auto piece = [&](unsigned kind, size_t size) -> Bytes {
    const std::uint64_t seed = rng.Next();
    switch (kind) {
      case 0: return sample::Random(size, seed);
      case 1: return sample::Text(size, seed);
      case 2: return sample::Repetitive(size, seed);
      case 3: {
        const unsigned width = 8 + rng.Below(120);
        Bytes b = sample::ImagePayload(width, unsigned(size / (4 * width)) + 1, seed);
        b.resize(std::min(b.size(), size));
        return b;
      }
      case 4: return Bytes(size, std::uint8_t(rng.Below(3) == 0 ? ' ' : rng.Next()));
      default: {  // few symbols: long equal prefixes, frequent full-length matches and ties
        Bytes b(size);
        for (auto& c : b) c = std::uint8_t('a' + rng.Below(2 + kind - 5));
        return b;
      }
    }
  };
  for (int n = 0; n < 120; ++n) {
    Bytes in;
    const unsigned pieces = 1 + rng.Below(4);
    for (unsigned k = 0; k < pieces; ++k) {
      const Bytes p = piece(rng.Below(8), 1 + rng.Below(n < 60 ? 300 : 20000));
      in.insert(in.end(), p.begin(), p.end());
    }
    SCOPED_TRACE("input " + std::to_string(n) + ", " + std::to_string(in.size()) + " bytes");
    const Encoded fast = Encode(in);
    ASSERT_TRUE(fast.code == Encode(in, true).code);
    ASSERT_EQ(Decode(fast.code, Integer(in.size())).out, in);
  }
  // Long enough to move between smooth pixels, where the walk along the key order mostly ends
  // next to its start, and text and noise, where it often gives up and the root walk takes over.
  Bytes mixed;
  for (const Bytes& part : {sample::ImagePayload(256, 200), sample::Text(150000), sample::ImagePayload(97, 300, 5),
                            sample::Random(30000), sample::ImagePayload(256, 120, 6)})
    mixed.insert(mixed.end(), part.begin(), part.end());
  const Encoded fast = Encode(mixed);
  EXPECT_TRUE(fast.code == Encode(mixed, true).code);
  EXPECT_EQ(Decode(fast.code, Integer(mixed.size())).out, mixed);
}

// An input shorter than 119 bytes leaves the ring's mirror of its start partly at zero while
// the ring there holds spaces, so keys that run past the input's end read different bytes on
// either side of the ring's end. Zeros make those keys agree with the mirror for long.
TEST(LZH, FastSearchCodesShortInputsThatReachTheRingsEndAsThePlainOne) {
  for (const std::string& lead : {std::string(), std::string("abcdXQRSTUabcdYWabcd"), std::string(40, ' ')}) {
    for (size_t size = lead.size() + 1; size <= 130; ++size) {
      for (const Byte fill : {Byte(0), Byte(' ')}) {
        Bytes in = Str(lead);
        in.resize(size, fill);
        if (size > lead.size() + 30) in[lead.size() + 30] = 'Z';
        SCOPED_TRACE(std::to_string(lead.size()) + " lead bytes, " + std::to_string(size) + " bytes, fill " +
                     std::to_string(fill));
        const Encoded fast = Encode(in);
        ASSERT_TRUE(fast.code == Encode(in, true).code);
        ASSERT_EQ(Decode(fast.code, Integer(in.size())).out, in);
      }
    }
  }
}

TEST(LZH, TruncatedCodeStreamStopsDecodingInsteadOfExpandingFiller) {
  const Bytes in = sample::Text(20000);
  const Encoded e = Encode(in);
  for (size_t keep : {size_t(0), size_t(1), e.code.size() / 2, e.code.size() - 1}) {
    SCOPED_TRACE("keep " + std::to_string(keep));
    const Bytes cut(e.code.begin(), e.code.begin() + long(keep));
    const Decoded d = Decode(cut, Integer(in.size()));
    EXPECT_LT(d.written, Integer(in.size()));
    ASSERT_LE(d.out.size(), in.size());
    EXPECT_TRUE(std::equal(d.out.begin(), d.out.end(), in.begin()));
  }
  // Asking for more than was coded also stops at the end of the stream.
  const Decoded more = Decode(e.code, Integer(in.size()) * 100);
  EXPECT_LT(more.written, Integer(in.size()) + 200);
}

// The fast decoder walks the tree through prefix entries that it rewrites as the model moves
// subtrees, updates along the walked path and copies matches a word at a time through a
// straight window; it must write exactly what the plain decoder writes, for any code bytes:
// well-formed streams of every kind (the skewed one moves subtrees near the root often, the
// long ones rebuild the model), the same streams with flipped bits or cut short, and noise. It
// must also take the same code bytes (what it reads ahead and leaves unread aside), which the
// container's check for bytes past the last symbol relies on. The reader hands out pieces of
// what it is asked for.
TEST(LZH, FastDecoderWritesWhatThePlainOneWrites) {
  auto decode = [](const Bytes& code, Integer size, bool plain) {
    TLZH lzh;
    Decoded d;
    sample::Rng rng(size);
    auto get = [&](void* buf, Word count, Word& got) {
      const size_t left = code.size() - std::min(d.codeBytesAsked, code.size());
      const size_t n = std::min<size_t>(left, 1 + rng.Below(count));
      std::copy_n(code.begin() + long(d.codeBytesAsked), n, static_cast<Byte*>(buf));
      d.codeBytesAsked += n;
      got = Word(n);
    };
    auto put = [&](const void* buf, Word count, Word& put) {
      d.out.insert(d.out.end(), static_cast<const Byte*>(buf), static_cast<const Byte*>(buf) + count);
      put = count;
    };
    d.written = plain ? lzh.DecodePlain(size, get, put) : lzh.Decode(size, get, put);
    d.codeBytesAsked -= size_t(lzh.UnreadCodeBytes());  // what was taken of it
    return d;
  };
  Bytes skewed;
  sample::Rng rng(31);
  for (int i = 0; i < 200000; ++i) {
    const unsigned r = rng.Below(1u << 20);
    unsigned s = 0;
    while (s < 20 && (r >> s & 1)) ++s;
    skewed.push_back(std::uint8_t(s * 5));
  }
  Bytes runs;  // copies from one to sixteen bytes back, the nearest ones repeating themselves
  for (unsigned k = 0; runs.size() < 60000; ++k)
    for (unsigned n = 0; n < 70; ++n) runs.push_back(std::uint8_t(runs.size() % (1 + k % 16) + k));
  std::vector<std::pair<std::string, Bytes>> inputs = {
      {"text", sample::Text(120000)},    {"image", sample::ImagePayload(200, 150)},
      {"random", sample::Random(30000)}, {"skewed", skewed},
      {"runs", runs},                    {"repetitive", sample::Repetitive(90000)},
      {"empty", {}},
  };
  for (const auto& [name, in] : inputs) {
    const Bytes code = Encode(in).code;
    std::vector<std::pair<std::string, Bytes>> streams = {{"whole", code}};
    if (!code.empty()) {
      streams.emplace_back("cut", Bytes(code.begin(), code.begin() + long(code.size() / 3)));
      Bytes flipped = code;
      for (unsigned k = 0; k < 4; ++k) flipped[rng.Below(unsigned(flipped.size()))] ^= Byte(1u << rng.Below(8));
      streams.emplace_back("flipped", flipped);
    }
    for (const auto& [damage, stream] : streams) {
      SCOPED_TRACE(name + ", " + damage);
      const Decoded plain = decode(stream, Integer(in.size()), true);
      const Decoded fast = decode(stream, Integer(in.size()), false);
      EXPECT_EQ(fast.written, plain.written);
      EXPECT_EQ(fast.codeBytesAsked, plain.codeBytesAsked);
      EXPECT_TRUE(fast.out == plain.out);
      if (damage == "whole") {
        EXPECT_TRUE(fast.out == in);
      }
    }
  }
  // Noise decodes to one symbol per few bits: the longest of these crosses the frequency limit
  // more than a dozen times, each rebuild from a different tree.
  for (unsigned seed = 0; seed < 41; ++seed) {
    SCOPED_TRACE("noise " + std::to_string(seed));
    const bool longest = seed == 40;
    const Bytes noise = sample::Random(longest ? 400000 : 1 + seed * 97, seed + 100);
    const Integer size = longest ? 1 << 22 : 50000;
    const Decoded plain = decode(noise, size, true), fast = decode(noise, size, false);
    EXPECT_EQ(fast.written, plain.written);
    EXPECT_EQ(fast.codeBytesAsked, plain.codeBytesAsked);
    EXPECT_TRUE(fast.out == plain.out);
  }
}

// The model's update (with its eight-at-a-time search for the last node of a count) and its
// rebuild (a merge instead of an insertion sort) must leave the very tables the format's step
// by step update does, after every rebuild and at the end. The symbol streams cross the
// frequency limit many times: a skewed one, an even one, one symbol over and over, and phases
// that change which symbols are frequent, which moves nodes across the whole tree.
TEST(LZH, ModelUpdateAndRebuildLeaveTheTablesOfTheStepByStepOnes) {
  using namespace detail;
  auto same = [](const TTables& a, const TTables& b) {
    return std::equal(std::begin(a.Freq), std::end(a.Freq), std::begin(b.Freq)) &&
           std::equal(std::begin(a.HuffChild), std::end(a.HuffChild), std::begin(b.HuffChild)) &&
           std::equal(std::begin(a.HuffParent), std::begin(a.HuffParent) + kNodeCount + kSymbolCount,
                      std::begin(b.HuffParent));
  };
  sample::Rng rng(77);
  const std::vector<std::pair<std::string, std::function<unsigned(unsigned)>>> streams = {
      {"skewed", [&](unsigned) { return std::min(unsigned(__builtin_ctz(rng.Below(1u << 24) | 1u << 23)) * 13, kSymbolCount - 1); }},
      {"even", [&](unsigned) { return rng.Below(kSymbolCount); }},
      {"one", [](unsigned) { return 313u; }},
      {"phases", [&](unsigned i) { return (i / 5000 * 37 + rng.Below(8 + i / 20000 % 5 * 40)) % kSymbolCount; }},
  };
  for (const auto& [name, next] : streams) {
    SCOPED_TRACE(name);
    const auto plain = std::make_unique<TTables>(), fast = std::make_unique<TTables>();
    StartModel(*plain);
    StartModel(*fast);
    unsigned rebuilds = 0;
    for (unsigned i = 0; i < 600000; ++i) {
      const unsigned symbol = next(i);
      const bool rebuilding = plain->Freq[kRootNode] == kMaxFreq;
      UpdateModelPlain(*plain, symbol);
      UpdateModel(*fast, symbol);
      if (rebuilding) {
        ++rebuilds;
        ASSERT_TRUE(same(*plain, *fast)) << "after rebuild " << rebuilds;
      }
    }
    EXPECT_TRUE(same(*plain, *fast));
    EXPECT_GT(rebuilds, 20u);
  }
}

// Pieces, workers and a coder thread of its own share the encoding out; none of them may change
// one code byte. The pieces here are the smallest there are, so the inputs cross many piece
// starts: in long runs of one byte (whose keys replace each other), in text, pixels and noise,
// and with the input's end (whose last 60 positions read no new byte) just before, at and just
// after a piece's start.
TEST(LZH, SharedEncodingCodesAsOneThreadDoes) {
  using detail::TEncodeThreads;
  const TEncodeThreads sharings[] = {
      {0, 8192, 8192, 1, false},  // the calling thread works every piece itself
      {1, 8192, 8192, 2, false},
      {3, 8192, 16384, 4, true},  // pieces that grow to twice the first
      {2, 8192, 8192, 1, true},
      {1, 8192, 8192, 2, true, 40000},  // shorter inputs are read in pieces, then coded in one pass
  };
  std::vector<std::pair<std::string, Bytes>> inputs;
  Bytes runs(30000, 'a');
  runs.insert(runs.end(), 20000, 0);
  runs[12345] = 'b';
  inputs.emplace_back("runs", runs);
  inputs.emplace_back("text", sample::Text(100000));
  inputs.emplace_back("pixels", sample::ImagePayload(140, 100));
  inputs.emplace_back("noise", sample::Random(30000));
  for (const size_t size : {size_t(8192), size_t(8193), size_t(16384 + 1), size_t(16384 + 59), size_t(16384 + 60),
                            size_t(16384 + 61), size_t(3 * 8192)}) {
    inputs.emplace_back(std::to_string(size) + " bytes", sample::Text(size, size));
  }
  for (const auto& [name, in] : inputs) {
    SCOPED_TRACE(name);
    TLZH alone;
    alone.SetThreads(1);
    const Encoded one = Encode(in, false, &alone, TDelivery::AllAsked);
    if (in.size() <= 30000) {
      ASSERT_TRUE(one.code == Encode(in, true, nullptr, TDelivery::AllAsked).code);
    }
    for (const TEncodeThreads& sharing : sharings) {
      SCOPED_TRACE(std::to_string(sharing.Workers) + " workers");
      Encoded shared;
      size_t pos = 0;
      sample::Rng rng(3);
      shared.bytesRead = detail::LzhEncode(
          [&](void* buf, Word count, Word& got) {
            size_t n = std::min<size_t>(count, in.size() - pos);
            if (n > 0) n = 1 + rng.Below(unsigned(n));
            std::copy_n(in.begin() + long(pos), n, static_cast<Byte*>(buf));
            pos += n;
            got = Word(n);
          },
          [&](const void* buf, Word count, Word& put) {
            shared.code.insert(shared.code.end(), static_cast<const Byte*>(buf), static_cast<const Byte*>(buf) + count);
            put = count;
          },
          sharing);
      EXPECT_EQ(shared.bytesRead, Integer(in.size()));
      ASSERT_TRUE(shared.code == one.code);
    }
  }
}

// A failing reader or writer stops a shared-out encoding with its own exception, wherever it
// fails, and leaves no thread behind that would touch the caller's data afterwards.
TEST(LZH, SharedEncodingStopsAtAFailingReaderOrWriter) {
  const Bytes in = sample::Text(200000);
  const detail::TEncodeThreads sharing{3, 8192, 8192, 4, true};
  for (const size_t failAt : {size_t(100), size_t(9000), size_t(60000), size_t(150000)}) {
    SCOPED_TRACE("fail at " + std::to_string(failAt));
    size_t pos = 0, written = 0;
    auto get = [&](void* buf, Word count, Word& got) {
      const size_t n = std::min<size_t>(count, in.size() - pos);
      std::copy_n(in.begin() + long(pos), n, static_cast<Byte*>(buf));
      pos += n;
      got = Word(n);
    };
    auto failingGet = [&](void* buf, Word count, Word& got) {
      if (pos >= failAt) throw EReadError("read failed");
      get(buf, count, got);
    };
    auto failingPut = [&](const void*, Word count, Word& put) {
      written += count;
      if (written >= failAt / 4) throw EWriteError("disk full");
      put = count;
    };
    auto put = [&](const void*, Word count, Word& n) { n = count; };
    EXPECT_THROW(detail::LzhEncode(failingGet, put, sharing), EReadError);
    pos = 0;
    EXPECT_THROW(detail::LzhEncode(get, failingPut, sharing), EWriteError);
  }
  const Encoded e = Encode(in);
  EXPECT_EQ(Decode(e.code, Integer(in.size())).out, in);
}

TEST(LZH, CallbackExceptionsPassThrough) {
  TLZH lzh;
  Integer read = 0;
  const Bytes in = sample::Text(5000);
  size_t pos = 0;
  auto get = [&](void* buf, Word, Word& got) {
    got = pos < in.size() ? 1 : 0;
    if (got) *static_cast<Byte*>(buf) = in[pos++];
  };
  auto failingPut = [&](const void*, Word, Word&) { throw EWriteError("disk full"); };
  EXPECT_THROW(lzh.Encode(read, get, failingPut), EWriteError);
  // The object is reusable after the failure.
  pos = 0;
  const Encoded e = Encode(in);
  EXPECT_EQ(Decode(e.code, Integer(in.size())).out, in);
}

}  // namespace
}  // namespace veneer
