// The handle table, the stock objects, and the calls that work on any object.

#include <cstring>
#include <mutex>

#include "platform/gdi/Gdi.h"
#include "platform/gdi/GdiInternal.h"
#include "platform/gdi/GdiPrivate.h"

namespace veneer::gdi {

namespace {

// Maps 64-bit handle values to shared objects through one locked slot table, and builds the stock
// objects on top of it. RegisterObject fills a slot and UnregisterObject empties it; the lookups
// in between accept a handle only while its index, generation and kind all match. The stock
// objects are made and registered together on first request, then served from a static array. The
// public calls at the end first ask the table for a handle's kind, then look the object up by that
// kind and act on it.
static_assert(sizeof(std::uintptr_t) == 8, "handle values hold a 32-bit index and generation");

// Handles are (generation << 32) | index. Index 0 is never used, and generations start at 1,
// so no handle value below 2^32 is ever valid and freed handles stay invalid until their slot's
// generation wraps around 2^32 frees later.
constexpr std::size_t MaxObjects = std::size_t(1) << 22;

// A slot is live while Object is set. Generation belongs to the slot, not the object, and outlasts
// each occupant, which is how an old handle is told from a new one.
struct TSlot {
  std::shared_ptr<TGdiObject> Object;
  std::uint32_t Generation = 1;
};

struct THandleTable {
  std::mutex Lock;
  // Starts with one empty slot, so index 0 is taken and the first object gets index 1.
  std::vector<TSlot> Slots = std::vector<TSlot>(1);
  std::vector<std::uint32_t> Free;

  // The caller must hold Lock, and may use the returned pointer only while holding it, since a
  // later emplace_back can move the slots.
  TSlot* Find(std::uintptr_t handle) {
    const std::size_t index = handle & 0xFFFFFFFFu;
    const std::uint32_t generation = std::uint32_t(handle >> 32);
    if (index == 0 || index >= Slots.size()) return nullptr;
    TSlot& slot = Slots[index];
    // The null test also lets callers dereference slot->Object without checking it again.
    if (!slot.Object || slot.Generation != generation) return nullptr;
    return &slot;
  }
};

THandleTable& Table() {
  static THandleTable table;
  return table;
}

}  // namespace

std::uintptr_t RegisterObject(std::shared_ptr<TGdiObject> object) {
  if (!object) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return 0;
  }
  THandleTable& t = Table();
  std::lock_guard lock(t.Lock);
  std::size_t index;
  // Freed slots are reused last in, first out, before the table grows. The size limit therefore
  // matters only when no slot is free.
  if (!t.Free.empty()) {
    index = t.Free.back();
    t.Free.pop_back();
  } else {
    if (t.Slots.size() >= MaxObjects) {
      SetLastError(ERROR_NOT_ENOUGH_MEMORY);
      return 0;
    }
    index = t.Slots.size();
    t.Slots.emplace_back();
  }
  TSlot& slot = t.Slots[index];
  slot.Object = std::move(object);
  // The generation was already advanced when the slot was freed. The first object ever registered
  // gets 0x0000000100000001; if it is freed and its slot reused, the next handle is
  // 0x0000000200000001, and the old value no longer matches.
  return (std::uintptr_t(slot.Generation) << 32) | index;
}

namespace {
// The live slot of a handle of that kind, else null with the error set. The caller holds the
// table's lock.
TSlot* FindOfKind(THandleTable& t, std::uintptr_t handle, TObjectKind kind) {
  TSlot* slot = t.Find(handle);
  if (!slot || slot->Object->Kind() != kind) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  return slot;
}
}  // namespace

TGdiObject* LookupObject(std::uintptr_t handle, TObjectKind kind) {
  THandleTable& t = Table();
  std::lock_guard lock(t.Lock);
  TSlot* slot = FindOfKind(t, handle, kind);
  // The object itself is on the heap, so its address survives growth of the slot vector, but no
  // reference is held once the lock is released.
  return slot ? slot->Object.get() : nullptr;
}

std::shared_ptr<TGdiObject> ShareObject(std::uintptr_t handle, TObjectKind kind) {
  THandleTable& t = Table();
  std::lock_guard lock(t.Lock);
  TSlot* slot = FindOfKind(t, handle, kind);
  // The reference is copied before the lock is released, so the object outlives a later
  // UnregisterObject for as long as the caller keeps it.
  return slot ? slot->Object : nullptr;
}

TObjectKind KindOfHandle(std::uintptr_t handle) {
  THandleTable& t = Table();
  std::lock_guard lock(t.Lock);
  TSlot* slot = t.Find(handle);
  return slot ? slot->Object->Kind() : TObjectKind::None;
}

bool UnregisterObject(std::uintptr_t handle, TObjectKind kind) {
  // Dropping the last reference runs the object's destructor. The mutex is not recursive, so a
  // destructor that came back to the table under the lock would deadlock.
  std::shared_ptr<TGdiObject> released;  // dies after the lock is let go
  THandleTable& t = Table();
  {
    std::lock_guard lock(t.Lock);
    TSlot* slot = t.Find(handle);
    if (!slot || slot->Object->Kind() != kind) {
      SetLastError(ERROR_INVALID_HANDLE);
      return false;
    }
    released = std::move(slot->Object);
    slot->Object.reset();
    // Advancing here makes outstanding copies of the handle stale at once. 0xFFFFFFFF wraps to 0
    // and is moved on to 1, which keeps handle values at 2^32 or above.
    if (++slot->Generation == 0) slot->Generation = 1;
    t.Free.push_back(std::uint32_t(handle & 0xFFFFFFFFu));
  }
  return true;
}

namespace {

struct TStock {
  std::shared_ptr<TGdiObject> Object;
  HGDIOBJ Handle;
};

// Builds an unregistered object for one index, or null for an index with no case; StockSlot does
// the flagging and registering.
std::shared_ptr<TGdiObject> MakeStock(int index) {
  // A stock brush or pen: its style, its colour, and whether it draws in the DC's colour.
  auto stock = []<class TObject>(std::shared_ptr<TObject> o, auto style, COLORREF color, bool dc) {
    o->Style = style;
    o->Color = color;
    o->DCColor = dc;
    return std::shared_ptr<TGdiObject>(std::move(o));
  };
  auto brush = [&](UINT style, COLORREF color, bool dc = false) {
    return stock(std::make_shared<TBrushObject>(), style, color, dc);
  };
  auto pen = [&](int style, COLORREF color, bool dc = false) {
    return stock(std::make_shared<TPenObject>(), style, color, dc);
  };
  auto font = [](const char* face, LONG height, LONG weight, BYTE charSet, BYTE pitch) {
    LOGFONTA lf{};
    // As in any LOGFONT, a positive height is the cell height and a negative one the character
    // height, so the -11 below excludes internal leading.
    lf.lfHeight = height;
    lf.lfWeight = weight;
    lf.lfCharSet = charSet;
    lf.lfPitchAndFamily = pitch;
    // Copies at most LF_FACESIZE - 1 characters; the last byte stays zero from lf{}, so the name
    // is always terminated.
    std::strncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    return std::shared_ptr<TGdiObject>(std::make_shared<TFontObject>(lf));
  };
  switch (index) {
    case WHITE_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255));
    case LTGRAY_BRUSH: return brush(BS_SOLID, RGB(192, 192, 192));
    case GRAY_BRUSH: return brush(BS_SOLID, RGB(128, 128, 128));
    case DKGRAY_BRUSH: return brush(BS_SOLID, RGB(64, 64, 64));
    case BLACK_BRUSH: return brush(BS_SOLID, RGB(0, 0, 0));
    case NULL_BRUSH: return brush(BS_NULL, 0);
    case DC_BRUSH: return brush(BS_SOLID, RGB(255, 255, 255), true);
    case WHITE_PEN: return pen(PS_SOLID, RGB(255, 255, 255));
    case BLACK_PEN: return pen(PS_SOLID, RGB(0, 0, 0));
    case NULL_PEN: return pen(PS_NULL, 0);
    case DC_PEN: return pen(PS_SOLID, RGB(0, 0, 0), true);
    case OEM_FIXED_FONT: return font("Terminal", 12, FW_NORMAL, OEM_CHARSET, FIXED_PITCH | FF_MODERN);
    case ANSI_FIXED_FONT: return font("Courier", 13, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN);
    case ANSI_VAR_FONT: return font("MS Sans Serif", 13, FW_NORMAL, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
    case SYSTEM_FONT: return font("System", 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
    case DEVICE_DEFAULT_FONT: return font("System", 16, FW_BOLD, ANSI_CHARSET, VARIABLE_PITCH | FF_SWISS);
    case SYSTEM_FIXED_FONT: return font("Fixedsys", 15, FW_NORMAL, ANSI_CHARSET, FIXED_PITCH | FF_MODERN);
    case DEFAULT_GUI_FONT: return font("MS Sans Serif", -11, FW_NORMAL, DEFAULT_CHARSET, VARIABLE_PITCH | FF_SWISS);
    case DEFAULT_PALETTE: {
      auto p = std::make_shared<TPaletteObject>();
      p->Entries.assign(StaticColors.begin(), StaticColors.end());
      return p;
    }
    default: return nullptr;
  }
}

// Relies on DC_PEN being the highest stock index; a case above it would never be built or served.
constexpr int StockCount = DC_PEN + 1;

// The index must already be in range. Must not be called with the table's lock held, because the
// first call registers objects and takes that lock.
TStock& StockSlot(int index) {
  static TStock stock[StockCount];
  static std::once_flag once;
  std::call_once(once, [] {
    for (int i = 0; i < StockCount; ++i) {
      stock[i].Object = MakeStock(i);
      if (stock[i].Object) {
        // Set before registering, so no handle to a stock object exists while DeleteObject could
        // still free it.
        stock[i].Object->Stock = true;
        // The array keeps its own reference beside the table's. Indexes without an object keep a
        // zero handle, which GetStockObject reports as an invalid parameter.
        stock[i].Handle = HGDIOBJ(RegisterObject(stock[i].Object));
      }
    }
  });
  return stock[index];
}

}  // namespace

std::shared_ptr<TGdiObject> StockObject(int index) {
  if (index < 0 || index >= StockCount) return nullptr;
  return StockSlot(index).Object;
}

HGDIOBJ StockHandle(int index) {
  if (index < 0 || index >= StockCount) return {};
  return StockSlot(index).Handle;
}

}  // namespace veneer::gdi

namespace veneer {

using namespace gdi;

HGDIOBJ GetStockObject(int index) {
  HGDIOBJ h = StockHandle(index);
  if (!h) SetLastError(ERROR_INVALID_PARAMETER);
  return h;
}

UINT GetObjectType(HGDIOBJ object) {
  switch (KindOfHandle(object.Value)) {
    case TObjectKind::Pen: return OBJ_PEN;
    case TObjectKind::Brush: return OBJ_BRUSH;
    case TObjectKind::Palette: return OBJ_PAL;
    case TObjectKind::Font: return OBJ_FONT;
    case TObjectKind::Bitmap: return OBJ_BITMAP;
    case TObjectKind::Region: return OBJ_REGION;
    case TObjectKind::DC: {
      // A second lookup is needed because KindOfHandle returns only the kind and has already
      // released the lock.
      auto* dc = static_cast<TDCObject*>(LookupObject(object.Value, TObjectKind::DC));
      return dc && dc->DCKind == TDCKind::Memory ? OBJ_MEMDC : OBJ_DC;
    }
    default: SetLastError(ERROR_INVALID_HANDLE); return 0;
  }
}

// Removes the handle only for the drawing object kinds; DC and window handles are refused with
// ERROR_INVALID_HANDLE.
BOOL DeleteObject(HGDIOBJ object) {
  const TObjectKind kind = KindOfHandle(object.Value);
  switch (kind) {
    case TObjectKind::Pen:
    case TObjectKind::Brush:
    case TObjectKind::Palette:
    case TObjectKind::Font:
    case TObjectKind::Region:
    case TObjectKind::Bitmap: break;
    default: SetLastError(ERROR_INVALID_HANDLE); return FALSE;
  }
  TGdiObject* o = LookupObject(object.Value, kind);
  if (!o) return FALSE;
  // Reports success but leaves the handle and object in place, so shared stock handles keep
  // working.
  if (o->Stock) return TRUE;
  // A bitmap in a DC stays until it is selected out, as on the platform.
  if (kind == TObjectKind::Bitmap && static_cast<TBitmapObject*>(o)->SelectedInto) return FALSE;
  return UnregisterObject(object.Value, kind) ? TRUE : FALSE;
}

int GetObjectA(HGDIOBJ object, int size, LPVOID buffer) {
  const TObjectKind kind = KindOfHandle(object.Value);
  TGdiObject* o = kind == TObjectKind::None ? nullptr : LookupObject(object.Value, kind);
  if (!o) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  // Shared ending of each case: a null buffer asks for the size needed, a short one fails with 0,
  // and otherwise exactly `bytes` bytes are copied, however large the buffer is.
  auto put = [&](const void* data, int bytes) -> int {
    if (!buffer) return bytes;
    if (size < bytes) {
      SetLastError(ERROR_INSUFFICIENT_BUFFER);
      return 0;
    }
    std::memcpy(buffer, data, std::size_t(bytes));
    return bytes;
  };
  switch (kind) {
    case TObjectKind::Bitmap: {
      auto* b = static_cast<TBitmapObject*>(o);
      DIBSECTION ds{};
      ds.dsBm.bmType = 0;
      ds.dsBm.bmWidth = b->Surface.Width;
      ds.dsBm.bmHeight = b->Surface.Height;
      ds.dsBm.bmWidthBytes = b->Surface.Stride;
      ds.dsBm.bmPlanes = 1;
      ds.dsBm.bmBitsPixel = WORD(b->Surface.BitsPerPixel);
      // Only a DIB section exposes its pixel address; other bitmaps report null.
      ds.dsBm.bmBits = b->DIBSection ? b->Surface.Bits : nullptr;
      // A DIB section answers with the full structure when the buffer can hold it or when only the
      // size is asked. With a smaller buffer it falls through to the plain BITMAP part.
      if (b->DIBSection && (!buffer || size >= int(sizeof(DIBSECTION)))) {
        ds.dsBmih = b->Header;
        return put(&ds, int(sizeof(DIBSECTION)));
      }
      return put(&ds.dsBm, int(sizeof(BITMAP)));
    }
    case TObjectKind::Pen: {
      auto* p = static_cast<TPenObject*>(o);
      // LOGPEN carries the width in a point, of which only x is used.
      LOGPEN lp{UINT(p->Style), POINT{p->Width, 0}, p->Color};
      return put(&lp, int(sizeof(lp)));
    }
    case TObjectKind::Brush: {
      auto* b = static_cast<TBrushObject*>(o);
      LOGBRUSH lb{b->Style, b->Color, std::uintptr_t(b->Hatch)};
      return put(&lb, int(sizeof(lb)));
    }
    case TObjectKind::Font: return put(&static_cast<TFontObject*>(o)->LogFont, int(sizeof(LOGFONTA)));
    case TObjectKind::Palette: {
      // A palette yields its entry count, not its entries: the default palette returns 2 bytes
      // holding 20.
      const WORD count = WORD(static_cast<TPaletteObject*>(o)->Entries.size());
      return put(&count, int(sizeof(count)));
    }
    default: SetLastError(ERROR_INVALID_HANDLE); return 0;
  }
}

}  // namespace veneer
