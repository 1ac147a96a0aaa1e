#pragma once
// The surface library's registration entry point (platform/ui/ToolkitClasses.h says how a
// library registers its classes).

namespace veneer {

/// Registers the toolkit's classes, then the palette component.
void RegisterDIBClasses();

}  // namespace veneer
