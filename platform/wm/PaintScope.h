#pragma once
// A paint cycle held by scope: BeginPaint when made, EndPaint when the scope ends (also by an
// exception) or when ended early.

#include "platform/wm/WinUser.h"

namespace veneer {

/// BeginPaint for a scope and EndPaint at its end (also by an exception), or earlier by End.
class TPaintScope {
public:
  /// Begins painting Wnd.
  explicit TPaintScope(HWND Wnd) : FWnd(Wnd) { FDC = BeginPaint(Wnd, &FPaint); }
  ~TPaintScope() { End(); }
  TPaintScope(const TPaintScope&) = delete;
  TPaintScope& operator=(const TPaintScope&) = delete;

  /// The paint DC BeginPaint returned.
  [[nodiscard]] HDC DC() const { return FDC; }
  /// The paint structure BeginPaint filled (rcPaint: the rectangle to renew).
  [[nodiscard]] const PAINTSTRUCT& Paint() const { return FPaint; }
  /// EndPaint now rather than at the end of the scope (once).
  void End() {
    if (FEnded) return;
    FEnded = true;
    EndPaint(FWnd, &FPaint);
  }

private:
  HWND FWnd;
  PAINTSTRUCT FPaint{};
  HDC FDC{};
  bool FEnded = false;
};

}  // namespace veneer
