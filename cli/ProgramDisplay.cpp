#include "cli/ProgramDisplay.h"

#include <cstdlib>

#include "cli/CommandLine.h"
#include "platform/core/Exceptions.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"

namespace veneer::cli {

namespace {

bool NonEmpty(const char* v) { return v && *v; }

}  // namespace

TProgramDisplay OpenProgramDisplay(const std::string& Program, bool Headless, std::ostream& Err) {
  TProgramDisplay result;
  try {
    ScreenBitsFromEnvironment();  // refused whichever display opens
    const char* named = std::getenv("VENEER_DISPLAY");
    if (Headless || NonEmpty(named)) {
      UseDisplay(Headless ? "headless" : named);
      result.Headless = HeadlessDisplay() != nullptr;
      return result;
    }
    if (Win32DisplayAvailable()) {
      try {
        UseDisplay("win32");
        return result;
      } catch (const EInvalidOperation& e) {
        result.Fallback = e.Message();
      }
    } else if (!NonEmpty(std::getenv("DISPLAY")) && !NonEmpty(std::getenv("WAYLAND_DISPLAY"))) {
      result.Fallback = "no display found (neither DISPLAY nor WAYLAND_DISPLAY is set)";
    } else if (!Sdl2DisplayAvailable()) {
      result.Fallback = "this build has no real display (it was built without SDL2)";
    } else {
      try {
        UseDisplay("sdl2");
        return result;
      } catch (const EInvalidOperation& e) {
        result.Fallback = e.Message();
      }
    }
    UseDisplay("headless");
  } catch (const EInvalidArgument& e) {
    throw EUsageError(e.Message());
  }
  result.Headless = true;
  Err << Program << ": " << result.Fallback << "; running on the headless display\n";
  return result;
}

}  // namespace veneer::cli
