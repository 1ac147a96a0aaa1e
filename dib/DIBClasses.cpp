/*
 * Registers the toolkit's and palette classes on demand, once per process.
 */
#include "dib/DIBClasses.h"

#include "dib/DIBPalette.h"
#include "platform/ui/ToolkitClasses.h"

namespace veneer {

void RegisterDIBClasses() {
  // Later calls skip the lambda; if it throws, the next call retries.
  static const bool registered = [] {
    RegisterToolkitClasses();
    RegisterClass(TDIBPalette::StaticClass());
    return true;
  }();
  (void)registered;
}

}  // namespace veneer
