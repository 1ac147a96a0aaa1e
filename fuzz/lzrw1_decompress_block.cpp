// Expands arbitrary bytes as one LZRW1/KH block into exactly sized destinations, with the word
// copies and with its byte-at-a-time twin, which must agree.
#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "compression/LZRW1KH.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  using namespace veneer;
  static TLZR lzr;
  // Heap blocks of exactly these sizes, so any write past them is caught.
  const std::vector<Byte> block(data, data + size);
  auto fast = std::make_unique<Byte[]>(TLZR::BlockSize);
  auto plain = std::make_unique<Byte[]>(TLZR::BlockSize);
  const Word a = lzr.DecompressBlock(block, {fast.get(), TLZR::BlockSize});
  const Word b = lzr.DecompressBlockPlain(block, {plain.get(), TLZR::BlockSize});
  if (a != b) __builtin_trap();
  if (a != TLZR::BlockDamaged && a != 0) {
    if (a > TLZR::BlockSize || std::memcmp(fast.get(), plain.get(), a) != 0) __builtin_trap();
    // What expands must survive a round trip through the coder.
    std::vector<Byte> packed(size_t(a) + TLZR::CompressSlack);
    packed.resize(lzr.CompressBlock({fast.get(), a}, packed));
    std::vector<Byte> back(a);
    if (lzr.DecompressBlock(packed, back) != a || std::memcmp(back.data(), fast.get(), a) != 0) __builtin_trap();
  }
  // A small destination is never overrun either.
  const size_t room = size % 97;
  auto small = std::make_unique<Byte[]>(room);
  const Word c = lzr.DecompressBlock(block, {small.get(), room});
  if (c != TLZR::BlockDamaged && c > room) __builtin_trap();
  return 0;
}
