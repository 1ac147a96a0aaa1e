#pragma once
// Rendering a stored form to a picture: the engine of `veneer render`, also used by tests
// that compare what a scripted session shows.

#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/display/Screenshot.h"
#include "platform/core/Types.h"

namespace veneer::tools {

/// A problem in the form; the message names the file and, where there is one, the line.
VENEER_EXCEPTION(ERenderError, Exception);

struct TRenderOptions {
  std::string FormPath;
  /// Empty: no events.
  std::string ScriptPath;
  /// 32, or 8 for a palette screen.
  Integer BitsPerPixel = 32;
  /// Only the client area instead of the whole window.
  bool ClientOnly = false;
  /// The window's zoom in quarters (platform/wm/Zoom.h); 0 leaves it to VENEER_SCALE, else 1.
  Integer Zoom = 0;
};

/// Loads the form on a fresh headless display, shows it, plays the script and returns the
/// window's pixels. Raises ERenderError for the form, EScriptError for the script (or the
/// toolkit's errors) on bad input; the display and application are shut down in every case.
TImage RenderForm(const TRenderOptions& Options);

/// The size a window shape of the form shaper Shaper must be drawn at, in the stored form at
/// FormPath: the form's client area when the shaper moves the shape past the frame
/// (ClientAreaOnly on a bordered form), else the whole window it shapes, frame included. The
/// form is loaded on a fresh headless display as RenderForm loads it.
struct TShapeTarget {
  Integer Width = 0, Height = 0;
  std::string What;  // "the client area of Form1", "the window of Form1 (frame included)"
};
TShapeTarget ShapeTargetOf(const std::string& FormPath, const std::string& Shaper);

/// Registers every streamable class of the library for stored forms.
void RegisterLibraryClasses();

}  // namespace veneer::tools
