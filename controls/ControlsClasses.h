#pragma once
// The controls library's registration entry point.

namespace veneer {

/// Registers the classes of the libraries below (the framework's), then the controls' own:
/// slider, knob, image control and magnifier. Later calls do nothing.
void RegisterControlsClasses();

}  // namespace veneer
