#pragma once
// Byte streams: the abstract TStream with the toolkit's read/write helpers, a growable memory
// stream and a file stream.

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace veneer {

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };
using enum TSeekOrigin;

/// A sequence of bytes with a position. Read and Write move the position and return how many
/// bytes they moved; ReadBuffer and WriteBuffer insist on the whole count.
class TStream {
public:
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;
  virtual ~TStream() = default;

  /// Reads up to count bytes; returns the number read (0 at the end).
  virtual Int64 Read(void* buffer, Int64 count) = 0;
  /// Writes up to count bytes; returns the number written.
  virtual Int64 Write(const void* buffer, Int64 count) = 0;
  /// Moves the position; returns the new position. Seeking before the start raises EStreamError.
  virtual Int64 Seek(Int64 offset, TSeekOrigin origin) = 0;

  Int64 Position() { return Seek(0, soCurrent); }
  void SetPosition(Int64 pos) { Seek(pos, soBeginning); }
  virtual Int64 Size();
  virtual void SetSize(Int64 newSize);

  /// Reads exactly count bytes or raises EReadError "Stream read error".
  void ReadBuffer(void* buffer, Int64 count);
  /// Writes exactly count bytes or raises EWriteError "Stream write error".
  void WriteBuffer(const void* buffer, Int64 count);
  void ReadBuffer(std::span<Byte> bytes) { ReadBuffer(bytes.data(), Int64(bytes.size())); }
  void WriteBuffer(std::span<const Byte> bytes) { WriteBuffer(bytes.data(), Int64(bytes.size())); }

  /// Copies count bytes from source's current position; count 0 copies all of source from its
  /// start. Returns the number of bytes copied; raises EReadError when source runs short.
  Int64 CopyFrom(TStream& source, Int64 count);
};

/// A stream held in a growable heap block. Memory() stays valid until the size next grows.
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  explicit TMemoryStream(std::span<const Byte> initial);

  Int64 Read(void* buffer, Int64 count) override;
  Int64 Write(const void* buffer, Int64 count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  Int64 Size() override { return FSize; }
  void SetSize(Int64 newSize) override;

  Byte* Memory() { return FData.data(); }
  const Byte* Memory() const { return FData.data(); }
  std::span<const Byte> Bytes() const { return {FData.data(), size_t(FSize)}; }
  void Clear();
  void LoadFromStream(TStream& source);
  void SaveToStream(TStream& dest);
  void LoadFromFile(const std::string& fileName);
  void SaveToFile(const std::string& fileName);

private:
  void Reserve(Int64 capacity);
  std::vector<Byte> FData;  // capacity; the first FSize bytes are the contents
  Int64 FSize = 0;
  Int64 FPosition = 0;
};

enum TFileMode : Word {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmCreate = 0xFF00,
};

/// A stream on a file. Opening failures raise EFOpenError / EFCreateError with the file name and
/// the system's reason.
class TFileStream : public TStream {
public:
  TFileStream(const std::string& fileName, Word mode);
  ~TFileStream() override;

  Int64 Read(void* buffer, Int64 count) override;
  Int64 Write(const void* buffer, Int64 count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  void SetSize(Int64 newSize) override;
  const std::string& FileName() const { return FFileName; }

private:
  std::string FFileName;
  int FHandle = -1;
};

}  // namespace veneer
