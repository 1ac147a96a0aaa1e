#pragma once
// The LZRW1/KH block codec: a single-pass LZ77 coder over one block of at most 32768 bytes, with
// a 4096-entry hash table, 16-bit control words, copies of 3..18 bytes from up to 4095 bytes back
// and runs of 16..4095 equal bytes. A block that does not shrink is stored behind a flag byte.

#include <array>
#include <memory>
#include <span>

#include "platform/core/Exceptions.h"
#include "platform/core/Types.h"

namespace veneer {

VENEER_EXCEPTION(ELzrw1KHCompressor, Exception);

/// One LZRW1/KH coder. It owns the hash table; nothing carries over from one block to the next.
class TLZR {
public:
  /// Largest block the coder takes, and the most bytes one block expands to.
  static constexpr Word BlockSize = 32768;
  /// Extra bytes CompressBlock may write past SourceSize before it decides to store the block.
  static constexpr Word CompressSlack = 6;
  /// DecompressBlock's answer for a damaged block (one that would expand past 32768 bytes or
  /// past Dest, copy from before the block's start, or ends inside an item).
  static constexpr Word BlockDamaged = 0xFFFF;

  /// Allocates the hash table; raises ELzrw1KHCompressor "LZRW1KH : no memory for HASH table".
  TLZR();
  ~TLZR();
  TLZR(const TLZR&) = delete;
  TLZR& operator=(const TLZR&) = delete;

  /// Compresses Source (at most 32768 bytes) into Dest, which must hold Source.size() + 6 bytes,
  /// and returns the number of bytes written (flag byte included).
  Word CompressBlock(std::span<const Byte> Source, std::span<Byte> Dest);

  /// Expands one block into Dest and returns the number of bytes written, at most
  /// min(Dest.size(), 32768), or BlockDamaged. Bytes of Dest behind the result may be
  /// overwritten (copies move 8 bytes at a time where Dest has room).
  Word DecompressBlock(std::span<const Byte> Source, std::span<Byte> Dest);

  /// Byte-at-a-time twins of the two calls above, written straight from the format: the
  /// reference the fast versions are tested against. Same contracts and results.
  Word CompressBlockPlain(std::span<const Byte> Source, std::span<Byte> Dest);
  Word DecompressBlockPlain(std::span<const Byte> Source, std::span<Byte> Dest);

private:
  using THashTable = std::array<SmallInt, 4096>;
  void CheckCompressArgs(std::span<const Byte> Source, std::span<Byte> Dest) const;
  std::unique_ptr<THashTable> FHash;
};

}  // namespace veneer
