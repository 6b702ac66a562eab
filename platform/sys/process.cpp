/*
 * Starts child processes with posix_spawn, waits for them by polling, and converts between Windows
 * command lines and argument lists. A started process should end up either in a wait that sees it
 * end or in ReleaseProcess. Released ids sit in a locked list that the next StartProcess sweeps,
 * so that ended children do not stay behind as zombies.
 */
#include "platform/sys/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <mutex>
#include <thread>

#include "platform/base/win_error.h"
#include "platform/sys/pump.h"

extern char** environ;

namespace lvx::sys {

namespace {

std::mutex g_releasedLock;
std::vector<int> g_released;

void ReapReleased() {
  std::lock_guard g(g_releasedLock);
  g_released.erase(std::remove_if(g_released.begin(), g_released.end(),
                                  [](int pid) {
                                    int status;
                                    pid_t r = ::waitpid(pid, &status, WNOHANG);
                                    // Drops processes that have ended or are not children (any
                                    // more). For a running one waitpid answers 0, and it stays for
                                    // the next sweep.
                                    return r == pid || (r < 0 && errno == ECHILD);
                                  }),
                   g_released.end());
}

// An exit keeps its own code; death by signal 9 gives 137.
std::uint32_t ExitCodeOf(int status) {
  if (WIFEXITED(status)) return static_cast<std::uint32_t>(WEXITSTATUS(status));
  if (WIFSIGNALED(status)) return 128u + static_cast<std::uint32_t>(WTERMSIG(status));
  return 0;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view s) {
  std::vector<std::string> args;
  std::size_t i = 0;
  while (true) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    if (i >= s.size()) break;
    std::string arg;
    bool quoted = false;
    while (i < s.size()) {
      char c = s[i];
      if (c == '\\') {
        std::size_t n = 0;
        while (i < s.size() && s[i] == '\\') ++n, ++i;
        // Three backslashes and a quote give one backslash and a literal quote. With two, the
        // quote is left in place and the next round of the loop handles it as an ordinary one.
        if (i < s.size() && s[i] == '"') {
          arg.append(n / 2, '\\');
          if (n % 2) {
            arg.push_back('"');
            ++i;
          }
        } else {
          arg.append(n, '\\');
        }
      } else if (c == '"') {
        if (quoted && i + 1 < s.size() && s[i + 1] == '"') {
          arg.push_back('"');
          i += 2;
        } else {
          quoted = !quoted;
          ++i;
        }
      } else if (!quoted && (c == ' ' || c == '\t')) {
        break;
      } else {
        arg.push_back(c);
        ++i;
      }
    }
    // Added even when empty, so a bare pair of quotes yields an empty argument.
    args.push_back(std::move(arg));
  }
  return args;
}

std::string QuoteCommandLineArgument(std::string_view a) {
  // An empty argument must be quoted or it would vanish when split. Backslashes alone need no
  // quoting, because they are literal unless a quote follows.
  if (!a.empty() && a.find_first_of(" \t\"") == std::string_view::npos) return std::string(a);
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : a) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    // One backslash and a quote become three backslashes and a quote, which the splitter reads
    // back as the original pair.
    if (c == '"') out.append(backslashes * 2 + 1, '\\');
    else out.append(backslashes, '\\');
    backslashes = 0;
    out.push_back(c);
  }
  // The closing quote comes next, so trailing backslashes are doubled; otherwise an odd number of
  // them would escape it.
  out.append(backslashes * 2, '\\');
  out.push_back('"');
  return out;
}

std::uint32_t StartProcess(const ProcessStart& start, int* pid) {
  if (pid) *pid = 0;
  ReapReleased();
  if (start.program.empty()) return base::kErrorFileNotFound;
  if (!start.workingFolder.empty()) {
    struct stat st;
    if (::stat(start.workingFolder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return base::kErrorDirectory;
  }
  // Owns the strings that argv points into, so it must be complete before the pointers are taken
  // and must outlive the spawn call.
  std::vector<std::string> argvStore;
  argvStore.reserve(start.arguments.size() + 1);
  argvStore.push_back(start.program);
  argvStore.insert(argvStore.end(), start.arguments.begin(), start.arguments.end());
  std::vector<char*> argv;
  for (auto& a : argvStore) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // File actions run in the order they are added: the duplicate has to be made before descriptors
  // from 3 up are closed, as stdinFd may be one of them.
  if (start.stdinFd >= 0) posix_spawn_file_actions_adddup2(&actions, start.stdinFd, 0);
  // The child inherits no descriptors but the standard three.
  posix_spawn_file_actions_addclosefrom_np(&actions, 3);
  if (!start.workingFolder.empty()) posix_spawn_file_actions_addchdir_np(&actions, start.workingFolder.c_str());
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  // A blocked mask and ignored signals would survive into the new program, so both are reset to
  // the defaults.
  short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
  sigset_t none, all;
  sigemptyset(&none);
  sigfillset(&all);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setsigdefault(&attr, &all);
  if (start.newProcessGroup) {
    flags |= POSIX_SPAWN_SETPGROUP;
    posix_spawnattr_setpgroup(&attr, 0);
  }
  posix_spawnattr_setflags(&attr, flags);

  pid_t child = 0;
  bool search = start.program.find('/') == std::string::npos;
  int rc = search ? ::posix_spawnp(&child, start.program.c_str(), &actions, &attr, argv.data(), environ)
                  : ::posix_spawn(&child, start.program.c_str(), &actions, &attr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  posix_spawnattr_destroy(&attr);
  // posix_spawn returns its error number and does not report through errno.
  if (rc != 0) return base::WinErrorFromErrno(rc == EISDIR ? EACCES : rc);
  if (pid) *pid = child;
  return 0;
}

std::optional<std::uint32_t> WaitForProcessFor(int pid, int milliseconds, const MessagePump& pump) {
  using Clock = std::chrono::steady_clock;
  auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  auto pause = std::chrono::milliseconds(1);
  while (true) {
    int status = 0;
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) return ExitCodeOf(status);
    if (r < 0 && errno != EINTR) return std::nullopt;
    // Tested after waitpid, so a limit of 0 still looks once. A negative limit means none.
    if (milliseconds >= 0 && Clock::now() >= deadline) return std::nullopt;
    Pump(pump);
    std::this_thread::sleep_for(pause);
    // The sleeps grow 1, 2, 4, 8, 16 and then stay at 20 ms: quick programs are noticed early and
    // long ones cost little.
    pause = std::min(pause * 2, std::chrono::milliseconds(20));
  }
}

std::optional<std::uint32_t> WaitForProcess(int pid, const MessagePump& pump) {
  return WaitForProcessFor(pid, -1, pump);
}

void ReleaseProcess(int pid) {
  // Passed to waitpid, 0 or a negative id would match other children and take their exit status.
  if (pid <= 0) return;
  std::lock_guard g(g_releasedLock);
  g_released.push_back(pid);
}

}  // namespace lvx::sys
