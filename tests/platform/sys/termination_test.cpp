// The termination handlers, each case in a child process of its own (the handlers are the
// process's): the first signal calls the interrupt on the main thread and fills the pipe, a
// second one ends the process with 128 + its number, SIGTERM, SIGINT and SIGHUP alike, a signal
// that another thread receives is handed to the main thread, and a signal the process was started
// with ignored stays ignored.
#include <gtest/gtest.h>

#include <poll.h>
#include <pthread.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <thread>

#include "platform/sys/termination.h"

namespace {

pthread_t g_main;
int g_interrupts = 0;
bool g_onMain = false;
int g_context = 0;

void Interrupt(void* context) {
  ++g_interrupts;
  g_onMain = pthread_equal(pthread_self(), g_main) != 0;
  g_context = *static_cast<int*>(context);
}

// Waits (at most 20 s) until the pipe has something to read.
bool PipeReadable() {
  pollfd fd{lvx::sys::TerminationSignalFd(), POLLIN, 0};
  while (true) {
    const int ready = poll(&fd, 1, 20000);
    if (ready >= 0) return ready == 1;
    if (errno != EINTR) return false;
  }
}

// Runs `child` in a child process and answers its exit code (-1 when it did not exit by itself).
int InChild(int (*child)()) {
  const pid_t pid = fork();
  if (pid == 0) _exit(child());
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(TerminationSignals, FirstInterruptsAndIsQueuedASecondEndsTheProcess) {
  EXPECT_EQ(InChild([] {
              g_main = pthread_self();
              if (!lvx::sys::InstallTerminationHandlers()) return 10;
              if (lvx::sys::PendingTerminationSignal() != 0 || lvx::sys::TakeTerminationSignal() != 0)
                return 11;
              static int context = 42;
              lvx::sys::SetSignalInterrupt(Interrupt, &context);
              raise(SIGTERM);
              if (g_interrupts != 1 || !g_onMain || g_context != 42) return 12;
              if (!PipeReadable() || lvx::sys::TakeTerminationSignal() != SIGTERM) return 13;
              // The pipe is empty again; the signal stays recorded.
              pollfd fd{lvx::sys::TerminationSignalFd(), POLLIN, 0};
              if (poll(&fd, 1, 0) != 0 || lvx::sys::PendingTerminationSignal() != SIGTERM) return 14;
              raise(SIGINT);  // does not return
              return 15;
            }),
            128 + SIGINT);
}

int g_number = 0;  // the signal a child raises

TEST(TerminationSignals, EachOfTheThreeIsHandled) {
  for (int number : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(number);
    g_number = number;
    EXPECT_EQ(InChild([] {
                g_main = pthread_self();
                if (!lvx::sys::InstallTerminationHandlers()) return 10;
                static int context = 1;
                lvx::sys::SetSignalInterrupt(Interrupt, &context);
                raise(g_number);
                if (g_interrupts != 1 || !PipeReadable() || lvx::sys::TakeTerminationSignal() != g_number) return 11;
                // Any of them a second time ends the process.
                raise(g_number == SIGHUP ? SIGTERM : SIGHUP);
                return 12;
              }),
              128 + (number == SIGHUP ? SIGTERM : SIGHUP));
  }
}

TEST(TerminationSignals, ASignalToAnotherThreadReachesTheMainThread) {
  EXPECT_EQ(InChild([] {
              g_main = pthread_self();
              if (!lvx::sys::InstallTerminationHandlers()) return 10;
              static int context = 7;
              lvx::sys::SetSignalInterrupt(Interrupt, &context);
              std::thread other([] { pthread_kill(pthread_self(), SIGINT); });
              other.join();
              if (!PipeReadable()) return 11;
              if (g_interrupts != 1 || !g_onMain || lvx::sys::TakeTerminationSignal() != SIGINT) return 12;
              return 0;
            }),
            0);
}

TEST(TerminationSignals, ASignalStartedIgnoredStaysIgnored) {
  EXPECT_EQ(InChild([] {
              signal(SIGINT, SIG_IGN);
              signal(SIGHUP, SIG_IGN);
              if (!lvx::sys::InstallTerminationHandlers()) return 10;
              raise(SIGINT);
              raise(SIGHUP);
              if (lvx::sys::PendingTerminationSignal() != 0) return 11;
              raise(SIGTERM);  // handled: recorded, no interrupt set
              if (!PipeReadable() || lvx::sys::TakeTerminationSignal() != SIGTERM) return 12;
              return 0;
            }),
            0);
}

}  // namespace
