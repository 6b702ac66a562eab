// Worker thread: command queue, ticks, stop and kill by command, shared named locks.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <type_traits>
#include <vector>

#include "classlib/foundation/system/Thread.h"

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Stop's bound in steps of 100 ms where a test only needs the body to end: generous, since Stop
// returns as soon as it has.
constexpr int kPatientSteps = 600;

// A clock for the threads' timed waits that moves only when the test moves it. Advance returns
// once every wait in progress has compared the new time with its end, so a wait that has not
// ended then cannot end before the next Advance.
class ManualClock : public KT::CWaitClock {
 public:
  bool WaitFor(std::condition_variable& event, std::unique_lock<std::mutex>& guard, milliseconds period,
               const std::function<bool()>& ready) override {
    Wait wait{&event, period};
    {
      std::lock_guard<std::mutex> own(m_mutex);
      ++m_begun;
      wait.end = m_now + period;
      wait.seen = m_generation;
      m_waits.push_back(&wait);
      m_changed.notify_all();
    }
    bool result = false;
    for (;;) {
      if (ready()) {
        result = true;
        break;
      }
      bool ended = false;
      {
        std::lock_guard<std::mutex> own(m_mutex);
        wait.seen = m_generation;
        ended = m_now >= wait.end;
        m_changed.notify_all();
      }
      if (ended) {
        result = ready();
        break;
      }
      // Woken by the event or by Advance; a notification that came too early costs one round.
      event.wait_for(guard, milliseconds(1));
    }
    std::lock_guard<std::mutex> own(m_mutex);
    m_waits.erase(std::find(m_waits.begin(), m_waits.end(), &wait));
    m_changed.notify_all();
    return result;
  }

  void Advance(milliseconds by) {
    std::unique_lock<std::mutex> own(m_mutex);
    m_now += by;
    const int generation = ++m_generation;
    for (Wait* wait : m_waits) wait->event->notify_all();
    m_changed.wait(own, [&] {
      return std::all_of(m_waits.begin(), m_waits.end(),
                         [&](const Wait* w) { return w->seen == generation; });
    });
  }
  // How many waits have begun.
  int Begun() {
    std::lock_guard<std::mutex> own(m_mutex);
    return m_begun;
  }
  // Whether a wait of this period is in progress.
  bool IsWaiting(milliseconds period) {
    std::lock_guard<std::mutex> own(m_mutex);
    return std::any_of(m_waits.begin(), m_waits.end(), [&](const Wait* w) { return w->period == period; });
  }

 private:
  struct Wait {
    std::condition_variable* event;
    milliseconds period;
    milliseconds end{0};
    int seen = 0;
  };
  std::mutex m_mutex;
  std::condition_variable m_changed;
  milliseconds m_now{0};
  int m_generation = 0;
  int m_begun = 0;
  std::vector<Wait*> m_waits;
};

// Records the commands it receives; ends on 7 unless told to ignore it.
class Recorder : public KT::CThread {
 public:
  explicit Recorder(const std::string& name = "", bool ignoreStop = false) : m_ignoreStop(ignoreStop) {
    m_bUseCommands = true;
    m_bSharedLock = !name.empty();
    m_name = name;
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
        auto hold = Lock();
        m_holding = true;
        while (!m_release) {
          if (IsStopPending()) m_stopSeen = true;
          std::this_thread::sleep_for(milliseconds(1));
        }
        m_holding = false;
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
  std::atomic<bool> m_stopSeen{false};  // a stop was asked for while the body held its lock
  std::atomic<int> m_ticks{0};
  std::atomic<int> m_kills{0};
  unsigned m_poll = 1000;
  std::mutex m_mutex;
  std::vector<unsigned> m_seen;
};

template <class F>
bool WaitFor(F condition) {
  const auto end = Clock::now() + std::chrono::seconds(60);
  while (!condition()) {
    if (Clock::now() > end) return false;
    std::this_thread::sleep_for(milliseconds(1));
  }
  return true;
}

}  // namespace

using RecorderThread = KT::CThreadObject<Recorder>;

TEST(Thread, StartStopAndExitCode) {
  RecorderThread t;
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
  EXPECT_TRUE(t.Stop(code, kPatientSteps));
  EXPECT_EQ(code, 7u);
  EXPECT_FALSE(t.IsRunning());
  EXPECT_EQ(t.Seen(), (std::vector<unsigned>{2, 7}));
  EXPECT_TRUE(t.Stop(code, 5));  // ended already
  EXPECT_EQ(code, 7u);
  t.Start();  // a stopped thread starts again
  EXPECT_TRUE(t.Stop(code, kPatientSteps));
}

TEST(Thread, QueueRules) {
  RecorderThread t;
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
  t.Stop(code, kPatientSteps);
  const auto seen = t.Seen();
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(std::vector<unsigned>(seen.begin(), seen.begin() + 5), (std::vector<unsigned>{2, 99, 5, 4, 5}));
}

TEST(Thread, TickAfterPollPeriod) {
  auto clock = std::make_shared<ManualClock>();
  RecorderThread t;
  t.m_poll = 10;
  t.SetWaitClock(clock);
  t.Start();
  // The start command is taken without a wait; the wait in progress once it has been seen is the
  // one whose period counts.
  ASSERT_TRUE(WaitFor([&] { return t.Seen().size() == 1 && clock->IsWaiting(milliseconds(10)); }));
  clock->Advance(milliseconds(9));
  EXPECT_EQ(t.m_ticks, 0);  // not before the period
  clock->Advance(milliseconds(1));
  ASSERT_TRUE(WaitFor([&] { return t.m_ticks > 0; }));
  EXPECT_EQ(t.m_ticks, 1);
  // A command ends the next wait at once, without a tick.
  ASSERT_TRUE(WaitFor([&] { return clock->IsWaiting(milliseconds(10)); }));
  // Two waits so far, the one that ticked and this one: taking the start command left no signal
  // behind to end a wait early and restart its period.
  EXPECT_EQ(clock->Begun(), 2);
  t.PostCommand(4);
  ASSERT_TRUE(WaitFor([&] { return t.Seen().size() == 2; }));
  EXPECT_EQ(t.Seen(), (std::vector<unsigned>{2, 4}));
  EXPECT_EQ(t.m_ticks, 1);
  uint32_t code = 0;
  EXPECT_TRUE(t.Stop(code, kPatientSteps));
  EXPECT_EQ(code, 7u);
}

TEST(Thread, StopTimesOutOnABodyThatIgnoresIt) {
  auto clock = std::make_shared<ManualClock>();
  RecorderThread t("", true);
  t.m_poll = 5;
  t.SetWaitClock(clock);
  t.Start();
  uint32_t code = 0;
  std::atomic<bool> returned{false};
  bool stopped = true;
  std::thread stopper([&] {
    stopped = t.Stop(code, 5);  // five steps of 100 ms
    returned = true;
  });
  // No ASSERT before the join: the stopper must be joined.
  EXPECT_TRUE(WaitFor([&] { return clock->IsWaiting(milliseconds(500)); }));
  clock->Advance(milliseconds(499));
  EXPECT_FALSE(returned);  // not before its time-out
  clock->Advance(milliseconds(1));
  stopper.join();
  EXPECT_FALSE(stopped);
  EXPECT_EQ(code, 259u);
  // It was asked, and went on.
  ASSERT_TRUE(WaitFor([&] {
    const auto seen = t.Seen();
    return std::find(seen.begin(), seen.end(), 7u) != seen.end();
  }));
  EXPECT_TRUE(t.IsRunning());
  t.m_release = true;  // the body now ends by itself at its next tick
  ASSERT_TRUE(WaitFor([&] {
    clock->Advance(milliseconds(5));
    return !t.IsRunning();
  }));
  EXPECT_TRUE(t.Stop(code, -1));
  EXPECT_EQ(code, 42u);
}

TEST(Thread, KillEndsTheBodyAfterItLeavesItsLock) {
  RecorderThread a("shared"), b("shared");
  a.Start();
  b.Start();
  EXPECT_EQ(KT::CThread::NamedLockUseCount("shared"), 2);
  a.PostCommand(99);
  ASSERT_TRUE(WaitFor([&] { return a.m_holding.load(); }));
  std::atomic<bool> killed{false};
  bool holdingWhenKilled = true;
  std::thread killer([&] {
    a.Kill(5, true);
    holdingWhenKilled = a.m_holding;
    killed = true;
  });
  EXPECT_TRUE(WaitFor([&] { return a.m_stopSeen.load(); }));  // the kill has asked and waits
  EXPECT_FALSE(killed);  // never ended while it holds the lock
  a.m_release = true;
  killer.join();
  EXPECT_FALSE(holdingWhenKilled);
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
  auto t = std::make_unique<RecorderThread>();
  t->Start();
  EXPECT_NO_THROW(t.reset());
}

namespace {

// A body that works on its own members until told to stop, and has no destructor of its own that
// stops it: the object wrapper must end the thread before these members go away.
class MemberWorker : public KT::CThread {
 public:
  MemberWorker() { m_bUseCommands = true; }
  uint32_t ThreadHandler() override {
    for (;;) {
      unsigned command = 0;
      WaitForCommand(command, 1);
      if (command == kCmdStop) return 1;
      m_log.push_back(command);  // a member the subclass destroys
      if (m_log.size() > 64) m_log.clear();
      m_ran = true;
      Step();
    }
  }
  virtual void Step() {}  // read through the object's own vtable on every round
  void OnKill() override { ++*m_kills; }

  std::vector<unsigned> m_log;
  std::atomic<bool> m_ran{false};
  std::shared_ptr<std::atomic<int>> m_kills = std::make_shared<std::atomic<int>>(0);
};

// Destroys its own object from the body.
class SelfDestroying : public KT::CThread {
 public:
  explicit SelfDestroying(std::atomic<bool>* done) : m_done(done) {}
  uint32_t ThreadHandler() override {
    auto* done = m_done;
    delete this;
    *done = true;
    return 0;
  }
  std::atomic<bool>* m_done;
};

class Throwing : public KT::CThread {
 public:
  uint32_t ThreadHandler() override { throw std::runtime_error("body failed"); }
};

}  // namespace

// A subclass cannot be made on its own: only the wrapper, whose destructor runs first, completes it.
static_assert(std::is_abstract_v<MemberWorker>);
static_assert(!std::is_constructible_v<MemberWorker>);
static_assert(std::is_constructible_v<KT::CThreadObject<MemberWorker>>);
static_assert(std::is_final_v<KT::CThreadObject<MemberWorker>>);

TEST(Thread, DestructionEndsTheBodyBeforeTheSubclassIsDestroyed) {
  // Sanitizers report a body that still runs while the subclass's members are freed.
  for (int round = 0; round < 20; ++round) {
    auto t = std::make_unique<KT::CThreadObject<MemberWorker>>();
    auto kills = t->m_kills;
    t->Start();
    ASSERT_TRUE(WaitFor([&] { return t->m_ran.load(); }));
    t.reset();
    EXPECT_EQ(*kills, 1);  // the subclass's OnKill, called while the subclass still exists
  }
}

TEST(Thread, ABodyMayDestroyItsOwnObject) {
  const int running = KT::CThread::RunningBodyCount();
  std::atomic<bool> done{false};
  auto* t = new KT::CThreadObject<SelfDestroying>(&done);
  t->Start();
  ASSERT_TRUE(WaitFor([&] { return done.load(); }));
  // The thread finishes its bookkeeping without its object.
  ASSERT_TRUE(WaitFor([&] { return KT::CThread::RunningBodyCount() == running; }));
}

TEST(Thread, AnExceptionFromTheBodyEndsTheThreadWithCodeMinusOne) {
  KT::CThreadObject<Throwing> t;
  t.Start();
  ASSERT_TRUE(WaitFor([&] { return !t.IsRunning(); }));
  EXPECT_EQ(t.GetExitCode(), 0xFFFFFFFFu);
}

TEST(Thread, ANamedLockOutlivesEveryHoldOnIt) {
  // The owner holds the named lock while the thread object goes away: the lock must neither be
  // destroyed while held nor stop excluding the next thread of the same name.
  auto first = std::make_unique<RecorderThread>("kept");
  first->Start();
  {
    auto hold = first->Lock();
    ASSERT_TRUE(hold.Holds());
    first.reset();
    EXPECT_EQ(KT::CThread::NamedLockUseCount("kept"), 0);
    RecorderThread second("kept");
    second.Start();
    EXPECT_EQ(KT::CThread::NamedLockUseCount("kept"), 1);
    second.PostCommand(99);
    ASSERT_TRUE(WaitFor([&] { return KT::CThread::NamedLockWaitCount("kept") == 1; }));
    EXPECT_FALSE(second.m_holding);  // still excluded by the owner's hold
    hold.Unlock();
    EXPECT_FALSE(hold.Holds());
    ASSERT_TRUE(WaitFor([&] { return second.m_holding.load(); }));
    second.m_release = true;
  }
  EXPECT_EQ(KT::CThread::NamedLockUseCount("kept"), 0);
  // A thread without a shared lock gives an empty hold.
  RecorderThread plain;
  auto none = plain.Lock();
  EXPECT_FALSE(none.Holds());
}
