#pragma once
// The command lines of the programs (the veneer tool and its commands, the demo, the samples),
// parsed by CLI11 under one set of rules:
//   --help (-h) prints the usage lines, the arguments and the options on standard output, exit 0;
//   --version prints "NAME VERSION", exit 0;
//   bad usage prints "NAME: PROBLEM" and the usage lines on standard error, exit 2;
//   a number is whole and decimal ("12", "-3"; not "12ms", "0x10" or "010") and inside the range
//   its option gives.
// A failure of the work itself is the program's own to report: exit 1.
//
// A program makes one TCommandLine, adds its arguments and options to App() (and subcommands
// with AddSubcommand), then calls Parse, Run or RunMain.

#include <CLI/CLI.hpp>

#include <functional>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Types.h"

namespace veneer::cli {

inline constexpr int ExitOk = 0;
inline constexpr int ExitFailure = 1;
inline constexpr int ExitUsage = 2;

/// Bad usage a program finds after parsing (options that do not go together, a display variable
/// with a wrong value): Run and RunMain turn it into the usage error, exit 2.
VENEER_EXCEPTION(EUsageError, Exception);

/// The version every program reports.
[[nodiscard]] const char* Version();

/// A program's arguments, without its name, from main's argc and argv. On Windows they come from
/// the wide command line as UTF-8 (argv holds them in the ANSI code page, which loses names such
/// as "Zoë.png"); argv is the fallback when the system cannot split that line.
[[nodiscard]] std::vector<std::string> ProgramArguments(int argc, char** argv);

class TCommandLine {
public:
  /// Name is how help and errors name the program ("veneer-demo", "veneer compress"); Usage holds
  /// its usage lines, each starting with Name; Description is one line for the help.
  TCommandLine(std::string Name, std::string Usage, std::string Description = {});
  TCommandLine(const TCommandLine&) = delete;
  TCommandLine& operator=(const TCommandLine&) = delete;

  [[nodiscard]] CLI::App& App() { return *FApp; }
  [[nodiscard]] const std::string& Name() const { return FName; }

  /// A subcommand of Parent named Word, with its own usage lines (each starting with
  /// "NAME WORD"); help and usage errors inside it show those.
  CLI::App* AddSubcommand(CLI::App& Parent, const std::string& Word, std::string Usage, std::string Description);
  /// --version, printing "NAME VERSION" (NAME without its command words).
  void AddVersion();
  /// Text after the options in the help (what "-" means, where to read more).
  void SetFooter(const std::string& Footer);

  /// Parses Args (without the program name). nullopt: go on; otherwise the exit code, once the
  /// help or the version is on Out or the usage error on Err.
  [[nodiscard]] std::optional<int> Parse(std::span<const std::string> Args, std::ostream& Out, std::ostream& Err);
  /// Parse, then Body; an EUsageError from Body becomes the usage error. Other exceptions pass.
  int Run(std::span<const std::string> Args, std::ostream& Out, std::ostream& Err, const std::function<int()>& Body);
  /// Run on the process's arguments and standard streams; a failure of Body (any exception)
  /// prints "NAME: MESSAGE" and gives ExitFailure. For a program's main.
  int RunMain(int argc, char** argv, const std::function<int()>& Body);

  /// Prints "NAME: PROBLEM" and the usage lines of the subcommand given (or of the program) on
  /// Err and gives ExitUsage.
  int UsageError(std::ostream& Err, const std::string& Problem) const;

private:
  struct TUsage {
    std::string Name;
    std::string Lines;
  };
  class TFormatter;
  [[nodiscard]] const TUsage& UsageOf(const CLI::App* App) const;
  [[nodiscard]] const CLI::App* Deepest() const;

  std::string FName;
  std::shared_ptr<std::map<const CLI::App*, TUsage>> FUsages;
  std::unique_ptr<CLI::App> FApp;
};

/// Checks that a value is a whole decimal number in Min..Max (the wording every option shares).
[[nodiscard]] CLI::Validator WholeNumber(Int64 Min, Int64 Max);
/// Parses a whole decimal number in Min..Max; nullopt when it is not one.
[[nodiscard]] std::optional<Int64> ParseWholeNumber(const std::string& Text, Int64 Min, Int64 Max);

/// An option taking a whole number in Min..Max into Value.
template <class T>
CLI::Option* AddNumber(CLI::App& App, const std::string& Names, T& Value, Int64 Min, Int64 Max,
                       const std::string& Description, const std::string& Unit = "N") {
  return App
      .add_option_function<std::string>(
          Names, [&Value, Min, Max](const std::string& s) { Value = T(*ParseWholeNumber(s, Min, Max)); }, Description)
      ->check(WholeNumber(Min, Max))
      ->type_name(Unit);
}

/// An option taking one of Choices into Value.
CLI::Option* AddChoice(CLI::App& App, const std::string& Names, std::string& Value,
                       std::initializer_list<const char*> Choices, const std::string& Description);

}  // namespace veneer::cli
