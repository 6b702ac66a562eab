/*
 * Starts a program under another account by handing it to a helper tool as a child process. The
 * tool path comes from a mutex-guarded setting or the environment, and its file name decides how
 * the command line is built. For sudo the password travels through a pipe that becomes the child's
 * standard input; pkexec gets no password from here. The request's password is overwritten on
 * every way out.
 */
#include "platform/sys/run_as.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "platform/base/path.h"
#include "platform/base/win_error.h"
#include "platform/sys/process.h"

namespace lvx::sys {

namespace {
std::mutex g_lock;
std::string g_tool;

// Writing through a volatile pointer keeps the compiler from dropping the zeroing of a buffer that
// is not read again.
void Wipe(std::string& s) {
  volatile char* p = s.data();
  for (std::size_t i = 0; i < s.size(); ++i) p[i] = 0;
  s.clear();
}
}  // namespace

void SetRunAsTool(std::string tool) {
  std::lock_guard g(g_lock);
  g_tool = std::move(tool);
}

// Matches by prefix on the last path component, so "/usr/bin/sudo" gives kSudo. The path is stored
// even when the answer is kNone.
RunAsKind GetRunAsKind(std::string* toolPath) {
  std::string tool;
  {
    std::lock_guard g(g_lock);
    tool = g_tool;
  }
  if (tool.empty()) {
    const char* env = std::getenv("LUMIVEX_RUNAS_TOOL");
    tool = env ? env : "";
  }
  std::string name(base::NamePart(tool));
  if (toolPath) *toolPath = tool;
  if (name.rfind("sudo", 0) == 0) return RunAsKind::kSudo;
  if (name.rfind("pkexec", 0) == 0) return RunAsKind::kPkexec;
  return RunAsKind::kNone;
}

std::uint32_t RunAsUser(RunAsRequest& r, bool wait, std::uint32_t* exitCode, const MessagePump& pump) {
  std::string tool;
  RunAsKind kind = GetRunAsKind(&tool);
  struct Cleanup {
    RunAsRequest& r;
    ~Cleanup() { Wipe(r.password); }
  } cleanup{r};
  if (kind == RunAsKind::kNone) return base::kErrorNotSupported;
  if (r.user.empty()) return base::kErrorLogonFailure;
  if (r.program.empty()) return base::kErrorFileNotFound;

  ProcessStart start;
  start.program = tool;
  start.workingFolder = r.workingFolder;
  if (kind == RunAsKind::kSudo) {
    // -k makes sudo ignore cached credentials, -S reads the password from standard input, and "--"
    // keeps a program name starting with "-" from being read as an option.
    start.arguments = {"-S", "-k", "-p", "", "-u", r.user, "--", r.program};
  } else {
    start.arguments = {"--user", r.user, r.program};
  }
  start.arguments.insert(start.arguments.end(), r.arguments.begin(), r.arguments.end());

  int fds[2] = {-1, -1};
  if (kind == RunAsKind::kSudo) {
    // Close-on-exec keeps the write end out of the child, which otherwise would never see end of
    // file on its input.
    if (::pipe2(fds, O_CLOEXEC) != 0) return base::LastWinError();
    start.stdinFd = fds[0];
  }
  int pid = 0;
  std::uint32_t err = StartProcess(start, &pid);
  if (fds[0] >= 0) ::close(fds[0]);
  if (fds[1] >= 0) {
    if (err == 0) {
      // The password and a line end; the pipe's buffer takes it without blocking.
      std::string line = r.password + "\n";
      const char* p = line.data();
      std::size_t left = line.size();
      while (left > 0) {
        ssize_t n = ::write(fds[1], p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        p += n;
        left -= static_cast<std::size_t>(n);
      }
      Wipe(line);
    }
    ::close(fds[1]);
  }
  if (err) return err;
  if (wait) {
    auto code = WaitForProcess(pid, pump);
    if (exitCode && code) *exitCode = *code;
  } else {
    ReleaseProcess(pid);
  }
  return 0;
}

}  // namespace lvx::sys
