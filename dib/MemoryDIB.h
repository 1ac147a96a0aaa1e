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
  /// An empty surface without pixels.
  TCustomMemoryDIB();
  /// A surface of the given size (0 becomes 1) with all pixels zero, clipped to that size.
  TCustomMemoryDIB(Word AWidth, Word AHeight);
  /// A view on *Source with its settings; a null Source raises EDIBError.
  explicit TCustomMemoryDIB(TAbstractSuperDIB* Source);
  /// Frees the pixels it owns.
  ~TCustomMemoryDIB() override;

  /// A new heap block of Width * Height * 4 bytes, all zero; EOutOfMemory when it fails.
  void AllocBits() override;
  /// Frees the heap block.
  void FreeBits() override;
};

/// The published memory surface.
class TMemoryDIB : public TCustomMemoryDIB {
  VENEER_CLASS(TMemoryDIB, TCustomMemoryDIB)

public:
  /// The constructors of TCustomMemoryDIB.
  using TCustomMemoryDIB::TCustomMemoryDIB;
};

}  // namespace veneer
