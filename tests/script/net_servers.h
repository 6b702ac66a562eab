#pragma once
// Loopback servers for the transfer tests: a Python script started with a pipe on its standard
// input (closing it ends the server) and its port read from the first line it prints.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace lvx::nettest {

inline std::string Python() { return ::access("/usr/bin/python3", X_OK) == 0 ? "/usr/bin/python3" : "python3"; }
inline std::string ServerScript(const char* name) { return std::string(LVX_TEST_DATA_DIR) + "/net/" + name; }

class ServerProcess {
 public:
  explicit ServerProcess(std::vector<std::string> args) {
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
    // "PORT <n>\n", read with a bound on time.
    std::string line;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    char c;
    while (std::chrono::steady_clock::now() < deadline) {
      fd_set set;
      FD_ZERO(&set);
      FD_SET(out[0], &set);
      timeval tv{0, 200000};
      if (::select(out[0] + 1, &set, nullptr, nullptr, &tv) <= 0) continue;
      if (::read(out[0], &c, 1) != 1) break;
      if (c == '\n') break;
      line.push_back(c);
    }
    ::close(out[0]);
    if (line.rfind("PORT ", 0) == 0) m_port = std::stoi(line.substr(5));
  }
  ~ServerProcess() {
    if (m_stdin >= 0) ::close(m_stdin);
    if (m_pid > 0) {
      for (int i = 0; i < 50; ++i) {
        if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
      ::kill(m_pid, SIGKILL);
      ::waitpid(m_pid, nullptr, 0);
    }
  }
  ServerProcess(const ServerProcess&) = delete;
  ServerProcess& operator=(const ServerProcess&) = delete;
  int Port() const { return m_port; }
  std::string Base() const { return "127.0.0.1:" + std::to_string(m_port); }

 private:
  int m_pid = -1;
  int m_stdin = -1;
  int m_port = 0;
};

}  // namespace lvx::nettest
