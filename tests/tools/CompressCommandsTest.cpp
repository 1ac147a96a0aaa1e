#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/compression/SampleData.h"
#include "tools/Commands.h"

namespace veneer::tools {
namespace {

namespace fs = std::filesystem;
using sample::Bytes;

class CompressCommands : public ::testing::Test {
protected:
  void SetUp() override {
    FDir = fs::temp_directory_path() /
           ("veneer-compress-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FDir);
    fs::create_directories(FDir);
  }
  void TearDown() override { fs::remove_all(FDir); }

  std::string Path(const std::string& name) const { return (FDir / name).string(); }
  void WriteFile(const std::string& name, const Bytes& b) const {
    std::ofstream(Path(name), std::ios::binary).write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  }
  Bytes ReadFile(const std::string& name) const {
    std::ifstream f(Path(name), std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(f), {});
  }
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
    EXPECT_NE(FOut.str().find(std::string("method         ") + c.method), std::string::npos) << FOut.str();
    EXPECT_NE(FOut.str().find("original size  " + std::to_string(ReadFile(c.input).size())), std::string::npos);
  }
  EXPECT_EQ(FileCount(), 5u) << "no temporary files are left behind";
}

TEST_F(CompressCommands, InspectListsTheBlocksOfAFastContainer) {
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
  WriteFile("existing.out", {'k', 'e', 'e', 'p'});
  ASSERT_EQ(Veneer({"compress", "--method", "fast", Path("text.txt"), Path("good.lz")}), 0);
  Bytes damaged = ReadFile("good.lz");
  damaged[14] ^= 0xFF;  // the first block's flag and control word
  damaged[15] ^= 0xFF;
  WriteFile("damaged.lz", damaged);
  Bytes truncated = ReadFile("good.lz");
  truncated.resize(truncated.size() - 7);
  WriteFile("truncated.lz", truncated);

  struct Case {
    std::vector<std::string> args;
    int exitCode;
    const char* message;
  };
  const Case cases[] = {
      {{"compress", Path("text.txt")}, 2, "usage: veneer compress"},
      {{"compress", "--method", "best", Path("text.txt"), Path("existing.out")}, 2, "unknown method 'best'"},
      {{"compress", "--threshold", "40%", Path("text.txt"), Path("existing.out")}, 2, "whole percentage"},
      {{"compress", "--method"}, 2, "usage"},
      {{"compress", Path("missing.txt"), Path("existing.out")}, 1, "Cannot open file"},
      {{"decompress", Path("text.txt"), Path("existing.out")}, 1, "input stream contains no valid header"},
      {{"decompress", Path("damaged.lz"), Path("existing.out")}, 1, "Original and compressed sizes do not match"},
      {{"decompress", Path("truncated.lz"), Path("existing.out")}, 1, "Error reading from input stream"},
      {{"decompress", Path("good.lz")}, 2, "usage: veneer decompress"},
      {{"inspect", Path("text.txt")}, 1, "not a compressed container"},
      {{"inspect", Path("truncated.lz")}, 1, "block 0 is cut short"},
      {{"inspect"}, 2, "usage: veneer inspect"},
      {{"compress", FDir.string(), Path("existing.out")}, 1, "It is a folder"},
      {{"decompress", FDir.string(), Path("existing.out")}, 1, "It is a folder"},
      {{"inspect", FDir.string()}, 1, "It is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.message);
    EXPECT_EQ(Veneer(c.args), c.exitCode);
    EXPECT_NE(FErr.str().find(c.message), std::string::npos) << FErr.str();
    EXPECT_EQ(ReadFile("existing.out"), (Bytes{'k', 'e', 'e', 'p'}));
  }
  EXPECT_EQ(FileCount(), 5u) << "no temporary files are left behind";
}


// Runs the command in a child whose standard error is a terminal and returns what the terminal
// showed, so the progress bar (drawn only on a terminal) can be seen.
int RunOnTerminal(const std::vector<std::string>& args, std::string& shown) {
  int master = -1;
  const pid_t child = forkpty(&master, nullptr, nullptr, nullptr);
  if (child < 0) return -1;
  if (child == 0) {
    const int code = Run(args, std::cout, std::cerr);
    std::cout.flush();
    std::cerr.flush();
    _exit(code);
  }
  char buffer[4096];
  for (ssize_t n; (n = read(master, buffer, sizeof buffer)) > 0;) shown.append(buffer, size_t(n));
  close(master);
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST_F(CompressCommands, LargeInputsShowAProgressBarOnATerminal) {
  WriteFile("big.raw", sample::ImagePayload(1200, 1100));  // about 5 MiB
  WriteFile("small.raw", sample::ImagePayload(200, 180));
  struct Case {
    std::vector<std::string> args;
    bool bar;
  };
  const Case cases[] = {
      {{"compress", "--method", "fast", Path("big.raw"), Path("big.lz")}, true},
      {{"decompress", Path("big.lz"), Path("big.back")}, true},
      {{"compress", "--method", "fast", Path("small.raw"), Path("small.lz")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[c.args.size() - 2]);
    std::string shown;
    ASSERT_EQ(RunOnTerminal(c.args, shown), 0) << shown;
    const size_t full = shown.find("\r[########################################] 100%");
    EXPECT_EQ(c.bar, full != std::string::npos) << shown;
    if (!c.bar) continue;
    // The bar is redrawn in place as the input is consumed, from an empty one upwards.
    EXPECT_NE(shown.find("\r[........................................]   0%"), std::string::npos) << shown;
    EXPECT_NE(shown.find("\r[####################....................]  50%"), std::string::npos) << shown;
    EXPECT_LT(shown.find("  0%"), shown.find(" 50%"));
  }
  EXPECT_TRUE(ReadFile("big.back") == ReadFile("big.raw"));
}

}  // namespace
}  // namespace veneer::tools
