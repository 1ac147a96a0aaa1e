#pragma once
// Device context state held by scope: a saved DC and a selected palette, each put back when the
// scope ends, also by an exception.

#include "platform/gdi/Gdi.h"

namespace veneer {

/// SaveDC now, RestoreDC at the end of the scope.
class TSavedDC {
public:
  /// Saves DC's state.
  explicit TSavedDC(HDC DC) : FDC(DC), FLevel(SaveDC(DC)) {}
  ~TSavedDC() { RestoreDC(FDC, FLevel); }
  TSavedDC(const TSavedDC&) = delete;
  TSavedDC& operator=(const TSavedDC&) = delete;

private:
  HDC FDC;
  int FLevel;
};

/// Selects a palette into a DC (as foreground or background) and, at the end of the scope,
/// selects the previous one back as a background palette.
class TSelectedPalette {
public:
  /// Selects Palette into DC, as a background palette when ForceBackground.
  TSelectedPalette(HDC DC, HPALETTE Palette, bool ForceBackground = false)
      : FDC(DC), FOld(SelectPalette(DC, Palette, ForceBackground ? TRUE : FALSE)) {}
  ~TSelectedPalette() { SelectPalette(FDC, FOld, TRUE); }
  TSelectedPalette(const TSelectedPalette&) = delete;
  TSelectedPalette& operator=(const TSelectedPalette&) = delete;

private:
  HDC FDC;
  HPALETTE FOld;
};

}  // namespace veneer
