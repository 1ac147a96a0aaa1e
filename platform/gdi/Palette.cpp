// Logical palettes, the system palette of an 8-bit screen, realisation, and colour matching.

#include <algorithm>
#include <cstring>

#include "platform/gdi/GdiPrivate.h"

namespace veneer::gdi {

namespace {

/// The entry below count nearest (r, g, b) among those admit accepts, ties to the lower index;
/// none where it accepts none. The search stops at an exact match.
template <class Admit>
Integer NearestOf(const PALETTEENTRY* entries, Integer count, Byte r, Byte g, Byte b, Integer none, Admit admit) {
  // The strict comparison below keeps the first of equally near entries, and none is returned
  // unchanged when count is 0 or admit turns every entry down.
  Integer best = none, bestDistance = 1 << 30;
  for (Integer i = 0; i < count; ++i) {
    if (!admit(i)) continue;
    const Integer d = ColorDistance(r, g, b, entries[i].peRed, entries[i].peGreen, entries[i].peBlue);
    if (d < bestDistance) {
      best = i;
      bestDistance = d;
      if (d == 0) break;
    }
  }
  return best;
}

// The 256 slots of the screen's colour table. Entries and Colors hold the same colours in two
// layouts, and InUse says which slots may be matched. A change to Entries must be followed by
// Sync, or the pixels are shown with the old colour.
struct TSystemPalette {
  std::array<PALETTEENTRY, 256> Entries{};
  std::array<RGBQUAD, 256> Colors{};
  std::array<bool, 256> InUse{};

  TSystemPalette() { Reset(); }

  void Reset() {
    Entries.fill({0, 0, 0, 0});
    InUse.fill(false);
    // The 20 static colours are the only slots in use after a reset, so every search has something
    // to find before a palette is realised.
    for (Integer i = 0; i < 20; ++i) {
      Entries[StaticIndex(i)] = StaticColors[i];
      InUse[StaticIndex(i)] = true;
    }
    SyncAll();
  }
  // RGBQUAD stores blue first, so the channels are swapped here and the flags are dropped.
  void Sync(Integer i) { Colors[i] = {Entries[i].peBlue, Entries[i].peGreen, Entries[i].peRed, 0}; }
  void SyncAll() {
    for (Integer i = 0; i < 256; ++i) Sync(i);
  }
  static bool IsStatic(Integer i) { return i < 10 || i >= 246; }

  /// An in-use entry with exactly this colour, or -1.
  Integer Exact(Byte r, Byte g, Byte b) const {
    for (Integer i = 0; i < 256; ++i)
      if (InUse[i] && Entries[i].peRed == r && Entries[i].peGreen == g && Entries[i].peBlue == b) return i;
    return -1;
  }
  /// The nearest in-use entry (ties to the lower index).
  Integer Nearest(Byte r, Byte g, Byte b) const {
    return NearestOf(Entries.data(), 256, r, g, b, 0, [this](Integer i) { return InUse[size_t(i)]; });
  }
};

// Built on first use and then kept for the whole run; the functions here all share this one table.
TSystemPalette& System() {
  static TSystemPalette palette;
  return palette;
}

// A context with no palette selected works with the stock default palette, so callers need no null
// case.
std::shared_ptr<TPaletteObject> PaletteOf(const TDCObject& dc) {
  if (dc.State.Palette) return dc.State.Palette;
  return std::static_pointer_cast<TPaletteObject>(StockObject(DEFAULT_PALETTE));
}

/// The system index each entry of a palette maps to when it has not been realised: the nearest
/// entry in use.
std::vector<Byte> UnrealisedMapping(const TPaletteObject& palette) {
  std::vector<Byte> map(palette.Entries.size());
  for (std::size_t i = 0; i < map.size(); ++i) {
    const PALETTEENTRY& e = palette.Entries[i];
    map[i] = Byte(System().Nearest(e.peRed, e.peGreen, e.peBlue));
  }
  return map;
}

// Compares identity, not contents: a palette created with the same colours as the default one is
// still realised like any other.
bool IsDefaultPalette(const TPaletteObject& palette) {
  return &palette == StockObject(DEFAULT_PALETTE).get();
}

/// The default palette maps onto the static entries, which never move.
std::vector<Byte> StaticMapping() {
  std::vector<Byte> map(20);
  for (Integer i = 0; i < 20; ++i) map[std::size_t(i)] = Byte(StaticIndex(i));
  return map;
}

}  // namespace

void ResetSystemPalette() { System().Reset(); }

// The arrays live inside the static object, so these pointers stay valid while a realisation
// changes the colours behind them.
const RGBQUAD* SystemPaletteColors() { return System().Colors.data(); }
const PALETTEENTRY* SystemPaletteEntries() { return System().Entries.data(); }

bool SystemPaletteEntryInUse(Integer index) { return index >= 0 && index < 256 && System().InUse[index]; }

// Gives -1 for an empty list. The flags of the entries play no part, only their colours.
Integer NearestEntry(const PALETTEENTRY* entries, Integer count, Byte r, Byte g, Byte b) {
  return NearestOf(entries, count, r, g, b, -1, [](Integer) { return true; });
}

namespace {

// The shared caches of recent block transfers, the most recently used first. A cache is
// found by its candidates and their device values, so a changed colour table, palette or
// realisation finds none and starts afresh.
constexpr std::size_t kSharedCaches = 4;
// One set for each thread, so lookups and the reordering below need no lock.
thread_local std::array<std::shared_ptr<TColorMatcher::TCache>, kSharedCaches> SharedCaches;

// Finds or makes the cache for these candidates. On a miss both vectors are moved into the new
// cache, so the caller must not use them afterwards.
std::shared_ptr<TColorMatcher::TCache> FindCache(std::vector<PALETTEENTRY>& candidates, std::vector<Byte>& index,
                                                 int cacheBits) {
  const auto same = [&](const std::shared_ptr<TColorMatcher::TCache>& c) {
    // The table size, the device values and the colours must all agree. Flags are left out because
    // matching does not read them.
    return c && c->Shift == 32 - cacheBits && c->Index == index && c->Candidates.size() == candidates.size() &&
           std::equal(candidates.begin(), candidates.end(), c->Candidates.begin(),
                      [](const PALETTEENTRY& x, const PALETTEENTRY& y) {
                        return x.peRed == y.peRed && x.peGreen == y.peGreen && x.peBlue == y.peBlue;
                      });
  };
  // Caches under 12 bits belong to one matcher alone and never enter the shared list, so brief
  // uses do not push out the large ones. With 12 bits the table has 4096 slots and Shift is 20.
  const bool shared = cacheBits >= 12;
  auto found = shared ? std::find_if(SharedCaches.begin(), SharedCaches.end(), same) : SharedCaches.end();
  std::shared_ptr<TColorMatcher::TCache> cache;
  if (found != SharedCaches.end()) {
    cache = *found;
  } else {
    const std::size_t size = std::size_t(1) << cacheBits;
    cache = std::make_shared<TColorMatcher::TCache>(TColorMatcher::TCache{
        std::move(candidates), std::move(index), 32 - cacheBits, std::vector<Cardinal>(size, 0), std::vector<Byte>(size, 0)});
    if (!shared) return cache;
    // The last place holds the cache unused for longest, which is the one replaced.
    found = SharedCaches.end() - 1;
    *found = cache;
  }
  // Moves the found cache to the front and shifts those before it down by one: with the third of
  // A, B, C, D found, the order becomes C, A, B, D.
  std::rotate(SharedCaches.begin(), found, found + 1);
  return cache;
}

}  // namespace

// Gathers the colours a pixel may take and the device value of each, then looks for a cache built
// from the same two lists.
TColorMatcher::TColorMatcher(const TDCObject& dc, int cacheBits) {
  FPalette = PaletteOf(dc);
  FSystem = dc.Surface.SystemPalette;
  std::vector<PALETTEENTRY> candidates;
  std::vector<Byte> index;
  if (FSystem) {
    // On a system palette surface a colour is matched against the logical palette first, and the
    // entry found is then translated to its system index. The mapping comes from the last
    // realisation if it still fits the palette's size, else from the nearest system entries in
    // use.
    candidates = FPalette->Entries;
    if (IsDefaultPalette(*FPalette))
      index = StaticMapping();
    else if (FPalette->Mapping.size() == FPalette->Entries.size())
      index = FPalette->Mapping;
    else
      index = UnrealisedMapping(*FPalette);
  } else {
    // Without a colour table there are no candidates, and Search then gives 0 for every colour.
    const Integer n = dc.Surface.Colors ? std::clamp(dc.Surface.ColorCount, 0, 256) : 0;
    for (Integer i = 0; i < n; ++i) {
      const RGBQUAD& q = dc.Surface.Colors[i];
      candidates.push_back({q.rgbRed, q.rgbGreen, q.rgbBlue, 0});
      index.push_back(Byte(i));
    }
  }
  FCache = FindCache(candidates, index, cacheBits);
}

// The slow path behind the cache: searches the candidates for the colour in key, red in bits 16 to
// 23, green in 8 to 15 and blue in 0 to 7, and stores the answer under the whole key.
Byte TColorMatcher::Search(Cardinal key) {
  TCache& c = *FCache;
  const Integer n = NearestEntry(c.Candidates.data(), Integer(c.Candidates.size()), Byte(key >> 16), Byte(key >> 8),
                                 Byte(key));
  const Byte value = n < 0 ? 0 : c.Index[std::size_t(n)];
  // A free slot of the two, else the first: a colour then pushes out another only when both
  // of its slots are taken.
  const std::size_t first = Slot1(key, c.Shift), second = Slot2(key, c.Shift);
  // A key of 0 marks a free slot. If the first slot is taken and the second is free, the second is
  // used; if both are taken, the first is overwritten.
  const std::size_t slot = c.Keys[first] != 0 && c.Keys[second] == 0 ? second : first;
  c.Keys[slot] = key;
  c.Values[slot] = value;
  return value;
}

Byte TColorMatcher::MatchColorRef(COLORREF color) {
  const Cardinal kind = color >> 24;
  // A high byte of 1 marks a palette index in the low 16 bits: 0x01000005 is entry 5. An index
  // past the end falls back on entry 0, which exists because CreatePalette refuses empty palettes.
  if (kind == 1) {
    const std::size_t i = color & 0xFFFF;
    const PALETTEENTRY e = i < FPalette->Entries.size() ? FPalette->Entries[i] : FPalette->Entries[0];
    // An index goes straight to its mapped system slot with no colour search, so two entries of
    // the same colour can still give different pixels.
    if (FSystem && i < FPalette->Entries.size() && FCache->Index.size() == FCache->Candidates.size())
      return FCache->Index[i];
    return Match(e.peRed, e.peGreen, e.peBlue);
  }
  // Other kinds are matched by their red, green and blue alone.
  return Match(GetRValue(color), GetGValue(color), GetBValue(color));
}

// The pixel value for a colour: a table index at 8 bits, otherwise the packed colour. Palette
// indexes are turned into their entry's colour first, with the same fallback on entry 0 as in
// MatchColorRef.
Cardinal DeviceColor(const TDCObject& dc, COLORREF color) {
  if (dc.Surface.BitsPerPixel == 8) return TColorMatcher(dc).MatchColorRef(color);
  if ((color >> 24) == 1) {
    const auto palette = PaletteOf(dc);
    const std::size_t i = color & 0xFFFF;
    const PALETTEENTRY e = i < palette->Entries.size() ? palette->Entries[i] : palette->Entries[0];
    return PixelOfRGB(RGB(e.peRed, e.peGreen, e.peBlue));
  }
  return PixelOfRGB(color & 0xFFFFFF);
}

}  // namespace veneer::gdi

namespace veneer {

using namespace gdi;

HPALETTE CreatePalette(const LOGPALETTE* palette) {
  // The limit of 256 keeps every entry number within the Byte values used by the mappings.
  if (!palette || palette->palVersion != 0x300 || palette->palNumEntries == 0 || palette->palNumEntries > 256)
    return Fail(ERROR_INVALID_PARAMETER, HPALETTE{});
  auto object = std::make_shared<TPaletteObject>();
  object->Entries.assign(palette->palPalEntry, palette->palPalEntry + palette->palNumEntries);
  return HPALETTE(RegisterObject(std::move(object)));
}

// A null buffer asks for the size. Otherwise the range is cut to the palette: 16 entries, start 10
// and count 20 copy 6.
UINT GetPaletteEntries(HPALETTE palette, UINT start, UINT count, PALETTEENTRY* entries) {
  auto* p = Resolve<TPaletteObject>(palette);
  if (!p) return 0;
  const UINT size = UINT(p->Entries.size());
  if (!entries) return size;
  if (start >= size) return 0;
  const UINT n = std::min(count, size - start);
  std::copy_n(p->Entries.begin() + start, n, entries);
  return n;
}

UINT SetPaletteEntries(HPALETTE palette, UINT start, UINT count, const PALETTEENTRY* entries) {
  auto* p = Resolve<TPaletteObject>(palette);
  if (!p) return 0;
  // Stock palettes are shared by everyone, so they cannot be changed.
  if (p->Stock) return Fail(ERROR_INVALID_PARAMETER, 0u);
  if (!entries) return Fail(ERROR_INVALID_PARAMETER, 0u);
  const UINT size = UINT(p->Entries.size());
  if (start >= size) return 0;
  const UINT n = std::min(count, size - start);
  std::copy_n(entries, n, p->Entries.begin() + start);
  // An empty Mapping no longer matches the size of Entries, so TColorMatcher uses the nearest
  // system entries until then.
  p->Mapping.clear();  // the colours must be realised again
  return n;
}

// Only records the choice and returns the previous handle. The system palette is not touched until
// RealizePalette, which reads PaletteBackground to decide how.
HPALETTE SelectPalette(HDC dc, HPALETTE palette, BOOL forceBackground) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return {};
  auto p = Share<TPaletteObject>(palette);
  if (!p) return {};
  const HPALETTE old = d->State.PaletteHandle;
  d->State.Palette = std::move(p);
  d->State.PaletteHandle = palette;
  d->State.PaletteBackground = forceBackground != FALSE;
  return old;
}

// Fits the selected palette into the system palette and stores in Mapping the system slot of each
// entry. A background palette only uses what is there; a foreground one refills slots 10 to 245.
UINT RealizePalette(HDC dc) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return GDI_ERROR;
  const auto palette = PaletteOf(*d);
  TSystemPalette& sys = System();
  // Its entries sit in the static slots, so there is nothing to place.
  if (IsDefaultPalette(*palette)) return 0;
  // Only an 8-bit screen (and the windows on it) has a system palette to change.
  if (!d->Surface.SystemPalette || ScreenBitsPerPixel() != 8) {
    // A surface without the system palette still gets a mapping on an 8-bit screen, but takes no
    // slots.
    if (ScreenBitsPerPixel() == 8) palette->Mapping = UnrealisedMapping(*palette);
    return 0;
  }
  const std::size_t n = palette->Entries.size();
  std::vector<Byte> mapping(n);
  if (d->State.PaletteBackground) {
    for (std::size_t i = 0; i < n; ++i) {
      const PALETTEENTRY& e = palette->Entries[i];
      const Integer exact = sys.Exact(e.peRed, e.peGreen, e.peBlue);
      mapping[i] = Byte(exact >= 0 ? exact : sys.Nearest(e.peRed, e.peGreen, e.peBlue));
    }
    UINT moved = 0;
    // Counts the entries whose slot differs from last time; without an earlier mapping of the same
    // size all of them count.
    for (std::size_t i = 0; i < n; ++i)
      if (palette->Mapping.size() != n || palette->Mapping[i] != mapping[i]) ++moved;
    palette->Mapping = std::move(mapping);
    return moved;
  }
  // Foreground: the palette takes the free entries in order, sharing entries that already
  // hold its colours unless it asks not to.
  const TSystemPalette before = sys;
  // Frees all but the static slots. Their old colours remain in Entries, but Exact and Nearest
  // pass over slots not in use.
  for (Integer i = 10; i < 246; ++i) sys.InUse[i] = false;
  Integer nextFree = 10;
  for (std::size_t i = 0; i < n; ++i) {
    const PALETTEENTRY& e = palette->Entries[i];
    // An explicit entry names a system slot in peRed instead of a colour, and takes no slot
    // itself.
    if (e.peFlags & PC_EXPLICIT) {
      mapping[i] = Byte(e.peRed);
      continue;
    }
    // Sharing also covers the static slots and those filled earlier in this loop. Two plain
    // entries of one new colour both map to slot 10; if the second has PC_NOCOLLAPSE, it takes
    // slot 11.
    if (!(e.peFlags & (PC_NOCOLLAPSE | PC_RESERVED))) {
      const Integer exact = sys.Exact(e.peRed, e.peGreen, e.peBlue);
      if (exact >= 0) {
        mapping[i] = Byte(exact);
        continue;
      }
    }
    // There are 236 slots to hand out, from 10 to 245. Entries left over once they are gone settle
    // for the nearest colour in use, so the earlier entries of a palette have the better chance of
    // an exact colour.
    if (nextFree < 246) {
      sys.Entries[nextFree] = {e.peRed, e.peGreen, e.peBlue, Byte(e.peFlags & PC_RESERVED)};
      sys.InUse[nextFree] = true;
      sys.Sync(nextFree);
      mapping[i] = Byte(nextFree++);
    } else {
      mapping[i] = Byte(sys.Nearest(e.peRed, e.peGreen, e.peBlue));
    }
  }
  // Counts slots now in use that were unused before or held another colour. Slots merely given up
  // are not counted, so realising the same palette again gives 0 and sends no notice.
  UINT changed = 0;
  for (Integer i = 10; i < 246; ++i) {
    if (!sys.InUse[i]) continue;
    const PALETTEENTRY &a = sys.Entries[i], &b = before.Entries[i];
    if (!before.InUse[i] || a.peRed != b.peRed || a.peGreen != b.peGreen || a.peBlue != b.peBlue) ++changed;
  }
  palette->Mapping = std::move(mapping);
  // Comes after Mapping is stored, so the new mapping is in place when others are told.
  if (changed) NotifyPaletteChanged(d->Owner);
  return changed;
}

// Forgets a palette's mapping, so the next realisation starts afresh. Stock palettes are left
// alone and brushes have nothing to drop, yet both report success.
BOOL UnrealizeObject(HGDIOBJ object) {
  const TObjectKind kind = KindOfHandle(object.Value);
  if (kind == TObjectKind::Palette) {
    auto* p = Resolve<TPaletteObject>(HPALETTE(object));
    if (p && !p->Stock) p->Mapping.clear();
    return TRUE;
  }
  if (kind == TObjectKind::Brush) return TRUE;
  return Fail(ERROR_INVALID_HANDLE, FALSE);
}

UINT GetSystemPaletteEntries(HDC dc, UINT start, UINT count, PALETTEENTRY* entries) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return 0;
  if (GetDeviceCaps(dc, BITSPIXEL) != 8) return 0;
  if (!entries) return 256;
  if (start >= 256) return 0;
  // start is below 256 here, so the subtraction cannot wrap.
  const UINT n = std::min(count, 256 - start);
  std::copy_n(System().Entries.begin() + start, n, entries);
  return n;
}

UINT GetNearestPaletteIndex(HPALETTE palette, COLORREF color) {
  auto* p = Resolve<TPaletteObject>(palette);
  if (!p) return CLR_INVALID;
  if ((color >> 24) == 1) {
    // A palette index is its own answer, or 0 when it lies past the end.
    const UINT i = color & 0xFFFF;
    return i < p->Entries.size() ? i : 0;
  }
  const Integer n = NearestEntry(p->Entries.data(), Integer(p->Entries.size()), GetRValue(color),
                                 GetGValue(color), GetBValue(color));
  return n < 0 ? CLR_INVALID : UINT(n);
}

// Converts the colour to a pixel and back, which shows what the surface would really display.
COLORREF GetNearestColor(HDC dc, COLORREF color) {
  auto* d = Resolve<TDCObject>(dc);
  if (!d) return CLR_INVALID;
  const Cardinal value = DeviceColor(*d, color);
  if (d->Surface.BitsPerPixel == 8) {
    // At 8 bits the pixel is an index into the surface's own colour table; one past its end reads
    // entry 0.
    const RGBQUAD& q = d->Surface.Colors[value < Cardinal(d->Surface.ColorCount) ? value : 0];
    return RGB(q.rgbRed, q.rgbGreen, q.rgbBlue);
  }
  return RGBOfPixel(value);
}

}  // namespace veneer
