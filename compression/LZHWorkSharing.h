#pragma once
// The LZH encoder's work sharing: worker threads find each position's neighbours for pieces of
// the input, the calling thread builds the deciding tree from them and codes, and the coder may
// run on a thread of its own.
// Included by LZHEncoder.cpp alone, which is compiled twice (once with BMI1, BMI2 and LZCNT):
// what is here sits in the anonymous namespace, so neither copy lends a function to the other.

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

#include "compression/LZHCodingLoop.h"
#include "compression/LZHInternal.h"
#include "compression/LZHMatchFinder.h"

namespace veneer::detail {

namespace {

// Encoding on several threads. Where a key goes in its tree's key order depends on the input
// alone, not on the tree's shape: any dictionary that holds the same keys finds the same
// neighbours. So workers find the neighbours of every position for pieces of the input at once,
// each in a dictionary of its own that it first fills with the keys the window holds where its
// piece starts. The calling thread then makes each insertion in the one tree that decides the
// matches, from the neighbours found (TShapeTree, no search), and codes. The code bytes are those of
// the encoder on one thread. The calling thread alone calls the reader and the writer.

// One piece of the input and what the workers found for it.
struct TPiece {
  std::vector<Byte> Bytes;  // the kRingSize input bytes before the piece (none for the first), then the piece
  unsigned Prefix = 0;
  Int64 Start = 0;  // input offset of the piece's first byte
  bool First = false, Last = false;
  std::vector<TNeighbours> Found;  // one entry per insertion, in order
  std::exception_ptr Error;
  bool Done = false;  // under the schedule's lock

  const Byte* Data() const { return Bytes.data() + Prefix; }
  unsigned Size() const { return unsigned(Bytes.size() - Prefix); }
};

// A worker's ring for one piece.
struct TWorkerRing {
  Byte Ring[kRingBytes];
};

// Coding step j deletes ring slot j mod 4096, writes input byte j + 60 there and inserts slot
// j + 4037 (mod 4096); the input's last step inserts nothing. Each step has a record; the first
// piece's records start with those of the 61 insertions made before the first step.
void FindNeighbours(TPiece& piece) {
  const std::unique_ptr<TWorkerRing> owned = Allocate<TWorkerRing>();
  Byte* const ring = owned->Ring;
  TFastDictionary dict(ring);
  const Byte* const data = piece.Data();
  const Int64 end = piece.Start + piece.Size();
  const Int64 firstStep = piece.First ? 0 : piece.Start - kLookAhead;
  const Int64 lastStep = piece.Last ? end : end - kLookAhead;  // one past
  const Int64 lastInsert = piece.Last ? end - 1 : lastStep;    // the step that inserts nothing
  piece.Found.resize(size_t(lastStep - firstStep + (piece.First ? kLookAhead + 1 : 0)));
  TNeighbours* found = piece.Found.data();
  if (piece.First) {
    std::memset(ring, ' ', kSpaces);
    std::memcpy(ring + kSpaces, data, kLookAhead);
    for (unsigned i = 1; i <= kLookAhead; ++i) {
      dict.Insert<true>(kSpaces - i, false);
      *found++ = dict.Neighbours;
      dict.ForgetFinger();
    }
    dict.Insert<true>(kSpaces, false);
    *found++ = dict.Neighbours;
  } else {
    // The ring as the 4096 steps before the piece left it, and the 4037 keys the tree held then.
    for (unsigned i = 0; i < kRingSize; ++i) WriteRing(ring, unsigned(firstStep - kRingSize + i) & (kRingSize - 1), piece.Bytes[i]);
    for (Int64 j = firstStep - (kSpaces + 1); j < firstStep; ++j) dict.Insert(unsigned(j + kSpaces + 1) & (kRingSize - 1), false);
  }
  for (Int64 j = firstStep; j < lastStep; ++j) {
    const unsigned slot = unsigned(j) & (kRingSize - 1);
    const Word deleted = Word(dict.Predecessor(slot));
    dict.Delete(slot);
    if (j + kLookAhead < end) WriteRing(ring, slot, data[j + kLookAhead - piece.Start]);
    if (j != lastInsert) {
      dict.Insert<true>((slot + kSpaces + 1) & (kRingSize - 1), false);
      *found = dict.Neighbours;
      if (found->PredLength < kLookAhead && std::max(found->PredLength, found->SuccLength) > kMatchThreshold)
        dict.MarkTies(*found);
    }
    found->Deleted = deleted;
    ++found;
  }
}

// The pieces in flight, the workers and the calling thread's two views of the pieces: the
// reader's bytes and the dictionary's neighbours.
class TPieceSchedule {
public:
  TPieceSchedule(TGetBytesProc get, const TEncodeThreads& threads) : Get(get), Threads(threads) {}
  TPieceSchedule(const TPieceSchedule&) = delete;
  TPieceSchedule& operator=(const TPieceSchedule&) = delete;

  ~TPieceSchedule() {
    {
      std::lock_guard lock(FLock);
      FStop = true;
    }
    FWork.notify_all();
    for (std::thread& w : FWorkers) w.join();
  }

  // Reads the first pieces, at least two and LeastShared bytes. False when the input ends
  // before: it is then all read, too short to share out.
  bool Start() {
    ReadPiece(Threads.FirstBytes);
    while (!FEof && (FPieces.size() < 2 || FRead < Int64(Threads.LeastShared))) ReadPiece(NextSize());
    if (FPieces.size() < 2 || FRead < Int64(Threads.LeastShared)) return false;
    // Where the system gives fewer threads than asked, the calling thread works the rest.
    FWorkers.reserve(Threads.Workers);
    try {
      for (unsigned i = 0; i < Threads.Workers; ++i) FWorkers.emplace_back([this] { Work(); });
    } catch (const std::system_error&) {
    }
    TopUp();
    return true;
  }

  // The reader: the pieces' bytes in order, in the block reader's shape.
  struct TReader {
    TPieceSchedule& Schedule;
    const Byte* Buffer = nullptr;
    unsigned Position = 0, Count = 0;
    Int64 Piece = -1;  // absolute number of the piece read

    bool Available() {
      if (Position == Count) [[unlikely]] {
        Position = Count = 0;
        const TPiece* p = Schedule.PieceAfter(++Piece);
        if (p) {
          Buffer = p->Data();
          Count = p->Size();
        }
      }
      return Count != 0;
    }
  };

  // The dictionary: the one tree, each insertion made from the neighbours found for it.
  class TDictionary {
  public:
    TDictionary(Byte* ring, TPieceSchedule& schedule) : Tree(ring), Schedule(schedule) {}

    // A step's deletion and insertion read the same record; the insertions before the first
    // step have records of their own.
    [[gnu::always_inline]] TMatch Insert(unsigned r, bool want = true) {
      if (Next == End) [[unlikely]] Advance();
      return Tree.Insert(r, *Next++, want);
    }
    void ForgetFinger() {}
    [[gnu::always_inline]] void Delete(unsigned n) {
      if (Next == End) [[unlikely]] Advance();
      Tree.Delete(n, Next->Deleted);
    }

  private:
    [[gnu::noinline]] void Advance() {
      const TPiece& p = Schedule.NextFound(Started);
      Started = true;
      Next = p.Found.data();
      End = Next + p.Found.size();
    }

    TShapeTree Tree;
    TPieceSchedule& Schedule;
    const TNeighbours* Next = nullptr;
    const TNeighbours* End = nullptr;
    bool Started = false;
  };

private:
  // The piece with absolute number n for the reader, reading it if need be; null past the end.
  const TPiece* PieceAfter(Int64 n) {
    while (n >= FBase + Int64(FPieces.size()) && !FEof) ReadPiece(NextSize());
    return n < FBase + Int64(FPieces.size()) ? FPieces[size_t(n - FBase)].get() : nullptr;
  }

  // The finished neighbours of the next piece: the first one, or the one after the piece the
  // dictionary leaves, which is dropped. A piece still waiting for a worker is worked here.
  const TPiece& NextFound(bool drop) {
    if (drop) {
      FPieces.pop_front();
      ++FBase;
    }
    TopUp();
    TPiece& p = *FPieces.front();
    bool mine = false;
    {
      std::unique_lock lock(FLock);
      if (!FQueue.empty() && FQueue.front() == &p) {
        FQueue.pop_front();
        mine = true;
      } else {
        FFinished.wait(lock, [&] { return p.Done; });
      }
    }
    if (mine) Run(p);
    if (p.Error) std::rethrow_exception(p.Error);
    return p;
  }

  // Hands pieces to the workers until enough are ahead of the dictionary. A piece goes once the
  // next one has been read or the input has ended, so that its last step is known.
  void TopUp() {
    while (FQueued < FBase + Int64(FPieces.size()) && FQueued - FBase < Int64(Threads.Ahead)) {
      if (FQueued + 1 == FBase + Int64(FPieces.size()) && !FEof) {
        ReadPiece(NextSize());
        continue;
      }
      TPiece& p = *FPieces[size_t(FQueued - FBase)];
      p.Last = FEof && FQueued + 1 == FBase + Int64(FPieces.size());
      ++FQueued;
      {
        std::lock_guard lock(FLock);
        FQueue.push_back(&p);
      }
      FWork.notify_one();
    }
  }

  // The second piece is as long as the first, and each after it twice as long as the one before
  // up to PieceBytes, so the coding does not wait long for the first pieces' neighbours.
  unsigned NextSize() const {
    const Int64 n = FBase + Int64(FPieces.size());  // the piece to read
    return unsigned(std::min<Int64>(Threads.PieceBytes, Int64(Threads.FirstBytes) << std::min<Int64>(n - 1, 16)));
  }

  // Reads up to `size` more input bytes as a new piece, with the ring's worth before it.
  void ReadPiece(unsigned size) {
    auto piece = std::make_unique<TPiece>();
    const TPiece* before = FPieces.empty() ? nullptr : FPieces.back().get();
    piece->First = before == nullptr;
    piece->Start = FRead;
    if (before) {
      piece->Bytes.assign(before->Bytes.end() - kRingSize, before->Bytes.end());
      piece->Prefix = kRingSize;
    }
    piece->Bytes.resize(piece->Prefix + size);
    unsigned got = 0;
    while (got < size) {
      Word n = 0;
      const unsigned ask = std::min(size - got, 0x8000u);
      Get(piece->Bytes.data() + piece->Prefix + got, Word(ask), n);
      if (n == 0) break;
      got += std::min<unsigned>(n, ask);
    }
    piece->Bytes.resize(piece->Prefix + got);
    FRead += got;
    if (got < size) FEof = true;
    if (got > 0) FPieces.push_back(std::move(piece));
  }

  void Run(TPiece& p) {
    try {
      FindNeighbours(p);
    } catch (...) {
      p.Error = std::current_exception();
    }
    {
      std::lock_guard lock(FLock);
      p.Done = true;
    }
    FFinished.notify_all();
  }

  void Work() {
    for (;;) {
      TPiece* p = nullptr;
      {
        std::unique_lock lock(FLock);
        FWork.wait(lock, [&] { return FStop || !FQueue.empty(); });
        if (FStop) return;
        p = FQueue.front();
        FQueue.pop_front();
      }
      Run(*p);
    }
  }

  TGetBytesProc Get;
  const TEncodeThreads Threads;
  std::deque<std::unique_ptr<TPiece>> FPieces;  // read and not yet left by the dictionary
  Int64 FBase = 0;                               // absolute number of FPieces.front()
  Int64 FQueued = 0;                             // absolute number of the next piece to hand out
  Int64 FRead = 0;                               // input bytes read
  bool FEof = false;

  std::mutex FLock;
  std::condition_variable FWork, FFinished;
  std::deque<TPiece*> FQueue;  // handed out, not yet taken by a worker
  bool FStop = false;
  std::vector<std::thread> FWorkers;
};

// Codes on a thread of its own: the coding loop hands the symbols over in blocks, the thread
// runs the model and the bit writer, and the calling thread passes the code bytes on to the
// writer as they come, in order.
class TCoderThread {
public:
  explicit TCoderThread(TPutBytesProc put) : Put(put), Tables(Allocate<TTables>()) {
    NewBlock();
    FThread = std::thread([this] { Run(); });
  }
  TCoderThread(const TCoderThread&) = delete;
  TCoderThread& operator=(const TCoderThread&) = delete;

  ~TCoderThread() {
    {
      std::lock_guard lock(FLock);
      FStop = true;
    }
    FWake.notify_all();
    FThread.join();
  }

  // A symbol's low 16 bits hold the symbol, the high ones a match's position.
  void Literal(unsigned symbol) {
    *FNext++ = symbol;
    if (FNext == FEnd) [[unlikely]] Hand(false);
  }
  void Match(unsigned symbol, unsigned position) {
    *FNext++ = symbol | position << 16;
    if (FNext == FEnd) [[unlikely]] Hand(false);
  }
  // Every symbol is given: waits for the last code bytes and writes them.
  void Flush() { Hand(true); }

private:
  static constexpr size_t kBlock = 8192;  // symbols a block
  static constexpr size_t kQueued = 8;    // blocks waiting before the coding loop waits

  void NewBlock() {
    if (FFree.empty()) {
      FFill.resize(kBlock);
    } else {
      FFill = std::move(FFree.back());
      FFree.pop_back();
    }
    FNext = FFill.data();
    FEnd = FNext + kBlock;
  }

  [[gnu::noinline]] void Hand(bool last) {
    FFill.resize(size_t(FNext - FFill.data()));
    std::vector<Byte> ready;
    {
      std::unique_lock lock(FLock);
      FFull.push_back(std::move(FFill));
      FClosed = last;
      FWake.notify_one();
      FSpace.wait(lock, [&] { return FDone || (!last && FFull.size() < kQueued); });
      ready.swap(FReady);
      if (FError) std::rethrow_exception(FError);
      if (!last) NewBlock();
    }
    for (size_t at = 0; at < ready.size();) {
      const Word n = Word(std::min<size_t>(ready.size() - at, 0x8000));
      Word put = 0;
      Put(ready.data() + at, n, put);
      at += n;
    }
  }

  void Run() {
    try {
      auto append = [this](const void* buffer, Word count, Word& put) {
        std::lock_guard lock(FLock);
        FReady.insert(FReady.end(), static_cast<const Byte*>(buffer), static_cast<const Byte*>(buffer) + count);
        put = count;
      };
      TBlockWriter out(append);
      TDirectCoder coder(*Tables, out);
      for (;;) {
        std::vector<std::uint32_t> block;
        {
          std::unique_lock lock(FLock);
          FWake.wait(lock, [&] { return FStop || FClosed || !FFull.empty(); });
          if (FStop) return;
          if (FFull.empty()) break;  // closed, and everything coded
          block = std::move(FFull.front());
          FFull.pop_front();
        }
        FSpace.notify_one();
        for (const std::uint32_t item : block) {
          const unsigned symbol = item & 0xFFFF;
          if (symbol < 256) {
            coder.Literal(symbol);
          } else {
            coder.Match(symbol, item >> 16);
          }
        }
        std::lock_guard lock(FLock);
        FFree.push_back(std::move(block));
      }
      coder.Flush();
    } catch (...) {
      std::lock_guard lock(FLock);
      FError = std::current_exception();
    }
    {
      std::lock_guard lock(FLock);
      FDone = true;
    }
    FSpace.notify_all();
  }

  TPutBytesProc Put;
  std::unique_ptr<TTables> Tables;  // the model's; the thread alone touches it
  std::vector<std::uint32_t> FFill;
  std::uint32_t* FNext = nullptr;
  std::uint32_t* FEnd = nullptr;

  std::mutex FLock;
  std::condition_variable FWake, FSpace;
  std::deque<std::vector<std::uint32_t>> FFull;
  std::vector<std::vector<std::uint32_t>> FFree;
  std::vector<Byte> FReady;  // code bytes not yet written
  std::exception_ptr FError;
  bool FClosed = false, FDone = false, FStop = false;
  std::thread FThread;
};

Integer EncodeShared(TGetBytesProc get, TPutBytesProc put, TEncodeThreads threads) {
  if (threads.FirstBytes == 0) return EncodeAlone<TFastDictionary>(get, put);
  // A piece's neighbours are found from the ring's worth of input before it, which the piece
  // before holds, and its start must lie past the first lap of the ring.
  constexpr unsigned kLeastPiece = 8192;
  threads.FirstBytes = std::max(threads.FirstBytes, kLeastPiece);
  threads.PieceBytes = std::max(threads.PieceBytes, kLeastPiece);
  threads.Ahead = std::max(threads.Ahead, 1u);
  const std::unique_ptr<TTables> tables = Allocate<TTables>();  // the loop's ring; the model when coded here
  TPieceSchedule schedule(get, threads);
  TPieceSchedule::TReader in{schedule};
  if (!schedule.Start()) {
    // Too short to share out: it is coded here alone, from the bytes read.
    TFastDictionary dict(tables->Ring);
    return CodeHere(*tables, in, dict, put);
  }
  TPieceSchedule::TDictionary dict(tables->Ring, schedule);
  std::optional<TCoderThread> apart;
  if (threads.CoderApart) {
    try {
      apart.emplace(put);
    } catch (const std::system_error&) {  // no thread to be had: the coder runs here
    }
  }
  if (apart) {
    const Integer consumed = EncodeAll(tables->Ring, in, dict, *apart);
    apart->Flush();
    return consumed;
  }
  return CodeHere(*tables, in, dict, put);
}

}  // namespace

}  // namespace veneer::detail
