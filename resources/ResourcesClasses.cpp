/*
 * Registers the image list and cells classes after the libraries they build on, and does so once
 * however often it is called, because the work initialises a function-local static.
 */
#include "resources/ResourcesClasses.h"

#include "compression/CompressionClasses.h"
#include "platform/graphics/GraphicsClasses.h"
#include "resources/DIBCells.h"
#include "resources/DIBImageList.h"

namespace veneer {

void RegisterResourcesClasses() {
  static const bool registered = [] {
    RegisterGraphicsClasses();
    RegisterCompressionClasses();
    RegisterClasses({TDIBImageList::StaticClass(), TDIBCells::StaticClass()});
    return true;
  }();
  (void)registered;
}

}  // namespace veneer
