#pragma once
// The LZH codec: LZSS over a 4096-byte ring with a binary-tree dictionary, an adaptive Huffman
// coder for literals and match lengths, and a fixed prefix code for the upper six bits of match
// positions. The codec does no I/O of its own: it pulls and pushes bytes through the caller's
// reader and writer.

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "platform/core/Exceptions.h"
#include "platform/core/Types.h"

namespace veneer {

VENEER_EXCEPTION(ElzhException, Exception);

/// A non-owning reference to a callable, called like a method pointer: one indirect call with
/// the arguments in registers. It must not outlive the callable; the codec uses it only for
/// the length of one Encode or Decode.
template <class Sig>
class TProcRef;

template <class R, class... Args>
class TProcRef<R(Args...)> {
public:
  template <class F>
    requires(!std::is_same_v<std::remove_cvref_t<F>, TProcRef> && std::is_invocable_r_v<R, F&, Args...>)
  TProcRef(F&& f) noexcept  // NOLINT: converts from any callable, like a method pointer
      : FData(const_cast<void*>(static_cast<const void*>(std::addressof(f)))),
        FCode([](void* data, Args... args) -> R {
          return std::invoke(*static_cast<std::remove_reference_t<F>*>(data), std::forward<Args>(args)...);
        }) {}

  R operator()(Args... args) const { return FCode(FData, std::forward<Args>(args)...); }

private:
  void* FData;
  R (*FCode)(void*, Args...);
};

/// Reader: fills Buffer with up to Count bytes and sets Got to the number delivered, 0 at the end
/// of the input. Both directions ask for up to 4096 bytes at a time (DecodePlain for one); a
/// reader may always deliver fewer, one byte a call included.
using TGetBytesProc = TProcRef<void(void* Buffer, Word Count, Word& Got)>;
/// Writer: takes Count bytes; both directions write blocks of up to 4096. A writer that fails
/// raises.
using TPutBytesProc = TProcRef<void(const void* Buffer, Word Count, Word& Put)>;

/// One LZH coder. It keeps nothing between calls; each Encode and Decode allocates its tables
/// (about 53 KB when encoding on one thread, up to about 4 MB while an encoding is shared out,
/// about 55 KB when decoding) and releases them, and joins its helper threads, when it returns, also by
/// an exception.
class TLZH {
public:
  TLZH() = default;
  TLZH(const TLZH&) = delete;
  TLZH& operator=(const TLZH&) = delete;

  /// Codes everything GetBytes delivers and sets BytesRead to the number of bytes consumed.
  /// Deterministic: the same input always gives the same code bytes, on any number of threads.
  /// An input of 64 KiB or more is read ahead in pieces (16 KiB, then growing to 64 KiB)
  /// whose dictionary searches run on helper threads, while one more helper runs the adaptive
  /// model and the calling thread keeps the dictionary's tree; GetBytes and PutBytes are called
  /// on the calling thread only.
  void Encode(Integer& BytesRead, TGetBytesProc GetBytes, TPutBytesProc PutBytes);

  /// The threads an Encode may take, the calling one included: 1 keeps it on the calling
  /// thread, 0 (the default) takes up to six as the processor has them, or one when the
  /// environment variable VENEER_DISABLE lists "threads".
  void SetThreads(unsigned Threads) { FThreads = Threads; }
  unsigned Threads() const { return FThreads; }
  /// Encode with the dictionary searched from the root one byte at a time as the format
  /// describes it: the plain twin of Encode's faster searches, with the same result. For tests.
  void EncodePlain(Integer& BytesRead, TGetBytesProc GetBytes, TPutBytesProc PutBytes);

  /// Decodes until OriginalSize bytes are written (a damaged final match may write a few more)
  /// and returns the number written. Decoding stops early, with fewer bytes written, as soon as
  /// a symbol would need bits past the end of the code stream, so a truncated stream never
  /// expands into filler. Decode takes the first bits of each code through a table and reads
  /// the code bytes in blocks, up to 4 KiB ahead of what it has decoded; with a symbol trace
  /// set it decodes as DecodePlain does.
  Integer Decode(Integer OriginalSize, TGetBytesProc GetBytes, TPutBytesProc PutBytes);
  /// Decode one tree level a step, the model updated from the leaf up, one code byte asked for
  /// a call, as the format describes it: the plain twin of Decode, with the same result. For
  /// tests.
  Integer DecodePlain(Integer OriginalSize, TGetBytesProc GetBytes, TPutBytesProc PutBytes);
  /// The code bytes the last Decode was given but left in its read-ahead block: those a reader
  /// of one byte a call would not have been asked for (DecodePlain asks for no more than it
  /// takes, so 0 after it). The bytes asked for less these are the same for both decoders.
  [[nodiscard]] Integer UnreadCodeBytes() const { return FUnread; }

  /// Observer of Decode for diagnostics, called once per decoded symbol: 0..255 a literal
  /// byte, 256..313 a match of Symbol - 253 bytes whose Position is the distance back minus one.
  using TSymbolTrace = std::function<void(unsigned Symbol, unsigned Position)>;
  void SetSymbolTrace(TSymbolTrace Trace) { FTrace = std::move(Trace); }

private:
  TSymbolTrace FTrace;
  unsigned FThreads = 0;
  Integer FUnread = 0;
};

}  // namespace veneer
