#include "dib/DIBData.h"

#include "dib/SuperDIB.h"
#include "platform/core/Filer.h"

namespace veneer {
namespace {

TDIBDataStreamer& Streamer() {
  static TDIBDataStreamer streamer;
  return streamer;
}

}  // namespace

void SetDIBDataStreamer(const TDIBDataStreamer& Value) { Streamer() = Value; }

const TDIBDataStreamer& DIBDataStreamer() { return Streamer(); }

void DefineDIBData(TAbstractSuperDIB& DIB, TFiler* Filer) {
  const TDIBDataStreamer s = Streamer();
  if (!s.ReadData || !s.WriteData) return;
  TAbstractSuperDIB* dib = &DIB;
  Filer->DefineBinaryProperty(
      "Data", [dib, s](TStream& Stream) { s.ReadData(*dib, Stream); },
      [dib, s](TStream& Stream) { s.WriteData(*dib, Stream); }, DIB.Bits() != nullptr);
}

}  // namespace veneer
