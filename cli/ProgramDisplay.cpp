/*
 * Picks and installs the display a program shows its windows on, and adds the option for its zoom.
 * OpenProgramDisplay reads the environment's settings first, then either takes the requested
 * display as final or tries a real one and falls back to headless, keeping the reason. A bad value
 * leaves as EUsageError, which TCommandLine::Run turns into exit 2.
 */
#include "cli/ProgramDisplay.h"

#include <cstdlib>

#include "cli/CommandLine.h"
#include "platform/core/Exceptions.h"
#include "platform/display/Display.h"
#include "platform/display/Headless.h"
#include "platform/wm/Zoom.h"

namespace veneer::cli {

namespace {

bool NonEmpty(const char* v) { return v && *v; }

}  // namespace

TProgramDisplay OpenProgramDisplay(const std::string& Program, bool Headless, std::ostream& Err, Integer Zoom) {
  TProgramDisplay result;
  // The display, then the program's zoom (installing a display resets the window manager).
  auto use = [&](const std::string& name) {
    if (name == "headless") UseHeadlessDisplay(HeadlessOptionsFromEnvironment(Zoom));
    else UseDisplay(name);
    SetProgramZoom(Zoom);
  };
  try {
    ScreenBitsFromEnvironment();  // refused whichever display opens
    ZoomFromEnvironment();
    const char* named = std::getenv("VENEER_DISPLAY");
    if (Headless || NonEmpty(named)) {
      use(Headless ? "headless" : named);
      // VENEER_DISPLAY may itself name the headless display, so the result depends on what runs
      // now.
      result.Headless = HeadlessDisplay() != nullptr;
      return result;
    }
    if (Win32DisplayAvailable()) {
      // Only a display chosen here may fail to open and fall back; for a named one
      // EInvalidOperation passes to the caller.
      try {
        use("win32");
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
        use("sdl2");
        return result;
      } catch (const EInvalidOperation& e) {
        result.Fallback = e.Message();
      }
    }
    use("headless");
  } catch (const EInvalidArgument& e) {
    throw EUsageError(e.Message());
  }
  // Only a fallback gets here: a display that was asked for, or a real one that opened, has
  // returned above.
  result.Headless = true;
  Err << Program << ": " << result.Fallback << "; running on the headless display\n";
  return result;
}

CLI::Option* AddZoom(CLI::App& App, const std::string& Names, Integer& Quarters, const std::string& Description) {
  return App
      .add_option_function<std::string>(
          Names, [&Quarters](const std::string& s) { Quarters = ParseZoom(s); }, Description)
      ->check(CLI::Validator(
          [](std::string& Text) -> std::string {
            // CLI11 runs this check before the callback above; an empty string accepts the value.
            try {
              (void)ParseZoom(Text, "the zoom");
              return {};
            } catch (const EInvalidArgument& e) {
              return e.Message();
            }
          },
          ""))
      ->type_name("S");
}

}  // namespace veneer::cli
