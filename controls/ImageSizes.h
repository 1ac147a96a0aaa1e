#pragma once
// The size of an image list entry, for the layouts of the image controls.

#include <optional>

#include "resources/DIBImageList.h"

namespace veneer {

/// The size of entry Index of List (its own surface, not the shared view), or nullopt when the
/// index is not valid (IsValidIndex).
[[nodiscard]] inline std::optional<TSize> EntrySize(const TCustomDIBImageList* List,
                                                    TDIBImageIndex Index) {
  if (!IsValidIndex(List, Index)) return std::nullopt;
  const TMemoryDIB* dib = List->DIBImages()->Items(Index)->DIB();
  return TSize{dib->Width(), dib->Height()};
}

}  // namespace veneer
