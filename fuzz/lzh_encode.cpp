// LZH encoding of arbitrary bytes: the encoder's searches must code exactly as the plain search
// from the root does, and the code must decode back to the input. The input is also coded
// stretched (each byte repeated, the whole tiled with a changing byte) to a little over the
// 4096-byte ring, which grows the long runs of close keys where the encoder's walk along the
// key order gives up and starts from the root, and takes the dictionary across the ring's end.
//
// Each coding costs a fixed setup of the encoder's tables, and the plain search is slow under
// coverage instrumentation (it took 85 % of the time), so every input is coded and decoded
// once with the fast encoder, and one input in kSampleEvery (chosen by its bytes, so a failure
// reproduces) is also compared with the plain search and coded stretched. That keeps the target
// above a thousand runs a second; the unit tests compare the two searches on fixed inputs.
// A sampled input is also stretched past three of the smallest pieces an encoding shares out
// over threads, and coded shared out must give the bytes of the coding on one thread.
#include <cstdint>
#include <vector>

#include "compression/LZH.h"
#include "compression/LZHInternal.h"

namespace {

using veneer::Byte;
using veneer::Integer;
using veneer::Word;

enum class TCoder { Alone, Plain, Shared };

// The shared coding's pieces: small, so that a few of them follow one another.
constexpr unsigned kPiece = 8192;

std::vector<Byte> Encode(const std::vector<Byte>& in, TCoder coder) {
  std::vector<Byte> code;
  size_t pos = 0;
  Integer read = 0;
  auto get = [&](void* buf, Word, Word& got) {
    got = pos < in.size() ? 1 : 0;
    if (got) *static_cast<Byte*>(buf) = in[pos++];
  };
  auto put = [&](const void* buf, Word count, Word& n) {
    code.insert(code.end(), static_cast<const Byte*>(buf), static_cast<const Byte*>(buf) + count);
    n = count;
  };
  if (coder == TCoder::Shared) {
    read = veneer::detail::LzhEncode(
        get, put, {.Workers = 2, .FirstBytes = kPiece, .PieceBytes = kPiece, .Ahead = 2, .CoderApart = true});
  } else {
    veneer::TLZH lzh;
    lzh.SetThreads(1);
    (lzh.*(coder == TCoder::Plain ? &veneer::TLZH::EncodePlain : &veneer::TLZH::Encode))(read, get, put);
  }
  if (read != Integer(in.size())) __builtin_trap();
  return code;
}

constexpr size_t kStretchedSize = 4096 + 512;
constexpr unsigned kSampleEvery = 128;

void Check(const std::vector<Byte>& in, bool plain) {
  const std::vector<Byte> code = Encode(in, TCoder::Alone);
  if (plain && code != Encode(in, TCoder::Plain)) __builtin_trap();
  veneer::TLZH lzh;
  std::vector<Byte> out;
  size_t pos = 0;
  lzh.Decode(
      Integer(in.size()),
      [&](void* buf, Word, Word& got) {
        got = pos < code.size() ? 1 : 0;
        if (got) *static_cast<Byte*>(buf) = code[pos++];
      },
      [&](const void* buf, Word count, Word& put) {
        out.insert(out.end(), static_cast<const Byte*>(buf), static_cast<const Byte*>(buf) + count);
        put = count;
      });
  if (out != in) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  std::uint32_t hash = 2166136261u;  // FNV-1a
  for (size_t i = 0; i < size; ++i) hash = (hash ^ data[i]) * 16777619u;
  const bool sampled = hash % kSampleEvery == 0;
  const std::vector<Byte> in(data, data + size);
  Check(in, sampled);
  if (size < 2 || !sampled) return 0;
  const unsigned repeat = 1 + data[0] % 4;
  std::vector<Byte> stretched;
  for (unsigned tile = 0; stretched.size() < kStretchedSize; ++tile) {
    for (size_t i = 1; i < size; ++i)
      for (unsigned k = 0; k < repeat; ++k) stretched.push_back(i == 1 + tile % (size - 1) ? Byte(data[i] + tile) : data[i]);
  }
  Check(stretched, sampled);
  // Longer still, each copy of the stretched input changed in one byte more.
  std::vector<Byte> longer;
  for (unsigned copy = 0; longer.size() < 3 * kPiece + 100; ++copy) {
    longer.insert(longer.end(), stretched.begin(), stretched.end());
    longer[longer.size() - 1 - (copy * 7919) % stretched.size()] ^= Byte(copy + 1);
  }
  longer.resize(3 * kPiece + data[size - 1] % 100);
  if (Encode(longer, TCoder::Shared) != Encode(longer, TCoder::Alone)) __builtin_trap();
  return 0;
}
