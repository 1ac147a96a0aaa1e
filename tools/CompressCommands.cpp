// veneer compress / decompress / inspect: the compressed stream container on files.

#include <algorithm>
#include <charconv>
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

int Usage(std::ostream& err, const char* usage) {
  err << "usage: " << usage << "\n";
  return 2;
}

std::optional<Integer> ParseInteger(const std::string& s) {
  Integer v = 0;
  const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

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
  std::vector<Byte> buffer(4096);
  auto get = [&](void* to, Word count, Word& got) {
    const Int64 n = std::min<Int64>({Int64(count), codeLength - delivered, Int64(buffer.size())});
    got = Word(n > 0 ? input.Read(to, n) : 0);
    delivered += got;
  };
  auto put = [&](const void*, Word count, Word& done) {
    written += count;
    done = count;
  };
  try {
    TLZH lzh;
    lzh.Decode(Integer(std::min<Cardinal>(original, 0x7FFFFFFF)), get, put);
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
    const std::string name = "block " + std::to_string(index);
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

// What is wrong with the container that input holds (read from its start), "" when nothing is.
// With a listing, the header and, for LZRW1/KH, the blocks are described on it.
std::string ContainerProblem(TStream& input, std::ostream* listing) {
  input.Seek(0, soBeginning);
  const Int64 fileSize = input.Size();
  Byte header[TLzrw1Header::Size] = {};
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
  }
  if (tag == TLzrw1Header::TagLZRW1) return Lzrw1Problem(input, original, listing);
  if (total == TLzrw1Header::Unfinished)
    return "the total size says unfinished (0xFFFFFFFF): the compression never completed";
  if (Int64(total) != fileSize) return "the total size differs from the file size";
  return LzhProblem(input, Int64(total) - TLzrw1Header::Size, original);
}

}  // namespace

int CompressCommand(Args args, std::ostream& out, std::ostream& err) {
  const char* usage = "veneer compress [--method good|fast|auto] [--threshold N] IN OUT";
  TCompressMode mode = cmGood;
  std::optional<Integer> threshold;
  std::vector<std::string> files;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--method" || a == "--threshold") {
      if (i + 1 == args.size()) return Usage(err, usage);
      const std::string& v = args[++i];
      if (a == "--method") {
        if (v == "good") mode = cmGood;
        else if (v == "fast") mode = cmFast;
        else if (v == "auto") mode = cmAuto;
        else {
          err << "veneer: unknown method '" << v << "' (good, fast or auto)\n";
          return 2;
        }
      } else {
        threshold = ParseInteger(v);
        if (!threshold || *threshold < 0) {
          err << "veneer: the threshold must be a whole percentage, not '" << v << "'\n";
          return 2;
        }
      }
    } else if (a.size() > 1 && a[0] == '-') {
      err << "veneer: unknown option '" << a << "'\n";
      return Usage(err, usage);
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 2) return Usage(err, usage);
  if (threshold && mode != cmAuto) {
    err << "veneer: --threshold applies only to --method auto\n";
    return 2;
  }

  const std::unique_ptr<TStream> file = OpenInput(files[0]);
  TStream& input = *file;
  const Int64 size = input.Size();
  Integer total = 0;
  Cardinal tag = 0;
  {
    TProgressBar bar(err, size > kProgressMinSize && ErrorIsTerminal());
    WriteOutput(files[1], out, [&](TStream& output) {
      Tlzrw1 z(nullptr);
      z.SetInputStream(&input);
      z.SetOutputStream(&output);
      z.SetCompressMode(mode);
      if (threshold) z.SetThreshold(*threshold);
      z.SetOnProgress(bar.Event());
      total = z.Compress();
      tag = z.Header().Tag;
    });
  }
  // With the container on standard output, the summary goes to standard error.
  (IsStandardStream(files[1]) ? err : out) << files[0] << ": " << size << " bytes -> " << total << " bytes ("
                                           << MethodName(tag) << ")\n";
  return 0;
}

int DecompressCommand(Args args, std::ostream& out, std::ostream& err) {
  const char* usage = "veneer decompress IN OUT";
  auto isOption = [](const std::string& a) { return a.size() > 1 && a[0] == '-'; };
  if (args.size() != 2 || isOption(args[0]) || isOption(args[1])) return Usage(err, usage);
  const std::unique_ptr<TStream> file = OpenInput(args[0]);
  TStream& input = *file;
  const Int64 size = input.Size();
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
      WriteOutput(args[1], out, [&](TStream& output) {
        Tlzrw1 z(nullptr);
        z.SetInputStream(&input);
        z.SetOutputStream(&output);
        z.SetOnProgress(bar.Event());
        written = z.Decompress();
      });
    } catch (const ELzrw1Exception& e) {
      // The fixed message says what failed; the file and the cause say where and why.
      const std::string problem = ContainerProblem(input, nullptr);
      throw ELzrw1Exception(args[0] + ": " + e.Message() + (problem.empty() ? "" : " (" + problem + ")"));
    }
  }
  (IsStandardStream(args[1]) ? err : out) << args[0] << ": " << size << " bytes -> " << written << " bytes\n";
  return 0;
}

int InspectCommand(Args args, std::ostream& out, std::ostream& err) {
  const char* usage = "veneer inspect IN";
  if (args.size() != 1 || (args[0].size() > 1 && args[0][0] == '-')) return Usage(err, usage);
  const std::unique_ptr<TStream> file = OpenInput(args[0]);
  const std::string problem = ContainerProblem(*file, &out);
  if (!problem.empty()) {
    err << "veneer: " << args[0] << ": " << problem << "\n";
    return 1;
  }
  return 0;
}

}  // namespace veneer::tools
