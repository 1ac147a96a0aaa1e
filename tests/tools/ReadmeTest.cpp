// The README against the tree: every benchmark suite is listed, and what it says scripts/demo
// runs is what the script runs.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// An unopenable file yields an empty string rather than an error, so callers have to tell that
// case apart themselves.
std::string Read(const fs::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

TEST(Readme, ListsEveryBenchmarkSuiteAndSaysWhatTheDemoScriptRuns) {
  const fs::path root = VENEER_SOURCE_DIR;
  const std::string readme = Read(root / "README.md");
  // Without this check an unreadable README would fail each search below with a misleading
  // message.
  ASSERT_FALSE(readme.empty());
  for (const auto& entry : fs::directory_iterator(root / "bench")) {
    if (entry.path().extension() != ".cmake") continue;
    const std::string suite = entry.path().stem().string();
    // The backquotes are part of the search, so a suite name that merely occurs inside a longer
    // word does not count.
    EXPECT_NE(readme.find("`" + suite + "`"), std::string::npos) << "bench_" << suite << " is not in the README";
  }
  const std::string demo = Read(root / "scripts" / "demo");
  // The README sentence is demanded only while the script contains this exact call.
  if (demo.find("exec build/release/tools/veneer --help") != std::string::npos) {
    EXPECT_NE(readme.find("scripts/demo    # installs what is missing, builds, prints the veneer tool's help"),
              std::string::npos)
        << "scripts/demo prints the tool's help; the README must say so";
  }
}

}  // namespace
