/*
 * Builds exact-count transfers and stream-to-stream copying on the virtual Read, Write and Seek,
 * and supplies one stream held in a vector and one on a file descriptor. Read and Write report
 * short counts, ReadBuffer and WriteBuffer turn those into exceptions, and the copy, load and save
 * methods go through the latter. The memory stream keeps its block size (the vector's size) apart
 * from the content size FSize, so bytes past FSize may be stale and are zeroed when the contents
 * grow over them. Windows and POSIX calls sit behind helpers of the same names, which lets
 * TFileStream have one body for both.
 */
#include "platform/core/Stream.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <stdexcept>
#include <fcntl.h>
#include <sys/stat.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

#include "platform/core/Exceptions.h"
#include "platform/core/FileNames.h"

namespace veneer {

namespace {

constexpr Int64 kCopyChunk = 64 * 1024;

std::string SystemReason() { return std::strerror(errno); }

}  // namespace

// ---------------------------------------------------------------------------------------------
// TStream

Int64 TStream::Size() {
  // The position is noted first because measuring moves it; callers carry on reading or writing
  // where they were.
  const Int64 pos = Seek(0, soCurrent);
  const Int64 end = Seek(0, soEnd);
  Seek(pos, soBeginning);
  return end;
}

void TStream::SetSize(Int64) { throw EStreamError("Stream does not support SetSize"); }

// A count of 0 returns without calling Read. After a short read the position has already moved
// past the bytes that were delivered.
void TStream::ReadBuffer(void* buffer, Int64 count) {
  if (count < 0 || (count != 0 && Read(buffer, count) != count)) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* buffer, Int64 count) {
  if (count < 0 || (count != 0 && Write(buffer, count) != count)) throw EWriteError("Stream write error");
}

Int64 TStream::CopyFrom(TStream& source, Int64 count) {
  if (count < 0) throw EReadError("Stream read error");
  // Zero means the whole source, rewound first, so a caller with a computed length has to handle
  // zero itself if it wants nothing copied.
  if (count == 0) {
    source.SetPosition(0);
    count = source.Size();
  }
  // The buffer is no larger than the copy needs. For 150000 bytes the loop moves 65536, 65536 and
  // then 18928; an empty source gives an empty buffer and no pass.
  std::vector<Byte> chunk(size_t(std::min(count, kCopyChunk)));
  Int64 done = 0;
  while (done < count) {
    const Int64 n = std::min(count - done, kCopyChunk);
    // If source runs short here, the chunks written by earlier passes stay in this stream.
    source.ReadBuffer(chunk.data(), n);
    WriteBuffer(chunk.data(), n);
    done += n;
  }
  return done;
}

// ---------------------------------------------------------------------------------------------
// TMemoryStream

TMemoryStream::TMemoryStream(std::span<const Byte> initial)
    : FData(initial.begin(), initial.end()), FSize(Int64(initial.size())) {}

Int64 TMemoryStream::Read(void* buffer, Int64 count) {
  if (count <= 0 || FPosition >= FSize) return 0;
  const Int64 n = std::min(count, FSize - FPosition);
  std::memcpy(buffer, FData.data() + FPosition, size_t(n));
  FPosition += n;
  return n;
}

Int64 TMemoryStream::Write(const void* buffer, Int64 count) {
  if (count <= 0) return 0;
  // Compared by subtraction because FPosition + count could itself overflow.
  if (count > INT64_MAX - FPosition) throw EOutOfMemory("Out of memory");
  const Int64 end = FPosition + count;
  if (end > FSize) {
    Reserve(end);
    // A seek past the end leaves a gap that may hold bytes from longer, earlier contents. With
    // size 10 and position 15, writing 4 bytes zeroes 10 to 14 and makes the size 19. This has to
    // come before FSize changes.
    if (FPosition > FSize) std::memset(FData.data() + FSize, 0, size_t(FPosition - FSize));
    FSize = end;
  }
  std::memcpy(FData.data() + FPosition, buffer, size_t(count));
  FPosition = end;
  return count;
}

Int64 TMemoryStream::Seek(Int64 offset, TSeekOrigin origin) {
  Int64 base = 0;
  switch (origin) {
    case soBeginning: base = 0; break;
    case soCurrent: base = FPosition; break;
    case soEnd: base = FSize; break;
  }
  // Positions stay within 0 .. INT64_MAX; an overflowing offset is a seek error.
  if (offset < 0 ? base + offset < 0 : base > INT64_MAX - offset) throw EStreamError("Stream seek error");
  // The position may lie beyond FSize; no memory is taken until a write happens there.
  FPosition = base + offset;
  return FPosition;
}

void TMemoryStream::Reserve(Int64 capacity) {
  if (capacity <= Int64(FData.size())) return;
  // Sizes beyond what a vector can hold fail like an exhausted heap.
  if (capacity > Int64(FData.max_size()) - 0x2000) throw EOutOfMemory("Out of memory");
  // Growing by at least half keeps repeated small writes from reallocating each time; the result
  // is then rounded up to a multiple of 8192. From an empty block, 100 gives 8192; asking for 8193
  // after that gives 12288, rounded to 16384.
  Int64 grown = std::max<Int64>(capacity, Int64(FData.size()) + Int64(FData.size()) / 2);
  grown = (grown + 0x1FFF) & ~Int64(0x1FFF);
  try {
    FData.resize(size_t(grown));
  } catch (const std::bad_alloc&) {
    throw EOutOfMemory("Out of memory");
  } catch (const std::length_error&) {
    // Growing by half can exceed the vector's limit even where the requested capacity does not.
    throw EOutOfMemory("Out of memory");
  }
}

void TMemoryStream::SetSize(Int64 newSize) {
  if (newSize < 0) throw EStreamError("Stream seek error");
  Reserve(newSize);
  // Cutting leaves the old bytes in the block, so growing again must clear them or they would
  // reappear as contents.
  if (newSize > FSize) std::memset(FData.data() + FSize, 0, size_t(newSize - FSize));
  FSize = newSize;
  if (FPosition > FSize) FPosition = FSize;
}

void TMemoryStream::Clear() {
  FData.clear();
  // clear() alone keeps the vector's allocation; this asks for it to be released.
  FData.shrink_to_fit();
  FSize = 0;
  FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& source) {
  source.SetPosition(0);
  const Int64 n = source.Size();
  // Sized before reading so that source can fill the block directly. If the read then fails, the
  // previous contents are already overwritten or cut.
  SetSize(n);
  if (n != 0) source.ReadBuffer(FData.data(), n);
  FPosition = 0;
}

// Copies from the block itself, so FPosition neither matters nor moves.
void TMemoryStream::SaveToStream(TStream& dest) {
  if (FSize != 0) dest.WriteBuffer(FData.data(), FSize);
}

void TMemoryStream::LoadFromFile(const std::string& fileName) {
  TFileStream file(fileName, fmOpenRead);
  LoadFromStream(file);
}

void TMemoryStream::SaveToFile(const std::string& fileName) {
  TFileStream file(fileName, fmCreate);
  SaveToStream(file);
}

// ---------------------------------------------------------------------------------------------
// TFileStream

namespace {

// The descriptor calls of each system. File names are UTF-8; on Windows they open through
// their UTF-16 form, in binary mode and not inherited by child processes.
#ifdef _WIN32
constexpr int kCreateFlags = _O_RDWR | _O_CREAT | _O_TRUNC | _O_BINARY | _O_NOINHERIT;
constexpr int kOpenFlags = _O_BINARY | _O_NOINHERIT;
int OpenFile(const std::string& name, int flags) {
  return ::_wopen(PathOf(name).c_str(), flags, _S_IREAD | _S_IWRITE);
}
// A failed status call counts as "not a folder", and the constructor then keeps the descriptor.
bool IsFolder(int fd) {
  struct _stat64 st {};
  return ::_fstat64(fd, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFDIR;
}
// The call takes an unsigned count and returns an int, so one request is capped at 1 GiB; the loop
// in TFileStream::Read asks again for the rest.
Int64 ReadSome(int fd, void* to, Int64 n) { return ::_read(fd, to, unsigned(std::min<Int64>(n, 1 << 30))); }
Int64 WriteSome(int fd, const void* from, Int64 n) {
  return ::_write(fd, from, unsigned(std::min<Int64>(n, 1 << 30)));
}
Int64 SeekTo(int fd, Int64 offset, int whence) { return ::_lseeki64(fd, offset, whence); }
bool Truncate(int fd, Int64 size) { return ::_chsize_s(fd, size) == 0; }
int CloseFile(int fd) { return ::_close(fd); }
#else
constexpr int kCreateFlags = O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC;
constexpr int kOpenFlags = O_CLOEXEC;
int OpenFile(const std::string& name, int flags) { return ::open(name.c_str(), flags, 0666); }
bool IsFolder(int fd) {
  struct stat st {};
  return ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
}
Int64 ReadSome(int fd, void* to, Int64 n) { return ::read(fd, to, size_t(n)); }
Int64 WriteSome(int fd, const void* from, Int64 n) { return ::write(fd, from, size_t(n)); }
Int64 SeekTo(int fd, Int64 offset, int whence) { return ::lseek(fd, off_t(offset), whence); }
bool Truncate(int fd, Int64 size) { return ::ftruncate(fd, off_t(size)) == 0; }
int CloseFile(int fd) { return ::close(fd); }
#endif

}  // namespace

TFileStream::TFileStream(const std::string& fileName, Word mode) : FFileName(fileName) {
  // Tested as a whole value first: the low two bits of fmCreate are zero, so the mask below would
  // take it for fmOpenRead.
  if (mode == fmCreate) {
    FHandle = OpenFile(fileName, kCreateFlags);
    if (FHandle < 0)
      throw EFCreateError("Cannot create file \"" + fileName + "\". " + SystemReason());
    return;
  }
  int flags = O_RDONLY;
  if ((mode & 3) == fmOpenWrite) flags = O_WRONLY;
  if ((mode & 3) == fmOpenReadWrite) flags = O_RDWR;
  FHandle = OpenFile(fileName, flags | kOpenFlags);
  if (FHandle < 0) {
    // Windows refuses to open a folder at all ("Permission denied"); name the real fault there too.
    std::error_code ec;
    // The error_code form does not throw; if the check itself fails, the system's reason is
    // reported instead.
    if (std::filesystem::is_directory(PathOf(fileName), ec))
      throw EFOpenError("Cannot open file \"" + fileName + "\". It is a folder");
    throw EFOpenError("Cannot open file \"" + fileName + "\". " + SystemReason());
  }
  // A folder opens for reading like a file and then fails every read; its size is
  // meaningless (a reader sizing a buffer from it runs out of memory). Name the real fault.
  if (IsFolder(FHandle)) {
    // The destructor does not run when a constructor throws, so the descriptor must be closed
    // here.
    CloseFile(FHandle);
    FHandle = -1;
    throw EFOpenError("Cannot open file \"" + fileName + "\". It is a folder");
  }
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) CloseFile(FHandle);
}

// Loops because one system call may deliver less than asked, and repeats a call interrupted by a
// signal. End of file and a real error both end the loop, so an error shows up as a short count,
// which ReadBuffer raises as EReadError.
Int64 TFileStream::Read(void* buffer, Int64 count) {
  Int64 done = 0;
  while (done < count) {
    const Int64 n = ReadSome(FHandle, static_cast<Byte*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += n;
  }
  return done;
}

Int64 TFileStream::Write(const void* buffer, Int64 count) {
  Int64 done = 0;
  while (done < count) {
    const Int64 n = WriteSome(FHandle, static_cast<const Byte*>(buffer) + done, count - done);
    if (n < 0 && errno == EINTR) continue;
    // A call that accepts nothing ends the loop too, which keeps it from spinning forever.
    if (n <= 0) break;
    done += n;
  }
  return done;
}

Int64 TFileStream::Seek(Int64 offset, TSeekOrigin origin) {
  const int whence = origin == soBeginning ? SEEK_SET : origin == soCurrent ? SEEK_CUR : SEEK_END;
  const Int64 pos = SeekTo(FHandle, offset, whence);
  if (pos < 0) throw EStreamError("Stream seek error");
  return pos;
}

void TFileStream::SetSize(Int64 newSize) {
  if (!Truncate(FHandle, newSize)) throw EStreamError("Stream write error");
  // Resizing leaves the file position alone; left past the new end, the next write would open a
  // gap.
  if (Position() > newSize) SetPosition(newSize);
}

}  // namespace veneer
