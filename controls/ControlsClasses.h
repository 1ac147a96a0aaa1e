#pragma once
// The controls library's registration entry point (platform/ui/ToolkitClasses.h says how a library
// registers its classes).

namespace veneer {

/// Registers the controls' streamable classes with the class registry (after the framework's
/// own, which it calls first). Call once at start-up; later calls do nothing.
void RegisterControlsClasses();

}  // namespace veneer
