// The tool's Windows file calls (see FilesWin32.h).

#ifdef _WIN32

#include "tools/FilesWin32.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <system_error>

#include "tools/Commands.h"

namespace veneer::tools {

bool CreateNewFile(const std::filesystem::path& Path, bool& Exists) noexcept {
  // CREATE_NEW tests and creates in one step, so two processes cannot both succeed with the same
  // name.
  HANDLE h = CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    Exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    // Puts the code back for LastErrorText, which reads the calling thread's last error and so
    // must run before another system call replaces it. Exists is set only on failure.
    SetLastError(error);
    return false;
  }
  CloseHandle(h);
  return true;
}

std::string LastErrorText() { return std::system_category().message(int(GetLastError())); }

unsigned long ProcessId() noexcept { return GetCurrentProcessId(); }

bool ReplaceFileWith(const std::filesystem::path& From, const std::filesystem::path& To) noexcept {
  // Without MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of becoming a copy.
  return MoveFileExW(From.c_str(), To.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace veneer::tools

#endif  // _WIN32
