// veneer compress / decompress / inspect: the compressed stream container on files.

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <memory>
#include <iomanip>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "compression/LZH.h"
#include "compression/LZRW1.h"
#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "tools/Commands.h"

namespace veneer::tools {

namespace {

constexpr Int64 kProgressMinSize = 4 << 20;  // smaller inputs finish before a bar is worth drawing
constexpr size_t kInspectChunk = 64 << 10;  // how much of a code stream inspect reads at a time

/// What inspect says of every LZRW1/KH container: the format cannot show damage inside a block.
constexpr const char* kNoChecksum = "LZRW1/KH carries no checksum: damage inside a block cannot be detected";

// Draws "[#####.....]  50%" on a terminal, redrawn only when the percentage changes.
class TProgressBar {
public:
  TProgressBar(std::ostream& err, bool enabled) : FErr(err), FEnabled(enabled) {}
  ~TProgressBar() {
    if (FLast >= 0) FErr << "\n";
  }
  TProgressEvent Event() {
    if (!FEnabled) return {};
    return [this](TObject*, Byte percent) { Draw(percent); };
  }

private:
  void Draw(int percent) {
    if (percent == FLast) return;
    FLast = percent;
    constexpr int kWidth = 40;
    const int filled = percent * kWidth / 100;
    FErr << "\r[" << std::string(size_t(filled), '#') << std::string(size_t(kWidth - filled), '.') << "] "
         << std::setw(3) << percent << "%" << std::flush;
  }
  std::ostream& FErr;
  bool FEnabled;
  int FLast = -1;
};

const char* MethodName(Cardinal tag) {
  if (tag == TLzrw1Header::TagLZH) return "LZH";
  if (tag == TLzrw1Header::TagLZRW1) return "LZRW1/KH";
  return nullptr;
}

// Opens an input file, or standard input ("-") read whole: the container needs a stream it
// can measure and seek.
std::unique_ptr<TStream> OpenInput(const std::string& name) {
  if (!IsStandardStream(name)) return std::make_unique<TFileStream>(name, fmOpenRead);
  auto memory = std::make_unique<TMemoryStream>();
  LoadInput(name, *memory);
  return memory;
}

Cardinal ReadLE32(const Byte* p) {
  return Cardinal(p[0]) | Cardinal(p[1]) << 8 | Cardinal(p[2]) << 16 | Cardinal(p[3]) << 24;
}

// Decodes an LZH code stream of codeLength bytes (input at its first byte) and names the first
// problem. An intact stream ends with its last symbol: the decoder must have asked for every code
// byte (it reads ahead, never behind), written exactly the original size, and not run out of
// bits. A damaged stream has no checksum, but the damage shifts where symbols start, so it shows
// as one of those.
std::string LzhProblem(TStream& input, Int64 codeLength, Cardinal original) {
  Int64 delivered = 0, written = 0;
  // The decoder asks for one byte at a time; the stream is read in chunks, never past the code.
  std::vector<Byte> buffer(kInspectChunk);
  size_t at = 0, end = 0;
  Int64 fetched = 0;
  auto get = [&](void* to, Word count, Word& got) {
    got = 0;
    if (count == 0) return;
    if (at == end) {
      const Int64 want = std::min<Int64>(codeLength - fetched, Int64(buffer.size()));
      const Int64 n = want > 0 ? input.Read(buffer.data(), want) : 0;
      if (n <= 0) return;
      fetched += n;
      at = 0;
      end = size_t(n);
    }
    const size_t n = std::min<size_t>(count, end - at);
    std::memcpy(to, buffer.data() + at, n);
    at += n;
    got = Word(n);
    delivered += got;
  };
  auto put = [&](const void*, Word count, Word& done) {
    written += count;
    done = count;
  };
  try {
    // The step-by-step decoder asks for each code byte only as its bits are needed (Decode reads
    // blocks ahead), so the bytes asked for show where the last symbol ended.
    TLZH lzh;
    lzh.DecodePlain(Integer(std::min<Cardinal>(original, 0x7FFFFFFF)), get, put);
  } catch (const Exception& e) {
    return "the code stream cannot be decoded (" + e.Message() + ")";
  }
  if (written < Int64(original))
    return "the code stream ends after " + std::to_string(written) + " of " + std::to_string(original) +
           " bytes (cut short or damaged)";
  if (written > Int64(original))
    return "the last match runs " + std::to_string(written - Int64(original)) +
           " bytes past the original size (damaged)";
  if (original > 0 && delivered < codeLength)
    return "the code stream goes on past the last symbol (damaged)";
  return {};
}

// Walks the blocks of an LZRW1/KH container (input after the header) as Decompress would, and
// names the first problem; with a listing, each block is described on it.
std::string Lzrw1Problem(TStream& input, Cardinal original, std::ostream* listing) {
  TLZR lzr;
  std::vector<Byte> block(TLZR::BlockSize + 16), expanded(TLZR::BlockSize + 16);
  if (listing) *listing << "blocks\n       #      offset  length  kind        expands to\n";
  Int64 offset = TLzrw1Header::Size, sum = 0;
  for (Integer index = 0;; ++index) {
    const std::string name = "block " + std::to_string(index) + " at offset " + std::to_string(offset);
    Byte lengthBytes[2];
    if (input.Read(lengthBytes, 2) != 2) return name + " has no length";
    const Integer length = lengthBytes[0] | lengthBytes[1] << 8;
    if (length > TLZR::BlockSize + 1) return name + " is longer than 32769 bytes";
    if (input.Read(block.data(), length) != length) return name + " is cut short";
    const Word n = lzr.DecompressBlock({block.data(), size_t(length)}, expanded);
    const char* kind = length <= 1 ? "empty" : block[0] == 0x80 ? "stored" : "compressed";
    if (listing)
      *listing << std::setw(8) << index << std::setw(12) << offset << std::setw(8) << length << "  " << std::left
               << std::setw(12) << kind << std::right;
    if (n == TLZR::BlockDamaged) {
      if (listing) *listing << "damaged\n";
      return name + " is damaged";
    }
    if (listing) *listing << n << "\n";
    sum += n;
    offset += 2 + length;
    if (n != TLZR::BlockSize) break;
  }
  if (sum != Int64(original))
    return "the blocks expand to " + std::to_string(sum) + " bytes, not " + std::to_string(original);
  return {};
}

// What is wrong with the container's header and its place in the file (input read from its
// start), "" when nothing is; the header is left in Header. With a listing, the header is
// described on it.
std::string HeaderProblem(TStream& input, Byte (&header)[TLzrw1Header::Size], std::ostream* listing) {
  input.Seek(0, soBeginning);
  const Int64 fileSize = input.Size();
  std::memset(header, 0, sizeof header);
  const Int64 got = input.Read(header, TLzrw1Header::Size);
  const Cardinal tag = ReadLE32(header);
  const char* method = MethodName(tag);
  if (method == nullptr) return "not a compressed container (unknown method tag)";
  if (got != TLzrw1Header::Size) return "the header is cut short";
  const Cardinal original = ReadLE32(header + 4), total = ReadLE32(header + 8);
  if (listing) {
    *listing << "method         " << method << "\n";
    *listing << "original size  " << original << "\n";
    *listing << "total size     ";
    if (total == TLzrw1Header::Unfinished)
      *listing << "unfinished (0xFFFFFFFF)";
    else
      *listing << total;
    *listing << " (file " << fileSize << " bytes)\n";
    if (tag == TLzrw1Header::TagLZRW1) *listing << kNoChecksum << "\n";
  }
  // The blocks of LZRW1/KH carry their own lengths; its reader does not use the total size.
  if (tag == TLzrw1Header::TagLZRW1) return {};
  if (total == TLzrw1Header::Unfinished)
    return "the total size says unfinished (0xFFFFFFFF): the compression never completed";
  if (Int64(total) != fileSize) return "the total size differs from the file size";
  return {};
}

int Compress(const std::string& In, const std::string& Out, TCompressMode Mode, std::optional<Integer> Threshold,
             std::ostream& out, std::ostream& err) {
  const std::unique_ptr<TStream> file = OpenInput(In);
  TStream& input = *file;
  const Int64 size = input.Size();
  Integer total = 0;
  Cardinal tag = 0;
  {
    TProgressBar bar(err, size > kProgressMinSize && ErrorIsTerminal());
    WriteOutput(Out, out, [&](TStream& output) {
      Tlzrw1 z(nullptr);
      z.SetInputStream(&input);
      z.SetOutputStream(&output);
      z.SetCompressMode(Mode);
      if (Threshold) z.SetThreshold(*Threshold);
      z.SetOnProgress(bar.Event());
      total = z.Compress();
      tag = z.Header().Tag;
    });
  }
  // With the container on standard output, the summary goes to standard error.
  (IsStandardStream(Out) ? err : out) << In << ": " << size << " bytes -> " << total << " bytes (" << MethodName(tag)
                                      << ")\n";
  return 0;
}

int Decompress(const std::string& In, const std::string& Out, std::ostream& out, std::ostream& err) {
  const std::unique_ptr<TStream> file = OpenInput(In);
  TStream& input = *file;
  const Int64 size = input.Size();
  // What inspect finds in the header is refused before anything is decoded; the reader makes
  // the checks of the data itself.
  {
    Byte header[TLzrw1Header::Size];
    const std::string problem = HeaderProblem(input, header, nullptr);
    const bool container = MethodName(ReadLE32(header)) != nullptr;
    input.Seek(0, soBeginning);
    if (!problem.empty() && container) throw ELzrw1Exception(In + ": " + problem);
  }
  // The work grows with the bytes to write as much as with the bytes to read, so a small
  // container that announces a large original gets a bar too.
  Byte header[TLzrw1Header::Size] = {};
  const bool whole = input.Read(header, TLzrw1Header::Size) == TLzrw1Header::Size;
  input.Seek(0, soBeginning);
  const Int64 work = std::max<Int64>(size, whole && MethodName(ReadLE32(header)) ? ReadLE32(header + 4) : 0);
  Integer written = 0;
  {
    TProgressBar bar(err, work > kProgressMinSize && ErrorIsTerminal());
    try {
      WriteOutput(Out, out, [&](TStream& output) {
        Tlzrw1 z(nullptr);
        z.SetInputStream(&input);
        z.SetOutputStream(&output);
        z.SetOnProgress(bar.Event());
        written = z.Decompress();
      });
    } catch (const ELzrw1Exception& e) {
      // The fixed message says what failed; the file and the cause say where and why.
      const std::string problem = ContainerProblem(input, nullptr);
      throw ELzrw1Exception(In + ": " + e.Message() + (problem.empty() ? "" : " (" + problem + ")"));
    }
  }
  (IsStandardStream(Out) ? err : out) << In << ": " << size << " bytes -> " << written << " bytes\n";
  return 0;
}

int Inspect(const std::string& In, std::ostream& out, std::ostream& err) {
  const std::unique_ptr<TStream> file = OpenInput(In);
  const std::string problem = ContainerProblem(*file, &out);
  if (!problem.empty()) {
    err << "veneer: " << In << ": " << problem << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

std::string ContainerProblem(TStream& input, std::ostream* listing) {
  Byte header[TLzrw1Header::Size];
  if (std::string problem = HeaderProblem(input, header, listing); !problem.empty()) return problem;
  const Cardinal original = ReadLE32(header + 4), total = ReadLE32(header + 8);
  if (ReadLE32(header) == TLzrw1Header::TagLZRW1) return Lzrw1Problem(input, original, listing);
  return LzhProblem(input, Int64(total) - TLzrw1Header::Size, original);
}

int CompressCommand(Args args, std::ostream& out, std::ostream& err) {
  const auto line = ToolCommandLine("compress", "compress a file into a container");
  CLI::App& app = line->App();
  std::string method = "good", in, outPath;
  Integer threshold = 40;
  cli::AddChoice(app, "--method", method, {"good", "fast", "auto"},
                 "good: LZH (the default), fast: LZRW1/KH, auto: chosen by sampling");
  CLI::Option* thresholdOption = cli::AddNumber(
      app, "--threshold", threshold, 0, 101,
      "with --method auto: the percentage two sampled blocks must shrink below for LZRW1/KH (default 40; 101 always "
      "takes it)");
  app.add_option("IN", in, "the file to compress")->required();
  app.add_option("OUT", outPath, "the container to write")->required();
  return line->Run(args, out, err, [&] {
    const bool given = thresholdOption->count() > 0;
    if (given && method != "auto") throw cli::EUsageError("--threshold applies only to --method auto");
    const TCompressMode mode = method == "fast" ? cmFast : method == "auto" ? cmAuto : cmGood;
    return Compress(in, outPath, mode, given ? std::optional<Integer>(threshold) : std::nullopt, out, err);
  });
}

int DecompressCommand(Args args, std::ostream& out, std::ostream& err) {
  const auto line = ToolCommandLine("decompress", "expand a container");
  std::string in, outPath;
  line->App().add_option("IN", in, "the container")->required();
  line->App().add_option("OUT", outPath, "the file to write")->required();
  return line->Run(args, out, err, [&] { return Decompress(in, outPath, out, err); });
}

int InspectCommand(Args args, std::ostream& out, std::ostream& err) {
  const auto line = ToolCommandLine("inspect", "describe a container and check it");
  std::string in;
  line->App().add_option("IN", in, "the container")->required();
  return line->Run(args, out, err, [&] { return Inspect(in, out, err); });
}

}  // namespace veneer::tools
