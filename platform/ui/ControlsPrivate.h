#pragma once
// Helpers the toolkit's control and form source files share (not part of the toolkit's contract).

#include <string>

#include "platform/core/Component.h"
#include "platform/wm/WinUser.h"

namespace veneer {
class TApplication;
class TControl;
}

namespace veneer::ui {

/// The windowless control that has the mouse captured through its parent's window, or nullptr.
extern TControl* gCaptureControl;

/// The application object once GetApplication has made it (nullptr before and after).
extern TApplication* gApplication;

inline bool IsLoading(const TComponent* C) { return C->ComponentState().Contains(csLoading); }
inline bool IsDestroying(const TComponent* C) { return C->ComponentState().Contains(csDestroying); }

/// Registers a window class of `Name` with procedure `Proc` (double clicks on) once.
void EnsureWindowClass(const std::string& Name, WNDPROC Proc);

}  // namespace veneer::ui
