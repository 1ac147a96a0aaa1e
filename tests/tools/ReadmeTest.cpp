// The README against the tree: every benchmark suite is listed, and what it says scripts/demo
// runs is what the script runs.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <unistd.h>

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

// The processors this process may use, as the script counts them.
std::string Nproc() {
  std::string n;
  if (FILE* p = ::popen("nproc", "r")) {
    for (int c; (c = std::fgetc(p)) != EOF && c != '\n';) n += char(c);
    ::pclose(p);
  }
  return n;
}

// scripts/demo builds with CMAKE_BUILD_PARALLEL_LEVEL jobs when it is set: run in a copy of
// its folder with cmake, the set-up and the demo stubbed, and the build line read back.
TEST(Readme, TheDemoScriptHonoursTheBuildParallelLevel) {
#ifdef _WIN32
  GTEST_SKIP() << "scripts/demo is a shell script of the build machine, not a Windows program";
#endif
  const fs::path root = VENEER_SOURCE_DIR;
  const fs::path work = fs::temp_directory_path() / ("veneer_demo_script_" + std::to_string(::getpid()));
  fs::remove_all(work);
  fs::create_directories(work / "scripts");
  fs::create_directories(work / "bin");
  fs::create_directories(work / "build" / "release" / "demo");
  fs::copy_file(root / "scripts" / "demo", work / "scripts" / "demo");
  auto stub = [](const fs::path& p, const std::string& body) {
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all);
  };
  stub(work / "scripts" / "setup", "exit 0");
  stub(work / "bin" / "cmake", "echo \"$*\" >> \"" + (work / "cmake.log").string() + "\"");
  stub(work / "build" / "release" / "demo" / "veneer-demo", "exit 0");
  for (const char* level : {"3", ""}) {
    SCOPED_TRACE(level);
    fs::remove(work / "cmake.log");
    const std::string command = std::string("env -u CMAKE_BUILD_PARALLEL_LEVEL PATH=\"") + (work / "bin").string() +
                                ":$PATH\" DISPLAY= WAYLAND_DISPLAY= " +
                                (*level ? "CMAKE_BUILD_PARALLEL_LEVEL=" + std::string(level) + " " : "") + "\"" +
                                (work / "scripts" / "demo").string() + "\" > /dev/null";
    ASSERT_EQ(std::system(command.c_str()), 0);
    const std::string expected = *level ? "-j 3 " : "-j " + Nproc() + " ";
    EXPECT_NE(Read(work / "cmake.log").find("--build --preset release " + expected), std::string::npos)
        << Read(work / "cmake.log");
  }
  fs::remove_all(work);
}

}  // namespace
