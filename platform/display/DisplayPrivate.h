// What the system displays (SDL2, win32) share in keeping their windows.
#pragma once

#include <utility>

#include "platform/gdi/WinTypes.h"

namespace veneer {

/// Drops window h's entry from a display's map of system windows (keyed by handle value),
/// handing the entry to destroy first; nothing where the display holds no window for h.
template <class Windows, class Destroy>
void ForgetWindow(Windows& windows, HWND h, Destroy&& destroy) {
  auto it = windows.find(h.Value);
  if (it == windows.end()) return;
  std::forward<Destroy>(destroy)(it->second);
  windows.erase(it);
}

}  // namespace veneer
