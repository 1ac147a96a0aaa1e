// Choosing the display, and the chooser the window manager may call.

#include "platform/display/Display.h"

#include <cstdio>
#include <cstdlib>

#include "platform/core/Exceptions.h"
#include "platform/display/Headless.h"
#include "platform/wm/Zoom.h"

namespace veneer {

#ifdef VENEER_HAVE_SDL2
std::unique_ptr<TDisplayBackend> CreateSdl2Display();  // Sdl2Display.cpp
#endif
#ifdef _WIN32
std::unique_ptr<TDisplayBackend> CreateWin32Display();  // Win32Display.cpp
#endif

namespace {

std::unique_ptr<TDisplayBackend> Create(const std::string& name) {
  if (name == "headless") return std::make_unique<THeadlessDisplay>(HeadlessOptionsFromEnvironment());
#ifdef VENEER_HAVE_SDL2
  if (name == "sdl2") return CreateSdl2Display();
#endif
#ifdef _WIN32
  if (name == "win32") return CreateWin32Display();
#endif
  if (name == "sdl2") throw EInvalidArgument("The sdl2 display is not part of this build");
  if (name == "win32") throw EInvalidArgument("The win32 display is part of Windows builds only");
  throw EInvalidArgument("Unknown display \"" + name + "\" (use headless, sdl2 or win32)");
}

bool NonEmpty(const char* v) { return v && *v; }

// The display asked for by VENEER_DISPLAY must open; one chosen because DISPLAY or
// WAYLAND_DISPLAY is set may fail (the variable names no reachable server), and then the
// headless display takes its place, as it would with neither set.
std::unique_ptr<TDisplayBackend> CreateChosen() {
  const std::string name = ChosenDisplayName();
  if (name != "sdl2" || NonEmpty(std::getenv("VENEER_DISPLAY"))) return Create(name);
  ScreenBitsFromEnvironment();  // a bad value is refused whichever display opens
  ZoomFromEnvironment();
  try {
    return Create(name);
  } catch (const EInvalidOperation& e) {
    std::fprintf(stderr, "%s; using the headless display\n", e.Message().c_str());
    return Create("headless");
  }
}

}  // namespace

Integer ScreenBitsFromEnvironment() {
  const char* v = std::getenv("VENEER_BPP");
  if (!NonEmpty(v)) return 32;
  const std::string bpp = v;
  if (bpp == "8") return 8;
  if (bpp == "32") return 32;
  throw EInvalidArgument("VENEER_BPP must be 8 or 32, not \"" + bpp + "\"");
}

THeadlessOptions HeadlessOptionsFromEnvironment(Integer zoom) {
  THeadlessOptions options;
  options.BitsPerPixel = ScreenBitsFromEnvironment();
  if (!zoom) zoom = ZoomFromEnvironment();
  if (zoom) {
    options.Width = ZoomCeil(options.Width, zoom);
    options.Height = ZoomCeil(options.Height, zoom);
  }
  return options;
}

Integer ZoomFromEnvironment() {
  const char* v = std::getenv("VENEER_SCALE");
  if (!NonEmpty(v) || std::string(v) == "auto") return 0;
  return ParseZoom(v, "VENEER_SCALE");
}

bool Sdl2DisplayAvailable() {
#ifdef VENEER_HAVE_SDL2
  return true;
#else
  return false;
#endif
}

bool Win32DisplayAvailable() {
#ifdef _WIN32
  return true;
#else
  return false;
#endif
}

std::string ChosenDisplayName() {
  const char* v = std::getenv("VENEER_DISPLAY");
  if (NonEmpty(v)) return v;
  if (Win32DisplayAvailable()) return "win32";
  if (Sdl2DisplayAvailable() && (NonEmpty(std::getenv("DISPLAY")) || NonEmpty(std::getenv("WAYLAND_DISPLAY"))))
    return "sdl2";
  return "headless";
}

TDisplayBackend& UseDisplay(const std::string& name) {
  InstallDisplay(Create(name));
  return Display();
}

TDisplayBackend& InitDisplay() {
  InstallDisplay(CreateChosen());
  return Display();
}

void RegisterDisplayChooser() { SetDisplayFactory(&CreateChosen); }

}  // namespace veneer

