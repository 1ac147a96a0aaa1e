#include "compression/LZH.h"

#include <algorithm>
#include <iterator>
#include <thread>

#include "compression/LZHInternal.h"
#include "platform/core/CpuId.h"
#include "platform/core/SysUtils.h"

namespace veneer {

namespace detail {

// The model's start: every symbol once, the tree built pairwise from the leaves.
void StartModel(TTables& t) {
  for (unsigned s = 0; s < kSymbolCount; ++s) {
    t.Freq[s] = 1;
    t.HuffChild[s] = Word(s + kNodeCount);
    t.HuffParent[s + kNodeCount] = Word(s);
  }
  for (unsigned i = 0, j = kSymbolCount; j <= kRootNode; i += 2, ++j) {
    t.Freq[j] = Word(t.Freq[i] + t.Freq[i + 1]);
    t.HuffChild[j] = Word(i);
    t.HuffParent[i] = t.HuffParent[i + 1] = Word(j);
  }
  for (unsigned i = kNodeCount; i < std::size(t.Freq); ++i) t.Freq[i] = 0xFFFF;
  t.HuffParent[kRootNode] = 0;
}

// At the frequency limit: the leaves' frequencies halve and the tree is built anew, in order.
// Each new node goes after every node of a count up to its own, so the nodes come out as a
// merge of the leaves (in their order, halving keeps it) with the new nodes (made in order of
// their counts, and always behind their two children): a leaf before a new node of the same
// count. A new node's children are the next two places of that merge, decided by then.
void RebuildModel(TTables& t) {
  Word leafFreq[kSymbolCount], leafChild[kSymbolCount];
  unsigned leaves = 0;
  for (unsigned i = 0; i < kNodeCount; ++i) {
    if (t.HuffChild[i] >= kNodeCount) {
      leafFreq[leaves] = Word((t.Freq[i] + 1) / 2);
      leafChild[leaves] = t.HuffChild[i];
      ++leaves;
    }
  }
  Word nodeFreq[kSymbolCount - 1];
  unsigned leaf = 0, made = 0, placed = 0;
  for (unsigned m = 0; m < kNodeCount; ++m) {
    // Every node whose two children have their places is made before place m is filled.
    for (; made < kSymbolCount - 1 && 2 * made + 2 <= m; ++made)
      nodeFreq[made] = Word(t.Freq[2 * made] + t.Freq[2 * made + 1]);
    if (placed == made || (leaf < leaves && leafFreq[leaf] <= nodeFreq[placed])) {
      t.Freq[m] = leafFreq[leaf];
      t.HuffChild[m] = leafChild[leaf];
      ++leaf;
    } else {
      t.Freq[m] = nodeFreq[placed];
      t.HuffChild[m] = Word(2 * placed);
      ++placed;
    }
  }
  for (unsigned i = 0; i < kNodeCount; ++i) {
    const unsigned k = t.HuffChild[i];
    t.HuffParent[k] = Word(i);
    if (k < kNodeCount) t.HuffParent[k + 1] = Word(i);
  }
}

// The rebuild as the format states it: each new node sorted into place by moving the nodes
// after it up. The plain decoder runs this one; tests compare the two.
void RebuildModelPlain(TTables& t) {
  unsigned j = 0;
  for (unsigned i = 0; i < kNodeCount; ++i) {
    if (t.HuffChild[i] >= kNodeCount) {
      t.Freq[j] = Word((t.Freq[i] + 1) / 2);
      t.HuffChild[j] = t.HuffChild[i];
      ++j;
    }
  }
  for (unsigned i = 0, n = kSymbolCount; n < kNodeCount; i += 2, ++n) {
    const Word f = Word(t.Freq[i] + t.Freq[i + 1]);
    t.Freq[n] = f;
    unsigned k = n - 1;
    while (k > 0 && f < t.Freq[k]) --k;
    ++k;
    std::memmove(&t.Freq[k + 1], &t.Freq[k], (n - k) * sizeof(Word));
    std::memmove(&t.HuffChild[k + 1], &t.HuffChild[k], (n - k) * sizeof(Word));
    t.Freq[k] = f;
    t.HuffChild[k] = Word(i);
  }
  for (unsigned i = 0; i < kNodeCount; ++i) {
    const unsigned k = t.HuffChild[i];
    t.HuffParent[k] = Word(i);
    if (k < kNodeCount) t.HuffParent[k + 1] = Word(i);
  }
}

// The update as the format states it: from the symbol's leaf to the root, a node whose count
// passes its successor's found by stepping up one node at a time.
void UpdateModelPlain(TTables& t, unsigned symbol) {
  if (t.Freq[kRootNode] == kMaxFreq) RebuildModelPlain(t);
  unsigned n = t.HuffParent[symbol + kNodeCount];
  do {
    const unsigned k = ++t.Freq[n];
    if (k > t.Freq[n + 1]) {
      unsigned l = n + 1;
      while (k > t.Freq[l + 1]) ++l;
      t.Freq[n] = t.Freq[l];
      t.Freq[l] = Word(k);
      const unsigned i = t.HuffChild[n];
      t.HuffParent[i] = Word(l);
      if (i < kNodeCount) t.HuffParent[i + 1] = Word(l);
      const unsigned j = t.HuffChild[l];
      t.HuffChild[l] = Word(i);
      t.HuffParent[j] = Word(n);
      if (j < kNodeCount) t.HuffParent[j + 1] = Word(n);
      t.HuffChild[n] = Word(j);
      n = l;
    }
    n = t.HuffParent[n];
  } while (n != 0);
}

}  // namespace detail

using namespace detail;

namespace {

// ---------------------------------------------------------------------------------------------
// Decoders. The bit reader lives in locals of one function so it stays in registers.

// The decoder's bit reader: the next bit is bit 63 of Bits. Refills top it up to at least 57
// bits, so a whole symbol or position decodes without one. The plain decoder asks the reader
// for one byte a call.
struct TBitReader {
  std::uint64_t Bits = 0;
  unsigned Valid = 0;    // valid bits in Bits
  unsigned Missing = 0;  // zero bytes fed after the code stream ended

  [[gnu::noinline]] void Refill(TGetBytesProc get) {
    do {
      Byte b = 0;
      Word got = 0;
      get(&b, 1, got);
      if (got == 0) {
        b = 0;
        ++Missing;
      }
      Bits |= std::uint64_t(b) << (56 - Valid);
      Valid += 8;
    } while (Valid <= 56);
  }
  // True once a bit past the end of the stream has been taken: the filler bytes sit at the
  // bottom of the buffer, so fewer valid bits than filler bits means one was consumed.
  [[nodiscard]] bool Overrun() const { return Missing != 0 && Valid < 8 * Missing; }
};

// The fast decoder's bit reader: code bytes come from the reader in blocks of up to 4 KiB.
struct TBlockBitReader : TBitReader {
  Byte In[4096];
  unsigned At = 0, Count = 0;  // the next code byte in In, and the bytes there

  [[gnu::noinline]] void RefillBlock(TGetBytesProc get) {
    for (;;) {
      if (Count - At >= 8) {
        // The whole bytes that fit in one step. The bits of the next byte that come along sit
        // just where that byte goes, so ORing it in later changes nothing.
        std::uint64_t word;
        std::memcpy(&word, In + At, sizeof word);
        Bits |= __builtin_bswap64(word) >> Valid;
        const unsigned n = (64 - Valid) / 8;
        Valid += 8 * n;
        At += n;
        return;
      }
      if (At == Count) {
        Word got = 0;
        get(In, Word(sizeof In), got);
        if (got == 0) {
          ++Missing;  // a zero byte
          Valid += 8;
          if (Valid > 56) return;
          continue;
        }
        Count = std::min<unsigned>(got, sizeof In);
        At = 0;
        continue;
      }
      Bits |= std::uint64_t(In[At++]) << (56 - Valid);
      Valid += 8;
      if (Valid > 56) return;
    }
  }
};

// The format's decoder step by step: one bit per tree level, the model updated from the leaf
// up as the format states it. The fast decoder must give the same bytes; tests compare the two.
template <bool Traced>
Integer DecodePlainAll(TTables& t, Integer originalSize, TGetBytesProc get, TPutBytesProc put,
                       const TLZH::TSymbolTrace& trace) {
  StartModel(t);
  std::memset(t.Ring, ' ', kSpaces);
  unsigned r = kSpaces;
  Integer count = 0;
  TBitReader in;
  TBlockWriter out(put);

  while (count < originalSize) {
    if (in.Valid < 32) in.Refill(get);
    unsigned n = t.HuffChild[kRootNode];
    while (n < kNodeCount) {
      if (in.Valid == 0) in.Refill(get);
      n = t.HuffChild[n + unsigned(in.Bits >> 63)];
      in.Bits <<= 1;
      --in.Valid;
    }
    const unsigned symbol = n - kNodeCount;
    UpdateModelPlain(t, symbol);
    if (symbol < 256) {
      if (in.Overrun()) break;
      if constexpr (Traced) trace(symbol, 0);
      out.Write(Byte(symbol));
      t.Ring[r] = Byte(symbol);
      r = (r + 1) & (kRingSize - 1);
      ++count;
    } else {
      // Position: 8 bits give the upper six bits' code and its length L, then L - 2 more.
      if (in.Valid < 16) in.Refill(get);
      unsigned b = unsigned(in.Bits >> 56);
      const unsigned extra = kPosition.DecodeLen[b] - 2u;
      b = unsigned(in.Bits >> (56 - extra));
      in.Bits <<= 8 + extra;
      in.Valid -= 8 + extra;
      const unsigned position = (unsigned(kPosition.DecodeU[b >> extra]) << 6) | (b & 0x3F);
      if (in.Overrun()) break;
      if constexpr (Traced) trace(symbol, position);
      const unsigned start = (r - position - 1) & (kRingSize - 1);
      const unsigned length = symbol - 255 + kMatchThreshold;
      for (unsigned k = 0; k < length; ++k) {
        const Byte c = t.Ring[(start + k) & (kRingSize - 1)];
        out.Write(c);
        t.Ring[r] = c;
        r = (r + 1) & (kRingSize - 1);
      }
      count += Integer(length);
    }
  }
  out.Flush();
  return count;
}

// The fast decoder's tables. Sibling nodes always sit in the pair of slots 2m, 2m + 1 (the
// model only exchanges the contents of two slots), so a walk is a sequence of slots, each the
// previous slot's first child plus the next bit. Prefix holds, for every value of the next
// kPrefixBits bits, the slots the walk takes: up to the leaf when the code is that short,
// otherwise the kPrefixBits slots after which the walk goes on a bit a step. The walk's slots
// and the first child of the last one depend only on the first children of the slots at most
// kPrefixBits deep, so Prefix changes only where the model exchanges two of those; Depth and
// Code say which slots they are. In text and pixels such exchanges come a few times in a hundred
// symbols, in images with large even areas up to every third symbol; 7 bits saved the most time
// over both (8 bits and 6 bits took 5 to 10 % longer on the demo's images).
constexpr unsigned kPrefixBits = 7;

struct TPrefixEntry {
  Word Length;                   // bits the entry takes: the leaf's depth, or kPrefixBits
  Word Child;                    // the first child of the walk's last slot: a pair, or a leaf
  Word Path[kPrefixBits];        // the slots of the walk, the root's child first
  Word Padding[14 - kPrefixBits];
};
static_assert(sizeof(TPrefixEntry) == 32);

constexpr unsigned kDeep = kPrefixBits + 1;  // the depth Depth gives every deeper slot

struct TDecodeTables {
  TTables Model;
  TPrefixEntry Prefix[1u << kPrefixBits];
  Byte Depth[kNodeCount];  // a slot's depth below the root, kDeep for any deeper slot
  Byte Code[kNodeCount];   // the bits that lead to a slot at most kPrefixBits deep
};

// Slot x is deeper than kPrefixBits: so is everything below it. A slot marked so has only slots
// marked so below it, so this goes on only where a subtree moved down from nearer the root.
void MarkDeep(TDecodeTables& d, unsigned x) {
  d.Depth[x] = Byte(kDeep);
  const unsigned c = d.Model.HuffChild[x];
  if (c >= kNodeCount) return;
  for (unsigned b = 0; b < 2; ++b)
    if (d.Depth[c + b] < kDeep) MarkDeep(d, c + b);
}

// Slot x holds what is at the given depth (1 to kPrefixBits) with the given code. Every entry
// that starts with that code has x at Path[depth - 1] and the slots above it before (they do not
// change when x's contents do); this writes the rest of those entries, and the depths and codes
// of the slots below x.
void Place(TDecodeTables& d, unsigned x, unsigned depth, unsigned code) {
  d.Depth[x] = Byte(depth);
  d.Code[x] = Byte(code);
  const unsigned c = d.Model.HuffChild[x];
  const unsigned first = code << (kPrefixBits - depth), count = 1u << (kPrefixBits - depth);
  if (c >= kNodeCount || depth == kPrefixBits) {
    // A leaf, or the last slot the entries take: every entry that starts with its code ends here.
    for (unsigned i = first; i < first + count; ++i) {
      d.Prefix[i].Length = Word(depth);
      d.Prefix[i].Child = Word(c);
    }
    if (c < kNodeCount)
      for (unsigned b = 0; b < 2; ++b)
        if (d.Depth[c + b] < kDeep) MarkDeep(d, c + b);
    return;
  }
  for (unsigned b = 0; b < 2; ++b) {
    const unsigned half = first + b * count / 2;
    for (unsigned i = half; i < half + count / 2; ++i) d.Prefix[i].Path[depth] = Word(c + b);
    Place(d, c + b, depth + 1, (code << 1) | b);
  }
}

void PlaceAll(TDecodeTables& d) {
  std::memset(d.Depth, 0, sizeof d.Depth);  // every slot is placed anew
  const unsigned c = d.Model.HuffChild[kRootNode];
  constexpr unsigned kHalf = 1u << (kPrefixBits - 1);
  for (unsigned b = 0; b < 2; ++b) {
    for (unsigned i = b * kHalf; i < (b + 1) * kHalf; ++i) d.Prefix[i].Path[0] = Word(c + b);
    Place(d, c + b, 1, b);
  }
}

// Slot x's contents were exchanged with another slot's: place what it holds now.
void PlaceExchanged(TDecodeTables& d, unsigned x) {
  const unsigned depth = d.Depth[x];
  if (depth > kPrefixBits)
    MarkDeep(d, x);
  else
    Place(d, x, depth, d.Code[x]);
}

// UpdateFrom, writing the prefix entries anew where two slots less than kPrefixBits deep
// exchange subtrees.
inline void UpdateFromPlacing(TDecodeTables& d, unsigned n) {
  TTables& t = d.Model;
  do {
    const unsigned k = ++t.Freq[n];
    if (k > t.Freq[n + 1]) {
      const unsigned l = Promote(t, n, k);
      if (d.Depth[n] <= kPrefixBits || d.Depth[l] <= kPrefixBits) {
        PlaceExchanged(d, n);
        PlaceExchanged(d, l);
      }
      n = l;
    }
    n = t.HuffParent[n];
  } while (n != 0);
}

// The model update after decoding the symbol whose slots, root's child to leaf, are path: the
// same counts and moves as UpdateModel. Counting a node up moves it only when its count
// reaches its successor's; until the first node where that happens, every node on the path
// just counts up. A node's successor is never below it on the path, so each test reads the
// counts the step-by-step update would, and the tests do not wait for one another as the climb
// from parent to parent does.
inline void UpdateAlongPath(TDecodeTables& d, const Word* path, unsigned depth, unsigned symbol) {
  TTables& t = d.Model;
  if (t.Freq[kRootNode] == kMaxFreq) {
    RebuildModel(t);
    PlaceAll(d);
    UpdateFromPlacing(d, t.HuffParent[symbol + kNodeCount]);
    return;
  }
  unsigned i = depth;
  while (i > 0) {
    // A node's count and its successor's in one load.
    const unsigned n = path[i - 1];
    std::uint32_t pair;
    std::memcpy(&pair, &t.Freq[n], sizeof pair);
    if ((pair & 0xFFFF) >= (pair >> 16)) break;
    t.Freq[n] = Word(pair + 1);
    --i;
  }
  if (i > 0)
    UpdateFromPlacing(d, path[i - 1]);
  else
    ++t.Freq[kRootNode];
}

// The fast decoder keeps its history in a straight window instead of the ring: 4096 bytes of
// history, then the bytes of the block on its way to the writer. A copy from the history never
// wraps, and whole words of it may be copied at once: a match writes up to 64 bytes past its
// end, which later bytes overwrite before anything reads them. The history starts as the ring
// does: byte k back from the first output byte is ring byte (4036 - k) & 4095, a space for k up
// to 4036 and a never-written (zero) ring byte beyond.
constexpr unsigned kWindowBlock = 32768;
constexpr unsigned kWindowSlack = 64;

struct TDecodeWindow {
  Byte Bytes[kRingSize + kWindowBlock + kWindowSlack];
};

Integer DecodeFastAll(TDecodeTables& d, TDecodeWindow& w, Integer originalSize, TGetBytesProc get,
                      TPutBytesProc put, Integer& unread) {
  TTables& t = d.Model;
  StartModel(t);
  PlaceAll(d);
  std::memset(w.Bytes, 0, kRingSize - kSpaces);
  std::memset(w.Bytes + kRingSize - kSpaces, ' ', kSpaces);
  Byte* const block = w.Bytes + kRingSize;
  Byte* at = block;  // the next output byte
  Integer count = 0;
  TBlockBitReader in;
  std::uint64_t bits = 0;  // the reader's buffer and count live in registers between refills
  unsigned valid = 0;
  auto refill = [&] {
    in.Bits = bits;
    in.Valid = valid;
    in.RefillBlock(get);
    bits = in.Bits;
    valid = in.Valid;
  };
  auto overrun = [&] {
    in.Valid = valid;
    return in.Overrun();
  };
  auto flush = [&] {
    Word n = 0;
    if (at > block) put(block, Word(at - block), n);
  };
  Word path[kSymbolCount];  // a tree of 314 leaves is at most 313 levels deep

  while (count < originalSize) {
    if (at >= block + kWindowBlock) {
      flush();
      std::memmove(w.Bytes, at - kRingSize, kRingSize);
      at = block;
    }
    // Codes of the adaptive tree stay far below 32 bits; the check inside is a safeguard. With
    // eight code bytes at hand, the whole bytes that fit come in one step, here; the rest of
    // the refills (a block used up, the stream's end) go through the reader.
    if (valid < 32) {
      if (in.Count - in.At >= 8) {
        std::uint64_t word;
        std::memcpy(&word, in.In + in.At, sizeof word);
        bits |= __builtin_bswap64(word) >> valid;
        const unsigned n = (64 - valid) / 8;
        valid += 8 * n;
        in.At += n;
      } else {
        refill();
      }
    }
    // The first bits through the prefix entries, the rest of a longer code a bit a step.
    const TPrefixEntry& e = d.Prefix[bits >> (64 - kPrefixBits)];
    std::memcpy(path, e.Path, sizeof e.Path);
    unsigned depth = e.Length;
    bits <<= depth;
    valid -= depth;
    unsigned c = e.Child;
    while (c < kNodeCount) {
      if (valid == 0) refill();
      const unsigned slot = c + unsigned(bits >> 63);
      path[depth++] = Word(slot);
      c = t.HuffChild[slot];
      bits <<= 1;
      --valid;
    }
    const unsigned symbol = c - kNodeCount;
    UpdateAlongPath(d, path, depth, symbol);
    if (symbol < 256) {
      if (overrun()) break;
      *at++ = Byte(symbol);
      ++count;
      continue;
    }
    if (valid < 16) refill();
    unsigned b = unsigned(bits >> 56);
    const unsigned extra = kPosition.DecodeLen[b] - 2u;
    b = unsigned(bits >> (56 - extra));
    bits <<= 8 + extra;
    valid -= 8 + extra;
    const unsigned position = (unsigned(kPosition.DecodeU[b >> extra]) << 6) | (b & 0x3F);
    if (overrun()) break;
    const unsigned length = symbol - 255 + kMatchThreshold;
    const Byte* from = at - position - 1;
    if (position == 0 || position == 1 || position == 3 || position == 7) {
      // A pattern of 1, 2, 4 or 8 bytes fills whole words alike: one word of it, stored over
      // and over, so no store waits for the bytes of the one before.
      std::uint64_t word;
      if (position == 7) {
        std::memcpy(&word, from, 8);
      } else if (position == 3) {
        std::uint32_t four;
        std::memcpy(&four, from, 4);
        word = four * 0x0000000100000001ull;
      } else if (position == 1) {
        std::uint16_t two;
        std::memcpy(&two, from, 2);
        word = two * 0x0001000100010001ull;
      } else {
        word = from[0] * 0x0101010101010101ull;
      }
      for (unsigned k = 0; k < length; k += 8) std::memcpy(at + k, &word, 8);
    } else if (position < 7) {
      // A nearer copy repeats a pattern of position + 1 bytes: its first 8 bytes one at a
      // time, then words from a whole number of patterns at least 8 back.
      for (unsigned k = 0; k < 8; ++k) at[k] = from[k];
      from = at - (8 / (position + 1) + (8 % (position + 1) != 0)) * (position + 1);
      for (unsigned k = 8; k < length; k += 8) std::memcpy(at + k, from + k, 8);
    } else {
      // Each word read lies at least 8 bytes back: before the match, or written by it already.
      for (unsigned k = 0; k < length; k += 8) std::memcpy(at + k, from + k, 8);
    }
    at += length;
    count += Integer(length);
  }
  flush();
  unread = Integer(in.Count - in.At);
  return count;
}

// Whether the processor has BMI1, BMI2 and LZCNT and VENEER_DISABLE leaves "bmi2" on; decided
// once. This unit is compiled for the baseline, so the check itself runs anywhere.
bool UseBmi2() {
  static const bool use = [] {
    const uint32_t b = CpuId(7).Ebx;
    const bool bmi = (b & (1u << 3)) != 0 && (b & (1u << 8)) != 0;  // BMI1, BMI2
    const bool lzcnt = (CpuId(0x80000001u).Ecx & (1u << 5)) != 0;
    return bmi && lzcnt && !InstructionSetDisabled("bmi2");
  }();
  return use;
}

// How many threads an encoding takes when the coder leaves it open: up to six, fewer on a
// smaller processor, one when VENEER_DISABLE names "threads".
unsigned AutomaticThreads() {
  static const unsigned threads = [] {
    if (InstructionSetDisabled("threads")) return 1u;
    return std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  }();
  return threads;
}

}  // namespace

TEncodeThreads detail::EncodeSharing(unsigned Threads) {
  if (Threads == 0) Threads = AutomaticThreads();
  if (Threads <= 1) return {};
  // The coder takes a thread of its own once there are three.
  const bool apart = Threads >= 3;
  const unsigned workers = Threads - 1 - (apart ? 1 : 0);
  // Below 64 KiB, starting the threads costs more than they save.
  return {workers, 16384, 65536, 2 * workers + 2, apart, 65536};
}

Integer detail::LzhEncode(TGetBytesProc GetBytes, TPutBytesProc PutBytes, const TEncodeThreads& Threads) {
  return UseBmi2() ? LzhEncodeBmi2(GetBytes, PutBytes, Threads) : LzhEncodeFast(GetBytes, PutBytes, Threads);
}

void TLZH::Encode(Integer& BytesRead, TGetBytesProc GetBytes, TPutBytesProc PutBytes) {
  BytesRead = LzhEncode(GetBytes, PutBytes, EncodeSharing(FThreads));
}

void TLZH::EncodePlain(Integer& BytesRead, TGetBytesProc GetBytes, TPutBytesProc PutBytes) {
  BytesRead = LzhEncodePlain(GetBytes, PutBytes);
}

Integer TLZH::Decode(Integer OriginalSize, TGetBytesProc GetBytes, TPutBytesProc PutBytes) {
  FUnread = 0;
  if (FTrace) {
    const std::unique_ptr<TTables> tables = Allocate<TTables>();
    return DecodePlainAll<true>(*tables, OriginalSize, GetBytes, PutBytes, FTrace);
  }
  const std::unique_ptr<TDecodeTables> tables = Allocate<TDecodeTables>();
  const std::unique_ptr<TDecodeWindow> window = Allocate<TDecodeWindow>();
  return DecodeFastAll(*tables, *window, OriginalSize, GetBytes, PutBytes, FUnread);
}

Integer TLZH::DecodePlain(Integer OriginalSize, TGetBytesProc GetBytes, TPutBytesProc PutBytes) {
  FUnread = 0;
  const std::unique_ptr<TTables> tables = Allocate<TTables>();
  if (FTrace) return DecodePlainAll<true>(*tables, OriginalSize, GetBytes, PutBytes, FTrace);
  return DecodePlainAll<false>(*tables, OriginalSize, GetBytes, PutBytes, FTrace);
}

}  // namespace veneer
