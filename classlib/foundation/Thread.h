#pragma once
// Worker-thread base class: a subclass supplies the body (ThreadHandler), which reads numbered
// commands that the owner posts. Threads of the same name share one named lock.
//
// A thread is never terminated from outside: Stop and Kill ask the body to end (command 7) and
// wait for it, so a thread can never die holding a lock. Bodies must poll WaitForCommand, and a
// subclass stops its thread in its own destructor (the body may use the subclass).

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace KT {

class CThread;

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

  CThread(int setting1 = 0, int setting2 = 0);
  virtual ~CThread();
  CThread(const CThread&) = delete;
  CThread& operator=(const CThread&) = delete;

  // The thread body; returns the exit code.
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

  // Enter and leave the lock shared by the threads of this name (recursive).
  void Lock();
  void Unlock();

  // For tests: registered threads of a name (0 when the name has no entry).
  static int NamedLockUseCount(const std::string& name);

 protected:
  // Thread side: the oldest queued command, else waits up to pollMs and yields 1 (tick).
  void WaitForCommand(unsigned& command, unsigned pollMs);
  bool TakeCommand(unsigned& command);

  bool m_bUseCommands = false;
  bool m_bSharedLock = false;
  std::string m_name;

 private:
  bool EnqueueCommand(unsigned command);  // class lock held
  void ResetState();                      // class lock held
  void RegisterNamedLock();               // class lock held
  void ReleaseNamedLock();                // class lock held
  void JoinFinished();                    // class lock held, thread known to be finished
  void Run();

  std::shared_ptr<NamedLock> m_namedLock;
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
};

}  // namespace KT
