// Heap-backed surfaces.

#include "dib/MemoryDIB.h"

#include <cstdlib>

#include "platform/core/TypInfo.h"

namespace veneer {

TCustomMemoryDIB::TCustomMemoryDIB() = default;

TCustomMemoryDIB::TCustomMemoryDIB(Word AWidth, Word AHeight) {
  Resize(AWidth, AHeight);
  ClipToSize(AWidth, AHeight);
}

TCustomMemoryDIB::TCustomMemoryDIB(TAbstractSuperDIB* Source) {
  // A view takes every setting from Source; only what ShareBits leaves alone keeps the empty
  // surface's values (clip rectangle all zero, no OnChange).
  if (!Source) throw EDIBError("Cannot share the pixels of a nil surface");
  ShareBits(*Source);
}

TCustomMemoryDIB::~TCustomMemoryDIB() { ReleaseBits(); }

// The largest pixel block a memory surface takes (twice what the device layer gives a section).
// A stored Width and Height of up to 65535 each would otherwise let a few bytes of a damaged
// form ask for 16 GiB; such sizes fail like an exhausted heap.
constexpr std::size_t kMaxSurfaceBytes = std::size_t(2) << 30;

// New pixels are zero (transparent black), never what the heap held before: a stored image whose
// "Data" is missing or damaged, and the automatic key read from its first pixel, must come out the
// same in every run. calloc takes large blocks as fresh zero pages, so clearing costs little.
void TCustomMemoryDIB::AllocBits() {
  const std::size_t bytes = std::size_t(FWidth) * FHeight * 4;
  if (bytes > kMaxSurfaceBytes) throw EOutOfMemory("Out of memory");
  FBits = static_cast<Byte*>(std::calloc(bytes, 1));
  if (!FBits) throw EOutOfMemory("Out of memory");
}

void TCustomMemoryDIB::FreeBits() {
  std::free(FBits);
  FBits = nullptr;
}

// Every published property of a surface is always stored: none declares a default.
VENEER_BEGIN_PROPERTIES(TMemoryDIB)
  .Property("Angle", &TMemoryDIB::Angle, &TMemoryDIB::SetAngle)
  .Property("AutoSize", &TMemoryDIB::AutoSize, &TMemoryDIB::SetAutoSize)
  .Property("Height", &TMemoryDIB::Height, &TMemoryDIB::SetHeight)
  .Property("Masked", &TMemoryDIB::Masked, &TMemoryDIB::SetMasked)
  .Property("Opacity", &TMemoryDIB::Opacity, &TMemoryDIB::SetOpacity)
  .Property("Scale", &TMemoryDIB::Scale, &TMemoryDIB::SetScale)
  .Property("Transparent", &TMemoryDIB::Transparent, &TMemoryDIB::SetTransparent)
  .Property("TransparentColor", &TMemoryDIB::GetTransparentColor, &TMemoryDIB::SetTransparentColor)
  .TypeName("TColor")
  .Property("TransparentMode", &TMemoryDIB::TransparentMode, &TMemoryDIB::SetTransparentMode)
  .Property("Width", &TMemoryDIB::Width, &TMemoryDIB::SetWidth)
VENEER_END_PROPERTIES

}  // namespace veneer
