#pragma once
// Tlzrw1: the compressing stream component. It wraps a stream in a 12-byte header (method tag,
// original size, total size) followed by one LZH code stream or a sequence of LZRW1/KH blocks,
// and expands such a container back.

#include <memory>

#include "compression/LZH.h"
#include "compression/LZRW1KH.h"
#include "platform/core/Component.h"
#include "platform/core/Events.h"

namespace veneer {

class TStream;

VENEER_EXCEPTION(ELzrw1Exception, Exception);

/// cmGood = LZH, cmFast = LZRW1/KH, cmAuto = let Advise choose.
enum TCompressMode { cmGood, cmFast, cmAuto };
VENEER_ENUM(TCompressMode, cmGood, cmFast, cmAuto)

using TProgressEvent = TMethodEvent<void(TObject* Sender, Byte PercentDone)>;

/// The container header, all fields little-endian in the stream.
struct TLzrw1Header {
  static constexpr Cardinal TagLZH = 0x4C5A4821;    // "!HZL"
  static constexpr Cardinal TagLZRW1 = 0x4C5A5257;  // "WRZL"
  static constexpr Cardinal Unfinished = 0xFFFFFFFF;  // total size while compressing
  static constexpr Integer Size = 12;
  Cardinal Tag = 0;
  Cardinal OriginalSize = 0;
  Cardinal TotalSize = 0;
};

/// Compresses InputStream into OutputStream and expands it back. Both streams are borrowed and
/// must be assigned before an operation. Failures raise ELzrw1Exception with fixed messages;
/// the codecs' exceptions and those of the streams pass through. One operation runs at a time.
class Tlzrw1 : public TComponent {
  VENEER_CLASS(Tlzrw1, TComponent)

public:
  /// Largest input Compress takes: the header's sizes and the result are 32-bit.
  static constexpr Int64 MaxInputSize = 0x7FFFFFFF;

  explicit Tlzrw1(TComponent* AOwner);
  ~Tlzrw1() override;

  [[nodiscard]] TCompressMode CompressMode() const { return FCompressMode; }
  void SetCompressMode(TCompressMode Value) { FCompressMode = Value; }
  /// Percentage for Advise: LZRW1/KH is chosen when its samples shrink below it. Default 40.
  [[nodiscard]] Integer Threshold() const { return FThreshold; }
  void SetThreshold(Integer Value) { FThreshold = Value; }
  [[nodiscard]] const TProgressEvent& OnProgress() const { return FOnProgress; }
  void SetOnProgress(const TProgressEvent& Value) { FOnProgress = Value; }

  [[nodiscard]] TStream* InputStream() const { return FInputStream; }
  void SetInputStream(TStream* Value) { FInputStream = Value; }
  [[nodiscard]] TStream* OutputStream() const { return FOutputStream; }
  void SetOutputStream(TStream* Value) { FOutputStream = Value; }

  /// Compresses InputStream from its position to its end into OutputStream at its position,
  /// header first, and leaves OutputStream behind the container. The header records the whole
  /// Size of InputStream, so callers start at position 0. Returns the container's size.
  Integer Compress();
  /// Reads one container from InputStream at its position, writes the original bytes to
  /// OutputStream and returns their number. InputStream is left behind the container.
  Integer Decompress();
  /// True when LZRW1/KH should be used (sampling two blocks of large inputs), False for LZH.
  /// An input under 98304 bytes sets CompressMode to cmGood.
  bool Advise();

  /// The LZH codec's reader and writer, buffered in 32 KiB chunks against the streams. While
  /// decompressing, the reader never reads past the end the header gives. PutBytes with a
  /// Count of 0 flushes.
  void GetBytes(void* Buffer, Word Count, Word& Got);
  void PutBytes(const void* Buffer, Word Count, Word& Put);

  /// The header the last Decompress read.
  [[nodiscard]] const TLzrw1Header& Header() const { return FHeader; }

private:
  enum class TMode { Idle, Compressing, Decompressing };
  class TOperation;  // sets the mode and owns the buffers for the length of one operation

  // The LZH codec's reader and writer: GetBytes and PutBytes with their common case inline.
  struct TReader {
    Tlzrw1* Owner;
    void operator()(void* Buffer, Word Count, Word& Got) const;
  };
  struct TWriter {
    Tlzrw1* Owner;
    void operator()(const void* Buffer, Word Count, Word& Put) const;
  };
  void CheckStreams();
  void Progress();
  void FlushOutput();
  void WriteHeader(Int64 Position);
  void CompressLZRW1();
  void DecompressLZRW1();

  TCompressMode FCompressMode = cmGood;
  Integer FThreshold = 40;
  TProgressEvent FOnProgress;
  TStream* FInputStream = nullptr;
  TStream* FOutputStream = nullptr;
  std::unique_ptr<TLZH> FLZH;
  std::unique_ptr<TLZR> FLZR;

  TMode FMode = TMode::Idle;
  Byte* FInBuffer = nullptr;   // valid during an operation
  Byte* FOutBuffer = nullptr;
  Int64 FBytesConsumed = 0;    // from the input (decompressing: header included)
  Int64 FBytesWritten = 0;     // to the output (compressing: header included)
  Int64 FInputSize = 0;
  Integer FInCount = 0;        // valid bytes in the input buffer
  Integer FInPosition = 0;     // read position in it
  Integer FOutPosition = 0;    // write position in the output buffer
  TLzrw1Header FHeader;
};

}  // namespace veneer
