#pragma once
// The controls library's registration entry point (platform/ui/ToolkitClasses.h says how a library
// registers its classes).

namespace veneer {

/// Registers the classes of the libraries below (the framework's), then the controls' own:
/// slider, knob, image control, magnifier, button, check box, fade label and form shaper. Call
/// once at start-up; later calls do nothing.
void RegisterControlsClasses();

}  // namespace veneer
