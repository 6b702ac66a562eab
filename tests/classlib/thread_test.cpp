// Worker thread: command queue, ticks, stop and kill by command, shared named locks.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <vector>

#include "classlib/foundation/Thread.h"

namespace {

using Clock = std::chrono::steady_clock;

// Records the commands it receives; ends on 7 unless told to ignore it.
class Recorder : public KT::CThread {
 public:
  explicit Recorder(const std::string& name = "", bool ignoreStop = false) : m_ignoreStop(ignoreStop) {
    m_bUseCommands = true;
    m_bSharedLock = !name.empty();
    m_name = name;
  }
  ~Recorder() override {
    m_ignoreStop = false;
    uint32_t code = 0;
    Stop(code, -1);
  }
  uint32_t ThreadHandler() override {
    for (;;) {
      unsigned command = 0;
      WaitForCommand(command, m_poll);
      if (command == kCmdTick) {
        ++m_ticks;
        if (m_release) return 42;
        continue;
      }
      {
        std::lock_guard<std::mutex> guard(m_mutex);
        m_seen.push_back(command);
      }
      if (command == 99) {
        // Holds the shared lock while it works.
        Lock();
        m_holding = true;
        while (!m_release) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        m_holding = false;
        Unlock();
      }
      if (command == kCmdStop && !m_ignoreStop) return 7;
    }
  }
  void OnKill() override { ++m_kills; }
  std::vector<unsigned> Seen() {
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_seen;
  }

  std::atomic<bool> m_ignoreStop;
  std::atomic<bool> m_release{false};
  std::atomic<bool> m_holding{false};
  std::atomic<int> m_ticks{0};
  std::atomic<int> m_kills{0};
  unsigned m_poll = 1000;
  std::mutex m_mutex;
  std::vector<unsigned> m_seen;
};

template <class F>
bool WaitFor(F condition) {
  const auto end = Clock::now() + std::chrono::seconds(5);
  while (!condition()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

}  // namespace

TEST(Thread, StartStopAndExitCode) {
  Recorder t;
  EXPECT_EQ(t.GetExitCode(), static_cast<uint32_t>(-2));
  EXPECT_EQ(t.GetActivityStatus(), 1);
  t.Start();
  EXPECT_TRUE(t.IsRunning());
  EXPECT_EQ(t.GetActivityStatus(), 0);
  try {
    t.Start();
    FAIL() << "second start accepted";
  } catch (const KT::CThreadException& e) {
    EXPECT_EQ(e.m_code, 2);
    EXPECT_STREQ(e.what(), "Thread is already started!");
  }
  uint32_t code = 0;
  EXPECT_TRUE(t.Stop(code, 50));
  EXPECT_EQ(code, 7u);
  EXPECT_FALSE(t.IsRunning());
  EXPECT_EQ(t.Seen(), (std::vector<unsigned>{2, 7}));
  EXPECT_TRUE(t.Stop(code, 5));  // ended already
  EXPECT_EQ(code, 7u);
  t.Start();  // a stopped thread starts again
  EXPECT_TRUE(t.Stop(code, 50));
}

TEST(Thread, QueueRules) {
  Recorder t;
  t.m_poll = 5;
  t.Start();
  // Hold the body inside command 99 while commands queue up behind it.
  t.PostCommand(99);
  ASSERT_TRUE(WaitFor([&] { return t.m_holding.load(); }));
  t.PostCommand(4);
  t.PostCommand(4);  // the same command twice in a row is queued once
  t.PostCommand(5);
  EXPECT_TRUE(t.InsertCommand(5));  // first, even though 5 is also last
  EXPECT_FALSE(t.InsertCommand(0));
  t.m_release = false;
  t.m_release = true;
  ASSERT_TRUE(WaitFor([&] { return !t.IsRunning() || t.m_ticks > 0; }));
  uint32_t code = 0;
  t.Stop(code, 50);
  const auto seen = t.Seen();
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(std::vector<unsigned>(seen.begin(), seen.begin() + 5), (std::vector<unsigned>{2, 99, 5, 4, 5}));
}

TEST(Thread, TickAfterPollPeriod) {
  Recorder t;
  t.m_poll = 10;
  t.Start();
  const auto start = Clock::now();
  ASSERT_TRUE(WaitFor([&] { return t.m_ticks > 0; }));
  EXPECT_GE(Clock::now() - start, std::chrono::milliseconds(9));
}

TEST(Thread, StopTimesOutOnABodyThatIgnoresIt) {
  Recorder t("", true);
  t.m_poll = 5;
  t.Start();
  uint32_t code = 0;
  const auto start = Clock::now();
  EXPECT_FALSE(t.Stop(code, 5));
  const auto waited = Clock::now() - start;
  EXPECT_EQ(code, 259u);
  EXPECT_GE(waited, std::chrono::milliseconds(450));
  EXPECT_LT(waited, std::chrono::milliseconds(3000));
  t.m_release = true;  // the body now ends by itself at its next tick
  EXPECT_TRUE(t.Stop(code, -1));
  EXPECT_EQ(code, 42u);
}

TEST(Thread, KillEndsTheBodyAfterItLeavesItsLock) {
  Recorder a("shared"), b("shared");
  a.Start();
  b.Start();
  EXPECT_EQ(KT::CThread::NamedLockUseCount("shared"), 2);
  a.PostCommand(99);
  ASSERT_TRUE(WaitFor([&] { return a.m_holding.load(); }));
  std::atomic<bool> killed{false};
  std::thread killer([&] {
    a.Kill(5, true);
    killed = true;
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(killed);  // never ended while it holds the lock
  a.m_release = true;
  killer.join();
  EXPECT_EQ(a.GetExitCode(), 5u);
  EXPECT_EQ(a.m_kills, 1);
  EXPECT_FALSE(a.m_holding);
  EXPECT_EQ(KT::CThread::NamedLockUseCount("shared"), 1);
  // The lock was released: the other thread of the name can take it.
  b.PostCommand(99);
  ASSERT_TRUE(WaitFor([&] { return b.m_holding.load(); }));
  b.m_release = true;
  uint32_t code = 0;
  EXPECT_TRUE(b.Stop(code, -1));
  EXPECT_EQ(KT::CThread::NamedLockUseCount("shared"), 0);
  a.Kill(9, true);  // not running: only the exit code changes
  EXPECT_EQ(a.GetExitCode(), 9u);
  EXPECT_EQ(a.m_kills, 1);
}

TEST(Thread, DestroyingARunningThreadEndsIt) {
  auto t = std::make_unique<Recorder>();
  t->Start();
  EXPECT_NO_THROW(t.reset());
}
