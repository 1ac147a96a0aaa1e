/*
 * Runs the compress, decompress and inspect commands inside the test process and checks their exit
 * codes, their messages and the files they leave behind. The fixture gives a test its own folder
 * and keeps the output of the latest command, which has to be read before the next one runs. Many
 * tests make a good container with compress, change bytes in a copy and expect inspect and
 * decompress to refuse it for the same reason. Where signals or a terminal matter, the command
 * runs in a forked child instead, and one test calls ContainerProblem directly to count its reads.
 */
#include <gtest/gtest.h>
#ifndef _WIN32
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <csignal>
#include <filesystem>
#include <iostream>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <iterator>
#include <algorithm>
#include <vector>

#include "support/SampleData.h"
#include "platform/core/Stream.h"
#include "tools/Commands.h"

namespace veneer::tools {
namespace {

namespace fs = std::filesystem;
using sample::Bytes;

// Holds the folder and the captured output of a test. Tests count the files in the folder to
// notice leftovers, so a test that adds a file has to adjust the number it expects.
class CompressCommands : public ::testing::Test {
protected:
  void SetUp() override {
    FDir = fs::temp_directory_path() /
           ("veneer-compress-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Removes what an earlier run under the same name may have left, which would otherwise upset
    // the file counts.
    fs::remove_all(FDir);
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }

  std::string Path(const std::string& name) const { return (FDir / name).string(); }
  void WriteFile(const std::string& name, const Bytes& b) const {
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  // A file that cannot be opened reads as empty bytes, without an error.
  Bytes ReadFile(const std::string& name) const {
    std::ifstream f(Path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
  }
  // Both streams are emptied first, so FOut and FErr hold the latest run alone.
  int Veneer(std::vector<std::string> args) {
    FOut.str("");
    FErr.str("");
    return tools::Run(args, FOut, FErr);
  }
  // Files in the folder, temporary ones included.
  size_t FileCount() const { return size_t(std::distance(fs::directory_iterator(FDir), fs::directory_iterator())); }

  fs::path FDir;
  std::ostringstream FOut, FErr;
};

TEST_F(CompressCommands, CompressAndDecompressRoundTripWithEveryMethod) {
  WriteFile("image.raw", sample::ImagePayload(200, 180));
  WriteFile("repetitive.raw", sample::Repetitive(150000));
  WriteFile("random.raw", sample::Random(150000));
  // With auto, the fast method is kept when the data shrinks below the threshold percentage, and
  // LZH is used otherwise. The last two rows sit at the ends of the range: nothing shrinks below 0
  // %, so even repetitive data goes to LZH, while 101 lets random data stay with LZRW1/KH.
  struct Case {
    std::vector<std::string> options;
    const char* input;
    const char* method;
  };
  const Case cases[] = {
      {{}, "image.raw", "LZH"},
      {{"--method", "good"}, "image.raw", "LZH"},
      {{"--method", "fast"}, "image.raw", "LZRW1/KH"},
      {{"--method", "auto"}, "repetitive.raw", "LZRW1/KH"},
      {{"--method", "auto"}, "random.raw", "LZH"},
      {{"--method", "auto", "--threshold", "0"}, "repetitive.raw", "LZH"},
      {{"--threshold", "101", "--method", "auto"}, "random.raw", "LZRW1/KH"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.input) + " " + c.method);
    std::vector<std::string> args{"compress"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.insert(args.end(), {Path(c.input), Path("packed.lz")});
    ASSERT_EQ(Veneer(args), 0) << FErr.str();
    EXPECT_NE(FOut.str().find(std::string("(") + c.method + ")"), std::string::npos) << FOut.str();
    ASSERT_EQ(Veneer({"decompress", Path("packed.lz"), Path("back.raw")}), 0) << FErr.str();
    EXPECT_TRUE(ReadFile("back.raw") == ReadFile(c.input));
    ASSERT_EQ(Veneer({"inspect", Path("packed.lz")}), 0) << FErr.str();
    // The method is read back from the container itself, not just from what compress claimed
    // above.
    EXPECT_NE(FOut.str().find(std::string("method         ") + c.method), std::string::npos) << FOut.str();
    EXPECT_NE(FOut.str().find("original size  " + std::to_string(ReadFile(c.input).size())), std::string::npos);
  }
  // Three inputs, packed.lz and back.raw; the last two are overwritten in each round.
  EXPECT_EQ(FileCount(), 5u) << "no temporary files are left behind";
}

TEST_F(CompressCommands, InspectListsTheBlocksOfAFastContainer) {
  // Exactly two blocks of 32768 bytes, the case in which the data ends on a block boundary. The
  // listing then has blocks 0 and 1 and an empty block 2, with block 0 at offset 12, right after
  // the header.
  WriteFile("in.txt", sample::Text(65536));
  ASSERT_EQ(Veneer({"compress", "--method", "fast", Path("in.txt"), Path("in.lz")}), 0);
  ASSERT_EQ(Veneer({"inspect", Path("in.lz")}), 0) << FErr.str();
  const std::string listing = FOut.str();
  EXPECT_NE(listing.find("       0          12"), std::string::npos) << listing;
  EXPECT_NE(listing.find("compressed  32768"), std::string::npos) << listing;
  EXPECT_NE(listing.find("       2"), std::string::npos) << listing;
  EXPECT_NE(listing.find("       1  empty       0"), std::string::npos) << listing;
}

TEST_F(CompressCommands, BadInputGetsAClearMessageAndLeavesTheOutputAlone) {
  WriteFile("text.txt", sample::Text(5000));
  // Stands for a file the user already has: its four bytes must survive each of the failing
  // commands below.
  WriteFile("existing.out", {'k', 'e', 'e', 'p'});
  ASSERT_EQ(Veneer({"compress", "--method", "fast", Path("text.txt"), Path("good.lz")}), 0);
  Bytes damaged = ReadFile("good.lz");
  damaged[14] ^= 0xFF;  // the first block's flag and control word
  damaged[15] ^= 0xFF;
  WriteFile("damaged.lz", damaged);
  Bytes truncated = ReadFile("good.lz");
  // The 5000 bytes fit in one block, so losing the last 7 cuts block 0 short.
  truncated.resize(truncated.size() - 7);
  WriteFile("truncated.lz", truncated);

  // Exit code 2 marks a command line that is wrong in itself, such as a missing argument or a bad
  // option value, and 1 a command that was understood but failed on its files. damaged.lz appears
  // twice with decompress to check two parts of its message.
  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {{"compress", Path("text.txt")}, 2, "usage: veneer compress"},
      {{"compress", "--method", "best", Path("text.txt"), Path("existing.out")}, 2, "--method: 'best' is not one of good|fast|auto"},
      {{"compress", "--method", "auto", "--threshold", "40%", Path("text.txt"), Path("existing.out")}, 2,
       "--threshold: '40%' is not a whole number"},
      {{"compress", "--method", "auto", "--threshold", "500", Path("text.txt"), Path("existing.out")}, 2,
       "--threshold: 500 is out of range (0..101)"},
      {{"compress", "--method", "auto", "--threshold", "0x10", Path("text.txt"), Path("existing.out")}, 2,
       "--threshold: '0x10' is not a whole number"},
      {{"compress", "--method"}, 2, "usage"},
      {{"compress", Path("missing.txt"), Path("existing.out")}, 1, "Cannot open file"},
      {{"decompress", Path("text.txt"), Path("existing.out")}, 1, "input stream contains no valid header"},
      {{"decompress", Path("damaged.lz"), Path("existing.out")}, 1, "Original and compressed sizes do not match"},
      {{"decompress", Path("truncated.lz"), Path("existing.out")}, 1,
       "truncated.lz: Lzrw1 : Error reading from input stream ! (block 0 at offset 12 is cut short)"},
      {{"decompress", Path("damaged.lz"), Path("existing.out")}, 1, "damaged.lz: Lzrw1 (decompression LZRW1/KH)"},
      {{"compress", Path("text.txt"), FDir.string()}, 1, "It is a folder"},
      {{"decompress", Path("good.lz"), FDir.string()}, 1, "It is a folder"},
      {{"compress", "--threshold", "30", Path("text.txt"), Path("existing.out")}, 2,
       "--threshold applies only to --method auto"},
      {{"compress", "--method", "fast", "--threshold", "30", Path("text.txt"), Path("existing.out")}, 2,
       "--threshold applies only to --method auto"},
      {{"decompress", Path("good.lz")}, 2, "usage: veneer decompress"},
      {{"inspect", Path("text.txt")}, 1, "not a compressed container"},
      {{"inspect", Path("truncated.lz")}, 1, "block 0 at offset 12 is cut short"},
      {{"inspect"}, 2, "usage: veneer inspect"},
      {{"compress", FDir.string(), Path("existing.out")}, 1, "It is a folder"},
      {{"decompress", FDir.string(), Path("existing.out")}, 1, "It is a folder"},
      {{"inspect", FDir.string()}, 1, "It is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.message);
    EXPECT_EQ(Veneer(c.args), c.exitCode);
    EXPECT_NE(FErr.str().find(c.message), std::string::npos) << FErr.str();
    // Holds also for decompress on damaged data, where the problem lies beyond the header: a
    // partial result must not replace the old file.
    EXPECT_EQ(ReadFile("existing.out"), (Bytes{'k', 'e', 'e', 'p'}));
  }
  // text.txt, existing.out, good.lz, damaged.lz and truncated.lz.
  EXPECT_EQ(FileCount(), 5u) << "no temporary files are left behind";
}

TEST_F(CompressCommands, InspectDecodesAnLzhContainerAndNamesItsFirstProblem) {
  WriteFile("in.raw", sample::ImagePayload(120, 90));
  ASSERT_EQ(Veneer({"compress", Path("in.raw"), Path("good.lz")}), 0) << FErr.str();
  const Bytes good = ReadFile("good.lz");
  // The steps below need this length. At 601 bytes the loop advances by (601 - 28) / 40 = 14
  // bytes; under 68 bytes the step would be 0 and the loop would not end.
  ASSERT_GT(good.size(), 600u);
  ASSERT_EQ(Veneer({"inspect", Path("good.lz")}), 0) << FErr.str();

  // A zeroed range keeps the header intact; decoding shows the damage wherever it is.
  for (size_t at = 12; at + 16 <= good.size(); at += (good.size() - 28) / 40) {
    SCOPED_TRACE(at);
    Bytes zeroed = good;
    bool changed = false;
    // std::exchange writes the zero and returns the old byte, so changed tells whether the range
    // held anything but zeros.
    for (size_t i = at; i < at + 16; ++i) changed |= std::exchange(zeroed[i], std::uint8_t(0)) != 0;
    // A range that was zero already leaves an intact container, which inspect rightly accepts.
    if (!changed) continue;
    WriteFile("zeroed.lz", zeroed);
    EXPECT_EQ(Veneer({"inspect", Path("zeroed.lz")}), 1) << FOut.str();
    EXPECT_NE(FErr.str().find("zeroed.lz: "), std::string::npos);
  }

  // Bytes 8 to 11 of the header hold the total size, lowest byte first; all ones there mark a
  // container that was not finished.
  Bytes unfinished = good;
  std::fill(unfinished.begin() + 8, unfinished.begin() + 12, std::uint8_t(0xFF));
  WriteFile("unfinished.lz", unfinished);
  Bytes cut(good.begin(), good.end() - 40);
  // The size field is set to the shortened length, for example E8 03 00 00 for 1000 bytes.
  // Otherwise the size check would refuse the file first and the early end of the code stream
  // would not be reached.
  cut[8] = std::uint8_t(cut.size()), cut[9] = std::uint8_t(cut.size() >> 8), cut[10] = std::uint8_t(cut.size() >> 16), cut[11] = 0;
  WriteFile("cut.lz", cut);
  Bytes longer = good;
  longer.insert(longer.end(), 30, std::uint8_t(0x5A));
  // Again the size is made to match, so that the 30 extra bytes are found by decoding. Byte 11
  // keeps its value from good, as the length stays far below 16 MiB.
  longer[8] = std::uint8_t(longer.size()), longer[9] = std::uint8_t(longer.size() >> 8), longer[10] = std::uint8_t(longer.size() >> 16);
  WriteFile("longer.lz", longer);
  struct Case {
    const char* file;
    const char* problem;
  } cases[] = {
      {"unfinished.lz", "unfinished.lz: the total size says unfinished (0xFFFFFFFF)"},
      {"cut.lz", "cut.lz: the code stream ends after "},
      {"longer.lz", "longer.lz: the code stream goes on past the last symbol"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    EXPECT_EQ(Veneer({"inspect", Path(c.file)}), 1);
    EXPECT_NE(FErr.str().find(c.problem), std::string::npos) << FErr.str();
  }
  // decompress keeps its fixed message and adds the file and the cause.
  EXPECT_EQ(Veneer({"decompress", Path("cut.lz"), Path("out.raw")}), 1);
  // The cause in brackets uses the same words inspect gave for cut.lz above.
  EXPECT_NE(FErr.str().find("veneer: " + Path("cut.lz") +
                            ": Lzrw1 (LZH decompression) : Original and compressed sizes do not match ! "
                            "(the code stream ends after "),
            std::string::npos)
      << FErr.str();
}

// decompress makes every check inspect makes: over damaged copies of both kinds of container,
// the two commands fail together, and decompress names the problem in inspect's words.
TEST_F(CompressCommands, DecompressRefusesWhatInspectRefusesInTheSameWords) {
  WriteFile("in.raw", sample::ImagePayload(40, 30));
  ASSERT_EQ(Veneer({"compress", "--method", "good", Path("in.raw"), Path("good.lz")}), 0) << FErr.str();
  ASSERT_EQ(Veneer({"compress", "--method", "fast", Path("in.raw"), Path("fast.lz")}), 0) << FErr.str();
  // runs counts the damaged copies, two for each byte of both containers, and refused those that
  // inspect turned down.
  int refused = 0, runs = 0;
  for (const char* name : {"good.lz", "fast.lz"}) {
    const Bytes intact = ReadFile(name);
    for (size_t at = 0; at < intact.size(); ++at) {
      // One flipped bit and then all eight. Neither mask is zero, so each copy really differs from
      // the intact container.
      for (const std::uint8_t mask : {std::uint8_t(0x08), std::uint8_t(0xFF)}) {
        Bytes damaged = intact;
        damaged[at] ^= mask;
        WriteFile("damaged.lz", damaged);
        const int inspect = Veneer({"inspect", Path("damaged.lz")});
        // Keeps inspect's message without the tool name and path, and has to be taken before the
        // next command empties FErr. When inspect succeeds FErr is empty, and the min keeps substr
        // from throwing on a start position past the end.
        const std::string problem = FErr.str().substr(std::min(FErr.str().size(), ("veneer: " + Path("damaged.lz") + ": ").size()));
        const int decompress = Veneer({"decompress", Path("damaged.lz"), Path("out.raw")});
        SCOPED_TRACE(std::string(name) + " byte " + std::to_string(at) + ": " + problem + " / " + FErr.str());
        ++runs;
        ASSERT_EQ(decompress, inspect);
        // Damage that inspect does not notice is acceptable here as long as decompress accepts the
        // file as well, which the line above has checked.
        if (inspect == 0) continue;
        ++refused;
        ASSERT_FALSE(problem.empty());
        // The last character, the line end, is dropped because decompress may put the problem in
        // brackets, where a ')' follows it instead.
        EXPECT_NE(FErr.str().find(problem.substr(0, problem.size() - 1)), std::string::npos);
      }
    }
  }
  // The bar is a quarter of the copies, since a flipped byte inside an LZRW1/KH block can go
  // unnoticed.
  EXPECT_GT(refused, runs / 4) << "most damage is found";
  // The total size differing from the file and an unfinished container are refused before any
  // byte is decoded, with inspect's words.
  Bytes longer = ReadFile("good.lz");
  // The header keeps the old total, which is now one byte less than the file.
  longer.push_back(0);
  WriteFile("longer.lz", longer);
  EXPECT_EQ(Veneer({"decompress", Path("longer.lz"), Path("out.raw")}), 1);
  // The whole text is compared: this refusal lacks the "Lzrw1" wording that decoding errors carry.
  EXPECT_EQ(FErr.str(), "veneer: " + Path("longer.lz") + ": the total size differs from the file size\n");
}

// LZRW1/KH has no checksum, and inspect says so rather than implying a check; the README
// says the same.
TEST_F(CompressCommands, InspectSaysThatLzrw1KHCarriesNoChecksum) {
  // One string is used for both checks below, so the tool and the README cannot drift apart in
  // wording.
  const std::string sentence = "LZRW1/KH carries no checksum: damage inside a block cannot be detected";
  WriteFile("in.txt", sample::Text(5000));
  ASSERT_EQ(Veneer({"compress", "--method", "fast", Path("in.txt"), Path("fast.lz")}), 0);
  ASSERT_EQ(Veneer({"inspect", Path("fast.lz")}), 0) << FErr.str();
  EXPECT_NE(FOut.str().find(sentence + "\n"), std::string::npos) << FOut.str();
  ASSERT_EQ(Veneer({"compress", "--method", "good", Path("in.txt"), Path("good.lz")}), 0);
  ASSERT_EQ(Veneer({"inspect", Path("good.lz")}), 0) << FErr.str();
  // For an LZH container the word must not turn up at all.
  EXPECT_EQ(FOut.str().find("checksum"), std::string::npos) << FOut.str();
  std::ifstream readme(std::string(VENEER_SOURCE_DIR) + "/README.md");
  // If the README cannot be opened the text is empty and the next check fails, so a wrong source
  // folder does not go unnoticed.
  const std::string text{std::istreambuf_iterator<char>(readme), {}};
  EXPECT_NE(text.find(sentence), std::string::npos) << "the README says it too";
  EXPECT_EQ(text.find("names the first problem"), std::string::npos);
}

// A stream that counts its reads, for the check that inspect reads its input in chunks.
class TCountingStream : public TMemoryStream {
public:
  using TMemoryStream::TMemoryStream;
  // Counts calls, not bytes, and leaves the reading itself to the base class.
  Int64 Read(void* Buffer, Int64 Count) override {
    ++Reads;
    return TMemoryStream::Read(Buffer, Count);
  }
  Int64 Reads = 0;
};

TEST_F(CompressCommands, InspectReadsTheCodeStreamInChunksNotByteByByte) {
  WriteFile("in.raw", sample::Random(300000));
  ASSERT_EQ(Veneer({"compress", Path("in.raw"), Path("big.lz")}), 0) << FErr.str();
  const Bytes container = ReadFile("big.lz");
  for (const bool damaged : {false, true}) {
    Bytes bytes = container;
    // One flipped bit halfway through, so the header is intact and the damage is met only while
    // decoding.
    if (damaged) bytes[bytes.size() / 2] ^= 0x40;
    TCountingStream input(bytes);
    // An empty string means that no problem was found.
    const std::string problem = ContainerProblem(input, nullptr);
    EXPECT_EQ(problem.empty(), !damaged) << problem;
    // The limit is fixed and does not grow with the container, so reading byte by byte would
    // exceed it at once. The max in the message avoids a division by zero if nothing was read.
    EXPECT_LT(input.Reads, 20) << "a read per " << bytes.size() / std::max<Int64>(input.Reads, 1) << " bytes";
  }
}

TEST_F(CompressCommands, EveryCommandHasHelpAndTheToolAVersion) {
  for (const char* command : {"form", "images", "compress", "decompress", "inspect"}) {
    for (const char* help : {"--help", "-h"}) {
      SCOPED_TRACE(std::string(command) + " " + help);
      EXPECT_EQ(Veneer({command, help}), 0) << FErr.str();
      EXPECT_NE(FOut.str().find(std::string("veneer ") + command), std::string::npos) << FOut.str();
      // Help that was asked for is a normal result: exit code 0 and text on standard output,
      // nothing on standard error.
      EXPECT_EQ(FErr.str(), "");
    }
  }
  EXPECT_EQ(Veneer({"compress", "--help"}), 0);
  EXPECT_NE(FOut.str().find("shrink below N %"), std::string::npos) << "the help says what N is";
  EXPECT_EQ(Veneer({"--version"}), 0);
  // rfind with position 0 matches only at the very start, so this tests for a prefix.
  EXPECT_EQ(FOut.str().rfind("veneer ", 0), 0u) << FOut.str();
  // "veneer \n" is what would be printed with no version, so a longer text shows that one follows
  // the name.
  EXPECT_GT(FOut.str().size(), std::string("veneer \n").size());
}

TEST_F(CompressCommands, DashIsStandardInputAndOutput) {
  const Bytes text = sample::Text(20000);
  std::istringstream in(std::string(text.begin(), text.end()));
  std::ostringstream packed, err;
  // This form of Run takes the input stream as well. With "-" as output the container itself goes
  // to packed, so the summary has to go elsewhere or it would corrupt the data.
  ASSERT_EQ(tools::Run(std::vector<std::string>{"compress", "-", "-"}, in, packed, err), 0) << err.str();
  EXPECT_NE(err.str().find("-: 20000 bytes -> "), std::string::npos) << "the summary goes to standard error";
  const std::string container = packed.str();
  // The container's first four bytes, which also shows that no message text was written ahead of
  // them.
  ASSERT_EQ(container.substr(0, 4), "!HZL");

  std::istringstream packedIn(container);
  std::ostringstream back, err2;
  ASSERT_EQ(tools::Run(std::vector<std::string>{"decompress", "-", "-"}, packedIn, back, err2), 0) << err2.str();
  // Equality of the whole output rules out any summary mixed in with the data.
  EXPECT_EQ(back.str(), std::string(text.begin(), text.end()));

  std::istringstream inspectIn(container);
  std::ostringstream listing, err3;
  ASSERT_EQ(tools::Run(std::vector<std::string>{"inspect", "-"}, inspectIn, listing, err3), 0) << err3.str();
  EXPECT_NE(listing.str().find("original size  20000"), std::string::npos) << listing.str();
}

// The next two tests need POSIX signals, fork and pseudo-terminals, which Windows lacks.
#ifndef _WIN32
TEST_F(CompressCommands, AnInterruptedCompressLeavesNoTemporaryFile) {
  // 24 MiB, enough work that the child should still be compressing when the signal reaches it.
  WriteFile("big.raw", sample::Random(24 << 20));
  for (int signal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(signal);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      std::ostringstream out, err;
      // _exit ends the child without returning into the test framework, whose TearDown would
      // delete the folder the parent is still using.
      _exit(tools::Run(std::vector<std::string>{"compress", Path("big.raw"), Path("big.lz")}, out, err));
    }
    // Wait for the temporary file, then interrupt.
    bool seen = false;
    // Looks up to 2000 times with 1 ms between looks, so about two seconds at least. big.raw is
    // the one file at the start, and a second one means that the output has been begun.
    for (int i = 0; i < 2000 && !seen; ++i) {
      seen = FileCount() > 1;
      if (!seen) usleep(1000);
    }
    EXPECT_TRUE(seen);
    kill(child, signal);
    int status = 0;
    waitpid(child, &status, 0);
    // The child has to die of the signal itself, not exit with a code after tidying up, so that
    // whoever started the tool can tell it was interrupted.
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << "ended by the signal, status " << status;
    // Just big.raw: neither a temporary file nor a partial big.lz. The second round relies on
    // this, as it also waits for the count to pass 1.
    EXPECT_EQ(FileCount(), 1u) << "the temporary file is gone";
  }
}


// Runs the command in a child whose standard error is a terminal and returns what the terminal
// showed, so the progress bar (drawn only on a terminal) can be seen.
int RunOnTerminal(const std::vector<std::string>& args, std::string& shown) {
  int master = -1;
  // The child gets the new terminal as its standard input, output and error, so shown receives
  // normal output and the progress bar together.
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child < 0) return -1;
  if (child == 0) {
    const int code = Run(args, std::cout, std::cerr);
    // _exit does not flush the C++ streams, so without these two calls the end of the output could
    // be lost.
    std::cout.flush();
    std::cerr.flush();
    _exit(code);
  }
  char buffer[4096];
  // Reads until the child's side closes, which may show as 0 or as an error; both end the loop.
  // This has to come before waitpid, because a child that fills the terminal's buffer would block
  // in its write and never exit.
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, size_t(n));
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  // A child ended by a signal has no exit code and gives -1, the same as a failed fork.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(CompressCommands, LargeInputsShowAProgressBarOnATerminal) {
  WriteFile("big.raw", sample::ImagePayload(1200, 1100));  // about 5 MiB
  // About 37 times fewer pixels than big.raw, small enough that no bar is expected.
  WriteFile("small.raw", sample::ImagePayload(200, 180));
  struct Case {
    std::vector<std::string> args;
    bool bar;
  };
  // The order matters: the second row unpacks the big.lz that the first one made, and big.back is
  // compared with the original after the loop.
  const Case cases[] = {
      {{"compress", "--method", "fast", Path("big.raw"), Path("big.lz")}, true},
      {{"decompress", Path("big.lz"), Path("big.back")}, true},
      {{"compress", "--method", "fast", Path("small.raw"), Path("small.lz")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[c.args.size() - 2]);
    std::string shown;
    ASSERT_EQ(RunOnTerminal(c.args, shown), 0) << shown;
    // The carriage return moves back to the start of the line, so each drawing of the bar covers
    // the one before it.
    const size_t full = shown.find("\r[########################################] 100%");
    EXPECT_EQ(c.bar, full != std::string::npos) << shown;
    if (!c.bar) continue;
    // The bar is redrawn in place as the input is consumed, from an empty one upwards.
    EXPECT_NE(shown.find("\r[........................................]   0%"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r[####################....................]  50%"), std::string::npos) << shown;
    // find gives the first place each figure appears, so this checks that the bar starts empty and
    // reaches half later.
    EXPECT_LT(shown.find("  0%"), shown.find(" 50%"));
  }
  EXPECT_TRUE(ReadFile("big.back") == ReadFile("big.raw"));
}

#endif  // _WIN32

}  // namespace
}  // namespace veneer::tools
