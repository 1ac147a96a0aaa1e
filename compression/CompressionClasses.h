#pragma once
// The compression library's registration entry point (platform/ui/ToolkitClasses.h says how a library
// registers its classes).

namespace veneer {

/// Registers the streamable compressor component (Tlzrw1).
void RegisterCompressionClasses();

}  // namespace veneer
