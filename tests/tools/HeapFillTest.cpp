// What the tool prints and writes for a stored form depends on the form alone, never on what the
// heap held before: the cases run in two child processes whose allocations AddressSanitizer fills
// with different bytes, and every output of theirs must be the same. The cases are forms that
// leave pixels out (no "Data", a payload shorter than its size, a damaged container) and damaged
// variants of a small form with two images.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compression/LZRW1.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "tests/support/Processes.h"
#include "tools/Commands.h"

#if defined(__SANITIZE_ADDRESS__)
#define VENEER_HEAP_FILL_TESTABLE 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VENEER_HEAP_FILL_TESTABLE 1
#endif
#endif

namespace veneer::tools {
namespace {

namespace fs = std::filesystem;

// Set in a child: the file it writes its outputs to.
constexpr const char* kOutputVariable = "VENEER_HEAP_FILL_OUTPUT";

std::string ReadBytes(const fs::path& P) {
  std::ifstream f(P, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), {}};
}

// A "Data" value: the container of a payload announcing Width x Height and holding Pixels.
std::vector<Byte> Container(Word Width, Word Height, const std::vector<Byte>& Pixels) {
  TMemoryStream payload, out;
  const Byte header[4] = {Byte(Width), Byte(Width >> 8), Byte(Height), Byte(Height >> 8)};
  payload.WriteBuffer(header, 4);
  if (!Pixels.empty()) payload.WriteBuffer(Pixels.data(), Int64(Pixels.size()));
  payload.SetPosition(0);
  Tlzrw1 z(nullptr);
  z.SetInputStream(&payload);
  z.SetOutputStream(&out);
  z.SetCompressMode(cmGood);
  z.Compress();
  return {out.Bytes().begin(), out.Bytes().end()};
}

std::vector<Byte> Pattern(std::size_t Bytes, Byte Seed) {
  std::vector<Byte> p(Bytes);
  for (std::size_t i = 0; i < Bytes; ++i) p[i] = Byte(i * 37 + Seed + (i >> 5));
  return p;
}

std::string Hex(const std::vector<Byte>& Bytes) {
  static const char digits[] = "0123456789ABCDEF";
  std::string s;
  for (Byte b : Bytes) s += {digits[b >> 4], digits[b & 15]};
  return s;
}

// A form with an image list of the given entries (a text form's item lines each) and an image
// control showing entry 0 with its key, so that rendering shows the pixels and the key.
std::string FormWith(const std::vector<std::string>& Items) {
  std::string text = "object Form1: TForm1\n  Left = 0\n  Top = 0\n  ClientHeight = 40\n  ClientWidth = 60\n"
                     "  object Images: TDIBImageList\n    DIBImages = <";
  for (const std::string& item : Items) text += "\n      item\n" + item + "      end";
  text += ">\n  end\n"
          "  object Box: TDIBContainer\n    Left = 0\n    Top = 0\n    Width = 60\n    Height = 40\n"
          "    object Picture: TDIBImage\n      Left = 4\n      Top = 4\n      Width = 40\n      Height = 30\n"
          "      DIBImageList = Images\n      IndexImage = 0\n      Stretch = True\n    end\n  end\nend\n";
  return text;
}

std::string Item(Word Width, Word Height, const std::vector<Byte>* Data, bool Keyed = true) {
  std::string s = "        DIB.Width = " + std::to_string(Width) + "\n        DIB.Height = " + std::to_string(Height) + "\n";
  if (Keyed) s += "        DIB.Transparent = True\n        DIB.TransparentMode = tmAuto\n";
  if (Data) s += "        DIB.Data = {" + Hex(*Data) + "}\n";
  return s;
}

std::string ToBinary(const std::string& Text) {
  TMemoryStream in, out;
  in.WriteBuffer(Text.data(), Int64(Text.size()));
  in.SetPosition(0);
  FormToBinary(in, out);
  return {reinterpret_cast<const char*>(out.Bytes().data()), out.Bytes().size()};
}

// Every case: a name and the bytes of a stored form.
std::vector<std::pair<std::string, std::string>> Cases() {
  std::vector<std::pair<std::string, std::string>> cases;
  const std::vector<Byte> full = Container(8, 6, Pattern(8 * 6 * 4, 3));
  const std::vector<Byte> other = Container(5, 3, Pattern(5 * 3 * 4, 90));
  // The size comes from the published properties; the pixels from nowhere.
  cases.emplace_back("no Data", FormWith({Item(64, 16, nullptr)}));
  // Ten of the 48 announced pixels, and a payload announcing another size than the properties.
  const std::vector<Byte> shortData = Container(8, 6, Pattern(40, 7));
  const std::vector<Byte> resized = Container(9, 9, Pattern(12, 1));
  cases.emplace_back("short payload", FormWith({Item(8, 6, &shortData), Item(8, 6, &resized)}));
  // A container whose code stream is damaged: it fails to decode.
  std::vector<Byte> damaged = full;
  for (std::size_t i = 14; i < damaged.size(); i += 3) damaged[i] ^= 0x5A;
  cases.emplace_back("damaged container", FormWith({Item(8, 6, &damaged)}));

  // Damaged variants of a sound form, as binary forms: bytes of its "Data" values changed.
  const std::string base = ToBinary(FormWith({Item(8, 6, &full), Item(5, 3, &other, false)}));
  std::vector<std::pair<std::size_t, std::size_t>> blocks;
  for (const std::vector<Byte>* data : {&full, &other}) {
    const std::string bytes(data->begin(), data->end());
    const std::size_t at = base.find(bytes);
    if (at != std::string::npos) blocks.emplace_back(at, bytes.size());
  }
  cases.emplace_back("sound form", base);
  std::mt19937 random(31);
  for (int v = 0; v < 200 && !blocks.empty(); ++v) {
    std::string variant = base;
    const auto [at, size] = blocks[std::size_t(v) % blocks.size()];
    for (int flips = 1 + int(random() % 3); flips > 0; --flips)
      variant[at + random() % size] ^= char(1u << (random() % 8));
    cases.emplace_back("variant " + std::to_string(v), variant);
  }
  return cases;
}

// Runs the readers of the tool over every case and writes one line per case: its name and a hash
// of every exit code, message and file the commands gave.
void RunCases(const fs::path& Output) {
  const fs::path dir = Output.parent_path() / ("cases-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  std::ofstream results(Output);
  for (const auto& [name, bytes] : Cases()) {
    const fs::path form = dir / "form.dfm";
    std::ofstream(form, std::ios::binary) << bytes;
    std::string seen;
    const auto veneer = [&](std::vector<std::string> args) {
      std::ostringstream out, err;
      seen += std::to_string(Run(args, out, err)) + '\n' + out.str() + '\n' + err.str() + '\n';
    };
    veneer({"images", form.string()});
    veneer({"palette", form.string()});
    fs::remove_all(dir / "png");
    veneer({"images", "extract", form.string(), (dir / "png").string()});
    std::vector<fs::path> pngs;
    if (fs::exists(dir / "png"))
      for (const auto& e : fs::directory_iterator(dir / "png")) pngs.push_back(e.path());
    std::sort(pngs.begin(), pngs.end());
    for (const fs::path& p : pngs) seen += p.filename().string() + ReadBytes(p);
    fs::remove(dir / "window.png");
    veneer({"render", form.string(), (dir / "window.png").string(), "--client"});
    seen += ReadBytes(dir / "window.png");
    results << name << '\t' << std::hash<std::string>{}(seen) << '\n';
  }
  fs::remove_all(dir);
}

std::map<std::string, std::string> ReadResults(const fs::path& P) {
  std::map<std::string, std::string> results;
  std::ifstream f(P);
  for (std::string line; std::getline(f, line);) {
    const std::size_t tab = line.find('\t');
    if (tab != std::string::npos) results[line.substr(0, tab)] = line.substr(tab + 1);
  }
  return results;
}

TEST(HeapFill, ReadersGiveTheSameOutputWhateverTheHeapHeld) {
  if (const char* output = std::getenv(kOutputVariable)) {
    RunCases(output);
    return;
  }
#ifndef VENEER_HEAP_FILL_TESTABLE
  GTEST_SKIP() << "needs AddressSanitizer, which fills new allocations with a chosen byte";
#else
  const fs::path dir = testing::WorkDir("veneer-heap-fill-");
  const std::string self = fs::read_symlink("/proc/self/exe").string();
  const char* inherited = std::getenv("ASAN_OPTIONS");
  std::map<std::string, std::string> runs[2];
  for (int fill : {0, 1}) {
    const fs::path output = dir / ("fill-" + std::to_string(fill) + ".txt");
    // max_malloc_fill_size: every byte of every block, not only the first 4 KiB.
    const std::string options = std::string(inherited ? inherited : "") + (inherited ? ":" : "") +
                                "malloc_fill_byte=" + std::to_string(fill ? 0xA5 : 0x00) +
                                ":max_malloc_fill_size=1073741824";
    testing::TProcess child({self, "--gtest_filter=HeapFill.ReadersGiveTheSameOutputWhateverTheHeapHeld"},
                            {"ASAN_OPTIONS=" + options, std::string(kOutputVariable) + "=" + output.string(),
                             "VENEER_DISPLAY=headless"},
                            dir / ("child-" + std::to_string(fill) + ".log"));
    ASSERT_EQ(child.Wait(std::chrono::minutes(5)), 0)
        << testing::ReadFile(dir / ("child-" + std::to_string(fill) + ".log.err"));
    runs[fill] = ReadResults(output);
  }
  ASSERT_EQ(runs[0].size(), Cases().size());
  std::vector<std::string> differing;
  for (const auto& [name, hash] : runs[0])
    if (runs[1][name] != hash) differing.push_back(name);
  EXPECT_TRUE(differing.empty()) << differing.size() << " cases differ, the first: " << differing.front();
  fs::remove_all(dir);
#endif
}

}  // namespace
}  // namespace veneer::tools
