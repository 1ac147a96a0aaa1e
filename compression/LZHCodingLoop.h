#pragma once
// The LZH encoder's coding loop: the input reader, the bit writer, the symbol and position
// codes, and the loop that feeds the ring and the dictionary and chooses what to code.
// Included by LZHEncoder.cpp alone, which is compiled twice (once with BMI1, BMI2 and LZCNT):
// what is here sits in the anonymous namespace, so neither copy lends a function to the other.

#include <memory>

#include "compression/LZHInternal.h"
#include "compression/LZHMatchFinder.h"

namespace veneer::detail {

namespace {

// Encoder. Its state lives in locals of one function, apart from everything a byte store could
// reach, so it stays in registers across the ring's byte stores.

// One byte from a reader that has Available, Buffer and Position.
template <class TReader>
bool ReadByte(TReader& in, Byte& c) {
  if (!in.Available()) return false;
  c = in.Buffer[in.Position++];
  return true;
}

// The input passes through a buffer, so the reader is called once per block instead of once
// per byte. A reader may deliver fewer bytes than asked; only a call that delivers none ends
// the input.
struct TBlockReader {
  TGetBytesProc Get;
  Byte* Buffer;  // kBlock bytes, outside this object
  unsigned Position = 0, Count = 0;
  static constexpr unsigned kBlock = 4096;

  // True when a byte is there to read, refilling the buffer when it is used up.
  bool Available() {
    if (Position == Count) [[unlikely]] {
      Word got = 0;
      Get(Buffer, Word(kBlock), got);
      Position = 0;
      Count = std::min<unsigned>(got, kBlock);
    }
    return Count != 0;
  }
};

// Appends codes of up to 32 bits, most significant first. The pending bits sit left-aligned in
// 64 bits and leave in words of 32: the same bytes as the format's 16-bit writer, with a branch
// per word instead of per byte.
struct TBitWriter {
  TBlockWriter& Out;
  std::uint64_t Bits = 0;
  unsigned Pending = 0;

  // The `length` high bits of `code`.
  void Put(unsigned length, std::uint32_t code) {
    Bits |= std::uint64_t(code) << (32 - Pending);
    Pending += length;
    if (Pending >= 32) {
      Out.WriteWord(std::uint32_t(Bits >> 32));
      Bits <<= 32;
      Pending -= 32;
    }
  }
  // The last bits, padded with zeros to a whole byte.
  void Flush() {
    for (; Pending > 0; Pending = Pending > 8 ? Pending - 8 : 0) {
      Out.Write(Byte(Bits >> 56));
      Bits <<= 8;
    }
    Out.Flush();
  }
};

void EncodeSymbol(TTables& t, TBitWriter& bits, unsigned symbol) {
  // The code is gathered left-aligned in 32 bits, a bit per node from the leaf up: an adaptive
  // tree can grow deeper than 16.
  std::uint32_t code = 0;
  unsigned length = 0;
  const auto take = [&](unsigned node) {
    code >>= 1;
    if (node & 1) code += 0x80000000u;
    ++length;
  };
  unsigned n = t.HuffParent[symbol + kNodeCount];
  if (t.Freq[kRootNode] == kMaxFreq) [[unlikely]] {
    // The model is rebuilt after this symbol's code is taken from the present tree.
    for (; n != kRootNode; n = t.HuffParent[n]) take(n);
    bits.Put(length, code);
    UpdateModel(t, symbol);
    return;
  }
  // One walk from the leaf takes the code and makes the model's update, as long as the update
  // keeps to that path: until its first swap. There the code's walk finishes along the parents,
  // which nothing has changed yet, and the update goes on its own way.
  for (;;) {
    take(n);
    const unsigned k = ++t.Freq[n];
    if (k > t.Freq[n + 1]) [[unlikely]] {
      for (unsigned p = t.HuffParent[n]; p != kRootNode; p = t.HuffParent[p]) take(p);
      bits.Put(length, code);
      UpdateFrom(t, t.HuffParent[Promote(t, n, k)]);
      return;
    }
    n = t.HuffParent[n];
    if (n == kRootNode) break;
  }
  ++t.Freq[kRootNode];
  bits.Put(length, code);
}

// The upper six bits' prefix code and the lower six bits verbatim, in one go.
void EncodePosition(TBitWriter& bits, unsigned position) {
  const unsigned u = position >> 6, length = kPosition.Length[u];
  bits.Put(length + 6, (std::uint32_t(kPosition.Code[u]) << 24) | (std::uint32_t(position & 0x3F) << (26 - length)));
}

// A byte into ring slot `slot`, and into the mirror of the ring's start past its end.
inline void WriteRing(Byte* ring, unsigned slot, Byte b) {
  ring[slot] = b;
  if (slot < kLookAhead - 1) ring[slot + kRingSize] = b;
}

// Codes symbols as they come: the model, the position code and the bit writer in one.
struct TDirectCoder {
  TTables& Tables;
  TBitWriter Bits;

  TDirectCoder(TTables& t, TBlockWriter& out) : Tables(t), Bits{out} { StartModel(t); }
  void Literal(unsigned symbol) { EncodeSymbol(Tables, Bits, symbol); }
  void Match(unsigned symbol, unsigned position) {
    EncodeSymbol(Tables, Bits, symbol);
    EncodePosition(Bits, position);
  }
  void Flush() { Bits.Flush(); }
};

// The coding loop: the ring, the dictionary's matches and the choice of what to code. Returns
// the number of input bytes consumed; the coder is flushed by the caller.
template <class TDictionary, class TReader, class TCoder>
[[gnu::flatten]] Integer EncodeAll(Byte* const ring, TReader& in, TDictionary& dict, TCoder& coder) {
  std::memset(ring, ' ', kSpaces);
  unsigned s = 0, r = kSpaces;
  int len = 0;
  Byte c = 0;
  while (len < int(kLookAhead) && ReadByte(in, c)) ring[r + unsigned(len++)] = c;
  Integer consumed = len;
  for (unsigned i = 1; i <= kLookAhead; ++i) {
    dict.Insert(r - i);
    dict.ForgetFinger();  // these go backwards
  }
  TMatch match = dict.Insert(r);
  do {
    unsigned length = std::min(match.Length, unsigned(len));
    if (length <= kMatchThreshold) {
      length = 1;
      coder.Literal(ring[r]);
    } else {
      coder.Match(255 - kMatchThreshold + length, match.Position);
    }
    unsigned i = 0;
    while (i < length && in.Available()) {
      // As many of the bytes as the input buffer holds, without a check per byte.
      const unsigned n = std::min(length - i, in.Count - in.Position);
      const Byte* next = &in.Buffer[in.Position];
      in.Position += n;
      for (const unsigned end = i + n; i < end; ++i) {
        const Byte b = *next++;
        dict.Delete(s);
        WriteRing(ring, s, b);
        s = (s + 1) & (kRingSize - 1);
        r = (r + 1) & (kRingSize - 1);
        match = dict.Insert(r, i + 1 == length);
      }
    }
    consumed += Integer(i);
    while (i++ < length) {
      dict.Delete(s);
      s = (s + 1) & (kRingSize - 1);
      r = (r + 1) & (kRingSize - 1);
      if (--len != 0) match = dict.Insert(r, i == length);
    }
  } while (len > 0);
  return consumed;
}

// The coding loop with the coder on this thread, over t's ring and model.
template <class TReader, class TDictionary>
Integer CodeHere(TTables& t, TReader& in, TDictionary& dict, TPutBytesProc put) {
  TBlockWriter out(put);
  TDirectCoder coder(t, out);
  const Integer consumed = EncodeAll(t.Ring, in, dict, coder);
  coder.Flush();
  return consumed;
}

template <class TDictionary>
Integer EncodeAlone(TGetBytesProc get, TPutBytesProc put) {
  const std::unique_ptr<TTables> tables = Allocate<TTables>();
  Byte buffer[TBlockReader::kBlock];
  TBlockReader in{get, buffer};
  TDictionary dict(tables->Ring);
  return CodeHere(*tables, in, dict, put);
}

}  // namespace

}  // namespace veneer::detail
