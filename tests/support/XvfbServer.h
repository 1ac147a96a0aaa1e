#pragma once
// A private X server for end-to-end tests. Xvfb chooses a free display number itself and
// reports it through -displayfd, so tests running at the same time never race for a number.
// The server is ended by its PID when the object goes.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

extern char** environ;

namespace veneer::testing {

class TXvfbServer {
public:
  TXvfbServer() = default;
  TXvfbServer(const TXvfbServer&) = delete;
  TXvfbServer& operator=(const TXvfbServer&) = delete;
  ~TXvfbServer() { Stop(); }

  /// Starts Xvfb with one screen of the given geometry ("1024x768x24"), its output in logFile.
  /// Returns false with a reason when it does not come up within ten seconds.
  bool Start(const std::string& screen, const std::string& logFile, std::string& error) {
    int fds[2];
    if (::pipe(fds) != 0) {
      error = "pipe failed";
      return false;
    }
    ::fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    const std::string fd = std::to_string(fds[1]);
    // -noreset: the resources a test sets with xrdb stay when the last client leaves.
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", screen, "-br", "-nolisten", "tcp", "-noreset"};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    posix_spawn_file_actions_adddup2(&actions, 1, 2);
    const int rc = posix_spawnp(&FPid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (rc != 0) {
      FPid = -1;
      ::close(fds[0]);
      error = "Xvfb could not be started";
      return false;
    }
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    while (number.find('\n') == std::string::npos && ::poll(&p, 1, 10000) == 1) {
      char buf[32];
      const ssize_t n = ::read(fds[0], buf, sizeof buf);
      if (n <= 0) break;
      number.append(buf, size_t(n));
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == ' ')) number.pop_back();
    if (number.empty()) {
      Stop();
      error = "Xvfb reported no display number";
      return false;
    }
    FDisplay = ":" + number;
    return true;
  }

  /// The DISPLAY value of the running server (":N").
  const std::string& Display() const { return FDisplay; }

  void Stop() {
    if (FPid <= 0) return;
    ::kill(FPid, SIGTERM);
    ::waitpid(FPid, nullptr, 0);
    FPid = -1;
  }

private:
  pid_t FPid = -1;
  std::string FDisplay;
};

}  // namespace veneer::testing
