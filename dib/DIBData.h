#pragma once
// The stored form of a surface's pixels, the binary property "Data": a payload of width, height
// (16 bits each, little-endian) and the pixel memory as it is (rows bottom-up), inside the
// compressing stream component's container, coded with the cmGood method.

#include <string>

namespace veneer {

class TAbstractSuperDIB;
class TFiler;
class TReader;
class TStream;

/// Writes DIB's payload as one compressed container to Stream. Errors of the memory stream and
/// of the compressor propagate.
void WriteDIBData(TAbstractSuperDIB& DIB, TStream& Stream);

/// Reads one container from Stream and loads size and pixels from its payload. Never raises: a
/// failure leaves the surface as it was at that moment (unchanged when the container cannot be
/// expanded); a payload shorter than its size announces leaves the remaining pixels as the
/// allocation made them, within the budget of Budget's form read (TReader::SpendUnbacked) when
/// it comes from one; past it, the payload counts as damaged. Does not call Changed.
void ReadDIBData(TAbstractSuperDIB& DIB, TStream& Stream, TReader* Budget = nullptr);

/// The message of the last error ReadDIBData swallowed, "" when the last read succeeded. For
/// diagnosis only (the tool prints it).
[[nodiscard]] const std::string& LastDIBDataError();
/// Forgets the last swallowed error.
void ClearDIBDataError();

/// Defines "Data" on Filer for DIB, with data to write whenever the surface has pixel memory.
void DefineDIBData(TAbstractSuperDIB& DIB, TFiler* Filer);

}  // namespace veneer
