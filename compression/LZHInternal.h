#pragma once
// The LZH codec's shared insides: its tables, the adaptive Huffman model that both directions
// update, and the block writer that both write through. Only the codec's own sources include
// this. The inline functions sit in an anonymous namespace on purpose: the encoder is compiled
// once for the baseline instruction set and once more with the bit-manipulation instructions,
// and each copy must keep its own inlined model rather than share one the linker might pick from
// the other.

#include <array>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "compression/LZH.h"

namespace veneer::detail {

constexpr unsigned kRingSize = 4096;
constexpr unsigned kLookAhead = 60;
constexpr unsigned kMatchThreshold = 2;
constexpr unsigned kNodeNil = kRingSize;
constexpr unsigned kSymbolCount = 256 - kMatchThreshold + kLookAhead;  // 314
constexpr unsigned kNodeCount = 2 * kSymbolCount - 1;                  // 627
constexpr unsigned kRootNode = kNodeCount - 1;                         // 626
constexpr unsigned kMaxFreq = 0x8000;
constexpr unsigned kSpareParent = kNodeCount + kSymbolCount;  // takes the stores a leaf has no use for
constexpr unsigned kSpaces = kRingSize - kLookAhead;  // 4036 spaces preset, first byte goes there

// Tree keys are compared eight or sixteen bytes at a time, reading up to 16 bytes past byte 59
// of a key; the ring carries the 59-byte mirror of its start plus zero slack for those reads.
// The fast dictionary also reads a first key word at its root and nil node numbers (up to
// 4352) before it looks whether a node is one, so the slack reaches past those too.
constexpr unsigned kRingBytes = kRingSize + 256 + 1 + 16;
static_assert(kRingBytes >= kRingSize + kLookAhead + 16);

struct TTables {
  Byte Ring[kRingBytes];
  Word Freq[kNodeCount + 1 + 8];    // [627] and the padding after it are 0xFFFF sentinels
  Word HuffParent[kNodeCount + kSymbolCount + 1];  // [627 + s] is the leaf node of symbol s; then a spare
  Word HuffChild[kNodeCount];  // first child of an internal node; 627 + symbol for a leaf
};

// The fixed prefix code of the upper six bits of a match position, canonical by length:
// 3 bits for u = 0, 4 for 1..3, 5 for 4..11, 6 for 12..23, 7 for 24..47, 8 for 48..63.
struct TPositionCode {
  std::array<Byte, 64> Length{};
  std::array<Byte, 64> Code{};        // left-aligned in 8 bits
  std::array<Byte, 256> DecodeU{};    // by the next 8 bits: u
  std::array<Byte, 256> DecodeLen{};  // by the next 8 bits: the code length of u
};

// The two parts of the model that run once per call or once per 32768 symbols, out of line.
void StartModel(TTables& t);
void RebuildModel(TTables& t);
// The model's update and rebuild step by step as the format states them: what the plain
// decoder runs and the tests compare the others with.
void UpdateModelPlain(TTables& t, unsigned symbol);
void RebuildModelPlain(TTables& t);

// How an encoding shares its work out. With FirstBytes 0 it runs in one pass on the calling
// thread. Otherwise the input is read in pieces, the first of FirstBytes and the others growing
// to PieceBytes (each at least 8192); Workers threads find the dictionary's neighbours for up to
// Ahead pieces at a time, and the calling thread keeps the tree. An input that ends within the
// first piece or before LeastShared bytes is coded in one pass. The code bytes are the same
// whatever these say.
struct TEncodeThreads {
  unsigned Workers = 0;
  unsigned FirstBytes = 0;
  unsigned PieceBytes = 0;
  unsigned Ahead = 0;
  bool CoderApart = false;     // the model and the bit writer on a thread of their own
  unsigned LeastShared = 0;
};

// The encoder's copies (LZHEncoder.cpp). Each returns the number of bytes consumed.
Integer LzhEncodeFast(TGetBytesProc GetBytes, TPutBytesProc PutBytes, const TEncodeThreads& Threads);
// Compiled with BMI1, BMI2 and LZCNT: call it only on a processor that has them.
Integer LzhEncodeBmi2(TGetBytesProc GetBytes, TPutBytesProc PutBytes, const TEncodeThreads& Threads);
// The copy this processor runs best.
Integer LzhEncode(TGetBytesProc GetBytes, TPutBytesProc PutBytes, const TEncodeThreads& Threads);
// The sharing of a coder whose Threads is the given number (0: automatic).
TEncodeThreads EncodeSharing(unsigned Threads);
// The dictionary searched from the root one byte at a time: the twin tests compare against.
Integer LzhEncodePlain(TGetBytesProc GetBytes, TPutBytesProc PutBytes);

namespace {

// Every table of a call comes from here: value-initialised (the unpreset ring bytes are zero),
// and a failed allocation raises the codec's own error.
template <class T>
std::unique_ptr<T> Allocate() {
  try {
    return std::make_unique<T>();
  } catch (const std::bad_alloc&) {
    throw ElzhException("LZH : Cannot get memory for dictionary tables");
  }
}

constexpr TPositionCode MakePositionCode() {
  TPositionCode t;
  constexpr unsigned counts[] = {1, 3, 8, 12, 24, 16};  // codes of length 3, 4, ..., 8
  unsigned u = 0, code = 0, length = 3;
  for (unsigned group = 0; group < 6; ++group, ++length) {
    if (group > 0) code <<= 1;
    for (unsigned n = 0; n < counts[group]; ++n, ++u, ++code) {
      t.Length[u] = Byte(length);
      t.Code[u] = Byte(code << (8 - length));
      for (unsigned b = 0; b < (1u << (8 - length)); ++b) {
        t.DecodeU[t.Code[u] + b] = Byte(u);
        t.DecodeLen[t.Code[u] + b] = Byte(length);
      }
    }
  }
  return t;
}

constexpr TPositionCode kPosition = MakePositionCode();
static_assert(kPosition.Code[0] == 0x00 && kPosition.Code[1] == 0x20 && kPosition.Code[2] == 0x30 &&
              kPosition.Code[3] == 0x40 && kPosition.Code[4] == 0x50 && kPosition.Code[5] == 0x58 &&
              kPosition.Code[12] == 0x90 && kPosition.Code[13] == 0x94 && kPosition.Code[24] == 0xC0 &&
              kPosition.Code[25] == 0xC2 && kPosition.Code[48] == 0xF0 && kPosition.Code[63] == 0xFF);
static_assert(kPosition.Length[0] == 3 && kPosition.Length[3] == 4 && kPosition.Length[11] == 5 &&
              kPosition.Length[23] == 6 && kPosition.Length[47] == 7 && kPosition.Length[48] == 8 &&
              kPosition.DecodeU[0xFF] == 63 && kPosition.DecodeU[0x1F] == 0 && kPosition.DecodeLen[0x95] == 6);

// ---------------------------------------------------------------------------------------------
// Adaptive Huffman model, shared by both directions. Frequencies stay in non-decreasing order
// of node index; the update keeps that order by swapping a node with the last one of its
// frequency before incrementing further up.

// The last node after n, of those with a frequency below k; n + 1 is known to be one.
inline unsigned LastBelow(const TTables& t, unsigned n, unsigned k) {
#if defined(__SSE2__)
  // Eight frequencies a step; the sentinel and its padding stop the scan.
  const __m128i key = _mm_set1_epi16(short(k)), zero = _mm_setzero_si128();
  for (unsigned base = n + 2;; base += 8) {
    const __m128i f = _mm_loadu_si128(reinterpret_cast<const __m128i*>(&t.Freq[base]));
    const unsigned stop = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi16(_mm_subs_epu16(key, f), zero)));
    if (stop != 0) return base + (unsigned(__builtin_ctz(stop)) >> 1) - 1;
  }
#else
  unsigned l = n + 1;
  while (k > t.Freq[l + 1]) ++l;
  return l;
#endif
}

// Node n's frequency has just grown to k, past the next node's: n trades places with the last
// node still below k, so the order holds. Returns where n's subtree went.
inline unsigned Promote(TTables& t, unsigned n, unsigned k) {
  const unsigned l = LastBelow(t, n, k);
  t.Freq[n] = t.Freq[l];
  t.Freq[l] = Word(k);
  // An internal node's second child sits after its first; a leaf has none, and its store goes
  // to the spare entry, so no branch decides which.
  const unsigned i = t.HuffChild[n];
  t.HuffParent[i] = Word(l);
  t.HuffParent[i < kNodeCount ? i + 1 : kSpareParent] = Word(l);
  const unsigned j = t.HuffChild[l];
  t.HuffChild[l] = Word(i);
  t.HuffParent[j] = Word(n);
  t.HuffParent[j < kNodeCount ? j + 1 : kSpareParent] = Word(n);
  t.HuffChild[n] = Word(j);
  return l;
}

// The update from node n up to the root.
inline void UpdateFrom(TTables& t, unsigned n) {
  do {
    const unsigned k = ++t.Freq[n];
    if (k > t.Freq[n + 1]) n = Promote(t, n, k);
    n = t.HuffParent[n];
  } while (n != 0);
}

inline void UpdateModel(TTables& t, unsigned symbol) {
  if (t.Freq[kRootNode] == kMaxFreq) RebuildModel(t);
  UpdateFrom(t, t.HuffParent[symbol + kNodeCount]);
}

// Bytes on their way to the caller's writer, handed over in blocks so the writer is called once
// per block instead of once per byte. Both directions write through it.
class TBlockWriter {
public:
  explicit TBlockWriter(TPutBytesProc put) : Put(put) {}

  void Write(Byte b) {
    FBuffer[FCount++] = b;
    if (FCount == sizeof FBuffer) Flush();
  }
  // Four bytes, most significant first.
  void WriteWord(std::uint32_t word) {
    if (FCount + 4 < sizeof FBuffer) {  // room for the word and more: the buffer never fills here
      FBuffer[FCount] = Byte(word >> 24);
      FBuffer[FCount + 1] = Byte(word >> 16);
      FBuffer[FCount + 2] = Byte(word >> 8);
      FBuffer[FCount + 3] = Byte(word);
      FCount += 4;
    } else {
      for (int shift = 24; shift >= 0; shift -= 8) Write(Byte(word >> shift));
    }
  }
  void Flush() {
    if (FCount == 0) return;
    Word n = 0;
    Put(FBuffer, Word(FCount), n);
    FCount = 0;
  }

private:
  TPutBytesProc Put;
  unsigned FCount = 0;
  Byte FBuffer[4096];
};

}  // namespace

}  // namespace veneer::detail
