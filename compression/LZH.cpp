#include "compression/LZH.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <memory>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace veneer {

namespace {

constexpr unsigned kRingSize = 4096;
constexpr unsigned kLookAhead = 60;
constexpr unsigned kMatchThreshold = 2;
constexpr unsigned kNodeNil = kRingSize;
constexpr unsigned kSymbolCount = 256 - kMatchThreshold + kLookAhead;  // 314
constexpr unsigned kNodeCount = 2 * kSymbolCount - 1;                  // 627
constexpr unsigned kRootNode = kNodeCount - 1;                         // 626
constexpr unsigned kMaxFreq = 0x8000;
constexpr unsigned kSpaces = kRingSize - kLookAhead;  // 4036 spaces preset, first byte goes there

// Tree keys are compared eight or sixteen bytes at a time, reading up to 16 bytes past byte 59
// of a key; the ring carries the 59-byte mirror of its start plus zero slack for those reads.
constexpr unsigned kRingBytes = kRingSize + kLookAhead + 16;

struct TTables {
  Byte Ring[kRingBytes];
  // Left [0] and right [1] child of each ring position; 4097 + b is the root of the tree for
  // first byte b (it has only a right child). Both children sit in one 32-bit word, so a
  // search step fetches them together with the key it compares.
  Word DictChild[kRingSize + 257][2];
  Word DictParent[kRingSize + 1];
  Word Freq[kNodeCount + 1];        // [627] is the 0xFFFF sentinel
  Word HuffParent[kNodeCount + kSymbolCount];  // [627 + s] is the leaf node of symbol s
  Word HuffChild[kNodeCount];  // first child of an internal node; 627 + symbol for a leaf
  // For the encoder's bounded search: the nearest lower and upper bound of each node, that is
  // its deepest ancestor that has it in the right and in the left subtree (kNodeNil: none),
  // and the newest node of each first byte's tree.
  Word DictLo[kRingSize + 1];
  Word DictHi[kRingSize + 1];
  Word DictLast[256];
};

std::unique_ptr<TTables> AllocateTables() {
  try {
    return std::make_unique<TTables>();  // value-initialised: the unpreset ring bytes are zero
  } catch (const std::bad_alloc&) {
    throw ElzhException("LZH : Cannot get memory for dictionary tables");
  }
}

// The fixed prefix code of the upper six bits of a match position, canonical by length:
// 3 bits for u = 0, 4 for 1..3, 5 for 4..11, 6 for 12..23, 7 for 24..47, 8 for 48..63.
struct TPositionCode {
  std::array<Byte, 64> Length{};
  std::array<Byte, 64> Code{};        // left-aligned in 8 bits
  std::array<Byte, 256> DecodeU{};    // by the next 8 bits: u
  std::array<Byte, 256> DecodeLen{};  // by the next 8 bits: the code length of u
};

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
  t.Freq[kNodeCount] = 0xFFFF;
  t.HuffParent[kRootNode] = 0;
}

void RebuildModel(TTables& t) {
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

inline void UpdateModel(TTables& t, unsigned symbol) {
  if (t.Freq[kRootNode] == kMaxFreq) RebuildModel(t);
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

// ---------------------------------------------------------------------------------------------
// Encoder

template <bool Plain>
class TEncoder {
public:
  TEncoder(TTables& tables, TGetBytesProc get, TPutBytesProc put)
      : T(tables), Get(get), Put(put) {}

  Integer Run();

private:
  bool ReadByte(Byte& c) {
    Word got = 0;
    Get(&c, 1, got);
    return got != 0;
  }
  void WriteByte(Byte b) {
    Word n = 0;
    Put(&b, 1, n);
  }

  // Appends the `length` (<= 16) high bits of the 16-bit code, most significant first.
  void PutCode(unsigned length, unsigned code) {
    FBits |= code >> FPending;
    FPending += length;
    if (FPending >= 8) {
      WriteByte(Byte(FBits >> 8));
      FPending -= 8;
      if (FPending >= 8) {
        WriteByte(Byte(FBits));
        FPending -= 8;
        FBits = (code << (length - FPending)) & 0xFFFF;
      } else {
        FBits = (FBits << 8) & 0xFFFF;
      }
    }
  }
  void FlushBits() {
    if (FPending > 0) WriteByte(Byte(FBits >> 8));
  }

  void EncodeSymbol(unsigned symbol) {
    // The code is gathered left-aligned in 32 bits: an adaptive tree can grow deeper than 16.
    std::uint32_t code = 0;
    unsigned length = 0;
    unsigned k = T.HuffParent[symbol + kNodeCount];
    do {
      code >>= 1;
      if (k & 1) code += 0x80000000u;
      ++length;
      k = T.HuffParent[k];
    } while (k != kRootNode);
    if (length <= 16) {
      PutCode(length, code >> 16);
    } else {
      PutCode(16, code >> 16);
      PutCode(length - 16, code & 0xFFFF);
    }
    UpdateModel(T, symbol);
  }

  void EncodePosition(unsigned position) {
    const unsigned u = position >> 6;
    PutCode(kPosition.Length[u], unsigned(kPosition.Code[u]) << 8);
    PutCode(6, (position & 0x3F) << 10);
  }

  void InitTree() {
    for (unsigned i = kRingSize + 1; i <= kRingSize + 256; ++i) T.DictChild[i][0] = T.DictChild[i][1] = kNodeNil;
    for (unsigned i = 0; i <= kRingSize; ++i) T.DictParent[i] = kNodeNil;
    for (unsigned i = 0; i < 256; ++i) T.DictLast[i] = kNodeNil;
  }

  // Eight key bytes as a big-endian number: comparing two of them as integers orders them as
  // the bytes compare, and the leading zero bits of their XOR locate the first difference.
  static std::uint64_t KeyWord(const Byte* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
    return v;
  }

  // How the key at r relates to the key of node p, both with the same first byte: Length is
  // the index of the first differing byte (60 when bytes 1..59 all agree) and Greater tells
  // whether r's key is the greater one there.
  struct TOrder {
    unsigned Length;
    bool Greater;
  };
  // `from` (1..60) is the index of the first byte not known to agree.
  TOrder Compare(std::uint64_t head, const Byte* key, unsigned p, unsigned from = 1) const {
    const Byte* node = &T.Ring[p];
    if (from <= 8) {
      // Most keys differ within their first eight bytes after the first; that case is one
      // word comparison, with the short latency the tree walk depends on.
      const std::uint64_t word = KeyWord(node + 1);
      if (word != head) return {1 + (unsigned(__builtin_clzll(word ^ head)) >> 3), head > word};
      from = 9;
    }
#if defined(__SSE2__)
    // Sixteen bytes a step; the bits past byte 59 are masked.
    for (; from < kLookAhead; from += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + from));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(node + from));
      unsigned differ = ~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) & 0xFFFF;
      if (kLookAhead - from < 16) differ &= (1u << (kLookAhead - from)) - 1;
      if (differ != 0) {
        const unsigned d = from + unsigned(__builtin_ctz(differ));
        return {d, key[d] > node[d]};
      }
    }
    return {kLookAhead, false};
#else
    for (; from < kLookAhead; from += 8) {
      const std::uint64_t a = KeyWord(key + from), b = KeyWord(node + from);
      if (a != b) {
        const unsigned d = from + (unsigned(__builtin_clzll(a ^ b)) >> 3);
        return d < kLookAhead ? TOrder{d, a > b} : TOrder{kLookAhead, false};
      }
    }
    return {kLookAhead, false};
#endif
  }

  // The best match among the nodes a search visits: the longest above two bytes, and of
  // equally long ones the nearest. The result does not depend on the order of the visits.
  void See(unsigned r, unsigned p, unsigned length) {
    if (length <= kMatchThreshold) return;
    const unsigned position = ((r - p) & (kRingSize - 1)) - 1;
    if (length > FMatchLength) {
      FMatchPosition = position;
      FMatchLength = length;
    } else if (length == FMatchLength && position < FMatchPosition) {
      FMatchPosition = position;
    }
  }

  // Inserts ring position r into the tree of its first byte. On the way down it records the
  // longest match among the visited nodes (the nearest of equally long ones); a node whose 60
  // bytes all agree is replaced by r.
  void InsertNode(unsigned r) {
    if constexpr (Plain) {
      InsertNodePlain(r);
    } else {
      if (FBounded) {
        InsertNodeFast(r);
      } else {
        InsertNodeWalk(r);
      }
      if (--FModeLeft == 0) SwitchMode();
    }
  }

  // Whether the nodes' bounds are kept: only while the fast search runs.
  bool Bounded() const {
    if constexpr (Plain) {
      return false;
    } else {
      return FBounded;
    }
  }

  // Two searches give the same result at different costs. The walk from the root is cheapest
  // on short paths (text); keeping every node's bounds pays off where the paths grow long or
  // many nodes on them need full comparisons (smooth images). The encoder walks for a window,
  // measuring the paths, and switches to the bounded search for a longer stretch when they
  // are costly, then measures again.
  static constexpr unsigned kMeasureWindow = 1024;
  static constexpr unsigned kBoundedStretch = 128 * 1024;
  static constexpr unsigned kCostlyPath = 20 * kMeasureWindow;  // nodes + 2 per full comparison

  void SwitchMode() {
    if (FBounded) {
      FBounded = false;
      FModeLeft = kMeasureWindow;
    } else if (FWalkCost >= kCostlyPath) {
      RebuildBounds();
      FBounded = true;
      FModeLeft = kBoundedStretch;
    } else {
      FModeLeft = kMeasureWindow;
    }
    FWalkCost = 0;
  }

  // Sets every node's bounds from the tree's shape, before the bounded search takes over: a
  // left child has its parent as upper bound and the parent's lower bound, a right child the
  // reverse. The trees are walked in preorder along the parent links.
  void RebuildBounds() {
    const auto& child = T.DictChild;
    for (unsigned b = 0; b < 256; ++b) {
      T.DictLast[b] = kNodeNil;
      unsigned w = child[kRingSize + 1 + b][1];
      while (w != kNodeNil) {
        const unsigned p = T.DictParent[w];
        if (p > kRingSize) {
          T.DictLo[w] = T.DictHi[w] = kNodeNil;  // the top node
        } else if (child[p][0] == w) {
          T.DictLo[w] = T.DictLo[p];
          T.DictHi[w] = Word(p);
        } else {
          T.DictLo[w] = Word(p);
          T.DictHi[w] = T.DictHi[p];
        }
        if (child[w][0] != kNodeNil) {
          w = child[w][0];
        } else if (child[w][1] != kNodeNil) {
          w = child[w][1];
        } else {
          // Up to the nearest ancestor reached from its left whose right subtree is next.
          for (;;) {
            const unsigned up = T.DictParent[w];
            if (up > kRingSize) {
              w = kNodeNil;
              break;
            }
            if (child[up][0] == w && child[up][1] != kNodeNil) {
              w = child[up][1];
              break;
            }
            w = up;
          }
        }
      }
    }
    FFinger = kNodeNil;
  }

  // The walk from the root, eight key bytes at a time, counting its cost for SwitchMode.
  void InsertNodeWalk(unsigned r) {
    const Byte* key = &T.Ring[r];
    const std::uint64_t head = KeyWord(key + 1);
    unsigned p = kRingSize + 1 + key[0];
    unsigned right = 1;
    unsigned cost = 0;
    T.DictChild[r][0] = T.DictChild[r][1] = kNodeNil;
    FMatchLength = 0;
    for (;;) {
      // A real branch, not an indexed load: on the long one-sided paths that smooth data
      // builds, the processor then runs ahead along the predicted side instead of waiting for
      // each comparison. The empty asm keeps the compiler from merging the two loads.
      unsigned next;
      if (right) {
        next = T.DictChild[p][1];
        asm volatile("" ::: "memory");
      } else {
        next = T.DictChild[p][0];
      }
      if (next == kNodeNil) {
        T.DictChild[p][right] = Word(r);
        T.DictParent[r] = Word(p);
        FWalkCost += cost;
        return;
      }
      p = next;
      ++cost;
      const Byte* node = &T.Ring[p];
      const std::uint64_t word = KeyWord(node + 1);
      const std::uint64_t diff = word ^ head;
      right = head > word;
      // Most steps end here: bytes 1 or 2 differ, so the node is no match (i <= 2).
      if ((diff >> 48) != 0) continue;
      unsigned i;
      if (diff != 0) {
        i = 1 + (unsigned(__builtin_clzll(diff)) >> 3);
      } else {
        cost += 2;
        i = kLookAhead;
        for (unsigned off = 9; off < kLookAhead; off += 8) {
          const std::uint64_t a = KeyWord(key + off), b = KeyWord(node + off);
          if (a != b) {
            const unsigned d = off + (unsigned(__builtin_clzll(a ^ b)) >> 3);
            if (d < kLookAhead) {
              i = d;
              right = a > b;
            }
            break;
          }
        }
      }
      See(r, p, i);
      if (i >= kLookAhead) break;
    }
    FWalkCost += cost;
    ReplaceNode(p, r);
  }

  // The search from the tree's root visits every node whose interval (DictLo, DictHi) holds
  // the key, in depth order. This search finds one of them near the key's place without that
  // walk and gets the same result:
  // - it starts at a finger, a node close to the key in key order (the successor of the
  //   previous key's best match, else the node last inserted into this tree), and climbs the
  //   chain of bounds on the key's side until the key lies inside a node's interval; that node
  //   y is on the root's search path;
  // - below y it descends as the root's search would;
  // - above y the visited nodes are y's ancestors, which are exactly the chains DictLo(y),
  //   DictLo(DictLo(y)), ... (all below the key) and DictHi(y), ... (all above it). Going up a
  //   chain moves away from the key, so the common prefix with the key never grows: only the
  //   first nodes of each chain can match as long as the best match found, and the walk up
  //   stops at the first shorter one.
  void InsertNodeFast(unsigned r) {
    const Byte* key = &T.Ring[r];
    const std::uint64_t head = KeyWord(key + 1);
    const unsigned first = key[0];
    T.DictChild[r][0] = T.DictChild[r][1] = kNodeNil;
    FMatchLength = 0;
    unsigned x = T.DictLast[first];
    unsigned known = 1;  // the key and x agree before this index
    if (FFingerFor == r && FFinger != kNodeNil && T.DictParent[FFinger] != kNodeNil) {
      // The previous key matched FFinger - 1 in FFingerLength bytes, so this key and FFinger
      // agree in all but the first of them.
      x = FFinger;
      known = FFingerLength - 1;
    }

    unsigned p, lo, hi, right;
    unsigned y = kNodeNil;          // the node the descent starts below, kNodeNil from the root
    unsigned yLength = 0;           // common prefix of the key with y
    bool yGreater = true;           // whether the key is above y
    unsigned knownBound = kNodeNil; // a bound of y already compared, with its common prefix
    unsigned knownLength = 0;
    if (x == kNodeNil) {
      p = kRingSize + 1 + first;
      right = 1;
      lo = hi = kNodeNil;
    } else {
      TOrder order = Compare(head, key, x, known);
      y = x;
      if (order.Length < kLookAhead) {
        // Climb while the key lies beyond y's bound on its side.
        Word* const bound = order.Greater ? T.DictHi : T.DictLo;
        for (unsigned b = bound[y]; b != kNodeNil; b = bound[y]) {
          const TOrder o = Compare(head, key, b);
          if (o.Length < kLookAhead && o.Greater != order.Greater) {
            knownBound = b;
            knownLength = o.Length;
            break;
          }
          y = b;
          order = o;
          if (o.Length >= kLookAhead) break;
        }
      }
      yLength = order.Length;
      See(r, y, yLength);
      if (yLength >= kLookAhead) {
        // The key equals y's: the search ends at y, every ancestor matches less.
        ReplaceNode(y, r);
        FinishInsert(r);
        return;
      }
      p = y;
      right = yGreater = order.Greater;
      lo = right ? y : T.DictLo[y];
      hi = right ? T.DictHi[y] : y;
    }

    for (;;) {
      // A real branch, not an indexed load: on the long one-sided paths that smooth data
      // builds, the processor then runs ahead along the predicted side instead of waiting for
      // each comparison. The empty asm keeps the compiler from merging the two loads.
      unsigned next;
      if (right) {
        next = T.DictChild[p][1];
        asm volatile("" ::: "memory");
      } else {
        next = T.DictChild[p][0];
      }
      if (next == kNodeNil) {
        T.DictChild[p][right] = Word(r);
        T.DictParent[r] = Word(p);
        T.DictLo[r] = Word(lo);
        T.DictHi[r] = Word(hi);
        break;
      }
      p = next;
      const std::uint64_t word = KeyWord(&T.Ring[p] + 1);
      right = head > word;
      // Most steps end here: bytes 1 or 2 differ, so the node is no match (i <= 2).
      if (((word ^ head) >> 48) != 0) {
        (right ? lo : hi) = p;
        continue;
      }
      const TOrder order = Compare(head, key, p);
      right = order.Greater;
      See(r, p, order.Length);
      if (order.Length >= kLookAhead) {
        ReplaceNode(p, r);
        FinishInsert(r);
        return;
      }
      (right ? lo : hi) = p;
    }

    if (y != kNodeNil) {
      // The ancestors of y. The chain on y's own side matches the key in at most y's prefix,
      // so it is walked only when y itself ties with the best match.
      Word* const own = yGreater ? T.DictLo : T.DictHi;
      Word* const other = yGreater ? T.DictHi : T.DictLo;
      if (yLength > kMatchThreshold && yLength >= FMatchLength) ClimbMatches(r, head, key, own, own[y], kNodeNil, 0);
      ClimbMatches(r, head, key, other, other[y], knownBound, knownLength);
    }
    FinishInsert(r);
  }

  // Records the matches of a chain of bounds, from a up, while they are at least as long as
  // the best one; `known` is a node already compared, with its common prefix.
  void ClimbMatches(unsigned r, std::uint64_t head, const Byte* key, const Word* bound, unsigned a, unsigned known,
                    unsigned knownLength) {
    for (; a != kNodeNil; a = bound[a]) {
      const unsigned length = a == known ? knownLength : Compare(head, key, a).Length;
      if (length <= kMatchThreshold || length < FMatchLength) return;
      See(r, a, length);
    }
  }

  // After an insertion: r is the newest node of its tree, and the successor of its best match
  // is where the search for r + 1 starts.
  void FinishInsert(unsigned r) {
    T.DictLast[T.Ring[r]] = Word(r);
    FFingerFor = (r + 1) & (kRingSize - 1);
    FFinger = FMatchLength > kMatchThreshold ? (r - FMatchPosition) & (kRingSize - 1) : kNodeNil;
    FFingerLength = FMatchLength;
  }

  // The same search one byte at a time, as the format describes it: the reference the fast
  // search above is tested against.
  void InsertNodePlain(unsigned r) {
    int cmp = 1;
    unsigned p = kRingSize + 1 + T.Ring[r];
    T.DictChild[r][0] = T.DictChild[r][1] = kNodeNil;
    FMatchLength = 0;
    for (;;) {
      const unsigned side = cmp >= 0 ? 1 : 0;
      if (T.DictChild[p][side] == kNodeNil) {
        T.DictChild[p][side] = Word(r);
        T.DictParent[r] = Word(p);
        return;
      }
      p = T.DictChild[p][side];
      unsigned i = 1;
      for (; i < kLookAhead; ++i) {
        cmp = int(T.Ring[r + i]) - int(T.Ring[p + i]);
        if (cmp != 0) break;
      }
      if (i > kMatchThreshold) {
        const unsigned position = ((r - p) & (kRingSize - 1)) - 1;
        if (i > FMatchLength) {
          FMatchPosition = position;
          FMatchLength = i;
          if (i >= kLookAhead) break;
        } else if (i == FMatchLength && position < FMatchPosition) {
          FMatchPosition = position;
        }
      }
    }
    ReplaceNode(p, r);
  }

  // Bound maintenance for the fast search: every node in the left spine of `from` (from, its
  // left child, that one's left child, ...) gets `value` as its lower bound, or every node in
  // the right spine its upper bound. Those are the nodes whose nearest bound on that side is
  // the node above `from`.
  void SetLowerOfLeftSpine(unsigned from, unsigned value) {
    for (unsigned w = from; w != kNodeNil; w = T.DictChild[w][0]) T.DictLo[w] = Word(value);
  }
  void SetUpperOfRightSpine(unsigned from, unsigned value) {
    for (unsigned w = from; w != kNodeNil; w = T.DictChild[w][1]) T.DictHi[w] = Word(value);
  }

  // r takes p's place in the tree (a full-length match).
  void ReplaceNode(unsigned p, unsigned r) {
    const unsigned parent = T.DictParent[p];
    T.DictParent[r] = Word(parent);
    T.DictChild[r][0] = T.DictChild[p][0];
    T.DictChild[r][1] = T.DictChild[p][1];
    T.DictParent[T.DictChild[p][0]] = Word(r);
    T.DictParent[T.DictChild[p][1]] = Word(r);
    T.DictChild[parent][T.DictChild[parent][1] == p ? 1 : 0] = Word(r);
    T.DictParent[p] = kNodeNil;
    if (Bounded()) {
      T.DictLo[r] = T.DictLo[p];
      T.DictHi[r] = T.DictHi[p];
      SetLowerOfLeftSpine(T.DictChild[r][1], r);
      SetUpperOfRightSpine(T.DictChild[r][0], r);
    }
  }

  void DeleteNode(unsigned p) {
    if (T.DictParent[p] == kNodeNil) return;
    const bool bounded = Bounded();
    Word(&child)[kRingSize + 257][2] = T.DictChild;
    unsigned q;
    if (child[p][1] == kNodeNil) {
      q = child[p][0];
      if (bounded) SetUpperOfRightSpine(q, T.DictHi[p]);
    } else if (child[p][0] == kNodeNil) {
      q = child[p][1];
      if (bounded) SetLowerOfLeftSpine(q, T.DictLo[p]);
    } else {
      // Two children: the rightmost node of the left subtree takes p's place.
      q = child[p][0];
      if (child[q][1] != kNodeNil) {
        do q = child[q][1];
        while (child[q][1] != kNodeNil);
        if (bounded) {
          for (unsigned w = child[p][0]; w != q; w = child[w][1]) T.DictHi[w] = Word(q);
        }
        child[T.DictParent[q]][1] = child[q][0];
        T.DictParent[child[q][0]] = T.DictParent[q];
        child[q][0] = child[p][0];
        T.DictParent[child[p][0]] = Word(q);
      }
      child[q][1] = child[p][1];
      T.DictParent[child[p][1]] = Word(q);
      if (bounded) {
        SetLowerOfLeftSpine(child[p][1], q);
        T.DictLo[q] = T.DictLo[p];
        T.DictHi[q] = T.DictHi[p];
      }
    }
    const unsigned parent = T.DictParent[p];
    T.DictParent[q] = Word(parent);
    child[parent][child[parent][1] == p ? 1 : 0] = Word(q);
    T.DictParent[p] = kNodeNil;
    if (bounded) {
      if (T.DictLast[T.Ring[p]] == p) T.DictLast[T.Ring[p]] = kNodeNil;
    }
  }

  TTables& T;
  TGetBytesProc Get;
  TPutBytesProc Put;
  unsigned FBits = 0;  // bit writer: pending bits, left-aligned in 16 bits
  unsigned FPending = 0;
  unsigned FMatchPosition = 0;
  unsigned FMatchLength = 0;
  unsigned FFinger = kNodeNil;     // where the fast search for position FFingerFor starts
  unsigned FFingerFor = kNodeNil;
  unsigned FFingerLength = 0;
  bool FBounded = false;  // the fast search with bounds runs, else the walk from the root
  unsigned FModeLeft = kMeasureWindow;  // insertions until SwitchMode
  unsigned FWalkCost = 0;
};

template <bool Plain>
Integer TEncoder<Plain>::Run() {
  StartModel(T);
  InitTree();
  std::memset(T.Ring, ' ', kSpaces);
  unsigned s = 0, r = kSpaces;
  int len = 0;
  Byte c = 0;
  while (len < int(kLookAhead) && ReadByte(c)) T.Ring[r + unsigned(len++)] = c;
  Integer consumed = len;
  for (unsigned i = 1; i <= kLookAhead; ++i) InsertNode(r - i);
  InsertNode(r);
  do {
    if (int(FMatchLength) > len) FMatchLength = unsigned(len);
    if (FMatchLength <= kMatchThreshold) {
      FMatchLength = 1;
      EncodeSymbol(T.Ring[r]);
    } else {
      EncodeSymbol(255 - kMatchThreshold + FMatchLength);
      EncodePosition(FMatchPosition);
    }
    const unsigned last = FMatchLength;
    unsigned i = 0;
    for (; i < last && ReadByte(c); ++i) {
      DeleteNode(s);
      T.Ring[s] = c;
      if (s < kLookAhead - 1) T.Ring[s + kRingSize] = c;
      s = (s + 1) & (kRingSize - 1);
      r = (r + 1) & (kRingSize - 1);
      InsertNode(r);
    }
    consumed += Integer(i);
    while (i++ < last) {
      DeleteNode(s);
      s = (s + 1) & (kRingSize - 1);
      r = (r + 1) & (kRingSize - 1);
      if (--len != 0) InsertNode(r);
    }
  } while (len > 0);
  FlushBits();
  return consumed;
}

// ---------------------------------------------------------------------------------------------
// Decoder. The bit reader lives in locals of one function so it stays in registers.

// The decoder's bit reader: the next bit is bit 63 of Bits. Refills top it up a byte at a time
// through the reader to at least 57 bits, so a whole symbol or position decodes without one.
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

template <bool Traced>
Integer DecodeAll(TTables& t, Integer originalSize, TGetBytesProc get, TPutBytesProc put,
                  const TLZH::TSymbolTrace& trace) {
  StartModel(t);
  std::memset(t.Ring, ' ', kSpaces);
  unsigned r = kSpaces;
  Integer count = 0;
  TBitReader in;
  std::uint64_t bits = 0;  // the reader's buffer and count live in registers between refills
  unsigned valid = 0;
  auto refill = [&] {
    in.Bits = bits;
    in.Valid = valid;
    in.Refill(get);
    bits = in.Bits;
    valid = in.Valid;
  };
  auto overrun = [&] {
    in.Valid = valid;
    return in.Overrun();
  };
  auto putByte = [&](Byte b) {
    Word n = 0;
    put(&b, 1, n);
  };

  while (count < originalSize) {
    // Codes of the adaptive tree stay far below 32 bits; the check inside is a safeguard.
    if (valid < 32) refill();
    unsigned n = t.HuffChild[kRootNode];
    while (n < kNodeCount) {
      if (valid == 0) refill();
      n = t.HuffChild[n + unsigned(bits >> 63)];
      bits <<= 1;
      --valid;
    }
    const unsigned symbol = n - kNodeCount;
    UpdateModel(t, symbol);
    if (symbol < 256) {
      if (overrun()) break;
      if constexpr (Traced) trace(symbol, 0);
      putByte(Byte(symbol));
      t.Ring[r] = Byte(symbol);
      r = (r + 1) & (kRingSize - 1);
      ++count;
    } else {
      // Position: 8 bits give the upper six bits' code and its length L, then L - 2 more.
      if (valid < 16) refill();
      unsigned b = unsigned(bits >> 56);
      const unsigned extra = kPosition.DecodeLen[b] - 2u;
      b = unsigned(bits >> (56 - extra));
      bits <<= 8 + extra;
      valid -= 8 + extra;
      const unsigned position = (unsigned(kPosition.DecodeU[b >> extra]) << 6) | (b & 0x3F);
      if (overrun()) break;
      if constexpr (Traced) trace(symbol, position);
      const unsigned start = (r - position - 1) & (kRingSize - 1);
      const unsigned length = symbol - 255 + kMatchThreshold;
      for (unsigned k = 0; k < length; ++k) {
        const Byte c = t.Ring[(start + k) & (kRingSize - 1)];
        putByte(c);
        t.Ring[r] = c;
        r = (r + 1) & (kRingSize - 1);
      }
      count += Integer(length);
    }
  }
  return count;
}

}  // namespace

void TLZH::Encode(Integer& BytesRead, TGetBytesProc GetBytes, TPutBytesProc PutBytes) {
  const std::unique_ptr<TTables> tables = AllocateTables();
  TEncoder<false> encoder(*tables, GetBytes, PutBytes);
  BytesRead = encoder.Run();
}

void TLZH::EncodePlain(Integer& BytesRead, TGetBytesProc GetBytes, TPutBytesProc PutBytes) {
  const std::unique_ptr<TTables> tables = AllocateTables();
  TEncoder<true> encoder(*tables, GetBytes, PutBytes);
  BytesRead = encoder.Run();
}

Integer TLZH::Decode(Integer OriginalSize, TGetBytesProc GetBytes, TPutBytesProc PutBytes) {
  const std::unique_ptr<TTables> tables = AllocateTables();
  if (FTrace) return DecodeAll<true>(*tables, OriginalSize, GetBytes, PutBytes, FTrace);
  return DecodeAll<false>(*tables, OriginalSize, GetBytes, PutBytes, FTrace);
}

}  // namespace veneer
