// The command tests' shared fixture: a fresh folder for each test, removed after it, the tool
// run with its output and errors captured, and stored forms read back with the toolkit.
#pragma once

#include <gtest/gtest.h>
#ifdef _WIN32
#include <process.h>
#define getpid _getpid
#else
#include <unistd.h>
#endif

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/Filer.h"
#include "platform/core/ObjectText.h"
#include "platform/core/Stream.h"
#include "tools/Commands.h"

namespace veneer::tools {

class CommandTest : public ::testing::Test {
protected:
  /// Each test works in "veneer-<Kind>-<pid>-<test name>" in the temporary folder.
  explicit CommandTest(std::string Kind) : FKind(std::move(Kind)) {}

  void SetUp() override {
    Dir = std::filesystem::temp_directory_path() /
          ("veneer-" + FKind + "-" + std::to_string(::getpid()) + "-" +
           ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(Dir);
    std::filesystem::create_directories(Dir);
  }
  void TearDown() override { std::filesystem::remove_all(Dir); }

  int Veneer(std::vector<std::string> Args) {
    Out.str("");
    Err.str("");
    return tools::Run(Args, Out, Err);
  }

  /// The path of the file Name in the test's folder.
  std::string Path(const std::string& Name) const { return (Dir / Name).string(); }
  void WriteFile(const std::string& Name, const std::string& Content) const {
    std::ofstream(Path(Name), std::ios::binary) << Content;
  }

  /// The stored form at P, in any of its shapes, read into a new root of type Root.
  template <class Root>
  static std::unique_ptr<Root> LoadRoot(const std::filesystem::path& P) {
    TMemoryStream in, bin;
    in.LoadFromFile(P.string());
    FormToBinary(in, bin);
    bin.SetPosition(0);
    auto root = std::make_unique<Root>(nullptr);
    TReader r(bin);
    r.ReadRootComponent(root.get());
    return root;
  }

  std::filesystem::path Dir;
  std::ostringstream Out, Err;

private:
  std::string FKind;
};

}  // namespace veneer::tools
