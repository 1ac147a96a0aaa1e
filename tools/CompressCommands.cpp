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

// Opens an input file. A folder opens like a file on this system and then reads as an error,
// which the commands would report as damaged or oversized data; name the real fault instead.
std::unique_ptr<TFileStream> OpenInput(const std::string& name) {
  std::error_code ec;
  if (std::filesystem::is_directory(name, ec)) throw EFOpenError("Cannot open file \"" + name + "\". It is a folder");
  return std::make_unique<TFileStream>(name, fmOpenRead);
}

Cardinal ReadLE32(const Byte* p) {
  return Cardinal(p[0]) | Cardinal(p[1]) << 8 | Cardinal(p[2]) << 16 | Cardinal(p[3]) << 24;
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

  const std::unique_ptr<TFileStream> file = OpenInput(files[0]);
  TFileStream& input = *file;
  const Int64 size = input.Size();
  Integer total = 0;
  Cardinal tag = 0;
  {
    TProgressBar bar(err, size > kProgressMinSize && ErrorIsTerminal());
    WriteFileAtomically(files[1], [&](TStream& output) {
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
  out << files[0] << ": " << size << " bytes -> " << total << " bytes (" << MethodName(tag) << ")\n";
  return 0;
}

int DecompressCommand(Args args, std::ostream& out, std::ostream& err) {
  const char* usage = "veneer decompress IN OUT";
  if (args.size() != 2 || args[0].starts_with('-') || args[1].starts_with('-')) return Usage(err, usage);
  const std::unique_ptr<TFileStream> file = OpenInput(args[0]);
  TFileStream& input = *file;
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
    WriteFileAtomically(args[1], [&](TStream& output) {
      Tlzrw1 z(nullptr);
      z.SetInputStream(&input);
      z.SetOutputStream(&output);
      z.SetOnProgress(bar.Event());
      written = z.Decompress();
    });
  }
  out << args[0] << ": " << size << " bytes -> " << written << " bytes\n";
  return 0;
}

int InspectCommand(Args args, std::ostream& out, std::ostream& err) {
  const char* usage = "veneer inspect IN";
  if (args.size() != 1 || args[0].starts_with('-')) return Usage(err, usage);
  const std::unique_ptr<TFileStream> file = OpenInput(args[0]);
  TFileStream& input = *file;
  const Int64 fileSize = input.Size();
  Byte header[TLzrw1Header::Size] = {};
  const Int64 got = input.Read(header, TLzrw1Header::Size);
  const Cardinal tag = ReadLE32(header);
  const char* method = MethodName(tag);
  if (method == nullptr) {
    err << "veneer: " << args[0] << ": not a compressed container (unknown method tag)\n";
    return 1;
  }
  if (got != TLzrw1Header::Size) {
    err << "veneer: " << args[0] << ": the header is cut short\n";
    return 1;
  }
  const Cardinal original = ReadLE32(header + 4), total = ReadLE32(header + 8);
  out << "method         " << method << "\n";
  out << "original size  " << original << "\n";
  out << "total size     ";
  if (total == TLzrw1Header::Unfinished)
    out << "unfinished (0xFFFFFFFF)";
  else
    out << total;
  out << " (file " << fileSize << " bytes)\n";
  if (tag == TLzrw1Header::TagLZH) {
    if (total != TLzrw1Header::Unfinished && Int64(total) != fileSize) {
      err << "veneer: " << args[0] << ": the total size differs from the file size\n";
      return 1;
    }
    return 0;
  }

  // LZRW1/KH: list the blocks as Decompress would walk them.
  TLZR lzr;
  std::vector<Byte> block(TLZR::BlockSize + 16), expanded(TLZR::BlockSize + 16);
  out << "blocks\n       #      offset  length  kind        expands to\n";
  Int64 offset = TLzrw1Header::Size, sum = 0;
  std::string problem;
  for (Integer index = 0;; ++index) {
    Byte lengthBytes[2];
    if (input.Read(lengthBytes, 2) != 2) {
      problem = "block " + std::to_string(index) + " has no length";
      break;
    }
    const Integer length = lengthBytes[0] | lengthBytes[1] << 8;
    if (length > TLZR::BlockSize + 1) {
      problem = "block " + std::to_string(index) + " is longer than 32769 bytes";
      break;
    }
    if (input.Read(block.data(), length) != length) {
      problem = "block " + std::to_string(index) + " is cut short";
      break;
    }
    const Word n = lzr.DecompressBlock({block.data(), size_t(length)}, expanded);
    const char* kind = length <= 1 ? "empty" : block[0] == 0x80 ? "stored" : "compressed";
    out << std::setw(8) << index << std::setw(12) << offset << std::setw(8) << length << "  "
        << std::left << std::setw(12) << kind << std::right;
    if (n == TLZR::BlockDamaged) {
      out << "damaged\n";
      problem = "block " + std::to_string(index) + " is damaged";
      break;
    }
    out << n << "\n";
    sum += n;
    offset += 2 + length;
    if (n != TLZR::BlockSize) break;
  }
  if (problem.empty() && sum != Int64(original))
    problem = "the blocks expand to " + std::to_string(sum) + " bytes, not " + std::to_string(original);
  if (!problem.empty()) {
    err << "veneer: " << args[0] << ": " << problem << "\n";
    return 1;
  }
  return 0;
}

}  // namespace veneer::tools
