#pragma once
// The framework's entry point for stored forms.

namespace veneer {

/// Registers the framework's streamable classes (timer, containers) with the class registry
/// and the built-in features, TMoveableDIB first, then THighlightDIB, with the feature
/// registry. Call once at start-up, after the lower libraries' registration; later calls do
/// nothing.
void RegisterFrameworkClasses();

}  // namespace veneer
