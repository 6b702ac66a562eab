#include "platform/sys/termination.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>

namespace lvx::sys {

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT, SIGHUP};

int g_pipe[2] = {-1, -1};
pthread_t g_mainThread;
std::atomic<bool> g_installed{false};
volatile std::sig_atomic_t g_signal = 0;
std::atomic<SignalInterrupt> g_interrupt{nullptr};
std::atomic<void*> g_interruptContext{nullptr};

static_assert(std::atomic<SignalInterrupt>::is_always_lock_free && std::atomic<void*>::is_always_lock_free,
              "the handler reads them");

void OnTerminationSignal(int signal) {
  const int savedErrno = errno;
  if (!pthread_equal(pthread_self(), g_mainThread)) {
    pthread_kill(g_mainThread, signal);
    errno = savedErrno;
    return;
  }
  if (g_signal != 0) _exit(128 + signal);  // the shutdown of the first one did not end the run
  g_signal = signal;
  if (SignalInterrupt interrupt = g_interrupt.load()) interrupt(g_interruptContext.load());
  const unsigned char byte = static_cast<unsigned char>(signal);
  [[maybe_unused]] const ssize_t written = write(g_pipe[1], &byte, 1);
  errno = savedErrno;
}

}  // namespace

bool InstallTerminationHandlers() {
  if (g_installed.exchange(true)) return true;
  if (pipe2(g_pipe, O_NONBLOCK | O_CLOEXEC) != 0) {
    g_installed = false;
    return false;
  }
  g_mainThread = pthread_self();
  struct sigaction action {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  // Each blocks the others while it runs: the handler's test of the first signal stays whole.
  for (int number : kTerminationSignals) sigaddset(&action.sa_mask, number);
  action.sa_flags = SA_RESTART;
  bool installed = true;
  for (int number : kTerminationSignals) {
    // A signal the program was started with ignored stays ignored (a shell's background job
    // does not end on the terminal's Ctrl+C, nor one started with nohup when it closes).
    struct sigaction before {};
    if (sigaction(number, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
    installed = sigaction(number, &action, nullptr) == 0 && installed;
  }
  return installed;
}

int TerminationSignalFd() { return g_pipe[0]; }

int TakeTerminationSignal() {
  if (g_pipe[0] >= 0) {
    unsigned char bytes[16];
    while (read(g_pipe[0], bytes, sizeof bytes) > 0) {
    }
  }
  return g_signal;
}

int PendingTerminationSignal() { return g_signal; }

void SetSignalInterrupt(SignalInterrupt interrupt, void* context) {
  // The handler runs on this thread: it reads the function first, so a context is in place
  // before its function and goes after it.
  if (interrupt == nullptr) {
    g_interrupt.store(nullptr);
    g_interruptContext.store(nullptr);
  } else {
    g_interruptContext.store(context);
    g_interrupt.store(interrupt);
  }
}

}  // namespace lvx::sys
