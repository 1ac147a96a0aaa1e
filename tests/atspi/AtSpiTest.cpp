// The AT-SPI2 transport without an accessibility bus: it makes nothing, and a bus that cannot be
// reached leaves nothing behind. (With a bus it is tested end to end by scripts/test-accessibility.)

#include <gtest/gtest.h>

#include <cstdlib>

#include "atspi/AtSpi.h"
#include "platform/ui/AccessibleEvents.h"

namespace {

using namespace veneer;

TEST(AtSpi, WithoutABusOrWithOneThatCannotBeReachedNothingIsStarted) {
  ::unsetenv("DBUS_SESSION_BUS_ADDRESS");
  ::unsetenv("AT_SPI_BUS_ADDRESS");
  EXPECT_FALSE(atspi::StartAtSpi());
  EXPECT_FALSE(atspi::AtSpiRunning());
  EXPECT_FALSE(AccessibleListening());
  ::setenv("AT_SPI_BUS_ADDRESS", "unix:path=/nonexistent/veneer-a11y-bus", 1);
  EXPECT_FALSE(atspi::StartAtSpi());
  EXPECT_FALSE(atspi::AtSpiRunning());
  EXPECT_FALSE(AccessibleListening());
  atspi::StopAtSpi();  // nothing to stop: no effect
  ::unsetenv("AT_SPI_BUS_ADDRESS");
}

}  // namespace
