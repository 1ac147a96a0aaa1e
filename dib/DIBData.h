#pragma once
// The hook through which a surface stores its pixels as the binary property "Data". The reader
// and writer of that property need the compressing stream component, which sits beside this
// layer rather than below it, so they are installed from above (resources/DIBData.h).

namespace veneer {

class TAbstractSuperDIB;
class TFiler;
class TStream;

/// The reader and writer of a surface's "Data".
struct TDIBDataStreamer {
  void (*ReadData)(TAbstractSuperDIB& DIB, TStream& Stream) = nullptr;
  void (*WriteData)(TAbstractSuperDIB& DIB, TStream& Stream) = nullptr;
};

/// Installs the reader and writer every surface uses from now on.
void SetDIBDataStreamer(const TDIBDataStreamer& Value);
[[nodiscard]] const TDIBDataStreamer& DIBDataStreamer();

/// Defines "Data" on Filer for DIB, with data to write whenever the surface has pixel memory.
/// Defines nothing while no streamer is installed.
void DefineDIBData(TAbstractSuperDIB& DIB, TFiler* Filer);

}  // namespace veneer
