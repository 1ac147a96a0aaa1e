/*
 * Registers the framework's component classes and built-in features once per process, after those
 * of the toolkit and resource libraries.
 */
#include "framework/FrameworkClasses.h"

#include "framework/Accessible.h"
#include "framework/BuiltinFeatures.h"
#include "framework/DIBContainer.h"
#include "framework/DIBImageContainer.h"
#include "framework/DIBPalette.h"
#include "framework/DIBTimer.h"
#include "platform/ui/ToolkitClasses.h"
#include "resources/ResourcesClasses.h"

namespace veneer {

void RegisterFrameworkClasses() {
  // The static's initialiser runs on the first call and later calls skip it; if it throws, the
  // next call starts again from the first step.
  static const bool registered = [] {
    RegisterToolkitClasses();
    RegisterResourcesClasses();
    RegisterClasses({TDIBPalette::StaticClass(), TDIBTimer::StaticClass(), TDIBContainer::StaticClass(),
                     TDIBImageContainer::StaticClass()});
    // The built-in features, in this order.
    RegisterDIBFeature(TMoveableDIB::StaticClass());
    RegisterDIBFeature(THighlightDIB::StaticClass());
    RegisterFrameworkAccessibility();
    return true;
  }();
  (void)registered;
}

}  // namespace veneer
