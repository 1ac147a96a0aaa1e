// The stored pixels of a surface ("Data"): the payload inside its container, round trips, and
// damaged values that leave the surface as far as it got.

#include <cstring>

#include "compression/LZRW1.h"
#include "dib/DIBData.h"
#include "platform/core/Filer.h"
#include "tests/resources/ResourcesTestSupport.h"

namespace veneer::test {
namespace {

// Checks the stored form of a surface's pixels: width and height as two-byte values, low byte
// first, then the pixel memory, all packed in a Tlzrw1 container. Compress and Decompress work on
// the container alone, so a test can build odd values or open written ones, while Write and Read
// go through WriteDIBData and ReadDIBData. A failed read does not throw; it shows in
// LastDIBDataError and in a surface that keeps its old size. The last test sends payloads through
// a whole form, whose entries share one budget for announced but absent pixels.
Bytes Compress(const Bytes& Payload, TCompressMode Mode = cmGood) {
  TMemoryStream in(Payload), out;
  Tlzrw1 z(nullptr);
  z.SetInputStream(&in);
  z.SetOutputStream(&out);
  z.SetCompressMode(Mode);
  z.Compress();
  return {out.Bytes().begin(), out.Bytes().end()};
}

Bytes Decompress(const Bytes& Container) {
  TMemoryStream in(Container), out;
  Tlzrw1 z(nullptr);
  z.SetInputStream(&in);
  z.SetOutputStream(&out);
  z.Decompress();
  return {out.Bytes().begin(), out.Bytes().end()};
}

Bytes Write(TMemoryDIB& DIB) {
  TMemoryStream m;
  WriteDIBData(DIB, m);
  return {m.Bytes().begin(), m.Bytes().end()};
}

void Read(TMemoryDIB& DIB, const Bytes& Value) {
  TMemoryStream m(Value);
  ReadDIBData(DIB, m);
}

// PixelBytes is independent of W and H, so a payload can hold too few or too many pixels for its
// size. Payload(2, 1, 8) gives 2, 0, 1, 0 and then 1, 4, 7 up to 22; longer runs wrap at 256.
Bytes Payload(Word W, Word H, size_t PixelBytes, Byte Seed = 1) {
  Bytes p = {Byte(W), Byte(W >> 8), Byte(H), Byte(H >> 8)};
  for (size_t i = 0; i < PixelBytes; ++i) p.push_back(Byte(Seed + i * 3));
  return p;
}

TEST(DIBData, ThePayloadIsSizeAndPixelMemoryInACmGoodContainer) {
  // PayloadSize is 4 size bytes plus 4 per pixel: 52 x 31 is 1612 pixels, so 6448 + 4 = 6452.
  struct Case {
    Word W, H;
    size_t PayloadSize;
  } cases[] = {{1, 1, 8}, {52, 31, 6452}, {150, 150, 90004}, {3, 2, 28}};
  for (const Case& c : cases) {
    TMemoryDIB dib;
    Paint(dib, c.W, c.H, 9);
    const Bytes value = Write(dib);
    ASSERT_GE(value.size(), 12u);
    // The tag is stored low byte first. The cast keeps the top byte's shift unsigned, since a byte
    // of 0x80 or more would not fit an int.
    EXPECT_EQ(value[0] | value[1] << 8 | value[2] << 16 | Cardinal(value[3]) << 24, TLzrw1Header::TagLZH);
    const Bytes payload = Decompress(value);
    ASSERT_EQ(payload.size(), c.PayloadSize) << c.W << "x" << c.H;
    EXPECT_EQ(payload[0] | payload[1] << 8, c.W);
    EXPECT_EQ(payload[2] | payload[3] << 8, c.H);
    EXPECT_EQ(0, std::memcmp(payload.data() + 4, dib.Bits(), c.PayloadSize - 4)) << "rows as in memory";

    TMemoryDIB back;
    Read(back, value);
    EXPECT_EQ(LastDIBDataError(), "");
    ASSERT_EQ(back.Width(), c.W);
    ASSERT_EQ(back.Height(), c.H);
    EXPECT_EQ(0, std::memcmp(back.Bits(), dib.Bits(), c.PayloadSize - 4));
  }
}

TEST(DIBData, DamagedValuesAreSwallowedAndLeaveTheSurfaceAsFarAsReadingGot) {
  const Bytes good = Compress(Payload(2, 2, 16));
  Bytes badTag = good;
  badTag[0] ^= 0xFF;
  Bytes truncated(good.begin(), good.begin() + good.size() / 2);
  Bytes zeroPadding = good;
  for (size_t i = 12; i < zeroPadding.size(); ++i) zeroPadding[i] = 0;

  // The rows fall in two groups. A value refused before its size is applied leaves the 5 x 4
  // surface alone, while an accepted one resizes it even when pixels are missing: 3 x 3 needs 36
  // bytes and is read with 10. The last row announces about 17 billion bytes and brings 8, so it
  // is refused rather than allocated.
  struct Case {
    const char* Name;
    Bytes Value;
    Word W, H;            // expected size afterwards (the surface starts 5 x 4)
    size_t PixelBytesRead;  // from the payload, compared with its pixels
  } cases[] = {
      {"empty value", {}, 5, 4, 0},
      {"header only", Bytes(good.begin(), good.begin() + 12), 5, 4, 0},
      {"unknown method tag", badTag, 5, 4, 0},
      {"truncated code stream", truncated, 5, 4, 0},
      {"payload shorter than its size fields", Compress({7, 0, 1}), 5, 4, 0},
      {"0 x 0 becomes 1 x 1 with the next pixel", Compress(Payload(0, 0, 4)), 1, 1, 4},
      {"0 x 0 without a pixel", Compress(Payload(0, 0, 0)), 1, 1, 0},
      {"short payload: the pixels it has", Compress(Payload(3, 3, 10)), 3, 3, 10},
      {"bytes after the pixels are ignored", Compress(Payload(1, 2, 20)), 1, 2, 8},
      {"fast method containers are read too", Compress(Payload(2, 1, 8), cmFast), 2, 1, 8},
      {"huge size announced by a few bytes", Compress(Payload(65535, 65535, 8)), 5, 4, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TMemoryDIB dib(5, 4);
    dib.Fill(0x7F102030);
    const Cardinal before = dib.Pixel(4, 3);
    Integer changes = 0;
    // Installed after Fill, so only changes made by reading are counted.
    dib.OnChange = [&](TObject*) { ++changes; };
    EXPECT_NO_THROW(Read(dib, c.Value));
    EXPECT_EQ(dib.Width(), c.W);
    EXPECT_EQ(dib.Height(), c.H);
    EXPECT_EQ(changes, 0) << "reading does not call Changed";
    // Width 5 can stand for "refused" because no accepted row ends with that width; a new row must
    // keep to this.
    if (c.W == 5) {
      EXPECT_NE(LastDIBDataError(), "");
      EXPECT_EQ(dib.Pixel(4, 3), before) << "pixels untouched";
    } else {
      EXPECT_EQ(LastDIBDataError(), "");
      // The pixel bytes depend only on their position and the seed, so this rebuilds the expected
      // ones even for the 0 x 0 rows, whose payload carried another size. What lies beyond
      // PixelBytesRead is not compared.
      const Bytes payload = Payload(c.W, c.H, c.PixelBytesRead);
      EXPECT_EQ(0, std::memcmp(dib.Bits(), payload.data() + 4, c.PixelBytesRead));
    }
  }
}

TEST(DIBData, ASurfaceWithoutPixelsStoresNoData) {
  auto storedNames = [](TMemoryDIB& dib) {
    TMemoryStream m;
    {
      TWriter w(m);
      w.WriteProperties(&dib);
      w.WriteListEnd();
    }
    // The length is passed explicitly because the stored bytes are binary and may contain zeros.
    return std::string(reinterpret_cast<const char*>(m.Memory()), size_t(m.Size()));
  };
  TMemoryDIB empty;
  EXPECT_EQ(storedNames(empty).find("Data"), std::string::npos);
  TMemoryDIB sized(2, 2);
  const std::string stored = storedNames(sized);
  // A stored name starts with its length byte, so the match cannot begin inside a longer name. The
  // literal is split because D and a are hex digits and would be taken into the escape.
  EXPECT_NE(stored.find("\x04" "Data"), std::string::npos);
  EXPECT_GT(stored.find("\x04" "Data"), stored.find("Width")) << "Data comes last";
}

// A form whose image list holds one entry per payload, as the text form gives it.
Bytes FormOfPayloads(const std::vector<Bytes>& Payloads) {
  std::string text = "object R: TResourceRoot\n  object L: TDIBImageList\n    DIBImages = <";
  for (const Bytes& p : Payloads) {
    text += "\n      item\n        DIB.Data = {\n          ";
    // Binary values stand between braces in the text form as two hex digits per byte, high half
    // first.
    for (Byte b : Compress(p)) {
      static const char* const kHex = "0123456789ABCDEF";
      text += kHex[b >> 4];
      text += kHex[b & 15];
    }
    text += "}\n      end";
  }
  return TextToBinary(text + ">\n  end\nend\n");
}

TEST(DIBData, OneFormReadLeavesOnlyABudgetOfAnnouncedPixelsUnfilled) {
  // A short payload keeps its defined reading: the size it announces, its pixels as far as
  // they go.
  {
    const auto root = ReadRoot(FormOfPayloads({Payload(64, 64, 100)}));
    const TMemoryDIB& d = *static_cast<TDIBImageList*>(root->Components(0))->DIBImages()->Items(0)->DIB();
    EXPECT_EQ(d.Width(), 64);
    EXPECT_EQ(d.Height(), 64);
    // Byte 99 is the last one the payload brings; in the payload it lies behind the 4 size bytes.
    // The surface itself needs 64 * 64 * 4 = 16384 bytes.
    EXPECT_EQ(d.Bits()[99], Payload(64, 64, 100)[4 + 99]);
  }
  // A few bytes announcing 4096 x 4096 (64 MiB) are damage, not an allocation.
  {
    const Bytes form = FormOfPayloads({Payload(4096, 4096, 0)});
    EXPECT_LT(form.size(), 200u);
    const auto root = ReadRoot(form);
    const TMemoryDIB& d = *static_cast<TDIBImageList*>(root->Components(0))->DIBImages()->Items(0)->DIB();
    EXPECT_NE(d.Width(), 4096);
  }
  // Many short payloads draw on one budget: what they leave unfilled together stays within
  // the base and 64 times the form's size; the first ones, within it, read as defined.
  const std::vector<Bytes> payloads(64, Payload(128, 128, 4));
  const Bytes form = FormOfPayloads(payloads);
  const auto root = ReadRoot(form);
  const TDIBImages& images = *static_cast<TDIBImageList*>(root->Components(0))->DIBImages();
  ASSERT_EQ(images.Count(), 64);
  Int64 unfilled = 0;
  Integer accepted = 0;
  for (Integer i = 0; i < images.Count(); ++i) {
    const TMemoryDIB& d = *images.Items(i)->DIB();
    // An entry whose data was refused never took the announced width, so it adds nothing to the
    // sum.
    if (d.Width() != 128) continue;
    ++accepted;
    // Each accepted entry needs 65536 bytes and was given 4, which leaves 65532 unfilled.
    unfilled += 128 * 128 * 4 - 4;
  }
  EXPECT_LE(unfilled, TReader::kUnbackedBase + TReader::kUnbackedPerByte * Int64(form.size()));
  EXPECT_GE(accepted, 4);
  // If each entry had a budget of its own, all 64 would be accepted; fewer shows that they draw on
  // a common one.
  EXPECT_LT(accepted, 64);
  EXPECT_EQ(images.Items(0)->DIB()->Width(), 128) << "the first ones are read";
  EXPECT_NE(images.Items(63)->DIB()->Width(), 128) << "the last ones are refused";
}

}  // namespace
}  // namespace veneer::test
