#pragma once
// Child processes for the transfer and service tests: a program started with a pipe on its
// standard input (closing it ends it) and the first line it prints read back.
#include "tests/support/TestPaths.h"
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

namespace lvx::nettest {

inline std::string Python() { return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }
inline std::string ServerScript(const char* name) { return std::string(LVX_TEST_DATA_DIR) + "/net/" + name; }

// A child whose first output line is read (bounded in time); it ends when its standard input
// closes, else it is ended by SIGTERM and then SIGKILL.
class LineChild {
 public:
  explicit LineChild(std::vector<std::string> args) {
    int in[2], out[2];
    if (::pipe(in) != 0 || ::pipe(out) != 0) return;
    m_pid = ::fork();
    if (m_pid == 0) {
      ::dup2(in[0], 0);
      ::dup2(out[1], 1);
      ::close(in[1]);
      ::close(out[0]);
      std::vector<char*> argv;
      for (auto& a : args) argv.push_back(a.data());
      argv.push_back(nullptr);
      ::execvp(argv[0], argv.data());
      ::_exit(127);
    }
    ::close(in[0]);
    ::close(out[1]);
    m_stdin = in[1];
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    char c;
    while (std::chrono::steady_clock::now() < deadline) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(out[0], &set);
      timeval tv{0, 200000};
      if (::select(out[0] + 1, &set, nullptr, nullptr, &tv) <= 0) continue;
      if (::read(out[0], &c, 1) != 1 || c == '\n') break;
      m_line.push_back(c);
    }
    ::close(out[0]);
  }
  ~LineChild() {
    if (m_stdin >= 0) ::close(m_stdin);
    if (m_pid <= 0) return;
    for (int i = 0; i < 50; ++i) {
      if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) return;
      if (i == 10) ::kill(m_pid, SIGTERM);
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ::kill(m_pid, SIGKILL);
    ::waitpid(m_pid, nullptr, 0);
  }
  LineChild(const LineChild&) = delete;
  LineChild& operator=(const LineChild&) = delete;
  const std::string& Line() const { return m_line; }

 private:
  int m_pid = -1;
  int m_stdin = -1;
  std::string m_line;
};

// A loopback server: its first line is "PORT <n>".
class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args) : m_child(std::move(args)) {
    if (m_child.Line().rfind("PORT ", 0) == 0) m_port = std::atoi(m_child.Line().c_str() + 5);
  }
  int Port() const { return m_port; }
  std::string Base() const { return "127.0.0.1:" + std::to_string(m_port); }

 private:
  LineChild m_child;
  int m_port = 0;
};

}  // namespace lvx::nettest
