// Region algebra against brute-force pixel sets, the canonical form that EqualRgn relies on,
// and RGNDATA blocks, good and bad.

#include <random>
#include <ostream>

#include "tests/platform/gdi/GdiTestSupport.h"

namespace veneer {
namespace {

// Random corners lie in -2..30 and offsets add at most 3 either way, so pixels stay well inside
// this window. TPixels::Add relies on that margin, as it checks no bounds.
constexpr int Lo = -8, Hi = 40;  // brute-force window, wider than any random rectangle

/// A pixel set over the brute-force window.
struct TPixels {
  std::vector<bool> In = std::vector<bool>((Hi - Lo) * (Hi - Lo));
  bool Has(int x, int y) const { return x >= Lo && x < Hi && y >= Lo && y < Hi && In[(y - Lo) * (Hi - Lo) + (x - Lo)]; }
  // The caller must keep x and y inside the window. Has returns false outside it, but here x = 40
  // would mark x = -8 of the next row.
  void Add(int x, int y) { In[(y - Lo) * (Hi - Lo) + (x - Lo)] = true; }
  friend bool operator==(const TPixels&, const TPixels&) = default;
  friend std::ostream& operator<<(std::ostream& os, const TPixels& p) {
    for (int y = Lo; y < Hi; ++y) {
      for (int x = Lo; x < Hi; ++x) os << (p.Has(x, y) ? '#' : '.');
      os << '\n';
    }
    return os;
  }
};

// Corners may come in either order; min and max sort them here, so the set is a reference that
// does not depend on the region code. Right and bottom edges are exclusive, and a rectangle
// without area adds nothing.
TPixels PixelsOf(const std::vector<RECT>& rects) {
  TPixels p;
  for (const RECT& r : rects)
    for (int y = std::min(r.Top, r.Bottom); y < std::max(r.Top, r.Bottom); ++y)
      for (int x = std::min(r.Left, r.Right); x < std::max(r.Left, r.Right); ++x) p.Add(x, y);
  return p;
}

// Asks for the size with a null buffer, then fills a block of just that size.
std::vector<Byte> DataOf(HRGN rgn) {
  const DWORD size = GetRegionData(rgn, 0, nullptr);
  std::vector<Byte> block(size);
  EXPECT_EQ(GetRegionData(rgn, size, reinterpret_cast<RGNDATA*>(block.data())), size);
  return block;
}

std::vector<RECT> RectsOf(HRGN rgn) {
  const std::vector<Byte> block = DataOf(rgn);
  RGNDATAHEADER h;
  std::memcpy(static_cast<void*>(&h), block.data(), sizeof h);
  std::vector<RECT> rects(h.nCount);
  // An empty region has nCount 0. The copy is then skipped, because data() of an empty vector may
  // be null and memcpy must not be given a null pointer.
  if (!rects.empty()) std::memcpy(static_cast<void*>(rects.data()), block.data() + sizeof h, rects.size() * sizeof(RECT));
  return rects;
}

// Asks PtInRegion about each of the window's 48 * 48 points, then compares the result with the set
// made from the stored rectangles, so the two ways of reading a region check one another. The
// region has to lie inside the window.
TPixels PixelsOf(HRGN rgn) {
  TPixels p;
  for (int y = Lo; y < Hi; ++y)
    for (int x = Lo; x < Hi; ++x)
      if (PtInRegion(rgn, x, y)) p.Add(x, y);
  EXPECT_EQ(p, PixelsOf(RectsOf(rgn))) << "PtInRegion and GetRegionData disagree";
  return p;
}

/// Bands sorted and disjoint, rectangles of a band sorted, not touching, and no two adjacent
/// bands that could merge.
void ExpectCanonical(HRGN rgn) {
  const std::vector<RECT> r = RectsOf(rgn);
  for (std::size_t i = 0; i < r.size(); ++i) {
    ASSERT_LT(r[i].Left, r[i].Right);
    ASSERT_LT(r[i].Top, r[i].Bottom);
    if (i == 0) continue;
    if (r[i].Top == r[i - 1].Top) {
      ASSERT_EQ(r[i].Bottom, r[i - 1].Bottom);
      // Strictly greater: spans 0..5 and 5..9 in one band touch and should have been stored as
      // 0..9.
      ASSERT_GT(r[i].Left, r[i - 1].Right);
    } else {
      ASSERT_GE(r[i].Top, r[i - 1].Bottom);
    }
  }
  // Adjacent bands with the same spans would have been merged.
  std::vector<std::pair<RECT, std::vector<std::pair<int, int>>>> bands;
  // Groups the rectangles by top edge. The first one stands for its band, since the loop above has
  // shown that the bottoms agree.
  for (const RECT& x : r) {
    if (bands.empty() || bands.back().first.Top != x.Top) bands.push_back({x, {}});
    bands.back().second.push_back({x.Left, x.Right});
  }
  // A pair fails when the lower band starts where the upper one ends and both have the same spans.
  // A gap or one different span is reason enough to keep them apart.
  for (std::size_t i = 1; i < bands.size(); ++i)
    EXPECT_FALSE(bands[i].first.Top == bands[i - 1].first.Bottom && bands[i].second == bands[i - 1].second);
  RECT box;
  const int type = GetRgnBox(rgn, &box);
  EXPECT_EQ(type, r.empty() ? NULLREGION : r.size() == 1 ? SIMPLEREGION : COMPLEXREGION);
}

// Packs the rectangles as they are, so their corners must already be ordered. nRgnSize and the
// bounds stay zero, which leaves the rectangles as the source of the region. The caller deletes
// the result.
HRGN RegionOfRects(const std::vector<RECT>& rects) {
  std::vector<Byte> block(sizeof(RGNDATAHEADER) + rects.size() * sizeof(RECT));
  RGNDATAHEADER h{32, RDH_RECTANGLES, DWORD(rects.size()), 0, {}};
  std::memcpy(block.data(), &h, sizeof h);
  if (!rects.empty()) std::memcpy(block.data() + sizeof h, rects.data(), rects.size() * sizeof(RECT));
  return ExtCreateRegion(nullptr, DWORD(block.size()), reinterpret_cast<const RGNDATA*>(block.data()));
}

TEST(Region, AlgebraMatchesPixelSetsOnRandomRectangles) {
  // A fixed seed and plain remainders give the same sequence with every standard library, so a
  // failing round can be repeated. The standard distributions do not promise that.
  std::mt19937 random(20240601);
  auto coordinate = [&] { return int(random() % 33) - 2; };
  auto randomRects = [&] {
    std::vector<RECT> rects(1 + random() % 5);
    for (RECT& r : rects) r = {coordinate(), coordinate(), coordinate(), coordinate()};  // unordered corners too
    return rects;
  };
  for (int round = 0; round < 80; ++round) {
    std::vector<RECT> ra = randomRects(), rb = randomRects();
    // A is built by repeated union (CreateRectRgn orders corners), B in one block (whose
    // rectangles are taken as they are: ordered here); both must come out canonical.
    for (RECT& r : rb) r = {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right), std::max(r.Top, r.Bottom)};
    // randomRects returns at least one rectangle, so ra[0] exists. The unions below write into a
    // while reading it, which also tests a destination that is one of the sources.
    HRGN a = CreateRectRgnIndirect(&ra[0]);
    for (std::size_t i = 1; i < ra.size(); ++i) {
      HRGN t = CreateRectRgnIndirect(&ra[i]);
      CombineRgn(a, a, t, RGN_OR);
      DeleteObject(t);
    }
    HRGN b = RegionOfRects(rb);
    ASSERT_TRUE(a && b);
    const TPixels pa = PixelsOf(ra), pb = PixelsOf(rb);
    ASSERT_EQ(PixelsOf(a), pa);
    ASSERT_EQ(PixelsOf(b), pb);
    ExpectCanonical(a);
    ExpectCanonical(b);

    HRGN d = CreateRectRgn(0, 0, 0, 0);
    for (int mode : {RGN_AND, RGN_OR, RGN_XOR, RGN_DIFF, RGN_COPY}) {
      const int type = CombineRgn(d, a, b, mode);
      TPixels expected;
      for (int y = Lo; y < Hi; ++y)
        for (int x = Lo; x < Hi; ++x) {
          const bool ia = pa.Has(x, y), ib = pb.Has(x, y);
          // The last branch serves RGN_COPY, which takes a and ignores b.
          const bool in = mode == RGN_AND ? ia && ib : mode == RGN_OR ? ia || ib : mode == RGN_XOR ? ia != ib
                        : mode == RGN_DIFF ? ia && !ib : ia;
          if (in) expected.Add(x, y);
        }
      ASSERT_EQ(PixelsOf(d), expected) << "mode " << mode << " round " << round;
      ExpectCanonical(d);
      EXPECT_NE(type, ERROR);
      // The same set built another way is EqualRgn, and survives a GetRegionData round trip.
      std::vector<RECT> pixels;
      // One unit square per pixel, so the region code has to merge many small pieces back into the
      // bands of d. An empty set gives a block with no rectangles.
      for (int y = Lo; y < Hi; ++y)
        for (int x = Lo; x < Hi; ++x)
          if (expected.Has(x, y)) pixels.push_back({x, y, x + 1, y + 1});
      HRGN same = RegionOfRects(pixels);
      EXPECT_TRUE(EqualRgn(d, same)) << "mode " << mode;
      const std::vector<Byte> data = DataOf(d);
      HRGN copy = ExtCreateRegion(nullptr, DWORD(data.size()), reinterpret_cast<const RGNDATA*>(data.data()));
      EXPECT_TRUE(EqualRgn(d, copy));
      EXPECT_EQ(DataOf(copy), data);
      DeleteObject(same);
      DeleteObject(copy);
    }
    // Offsets move every pixel; RectInRegion agrees with the pixels.
    const int dx = int(random() % 7) - 3, dy = int(random() % 7) - 3;
    CombineRgn(d, a, nullptr, RGN_COPY);
    OffsetRgn(d, dx, dy);
    TPixels moved;
    for (int y = Lo; y < Hi; ++y)
      for (int x = Lo; x < Hi; ++x)
        if (pa.Has(x, y)) moved.Add(x + dx, y + dy);
    EXPECT_EQ(PixelsOf(d), moved);
    for (int k = 0; k < 10; ++k) {
      // Corners are unordered here too: RectInRegion has to read a reversed rectangle as its
      // ordered form, and one without area must hit nothing.
      const RECT q{coordinate(), coordinate(), coordinate(), coordinate()};
      const TPixels pq = PixelsOf(std::vector<RECT>{q});
      bool hit = false;
      for (int y = Lo; y < Hi; ++y)
        for (int x = Lo; x < Hi; ++x) hit = hit || (pq.Has(x, y) && pa.Has(x, y));
      EXPECT_EQ(RectInRegion(a, &q) != FALSE, hit);
    }
    EXPECT_EQ(EqualRgn(a, b) != FALSE, pa == pb);
    DeleteObject(a);
    DeleteObject(b);
    DeleteObject(d);
  }
}

TEST(Region, RectangleRegionsAndBoxes) {
  HRGN r = CreateRectRgn(10, 8, 2, 3);  // corners are ordered
  RECT box;
  EXPECT_EQ(GetRgnBox(r, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{2, 3, 10, 8}));
  EXPECT_TRUE(SetRectRgn(r, 4, 4, 4, 9));
  EXPECT_EQ(GetRgnBox(r, &box), NULLREGION);
  EXPECT_EQ(box, (RECT{0, 0, 0, 0}));
  HRGN empty = CreateRectRgn(0, 0, 0, 0);
  EXPECT_TRUE(EqualRgn(r, empty));
  EXPECT_EQ(CombineRgn(r, r, empty, 99), ERROR);
  DeleteObject(r);
  DeleteObject(empty);
}

TEST(Region, DataBlocksItCannotAcceptGiveNoRegion) {
  struct TBlock {
    RGNDATAHEADER Header;
    RECT Rects[2];
  };
  // nRgnSize is 9984 although the two rectangles take 32 bytes, so acceptance shows that this
  // field is not held against the count.
  const TBlock good{{32, RDH_RECTANGLES, 2, 9984, {1, 1, 30, 30}}, {{5, 1, 10, 2}, {1, 2, 30, 30}}};
  ASSERT_TRUE(ExtCreateRegion(nullptr, sizeof good, reinterpret_cast<const RGNDATA*>(&good)));
  struct TCase {
    const char* Name;
    TBlock Block;
    DWORD Count;
  };
  auto with = [&](auto change) {
    TBlock b = good;
    change(b);
    return b;
  };
  // A count of 3 needs 32 + 3 * 16 = 80 bytes of the 64 given. For 0xFFFFFFFF the same sum in 32
  // bits wraps to 16, which would slip through a check done in that width. The two short cases
  // keep good contents and lower just the stated size, to 63 and 31.
  const TCase cases[] = {
      {"header size 0", with([](TBlock& b) { b.Header.dwSize = 0; }), sizeof good},
      {"header size 40", with([](TBlock& b) { b.Header.dwSize = 40; }), sizeof good},
      {"type 2", with([](TBlock& b) { b.Header.iType = 2; }), sizeof good},
      {"count beyond the block", with([](TBlock& b) { b.Header.nCount = 3; }), sizeof good},
      {"huge count", with([](TBlock& b) { b.Header.nCount = 0xFFFFFFFFu; }), sizeof good},
      {"block shorter than its rectangles", good, sizeof good - 1},
      {"block shorter than the header", good, 31},
      {"coordinates out of range", with([](TBlock& b) { b.Rects[1].Right = 0x7FFFFFFF; }), sizeof good},
  };
  for (const TCase& c : cases) {
    SetLastError(0);
    EXPECT_FALSE(ExtCreateRegion(nullptr, c.Count, reinterpret_cast<const RGNDATA*>(&c.Block))) << c.Name;
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER) << c.Name;
  }
  EXPECT_FALSE(ExtCreateRegion(nullptr, sizeof good, nullptr));
  const XFORM identity{1, 0, 0, 1, 0, 0};
  EXPECT_FALSE(ExtCreateRegion(&identity, sizeof good, reinterpret_cast<const RGNDATA*>(&good)));

  // Accepted: no rectangles, an empty rectangle (skipped), a size hint of 0, extra bytes.
  const TBlock none = with([](TBlock& b) { b.Header.nCount = 0; });
  HRGN n = ExtCreateRegion(nullptr, 32, reinterpret_cast<const RGNDATA*>(&none));
  RECT box;
  EXPECT_EQ(GetRgnBox(n, &box), NULLREGION);
  const TBlock withEmpty = with([](TBlock& b) {
    b.Rects[0] = {7, 7, 7, 20};
    b.Header.nRgnSize = 0;
  });
  // The stated 164 bytes exceed the 64 that nCount calls for; the region must come from the two
  // rectangles alone.
  HRGN e = ExtCreateRegion(nullptr, sizeof good + 100, reinterpret_cast<const RGNDATA*>(&withEmpty));
  EXPECT_EQ(GetRgnBox(e, &box), SIMPLEREGION);
  EXPECT_EQ(box, (RECT{1, 2, 30, 30}));
  // GetRegionData reports the size it needs and refuses short buffers.
  std::vector<Byte> small(47);
  // 32 bytes of header and 16 for the one rectangle left, as the empty one was dropped. The buffer
  // of 47 is one byte short.
  EXPECT_EQ(GetRegionData(e, 0, nullptr), 48u);
  SetLastError(0);
  EXPECT_EQ(GetRegionData(e, DWORD(small.size()), reinterpret_cast<RGNDATA*>(small.data())), 0u);
  EXPECT_EQ(GetLastError(), ERROR_INSUFFICIENT_BUFFER);
  DeleteObject(n);
  DeleteObject(e);
}

TEST(Region, ManyOverlappingRectanglesStayFast) {
  // 2000 tall rectangles, each one step lower and to the right: rows 0..1999 are one band
  // from x = 0, rows 2000..3998 one band each, starting at y - 1999.
  std::vector<RECT> rects;
  for (int i = 0; i < 2000; ++i) rects.push_back({i, i, 4000, i + 2000});
  HRGN r = RegionOfRects(rects);
  ASSERT_TRUE(r);
  EXPECT_EQ(RectsOf(r).size(), 2000u);
  // The last rectangle, i = 1999, covers rows 1999..3998, so row 3999 is outside. Row 2000 starts
  // at x = 2000 - 1999 = 1, because rectangle 0 has ended.
  EXPECT_TRUE(PtInRegion(r, 3999, 3998));
  EXPECT_FALSE(PtInRegion(r, 3999, 3999));
  EXPECT_FALSE(PtInRegion(r, 0, 2000));
  EXPECT_TRUE(PtInRegion(r, 1, 2000));
  DeleteObject(r);
}

}  // namespace
}  // namespace veneer
