// veneer form: text and binary conversions in every direction, format detection, and clear
// failures that leave existing output alone.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tools/Commands.h"
#include "tests/tools/CommandFixture.h"

namespace veneer::tools {
namespace {

namespace fs = std::filesystem;

// A small form using the value kinds a stored form holds.
const char* const kForm =
    "object Form1: TForm1\n"
    "  Left = 192\n"
    "  Top = -8\n"
    "  Caption = 'Demo #1'\n"
    "  Color = clBtnFace\n"
    "  Font.Style = [fsBold, fsItalic]\n"
    "  Scale = 1.500000000000000000\n"
    "  Visible = False\n"
    "  OnCreate = FormCreate\n"
    "  object Images: TDIBImageList\n"
    "    DIBImages = <\n"
    "      item\n"
    "        DisplayName = 'Logo'\n"
    "        DIB.Data = {\n"
    "          0102030405060708090A0B0C0D0E0F10}\n"
    "      end>\n"
    "  end\n"
    "end\n";

// Fixture for the form tests: it adds reading files back and counting them to what CommandTest
// provides.
class FormCommand : public CommandTest {
protected:
  FormCommand() : CommandTest("form") {}
  // Reads in binary mode, so line endings and stream bytes compare exactly. A file that cannot be
  // opened gives an empty string, which then fails against non-empty expected contents.
  std::string ReadFile(const std::string& name) const {
    std::ifstream f(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  // Counts the direct entries of Dir, subfolders included but not their contents.
  size_t FileCount() const {
    return size_t(std::distance(fs::directory_iterator(Dir), fs::directory_iterator()));
  }
};

TEST_F(FormCommand, ConvertsBetweenTextBareAndResourceFormsAndBack) {
  WriteFile("form.txt", kForm);
  ASSERT_EQ(Veneer({"form", "binary", Path("form.txt"), Path("form.bin")}), 0) << Err.str();
  ASSERT_EQ(Veneer({"form", "binary", "--resource", Path("form.txt"), Path("form.res")}), 0) << Err.str();
  const std::string bare = ReadFile("form.bin");
  const std::string wrapped = ReadFile("form.res");
  EXPECT_EQ(bare.substr(0, 4), "TPF0");
  // The explicit length 3 keeps the zero byte, which would otherwise end the literal after two
  // characters.
  EXPECT_EQ(wrapped.substr(0, 3), std::string("\xFF\x0A\x00", 3));
  // The resource holds the bare stream after its header.
  EXPECT_EQ(wrapped.substr(wrapped.size() - bare.size()), bare);

  // Every input shape converts back to the same text and the same bare stream.
  for (const char* input : {"form.txt", "form.bin", "form.res"}) {
    // kForm ends its lines with a bare "\n", so the round trip needs --lf to match it byte for
    // byte.
    ASSERT_EQ(Veneer({"form", "text", "--lf", Path(input), Path("back.txt")}), 0) << input << Err.str();
    EXPECT_EQ(ReadFile("back.txt"), kForm) << input;
    ASSERT_EQ(Veneer({"form", "binary", Path(input), Path("back.bin")}), 0) << input << Err.str();
    EXPECT_EQ(ReadFile("back.bin"), bare) << input;
  }
  // A wrapped input may be wrapped again unchanged.
  ASSERT_EQ(Veneer({"form", "binary", "--resource", Path("form.res"), Path("again.res")}), 0);
  // Equality also shows that the header does not depend on file names, since input and output are
  // named differently here, and that no second header is put before the first.
  EXPECT_EQ(ReadFile("again.res"), wrapped);
}

TEST_F(FormCommand, TextGoesToStandardOutputWithCrLfByDefault) {
  WriteFile("form.txt", kForm);
  ASSERT_EQ(Veneer({"form", "binary", Path("form.txt"), Path("form.bin")}), 0);
  ASSERT_EQ(Veneer({"form", "text", Path("form.bin")}), 0) << Err.str();
  std::string crlf;
  // Builds the expected text from kForm by turning each "\n" into "\r\n", so "end\n" becomes
  // "end\r\n".
  for (const char* p = kForm; *p != 0; ++p) crlf += *p == '\n' ? std::string("\r\n") : std::string(1, *p);
  EXPECT_EQ(Out.str(), crlf);
  EXPECT_EQ(Err.str(), "");
}

TEST_F(FormCommand, BadInputFailsClearlyAndLeavesTheOutputAlone) {
  WriteFile("form.txt", kForm);
  ASSERT_EQ(Veneer({"form", "binary", Path("form.txt"), Path("form.bin")}), 0);
  const std::string bare = ReadFile("form.bin");
  // Half the stream still begins with the TPF0 signature, so it looks like a stored form that ends
  // too early.
  WriteFile("truncated.bin", bare.substr(0, bare.size() / 2));
  WriteFile("noise.bin", std::string("\x01\x02\x03\x04garbage", 11));
  WriteFile("empty.bin", "");
  WriteFile("badtext.txt", "object Form1: TForm1\n  Left = = 3\nend\n");
  std::string badName = bare;
  badName.replace(badName.find("Caption"), 7, "C\xFF%tion");  // damage in a property name
  // The damaged name is as long as "Caption", so the length byte before it stays 7 and everything
  // after it keeps its offset.
  WriteFile("badname.bin", badName.substr(0, badName.find("C\xFF%tion") - 1) + char(7) +
                               badName.substr(badName.find("C\xFF%tion")));
  // Known contents that each failing command below must leave in place.
  WriteFile("out.bin", "keep me");

  struct Case {
    const char* input;
    const char* message;  // the start of the error line after "veneer: "
  } cases[] = {
      {"truncated.bin", "truncated.bin: "},
      {"noise.bin", "noise.bin: not a stored form"},
      {"empty.bin", "empty.bin: the file is empty"},
      {"badtext.txt", "badtext.txt: Line 2"},
      {"missing.bin", "Cannot open file"},
      {".", "\". It is a folder"},
  };
  // A damaged property name is reported where it is, not printed for the text reader to refuse.
  EXPECT_EQ(Veneer({"form", "text", Path("badname.bin")}), 1);
  // Offset 31 is the length byte of the damaged name: signature 4, "TForm1" 7 and "Form1" 6 with
  // their length bytes make 17; Left takes 5 + 3 (192 needs a 16-bit value) and Top 4 + 2, giving
  // 31. Changing the properties before Caption in kForm moves it.
  EXPECT_NE(Err.str().find("badname.bin: Invalid property name at offset 31"), std::string::npos) << Err.str();
  EXPECT_EQ(Out.str(), "");
  // Taken once all inputs and out.bin exist, so any later difference comes from a failing command.
  const size_t files = FileCount();
  for (const Case& c : cases) {
    for (const char* direction : {"text", "binary"}) {
      EXPECT_EQ(Veneer({"form", direction, Path(c.input), Path("out.bin")}), 1) << c.input;
      const std::string err = Err.str();
      EXPECT_EQ(err.rfind("veneer: ", 0), 0u) << err;
      // The message may stand anywhere in the error, because the folder of the input comes before
      // its file name.
      EXPECT_NE(err.find(c.message), std::string::npos) << c.input << ": " << err;
      EXPECT_EQ(ReadFile("out.bin"), "keep me") << c.input;
      EXPECT_EQ(FileCount(), files) << c.input;  // no temporary file left behind
    }
  }
}

// Misuse of the command line exits with 2, while a conversion that fails exits with 1. Binary
// output needs a named destination, whereas text may omit it, and each direction refuses the
// other's option.
TEST_F(FormCommand, UsageErrorsExitWithTwo) {
  WriteFile("form.txt", kForm);
  const std::vector<std::vector<std::string>> cases = {
      {"form"},
      {"form", "sideways", Path("form.txt"), Path("x")},
      {"form", "text"},
      {"form", "text", Path("form.txt"), Path("a"), Path("b")},
      {"form", "binary", Path("form.txt")},
      {"form", "binary", "--lf", Path("form.txt"), Path("x")},
      {"form", "text", "--resource", Path("form.txt")},
  };
  for (const auto& args : cases) {
    EXPECT_EQ(Veneer(args), 2) << args.size();
    EXPECT_NE(Err.str().find("usage: veneer form"), std::string::npos);
  }
  // Several cases name x as their output, so its absence shows that arguments are checked before
  // anything is written.
  EXPECT_FALSE(fs::exists(Path("x")));
}

TEST_F(FormCommand, DashReadsStandardInputAndWritesStandardOutput) {
  std::istringstream in(kForm);
  Out.str("");
  Err.str("");
  // Calls Run directly to supply the input stream, so the test has to empty Out and Err itself.
  ASSERT_EQ(tools::Run(std::vector<std::string>{"form", "binary", "-", "-"}, in, Out, Err), 0) << Err.str();
  const std::string binary = Out.str();
  EXPECT_EQ(binary.substr(0, 4), "TPF0");
  std::istringstream back(binary);
  // Without this the text would follow the binary form already in Out, and the comparison with
  // kForm would fail.
  Out.str("");
  ASSERT_EQ(tools::Run(std::vector<std::string>{"form", "text", "--lf", "-"}, back, Out, Err), 0) << Err.str();
  EXPECT_EQ(Out.str(), kForm);
  WriteFile("form.txt", kForm);
  // The input is sound here, so the failure comes from the output path being a folder.
  ASSERT_EQ(Veneer({"form", "text", "--lf", Path("form.txt"), Path(".")}), 1);
  EXPECT_NE(Err.str().find("It is a folder"), std::string::npos) << Err.str();
}

TEST_F(FormCommand, HelpListsTheCommand) {
  ASSERT_EQ(Veneer({"--help"}), 0);
  EXPECT_NE(Out.str().find("veneer form text"), std::string::npos);
  EXPECT_NE(Out.str().find("veneer form binary [--resource] IN OUT"), std::string::npos);
}

}  // namespace
}  // namespace veneer::tools
