#include "compression/LZRW1.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "platform/core/Stream.h"
#include "platform/core/TypInfo.h"

namespace veneer {

namespace {

// Read size, LZRW1 block size and LZH buffer limit at once. It must equal TLZR::BlockSize, because
// the block decoder goes on only while a block expands to exactly that size.
constexpr Integer kChunk = 32768;
constexpr Integer kBufferSize = kChunk + 16;  // slack for the block coder's overshoot
constexpr Int64 kAdviseMinSize = 0x18000;     // three blocks
constexpr Integer kMaxBlockLength = TLZR::BlockSize + 1;  // a stored full block and its flag

const char* const kWriteError = "Lzrw1 : Error writing to output stream !";
const char* const kReadError = "Lzrw1 : Error reading from input stream !";
const char* const kReadErrorLZH = "Lzrw1 : Error reading from input stream ! (LZH)";
const char* const kReadErrorLZRW1 = "Lzrw1 : Error reading from input stream ! (LZRW1/KH)";
const char* const kMismatchLZRW1 =
    "Lzrw1 (decompression LZRW1/KH) : Original and compressed sizes do not match !";
const char* const kMismatchLZH = "Lzrw1 (LZH decompression) : Original and compressed sizes do not match !";
const char* const kNoBuffers = "Lzrw1 (de)compression : Failed to get memory for I/O buffers !";
const char* const kNoInputSize = "Lzrw1 compression : Failed to obtain the size of the input stream !";
const char* const kBadInput = "Lzrw1 (de)compression : Failed to initialize input stream !";
const char* const kBadOutput = "Lzrw1 (de)compression : Failed to initialize output stream !";
const char* const kNoHeader = "Lzrw1 decompression : input stream contains no valid header !";
const char* const kAdviseNoBuffers = "Lzrw1 advise : Error getting I/O buffers";
const char* const kAdviseNoSize = "Lzrw1 advise : can not get size of inputstream !";
const char* const kAdviseBadInput = "Lzrw1 edvise : can not initialize the input stream!";
const char* const kAdviseReadError = "Lzrw1 advise : input stream read error !";
const char* const kBusy = "Lzrw1 : another compression or decompression is running !";
const char* const kTooLarge = "Lzrw1 compression : the input stream is too large (2 GiB or more) !";

std::unique_ptr<Byte[]> NewBuffer(const char* message) {
  try {
    return std::make_unique<Byte[]>(kBufferSize);
  } catch (const std::bad_alloc&) {
    throw ELzrw1Exception(message);
  }
}

void PutLE32(Byte* p, Cardinal v) {
  for (int i = 0; i < 4; ++i) p[i] = Byte(v >> (8 * i));
}

Cardinal GetLE32(const Byte* p) {
  // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more shifted by
  // 24 would run into the sign bit.
  return Cardinal(p[0]) | Cardinal(p[1]) << 8 | Cardinal(p[2]) << 16 | Cardinal(p[3]) << 24;
}

}  // namespace

VENEER_BEGIN_PROPERTIES(Tlzrw1)
  .Property("CompressMode", &Tlzrw1::CompressMode, &Tlzrw1::SetCompressMode).Default(cmGood)
  .Property("Threshold", &Tlzrw1::Threshold, &Tlzrw1::SetThreshold).Default(40)
  .Property("OnProgress", &Tlzrw1::OnProgress, &Tlzrw1::SetOnProgress)
VENEER_END_PROPERTIES

// One running operation: sets the mode, owns both I/O buffers, and on every exit, also by an
// exception, frees them and sets the component idle again.
class Tlzrw1::TOperation {
public:
  TOperation(Tlzrw1& owner, TMode mode) : FOwner(owner) {
    if (owner.FMode != TMode::Idle) throw ELzrw1Exception(kBusy);
    // The buffers first: when they cannot be had, the component stays idle.
    FIn = NewBuffer(kNoBuffers);
    FOut = NewBuffer(kNoBuffers);
    owner.FMode = mode;
    owner.FInBuffer = FIn.get();
    owner.FOutBuffer = FOut.get();
    owner.FInCount = owner.FInPosition = owner.FOutPosition = 0;
  }
  ~TOperation() {
    FOwner.FInBuffer = FOwner.FOutBuffer = nullptr;
    FOwner.FMode = TMode::Idle;
  }
  TOperation(const TOperation&) = delete;
  TOperation& operator=(const TOperation&) = delete;

private:
  Tlzrw1& FOwner;
  std::unique_ptr<Byte[]> FIn, FOut;
};

Tlzrw1::Tlzrw1(TComponent* AOwner)
    : TComponent(AOwner), FLZH(std::make_unique<TLZH>()), FLZR(std::make_unique<TLZR>()) {}

Tlzrw1::~Tlzrw1() = default;

void Tlzrw1::CheckStreams() {
  // A seek by zero from the current place moves nothing; it only asks whether the stream can
  // report a position.
  if (FInputStream == nullptr || FInputStream->Seek(0, soCurrent) < 0) throw ELzrw1Exception(kBadInput);
  if (FOutputStream == nullptr || FOutputStream->Seek(0, soCurrent) < 0) throw ELzrw1Exception(kBadOutput);
}

// Percentages refer to the whole input stream, not to the part one call handles: position 50000 of
// 150000 gives 33. The handler runs inside the operation, so starting another one on this
// component from it raises the busy error.
void Tlzrw1::Progress() {
  if (!FOnProgress) return;
  const Int64 size = FInputStream->Size();
  const Int64 position = FInputStream->Position();
  Byte percent = 100;  // an empty input is done from the start
  if (size > 0) {
    const double done = std::trunc(double(position) / double(size) * 100);
    percent = Byte(std::clamp(done, 0.0, 100.0));
  }
  FOnProgress(this, percent);
}

void Tlzrw1::WriteHeader(Int64 Position) {
  Byte bytes[TLzrw1Header::Size];
  PutLE32(bytes, FHeader.Tag);
  PutLE32(bytes + 4, FHeader.OriginalSize);
  PutLE32(bytes + 8, FHeader.TotalSize);
  // In the first call the stream already stands at Position, so no seek happens and it ends up
  // behind the header. The second call jumps back over the finished data and then returns to its
  // end.
  const Int64 back = FOutputStream->Position();
  if (back != Position) FOutputStream->Seek(Position, soBeginning);
  if (FOutputStream->Write(bytes, TLzrw1Header::Size) != TLzrw1Header::Size) throw ELzrw1Exception(kWriteError);
  if (back != Position) FOutputStream->Seek(back, soBeginning);
}

Integer Tlzrw1::Compress() {
  TOperation operation(*this, TMode::Compressing);
  TCompressMode method = FCompressMode;
  // Advise samples with buffers of its own and puts the input position back, so the encoding below
  // starts where the caller left the stream.
  if (method == cmAuto) method = Advise() ? cmFast : cmGood;
  FBytesWritten = TLzrw1Header::Size;
  FBytesConsumed = 0;
  if (FInputStream == nullptr) throw ELzrw1Exception(kBadInput);
  try {
    FInputSize = FInputStream->Size();
  } catch (const std::exception&) {
    throw ELzrw1Exception(kNoInputSize);
  }
  // Size and stream checks come before the first write, so a refused input leaves the output
  // untouched.
  if (FInputSize > MaxInputSize) throw ELzrw1Exception(kTooLarge);
  CheckStreams();

  // The container may start anywhere in the output, so its place is kept for the second header
  // write.
  const Int64 headerPosition = FOutputStream->Position();
  FHeader.Tag = method == cmFast ? TLzrw1Header::TagLZRW1 : TLzrw1Header::TagLZH;
  FHeader.OriginalSize = Cardinal(FInputSize);
  // Stays in the output if the encoding throws, since the final header is then never written.
  FHeader.TotalSize = TLzrw1Header::Unfinished;
  WriteHeader(headerPosition);

  if (method == cmFast) {
    CompressLZRW1();
  } else {
    Integer bytesRead = 0;
    TReader reader{this};
    TWriter writer{this};
    FLZH->Encode(bytesRead, reader, writer);
    // A count of zero asks PutBytes to flush. FBytesWritten grows only when bytes leave the
    // buffer, so this must come before TotalSize is taken from it.
    Word put = 0;
    PutBytes(nullptr, 0, put);
  }
  Progress();

  FHeader.TotalSize = Cardinal(FBytesWritten);
  WriteHeader(headerPosition);
  return Integer(FBytesWritten);
}

// The decoder stops at the first block that expands to less than full size, so the last block must
// be short. An input of 65536 bytes therefore gives three blocks: 32768, 32768 and an empty one.
void Tlzrw1::CompressLZRW1() {
  Int64 got;
  do {
    got = FInputStream->Read(FInBuffer, kChunk);
    if (got < 0) throw ELzrw1Exception(kReadErrorLZRW1);
    FBytesConsumed += got;
    // The block goes behind its 16-bit length so that both leave in one write.
    const Word length = FLZR->CompressBlock({FInBuffer, size_t(got)}, {FOutBuffer + 2, size_t(kBufferSize - 2)});
    FOutBuffer[0] = Byte(length);
    FOutBuffer[1] = Byte(length >> 8);
    if (FOutputStream->Write(FOutBuffer, length + 2) != length + 2) throw ELzrw1Exception(kWriteError);
    FBytesWritten += length + 2;
    Progress();
  } while (got == kChunk);
}

Integer Tlzrw1::Decompress() {
  TOperation operation(*this, TMode::Decompressing);
  CheckStreams();

  Byte bytes[TLzrw1Header::Size] = {};
  const Int64 got = FInputStream->Read(bytes, TLzrw1Header::Size);
  FHeader.Tag = GetLE32(bytes);
  FHeader.OriginalSize = GetLE32(bytes + 4);
  FHeader.TotalSize = GetLE32(bytes + 8);
  if (FHeader.Tag != TLzrw1Header::TagLZH && FHeader.Tag != TLzrw1Header::TagLZRW1)
    throw ELzrw1Exception(kNoHeader);
  if (got != TLzrw1Header::Size) throw ELzrw1Exception(kReadError);
  FBytesConsumed = TLzrw1Header::Size;
  FBytesWritten = 0;

  if (FHeader.Tag == TLzrw1Header::TagLZRW1) {
    DecompressLZRW1();
    if (FBytesWritten != Int64(FHeader.OriginalSize)) throw ELzrw1Exception(kMismatchLZRW1);
  } else {
    // The decoder stops at the original size, or earlier when the code stream runs out.
    const Integer wanted = Integer(std::min<Cardinal>(FHeader.OriginalSize, 0x7FFFFFFF));
    TReader reader{this};
    TWriter writer{this};
    FLZH->Decode(wanted, reader, writer);
    Word put = 0;
    PutBytes(nullptr, 0, put);
    if (FBytesWritten != Int64(FHeader.OriginalSize)) throw ELzrw1Exception(kMismatchLZH);
    // An intact code stream ends with its last symbol: the decoder reads ahead of the bits it
    // uses, so it has taken every code byte by then (those left in its read-ahead block do not
    // count). Bytes left over mean the damage moved
    // where symbols start, or the total size is wrong (0xFFFFFFFF: never completed). An empty
    // input is the exception: its one coded symbol is never read.
    const Int64 delivered = FBytesConsumed - (FInCount - FInPosition) - FLZH->UnreadCodeBytes();
    if (FHeader.OriginalSize > 0 && delivered < Int64(FHeader.TotalSize)) throw ELzrw1Exception(kMismatchLZH);
    // The decoder may finish before asking for the last code bytes (an empty input codes one
    // unused symbol); step over them so that the input is left behind the container.
    for (Int64 left = Int64(FHeader.TotalSize) - FBytesConsumed; left > 0;) {
      const Int64 got = FInputStream->Read(FInBuffer, std::min<Int64>(left, kChunk));
      if (got <= 0) break;
      FBytesConsumed += got;
      left -= got;
    }
  }
  Progress();
  return Integer(FBytesWritten);
}

// Runs without TotalSize: the block lengths lead through the stream and a block below full size
// ends it.
void Tlzrw1::DecompressLZRW1() {
  Word expanded;
  do {
    Byte lengthBytes[2];
    if (FInputStream->Read(lengthBytes, 2) != 2) throw ELzrw1Exception(kReadError);
    const Integer length = lengthBytes[0] | lengthBytes[1] << 8;
    // A longer block cannot come from the coder and would not fit the buffer.
    if (length > kMaxBlockLength) throw ELzrw1Exception(kMismatchLZRW1);
    if (FInputStream->Read(FInBuffer, length) != length) throw ELzrw1Exception(kReadError);
    FBytesConsumed += length + 2;
    expanded = FLZR->DecompressBlock({FInBuffer, size_t(length)}, {FOutBuffer, size_t(kBufferSize)});
    if (expanded == TLZR::BlockDamaged) throw ELzrw1Exception(kMismatchLZRW1);
    if (FOutputStream->Write(FOutBuffer, expanded) != expanded) throw ELzrw1Exception(kWriteError);
    FBytesWritten += expanded;
    Progress();
    // More output than the header announces means damage; stop before writing any more.
    if (FBytesWritten > Int64(FHeader.OriginalSize)) throw ELzrw1Exception(kMismatchLZRW1);
  } while (expanded == TLZR::BlockSize);
}

// The codec moves single bytes; these take them straight from and to the buffers and call
// GetBytes / PutBytes only when a buffer is used up or full.
void Tlzrw1::TReader::operator()(void* Buffer, Word Count, Word& Got) const {
  if (Count == 1 && Owner->FInPosition < Owner->FInCount) {
    *static_cast<Byte*>(Buffer) = Owner->FInBuffer[Owner->FInPosition++];
    Got = 1;
  } else {
    Owner->GetBytes(Buffer, Count, Got);
  }
}

void Tlzrw1::TWriter::operator()(const void* Buffer, Word Count, Word& Put) const {
  // The byte that fills the buffer is not flushed at once. The next one finds FOutPosition at
  // kChunk and goes to PutBytes, which flushes first.
  if (Count == 1 && Owner->FOutPosition < kChunk) {
    Owner->FOutBuffer[Owner->FOutPosition++] = *static_cast<const Byte*>(Buffer);
    Put = 1;
  } else {
    Owner->PutBytes(Buffer, Count, Put);
  }
}

// May deliver less than asked, because a request is never carried across a refill: with 10 bytes
// buffered, a request for 100 gets 10. For a nonzero Count, Got is 0 only at the end of the input.
void Tlzrw1::GetBytes(void* Buffer, Word Count, Word& Got) {
  Got = 0;
  if (Count == 0) return;
  if (FInPosition >= FInCount) {
    Int64 chunk = kChunk;
    if (FMode == TMode::Decompressing) {
      // Keeps the decoder from reading past its container into whatever follows. With TotalSize
      // 40000 and 32780 bytes consumed, the next read asks for 7220; a total below the consumed
      // count is treated as the end.
      const Int64 left = Int64(FHeader.TotalSize) - FBytesConsumed;
      chunk = std::clamp<Int64>(left, 0, kChunk);
    }
    const Int64 got = chunk > 0 ? FInputStream->Read(FInBuffer, chunk) : 0;
    if (got < 0) throw ELzrw1Exception(kReadErrorLZH);
    FBytesConsumed += got;
    Progress();
    if (got == 0) return;
    FInCount = Integer(got);
    FInPosition = 0;
  }
  const Integer n = std::min<Integer>(Count, FInCount - FInPosition);
  std::memcpy(Buffer, FInBuffer + FInPosition, size_t(n));
  FInPosition += n;
  Got = Word(n);
}

void Tlzrw1::FlushOutput() {
  if (FOutputStream->Write(FOutBuffer, FOutPosition) != FOutPosition) throw ELzrw1Exception(kWriteError);
  FBytesWritten += FOutPosition;
  FOutPosition = 0;
  Progress();
}

void Tlzrw1::PutBytes(const void* Buffer, Word Count, Word& Put) {
  Put = 0;
  if (Count == 0) {
    FlushOutput();
    return;
  }
  // Flushing before the size test below also keeps the order right for a large write, which must
  // not overtake bytes still in the buffer. A Count of exactly kChunk still fits.
  if (FOutPosition + Count > kChunk) FlushOutput();
  if (Count > kChunk) {  // larger than the buffer: straight through
    if (FOutputStream->Write(Buffer, Count) != Count) throw ELzrw1Exception(kWriteError);
    FBytesWritten += Count;
  } else {
    std::memcpy(FOutBuffer + FOutPosition, Buffer, Count);
    FOutPosition += Count;
  }
  Put = Count;
}

bool Tlzrw1::Advise() {
  if (FInputStream == nullptr) throw ELzrw1Exception(kAdviseBadInput);
  const Int64 position = FInputStream->Position();
  std::unique_ptr<Byte[]> in = NewBuffer(kAdviseNoBuffers), out = NewBuffer(kAdviseNoBuffers);
  Int64 size;
  try {
    size = FInputStream->Size();
  } catch (const std::exception&) {
    throw ELzrw1Exception(kAdviseNoSize);
  }
  // Every exit puts the input back where it was.
  struct TRestore {
    TStream* Stream;
    Int64 Position;
    ~TRestore() {
      try {
        Stream->Seek(Position, soBeginning);
      } catch (...) {
      }
    }
  } restore{FInputStream, position};
  // Sampling covers the stream from its beginning, whatever the caller's position was.
  if (FInputStream->Seek(0, soBeginning) < 0) throw ELzrw1Exception(kAdviseBadInput);

  if (size < kAdviseMinSize) {
    FCompressMode = cmGood;
    return false;
  }
  Int64 sampled = 0, compressed = 0;
  for (const Int64 start : {size / 3, 2 * size / 3}) {
    // For the smallest sampled size, 98304, the starts are 32768 and 65536, so both samples are
    // full blocks and the second ends exactly at the end of the input.
    FInputStream->Seek(start & ~Int64(0x7FFF), soBeginning);  // whole blocks
    const Int64 got = FInputStream->Read(in.get(), kChunk);
    if (got < 0) throw ELzrw1Exception(kAdviseReadError);
    sampled += got;
    compressed += FLZR->CompressBlock({in.get(), size_t(got)}, {out.get(), size_t(kBufferSize)});
  }
  // True selects the fast method. With Threshold 40 and 65536 bytes sampled the limit is 26214, so
  // the two blocks together must compress to 26213 bytes or fewer.
  return compressed < Int64(FThreshold) * sampled / 100;
}

}  // namespace veneer
