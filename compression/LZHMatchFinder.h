#pragma once
// The LZH encoder's dictionary: a binary search tree per first byte over the 60-byte keys of the
// ring positions, in a plain form as the format describes it and a fast one that also threads
// its nodes in key order; and the shape-only tree that the shared coding builds from
// neighbours found elsewhere.
// Included by LZHEncoder.cpp alone, which is compiled twice (once with BMI1, BMI2 and LZCNT):
// what is here sits in the anonymous namespace, so neither copy lends a function to the other.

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

// Node numbers of the two tree dictionaries: ring positions, then a node per first byte b
// (kRoots + b) whose right child is the root of b's tree, then a nil node that links to nil
// write harmlessly.
constexpr unsigned kRoots = kRingSize;
constexpr unsigned kNil = kRoots + 256;

// The bound of node a on `side`: its deepest ancestor that holds it in the right subtree
// (side 0, a lower bound) or in the left subtree (side 1, an upper bound); kNil for none.
template <class TNode>
unsigned Bound(const TNode* node, unsigned a, unsigned side) {
  for (;;) {
    const unsigned p = node[a].Parent;
    if (p >= kRoots) return kNil;
    if (node[p].Child[side ^ 1] == a) return p;
    a = p;
  }
}

// The nodes that a search from the root would see with the longest match are a, known to match
// `length` bytes, and those up its chain of bounds on `side` that match as many: takes the
// nearest of them.
template <class TNode>
void ClimbBounds(const TNode* node, const Byte* ring, unsigned r, std::uint64_t head, const Byte* key, unsigned a,
                 unsigned length, unsigned side, TMatch& m) {
  for (;;) {
    const unsigned position = ((r - a) & (kRingSize - 1)) - 1;
    if (position < m.Position) m.Position = position;
    a = Bound(node, a, side);
    if (a == kNil || CompareKeys(head, key, &ring[a]).Length < length) return;
  }
}

// Takes node p out of its tree and puts q in its place, as the plain dictionary's deletion
// does: q is p's only child (or kNil), or, when p has two, its predecessor, the rightmost node
// of its left subtree. p's own links are left as they were.
template <class TNode>
[[gnu::always_inline]] inline void Splice(TNode* node, unsigned p, unsigned q) {
  const unsigned left = node[p].Child[0], right = node[p].Child[1];
  if (left != kNil && right != kNil) {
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
  const unsigned parent = node[p].Parent;
  node[q].Parent = Word(parent);
  node[parent].Child[node[parent].Child[1] == p ? 1 : 0] = Word(q);
}

// Where a key goes in its tree: its neighbours in key order (kNil for none) and how many of
// their first bytes it shares with each; a PredLength of 60 means the key equals Pred's. A
// coding step's record also names the predecessor in key order of the position the step
// deletes, which takes that position's place when it has two children. PredTies and SuccTies
// tell whether the next key beyond Pred, or beyond Succ, shares as many bytes with the key, the
// only case in which a node other than the neighbour can tie with it for the nearest match.
struct TNeighbours {
  Word Pred, Succ;
  Byte PredLength, SuccLength;
  Word Deleted : 14 = kNil;
  Word PredTies : 1 = 1;
  Word SuccTies : 1 = 1;
};
static_assert(kNil < (1u << 14));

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
  //
  // With Record set, the key's neighbours in key order are left in Neighbours instead: what
  // TShapeTree needs to make the same insertion in a tree that holds the same keys.
  template <bool Record = false>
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
    if (f == kNil || !FromFinger<Record>(r, head, key, f, known, want, m)) FromRoot<Record>(r, head, key, m);
    return m;
  }

  // Positions are inserted one after the other; the finger left for the next is void otherwise.
  void ForgetFinger() { FFinger = kNil; }

  // Sets the tie marks of n, the neighbours just found for a key: a side's neighbour a can tie
  // with a node further along its chain of bounds only if the key beyond a in key order shares
  // as many bytes with the key (the nodes between share at least what those two share).
  void MarkTies(TNeighbours& n) const {
    const unsigned best = std::max(n.PredLength, n.SuccLength);
    n.PredTies = n.PredLength == best && SharesBeyond(n.Pred, 0, best);
    n.SuccTies = n.SuccLength == best && SharesBeyond(n.Succ, 1, best);
  }

  // The predecessor in key order of position n, kNil when n is not in the tree.
  unsigned Predecessor(unsigned n) const { return T->Node[n].Parent == kNil ? kNil : T->Node[n].Link[0]; }

  [[gnu::always_inline]] void Delete(unsigned n) {
    TNode* const node = T->Node;
    if (node[n].Parent == kNil) {  // never inserted, or its key lives on at a newer position
      node[n].Link[1] = Word(kNil);
      return;
    }
    const unsigned left = node[n].Child[0], right = node[n].Child[1];
    Splice(node, n, right == kNil ? left : left == kNil ? right : node[n].Link[0]);
    const unsigned prev = node[n].Link[0], next = node[n].Link[1];
    node[prev].Link[1] = Word(next);
    node[next].Link[0] = Word(prev);
    node[n].Parent = node[n].Link[1] = Word(kNil);
  }

private:
  // Whether the key next to a on `side` (0: before it) shares `length` bytes with a's key.
  bool SharesBeyond(unsigned a, unsigned side, unsigned length) const {
    const unsigned b = T->Node[a].Link[side];
    return b != kNil && CompareKeys(KeyWord(&Ring[a] + 1), &Ring[a], &Ring[b]).Length >= length;
  }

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
  template <bool Record>
  [[gnu::always_inline]] bool FromFinger(unsigned r, std::uint64_t head, const Byte* key, unsigned f,
                                         unsigned known, bool want, TMatch& m) {
    const TNode* const node = T->Node;
    // Both neighbours of f and their first key words are fetched while f is compared, so the
    // first step does not wait for the side the comparison picks.
    const unsigned below = node[f].Link[0], above = node[f].Link[1];
    const std::uint64_t belowWord = KeyWord(&Ring[below] + 1), aboveWord = KeyWord(&Ring[above] + 1);
    const TOrder o = CompareKeys(head, key, &Ring[f], known);
    if (o.Length >= kLookAhead) {
      if constexpr (Record) Neighbours = {Word(f), Word(kNil), Byte(kLookAhead), 0};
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
        if constexpr (Record) Neighbours = {Word(far), Word(kNil), Byte(kLookAhead), 0};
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
    if constexpr (Record) Neighbours = {Word(pred), Word(succ), Byte(predLength), Byte(succLength)};
    AttachBetween(r, key, pred, succ);
    // When the key lies next to f, the next search starts after f itself: that needs f's
    // position only, not the outcome of the step, so the next search need not wait for it.
    if (steps == 0) {
      KeepFinger(r, f, o.Length);
    } else {
      KeepFinger(r, predLength >= succLength ? pred : succ, best);
    }
    return true;
  }

  void Climb(unsigned r, std::uint64_t head, const Byte* key, unsigned a, unsigned length, unsigned side,
             TMatch& m) const {
    ClimbBounds(T->Node, Ring, r, head, key, a, length, side, m);
  }

  // The search from the root, as the plain dictionary does it, eight key bytes at a time.
  template <bool Record>
  void FromRoot(unsigned r, std::uint64_t head, const Byte* key, TMatch& m) {
    const TNode* const node = T->Node;
    unsigned p = kRoots + key[0], side = 1, neighbour[2] = {kNil, kNil}, neighbourLength[2] = {0, 0};
    for (;;) {
      const unsigned next = node[p].Child[side];
      if (next == kNil) break;
      p = next;
      const TOrder o = CompareKeys(head, key, &Ring[p]);
      m.See(r, p, o.Length);
      if (o.Length >= kLookAhead) {
        if constexpr (Record) Neighbours = {Word(p), Word(kNil), Byte(kLookAhead), 0};
        MoveTo(r, p, m);
        return;
      }
      side = o.Greater ? 1 : 0;
      neighbour[side ^ 1] = p;
      neighbourLength[side ^ 1] = o.Length;
    }
    if constexpr (Record) {
      Neighbours = {Word(neighbour[0]), Word(neighbour[1]), Byte(neighbourLength[0]), Byte(neighbourLength[1])};
    }
    Attach(r, p, side, neighbour[0], neighbour[1]);
    if (m.Length > kMatchThreshold) KeepFinger(r, (r - m.Position - 1) & (kRingSize - 1), m.Length);
  }

  // Inserts r as the leaf between pred and succ in key order: the right child of pred where that
  // is free, else the left child of succ, which is then free.
  void AttachBetween(unsigned r, const Byte* key, unsigned pred, unsigned succ) {
    if (pred != kNil && T->Node[pred].Child[1] == kNil) {
      Attach(r, pred, 1, pred, succ);
    } else if (succ != kNil) {
      Attach(r, succ, 0, pred, succ);
    } else {
      Attach(r, kRoots + key[0], 1, pred, succ);  // the tree is empty
    }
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

public:
  TNeighbours Neighbours;  // of the last Insert<true>
};

// The trees of the fast dictionary without its key-order thread and fingers: the shape alone,
// six bytes a node, so the whole of it stays in the nearest cache. It inserts each position
// between the neighbours that a dictionary with the same keys found for it (Insert<true>),
// without a search, and so takes the shape and finds the matches of a dictionary that searched.
class TShapeTree {
public:
  struct TNode {
    Word Child[2];
    Word Parent;  // kNil while the position is not in the tree
  };

  explicit TShapeTree(const Byte* ring) : Ring(ring), Node(Allocate<std::array<TNode, kNil + 1>>()) {
    for (auto& n : *Node) n = TNode{{Word(kNil), Word(kNil)}, Word(kNil)};
  }

  [[gnu::always_inline]] TMatch Insert(unsigned r, const TNeighbours& n, bool want) {
    TNode* const node = Node->data();
    TMatch m;
    if (n.PredLength >= kLookAhead) {
      // The key equals Pred's: r takes its place.
      const unsigned old = n.Pred;
      m.Length = kLookAhead;
      m.Position = ((r - old) & (kRingSize - 1)) - 1;
      const TNode moved = node[old];
      node[r] = moved;
      node[moved.Parent].Child[node[moved.Parent].Child[1] == old ? 1 : 0] = Word(r);
      node[moved.Child[0]].Parent = Word(r);
      node[moved.Child[1]].Parent = Word(r);
      node[old].Parent = Word(kNil);
      return m;
    }
    const Byte* key = &Ring[r];
    const unsigned best = std::max(n.PredLength, n.SuccLength);
    if (want && best > kMatchThreshold) {
      const std::uint64_t head = KeyWord(key + 1);
      m.Length = best;
      m.Position = kRingSize;
      const auto take = [&](unsigned a, bool ties, unsigned side) {
        if (ties) {
          ClimbBounds(node, Ring, r, head, key, a, best, side, m);
        } else {
          m.Position = std::min(m.Position, ((r - a) & (kRingSize - 1)) - 1);
        }
      };
      if (n.PredLength == best) take(n.Pred, n.PredTies, 0);
      if (n.SuccLength == best) take(n.Succ, n.SuccTies, 1);
    }
    // The leaf between them: the right child of Pred where that is free, else the left child of
    // Succ, which is then free.
    unsigned parent, side;
    if (n.Pred != kNil && node[n.Pred].Child[1] == kNil) {
      parent = n.Pred, side = 1;
    } else if (n.Succ != kNil) {
      parent = n.Succ, side = 0;
    } else {
      parent = kRoots + key[0], side = 1;  // the tree is empty
    }
    node[r] = TNode{{Word(kNil), Word(kNil)}, Word(parent)};
    node[parent].Child[side] = Word(r);
    return m;
  }

  // Deletes p, whose predecessor in key order is `predecessor`.
  [[gnu::always_inline]] void Delete(unsigned p, unsigned predecessor) {
    TNode* const node = Node->data();
    if (node[p].Parent == kNil) return;
    const unsigned left = node[p].Child[0], right = node[p].Child[1];
    Splice(node, p, right == kNil ? left : left == kNil ? right : predecessor);
    node[p].Parent = Word(kNil);
  }

private:
  const Byte* Ring;
  std::unique_ptr<std::array<TNode, kNil + 1>> Node;
};

}  // namespace

}  // namespace veneer::detail
