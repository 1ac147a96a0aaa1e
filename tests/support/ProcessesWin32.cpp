// Child processes on Windows (see Processes.h): CreateProcessW with the output files as the
// child's standard handles, WaitForSingleObject for the exit and GetExitCodeProcess for its code.

#ifdef _WIN32

#include "tests/support/Processes.h"

#include "platform/core/WindowsApi.h"

#include <cwctype>

namespace veneer::testing {

namespace {

std::wstring Wide(const std::string& Utf8) {
  if (Utf8.empty()) return {};
  const int n = MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), int(Utf8.size()), nullptr, 0);
  std::wstring out(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), int(Utf8.size()), out.data(), n);
  return out;
}

// The name of a "NAME=VALUE" entry, in upper case: Windows compares variable names without case.
std::wstring NameOf(const std::wstring& Entry) {
  // Entries such as "=C:=C:\dir" (the current folder of each drive) start with '='.
  const size_t eq = Entry.find(L'=', 1);
  std::wstring name = Entry.substr(0, eq);
  for (wchar_t& c : name) c = wchar_t(std::towupper(c));
  return name;
}

// This process's environment with Extra's entries in place of those of the same names, as the
// block CreateProcessW takes: each entry ended by a null, the block by one more.
std::wstring EnvironmentBlock(const std::vector<std::string>& Extra) {
  std::vector<std::wstring> extra;
  for (const std::string& e : Extra) extra.push_back(Wide(e));
  std::wstring block;
  if (wchar_t* env = GetEnvironmentStringsW()) {
    for (const wchar_t* e = env; *e; e += wcslen(e) + 1) {
      const std::wstring entry = e;
      bool replaced = false;
      for (const std::wstring& x : extra) replaced |= NameOf(x) == NameOf(entry);
      if (!replaced) block += entry + L'\0';
    }
    FreeEnvironmentStringsW(env);
  }
  for (const std::wstring& x : extra) block += x + L'\0';
  block += L'\0';
  return block;
}

// A file the child inherits as a standard handle.
HANDLE InheritedFile(const std::filesystem::path& Path, DWORD Access, DWORD Disposition) {
  SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
  return CreateFileW(Path.c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa, Disposition,
                     FILE_ATTRIBUTE_NORMAL, nullptr);
}

// The command line CreateProcessW takes for these words: each quoted where it must be, so that
// the child's CommandLineToArgvW (and its C runtime) splits it back into the same words.
std::wstring QuoteCommandLine(const std::vector<std::wstring>& words) {
  std::wstring line;
  for (const std::wstring& w : words) {
    if (!line.empty()) line += L' ';
    if (!w.empty() && w.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
      line += w;
      continue;
    }
    // Backslashes are literal except before a quote: there they are doubled, and the quote
    // escaped; those before the closing quote are doubled too.
    line += L'"';
    size_t slashes = 0;
    for (wchar_t c : w) {
      if (c == L'\\') {
        ++slashes;
        continue;
      }
      line.append(c == L'"' ? slashes * 2 + 1 : slashes, L'\\');
      slashes = 0;
      line += c;
    }
    line.append(slashes * 2, L'\\');
    line += L'"';
  }
  return line;
}

}  // namespace

TProcess::TProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                   const std::filesystem::path& output) {
  if (args.empty()) return;
  std::vector<std::wstring> words;
  for (const std::string& a : args) words.push_back(Wide(a));
  std::wstring line = QuoteCommandLine(words);
  std::wstring env = EnvironmentBlock(extraEnv);
  std::filesystem::path errors = output;
  errors += ".err";
  HANDLE in = InheritedFile(L"NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = InheritedFile(output, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = InheritedFile(errors, GENERIC_WRITE, CREATE_ALWAYS);
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
    STARTUPINFOW si{};
    si.cb = sizeof si;
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdInput = in;
    si.hStdOutput = out;
    si.hStdError = err;
    PROCESS_INFORMATION pi{};
    if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, CREATE_UNICODE_ENVIRONMENT, env.data(),
                       nullptr, &si, &pi)) {
      CloseHandle(pi.hThread);
      Handle = pi.hProcess;
      Pid = pi.dwProcessId;
    }
  }
  for (HANDLE h : {in, out, err})
    if (h != INVALID_HANDLE_VALUE) CloseHandle(h);
}

void TProcess::Stop() {
  if (!Handle) return;
  if (WaitForSingleObject(Handle, 0) == WAIT_TIMEOUT) {
    TerminateProcess(Handle, 1);
    WaitForSingleObject(Handle, 5000);
  }
  CloseHandle(Handle);
  Handle = nullptr;
  Pid = 0;
}

bool TProcess::Running() {
  if (!Handle) return false;
  if (WaitForSingleObject(Handle, 0) == WAIT_TIMEOUT) return true;
  Stop();
  return false;
}

int TProcess::Wait(std::chrono::milliseconds limit) {
  if (!Handle) return -1;
  if (WaitForSingleObject(Handle, DWORD(limit.count())) != WAIT_OBJECT_0) return -1;
  DWORD code = 0;
  const bool known = GetExitCodeProcess(Handle, &code) != 0;
  Stop();
  return known ? int(code) : -1;
}

}  // namespace veneer::testing

#endif  // _WIN32
