#pragma once
// The display of a program that shows windows, chosen by one rule for all of them: the headless
// display when the program is asked for it (--headless), else the display VENEER_DISPLAY names,
// else on Windows win32, else sdl2 when DISPLAY or WAYLAND_DISPLAY names a display that opens,
// else the headless one.
// VENEER_BPP (8 or 32, the default) applies to whichever opens. A bad VENEER_DISPLAY or
// VENEER_BPP is a usage error (EUsageError, exit 2); a display VENEER_DISPLAY names that cannot
// open raises EInvalidOperation (exit 1).

#include <CLI/CLI.hpp>

#include <ostream>
#include <string>

#include "platform/core/Types.h"

namespace veneer::cli {

struct TProgramDisplay {
  /// The headless display runs.
  bool Headless = false;
  /// Why the program runs headless though it was not asked to ("" when it was asked, or a real
  /// display opened).
  std::string Fallback;
};

/// Installs the program's display. A fallback to the headless display is said on Err as
/// "PROGRAM: REASON; running on the headless display". Zoom (quarters, platform/wm/Zoom.h), when
/// not 0, is the program's zoom for its windows; the headless screen is then 1280 x 1024 of the
/// program's pixels at it. A bad VENEER_SCALE is a usage error like a bad VENEER_BPP.
TProgramDisplay OpenProgramDisplay(const std::string& Program, bool Headless, std::ostream& Err, Integer Zoom = 0);

/// An option taking a zoom ("2", "1.5": 1 to 4 in steps of 0.25) into Quarters.
CLI::Option* AddZoom(CLI::App& App, const std::string& Names, Integer& Quarters, const std::string& Description);

}  // namespace veneer::cli
