// Region blocks as a stored window shape brings them: ExtCreateRegion of arbitrary bytes, then
// the region's round trip through GetRegionData and its algebra with a moved copy of itself.
// Aborts when an accepted region breaks its invariants.

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/gdi/Gdi.h"

using namespace veneer;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  // The block is copied so that it is suitably aligned, as a caller's buffer would be.
  std::vector<std::uint8_t> block(data, data + size);
  block.resize(size + 1);
  const HRGN region = ExtCreateRegion(nullptr, DWORD(size), reinterpret_cast<const RGNDATA*>(block.data()));
  if (!region) return 0;
  const DWORD needed = GetRegionData(region, 0, nullptr);
  std::vector<std::uint8_t> out(needed);
  if (GetRegionData(region, needed, reinterpret_cast<RGNDATA*>(out.data())) != needed) std::abort();
  const HRGN copy = ExtCreateRegion(nullptr, needed, reinterpret_cast<const RGNDATA*>(out.data()));
  if (!copy || !EqualRgn(region, copy)) std::abort();
  RECT box;
  const int type = GetRgnBox(region, &box);
  if (type == ERROR) std::abort();
  // (A moved) xor A, or-ed back with A, minus (A moved) equals A minus (A moved).
  const HRGN moved = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(moved, region, nullptr, RGN_COPY);
  OffsetRgn(moved, 3, -2);
  const HRGN x = CreateRectRgn(0, 0, 0, 0), d1 = CreateRectRgn(0, 0, 0, 0), d2 = CreateRectRgn(0, 0, 0, 0);
  CombineRgn(x, region, moved, RGN_XOR);
  CombineRgn(x, x, region, RGN_OR);
  CombineRgn(d1, x, moved, RGN_DIFF);
  CombineRgn(d2, region, moved, RGN_DIFF);
  if (!EqualRgn(d1, d2)) std::abort();
  if (type != NULLREGION && !RectInRegion(region, &box)) std::abort();
  for (HRGN r : {region, copy, moved, x, d1, d2}) DeleteObject(r);
  return 0;
}
