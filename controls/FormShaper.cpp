/*
 * Holds region data as raw bytes and turns it into a window region on demand. ReadShape fills the
 * bytes, and ApplyShape makes a fresh region from them, moves it for a form's frame if needed and
 * hands it to the window. SetActive switches this on and off, except while loading, when it stores
 * the flag for Loaded to act on. The free functions at the end go the other way: RectsOfMask finds
 * the rectangles of a silhouette and BuildFormShape packs them into the bytes ReadShape accepts.
 */
#include "controls/FormShaper.h"

#include <algorithm>
#include <cstring>
#include <functional>

#include "platform/core/Filer.h"
#include "platform/core/TypInfo.h"
#include "platform/ui/Forms.h"
#include "platform/wm/WinUser.h"

namespace veneer {
namespace {

// Four 32-bit fields and a bounding rectangle of four more: 8 x 4 bytes.
constexpr size_t kHeaderSize = 32;

// Writes the low byte first, whatever the alignment of At; Out must already reach At + 4.
void PutU32(std::vector<Byte>& Out, size_t At, Cardinal Value) {
  for (int i = 0; i < 4; ++i) Out[At + i] = Byte(Value >> (8 * i));
}

// Null for a null control as well as for one that is not a form, so callers need no check of their
// own.
TCustomForm* AsForm(TWinControl* Control) { return dynamic_cast<TCustomForm*>(Control); }

}  // namespace

TDIBFormShaper::TDIBFormShaper(TComponent* AOwner) : TComponent(AOwner) {}

TDIBFormShaper::~TDIBFormShaper() = default;

// Worked out at each call, so it can return a control while FControlToShape is null.
TWinControl* TDIBFormShaper::ControlToShape() const {
  if (FControlToShape != nullptr) return FControlToShape;
  if (auto* owner = dynamic_cast<TWinControl*>(Owner())) return owner;
  for (TComponent* c = Owner(); c != nullptr; c = c->Owner())
    if (auto* form = dynamic_cast<TCustomForm*>(c)) return form;
  return nullptr;
}

void TDIBFormShaper::SetActive(bool Value) {
  TWinControl* control = ControlToShape();
  if (control == nullptr) return;
  if (ComponentState().Contains(csLoading)) {
    FActive = Value;
    return;
  }
  if (Value) {
    // ApplyShape sets FActive itself, and only when there is region data.
    ApplyShape();
  } else {
    // A null region makes the window rectangular again.
    SetWindowRgn(control->Handle(), HRGN{}, TRUE);
    FActive = false;
  }
}

void TDIBFormShaper::SetControlToShape(TWinControl* Value) {
  // Has to run before the field changes, because SetActive finds the old window through
  // ControlToShape.
  if (!ComponentState().Contains(csLoading) && FActive) SetActive(false);
  if (FControlToShape != nullptr) FControlToShape->RemoveFreeNotification(this);
  FControlToShape = Value;
  if (Value != nullptr) Value->FreeNotification(this);
  // Tests the resolved control, not Value: after assigning null, an owner that is a form keeps the
  // flag.
  if (AsForm(ControlToShape()) == nullptr) FClientAreaOnly = false;
}

void TDIBFormShaper::SetClientAreaOnly(bool Value) {
  if (AsForm(ControlToShape()) == nullptr) return;
  FClientAreaOnly = Value;
  // The region is built anew from the data, so the frame offset is never added twice.
  if (FActive && !ComponentState().Contains(csLoading)) ApplyShape();
}

std::unique_ptr<TMemoryStream> TDIBFormShaper::Shape() const {
  auto stream = std::make_unique<TMemoryStream>();
  WriteShape(*stream);
  return stream;
}

void TDIBFormShaper::SetShape(TStream& Value) {
  ReadShape(Value);
  // If the stream was empty, ReadShape has already cleared the window and ApplyShape returns at
  // once.
  if (FActive) ApplyShape();
}

void TDIBFormShaper::ReadShape(TStream& Stream) {
  if (Stream.Size() == 0) {
    ClearShape();
    return;
  }
  // The old shape goes before anything is read, so a read that fails midway leaves no shape and
  // not a mixture.
  FRegionData.reset();
  FRegionDataSize = 0;
  Byte count[4] = {};
  Stream.Read(count, 4);
  const Cardinal n = Cardinal(count[0]) | Cardinal(count[1]) << 8 | Cardinal(count[2]) << 16 |
                     Cardinal(count[3]) << 24;
  // A count past the end of the stream keeps what is there: the missing bytes could only be
  // zeros, which no region is made of.
  const Int64 available = std::max<Int64>(0, Stream.Size() - Stream.Position());
  // A count of 1000 with 48 bytes left takes 48.
  const Cardinal take = Cardinal(std::min<Int64>(n, available));
  if (take == 0) return;
  auto data = std::make_unique<Byte[]>(take);
  const Int64 got = Stream.Read(data.get(), take);
  FRegionData = std::move(data);
  // The size is what was really read, which may be less than asked for. With nothing read the
  // pointer is dropped too, so data and size are empty together.
  FRegionDataSize = Cardinal(got);
  if (FRegionDataSize == 0) FRegionData.reset();
}

void TDIBFormShaper::WriteShape(TStream& Stream) const {
  // Writing nothing gives the empty value that ReadShape takes as "no shape".
  if (FRegionDataSize == 0) return;
  const Byte count[4] = {Byte(FRegionDataSize), Byte(FRegionDataSize >> 8), Byte(FRegionDataSize >> 16),
                         Byte(FRegionDataSize >> 24)};
  Stream.WriteBuffer(count, 4);
  Stream.WriteBuffer(FRegionData.get(), FRegionDataSize);
}

HRGN TDIBFormShaper::CreateRegion() const {
  if (!FRegionData || FRegionDataSize == 0) return HRGN{};
  // The data is copied into an aligned block: the header is read as 32-bit fields.
  std::vector<std::uint32_t> aligned((FRegionDataSize + 3) / 4);
  // 50 bytes go into 13 words, the last two bytes staying zero; the call below still gets the true
  // size of 50.
  std::memcpy(aligned.data(), FRegionData.get(), FRegionDataSize);
  return ExtCreateRegion(nullptr, FRegionDataSize, reinterpret_cast<const RGNDATA*>(aligned.data()));
}

void TDIBFormShaper::ApplyShape() {
  if (!FRegionData) return;
  FActive = true;
  FRegion = CreateRegion();
  TWinControl* control = ControlToShape();
  // Without a window nobody takes the region over, so it is freed here.
  if (control == nullptr) {
    if (FRegion) DeleteObject(FRegion);
    FRegion = HRGN{};
    return;
  }
  if (TCustomForm* form = AsForm(control); form != nullptr && FRegion) {
    const bool designing = ComponentState().Contains(csDesigning) || form->ComponentState().Contains(csDesigning);
    if ((FClientAreaOnly && form->BorderStyle() != bsNone) || (designing && form->BorderStyle() == bsNone)) {
      // Window regions count from the window's corner, not the client area's. The sides and bottom
      // are taken as equally thick: width 416 with client 400 gives dx 8, and height 439 with
      // client 400 gives dy 31. While designing, a bsNone form is moved too, whatever
      // FClientAreaOnly says.
      const Integer dx = (form->Width() - form->ClientWidth()) / 2;
      const Integer dy = form->Height() - form->ClientHeight() - dx;
      OffsetRgn(FRegion, dx, dy);
    }
  }
  // The window owns the region once it takes it; a refused region is freed here.
  if (!SetWindowRgn(control->Handle(), FRegion, TRUE) && FRegion) {
    DeleteObject(FRegion);
    FRegion = HRGN{};
  }
}

void TDIBFormShaper::ClearShape() {
  if (TWinControl* control = ControlToShape()) SetWindowRgn(control->Handle(), HRGN{}, TRUE);
  FRegionData.reset();
  FRegionDataSize = 0;
  // The handle is only forgotten, not deleted, because the window had taken the region over.
  FRegion = HRGN{};
}

void TDIBFormShaper::DefineProperties(TFiler* Filer) {
  inherited::DefineProperties(Filer);
  // Always written, as an empty value when there is no shape.
  Filer->DefineBinaryProperty(
      "FormShape", [this](TStream& Stream) { ReadShape(Stream); },
      [this](TStream& Stream) { WriteShape(Stream); }, true);
}

void TDIBFormShaper::Loaded() {
  inherited::Loaded();
  if (FActive) {
    // Cleared so that the flag becomes true again only if ApplyShape finds region data. The
    // inherited call comes first, as SetActive would just store the flag while csLoading is set.
    FActive = false;
    SetActive(true);
  }
}

void TDIBFormShaper::Notification(TComponent* AComponent, TOperation Operation) {
  inherited::Notification(AComponent, Operation);
  if (AComponent == this || ComponentState().Contains(csDestroying)) return;
  // Compares with the resolved control, so removing an owner that was shaped by default also ends
  // the shape.
  if (Operation == opRemove && AComponent != nullptr && AComponent == ControlToShape()) {
    // The window is gone with its control; there is nothing left to unshape.
    FControlToShape = nullptr;
    FActive = false;
  }
}

// --- building shapes ---------------------------------------------------------------------------

std::vector<Byte> BuildShapeRegionData(std::span<const TRect> Rects) {
  // Three rectangles take 32 + 3 x 16 = 80 bytes.
  std::vector<Byte> out(kHeaderSize + Rects.size() * 16);
  TRect bound{};
  bool any = false;
  for (const TRect& r : Rects) {
    // Empty rectangles are left out of the bounds, which they could stretch, but are still counted
    // and written below.
    if (r.Right <= r.Left || r.Bottom <= r.Top) continue;
    if (!any) {
      bound = r;
      any = true;
    } else {
      bound = {std::min(bound.Left, r.Left), std::min(bound.Top, r.Top), std::max(bound.Right, r.Right),
               std::max(bound.Bottom, r.Bottom)};
    }
  }
  PutU32(out, 0, Cardinal(kHeaderSize));
  PutU32(out, 4, 1);  // RDH_RECTANGLES
  PutU32(out, 8, Cardinal(Rects.size()));
  PutU32(out, 12, Cardinal(Rects.size() * 16));
  const Integer b[4] = {bound.Left, bound.Top, bound.Right, bound.Bottom};
  // The cast keeps the bit pattern, so negative coordinates survive as two's complement.
  for (int i = 0; i < 4; ++i) PutU32(out, 16 + 4 * i, Cardinal(b[i]));
  size_t at = kHeaderSize;
  for (const TRect& r : Rects) {
    const Integer v[4] = {r.Left, r.Top, r.Right, r.Bottom};
    for (int i = 0; i < 4; ++i) PutU32(out, at + 4 * i, Cardinal(v[i]));
    at += 16;
  }
  return out;
}

// One rectangle gives a block of 48 bytes, so the value is the count 48 and then the block, 52
// bytes in all.
std::vector<Byte> BuildFormShape(std::span<const TRect> Rects) {
  const std::vector<Byte> block = BuildShapeRegionData(Rects);
  std::vector<Byte> out(4 + block.size());
  PutU32(out, 0, Cardinal(block.size()));
  std::copy(block.begin(), block.end(), out.begin() + 4);
  return out;
}

std::vector<TRect> RectsOfMask(Integer Width, Integer Height, const std::function<bool(Integer, Integer)>& Inside) {
  std::vector<TRect> out;
  std::vector<std::pair<Integer, Integer>> previous, runs;
  size_t bandStart = 0;  // first rectangle of the band that ends at the previous row
  for (Integer y = 0; y < Height; ++y) {
    runs.clear();
    // The inner loops move x on. They ask about the pixels at run edges twice, so Inside has to
    // answer the same each time.
    for (Integer x = 0; x < Width;) {
      while (x < Width && !Inside(x, y)) ++x;
      if (x == Width) break;
      const Integer start = x;
      while (x < Width && Inside(x, y)) ++x;
      runs.emplace_back(start, x);
    }
    if (!runs.empty() && runs == previous) {
      // The same runs as the row above: the band grows by one row.
      for (size_t i = bandStart; i < out.size(); ++i) out[i].Bottom = y + 1;
    } else {
      // A blank row also lands here, adds nothing and ends the band. Run 2 to 5 on rows 0, 1 and 3
      // gives {2, 0, 5, 2} and {2, 3, 5, 4}.
      bandStart = out.size();
      for (const auto& [l, r] : runs) out.push_back({l, y, r, y + 1});
    }
    previous = runs;
  }
  return out;
}

// "FormShape" is not listed here because DefineProperties streams it as binary data.
VENEER_BEGIN_PROPERTIES(TDIBFormShaper)
  .Property("ClientAreaOnly", &TDIBFormShaper::ClientAreaOnly, &TDIBFormShaper::SetClientAreaOnly)
  .Property("ControlToShape", &TDIBFormShaper::ControlToShape, &TDIBFormShaper::SetControlToShape)
  .Property("Active", &TDIBFormShaper::Active, &TDIBFormShaper::SetActive)
VENEER_END_PROPERTIES

}  // namespace veneer
