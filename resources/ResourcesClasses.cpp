/*
 * Registers the image list and cell classes after those of the libraries they build on; the
 * function-local static makes repeated calls do the work only once.
 */
#include "resources/ResourcesClasses.h"

#include "compression/CompressionClasses.h"
#include "dib/DIBClasses.h"
#include "platform/ui/ToolkitClasses.h"
#include "resources/DIBCells.h"
#include "resources/DIBImageList.h"

namespace veneer {

void RegisterResourcesClasses() {
  static const bool registered = [] {
    RegisterToolkitClasses();
    RegisterDIBClasses();
    RegisterCompressionClasses();
    RegisterClasses({TDIBImageList::StaticClass(), TDIBCells::StaticClass()});
    return true;
  }();
  (void)registered;
}

}  // namespace veneer
