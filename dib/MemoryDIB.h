#pragma once
// Surfaces whose pixels live on the heap: stored images, views on them, and the temporaries that
// controls make while painting.

#include "dib/SuperDIB.h"

namespace veneer {

/// A surface with heap pixels. It is made empty, with a size, or as a view on *Source with
/// Source's settings (the source must outlive the view).
class TCustomMemoryDIB : public TAbstractSuperDIB {
  VENEER_CLASS(TCustomMemoryDIB, TAbstractSuperDIB)

public:
  TCustomMemoryDIB();
  TCustomMemoryDIB(Word AWidth, Word AHeight);
  explicit TCustomMemoryDIB(TAbstractSuperDIB* Source);
  ~TCustomMemoryDIB() override;

  /// A new heap block of Width * Height * 4 bytes, all zero; EOutOfMemory when it fails.
  void AllocBits() override;
  void FreeBits() override;
};

/// The published memory surface.
class TMemoryDIB : public TCustomMemoryDIB {
  VENEER_CLASS(TMemoryDIB, TCustomMemoryDIB)

public:
  using TCustomMemoryDIB::TCustomMemoryDIB;
};

}  // namespace veneer
