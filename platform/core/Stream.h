#pragma once
// Byte streams: the abstract TStream with the toolkit's read/write helpers, a growable memory
// stream and a file stream.

#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Types.h"

namespace veneer {

/// Where Seek counts from: the start, the position, or the end.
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

  /// The position, from the start.
  ///@{
  Int64 Position() { return Seek(0, soCurrent); }
  void SetPosition(Int64 pos) { Seek(pos, soBeginning); }
  ///@}
  /// The size; the base seeks to the end and back.
  virtual Int64 Size();
  /// Changes the size; the base raises EStreamError "Stream does not support SetSize".
  virtual void SetSize(Int64 newSize);

  /// Reads exactly count bytes or raises EReadError "Stream read error".
  void ReadBuffer(void* buffer, Int64 count);
  /// Writes exactly count bytes or raises EWriteError "Stream write error".
  void WriteBuffer(const void* buffer, Int64 count);
  /// ReadBuffer and WriteBuffer over a byte span.
  ///@{
  void ReadBuffer(std::span<Byte> bytes) { ReadBuffer(bytes.data(), Int64(bytes.size())); }
  void WriteBuffer(std::span<const Byte> bytes) { WriteBuffer(bytes.data(), Int64(bytes.size())); }
  ///@}

  /// Copies count bytes from source's current position; count 0 copies all of source from its
  /// start. Returns the number of bytes copied; raises EReadError when source runs short.
  Int64 CopyFrom(TStream& source, Int64 count);
};

/// A stream held in a growable heap block. Memory() stays valid until the size next grows.
class TMemoryStream : public TStream {
public:
  TMemoryStream() = default;
  /// A stream holding a copy of initial, positioned at the start.
  explicit TMemoryStream(std::span<const Byte> initial);

  Int64 Read(void* buffer, Int64 count) override;
  Int64 Write(const void* buffer, Int64 count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  /// The size of the contents.
  Int64 Size() override { return FSize; }
  /// Grows (with zero bytes) or cuts the contents; the position stays unless past the new end.
  void SetSize(Int64 newSize) override;

  /// The contents' first byte.
  ///@{
  Byte* Memory() { return FData.data(); }
  const Byte* Memory() const { return FData.data(); }
  ///@}
  /// The contents.
  std::span<const Byte> Bytes() const { return {FData.data(), size_t(FSize)}; }
  /// Empties the stream and frees its block.
  void Clear();
  /// Replaces the contents with all of source (read from its start); positioned at the start.
  void LoadFromStream(TStream& source);
  /// Writes the whole contents to dest at its position.
  void SaveToStream(TStream& dest);
  /// LoadFromStream from the file.
  void LoadFromFile(const std::string& fileName);
  /// SaveToStream into a new file.
  void SaveToFile(const std::string& fileName);

private:
  void Reserve(Int64 capacity);
  std::vector<Byte> FData;  // capacity; the first FSize bytes are the contents
  Int64 FSize = 0;
  Int64 FPosition = 0;
};

/// The modes of TFileStream: open for reading, writing or both, or create (truncating).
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
  /// Opens or creates fileName in mode (a TFileMode).
  TFileStream(const std::string& fileName, Word mode);
  /// Closes the file.
  ~TFileStream() override;

  Int64 Read(void* buffer, Int64 count) override;
  Int64 Write(const void* buffer, Int64 count) override;
  Int64 Seek(Int64 offset, TSeekOrigin origin) override;
  /// Truncates or extends the file; the position moves to the new end when past it.
  void SetSize(Int64 newSize) override;
  /// The file's name as given.
  const std::string& FileName() const { return FFileName; }

private:
  std::string FFileName;
  int FHandle = -1;
};

}  // namespace veneer
