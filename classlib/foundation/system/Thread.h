#pragma once
// Worker-thread base class: a subclass supplies the body (ThreadHandler), which reads numbered
// commands that the owner posts. Threads of the same name share one named lock.
//
// A thread is never terminated from outside: Stop and Kill ask the body to end (command 7) and
// wait for it, so a thread can never die holding a lock.
//
// Two rules hold by construction rather than by convention:
// - A subclass is abstract until wrapped in CThreadObject<Subclass> (final), whose destructor ends
//   the thread before any part of the subclass is destroyed. So no body runs on a destroyed object.
// - The named lock is taken through a scoped hold (Lock) that owns a share of the lock: the lock
//   outlives every hold, and every hold is released by the thread that took it, so it is never
//   destroyed while locked.

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>

namespace KT {

class CThread;
template <class Body>
class CThreadObject;

// The time a thread's timed waits run on: the body's poll period (WaitForCommand) and Stop's
// time-out. The default is the steady clock; a test plugs in a clock of its own to decide when a
// period has passed.
class CWaitClock {
 public:
  virtual ~CWaitClock() = default;
  // Waits on `event` (with `guard` held; released while waiting) until `ready` holds or `period`
  // has passed on this clock, and answers ready(). Spurious wake-ups are handled here.
  virtual bool WaitFor(std::condition_variable& event, std::unique_lock<std::mutex>& guard,
                       std::chrono::milliseconds period, const std::function<bool()>& ready) = 0;
  // The steady clock (shared, never destroyed).
  static std::shared_ptr<CWaitClock> Steady();
};

class CThreadException : public std::exception {
 public:
  enum : int { kCreateFailed = 1, kAlreadyStarted = 2, kKillFailed = 3, kEventFailed = 4, kQueueFailed = 5 };
  CThreadException(CThread* thread, std::string message, int code)
      : m_pThread(thread), m_message(std::move(message)), m_code(code) {}
  const char* what() const noexcept override { return m_message.c_str(); }

  CThread* m_pThread;
  std::string m_message;
  int m_code;
};

class CThread {
 public:
  // Commands of the base class; 0 means no command and is never queued.
  enum : unsigned { kCmdNone = 0, kCmdTick = 1, kCmdStart = 2, kCmdPause = 4, kCmdContinue = 5, kCmdStop = 7 };
  static constexpr uint32_t kStillActive = 259;
  // The entry of a name in the process list of named locks.
  struct NamedLock;
  // What the running body shares with its object (kept alive by the thread itself).
  struct Control;

  // A hold on the named lock of a thread's name, released when it goes out of scope (or by
  // Unlock). It can be neither copied nor moved, so the thread that took it releases it. Empty when
  // the thread shares no named lock.
  class [[nodiscard]] NamedLockHold {
   public:
    NamedLockHold(const NamedLockHold&) = delete;
    NamedLockHold& operator=(const NamedLockHold&) = delete;
    ~NamedLockHold() { Unlock(); }
    bool Holds() const { return m_held; }
    void Unlock();

   private:
    friend class CThread;
    explicit NamedLockHold(std::shared_ptr<NamedLock> entry);
    std::shared_ptr<NamedLock> m_entry;
    bool m_held = false;
  };

  CThread(int setting1 = 0, int setting2 = 0);
  virtual ~CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // The thread body; returns the exit code. An exception that leaves it ends the thread with
  // exit code 0xFFFFFFFF.
  virtual uint32_t ThreadHandler() = 0;
  // Called after Kill.
  virtual void OnKill() {}

  void Start();
  void PostCommand(unsigned command);
  void Pause() { PostCommand(kCmdPause); }
  void Continue() { PostCommand(kCmdContinue); }
  // Puts the command first in the queue without waking the body.
  bool InsertCommand(unsigned command);
  // Asks the body to end and waits up to waitSteps x 100 ms (-1: no limit). False when the thread
  // has not ended in time (exit code 259).
  bool Stop(uint32_t& exitCode, int waitSteps);
  // Ends the thread: command 7 goes first in the queue and the call waits until the body returns.
  // With keepGivenCode the exit code becomes exitCode.
  void Kill(uint32_t exitCode, bool keepGivenCode);
  bool IsRunning();
  // Linux gives ordinary threads no priorities: accepted for a running thread, not applied.
  bool SetPriority(int priority);
  int GetActivityStatus();
  void SetActivityStatus(int status);
  uint32_t GetExitCode();

  // Enters the lock shared by the threads of this name (recursive) until the hold ends.
  NamedLockHold Lock();

  // The clock of the timed waits of this thread and of Stop (default: CWaitClock::Steady()).
  void SetWaitClock(std::shared_ptr<CWaitClock> clock);

  // For tests: registered threads of a name (0 when the name has no entry), threads waiting to
  // enter the named lock of a name, and bodies that have not finished returning (a body that
  // destroyed its own object included).
  static int NamedLockUseCount(const std::string& name);
  static int NamedLockWaitCount(const std::string& name);
  static int RunningBodyCount();

 protected:
  // Thread side: the oldest queued command, else waits up to pollMs and yields 1 (tick).
  void WaitForCommand(unsigned& command, unsigned pollMs);
  bool TakeCommand(unsigned& command);
  // Thread side: whether Stop or Kill has asked the body to end (command 7 waits in the queue),
  // for a body that works long between commands and would end early.
  bool IsStopPending();

  bool m_bUseCommands = false;
  bool m_bSharedLock = false;
  std::string m_name;

 private:
  template <class Body>
  friend class CThreadObject;
  // Only CThreadObject can name this, so only it can complete a subclass.
  class FinalKey {
    FinalKey() = default;
    template <class Body>
    friend class CThreadObject;
  };
  virtual void EndedBeforeDestruction(FinalKey) = 0;
  // Ends the thread and waits for its body (unless called from the body itself).
  void EndBeforeDestruction();

  bool EnqueueCommand(unsigned command);  // class lock held
  void ResetState();                      // class lock held
  void RegisterNamedLock();               // class lock held
  void ReleaseNamedLock();                // class lock held
  void WaitAndJoin(std::unique_lock<std::mutex>& guard);  // class lock held
  static void Run(std::shared_ptr<Control> control);

  std::shared_ptr<NamedLock> m_namedLock;
  std::shared_ptr<Control> m_control;  // of the latest thread
  std::thread m_thread;
  bool m_hasThread = false;
  std::thread::id m_threadId;
  uint32_t m_exitCode = static_cast<uint32_t>(-2);
  int m_activityStatus = 1;
  int m_setting1;
  int m_setting2;
  std::deque<unsigned> m_commands;
  bool m_signalled = false;
  std::condition_variable m_event;
  std::shared_ptr<CWaitClock> m_clock;
};

// The only way to make an object of a CThread subclass. Its destructor runs first of all and ends
// the thread, so the body never sees its object half destroyed. Final: nothing derives past it.
template <class Body>
class CThreadObject final : public Body {
 public:
  template <class... Args>
  explicit CThreadObject(Args&&... args) : Body(std::forward<Args>(args)...) {}
  ~CThreadObject() override { CThread::EndBeforeDestruction(); }

 private:
  void EndedBeforeDestruction(CThread::FinalKey) override {}
};

}  // namespace KT
