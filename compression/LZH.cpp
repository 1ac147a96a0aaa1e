#include "compression/LZH.h"

#include <algorithm>
#include <iterator>
#include <thread>

#include "compression/LZHInternal.h"
#include "platform/core/CpuId.h"
#include "platform/core/SysUtils.h"

namespace veneer {

namespace detail {

// The model's start: every symbol once, the tree built pairwise from the leaves.
void StartModel(TTables& t) {
  for (unsigned s = 0; s < kSymbolCount; ++s) {
    t.Freq[s] = 1;
    t.HuffChild[s] = Word(s + kNodeCount);
    t.HuffParent[s + kNodeCount] = Word(s);
  }
  for (unsigned i = 0, j = kSymbolCount; j <= kRootNode; i += 2, ++j) {
    t.Freq[j] = Word(t.Freq[i] + t.Freq[i + 1]);
    t.HuffChild[j] = Word(i);
    t.HuffParent[i] = t.HuffParent[i + 1] = Word(j);
  }
  for (unsigned i = kNodeCount; i < std::size(t.Freq); ++i) t.Freq[i] = 0xFFFF;
  t.HuffParent[kRootNode] = 0;
}

// At the frequency limit: the leaves' frequencies halve and the tree is built anew, in order.
void RebuildModel(TTables& t) {
  unsigned j = 0;
  for (unsigned i = 0; i < kNodeCount; ++i) {
    if (t.HuffChild[i] >= kNodeCount) {
      t.Freq[j] = Word((t.Freq[i] + 1) / 2);
      t.HuffChild[j] = t.HuffChild[i];
      ++j;
    }
  }
  for (unsigned i = 0, n = kSymbolCount; n < kNodeCount; i += 2, ++n) {
    const Word f = Word(t.Freq[i] + t.Freq[i + 1]);
    t.Freq[n] = f;
    unsigned k = n - 1;
    while (k > 0 && f < t.Freq[k]) --k;
    ++k;
    std::memmove(&t.Freq[k + 1], &t.Freq[k], (n - k) * sizeof(Word));
    std::memmove(&t.HuffChild[k + 1], &t.HuffChild[k], (n - k) * sizeof(Word));
    t.Freq[k] = f;
    t.HuffChild[k] = Word(i);
  }
  for (unsigned i = 0; i < kNodeCount; ++i) {
    const unsigned k = t.HuffChild[i];
    t.HuffParent[k] = Word(i);
    if (k < kNodeCount) t.HuffParent[k + 1] = Word(i);
  }
}

}  // namespace detail

using namespace detail;

namespace {

// ---------------------------------------------------------------------------------------------
// Decoder. The bit reader lives in locals of one function so it stays in registers.

// The decoder's bit reader: the next bit is bit 63 of Bits. Refills top it up a byte at a time
// through the reader to at least 57 bits, so a whole symbol or position decodes without one.
struct TBitReader {
  std::uint64_t Bits = 0;
  unsigned Valid = 0;    // valid bits in Bits
  unsigned Missing = 0;  // zero bytes fed after the code stream ended

  [[gnu::noinline]] void Refill(TGetBytesProc get) {
    do {
      Byte b = 0;
      Word got = 0;
      get(&b, 1, got);
      if (got == 0) {
        b = 0;
        ++Missing;
      }
      Bits |= std::uint64_t(b) << (56 - Valid);
      Valid += 8;
    } while (Valid <= 56);
  }
  // True once a bit past the end of the stream has been taken: the filler bytes sit at the
  // bottom of the buffer, so fewer valid bits than filler bits means one was consumed.
  [[nodiscard]] bool Overrun() const { return Missing != 0 && Valid < 8 * Missing; }
};

template <bool Traced>
Integer DecodeAll(TTables& t, Integer originalSize, TGetBytesProc get, TPutBytesProc put,
                  const TLZH::TSymbolTrace& trace) {
  StartModel(t);
  std::memset(t.Ring, ' ', kSpaces);
  unsigned r = kSpaces;
  Integer count = 0;
  TBitReader in;
  std::uint64_t bits = 0;  // the reader's buffer and count live in registers between refills
  unsigned valid = 0;
  auto refill = [&] {
    in.Bits = bits;
    in.Valid = valid;
    in.Refill(get);
    bits = in.Bits;
    valid = in.Valid;
  };
  auto overrun = [&] {
    in.Valid = valid;
    return in.Overrun();
  };
  TBlockWriter out(put);

  while (count < originalSize) {
    // Codes of the adaptive tree stay far below 32 bits; the check inside is a safeguard.
    if (valid < 32) refill();
    unsigned n = t.HuffChild[kRootNode];
    while (n < kNodeCount) {
      if (valid == 0) refill();
      n = t.HuffChild[n + unsigned(bits >> 63)];
      bits <<= 1;
      --valid;
    }
    const unsigned symbol = n - kNodeCount;
    UpdateModel(t, symbol);
    if (symbol < 256) {
      if (overrun()) break;
      if constexpr (Traced) trace(symbol, 0);
      out.Write(Byte(symbol));
      t.Ring[r] = Byte(symbol);
      r = (r + 1) & (kRingSize - 1);
      ++count;
    } else {
      // Position: 8 bits give the upper six bits' code and its length L, then L - 2 more.
      if (valid < 16) refill();
      unsigned b = unsigned(bits >> 56);
      const unsigned extra = kPosition.DecodeLen[b] - 2u;
      b = unsigned(bits >> (56 - extra));
      bits <<= 8 + extra;
      valid -= 8 + extra;
      const unsigned position = (unsigned(kPosition.DecodeU[b >> extra]) << 6) | (b & 0x3F);
      if (overrun()) break;
      if constexpr (Traced) trace(symbol, position);
      const unsigned start = (r - position - 1) & (kRingSize - 1);
      const unsigned length = symbol - 255 + kMatchThreshold;
      for (unsigned k = 0; k < length; ++k) {
        const Byte c = t.Ring[(start + k) & (kRingSize - 1)];
        out.Write(c);
        t.Ring[r] = c;
        r = (r + 1) & (kRingSize - 1);
      }
      count += Integer(length);
    }
  }
  out.Flush();
  return count;
}

// Whether the processor has BMI1, BMI2 and LZCNT and VENEER_DISABLE leaves "bmi2" on; decided
// once. This unit is compiled for the baseline, so the check itself runs anywhere.
bool UseBmi2() {
  static const bool use = [] {
    const uint32_t b = CpuId(7).Ebx;
    const bool bmi = (b & (1u << 3)) != 0 && (b & (1u << 8)) != 0;  // BMI1, BMI2
    const bool lzcnt = (CpuId(0x80000001u).Ecx & (1u << 5)) != 0;
    return bmi && lzcnt && !InstructionSetDisabled("bmi2");
  }();
  return use;
}

// How many threads an encoding takes when the coder leaves it open: up to six, fewer on a
// smaller processor, one when VENEER_DISABLE names "threads".
unsigned AutomaticThreads() {
  static const unsigned threads = [] {
    if (InstructionSetDisabled("threads")) return 1u;
    return std::clamp(std::thread::hardware_concurrency(), 1u, 6u);
  }();
  return threads;
}

}  // namespace

TEncodeThreads detail::EncodeSharing(unsigned Threads) {
  if (Threads == 0) Threads = AutomaticThreads();
  if (Threads <= 1) return {};
  // The coder takes a thread of its own once there are three.
  const bool apart = Threads >= 3;
  const unsigned workers = Threads - 1 - (apart ? 1 : 0);
  // Below 64 KiB, starting the threads costs more than they save.
  return {workers, 16384, 65536, 2 * workers + 2, apart, 65536};
}

Integer detail::LzhEncode(TGetBytesProc GetBytes, TPutBytesProc PutBytes, const TEncodeThreads& Threads) {
  return UseBmi2() ? LzhEncodeBmi2(GetBytes, PutBytes, Threads) : LzhEncodeFast(GetBytes, PutBytes, Threads);
}

void TLZH::Encode(Integer& BytesRead, TGetBytesProc GetBytes, TPutBytesProc PutBytes) {
  BytesRead = LzhEncode(GetBytes, PutBytes, EncodeSharing(FThreads));
}

void TLZH::EncodePlain(Integer& BytesRead, TGetBytesProc GetBytes, TPutBytesProc PutBytes) {
  BytesRead = LzhEncodePlain(GetBytes, PutBytes);
}

Integer TLZH::Decode(Integer OriginalSize, TGetBytesProc GetBytes, TPutBytesProc PutBytes) {
  const std::unique_ptr<TTables> tables = Allocate<TTables>();
  if (FTrace) return DecodeAll<true>(*tables, OriginalSize, GetBytes, PutBytes, FTrace);
  return DecodeAll<false>(*tables, OriginalSize, GetBytes, PutBytes, FTrace);
}

}  // namespace veneer
