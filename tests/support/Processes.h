#pragma once
// Child processes for end-to-end tests: starting a program with extra
// environment and its output in files, running shell commands, and reading their files. A
// child is ended by its PID when its guard goes.

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace veneer::testing {

using namespace std::chrono_literals;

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

/// A shell command's output without its trailing newlines and spaces.
inline std::string ShellLine(const std::string& command) {
  std::string out = Shell(command);
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  return out;
}

inline TProcess::TProcess(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv,
                          const std::filesystem::path& output)
    : Pid(Spawn(args, extraEnv, output.string())) {}

inline std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream f(p);
  std::stringstream s;
  s << f.rdbuf();
  return s.str();
}

/// A folder for one test process's files: `name` and the process's PID in the temporary folder.
inline std::filesystem::path WorkDir(const std::string& name) {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / (name + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  return dir;
}

}  // namespace veneer::testing
