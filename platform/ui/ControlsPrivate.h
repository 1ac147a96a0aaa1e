#pragma once
// Helpers the toolkit's control and form source files share (not part of the toolkit's contract).

#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Controls.h"
#include "platform/wm/WinUser.h"

namespace veneer {
class TApplication;
}

namespace veneer::ui {

/// The windowless control that has the mouse captured through its parent's window, or nullptr.
extern TControl* gCaptureControl;

/// The application object once GetApplication has made it (nullptr before and after).
extern TApplication* gApplication;

inline bool IsLoading(const TComponent* C) { return C->ComponentState().Contains(csLoading); }
inline bool IsDestroying(const TComponent* C) { return C->ComponentState().Contains(csDestroying); }

/// Sets a control-state flag for a scope and clears it when the scope ends, thrown out of or
/// not (csCustomPaint while a WM_PAINT is dispatched, say).
class TControlStateScope {
public:
  TControlStateScope(TControlState& State, TControlStateFlag Flag) : FState(State), FFlag(Flag) {
    FState.Include(FFlag);
  }
  ~TControlStateScope() { FState.Exclude(FFlag); }
  TControlStateScope(const TControlStateScope&) = delete;
  TControlStateScope& operator=(const TControlStateScope&) = delete;

private:
  TControlState& FState;
  TControlStateFlag FFlag;
};

/// A client point as the LParam of a mouse message.
inline LPARAM PointToLParam(TPoint P) { return MakeLParam(P.X, P.Y); }

/// Registers a window class of `Name` with procedure `Proc` (double clicks on) once.
void EnsureWindowClass(const std::string& Name, WNDPROC Proc);

}  // namespace veneer::ui
