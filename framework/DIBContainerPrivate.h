#pragma once
// What the container's source files share (not part of its contract).

#include <algorithm>

#include "platform/core/Component.h"
#include "platform/wm/WinUser.h"

namespace veneer::container {

// The composition surface never grows past this on either side; what lies beyond is treated
// like the part of a window off the screen (never composed).
inline constexpr Integer kMaxBufferSide = 8192;
// A child larger than this on either side is not painted: its scratch surface could not be
// allocated for a size the screen never shows.
inline constexpr Integer kMaxControlSide = 8192;

inline bool IsDesigning(const TComponent* C) { return C->ComponentState().Contains(csDesigning); }
inline bool IsLoading(const TComponent* C) { return C->ComponentState().Contains(csLoading); }

inline Word BufferSide(Integer Side) { return Word(std::clamp(Side, 1, kMaxBufferSide)); }

inline bool ShiftDown() { return GetKeyState(VK_SHIFT) < 0; }

}  // namespace veneer::container
