#pragma once
// The controls library's entry point for stored forms.

namespace veneer {

/// Registers the controls' streamable classes (slider, knob, image control, magnifier) with the
/// class registry. Call once at start-up, after the framework's registration; later calls do
/// nothing.
void RegisterControlsClasses();

}  // namespace veneer
