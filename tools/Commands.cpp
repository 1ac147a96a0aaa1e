#include "tools/Commands.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <random>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>

#include "tools/FilesWin32.h"
#else
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/core/Exceptions.h"
#include "platform/core/FileNames.h"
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
#ifdef _WIN32
using TPathChar = wchar_t;
#else
using TPathChar = char;
#endif
TPathChar gPendingTemporary[4096];
volatile std::sig_atomic_t gHavePendingTemporary = 0;

extern "C" void RemoveTemporaryAndDie(int signal) {
#ifdef _WIN32
  if (gHavePendingTemporary) ::_wunlink(gPendingTemporary);
#else
  if (gHavePendingTemporary) ::unlink(gPendingTemporary);
#endif
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

// While alive, an interruption (Ctrl+C, kill, a closed terminal) removes the temporary file
// before the process ends the way the signal ends it.
class TTemporaryGuard {
public:
  explicit TTemporaryGuard(const std::filesystem::path& file) {
    const auto& path = file.native();
    if (path.size() >= std::size(gPendingTemporary)) return;
    std::memcpy(gPendingTemporary, path.c_str(), (path.size() + 1) * sizeof(TPathChar));
    gHavePendingTemporary = 1;
    for (int i = 0; i < kSignalCount; ++i) FOld[i] = std::signal(kSignals[i], RemoveTemporaryAndDie);
    FArmed = true;
  }
  ~TTemporaryGuard() {
    if (!FArmed) return;
    for (int i = 0; i < kSignalCount; ++i) std::signal(kSignals[i], FOld[i]);
    gHavePendingTemporary = 0;
  }
  TTemporaryGuard(const TTemporaryGuard&) = delete;
  TTemporaryGuard& operator=(const TTemporaryGuard&) = delete;

private:
#ifdef _WIN32
  static constexpr int kSignalCount = 2;
  static constexpr int kSignals[kSignalCount] = {SIGINT, SIGTERM};
#else
  static constexpr int kSignalCount = 3;
  static constexpr int kSignals[kSignalCount] = {SIGINT, SIGTERM, SIGHUP};
#endif
  void (*FOld[kSignalCount])(int) = {};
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
#ifdef _WIN32
  // The words as UTF-8 from the wide command line (argv holds them in the ANSI code page,
  // which loses names such as C:\Users\Zoë\...), and the standard streams in binary mode,
  // since "-" carries stored forms and containers.
  std::vector<std::string> args = Utf8CommandLine();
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

#ifdef _WIN32
bool ErrorIsTerminal() { return ::_isatty(::_fileno(stderr)) != 0; }


void WriteFileAtomically(const std::string& path, const std::function<void(TStream&)>& write) {
  namespace fs = std::filesystem;
  const fs::path target = PathOf(path);
  std::error_code ec;
  if (fs::is_directory(target, ec))
    throw EFCreateError("Cannot create file \"" + path + "\". It is a folder (name the file to write)");
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // A new file of a name no other writer has: created exclusively, tried again on a clash.
  std::random_device seed;
  std::mt19937 random(seed() ^ ProcessId());
  fs::path temporary;
  for (int attempt = 0;; ++attempt) {
    temporary = dir / (L"." + target.filename().wstring() + L"." + std::to_wstring(random() % 1000000));
    bool exists = false;
    if (CreateNewFile(temporary, exists)) break;
    if (!exists || attempt == 100) throw EFCreateError("Cannot create file \"" + path + "\". " + LastErrorText());
  }
  TTemporaryGuard guard(temporary);
  try {
    {
      TFileStream out(Utf8Of(temporary), fmOpenWrite);
      write(out);
    }
    if (!ReplaceFileWith(temporary, target))
      throw EFCreateError("Cannot create file \"" + path + "\". " + LastErrorText());
  } catch (...) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
}
#else
bool ErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

unsigned long ProcessId() noexcept { return (unsigned long)::getpid(); }

bool ReplaceFileWith(const std::filesystem::path& From, const std::filesystem::path& To) noexcept {
  std::error_code ec;
  std::filesystem::rename(From, To, ec);
  return !ec;
}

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
#endif

}  // namespace veneer::tools
