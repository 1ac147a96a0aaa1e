/*
 * Wraps CLI11 so that a program and its nested subcommands share one style of help, error message
 * and exit code. Construction and each added subcommand record a full name and usage lines in one
 * map, which both the help formatter and the error path read. RunMain collects the arguments and
 * hands them to Run, which parses them and calls the body only if parsing did not already settle
 * the exit code. Subcommands and options must therefore be registered before Run. The free
 * functions at the end supply checks for option values.
 */
#include "cli/CommandLine.h"

#include <algorithm>
#include <cctype>
#include <iostream>
#include <sstream>

#ifdef _WIN32
#include "cli/FilesWin32.h"
#endif

namespace veneer::cli {

namespace {

// "usage: LINE" and further lines under it.
std::string UsageBlock(const std::string& Lines) {
  std::string out;
  std::istringstream in(Lines);
  bool first = true;
  for (std::string line; std::getline(in, line);) {
    // Both prefixes are seven characters wide, so continuation lines align under the first. Empty
    // input yields an empty string.
    out += (first ? "usage: " : "       ") + line + "\n";
    first = false;
  }
  return out;
}

}  // namespace

std::vector<std::string> ProgramArguments(int argc, char** argv) {
#ifdef _WIN32
  std::vector<std::string> words = Utf8CommandLine();
  // An empty result falls through to argv; otherwise the first word, the program itself, is
  // dropped.
  if (!words.empty()) {
    words.erase(words.begin());
    return words;
  }
#endif
  return std::vector<std::string>(argv + std::min(argc, 1), argv + std::max(argc, 1));
}

// The help: the description, the usage lines of the program or subcommand, then CLI11's lists
// of arguments, options and subcommands.
class TCommandLine::TFormatter : public CLI::Formatter {
public:
  // The map is shared rather than copied, so subcommands registered after the formatter is
  // installed are still found.
  explicit TFormatter(std::shared_ptr<std::map<const CLI::App*, TUsage>> Usages) : FUsages(std::move(Usages)) {
    column_width(34);
  }
  std::string make_usage(const CLI::App* App, std::string) const override {
    auto it = FUsages->find(App);
    return it == FUsages->end() ? std::string() : UsageBlock(it->second.Lines);
  }

private:
  std::shared_ptr<std::map<const CLI::App*, TUsage>> FUsages;
};

const char* Version() { return VENEER_VERSION; }

TCommandLine::TCommandLine(std::string Name, std::string Usage, std::string Description)
    : FName(std::move(Name)), FUsages(std::make_shared<std::map<const CLI::App*, TUsage>>()),
      FApp(std::make_unique<CLI::App>(std::move(Description), FName)) {
  // Must precede any AddSubcommand call, because a CLI11 subcommand takes over its parent's
  // formatter when it is created.
  FApp->formatter(std::make_shared<TFormatter>(FUsages));
  // Options are "--name" on every system; on Windows CLI11 would also take "/name" for one,
  // and so swallow absolute paths such as "/home/skins/form.dfm". Subcommands inherit this.
  FApp->allow_windows_style_options(false);
  (*FUsages)[FApp.get()] = {FName, std::move(Usage)};
}

CLI::App* TCommandLine::AddSubcommand(CLI::App& Parent, const std::string& Word, std::string Usage,
                                      std::string Description) {
  // Names build up from the parent's entry: "build" under "veneer palette" is recorded as "veneer
  // palette build".
  CLI::App* sub = Parent.add_subcommand(Word, std::move(Description));
  (*FUsages)[sub] = {UsageOf(&Parent).Name + " " + Word, std::move(Usage)};
  return sub;
}

void TCommandLine::AddVersion() {
  // Only the first word of the name is kept; a name without a space is used whole.
  const std::string program = FName.substr(0, FName.find(' '));
  FApp->set_version_flag("--version", program + " " + Version(), "print the version and exit");
}

void TCommandLine::SetFooter(const std::string& Footer) { FApp->footer(Footer); }

// An unrecorded app falls back to the root's entry, which the constructor always stores.
const TCommandLine::TUsage& TCommandLine::UsageOf(const CLI::App* App) const {
  auto it = FUsages->find(App);
  return it == FUsages->end() ? FUsages->at(FApp.get()) : it->second;
}

// Follows the parsed subcommands down from the root, so an error shows the usage of the innermost
// command reached.
const CLI::App* TCommandLine::Deepest() const {
  const CLI::App* app = FApp.get();
  for (;;) {
    const std::vector<const CLI::App*> chosen = app->get_subcommands([](const CLI::App* a) { return a->parsed(); });
    if (chosen.empty()) return app;
    app = chosen.front();
  }
}

std::optional<int> TCommandLine::Parse(std::span<const std::string> Args, std::ostream& Out, std::ostream& Err) {
  // CLI11 takes its argument vector in reverse order and consumes it from the back.
  std::vector<std::string> reversed(Args.rbegin(), Args.rend());
  try {
    FApp->parse(reversed);
  } catch (const CLI::CallForHelp&) {
    Out << FApp->help();
    return ExitOk;
  } catch (const CLI::CallForAllHelp&) {
    Out << FApp->help("", CLI::AppFormatMode::All);
    return ExitOk;
  } catch (const CLI::CallForVersion& e) {
    Out << e.what() << "\n";
    return ExitOk;
  } catch (const CLI::RequiredError& e) {
    // A word where a subcommand was required names an unknown subcommand.
    const CLI::App* app = Deepest();
    const std::vector<std::string> rest = app->remaining();
    // With no leftover word there is nothing to name, so CLI11's own message is used instead.
    if (app->get_require_subcommand_min() > 0 && app->get_subcommands().empty() && !rest.empty())
      return UsageError(Err, "unknown subcommand '" + rest.front() + "'");
    return UsageError(Err, e.what());
  } catch (const CLI::ParseError& e) {
    // The handlers above catch classes derived from ParseError, so this one has to stay last.
    return UsageError(Err, e.what());
  }
  return std::nullopt;
}

int TCommandLine::Run(std::span<const std::string> Args, std::ostream& Out, std::ostream& Err,
                      const std::function<int()>& Body) {
  // A value means help, version or an error was already written, so Body must not run.
  if (const std::optional<int> done = Parse(Args, Out, Err)) return *done;
  try {
    return Body();
  } catch (const EUsageError& e) {
    return UsageError(Err, e.Message());
  }
}

int TCommandLine::RunMain(int argc, char** argv, const std::function<int()>& Body) {
  const std::vector<std::string> args = ProgramArguments(argc, argv);
  try {
    return Run(args, std::cout, std::cerr, Body);
  } catch (const std::exception& e) {
    // Flushed first so that output already written comes before the error message.
    std::cout.flush();
    std::cerr << FName << ": " << e.what() << "\n";
    return ExitFailure;
  }
}

int TCommandLine::UsageError(std::ostream& Err, const std::string& Problem) const {
  const TUsage& usage = UsageOf(Deepest());
  Err << usage.Name << ": " << Problem << "\n" << UsageBlock(usage.Lines);
  return ExitUsage;
}

std::optional<Int64> ParseWholeNumber(const std::string& Text, Int64 Min, Int64 Max) {
  // A lone sign is not skipped, so it fails the digit test below.
  size_t i = Text.size() > 1 && (Text[0] == '-' || Text[0] == '+') ? 1 : 0;
  // Eighteen digits stay below 10^18, so the sum cannot overflow Int64. Rejecting empty text here
  // also makes the later reads of Text[0] valid.
  if (i == Text.size() || Text.size() - i > 18) return std::nullopt;
  Int64 value = 0;
  for (size_t j = i; j < Text.size(); ++j) {
    // The cast matters because isdigit is undefined for negative char values.
    if (!std::isdigit(static_cast<unsigned char>(Text[j]))) return std::nullopt;
    value = value * 10 + (Text[j] - '0');
  }
  if (Text[0] == '-') value = -value;
  if (value < Min || value > Max) return std::nullopt;
  return value;
}

CLI::Validator WholeNumber(Int64 Min, Int64 Max) {
  const std::string range = std::to_string(Min) + ".." + std::to_string(Max);
  return CLI::Validator(
      [=](std::string& Text) -> std::string {
        // These bounds exceed any 18-digit number, so this pass tests only the form. For 1..10,
        // "1x" fails here, while "12" passes and is then reported as out of range.
        if (ParseWholeNumber(Text, INT64_MIN / 2, INT64_MAX / 2) == std::nullopt)
          return "'" + Text + "' is not a whole number";
        if (!ParseWholeNumber(Text, Min, Max)) return Text + " is out of range (" + range + ")";
        return {};
      },
      range);
}

CLI::Option* AddChoice(CLI::App& App, const std::string& Names, std::string& Value,
                       std::initializer_list<const char*> Choices, const std::string& Description) {
  // Copied into strings that the validator captures by value, since it runs during parsing, after
  // this call has returned.
  std::vector<std::string> choices(Choices.begin(), Choices.end());
  std::string list;
  for (const std::string& c : choices) list += (list.empty() ? "" : "|") + c;
  // CLI11 keeps a reference to Value, so the caller's string must outlive parsing.
  return App.add_option(Names, Value, Description)
      ->check(CLI::Validator(
          [choices, list](std::string& Text) -> std::string {
            for (const std::string& c : choices)
              if (Text == c) return {};
            return "'" + Text + "' is not one of " + list;
          },
          ""))
      ->type_name(list);
}

}  // namespace veneer::cli
