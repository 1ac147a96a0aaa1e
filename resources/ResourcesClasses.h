#pragma once
// The resources library's registration entry point (platform/ui/ToolkitClasses.h says how a library
// registers its classes).

namespace veneer {

/// Registers the graphics library's identifier maps and the compression library's classes, then
/// the image list and the cells.
void RegisterResourcesClasses();

}  // namespace veneer
