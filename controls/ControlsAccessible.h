#pragma once
// The accessibility descriptions of the library's controls (framework/Accessible.h).

namespace veneer {

/// Registers them (idempotent; RegisterControlsClasses calls it).
void RegisterControlsAccessibility();

}  // namespace veneer
