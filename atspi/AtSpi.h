#pragma once
// The accessibility tree (framework/Accessible.h) published on the AT-SPI2 bus through sd-bus.
// StartAtSpi looks for the accessibility bus; when there is none it returns false having made
// nothing (no connection, no timer, no listener). When there is one it registers the
// application with the registry, answers the tree's interfaces (Accessible, Application,
// Component, Action, Value, Text) and turns the tree's events into the bus's signals. The bus
// is served from a 20 ms timer of the message loop, on the GUI thread, so the tree is only read
// where the controls live.

namespace veneer::atspi {

/// Connects and registers; false (and nothing made) without an accessibility bus.
bool StartAtSpi();
/// Deregisters and disconnects (also at exit); nothing when not started.
void StopAtSpi();
/// The transport is connected.
[[nodiscard]] bool AtSpiRunning();

}  // namespace veneer::atspi
