#pragma once
// The controls' entry point for stored forms.

namespace veneer {

/// Registers the controls' streamable classes with the class registry (after the framework's
/// own, which it calls first). Call once at start-up; later calls do nothing.
void RegisterControlClasses();

}  // namespace veneer
