#pragma once
// The framework library's registration entry point (platform/ui/ToolkitClasses.h says how a library
// registers its classes).

namespace veneer {

/// Registers the classes of the libraries below (the toolkit's and RegisterResourcesClasses),
/// then the framework's own: the palette component, the timer, the containers, and the built-in
/// features (TMoveableDIB first,
/// then THighlightDIB) with the feature registry.
void RegisterFrameworkClasses();

}  // namespace veneer
