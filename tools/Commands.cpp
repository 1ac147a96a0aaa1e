#include "tools/Commands.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <filesystem>
#include <iostream>
#include <unistd.h>
#include <vector>

#include "platform/core/Exceptions.h"
#include "platform/core/Stream.h"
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
     "                                          compress a file into a container\n"},
    {"decompress", DecompressCommand, "veneer decompress IN OUT                  expand a container\n"},
    {"inspect", InspectCommand, "veneer inspect IN                         show a container's method, sizes and blocks\n"},
};

void PrintHelp(std::ostream& out) {
  out << "veneer: tools for skinned forms, their images and their compressed streams\n\nUsage:\n";
  for (const Command& c : kCommands) out << c.usage;
  out << "veneer --help                             this text\n";
}

}  // namespace

int Run(Args args, std::ostream& out, std::ostream& err) {
  RegisterResourcesClasses();
  if (args.empty() || args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
    PrintHelp(args.empty() ? err : out);
    return args.empty() ? 2 : 0;
  }
  for (const Command& c : kCommands) {
    if (args[0] != c.name) continue;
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

int RunCommandLine(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  return Run(args, std::cout, std::cerr);
}

bool ErrorIsTerminal() { return ::isatty(STDERR_FILENO) == 1; }

void WriteFileAtomically(const std::string& path, const std::function<void(TStream&)>& write) {
  namespace fs = std::filesystem;
  const fs::path target(path);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::string pattern = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
  const int fd = ::mkstemp(pattern.data());
  if (fd < 0) throw EFCreateError("Cannot create file \"" + path + "\". " + std::strerror(errno));
  const mode_t mask = ::umask(0);
  ::umask(mask);
  ::fchmod(fd, 0666 & ~mask);
  ::close(fd);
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
