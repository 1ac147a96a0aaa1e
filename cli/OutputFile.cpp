#include "cli/OutputFile.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <random>
#ifdef _WIN32
#include <stdio.h>

#include "cli/FilesWin32.h"
#else
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "platform/core/Exceptions.h"
#include "platform/core/FileNames.h"
#include "platform/core/Stream.h"

namespace veneer::cli {

namespace {

// The temporary file being written, for the signal handler to remove: its native name
// (UTF-16 on Windows) in a fixed buffer, since the handler may use nothing that allocates.
using TPathChar = std::filesystem::path::value_type;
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
// before the process ends the way the signal ends it. Windows has no SIGHUP.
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

#ifndef _WIN32
std::string Why(const std::string& Path, int Error) {
  namespace fs = std::filesystem;
  const fs::path path = PathOf(Path);
  const fs::path dir = path.has_parent_path() ? path.parent_path() : fs::path(".");
  std::error_code ec;
  if (Error == ENOENT && !fs::exists(dir, ec)) return "The folder \"" + Utf8Of(dir) + "\" does not exist";
  return std::strerror(Error);
}
#endif

// The file that writing Path replaces. A symbolic link is written through, so the file it
// points to is replaced and the link stays; a folder is refused.
std::filesystem::path TargetOf(const std::string& Path) {
  namespace fs = std::filesystem;
  fs::path target = PathOf(Path);
  std::error_code ec;
  if (fs::is_symlink(target, ec)) {
    fs::path resolved = fs::weakly_canonical(target, ec);
    if (!ec) target = std::move(resolved);
  }
  if (fs::is_directory(target, ec))
    throw EFCreateError("Cannot create file \"" + Path + "\". It is a folder (name the file to write)");
  return target;
}

}  // namespace

#ifdef _WIN32
void WriteFileNamed(const std::string& Path, const std::function<bool(const std::string&)>& Write) {
  namespace fs = std::filesystem;
  const fs::path target = TargetOf(Path);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  // A new file of a name no other writer has: created exclusively, another name on a clash.
  std::mt19937 random(std::random_device{}() ^ ProcessId());
  fs::path temporary;
  for (int attempt = 0;; ++attempt) {
    temporary = dir / (L"." + target.filename().wstring() + L"." + std::to_wstring(random() % 1000000));
    bool exists = false;
    if (CreateNewFile(temporary, exists)) break;
    if (!exists || attempt == 100) {
      std::error_code missing;
      if (!fs::exists(dir, missing))
        throw EFCreateError("Cannot create file \"" + Path + "\". The folder \"" + Utf8Of(dir) + "\" does not exist");
      throw EFCreateError("Cannot create file \"" + Path + "\". " + LastErrorText());
    }
  }
  TTemporaryGuard guard(temporary);
  try {
    errno = 0;
    if (!Write(Utf8Of(temporary))) {
      const int error = errno;
      throw EWriteError("Cannot write file \"" + Path + "\"" +
                        (error ? std::string(". ") + std::strerror(error) : std::string()));
    }
    if (!ReplaceFileWith(temporary, target)) throw EWriteError("Cannot write file \"" + Path + "\". " + LastErrorText());
  } catch (...) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
}
#else
void WriteFileNamed(const std::string& Path, const std::function<bool(const std::string&)>& Write) {
  namespace fs = std::filesystem;
  const fs::path target = TargetOf(Path);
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
    throw EFCreateError("Cannot create file \"" + Path + "\". " + Why(Path, error));
  }
  // A file that is replaced keeps its permissions; a new one gets the usual ones.
  struct stat existing {};
  if (::stat(target.c_str(), &existing) == 0 && S_ISREG(existing.st_mode)) {
    ::fchmod(fd, existing.st_mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  ::close(fd);
  TTemporaryGuard guard(pattern);
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  try {
    errno = 0;
    if (!Write(pattern)) {
      const int error = errno;
      throw EWriteError("Cannot write file \"" + Path + "\"" +
                        (error ? std::string(". ") + std::strerror(error) : std::string()));
    }
    fs::rename(pattern, target);
  } catch (const fs::filesystem_error& e) {
    std::error_code ignored;
    fs::remove(pattern, ignored);
    throw EWriteError("Cannot write file \"" + Path + "\". " + e.code().message());
  } catch (...) {
    std::error_code ignored;
    fs::remove(pattern, ignored);
    throw;
  }
}
#endif

void WriteFileAtomically(const std::string& Path, const std::function<void(TStream&)>& Write) {
  WriteFileNamed(Path, [&](const std::string& Temporary) {
    TFileStream out(Temporary, fmOpenWrite);
    Write(out);
    return true;
  });
}

void SavePicture(const TImage& Image, const std::string& Path) {
  if (Image.Width <= 0 || Image.Height <= 0)
    throw EWriteError("Cannot write file \"" + Path + "\". The picture is empty");
  WriteFileNamed(Path, [&](const std::string& Temporary) { return SavePng(Image, Temporary); });
}

void MakeFolder(const std::string& Path) {
  namespace fs = std::filesystem;
  const fs::path folder = PathOf(Path);
  std::error_code ec;
  if (fs::is_directory(folder, ec)) return;
  fs::create_directories(folder, ec);
  if (!fs::is_directory(folder))
    throw EFCreateError("Cannot create folder \"" + Path + "\". " +
                        (ec ? ec.message() : std::string("A file of that name is in the way")));
}

}  // namespace veneer::cli
