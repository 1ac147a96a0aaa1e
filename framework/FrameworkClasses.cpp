#include "framework/FrameworkClasses.h"

#include "framework/DIBTimer.h"
#include "resources/ResourcesClasses.h"

namespace veneer {

void RegisterFrameworkClasses() {
  static const bool registered = [] {
    RegisterResourcesClasses();
    RegisterClass(TDIBTimer::StaticClass());
    return true;
  }();
  (void)registered;
}

}  // namespace veneer
