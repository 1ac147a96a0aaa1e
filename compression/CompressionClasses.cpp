/*
 * Registers the compressor class once, however often the entry point is called.
 */
#include "compression/CompressionClasses.h"

#include "compression/LZRW1.h"

namespace veneer {

void RegisterCompressionClasses() {
  static const bool registered = (RegisterClass(Tlzrw1::StaticClass()), true);
  (void)registered;
}

}  // namespace veneer
