#include "tools/Commands.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <filesystem>
#include <iostream>
#include <pthread.h>
#include <unistd.h>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
#include "framework/DIBPalette.h"
#include "platform/ui/ToolkitClasses.h"
#include "resources/ResourcesClasses.h"

namespace veneer::tools {

namespace {

struct Command {
  const char* name;
  int (*run)(Args, std::ostream&, std::ostream&);
  const char* usage;  // one or more lines, each starting with "veneer "
};

// Keep in the order the help lists them.
const std::vector<Command> kCommands = {
    // {"name", Function, "veneer name ARGS    what it does\n"},
    {"form", FormCommand,
     "veneer form text [--lf] IN [OUT]          convert a stored form to text (standard output without OUT)\n"
     "veneer form binary [--resource] IN OUT    convert a stored form to a component stream\n"},
    {"images", ImagesCommand,
     "veneer images FORM                        list the image lists of a stored form\n"
     "veneer images extract FORM DIR            write every image of a form as a PNG file\n"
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
     "veneer render FORM OUT.png [--bpp 8|32] [--client] [--events SCRIPT]\n"
     "                                          show a stored form and write a picture of it\n"},
    {"compress", CompressCommand,
     "veneer compress [--method good|fast|auto] [--threshold N] IN OUT\n"
     "                                          compress a file into a container; good: LZH,\n"
     "                                          fast: LZRW1/KH, auto: LZRW1/KH when two sampled\n"
     "                                          blocks shrink below N % of their size (default\n"
     "                                          40; --threshold needs --method auto)\n"},
    {"decompress", DecompressCommand, "veneer decompress IN OUT                  expand a container\n"},
    {"inspect", InspectCommand, "veneer inspect IN                         show a container's method, sizes and blocks\n"},
};

constexpr const char* kStandardStreams =
    "IN or FORM \"-\" reads standard input; OUT \"-\" writes standard output.\n";

void PrintHelp(std::ostream& out) {
  out << "veneer: tools for skinned forms, their images and their compressed streams\n\nUsage:\n";
  for (const Command& c : kCommands) out << c.usage;
  out << "veneer COMMAND --help                     the usage of one command\n"
         "veneer --version                          the version of this tool\n"
         "veneer --help                             this text\n\n"
      << kStandardStreams;
}

bool IsHelp(const std::string& a) { return a == "--help" || a == "-h"; }

std::istream* gInput = &std::cin;

// The temporary file WriteFileAtomically is writing, for the signal handler to remove. A
// fixed buffer: the handler may use nothing that allocates.
char gPendingTemporary[4096];
volatile std::sig_atomic_t gHavePendingTemporary = 0;

extern "C" void RemoveTemporaryAndDie(int signal) {
  if (gHavePendingTemporary) ::unlink(gPendingTemporary);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// While alive, an interruption (Ctrl+C, kill, a closed terminal) removes the temporary file
// before the process ends the way the signal ends it.
class TTemporaryGuard {
public:
  explicit TTemporaryGuard(const std::string& path) {
    if (path.size() >= sizeof gPendingTemporary) return;
    std::memcpy(gPendingTemporary, path.c_str(), path.size() + 1);
    gHavePendingTemporary = 1;
    for (int i = 0; i < 3; ++i) FOld[i] = std::signal(kSignals[i], RemoveTemporaryAndDie);
    FArmed = true;
  }
  ~TTemporaryGuard() {
    if (!FArmed) return;
    for (int i = 0; i < 3; ++i) std::signal(kSignals[i], FOld[i]);
    gHavePendingTemporary = 0;
  }
  TTemporaryGuard(const TTemporaryGuard&) = delete;
  TTemporaryGuard& operator=(const TTemporaryGuard&) = delete;

private:
  static constexpr int kSignals[3] = {SIGINT, SIGTERM, SIGHUP};
  void (*FOld[3])(int) = {};
  bool FArmed = false;
};

}  // namespace

int Run(Args args, std::istream& in, std::ostream& out, std::ostream& err) {
  // The toolkit, the resources and the palette component: the classes the commands read.
  RegisterToolkitClasses();
  RegisterResourcesClasses();
  RegisterClass(TDIBPalette::StaticClass());
  gInput = &in;
  if (args.empty() || IsHelp(args[0]) || args[0] == "help") {
    PrintHelp(args.empty() ? err : out);
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "--version") {
    out << "veneer " << VENEER_VERSION << "\n";
    return 0;
  }
  for (const Command& c : kCommands) {
    if (args[0] != c.name) continue;
    for (const std::string& a : args.subspan(1)) {
      if (!IsHelp(a)) continue;
      out << "Usage:\n" << c.usage << kStandardStreams;
      return 0;
    }
    try {
      return c.run(args.subspan(1), out, err);
    } catch (const Exception& e) {
      err << "veneer: " << e.Message() << "\n";
      return 1;
    } catch (const std::exception& e) {
      err << "veneer: " << e.what() << "\n";
      return 1;
    }
  }
  err << "veneer: unknown command '" << args[0] << "' (see veneer --help)\n";
  return 2;
}

int Run(Args args, std::ostream& out, std::ostream& err) { return Run(args, std::cin, out, err); }

int RunCommandLine(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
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
  write(bytes);
  out.write(reinterpret_cast<const char*>(bytes.Memory()), std::streamsize(bytes.Size()));
  out.flush();
  if (!out) throw EWriteError("Cannot write to standard output");
}

bool ErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void WriteFileAtomically(const std::string& path, const std::function<void(TStream&)>& write) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  std::error_code ec;
  if (fs::is_directory(target, ec))
    throw EFCreateError("Cannot create file \"" + path + "\". It is a folder (name the file to write)");
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  // The interrupting signals wait while the temporary file is made and the guard armed, so
  // one that comes in between still finds the guard that removes the file.
  sigset_t interrupting, previous;
  sigemptyset(&interrupting);
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&interrupting, signal);
  ::pthread_sigmask(SIG_BLOCK, &interrupting, &previous);
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) {
    const int error = errno;
    ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    throw EFCreateError("Cannot create file \"" + path + "\". " + std::strerror(error));
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
  TTemporaryGuard guard(pattern);
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  try {
    {
      TFileStream out(pattern, fmOpenWrite);
      write(out);
    }
    fs::rename(pattern, target);
  } catch (...) {
    std::error_code ignored;
    fs::remove(pattern, ignored);
    throw;
  }
}

}  // namespace veneer::tools
