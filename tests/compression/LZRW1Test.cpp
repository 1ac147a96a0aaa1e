/*
 * Drives the Tlzrw1 component through memory streams and checks the container it writes and reads.
 * A container is a 12-byte header of three little-endian numbers (tag, original size, total size
 * with the header), followed by one LZH code stream or by LZRW1/KH blocks, each behind a two-byte
 * length. The helpers build, take apart and damage such containers, and stream subclasses log
 * reads or fail on demand. Callers set the streams and the mode before Compress or Decompress, and
 * one component may run several operations one after another. The last tests cover its
 * registration and the properties it stores.
 */
#include "compression/LZRW1.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "compression/CompressionClasses.h"
#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "platform/core/TypInfo.h"
#include "support/SampleData.h"

namespace veneer {
namespace {

using sample::Bytes;

// Each byte is widened to Cardinal before the shift, so a top byte of 0x80 or more cannot reach
// the sign bit of an int. The caller must make sure that four bytes exist at the offset.
Cardinal LE32(const Bytes& b, size_t at) {
  return Cardinal(b[at]) | Cardinal(b[at + 1]) << 8 | Cardinal(b[at + 2]) << 16 | Cardinal(b[at + 3]) << 24;
}

Bytes Contents(const TMemoryStream& s) { return Bytes(s.Bytes().begin(), s.Bytes().end()); }

// The output starts out empty, so the stream's whole content is the container. The optional result
// receives the total that Compress returns.
Bytes CompressBytes(const Bytes& in, TCompressMode mode, Integer* result = nullptr) {
  TMemoryStream input(in), output;
  Tlzrw1 z(nullptr);
  z.SetInputStream(&input);
  z.SetOutputStream(&output);
  z.SetCompressMode(mode);
  const Integer total = z.Compress();
  if (result) *result = total;
  // The header's total is known only after the data has been written, so the stream must be back
  // at its end when Compress returns, ready for whatever the caller appends.
  EXPECT_EQ(output.Position(), output.Size());
  return Contents(output);
}

// Decompress returns the number of bytes written, which must match what really arrived in the
// output.
Bytes DecompressBytes(const Bytes& container) {
  TMemoryStream input(container), output;
  Tlzrw1 z(nullptr);
  z.SetInputStream(&input);
  z.SetOutputStream(&output);
  const Integer n = z.Decompress();
  EXPECT_EQ(n, output.Size());
  return Contents(output);
}

// The LZRW1/KH block lengths of a container.
std::vector<Word> BlockLengths(const Bytes& c) {
  // Starts behind the 12-byte header and hops from length to length, low byte first: a length of 1
  // moves on by 3. It makes sense for LZRW1/KH containers only, since LZH code has no lengths in
  // it.
  std::vector<Word> lengths;
  for (size_t at = 12; at + 2 <= c.size();) {
    const Word n = Word(c[at] | c[at + 1] << 8);
    lengths.push_back(n);
    at += 2 + n;
  }
  return lengths;
}

TEST(Lzrw1, EmptyInputWithTheFastMethodIsAFifteenByteContainer) {
  Integer total = 0;
  const Bytes c = CompressBytes({}, cmFast, &total);
  // 12 header bytes, the block length 1 and the lone stored flag 0x80 make 15, the number in the
  // total field. Even an empty input gets one block.
  EXPECT_EQ(c, (Bytes{'W', 'R', 'Z', 'L', 0, 0, 0, 0, 15, 0, 0, 0, 0x01, 0x00, 0x80}));
  EXPECT_EQ(total, 15);
  EXPECT_TRUE(DecompressBytes(c).empty());
}

TEST(Lzrw1, InputOfWholeBlocksEndsWithAnEmptyBlock) {
  const Bytes in = sample::Text(65536);
  const Bytes c = CompressBytes(in, cmFast);
  EXPECT_EQ(LE32(c, 0), TLzrw1Header::TagLZRW1);
  EXPECT_EQ(LE32(c, 4), 65536u);
  EXPECT_EQ(LE32(c, 8), c.size());
  const std::vector<Word> lengths = BlockLengths(c);
  // 65536 bytes fill two blocks of 32768 exactly, and the third length belongs to the empty block
  // that closes the container.
  ASSERT_EQ(lengths.size(), 3u);
  EXPECT_EQ(Bytes(c.end() - 3, c.end()), (Bytes{0x01, 0x00, 0x80}));
  EXPECT_EQ(DecompressBytes(c), in);
}

TEST(Lzrw1, GoodMethodWrapsOneLzhCodeStream) {
  const Bytes c = CompressBytes({'x'}, cmGood);
  // No block length stands between header and code: 12 bytes and the single code byte 0x04 give
  // the total of 13.
  EXPECT_EQ(c, (Bytes{'!', 'H', 'Z', 'L', 1, 0, 0, 0, 13, 0, 0, 0, 0x04}));
  EXPECT_EQ(DecompressBytes(c), Bytes{'x'});
}

// Containers of both methods expand to their input, whatever was in front of them in the
// output stream and whatever follows them in the input stream.
TEST(Lzrw1, RoundTripsOfEveryKindOfData) {
  struct Case {
    const char* name;
    Bytes input;
  };
  // The input of 32769 bytes leaves a second block with a single byte in it.
  const Case cases[] = {
      {"image 3 MiB", sample::ImagePayload(1024, 768)},
      {"text 2 MiB", sample::Text(2 << 20)},
      {"random", sample::Random(300000)},
      {"repetitive", sample::Repetitive(500000)},
      {"block and a byte", sample::Text(32769)},
      {"one byte", Bytes{0x00}},
      {"empty", Bytes{}},
  };
  for (const Case& c : cases) {
    for (TCompressMode mode : {cmGood, cmFast}) {
      SCOPED_TRACE(std::string(c.name) + (mode == cmGood ? " LZH" : " LZRW1/KH"));
      TMemoryStream input(c.input), packed;
      // Three bytes already in the output shift the container away from position 0. An absolute
      // position used for completing the header would overwrite them, and a total that counted
      // them would be 3 too large.
      const Bytes prefix{1, 2, 3};
      packed.WriteBuffer(prefix);
      Tlzrw1 z(nullptr);
      z.SetInputStream(&input);
      z.SetOutputStream(&packed);
      z.SetCompressMode(mode);
      const Integer total = z.Compress();
      ASSERT_EQ(packed.Size(), 3 + total);
      const Bytes container(packed.Bytes().begin() + 3, packed.Bytes().end());
      EXPECT_EQ(LE32(container, 8), Cardinal(total));
      EXPECT_EQ(LE32(container, 4), c.input.size());

      // Anything may follow a container in its stream. Decompression has to leave the position
      // right behind the container, so that a caller can go on reading there.
      Bytes withTail = container;
      withTail.insert(withTail.end(), {'t', 'a', 'i', 'l'});
      TMemoryStream source(withTail), output;
      z.SetInputStream(&source);
      z.SetOutputStream(&output);
      EXPECT_EQ(z.Decompress(), Integer(c.input.size()));
      EXPECT_EQ(source.Position(), total) << "the reader stays inside the container";
      EXPECT_TRUE(Contents(output) == c.input);
    }
  }
}

// A stream that logs where each read starts.
class TLoggingStream : public TMemoryStream {
public:
  using TMemoryStream::TMemoryStream;
  // The position is logged before the inherited read moves it, so each entry is a start and not an
  // end.
  Int64 Read(void* buffer, Int64 count) override {
    Reads.push_back(Position());
    return TMemoryStream::Read(buffer, count);
  }
  std::vector<Int64> Reads;
};

TEST(Lzrw1, AutoModeSamplesOnlyLargeInputs) {
  struct Case {
    const char* name;
    Bytes input;
    Integer threshold;
    Cardinal expectedTag;
    TCompressMode modeAfter;
  };
  // 98304 is three blocks of 32768. One byte less and no sample is taken: the component codes with
  // LZH and its mode property itself changes to cmGood, while in the sampled cases it stays
  // cmAuto. The threshold decides how readily the fast method is picked: at 0 even repetitive data
  // goes to LZH, at 101 even random data goes to LZRW1/KH.
  const Case cases[] = {
      {"98303 bytes are too few to sample", sample::Repetitive(98303), 40, TLzrw1Header::TagLZH, cmGood},
      {"98304 compressible bytes", sample::Repetitive(98304), 40, TLzrw1Header::TagLZRW1, cmAuto},
      {"98304 random bytes", sample::Random(98304), 40, TLzrw1Header::TagLZH, cmAuto},
      {"threshold 0 never picks the fast method", sample::Repetitive(200000), 0, TLzrw1Header::TagLZH, cmAuto},
      {"threshold 101 always picks it", sample::Random(200000), 101, TLzrw1Header::TagLZRW1, cmAuto},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TLoggingStream input(c.input);
    TMemoryStream output;
    Tlzrw1 z(nullptr);
    z.SetInputStream(&input);
    z.SetOutputStream(&output);
    z.SetCompressMode(cmAuto);
    z.SetThreshold(c.threshold);
    z.Compress();
    const Bytes container = Contents(output);
    EXPECT_EQ(LE32(container, 0), c.expectedTag);
    EXPECT_EQ(z.CompressMode(), c.modeAfter);
    EXPECT_EQ(DecompressBytes(container), c.input);
    // The samples are read at the second and third block. The third logged read starts at 0, which
    // shows that the input was put back before the real compression began.
    if (c.input.size() == 98304) {
      ASSERT_GE(input.Reads.size(), 3u);
      EXPECT_EQ(input.Reads[0], 32768);
      EXPECT_EQ(input.Reads[1], 65536);
      EXPECT_EQ(input.Reads[2], 0);
    }
  }
}

TEST(Lzrw1, AdviseRestoresTheInputPosition) {
  TMemoryStream input(sample::Random(200000));
  // An odd starting position tells restoring apart from merely rewinding to 0. No output stream is
  // set, as Advise only reads.
  input.SetPosition(1234);
  Tlzrw1 z(nullptr);
  z.SetInputStream(&input);
  EXPECT_FALSE(z.Advise());
  EXPECT_EQ(input.Position(), 1234);
}

TEST(Lzrw1, ProgressReportsRiseToOneHundred) {
  for (TCompressMode mode : {cmGood, cmFast}) {
    // The empty input matters because it has no data to measure progress by, yet 100 must still be
    // reported.
    for (size_t size : {size_t(0), size_t(200000)}) {
      SCOPED_TRACE(std::to_string(mode) + " " + std::to_string(size));
      TMemoryStream input(sample::Text(size)), packed, output;
      Tlzrw1 z(nullptr);
      std::vector<int> seen;
      z.SetOnProgress([&](TObject* sender, Byte percent) {
        EXPECT_EQ(sender, &z);
        seen.push_back(percent);
      });
      z.SetCompressMode(mode);
      z.SetInputStream(&input);
      z.SetOutputStream(&packed);
      z.Compress();
      ASSERT_FALSE(seen.empty());
      // Equal neighbours pass this check: a percentage may be reported twice but may not fall.
      EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
      EXPECT_EQ(seen.back(), 100);
      if (size > 0) {
        EXPECT_GT(seen.size(), 2u);
      }

      seen.clear();
      // Compression left the stream at its end, so without this the decompressor would find no
      // header.
      packed.SetPosition(0);
      z.SetInputStream(&packed);
      z.SetOutputStream(&output);
      z.Decompress();
      ASSERT_FALSE(seen.empty());
      EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
      EXPECT_EQ(seen.back(), 100);
    }
  }
}

// Streams that fail in the ways the container must report.
class TFaultyStream : public TMemoryStream {
public:
  using TMemoryStream::TMemoryStream;
  // Returns a negative count instead of throwing, the other way in which a stream can report
  // failure.
  Int64 Read(void* buffer, Int64 count) override {
    if (NegativeRead) return -1;
    return TMemoryStream::Read(buffer, count);
  }
  // Accepts bytes until the stream holds WriteLimit of them. The write that crosses the limit is
  // cut short, and later ones return 0: with a limit of 5, a 12-byte header gets 5 bytes in. The
  // limit goes by size, not position, so once it is reached even overwriting earlier bytes is
  // refused.
  Int64 Write(const void* buffer, Int64 count) override {
    const Int64 room = WriteLimit - Size();
    if (room <= 0) return 0;
    return TMemoryStream::Write(buffer, std::min(count, room));
  }
  // Only two exact requests fail, asking for the current position and going to the very start.
  // Other seeks still work, so each flag can hit its own step of the component.
  Int64 Seek(Int64 offset, TSeekOrigin origin) override {
    if (NegativeSeek && offset == 0 && origin == soCurrent) return -1;
    if (NegativeRewind && offset == 0 && origin == soBeginning) return -1;
    return TMemoryStream::Seek(offset, origin);
  }
  Int64 Size() override {
    if (SizeFails) throw EStreamError("no size");
    return TMemoryStream::Size();
  }
  bool NegativeRead = false, NegativeSeek = false, NegativeRewind = false, SizeFails = false;
  // About a million million bytes, which is no limit at all for these tests.
  Int64 WriteLimit = Int64(1) << 40;
};

std::string CompressError(TFaultyStream& input, TFaultyStream& output, TCompressMode mode) {
  Tlzrw1 z(nullptr);
  z.SetInputStream(&input);
  z.SetOutputStream(&output);
  z.SetCompressMode(mode);
  // Only the component's own exception type is caught. An EStreamError from the stream's Size must
  // therefore have been turned into an ELzrw1Exception, or it escapes and fails the test.
  try {
    z.Compress();
  } catch (const ELzrw1Exception& e) {
    return e.Message();
  }
  return "no error";
}

TEST(Lzrw1, CompressionFailuresRaiseTheirFixedMessages) {
  // 100000 bytes is above the 98304 that automatic mode needs for sampling, so the advise cases
  // really reach the sampling code.
  const Bytes data = sample::Text(100000);
  struct Case {
    const char* name;
    std::function<void(TFaultyStream& in, TFaultyStream& out)> setup;
    TCompressMode mode;
    const char* message;
  };
  // A limit of 5 fails inside the 12-byte header, while 1000 lets the header through and fails in
  // the data. The messages are fixed texts and are compared character by character.
  const Case cases[] = {
      {"output refuses the header", [](auto&, auto& out) { out.WriteLimit = 5; }, cmGood,
       "Lzrw1 : Error writing to output stream !"},
      {"output fills up in an LZH flush", [](auto&, auto& out) { out.WriteLimit = 1000; }, cmGood,
       "Lzrw1 : Error writing to output stream !"},
      {"output fills up in a block", [](auto&, auto& out) { out.WriteLimit = 1000; }, cmFast,
       "Lzrw1 : Error writing to output stream !"},
      {"input size fails", [](auto& in, auto&) { in.SizeFails = true; }, cmGood,
       "Lzrw1 compression : Failed to obtain the size of the input stream !"},
      {"input seek fails", [](auto& in, auto&) { in.NegativeSeek = true; }, cmGood,
       "Lzrw1 (de)compression : Failed to initialize input stream !"},
      {"output seek fails", [](auto&, auto& out) { out.NegativeSeek = true; }, cmFast,
       "Lzrw1 (de)compression : Failed to initialize output stream !"},
      {"LZH read fails", [](auto& in, auto&) { in.NegativeRead = true; }, cmGood,
       "Lzrw1 : Error reading from input stream ! (LZH)"},
      {"LZRW1/KH read fails", [](auto& in, auto&) { in.NegativeRead = true; }, cmFast,
       "Lzrw1 : Error reading from input stream ! (LZRW1/KH)"},
      {"advise size fails", [](auto& in, auto&) { in.SizeFails = true; }, cmAuto,
       "Lzrw1 advise : can not get size of inputstream !"},
      {"advise cannot rewind the input", [](auto& in, auto&) { in.NegativeRewind = true; }, cmAuto,
       "Lzrw1 edvise : can not initialize the input stream!"},
      {"advise sample read fails", [](auto& in, auto&) { in.NegativeRead = true; }, cmAuto,
       "Lzrw1 advise : input stream read error !"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh streams for each case keep one case's fault flags out of the next.
    TFaultyStream input(data), output;
    c.setup(input, output);
    EXPECT_EQ(CompressError(input, output, c.mode), c.message);
  }
}

TEST(Lzrw1, FailedCompressionLeavesTheContainerMarkedUnfinishedAndTheComponentReusable) {
  TFaultyStream input(sample::Random(100000)), output;
  // Random data hardly shrinks, so 100000 bytes of it are certain to run into this limit after the
  // header has been written.
  output.WriteLimit = 40000;
  Tlzrw1 z(nullptr);
  z.SetInputStream(&input);
  z.SetOutputStream(&output);
  EXPECT_THROW(z.Compress(), ELzrw1Exception);
  // The total field holds this marker until compression completes, so a reader can tell a
  // broken-off container from a finished one.
  EXPECT_EQ(LE32(Contents(output), 8), TLzrw1Header::Unfinished);

  // The failed run has consumed part of the input, and the component starts reading wherever the
  // stream stands.
  input.SetPosition(0);
  TMemoryStream good;
  z.SetOutputStream(&good);
  EXPECT_GT(z.Compress(), 12);
  EXPECT_EQ(DecompressBytes(Contents(good)), Contents(input));
}

TEST(Lzrw1, OperationsDoNotNest) {
  const Bytes data = sample::Repetitive(200000);
  TMemoryStream input(data), output;
  Tlzrw1 z(nullptr);
  z.SetInputStream(&input);
  z.SetOutputStream(&output);
  z.SetCompressMode(cmAuto);
  int refused = 0;
  z.SetOnProgress([&](TObject*, Byte) {
    // Both operations are tried from inside the running one. Each must be refused before it
    // touches the streams, the mode or the progress of the outer call.
    for (auto op : {&Tlzrw1::Compress, &Tlzrw1::Decompress}) {
      try {
        (z.*op)();
      } catch (const ELzrw1Exception& e) {
        EXPECT_EQ(e.Message(), "Lzrw1 : another compression or decompression is running !");
        ++refused;
      }
    }
  });
  z.Compress();
  // Guards against an empty pass: if the handler were never called, nothing above would have been
  // checked.
  EXPECT_GT(refused, 0);
  EXPECT_EQ(z.CompressMode(), cmAuto);
  z.SetOnProgress(nullptr);
  EXPECT_EQ(DecompressBytes(Contents(output)), data) << "the refused calls left the outer one intact";
}

// Returns the message of the component's exception. Exceptions of other types pass through and
// fail the test, and a container that expands without complaint yields a text that no case
// expects.
std::string DecompressError(const Bytes& container) {
  TMemoryStream input(container), output;
  Tlzrw1 z(nullptr);
  z.SetInputStream(&input);
  z.SetOutputStream(&output);
  try {
    z.Decompress();
  } catch (const ELzrw1Exception& e) {
    EXPECT_LE(output.Size(), Int64(1) << 20) << "damage must not expand into large output";
    return e.Message();
  }
  return "no error";
}

// Builds a header with any numbers, consistent or not. The shift count is 8 * i, because
// multiplication binds tighter than the shift, so the low byte comes first, as LE32 reads it.
Bytes Header(Cardinal tag, Cardinal original, Cardinal total) {
  Bytes h(12);
  for (int i = 0; i < 4; ++i) {
    h[i] = Byte(tag >> 8 * i);
    h[4 + i] = Byte(original >> 8 * i);
    h[8 + i] = Byte(total >> 8 * i);
  }
  return h;
}

// The first argument is taken by value, so the caller's header stays as it was.
Bytes Concat(Bytes a, const Bytes& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(Lzrw1, DamagedContainersFailWithTheirFixedMessages) {
  const char* kHeader = "Lzrw1 decompression : input stream contains no valid header !";
  const char* kRead = "Lzrw1 : Error reading from input stream !";
  const char* kFast = "Lzrw1 (decompression LZRW1/KH) : Original and compressed sizes do not match !";
  const char* kGood = "Lzrw1 (LZH decompression) : Original and compressed sizes do not match !";
  const Cardinal W = TLzrw1Header::TagLZRW1, H = TLzrw1Header::TagLZH;
  const Bytes text = sample::Text(70000);
  const Bytes fast = CompressBytes(text, cmFast), good = CompressBytes(text, cmGood);
  // The length bytes 02 80 read as 0x8002 = 32770, one above the longest valid block. All 32770
  // bytes are really there, so the length is at fault and not a short read.
  Bytes oversized = Header(W, 0, 0);
  oversized.insert(oversized.end(), {0x02, 0x80});  // 32770
  oversized.resize(oversized.size() + 32770, 0x80);
  // The block length 39 is 3 bytes of flag and control word plus nine runs of 4 bytes. They would
  // expand to 36855 bytes, below the announced 40000, so it is the block limit of 32768 that is
  // broken and not the announced size.
  Bytes runsPastBlock = Header(W, 40000, 0);
  runsPastBlock.insert(runsPastBlock.end(), {39, 0, 0x40, 0xFF, 0xFF});
  for (int i = 0; i < 9; ++i) runsPastBlock.insert(runsPastBlock.end(), {0x00, 0x0F, 0xEF, 0x61});
  Bytes goodTruncated(good.begin(), good.begin() + long(good.size() / 2));
  Bytes goodShortTotal = good;
  // A total of 5 is smaller than the 12-byte header it has to include.
  goodShortTotal[8] = 5, goodShortTotal[9] = goodShortTotal[10] = goodShortTotal[11] = 0;
  // Just under 2 GiB is announced over only 88 code bytes, so the announced size must not be taken
  // at its word.
  Bytes goodHuge = Header(H, 0x7FFFFFF0, 100);
  goodHuge.resize(100, 0x00);
  // Code bytes the decoder never asks for: left after its last symbol, or all that follows a
  // container whose total size says it was never completed.
  Bytes goodLonger = good;
  goodLonger.insert(goodLonger.end(), 30, Byte(0x5A));
  // The total is raised by the same 30 bytes, which makes them part of the container. Without that
  // they would be ordinary data following it, which is allowed.
  for (int i = 0; i < 4; ++i) goodLonger[8 + i] = Byte(goodLonger.size() >> 8 * i);
  Bytes goodUnfinished = good;
  std::fill(goodUnfinished.begin() + 8, goodUnfinished.begin() + 12, Byte(0xFF));
  // One flipped bit that decodes to the right size but wrong bytes, and so ends early.
  std::ifstream png(VENEER_SOURCE_DIR "/examples/starter/track.png", std::ios::binary);
  Bytes track = CompressBytes(Bytes(std::istreambuf_iterator<char>(png), {}), cmGood);
  // Also stops the test when the picture cannot be read: an empty input gives a container of 14
  // bytes, and the next line would index past its end. Byte 88 lies behind the 12 header bytes,
  // inside the code.
  ASSERT_GT(track.size(), 88u);
  track[88] ^= 0x08;

  struct Case {
    const char* name;
    Bytes container;
    const char* message;
  };
  // Three bytes of a tag fail as a missing header, but a whole tag with a short rest fails as a
  // read error, so the tag is judged first. In the case with fewer bytes than announced, the
  // stored block yields 2 of 5.
  const Case cases[] = {
      {"no bytes at all", {}, kHeader},
      {"tag checked before the length", {'W', 'R', 'Z'}, kHeader},
      {"unknown tag", Header(0x12345678, 0, 12), kHeader},
      {"short header", {'W', 'R', 'Z', 'L', 0, 0}, kRead},
      {"no block length", Header(W, 0, 12), kRead},
      {"block cut short", Bytes(fast.begin(), fast.end() - 10), kRead},
      {"block length over 32769", oversized, kFast},
      {"block copies from before its start", Concat(Header(W, 1, 0), {5, 0, 0x40, 0x80, 0x00, 0x00, 0x10}), kFast},
      {"block expands past 32768 bytes", runsPastBlock, kFast},
      {"fewer bytes than announced", Concat(Header(W, 5, 0), {3, 0, 0x80, 'a', 'b'}), kFast},
      {"more bytes than announced", Concat(Header(W, 100, 0), Bytes(fast.begin() + 12, fast.end())), kFast},
      {"LZH code stream cut short", goodTruncated, kGood},
      {"LZH total size under 12", goodShortTotal, kGood},
      {"LZH announces 2 GiB", goodHuge, kGood},
      {"LZH announces too few", Concat(Header(H, 3, 13), {0x04}), kGood},
      {"LZH code bytes past the last symbol", goodLonger, kGood},
      {"LZH total size unfinished", goodUnfinished, kGood},
      {"LZH bit flipped inside", track, kGood},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecompressError(c.container), c.message);
  }
  // The intact originals still expand, so the failures above come from the damage done to the
  // copies.
  EXPECT_EQ(DecompressBytes(fast), text);
  EXPECT_EQ(DecompressBytes(good), text);
}

TEST(Lzrw1, IsARegisteredComponentWithStoredDefaults) {
  RegisterCompressionClasses();
  // The lookup ignores case: the name is given in capitals and the class is Tlzrw1.
  TClass cls = FindClass("TLZRW1");
  ASSERT_EQ(cls, Tlzrw1::StaticClass());
  // Without an owner the new component belongs to the caller, here the unique_ptr.
  std::unique_ptr<TObject> obj(cls->NewComponent(nullptr));
  auto* z = As<Tlzrw1>(obj.get());
  EXPECT_EQ(z->CompressMode(), cmGood);
  EXPECT_EQ(z->Threshold(), 40);

  const TPropInfo* mode = FindPropInfo(cls, "CompressMode");
  const TPropInfo* threshold = FindPropInfo(cls, "Threshold");
  ASSERT_NE(mode, nullptr);
  ASSERT_NE(threshold, nullptr);
  ASSERT_NE(FindPropInfo(cls, "OnProgress"), nullptr);
  // The constructor's values are the stored defaults, so a fresh component writes neither.
  EXPECT_TRUE(IsDefaultPropValue(z, mode));
  EXPECT_TRUE(IsDefaultPropValue(z, threshold));
  // Setting through the property information must reach the same value that the getter returns, as
  // this is how streamed properties are applied.
  SetOrdProp(z, mode, cmFast);
  EXPECT_EQ(z->CompressMode(), cmFast);
  SetOrdProp(z, threshold, 75);
  EXPECT_EQ(z->Threshold(), 75);
  EXPECT_FALSE(IsDefaultPropValue(z, mode));
  EXPECT_FALSE(IsDefaultPropValue(z, threshold));
  EXPECT_TRUE(mode->HasDefault);
  EXPECT_EQ(mode->Default, cmGood);
  EXPECT_TRUE(threshold->HasDefault);
  EXPECT_EQ(threshold->Default, 40);
}

}  // namespace
}  // namespace veneer

namespace veneer {
namespace {

// Rewinds first, because writing left the stream at its end. Afterwards it stands at its end
// again, so a caller that wants to read it once more must rewind. Line ends are fixed to LF so
// that the expected texts hold on every platform.
std::string AsText(TMemoryStream& binary) {
  binary.SetPosition(0);
  TMemoryStream text;
  ObjectBinaryToText(binary, text, TObjectTextOptions{lbLF});
  return std::string(text.Bytes().begin(), text.Bytes().end());
}

TEST(Lzrw1, StoresOnlyPropertiesThatDifferFromTheirDefaults) {
  // Repeated here so that the test also works when it is run alone.
  RegisterCompressionClasses();
  Tlzrw1 plain(nullptr);
  plain.SetName("Packer");
  TMemoryStream a;
  {
    // The inner scope destroys the writer before the stream is read, so that nothing is left in
    // its hands.
    TWriter writer(a);
    writer.WriteRootComponent(&plain);
  }
  // The name belongs to the object line and is not listed as a property. Both published values
  // equal their defaults, so the body is empty.
  EXPECT_EQ(AsText(a), "object Packer: Tlzrw1\nend\n");

  Tlzrw1 tuned(nullptr);
  tuned.SetName("Packer");
  tuned.SetCompressMode(cmAuto);
  tuned.SetThreshold(75);
  TMemoryStream b;
  {
    TWriter writer(b);
    writer.WriteRootComponent(&tuned);
  }
  EXPECT_EQ(AsText(b), "object Packer: Tlzrw1\n  CompressMode = cmAuto\n  Threshold = 75\nend\n");

  b.SetPosition(0);
  TReader reader(b);
  // No existing root is passed in, so the reader creates the component from the class name in the
  // stream and the caller takes ownership of it.
  std::unique_ptr<TComponent> back(reader.ReadRootComponent(nullptr));
  auto* z = As<Tlzrw1>(back.get());
  EXPECT_EQ(z->Name(), "Packer");
  EXPECT_EQ(z->CompressMode(), cmAuto);
  EXPECT_EQ(z->Threshold(), 75);
}

}  // namespace
}  // namespace veneer
