// The programs' one command line: help and version exit 0, bad usage exits 2 with the same
// wording everywhere, numbers are whole, decimal and in range, and a failure of the work is
// the program's exit 1.

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/CommandLine.h"
#include "cli/ProgramDisplay.h"
#include "platform/display/Headless.h"
#include "platform/wm/Zoom.h"

namespace veneer::cli {
namespace {

// The -1 defaults lie outside what the tests expect on success, so a value that was never written
// shows up, even where 0 is expected.
struct TResult {
  int Code = -1;
  std::string Out, Err;
  Integer Count = -1;
  std::string Mode, Input, Word;
};

// A program with a number, a choice, a positional and a subcommand, as the real ones have.
TResult Parse(std::vector<std::string> Args, const std::function<int()>& Body = [] { return 0; }) {
  // Builds a new command line for each call, so no parsed state carries over between cases. The
  // options write into r through references, and both streams are captured as strings.
  TCommandLine line("prog", "prog [--count N] [--mode a|b] IN\nprog sub WORD", "a test program");
  line.AddVersion();
  CLI::App& app = line.App();
  TResult r;
  AddNumber(app, "--count", r.Count, 0, 100, "how many");
  AddChoice(app, "--mode", r.Mode, {"a", "b"}, "which");
  app.add_option("IN", r.Input, "the input");
  CLI::App* sub = line.AddSubcommand(app, "sub", "prog sub WORD", "a subcommand");
  sub->add_option("WORD", r.Word, "a word")->required();
  std::ostringstream out, err;
  // An exception that Run does not turn into an exit code leaves Parse as well, which the test of
  // the body's failures relies on.
  r.Code = line.Run(Args, out, err, Body);
  r.Out = out.str();
  r.Err = err.str();
  return r;
}

TEST(CommandLine, HelpAndVersionExitZeroAndBadUsageExitsTwoWithTheUsage) {
  struct Case {
    std::vector<std::string> Args;
    int Code;
    const char* Out;
    const char* Err;
  } cases[] = {
      {{"--help"}, 0, "usage: prog [--count N] [--mode a|b] IN\n       prog sub WORD\n", ""},
      {{"-h"}, 0, "--count N:0..100", ""},
      {{"sub", "--help"}, 0, "usage: prog sub WORD\n", ""},
      {{"--version"}, 0, "prog ", ""},
      {{"--bogus"}, 2, "", "prog: The following argument was not expected: --bogus\nusage: prog [--count N]"},
      {{"--count"}, 2, "", "prog: --count: 1 required N"},
      {{"--mode", "c", "x"}, 2, "", "prog: --mode: 'c' is not one of a|b\n"},
      {{"sub"}, 2, "", "prog sub: WORD is required\nusage: prog sub WORD\n"},
      {{"x", "y"}, 2, "", "prog: The following argument was not expected: y\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Args.front());
    const TResult r = Parse(c.Args);
    EXPECT_EQ(r.Code, c.Code);
    // The search only proves that the expected text occurs somewhere in the stream; the checks by
    // exit code below prove that the other stream got nothing.
    EXPECT_NE(r.Out.find(c.Out), std::string::npos) << r.Out;
    EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
    if (c.Code == 0) {
      EXPECT_EQ(r.Err, "");
    }
    if (c.Code == 2) {
      EXPECT_EQ(r.Out, "");
    }
  }
  // Compares the whole output, which the table's search for "prog " does not.
  EXPECT_EQ(Parse({"--version"}).Out, std::string("prog ") + Version() + "\n");
}

// "010" must give 10, not the 8 of an octal reading, and "12ms" must be refused rather than read
// as 12. Both ends of the range, 0 and 100, are accepted.
TEST(CommandLine, NumbersAreWholeDecimalAndInRange) {
  struct Case {
    const char* Text;
    Integer Value;  // -1: refused
    const char* Err;
  } cases[] = {
      {"0", 0, ""},         {"100", 100, ""},   {"010", 10, ""},  {"+7", 7, ""},
      {"101", -1, "--count: 101 is out of range (0..100)"},
      {"-5", -1, "--count: -5 is out of range (0..100)"},
      {"abc", -1, "--count: 'abc' is not a whole number"},
      {"12ms", -1, "'12ms' is not a whole number"},
      {"0x10", -1, "'0x10' is not a whole number"},
      {"1e3", -1, "'1e3' is not a whole number"},
      {"", -1, "'' is not a whole number"},
      {"99999999999999999999", -1, "is not a whole number"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // The positional "in" makes the line otherwise valid, so a refusal can only come from the
    // number.
    const TResult r = Parse({"--count", c.Text, "in"});
    if (c.Value >= 0) {
      EXPECT_EQ(r.Code, 0) << r.Err;
      EXPECT_EQ(r.Count, c.Value);
    } else {
      EXPECT_EQ(r.Code, 2);
      EXPECT_NE(r.Err.find(c.Err), std::string::npos) << r.Err;
    }
  }
}

TEST(CommandLine, TheBodysUsageErrorsExitTwoAndOtherFailuresPassToTheProgram) {
  // The lambda names its return type because a body that only throws would be deduced as void,
  // which does not convert to std::function<int()>.
  const TResult usage = Parse({"in"}, []() -> int { throw EUsageError("--a and --b do not go together"); });
  EXPECT_EQ(usage.Code, 2);
  // Searching backwards from position 0 can match only at the start, so this checks that the
  // message begins with the text.
  EXPECT_EQ(usage.Err.rfind("prog: --a and --b do not go together\nusage: prog [--count N]", 0), 0u) << usage.Err;
  EXPECT_THROW(Parse({"in"}, []() -> int { throw EInvalidArgument("bad input"); }), EInvalidArgument);
  EXPECT_EQ(Parse({"-"}).Input, "-") << "a lone dash is a file argument";
  // The body's own return value becomes the exit code.
  EXPECT_EQ(Parse({"in"}, [] { return 1; }).Code, 1);
}

// Whichever display a program opens (the real one where there is one, else the headless one),
// the zoom asked for on its command line is the program's.
TEST(ProgramDisplay, TheZoomAskedForHoldsOnWhicheverDisplayOpens) {
  std::ostringstream err;
  for (const bool headless : {false, true}) {
    SCOPED_TRACE(headless ? "headless" : "the real display where there is one");
    // The two zooms differ so that the second pass cannot succeed on the value left by the first.
    const Integer zoom = headless ? 6 : 8;
    OpenProgramDisplay("prog", headless, err, zoom);
    EXPECT_EQ(ProgramZoom(), zoom) << err.str();
  }
  // The display and zoom outlive the test, so both are set again for tests that run later in the
  // same process.
  UseHeadlessDisplay();
  SetProgramZoom(0);
}

}  // namespace
}  // namespace veneer::cli
