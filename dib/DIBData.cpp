#include "dib/DIBData.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "compression/LZRW1.h"
#include "dib/SuperDIB.h"
#include "platform/core/Filer.h"
#include "platform/core/Stream.h"

namespace veneer {
namespace {

constexpr Integer kPayloadHeader = 4;  // width and height, 16 bits each
// A payload that holds less than its size announces is read as far as it goes. Past this many
// pixel bytes, though, the missing part is taken as damage: a handful of bytes must not make the
// reader allocate gigabytes (65535 x 65535 pixels are 16 GiB). Within a form read, the missing
// pixels of all its payloads also come out of the reader's budget (TReader::SpendUnbacked), so
// that many small payloads cannot add up to gigabytes either.
constexpr Int64 kMaxUnbackedPixelBytes = Int64(64) << 20;

std::string& LastError() {
  static std::string message;
  return message;
}

void ReadPayload(TAbstractSuperDIB& DIB, TMemoryStream& M, TReader* Budget) {
  M.SetPosition(0);
  if (M.Size() < kPayloadHeader) throw EReadError("Image data is shorter than its header");
  Byte header[kPayloadHeader];
  M.ReadBuffer(header, kPayloadHeader);
  const Word width = Word(header[0] | header[1] << 8);
  const Word height = Word(header[2] | header[3] << 8);
  const Int64 announced = Int64(std::max<Word>(width, 1)) * std::max<Word>(height, 1) * 4;
  const Int64 present = M.Size() - kPayloadHeader;
  if (announced > present && announced > kMaxUnbackedPixelBytes)
    throw EReadError("Image data announces more pixels than it holds");
  if (announced > present && Budget && !Budget->SpendUnbacked(announced - present))
    throw EReadError("Image data announces more pixels than it holds, past what the form may leave unfilled");
  // Resize keeps the pixels of a surface whose size does not change; a new size gets new, zeroed
  // pixels.
  const bool kept = width == DIB.Width() && height == DIB.Height();
  DIB.Resize(width, height);
  if (DIB.Bits() == nullptr) return;
  const Int64 bytes = Int64(DIB.Width()) * DIB.Height() * 4;
  const Int64 filled = M.Read(DIB.Bits(), std::min(bytes, present));
  // Pixels the payload does not hold are zero, not what the surface held before.
  if (kept && filled < bytes) std::memset(DIB.Bits() + filled, 0, std::size_t(bytes - filled));
}

}  // namespace

void WriteDIBData(TAbstractSuperDIB& DIB, TStream& Stream) {
  TMemoryStream m;
  Tlzrw1 z(nullptr);
  z.SetInputStream(&m);
  z.SetOutputStream(&Stream);
  const Word width = DIB.Width();
  const Word height = DIB.Height();
  const Byte header[kPayloadHeader] = {Byte(width), Byte(width >> 8), Byte(height), Byte(height >> 8)};
  m.WriteBuffer(header, kPayloadHeader);
  if (DIB.Bits() != nullptr) m.WriteBuffer(DIB.Bits(), Int64(width) * height * 4);
  m.SetPosition(0);
  z.SetCompressMode(cmGood);
  z.Compress();
}

void ReadDIBData(TAbstractSuperDIB& DIB, TStream& Stream, TReader* Budget) {
  LastError().clear();
  try {
    TMemoryStream m;
    Tlzrw1 z(nullptr);
    z.SetInputStream(&Stream);
    z.SetOutputStream(&m);
    z.Decompress();
    ReadPayload(DIB, m, Budget);
  } catch (const Exception& e) {
    LastError() = e.Message();
  } catch (const std::exception& e) {
    LastError() = e.what();
  } catch (...) {
    LastError() = "Unknown error";
  }
}

const std::string& LastDIBDataError() { return LastError(); }

void ClearDIBDataError() { LastError().clear(); }

void DefineDIBData(TAbstractSuperDIB& DIB, TFiler* Filer) {
  TAbstractSuperDIB* dib = &DIB;
  TReader* reader = dynamic_cast<TReader*>(Filer);
  Filer->DefineBinaryProperty(
      "Data", [dib, reader](TStream& Stream) { ReadDIBData(*dib, Stream, reader); },
      [dib](TStream& Stream) { WriteDIBData(*dib, Stream); }, DIB.Bits() != nullptr);
}

}  // namespace veneer
