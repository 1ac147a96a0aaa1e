#pragma once
// The LZH codec: LZSS over a 4096-byte ring with a binary-tree dictionary, an adaptive Huffman
// coder for literals and match lengths, and a fixed prefix code for the upper six bits of match
// positions. The codec does no I/O of its own: it pulls and pushes single bytes through the
// caller's reader and writer, which are expected to buffer.

#include <functional>
#include <utility>

#include "platform/core/Exceptions.h"
#include "platform/core/Types.h"

namespace veneer {

VENEER_EXCEPTION(ElzhException, Exception);

/// Reader: fills Buffer with up to Count bytes (the codec asks for one) and sets Got to the
/// number delivered, 0 at the end of the input.
using TGetBytesProc = std::function<void(void* Buffer, Word Count, Word& Got)>;
/// Writer: takes Count bytes (the codec writes one). A writer that fails raises.
using TPutBytesProc = std::function<void(const void* Buffer, Word Count, Word& Put)>;

/// One LZH coder. It keeps nothing between calls; each Encode and Decode allocates its tables
/// (about 30 KB) and releases them when it returns, also by an exception.
class TLZH {
public:
  TLZH() = default;
  TLZH(const TLZH&) = delete;
  TLZH& operator=(const TLZH&) = delete;

  /// Codes everything GetBytes delivers and sets BytesRead to the number of bytes consumed.
  /// Deterministic: the same input always gives the same code bytes.
  void Encode(Integer& BytesRead, const TGetBytesProc& GetBytes, const TPutBytesProc& PutBytes);
  /// Encode with the dictionary searched one byte at a time as the format describes it: the
  /// plain twin of Encode's word-at-a-time search, with the same result. For tests.
  void EncodePlain(Integer& BytesRead, const TGetBytesProc& GetBytes, const TPutBytesProc& PutBytes);

  /// Decodes until OriginalSize bytes are written (a damaged final match may write a few more)
  /// and returns the number written. Decoding stops early, with fewer bytes written, as soon as
  /// a symbol would need bits past the end of the code stream, so a truncated stream never
  /// expands into filler.
  Integer Decode(Integer OriginalSize, const TGetBytesProc& GetBytes, const TPutBytesProc& PutBytes);

  /// Observer of Decode for diagnostics, called once per decoded symbol: 0..255 a literal
  /// byte, 256..313 a match of Symbol - 253 bytes whose Position is the distance back minus one.
  using TSymbolTrace = std::function<void(unsigned Symbol, unsigned Position)>;
  void SetSymbolTrace(TSymbolTrace Trace) { FTrace = std::move(Trace); }

private:
  TSymbolTrace FTrace;
};

}  // namespace veneer
