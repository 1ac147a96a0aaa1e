#pragma once
// Child processes for end-to-end tests: starting a program with extra
// environment and its output in files, running shell commands, and reading their files. A
// child is ended by its PID when its guard goes. On Windows the child is started with
// CreateProcessW (tests/support/ProcessesWin32.cpp, which keeps the system's headers out of the
// tests); its words and environment are UTF-8 here and UTF-16 there.

#ifdef _WIN32
#include <process.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
extern char** environ;
#endif

namespace veneer::testing {

using namespace std::chrono_literals;

#ifdef _WIN32
/// A child process, terminated and its handle closed when the guard goes.
struct TProcess {
  /// The process's handle (a HANDLE); null when none runs.
  void* Handle = nullptr;
  /// The process's identifier; 0 when none runs.
  unsigned long Pid = 0;
  TProcess() = default;
  /// Starts args[0] with args as its words and extraEnv ("NAME=VALUE") over this process's
  /// environment; its standard output goes to output, its standard error to output + ".err",
  /// its standard input is the null device. Pid stays 0 when it cannot start.
  TProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
           const std::filesystem::path& output);
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;
  ~TProcess() { Stop(); }
  /// Terminates the child (there is no request to quit a console program from outside) and
  /// waits for it to go.
  void Stop();
  /// Whether the child still runs.
  bool Running();
  /// Waits for the exit; the exit code, or -1 when it did not end in time.
  int Wait(std::chrono::milliseconds limit);
};

inline std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = _popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    _pclose(p);
  }
  return out;
}

/// This test process's identifier.
inline unsigned long ProcessId() { return static_cast<unsigned long>(_getpid()); }
#else
/// A child process, killed and reaped when the guard goes.
struct TProcess {
  pid_t Pid = -1;
  TProcess() = default;
  /// Starts a program as Spawn does.
  TProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
           const std::filesystem::path& output);
  TProcess(const TProcess&) = delete;
  TProcess& operator=(const TProcess&) = delete;
  ~TProcess() { Stop(); }
  void Stop() {
    if (Pid <= 0) return;
    kill(Pid, SIGTERM);
    for (int i = 0; i < 50 && waitpid(Pid, nullptr, WNOHANG) == 0; ++i) std::this_thread::sleep_for(20ms);
    if (waitpid(Pid, nullptr, WNOHANG) == 0) {
      kill(Pid, SIGKILL);
      waitpid(Pid, nullptr, 0);
    }
    Pid = -1;
  }
  bool Running() {
    if (Pid <= 0) return false;
    if (waitpid(Pid, nullptr, WNOHANG) == Pid) {
      Pid = -1;
      return false;
    }
    return true;
  }
  /// Waits for the exit; the exit status, or -1 when it did not end in time.
  int Wait(std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
      int status = 0;
      if (waitpid(Pid, &status, WNOHANG) == Pid) {
        Pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
      }
      std::this_thread::sleep_for(20ms);
    }
    return -1;
  }
};

inline pid_t Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
            const std::string& output) {
  std::vector<char*> argv;
  for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    std::string entry = *e;
    bool replaced = false;
    for (const auto& x : extraEnv)
      replaced |= entry.compare(0, x.find('=') + 1, x, 0, x.find('=') + 1) == 0;
    if (!replaced) env.push_back(entry);
  }
  for (const auto& e : extraEnv) env.push_back(e);
  std::vector<char*> envp;
  for (auto& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, (output + ".err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  // The program starts with the quit signals at their defaults and none blocked, whatever
  // the test runner inherited (a shell's background job ignores SIGINT): the programs under
  // test install their own handlers only over the defaults.
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults, none;
  sigemptyset(&defaults);
  for (int s : {SIGINT, SIGTERM, SIGQUIT, SIGHUP, SIGPIPE}) sigaddset(&defaults, s);
  sigemptyset(&none);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
  pid_t pid = -1;
  if (posix_spawnp(&pid, argv[0], &actions, &attr, argv.data(), envp.data()) != 0) pid = -1;
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

inline std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[256];
    while (fgets(buf, sizeof buf, p)) out += buf;
    pclose(p);
  }
  return out;
}

inline TProcess::TProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                          const std::filesystem::path& output)
    : Pid(Spawn(args, extraEnv, output.string())) {}

/// This test process's identifier.
inline unsigned long ProcessId() { return static_cast<unsigned long>(getpid()); }
#endif

/// A shell command's output without its trailing newlines and spaces.
inline std::string ShellLine(const std::string& command) {
  std::string out = Shell(command);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

/// A file's bytes as they are (a picture, a stored form).
inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

/// A text file a program wrote, its line ends as "\n" (Windows programs write "\r\n").
inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

/// A folder for one test process's files: `name` and the process's PID in the temporary folder.
inline std::filesystem::path WorkDir(const std::string& name) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / (name + std::to_string(ProcessId()));
  std::filesystem::create_directories(dir);
  return dir;
}

// Removes a work folder. On Windows a child that has just exited may still hold a file there for
// a moment (its handles are closed after the exit is seen), so the removal is tried again for a
// few seconds before its error counts.
inline void RemoveWorkDir(const std::filesystem::path& dir) {
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
    if (!ec) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace veneer::testing
