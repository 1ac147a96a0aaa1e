// The programs' Windows file calls (see FilesWin32.h).

#ifdef _WIN32

#include "cli/FilesWin32.h"

#include "platform/core/WindowsApi.h"
#include <shellapi.h>

#include <system_error>


namespace veneer::cli {

bool CreateNewFile(const std::filesystem::path& Path, bool& Exists) noexcept {
  // CREATE_NEW tests for the name and creates the file in one call, so two programs cannot both
  // win the same name.
  HANDLE h = CreateFileW(Path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    Exists = error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS;
    SetLastError(error);
    return false;
  }
  CloseHandle(h);
  return true;
}

std::string LastErrorText() { return std::system_category().message(int(GetLastError())); }

std::vector<std::string> Utf8CommandLine() {
  std::vector<std::string> words;
  int count = 0;
  LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
  if (!wide) return words;
  for (int i = 0; i < count; ++i) {
    // The length -1 makes the count include the closing zero: "Zoë.png" gives n = 9 and a word of
    // 8 bytes.
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, nullptr, 0, nullptr, nullptr);
    std::string word(size_t(n > 0 ? n - 1 : 0), '\0');
    // An empty argument has n = 1 and stays an empty word, so later arguments keep their places.
    if (n > 1) WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, word.data(), n, nullptr, nullptr);
    words.push_back(std::move(word));
  }
  LocalFree(wide);
  return words;
}

unsigned long ProcessId() noexcept { return GetCurrentProcessId(); }

bool ReplaceFileWith(const std::filesystem::path& From, const std::filesystem::path& To) noexcept {
  // Without MOVEFILE_COPY_ALLOWED, a move to another volume fails instead of turning into a copy.
  return MoveFileExW(From.c_str(), To.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

}  // namespace veneer::cli

#endif  // _WIN32
