#pragma once
// The display of a program that shows windows, chosen by one rule for all of them: the headless
// display when the program is asked for it (--headless), else the display VENEER_DISPLAY names,
// else on Windows win32, else sdl2 when DISPLAY or WAYLAND_DISPLAY names a display that opens,
// else the headless one.
// VENEER_BPP (8 or 32, the default) applies to whichever opens. A bad VENEER_DISPLAY or
// VENEER_BPP is a usage error (EUsageError, exit 2); a display VENEER_DISPLAY names that cannot
// open raises EInvalidOperation (exit 1).

#include <ostream>
#include <string>

namespace veneer::cli {

struct TProgramDisplay {
  /// The headless display runs.
  bool Headless = false;
  /// Why the program runs headless though it was not asked to ("" when it was asked, or a real
  /// display opened).
  std::string Fallback;
};

/// Installs the program's display. A fallback to the headless display is said on Err as
/// "PROGRAM: REASON; running on the headless display".
TProgramDisplay OpenProgramDisplay(const std::string& Program, bool Headless, std::ostream& Err);

}  // namespace veneer::cli
