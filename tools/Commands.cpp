/*
 * Holds the table of commands, picks one by the first word of the command line and runs it with
 * the words that follow. Control goes from RunCommandLine, which prepares the words and the
 * standard streams, to Run, which registers component classes, handles the tool's own options and
 * turns exceptions from a command into a message and an exit code. The usage text in the table
 * feeds both the tool's help and the help of single commands and subcommands, so the two cannot
 * drift apart. File arguments go through LoadInput and WriteOutput, which treat "-" as a standard
 * stream. LoadInput reads "-" from a stream that Run stores in a file-level pointer, so Run has to
 * set it before a command loads input.
 */
#include "tools/Commands.h"

#include <iostream>
#include <optional>
#include <sstream>
#include <vector>
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <stdio.h>

#include "cli/FilesWin32.h"
#else
#include <unistd.h>
#endif

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "framework/DIBPalette.h"
#include "platform/ui/ToolkitClasses.h"
#include "resources/ResourcesClasses.h"

namespace veneer::tools {

namespace {

// One row of the table. The usage must end each line with a newline, since Run joins the rows with
// nothing between them, and its continuation lines must start with a space, since UsageLines tells
// them from new entries by that.
struct Command {
  const char* name;
  int (*run)(Args, std::ostream&, std::ostream&);
  const char* usage;  // one or more lines, each starting with "veneer "
};

// Keep in the order the help lists them.
const std::vector<Command> kCommands = {
    // {"name", Function, "veneer name ARGS    what it does\n"},
    {"assemble", AssembleCommand,
     "veneer assemble [--resource] SKIN OUT.dfm  assemble a stored form from a skin description\n"
     "                                          (TOML: text form, PNG images, shape, palette)\n"},
    {"preview", PreviewCommand,
     "veneer preview SOURCE [--design] [--scale S] [--screenshot OUT.png]\n"
     "                                          show a skin (.toml) or stored form in a window and\n"
     "                                          show it again when one of its files is saved\n"},
    {"form", FormCommand,
     "veneer form text [--lf] IN [OUT]          convert a stored form to text (standard output without OUT)\n"
     "veneer form binary [--resource] IN OUT    convert a stored form to a component stream\n"},
    {"images", ImagesCommand,
     "veneer images FORM                        list the image lists of a stored form\n"
     "veneer images extract [--keep-going] FORM DIR\n"
     "                                          write every image of a form as a PNG file (all or\n"
     "                                          nothing; --keep-going: the ones that can be read)\n"
     "veneer images import [--masked] FORM LIST OUT FILE.png...\n"
     "                                          append PNG images to an image list (--masked:\n"
     "                                          drawn by their alpha)\n"},
    {"shape", ShapeCommand,
     "veneer shape import FORM SHAPER MASK.png OUT\n"
     "                                          make the window shape of a form shaper from a PNG\n"
     "                                          silhouette (alpha >= 128 inside)\n"
     "veneer shape export FORM SHAPER OUT.png   draw a form shaper's window shape as a PNG\n"},
    {"palette", PaletteCommand,
     "veneer palette FORM                       list the palettes of a stored form\n"
     "veneer palette build FORM NAME OUT [--colors IMAGE.png]\n"
     "                                          build a palette's lookup table (its colours first\n"
     "                                          chosen for IMAGE.png) and switch UseTable on\n"},
    {"render", RenderCommand,
     "veneer render FORM OUT.png [--bpp 8|32] [--client] [--events SCRIPT] [--scale S]\n"
     "                                          show a stored form and write a picture of it\n"},
    {"compress", CompressCommand,
     "veneer compress [--method good|fast|auto] [--threshold N] IN OUT\n"
     "                                          compress a file into a container; good: LZH,\n"
     "                                          fast: LZRW1/KH, auto: LZRW1/KH when two sampled\n"
     "                                          blocks shrink below N % of their size (default\n"
     "                                          40; --threshold needs --method auto)\n"},
    {"decompress", DecompressCommand, "veneer decompress IN OUT                  expand a container\n"},
    {"inspect", InspectCommand,
     "veneer inspect IN                         show a container's method, sizes and blocks, and\n"
     "                                          check what can be checked\n"},
};

constexpr const char* kStandardStreams =
    "IN or FORM \"-\" reads standard input; OUT \"-\" writes standard output.\n";

// Borrowed, not owned: the stream given to Run must outlive the command that reads it. It is
// shared by the whole process, so two runs with different inputs cannot overlap.
std::istream* gInput = &std::cin;

// The match is exact and case-sensitive. The result is null for an unknown name, which callers
// have to check.
const Command* FindCommand(const std::string& Name) {
  for (const Command& c : kCommands)
    if (Name == c.name) return &c;
  return nullptr;
}

// The lines of a usage that belong to the ones starting with Prefix (with their continuation
// lines, which start with spaces).
std::string UsageLines(const std::string& Usage, const std::string& Prefix) {
  std::istringstream in(Usage);
  std::string lines;
  bool taking = false;
  for (std::string line; std::getline(in, line);) {
    if (line.empty()) continue;
    // Only a line that starts without a space can switch taking on or off; a continuation line
    // inherits the state. With the prefix "veneer images extract", that entry and its two
    // continuation lines are kept, and "veneer images import" ends the run. The space added to the
    // prefix keeps a word from matching a longer one that begins with it.
    if (line[0] != ' ') taking = line.rfind(Prefix + " ", 0) == 0 || line == Prefix;
    if (taking) lines += line + "\n";
  }
  return lines;
}

}  // namespace

int Run(Args args, std::istream& in, std::ostream& out, std::ostream& err) {
  // The toolkit, the resources and the palette component: the classes the commands read.
  RegisterToolkitClasses();
  RegisterResourcesClasses();
  // Registration comes before any command runs, because reading a stored form looks classes up by
  // name.
  RegisterClass(TDIBPalette::StaticClass());
  gInput = &in;
  std::string usage;
  for (const Command& c : kCommands) usage += c.usage;
  usage += "veneer COMMAND --help                     the usage and options of one command\n"
           "veneer --version                          the version of this tool\n";
  cli::TCommandLine line("veneer", usage, "veneer: tools for skinned forms, their images and their compressed streams");
  line.AddVersion();
  line.SetFooter(kStandardStreams);
  // Parsing stops at the first word that is not an option of the tool itself and leaves the rest
  // untouched. In "compress --threshold 30 a b", --threshold therefore reaches the command instead
  // of being refused here.
  line.App().prefix_command();
  // A value means the run is already over, as after --help or bad usage, and is the exit code.
  if (const std::optional<int> done = line.Parse(args, out, err)) return *done;
  // This copy owns the words that the command's Args span points into, so it has to live until the
  // command returns.
  const std::vector<std::string> rest = line.App().remaining();
  if (rest.empty()) return line.UsageError(err, "missing COMMAND");
  const Command* command = FindCommand(rest[0]);
  if (command == nullptr) return line.UsageError(err, "unknown command '" + rest[0] + "'");
  try {
    return command->run(Args(rest).subspan(1), out, err);
  } catch (const Exception& e) {
    err << "veneer: " << e.Message() << "\n";
    return cli::ExitFailure;
  } catch (const std::exception& e) {
    err << "veneer: " << e.what() << "\n";
    return cli::ExitFailure;
  }
}

std::unique_ptr<cli::TCommandLine> ToolCommandLine(const std::string& Name, const std::string& Description) {
  const Command* command = FindCommand(Name);
  auto line = std::make_unique<cli::TCommandLine>("veneer " + Name, command ? command->usage : "", Description);
  line->SetFooter(kStandardStreams);
  return line;
}

CLI::App* AddToolSubcommand(cli::TCommandLine& Line, CLI::App& Parent, const std::string& Name,
                            const std::string& Word, const std::string& Description) {
  const Command* command = FindCommand(Name);
  // For Name "images" and Word "extract" the prefix is "veneer images extract", which must be
  // spelled as in the table or the subcommand gets no usage lines.
  return Line.AddSubcommand(Parent, Word, UsageLines(command ? command->usage : "", "veneer " + Name + " " + Word),
                            Description);
}

int Run(Args args, std::ostream& out, std::ostream& err) { return Run(args, std::cin, out, err); }

int RunCommandLine(int argc, char** argv) {
#ifdef _WIN32
  // The words as UTF-8 from the wide command line (argv holds them in the ANSI code page,
  // which loses names such as C:\Users\Zoë\...), and the standard streams in binary mode,
  // since "-" carries stored forms and containers.
  std::vector<std::string> args = cli::Utf8CommandLine();
  // The first word is the program name, which Run does not expect. With no wide command line to be
  // had, the words come from argv instead.
  if (!args.empty()) args.erase(args.begin());
  else args.assign(argv + (argc > 0 ? 1 : 0), argv + argc);
  ::_setmode(::_fileno(stdin), _O_BINARY);
  ::_setmode(::_fileno(stdout), _O_BINARY);
#else
  std::vector<std::string> args(argv + 1, argv + argc);
#endif
  return Run(args, std::cin, std::cout, std::cerr);
}

bool IsStandardStream(const std::string& path) { return path == "-"; }

void LoadInput(const std::string& path, TMemoryStream& into) {
  if (!IsStandardStream(path)) {
    into.LoadFromFile(path);
    return;
  }
  into.Clear();
  char buffer[65536];
  // A short last block makes read fail although it delivered bytes, so gcount decides whether
  // there is something left to store. For 70000 bytes the first read gives 65536, the second fails
  // with 4464 that are still written, and the third gives 0 and ends the loop.
  while (gInput->read(buffer, sizeof buffer) || gInput->gcount() > 0)
    into.WriteBuffer(buffer, gInput->gcount());
  into.Seek(0, soBeginning);
}

void WriteOutput(const std::string& path, std::ostream& out, const std::function<void(TStream&)>& write) {
  if (!IsStandardStream(path)) {
    WriteFileAtomically(path, write);
    return;
  }
  // Written whole only on success, like a file.
  TMemoryStream bytes;
  // If write throws, nothing has reached out yet.
  write(bytes);
  out.write(reinterpret_cast<const char*>(bytes.Memory()), std::streamsize(bytes.Size()));
  // Flushing before the test brings out errors that buffering would otherwise hide until after
  // success was reported.
  out.flush();
  if (!out) throw EWriteError("Cannot write to standard output");
}

#ifdef _WIN32
bool ErrorIsTerminal() { return ::_isatty(::_fileno(stderr)) != 0; }
#else
bool ErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }
#endif

}  // namespace veneer::tools
