/*
 * Packs one block at a time and expands it again. Byte 0 is a flag; after it come groups of a
 * 16-bit control word, high byte first, and up to sixteen items, one control bit per item from the
 * top bit down: 0 for a literal byte, 1 for a copy or a run. The compressors share the hash table
 * and wipe it on entry, so one object can pack only one block at a time; expanding does not touch
 * it. The plain pair repeats the same decisions byte by byte, so a change of format or matching
 * has to be made in both versions.
 */
#include "compression/LZRW1KH.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <new>

namespace veneer {

namespace {

constexpr Byte kFlagCompressed = 0x40;
constexpr Byte kFlagStored = 0x80;
// A copy item keeps its length minus 3 in four bits, so 0..15 stands for 3..18.
constexpr unsigned kMaxCopy = 18;
constexpr unsigned kMinRun = 16;
// Keeps run - kMinRun at or below 4079 (0x0FEF). Its top nibble is then 0, which the decoder needs
// to read the item's 12-bit offset as 0 and so recognise a run.
constexpr unsigned kMaxRun = 4095;
constexpr unsigned kWindow = 4096;  // copies reach at most kWindow - 1 bytes back

// The hash of the three bytes at p (the caller makes sure they lie inside the block).
inline unsigned Hash(const Byte* p) {
  // The product wraps modulo 2^32, and the mask gives an index of 0..4095, the size of the table.
  // Different triples may share an index, so a hit is only a candidate until its bytes are
  // compared.
  const std::uint32_t h = ((((std::uint32_t(p[0]) << 4) ^ p[1]) << 4) ^ p[2]) * 40543u;
  return (h >> 4) & 0xFFF;
}

inline std::uint64_t Load64(const Byte* p) {
  std::uint64_t v;
  // memcpy allows an address of any alignment, which a cast to a 64-bit pointer would not.
  std::memcpy(&v, p, sizeof v);
  return v;
}

inline void Store64(Byte* p, std::uint64_t v) { std::memcpy(p, &v, sizeof v); }

// Index of the first differing byte of two 8-byte words loaded from memory (diff != 0).
inline unsigned FirstDifference(std::uint64_t diff) {
  // The first byte in memory is the lowest on little-endian machines and the highest on others.
  // Little-endian example: diff 0x050000 has 16 trailing zero bits, and 16 >> 3 gives index 2.
  if constexpr (std::endian::native == std::endian::little)
    return unsigned(std::countr_zero(diff)) >> 3;
  else
    return unsigned(std::countl_zero(diff)) >> 3;
}

// Number of leading bytes of a that equal those of b, at most limit. Reads only a[0..limit)
// and b[0..limit).
inline unsigned MatchLength(const Byte* a, const Byte* b, unsigned limit) {
  unsigned len = 0;
  while (len + 8 <= limit) {
    const std::uint64_t diff = Load64(a + len) ^ Load64(b + len);
    if (diff != 0) return len + FirstDifference(diff);
    len += 8;
  }
  while (len < limit && a[len] == b[len]) ++len;
  return len;
}

// Length of the run of bytes equal to p[0] that starts at p, 1..limit (limit >= 1).
inline unsigned RunLength(const Byte* p, unsigned limit) {
  if (limit < 2 || p[1] != p[0]) return 1;
  // The multiplication copies the byte into all eight lanes: 0x41 becomes 0x4141414141414141.
  const std::uint64_t pattern = 0x0101010101010101ull * p[0];
  unsigned len = 2;
  while (len + 8 <= limit) {
    const std::uint64_t diff = Load64(p + len) ^ pattern;
    if (diff != 0) return len + FirstDifference(diff);
    len += 8;
  }
  while (len < limit && p[len] == p[0]) ++len;
  return len;
}

inline void PutWord(Byte* d, unsigned v) {
  d[0] = Byte(v >> 8);
  d[1] = Byte(v);
}

}  // namespace

TLZR::TLZR() {
  try {
    FHash = std::make_unique<THashTable>();
  } catch (const std::bad_alloc&) {
    throw ELzrw1KHCompressor("LZRW1KH : no memory for HASH table");
  }
}

TLZR::~TLZR() = default;

void TLZR::CheckCompressArgs(std::span<const Byte> Source, std::span<Byte> Dest) const {
  // The slack covers the worst last step: with y equal to the size, a new control word takes 2
  // bytes and a run item 4, ending at size + 6. The block limit also keeps positions within
  // 0..32767, which a SmallInt table entry can hold.
  if (Source.size() > BlockSize || Dest.size() < Source.size() + CompressSlack)
    throw ELzrw1KHCompressor("LZRW1KH : block does not fit the compression buffers");
}

Word TLZR::CompressBlock(std::span<const Byte> Source, std::span<Byte> Dest) {
  CheckCompressArgs(Source, Dest);
  const Byte* src = Source.data();
  Byte* dst = Dest.data();
  const unsigned size = unsigned(Source.size());
  SmallInt* table = FHash->data();
  // -1 marks an empty slot. Positions left from an earlier block would point into unrelated data.
  std::fill_n(table, FHash->size(), SmallInt(-1));

  dst[0] = kFlagCompressed;
  // x reads the source, y writes items, and z is the place held for the current group's control
  // word, filled in once its bits are known.
  unsigned x = 0, y = 3, z = 1, bits = 0, control = 0;
  while (x < size && y <= size) {
    // The full word is written only when another item follows, so a block that ends on a sixteenth
    // item gets no empty group. control needs no reset: its old bits move above bit 15, and
    // PutWord drops them.
    if (bits > 15) {
      PutWord(dst + z, control);
      z = y;
      y += 2;
      bits = 0;
    }
    const unsigned run = RunLength(src + x, std::min(size - x, kMaxRun));
    if (run >= kMinRun) {
      // A run of 300 is stored as 00 01 1C and the byte, since 300 - 16 = 0x011C.
      dst[y] = 0;
      PutWord(dst + y + 1, run - kMinRun);
      dst[y + 3] = src[x];
      y += 4;
      x += run;
      control = (control << 1) | 1;
    } else {
      // A position less than three bytes from the end cannot start a copy, so it is not hashed.
      unsigned len = 0, offset = 0;
      if (x + 3 <= size) {
        const unsigned h = Hash(src + x);
        const int candidate = table[h];
        // The slot is read before it is overwritten, so the candidate is always an earlier
        // position and the offset is at least 1, never the 0 that marks a run. Only positions
        // where an item starts are entered.
        table[h] = SmallInt(x);
        if (candidate >= 0 && x - unsigned(candidate) < kWindow) {
          offset = x - unsigned(candidate);
          len = MatchLength(src + x, src + candidate, std::min(size - x, kMaxCopy));
        }
      }
      if (len >= 3) {
        // Offset 5 with length 7 gives (5 << 4) + 4 = 0x0054.
        PutWord(dst + y, (offset << 4) + len - 3);
        y += 2;
        x += len;
        control = (control << 1) | 1;
      } else {
        dst[y++] = src[x++];
        control <<= 1;
      }
    }
    ++bits;
  }
  // Moves the last group's bits to the top, where the decoder starts: three items shift by 13,
  // sixteen by 0.
  PutWord(dst + z, control << (16 - bits));
  // Also taken by empty input, which yields the flag byte alone; the decoder turns that back into
  // 0 bytes.
  if (y > size) {
    dst[0] = kFlagStored;
    if (size != 0) std::memcpy(dst + 1, src, size);
    return Word(size + 1);
  }
  return Word(y);
}

Word TLZR::DecompressBlock(std::span<const Byte> Source, std::span<Byte> Dest) {
  const size_t size = Source.size();
  if (size <= 1) return 0;
  const Byte* src = Source.data();
  Byte* dst = Dest.data();
  const unsigned room = unsigned(std::min<size_t>(Dest.size(), 0xFFFF));
  // At most 32768, so a valid result can never equal BlockDamaged.
  const unsigned limit = std::min<unsigned>(room, BlockSize);
  if (src[0] == kFlagStored) {
    if (size - 1 > limit) return BlockDamaged;
    std::memcpy(dst, src + 1, size - 1);
    return Word(size - 1);
  }
  if (size <= 3) return 0;  // a control word and no items

  // Copies of at least 8 bytes back move in 8-byte words and may write up to 24 bytes; they
  // take that path only while Dest has the room.
  const unsigned wideLimit = room >= 24 ? room - 24 : 0;
  size_t y = 3;
  unsigned x = 0, bits = 16;
  unsigned control = (unsigned(src[1]) << 8) | src[2];
  while (y < size) {
    if (bits == 0) {
      if (y + 2 > size) return BlockDamaged;
      control = (unsigned(src[y]) << 8) | src[y + 1];
      y += 2;
      bits = 16;
    }
    if ((control & 0x8000) == 0) {
      if (y >= size || x >= limit) return BlockDamaged;
      dst[x++] = src[y++];
    } else {
      if (y + 2 > size) return BlockDamaged;
      const unsigned offset = (unsigned(src[y]) << 4) | (src[y + 1] >> 4);
      if (offset == 0) {
        if (y + 4 > size) return BlockDamaged;
        const unsigned len = ((unsigned(src[y + 1]) << 8) | src[y + 2]) + kMinRun;
        // x never exceeds limit, so the subtraction cannot wrap.
        if (len > limit - x) return BlockDamaged;
        std::memset(dst + x, src[y + 3], len);
        x += len;
        y += 4;
      } else {
        const unsigned len = (src[y + 1] & 0x0F) + 3u;
        if (offset > x || len > limit - x) return BlockDamaged;
        Byte* out = dst + x;
        const Byte* from = out - offset;
        if (offset >= 8 && x <= wideLimit) {
          // Every word read lies wholly before the byte it is written to, so the words hold
          // final bytes even when the copy overlaps itself.
          Store64(out, Load64(from));
          // Sixteen bytes are written even for a length of 3; later items overwrite the surplus,
          // and x advances by len alone.
          Store64(out + 8, Load64(from + 8));
          if (len > 16) Store64(out + 16, Load64(from + 16));
        } else {
          // Must go forward one byte at a time: with offset 2 after "ab", a length of 6 reads
          // bytes it has just written and gives "ababab".
          for (unsigned k = 0; k < len; ++k) out[k] = from[k];
        }
        x += len;
        y += 2;
      }
    }
    control <<= 1;
    --bits;
  }
  return Word(x);
}

// Has to pick the same items as CompressBlock, which is why both use the same Hash and enter the
// same positions in the table.
Word TLZR::CompressBlockPlain(std::span<const Byte> Source, std::span<Byte> Dest) {
  CheckCompressArgs(Source, Dest);
  const unsigned size = unsigned(Source.size());
  THashTable& table = *FHash;
  table.fill(-1);
  Dest[0] = kFlagCompressed;
  unsigned x = 0, y = 3, z = 1, bits = 0;
  Word control = 0;
  while (x < size && y <= size) {
    if (bits > 15) {
      Dest[z] = Byte(control >> 8);
      Dest[z + 1] = Byte(control);
      z = y;
      y += 2;
      bits = 0;
    }
    unsigned run = 1;
    while (x + run < size && run < kMaxRun && Source[x + run] == Source[x]) ++run;
    if (run >= kMinRun) {
      Dest[y] = 0;
      Dest[y + 1] = Byte((run - kMinRun) >> 8);
      Dest[y + 2] = Byte(run - kMinRun);
      Dest[y + 3] = Source[x];
      y += 4;
      x += run;
      control = Word((control << 1) + 1);
    } else {
      unsigned len = 0, candidate = 0;
      if (x + 2 < size) {
        const unsigned h = Hash(&Source[x]);
        const int c = table[h];
        if (c != -1 && x - unsigned(c) < kWindow) {
          candidate = unsigned(c);
          while (len < kMaxCopy && x + len < size && Source[x + len] == Source[candidate + len]) ++len;
        }
        table[h] = SmallInt(x);
      }
      if (len >= 3) {
        const unsigned item = ((x - candidate) << 4) + len - 3;
        Dest[y] = Byte(item >> 8);
        Dest[y + 1] = Byte(item);
        y += 2;
        x += len;
        control = Word((control << 1) + 1);
      } else {
        Dest[y] = Source[x];
        y += 1;
        x += 1;
        control = Word(control << 1);
      }
    }
    ++bits;
  }
  // Widened first because bits is 0 for inputs under three bytes, which makes the shift 16.
  control = Word(unsigned(control) << (16 - bits));
  Dest[z] = Byte(control >> 8);
  Dest[z + 1] = Byte(control);
  if (y > size) {
    Dest[0] = kFlagStored;
    for (unsigned i = 0; i < size; ++i) Dest[1 + i] = Source[i];
    return Word(size + 1);
  }
  return Word(y);
}

// Writes nothing behind the returned count, unlike DecompressBlock, so the two outputs can be
// compared only up to that count.
Word TLZR::DecompressBlockPlain(std::span<const Byte> Source, std::span<Byte> Dest) {
  const size_t size = Source.size();
  if (size <= 1) return 0;
  const size_t limit = std::min<size_t>(Dest.size(), BlockSize);
  if (Source[0] == kFlagStored) {
    if (size - 1 > limit) return BlockDamaged;
    for (size_t i = 1; i < size; ++i) Dest[i - 1] = Source[i];
    return Word(size - 1);
  }
  if (size <= 3) return 0;
  size_t y = 3, x = 0;
  unsigned bits = 16;
  Word control = Word((Source[1] << 8) + Source[2]);
  while (y < size) {
    if (bits == 0) {
      if (y + 1 >= size) return BlockDamaged;
      control = Word((Source[y] << 8) + Source[y + 1]);
      y += 2;
      bits = 16;
    }
    if ((control & 0x8000) == 0) {
      if (y >= size || x >= limit) return BlockDamaged;
      Dest[x++] = Source[y++];
    } else {
      if (y + 1 >= size) return BlockDamaged;
      const size_t offset = (size_t(Source[y]) << 4) + (Source[y + 1] >> 4);
      size_t len;
      if (offset == 0) {
        if (y + 3 >= size) return BlockDamaged;
        len = (size_t(Source[y + 1]) << 8) + Source[y + 2] + kMinRun;
        if (x + len > limit) return BlockDamaged;
        for (size_t k = 0; k < len; ++k) Dest[x + k] = Source[y + 3];
        y += 4;
      } else {
        len = (Source[y + 1] & 0x0F) + 3u;
        if (offset > x || x + len > limit) return BlockDamaged;
        for (size_t k = 0; k < len; ++k) Dest[x + k] = Dest[x - offset + k];
        y += 2;
      }
      x += len;
    }
    control = Word(control << 1);
    --bits;
  }
  return Word(x);
}

}  // namespace veneer
