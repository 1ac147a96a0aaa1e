// The LZH encoder: the dictionary, the bit writer and the coding loop. This unit is compiled
// twice, once for the baseline instruction set and once more with BMI1, BMI2 and LZCNT
// (VENEER_LZH_BMI2 set), where its key comparisons count leading zeros in one instruction and
// its shifts take any register; each copy has its own entry point, and the codec picks one at
// run time. Everything but the entry points sits in the anonymous namespace, so neither copy
// lends a function to the other.

#include <algorithm>
#include <bit>
#include <cstring>
#include <memory>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "compression/LZHInternal.h"

namespace veneer::detail {

namespace {

// ---------------------------------------------------------------------------------------------
// Dictionary: a binary search tree per first byte over the 60-byte keys of the ring positions,
// searched and updated once for every position coded. Two implementations give the same
// matches and the same tree: the plain one as the format describes it, and a fast one.

// Eight key bytes as a big-endian number: comparing two of them as integers orders them as
// the bytes compare, and the leading zero bits of their XOR locate the first difference.
inline std::uint64_t KeyWord(const Byte* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  if constexpr (std::endian::native == std::endian::little) v = __builtin_bswap64(v);
  return v;
}

// How a key relates to a node's key with the same first byte: Length is the index of the first
// differing byte (60 when bytes 1..59 all agree) and Greater tells whether the key is the
// greater one there.
struct TOrder {
  unsigned Length;
  bool Greater;
};

// `head` is KeyWord(key + 1); `from` (1..60) is the index of the first byte not known to agree.
inline TOrder CompareKeys(std::uint64_t head, const Byte* key, const Byte* node, unsigned from = 1) {
  if (from <= 8) {
    // Most keys differ within their first eight bytes after the first: one word comparison.
    const std::uint64_t word = KeyWord(node + 1);
    if (word != head) return {1 + (unsigned(__builtin_clzll(word ^ head)) >> 3), head > word};
    from = 9;
  }
#if defined(__SSE2__)
  // Sixteen bytes a step up to byte 58, the last step overlapping the one before. Byte 59 of
  // the key was stored a moment ago as a single byte; a wide load across it would wait for that
  // store, so it is compared on its own.
  constexpr unsigned kLastStep = kLookAhead - 1 - 16;  // 43: the step that ends at byte 58
  for (; from < kLookAhead - 1; from += 16) {
    const unsigned start = std::min(from, kLastStep);
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(key + start));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(node + start));
    const unsigned differ = (~unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(a, b))) & 0xFFFF) >> (from - start);
    if (differ != 0) {
      const unsigned d = from + unsigned(__builtin_ctz(differ));
      return {d, key[d] > node[d]};
    }
  }
  if (key[kLookAhead - 1] != node[kLookAhead - 1]) return {kLookAhead - 1, key[kLookAhead - 1] > node[kLookAhead - 1]};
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

// The best match of one insertion: the longest above two bytes among the nodes the search
// from the root visits, and of equally long ones the nearest.
struct TMatch {
  unsigned Length = 0;
  unsigned Position = 0;  // distance back minus one

  void See(unsigned r, unsigned p, unsigned length) {
    if (length <= kMatchThreshold) return;
    const unsigned position = ((r - p) & (kRingSize - 1)) - 1;
    if (length > Length) {
      Position = position;
      Length = length;
    } else if (length == Length && position < Position) {
      Position = position;
    }
  }
};

// The dictionary as the format describes it: ring positions are the tree's nodes, every
// insertion searches from the root one byte at a time. The reference the fast one is tested
// against.
class TPlainDictionary {
public:
  struct TTree {
    Word Child[kRingSize + 257][2];  // 4097 + b: root of the tree of first byte b (right child only)
    Word Parent[kRingSize + 1];
  };

  explicit TPlainDictionary(const Byte* ring) : Ring(ring), T(Allocate<TTree>()) {
    for (unsigned i = kRingSize + 1; i <= kRingSize + 256; ++i) T->Child[i][0] = T->Child[i][1] = kNodeNil;
    for (unsigned i = 0; i <= kRingSize; ++i) T->Parent[i] = kNodeNil;
  }

  TMatch Insert(unsigned r, bool = true) {
    TMatch m;
    int cmp = 1;
    unsigned p = kRingSize + 1 + Ring[r];
    T->Child[r][0] = T->Child[r][1] = kNodeNil;
    for (;;) {
      const unsigned side = cmp >= 0 ? 1 : 0;
      if (T->Child[p][side] == kNodeNil) {
        T->Child[p][side] = Word(r);
        T->Parent[r] = Word(p);
        return m;
      }
      p = T->Child[p][side];
      unsigned i = 1;
      for (; i < kLookAhead; ++i) {
        cmp = int(Ring[r + i]) - int(Ring[p + i]);
        if (cmp != 0) break;
      }
      m.See(r, p, i);
      if (i >= kLookAhead) break;
    }
    // A full-length match: r takes p's place.
    const unsigned parent = T->Parent[p];
    T->Parent[r] = Word(parent);
    T->Child[r][0] = T->Child[p][0];
    T->Child[r][1] = T->Child[p][1];
    T->Parent[T->Child[p][0]] = Word(r);
    T->Parent[T->Child[p][1]] = Word(r);
    T->Child[parent][T->Child[parent][1] == p ? 1 : 0] = Word(r);
    T->Parent[p] = kNodeNil;
    return m;
  }

  void ForgetFinger() {}

  void Delete(unsigned p) {
    if (T->Parent[p] == kNodeNil) return;
    auto& child = T->Child;
    unsigned q;
    if (child[p][1] == kNodeNil) {
      q = child[p][0];
    } else if (child[p][0] == kNodeNil) {
      q = child[p][1];
    } else {
      q = child[p][0];
      if (child[q][1] != kNodeNil) {
        do q = child[q][1];
        while (child[q][1] != kNodeNil);
        child[T->Parent[q]][1] = child[q][0];
        T->Parent[child[q][0]] = T->Parent[q];
        child[q][0] = child[p][0];
        T->Parent[child[p][0]] = Word(q);
      }
      child[q][1] = child[p][1];
      T->Parent[child[p][1]] = Word(q);
    }
    const unsigned parent = T->Parent[p];
    T->Parent[q] = Word(parent);
    child[parent][child[parent][1] == p ? 1 : 0] = Word(q);
    T->Parent[p] = kNodeNil;
  }

private:
  const Byte* Ring;
  std::unique_ptr<TTree> T;
};

// The fast dictionary keeps the same trees, with nodes indexed by position as in the plain one,
// and two additions, neither of which changes what the plain search finds:
// - The nodes of each tree are threaded in key order (Link). A new key's insertion place follows
//   from its neighbours in that order: it becomes the right child of its predecessor if that is
//   free, else the left child of its successor. Its ancestors, the nodes the plain search
//   visits, are the chain of lower bounds from the predecessor (each node's deepest ancestor
//   that holds it in its right subtree) and the chain of upper bounds from the successor. The
//   common prefix with the key never grows along a chain, so only the first nodes of a chain can
//   tie with the best match; those are climbed only for the positions whose match is coded.
// - The neighbours are found by walking the thread from a node near the key: the position after
//   one the previous key matched well (its key agrees with this one in all but the first of the
//   matched bytes), else the tree's newest node. Only when that walk grows long does the search
//   start from the root. Most walks end at the first step, and then the next search starts
//   after the node just compared, so it need not wait for the step's outcome.
// A position that left the tree because a newer one took over its equal key forwards to that
// one (Link[1] of a node out of the tree), so a finger on it still finds the key's node.
class TFastDictionary {
public:
  static constexpr unsigned kRoots = kRingSize;   // kRoots + b: root of first byte b's tree
  static constexpr unsigned kNil = kRoots + 256;  // a real node, so links to nil write harmlessly
  static constexpr unsigned kMaxSteps = 32;       // thread steps before searching from the root
  static_assert(kNil + 1 + sizeof(std::uint64_t) <= kRingBytes, "the first key word of nil is read");

  struct TNode {
    Word Child[2];
    Word Parent;   // kNil while the position is not in the tree
    Word Link[2];  // the previous and the next node in key order; out of the tree, Link[1] forwards
  };
  struct TTree {
    TNode Node[kNil + 1];
    Word Last[256];  // the newest node of each tree; it may have left the tree since (checked on use)
  };

  explicit TFastDictionary(const Byte* ring) : Ring(ring), T(Allocate<TTree>()) {
    for (auto& n : T->Node) n = TNode{{Word(kNil), Word(kNil)}, Word(kNil), {Word(kNil), Word(kNil)}};
    for (auto& n : T->Last) n = Word(kNil);
  }

  // Inserts position r. The match returned is exact only when `want` is set (a position whose
  // match is coded); otherwise the ties of a partial match are not resolved and its length may
  // be left out.
  [[gnu::always_inline]] TMatch Insert(unsigned r, bool want = true) {
    const Byte* key = &Ring[r];
    const std::uint64_t head = KeyWord(key + 1);
    TMatch m;
    unsigned f = kNil, known = 1;
    if (FFinger != kNil) {
      f = FFinger;
      known = FFingerKnown;
      const TNode* const node = T->Node;
      if (node[f].Parent == kNil) {
        f = node[f].Link[1];  // a newer position took over its key, or none
        if (f != kNil && node[f].Parent == kNil) f = kNil;
      }
    }
    FFinger = kNil;
    if (f == kNil) {
      // The tree's newest node, if it is still in that tree.
      f = T->Last[key[0]];
      known = 1;
      if (f == kNil || T->Node[f].Parent == kNil || Ring[f] != key[0]) f = kNil;
    }
    if (f == kNil || !FromFinger(r, head, key, f, known, want, m)) FromRoot(r, head, key, m);
    return m;
  }

  // Positions are inserted one after the other; the finger left for the next is void otherwise.
  void ForgetFinger() { FFinger = kNil; }

  [[gnu::always_inline]] void Delete(unsigned n) {
    TNode* const node = T->Node;
    if (node[n].Parent == kNil) {  // never inserted, or its key lives on at a newer position
      node[n].Link[1] = Word(kNil);
      return;
    }
    const unsigned left = node[n].Child[0], right = node[n].Child[1];
    unsigned q;
    if (right == kNil) {
      q = left;
    } else if (left == kNil) {
      q = right;
    } else {
      // Two children: the predecessor, the rightmost node of the left subtree, takes n's place.
      q = node[n].Link[0];
      if (q != left) {
        const unsigned qp = node[q].Parent, ql = node[q].Child[0];
        node[qp].Child[1] = Word(ql);
        node[ql].Parent = Word(qp);
        node[q].Child[0] = Word(left);
        node[left].Parent = Word(q);
      }
      node[q].Child[1] = Word(right);
      node[right].Parent = Word(q);
    }
    const unsigned parent = node[n].Parent;
    node[q].Parent = Word(parent);
    node[parent].Child[node[parent].Child[1] == n ? 1 : 0] = Word(q);
    const unsigned prev = node[n].Link[0], next = node[n].Link[1];
    node[prev].Link[1] = Word(next);
    node[next].Link[0] = Word(prev);
    node[n].Parent = node[n].Link[1] = Word(kNil);
  }

private:
  // The next position's search starts at the position after p, whose key agrees with the next
  // key before index `length` - 1. That holds by ring address, and fails where one of the two
  // keys starts over at the ring's start (r or p is the last position): the key before it read
  // the mirror, which differs from the ring's start while the first lap leaves it unwritten
  // (an input shorter than 119 bytes).
  void KeepFinger(unsigned r, unsigned p, unsigned length) {
    if (length <= kMatchThreshold || r == kRingSize - 1 || p == kRingSize - 1) return;
    FFinger = (p + 1) & (kRingSize - 1);
    FFingerKnown = length - 1;
  }

  // The key equals node n's: r takes n's place, and n forwards to r.
  void MoveTo(unsigned r, unsigned n, TMatch& m) {
    TNode* const node = T->Node;
    m.Length = kLookAhead;
    m.Position = ((r - n) & (kRingSize - 1)) - 1;
    const TNode moved = node[n];
    node[r] = moved;
    node[moved.Parent].Child[node[moved.Parent].Child[1] == n ? 1 : 0] = Word(r);
    node[moved.Child[0]].Parent = Word(r);
    node[moved.Child[1]].Parent = Word(r);
    node[moved.Link[0]].Link[1] = Word(r);
    node[moved.Link[1]].Link[0] = Word(r);
    node[n].Parent = Word(kNil);
    node[n].Link[1] = Word(r);
    T->Last[Ring[r]] = Word(r);
    KeepFinger(r, n, kLookAhead);
  }

  // Walks the thread from f to the key's neighbours and inserts r between them. False when the
  // walk would take more than kMaxSteps steps.
  [[gnu::always_inline]] bool FromFinger(unsigned r, std::uint64_t head, const Byte* key, unsigned f,
                                         unsigned known, bool want, TMatch& m) {
    const TNode* const node = T->Node;
    // Both neighbours of f and their first key words are fetched while f is compared, so the
    // first step does not wait for the side the comparison picks.
    const unsigned below = node[f].Link[0], above = node[f].Link[1];
    const std::uint64_t belowWord = KeyWord(&Ring[below] + 1), aboveWord = KeyWord(&Ring[above] + 1);
    const TOrder o = CompareKeys(head, key, &Ring[f], known);
    if (o.Length >= kLookAhead) {
      MoveTo(r, f, m);
      return true;
    }
    // Walk away from f, toward the key: f is the predecessor (side 0) when the key is greater,
    // else the successor (side 1), and the other neighbour is the first node past the key.
    const unsigned d = o.Greater ? 1 : 0;
    unsigned near = f, nearLength = o.Length, far = d ? above : below, farLength = 0;
    std::uint64_t farWord = d ? aboveWord : belowWord;
    unsigned steps = 0;
    for (; far != kNil; ++steps) {
      const TOrder q = farWord != head ? TOrder{1 + (unsigned(__builtin_clzll(farWord ^ head)) >> 3), head > farWord}
                                       : CompareKeys(head, key, &Ring[far], 9);
      if (q.Length >= kLookAhead) {
        MoveTo(r, far, m);
        return true;
      }
      if (q.Greater != o.Greater) {
        farLength = q.Length;
        break;
      }
      if (steps == kMaxSteps) return false;
      near = far;
      nearLength = q.Length;
      far = node[far].Link[d];
      farWord = KeyWord(&Ring[far] + 1);
    }
    const unsigned pred = d ? near : far, succ = d ? far : near;
    const unsigned predLength = d ? nearLength : farLength, succLength = d ? farLength : nearLength;
    const unsigned best = std::max(predLength, succLength);
    if (want && best > kMatchThreshold) {
      // The best match lies on the chains of bounds that start at the neighbours.
      m.Length = best;
      m.Position = kRingSize;
      if (predLength == best) Climb(r, head, key, pred, best, 0, m);
      if (succLength == best) Climb(r, head, key, succ, best, 1, m);
    }
    if (pred != kNil && node[pred].Child[1] == kNil) {
      Attach(r, pred, 1, pred, succ);
    } else if (succ != kNil) {
      Attach(r, succ, 0, pred, succ);
    } else {
      Attach(r, kRoots + key[0], 1, pred, succ);  // the tree is empty
    }
    // When the key lies next to f, the next search starts after f itself: that needs f's
    // position only, not the outcome of the step, so the next search need not wait for it.
    if (steps == 0) {
      KeepFinger(r, f, o.Length);
    } else {
      KeepFinger(r, predLength >= succLength ? pred : succ, best);
    }
    return true;
  }

  // The bound of node a on `side`: its deepest ancestor that holds it in the right subtree
  // (side 0, a lower bound) or in the left subtree (side 1, an upper bound); kNil for none.
  unsigned Bound(unsigned a, unsigned side) const {
    const TNode* const node = T->Node;
    for (;;) {
      const unsigned p = node[a].Parent;
      if (p >= kRoots) return kNil;
      if (node[p].Child[side ^ 1] == a) return p;
      a = p;
    }
  }

  // Takes the nearest of the nodes from a up its chain of bounds on `side` that match `length`
  // bytes; a itself is known to.
  void Climb(unsigned r, std::uint64_t head, const Byte* key, unsigned a, unsigned length, unsigned side,
             TMatch& m) const {
    for (;;) {
      const unsigned position = ((r - a) & (kRingSize - 1)) - 1;
      if (position < m.Position) m.Position = position;
      a = Bound(a, side);
      if (a == kNil || CompareKeys(head, key, &Ring[a]).Length < length) return;
    }
  }

  // The search from the root, as the plain dictionary does it, eight key bytes at a time.
  void FromRoot(unsigned r, std::uint64_t head, const Byte* key, TMatch& m) {
    const TNode* const node = T->Node;
    unsigned p = kRoots + key[0], side = 1, neighbour[2] = {kNil, kNil};
    for (;;) {
      const unsigned next = node[p].Child[side];
      if (next == kNil) break;
      p = next;
      const TOrder o = CompareKeys(head, key, &Ring[p]);
      m.See(r, p, o.Length);
      if (o.Length >= kLookAhead) {
        MoveTo(r, p, m);
        return;
      }
      side = o.Greater ? 1 : 0;
      neighbour[side ^ 1] = p;
    }
    Attach(r, p, side, neighbour[0], neighbour[1]);
    if (m.Length > kMatchThreshold) KeepFinger(r, (r - m.Position - 1) & (kRingSize - 1), m.Length);
  }

  // Inserts r as a new leaf: child `side` of parent, between pred and succ in key order.
  void Attach(unsigned r, unsigned parent, unsigned side, unsigned pred, unsigned succ) {
    TNode* const node = T->Node;
    node[r] = TNode{{Word(kNil), Word(kNil)}, Word(parent), {Word(pred), Word(succ)}};
    node[parent].Child[side] = Word(r);
    node[pred].Link[1] = Word(r);
    node[succ].Link[0] = Word(r);
    T->Last[Ring[r]] = Word(r);
  }

  const Byte* Ring;
  std::unique_ptr<TTree> T;
  unsigned FFinger = kNil;  // a node near the key of the next position inserted
  unsigned FFingerKnown = 1;  // FFinger's key and that key agree before this index
};

// ---------------------------------------------------------------------------------------------
// Encoder. Its state lives in locals of one function, apart from everything a byte store could
// reach, so it stays in registers across the ring's byte stores.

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
  bool Read(Byte& c) {
    if (!Available()) return false;
    c = Buffer[Position++];
    return true;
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

template <class TDictionary>
[[gnu::flatten]] Integer EncodeAll(TTables& t, TGetBytesProc get, TPutBytesProc put) {
  TBlockWriter out(put);
  Byte inBuffer[TBlockReader::kBlock];
  TBlockReader in{get, inBuffer};
  TBitWriter bits{out};
  Byte* const ring = t.Ring;
  TDictionary dict(ring);
  StartModel(t);
  std::memset(ring, ' ', kSpaces);
  unsigned s = 0, r = kSpaces;
  int len = 0;
  Byte c = 0;
  while (len < int(kLookAhead) && in.Read(c)) ring[r + unsigned(len++)] = c;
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
      EncodeSymbol(t, bits, ring[r]);
    } else {
      EncodeSymbol(t, bits, 255 - kMatchThreshold + length);
      EncodePosition(bits, match.Position);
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
        ring[s] = b;
        if (s < kLookAhead - 1) ring[s + kRingSize] = b;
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
  bits.Flush();
  return consumed;
}

}  // namespace

#if defined(VENEER_LZH_BMI2)
Integer LzhEncodeBmi2(TGetBytesProc GetBytes, TPutBytesProc PutBytes) {
  const std::unique_ptr<TTables> tables = Allocate<TTables>();
  return EncodeAll<TFastDictionary>(*tables, GetBytes, PutBytes);
}
#else
Integer LzhEncodeFast(TGetBytesProc GetBytes, TPutBytesProc PutBytes) {
  const std::unique_ptr<TTables> tables = Allocate<TTables>();
  return EncodeAll<TFastDictionary>(*tables, GetBytes, PutBytes);
}

Integer LzhEncodePlain(TGetBytesProc GetBytes, TPutBytesProc PutBytes) {
  const std::unique_ptr<TTables> tables = Allocate<TTables>();
  return EncodeAll<TPlainDictionary>(*tables, GetBytes, PutBytes);
}
#endif

}  // namespace veneer::detail
