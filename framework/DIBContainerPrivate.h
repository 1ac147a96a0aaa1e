#pragma once
// What the container's source files share (not part of its contract).

#include <algorithm>
#include <cstddef>

#include "framework/DIBControl.h"
#include "platform/core/Component.h"
#include "platform/wm/WinUser.h"

namespace veneer::container {

// The composition surface never grows past this on either side; what lies beyond is treated
// like the part of a window off the screen (never composed).
inline constexpr Integer kMaxBufferSide = 8192;
// A child larger than this on either side is not painted: its scratch surface could not be
// allocated for a size the screen never shows.
inline constexpr Integer kMaxControlSide = 8192;

// The scratch surfaces the container keeps, one per size lent lately: at most this many, and
// this many bytes of pixels together (a size beyond that reuses the one lent least lately).
inline constexpr std::size_t kMaxScratchSurfaces = 8;
inline constexpr std::size_t kMaxScratchBytes = std::size_t(4) << 20;

// Control as a windowless image control, or null. The paint pass asks this of every child on
// every paint; the class registry's parent chain answers in a few steps where a dynamic_cast
// searches the whole hierarchy.
inline TAbstractDIBControl* AsDIBControl(TControl* Control) {
  return Control != nullptr && Control->InheritsFrom(TAbstractDIBControl::StaticClass())
             ? static_cast<TAbstractDIBControl*>(Control)
             : nullptr;
}

inline bool IsDesigning(const TComponent* C) { return C->ComponentState().Contains(csDesigning); }
inline bool IsLoading(const TComponent* C) { return C->ComponentState().Contains(csLoading); }

inline Word BufferSide(Integer Side) { return Word(std::clamp(Side, 1, kMaxBufferSide)); }

inline bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

}  // namespace veneer::container
