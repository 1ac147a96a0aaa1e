#pragma once
// The graphics library's registration entry point (platform/ui/ToolkitClasses.h says how a
// library registers its classes).

namespace veneer {

/// Registers the identifier map of the font charsets ("TFontCharset").
void RegisterGraphicsClasses();

}  // namespace veneer
