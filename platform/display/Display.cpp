// Choosing the display, and the chooser the window manager may call.

#include "platform/display/Display.h"

#include <cstdlib>

#include "platform/core/Exceptions.h"
#include "platform/display/Headless.h"

namespace veneer {

#ifdef VENEER_HAVE_SDL2
std::unique_ptr<TDisplayBackend> CreateSdl2Display();  // Sdl2Display.cpp
#endif

namespace {

std::unique_ptr<TDisplayBackend> Create(const std::string& name) {
  if (name == "headless") {
    THeadlessOptions options;
    const char* bpp = std::getenv("VENEER_BPP");
    if (bpp && std::string(bpp) == "8") options.BitsPerPixel = 8;
    return std::make_unique<THeadlessDisplay>(options);
  }
#ifdef VENEER_HAVE_SDL2
  if (name == "sdl2") return CreateSdl2Display();
#endif
  if (name == "sdl2") throw EInvalidArgument("The sdl2 display is not part of this build");
  throw EInvalidArgument("Unknown display \"" + name + "\" (use headless or sdl2)");
}

std::unique_ptr<TDisplayBackend> CreateChosen() { return Create(ChosenDisplayName()); }

bool NonEmpty(const char* v) { return v && *v; }

}  // namespace

bool Sdl2DisplayAvailable() {
#ifdef VENEER_HAVE_SDL2
  return true;
#else
  return false;
#endif
}

std::string ChosenDisplayName() {
  const char* v = std::getenv("VENEER_DISPLAY");
  if (NonEmpty(v)) return v;
  if (Sdl2DisplayAvailable() && (NonEmpty(std::getenv("DISPLAY")) || NonEmpty(std::getenv("WAYLAND_DISPLAY"))))
    return "sdl2";
  return "headless";
}

TDisplayBackend& UseDisplay(const std::string& name) {
  InstallDisplay(Create(name));
  return Display();
}

TDisplayBackend& InitDisplay() { return UseDisplay(ChosenDisplayName()); }

void RegisterDisplayChooser() { SetDisplayFactory(&CreateChosen); }

}  // namespace veneer

