/*
 * Runs a subclass's body on a std::thread and passes it numbered commands through a queue. One
 * process-wide class lock guards the fields of all instances and the list of named locks; waiting
 * on a condition variable releases it, which lets the body go on. Start registers the named lock,
 * launches the body and queues the start command. When the body returns, Run releases the named
 * lock, clears the state and publishes the exit code, which is what Stop and Kill wait for. The
 * named locks are separate recursive mutexes, shared by name.
 */
#include "classlib/foundation/Thread.h"

#include <chrono>
#include <list>
#include <system_error>

namespace KT {

struct CThread::NamedLock {
  std::string name;
  std::recursive_mutex lock;
  int useCount = 0;
};

namespace {

// The class lock guards every instance's fields and the list of named locks.
std::mutex& ClassLock() {
  static std::mutex lock;
  return lock;
}
// Signalled whenever a thread body has returned.
std::condition_variable& Finished() {
  // One condition variable serves all instances, so a wake-up may concern another thread; waiters
  // therefore test their own m_exitCode.
  static std::condition_variable cv;
  return cv;
}

}  // namespace

static std::list<std::shared_ptr<CThread::NamedLock>>& NamedLocks() {
  static std::list<std::shared_ptr<CThread::NamedLock>> list;
  return list;
}

CThread::CThread(int setting1, int setting2) : m_setting1(setting1), m_setting2(setting2) {
  std::lock_guard<std::mutex> guard(ClassLock());
  ResetState();
}

CThread::~CThread() {
  try {
    if (IsRunning()) Kill(0, true);
  } catch (...) {
  }
  std::lock_guard<std::mutex> guard(ClassLock());
  JoinFinished();
  ResetState();
}

// m_exitCode is deliberately left alone, so the result of an ended thread can still be read.
void CThread::ResetState() {
  m_hasThread = false;
  m_threadId = {};
  m_activityStatus = 1;
  m_namedLock.reset();
  m_commands.clear();
  m_commands.shrink_to_fit();
}

void CThread::JoinFinished() {
  if (m_thread.joinable()) {
    // A thread cannot join itself, so a call from the body detaches instead. Joining with the
    // class lock held works because a finished body has already made its last use of that lock in
    // Run.
    if (m_thread.get_id() == std::this_thread::get_id()) m_thread.detach();
    else m_thread.join();
  }
}

void CThread::RegisterNamedLock() {
  if (!m_bSharedLock) return;
  auto& list = NamedLocks();
  for (auto& entry : list)
    if (entry->name == m_name) {
      ++entry->useCount;
      m_namedLock = entry;
      return;
    }
  auto entry = std::make_shared<NamedLock>();
  entry->name = m_name;
  entry->useCount = 1;
  list.push_back(entry);
  m_namedLock = entry;
}

void CThread::ReleaseNamedLock() {
  if (!m_bSharedLock || !m_namedLock) return;
  // The last user takes the entry off the list; a caller inside Lock or Unlock still holds its own
  // shared_ptr, so the mutex outlives the removal.
  if (m_namedLock->useCount < 2) NamedLocks().remove(m_namedLock);
  else --m_namedLock->useCount;
  m_namedLock.reset();
}

int CThread::NamedLockUseCount(const std::string& name) {
  std::lock_guard<std::mutex> guard(ClassLock());
  for (auto& entry : NamedLocks())
    if (entry->name == name) return entry->useCount;
  return 0;
}

bool CThread::EnqueueCommand(unsigned command) {
  if (!m_bUseCommands || command == kCmdNone) return true;
  // A repeat of the newest command is dropped and counts as success: 4, 4 queues one 4, while 4,
  // 5, 4 queues all three.
  if (!m_commands.empty() && m_commands.back() == command) return true;
  try {
    m_commands.push_back(command);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // The flag keeps the signal when the body is busy and not waiting, so the notification is not
  // lost.
  m_signalled = true;
  m_event.notify_all();
  return true;
}

void CThread::Start() {
  std::unique_lock<std::mutex> guard(ClassLock());
  if (m_hasThread && m_exitCode == kStillActive) {
    guard.unlock();
    throw CThreadException(this, "Thread is already started!", CThreadException::kAlreadyStarted);
  }
  // A previous run may have ended without being joined, and assigning to a joinable std::thread
  // would terminate the process.
  JoinFinished();
  ResetState();
  m_signalled = false;
  RegisterNamedLock();
  m_exitCode = kStillActive;
  try {
    // The class lock is still held, so the new thread blocks at its first use of it until the
    // fields below are set. Even a body that returns at once cannot store its exit code before
    // Start is done.
    m_thread = std::thread([this] { Run(); });
  } catch (const std::system_error& e) {
    ReleaseNamedLock();
    ResetState();
    m_exitCode = static_cast<uint32_t>(-2);
    guard.unlock();
    throw CThreadException(this, e.what(), CThreadException::kCreateFailed);
  }
  m_hasThread = true;
  m_threadId = m_thread.get_id();
  if (!EnqueueCommand(kCmdStart)) {
    // The body has not taken anything yet: ask it to end at once.
    m_commands.assign(1, kCmdStop);
    m_signalled = true;
    m_event.notify_all();
    Finished().wait(guard, [this] { return m_exitCode != kStillActive; });
    JoinFinished();
    ResetState();
    guard.unlock();
    throw CThreadException(this, "Not enough memory.", CThreadException::kQueueFailed);
  }
  m_activityStatus = 0;
}

void CThread::Run() {
  const uint32_t result = ThreadHandler();
  std::lock_guard<std::mutex> guard(ClassLock());
  // This must precede ResetState, which drops m_namedLock; the use count could not be lowered
  // afterwards.
  ReleaseNamedLock();
  ResetState();
  m_exitCode = result;
  Finished().notify_all();
}

void CThread::PostCommand(unsigned command) {
  std::unique_lock<std::mutex> guard(ClassLock());
  if (!m_hasThread) return;
  if (!EnqueueCommand(command)) {
    guard.unlock();
    throw CThreadException(this, "Not enough memory.", CThreadException::kQueueFailed);
  }
}

bool CThread::InsertCommand(unsigned command) {
  std::lock_guard<std::mutex> guard(ClassLock());
  if (!m_hasThread || !m_bUseCommands || command == kCmdNone) return false;
  try {
    m_commands.push_front(command);
  } catch (const std::bad_alloc&) {
    return false;
  }
  // A body already waiting may first return a tick at its timeout and then take this command on
  // its next call.
  return true;
}

bool CThread::Stop(uint32_t& exitCode, int waitSteps) {
  std::unique_lock<std::mutex> guard(ClassLock());
  // The thread never started or has already ended: report the stored exit code and collect the
  // std::thread.
  if (!(m_hasThread && m_exitCode == kStillActive)) {
    JoinFinished();
    exitCode = m_exitCode;
    ResetState();
    return true;
  }
  if (!EnqueueCommand(kCmdStop)) {
    exitCode = m_exitCode;
    guard.unlock();
    throw CThreadException(this, "Not enough memory.", CThreadException::kQueueFailed);
  }
  const auto ended = [this] { return m_exitCode != kStillActive; };
  // For example, waitSteps 5 waits at most 500 ms, and 0 only checks the current state.
  if (waitSteps < 0) Finished().wait(guard, ended);
  else Finished().wait_for(guard, std::chrono::milliseconds(100) * waitSteps, ended);
  exitCode = m_exitCode;
  if (m_exitCode == kStillActive) return false;
  JoinFinished();
  return true;
}

void CThread::Kill(uint32_t exitCode, bool keepGivenCode) {
  std::unique_lock<std::mutex> guard(ClassLock());
  // A thread whose body has returned also comes this way, because Run cleared m_hasThread.
  if (!m_hasThread) {
    JoinFinished();
    m_exitCode = exitCode;
    ResetState();
    return;
  }
  if (m_exitCode == kStillActive) {
    // Ask the body to end first thing, and wait: never terminate it while it may hold a lock.
    if (m_bUseCommands) m_commands.push_front(kCmdStop);
    m_signalled = true;
    m_event.notify_all();
    if (m_thread.get_id() != std::this_thread::get_id())
      Finished().wait(guard, [this] { return m_exitCode != kStillActive; });
  }
  JoinFinished();
  // Run has stored the body's own result by now, so the given code has to be written after the
  // wait.
  if (keepGivenCode) m_exitCode = exitCode;
  ReleaseNamedLock();
  ResetState();
  // The class lock is not recursive; releasing it first lets an OnKill override call methods such
  // as GetExitCode.
  guard.unlock();
  OnKill();
}

bool CThread::IsRunning() {
  std::lock_guard<std::mutex> guard(ClassLock());
  return m_hasThread && m_exitCode == kStillActive;
}

bool CThread::SetPriority(int) {
  std::lock_guard<std::mutex> guard(ClassLock());
  return m_hasThread;
}

int CThread::GetActivityStatus() {
  std::lock_guard<std::mutex> guard(ClassLock());
  return m_activityStatus;
}

void CThread::SetActivityStatus(int status) {
  std::lock_guard<std::mutex> guard(ClassLock());
  m_activityStatus = status;
}

uint32_t CThread::GetExitCode() {
  std::lock_guard<std::mutex> guard(ClassLock());
  return m_exitCode;
}

void CThread::Lock() {
  std::shared_ptr<NamedLock> entry;
  {
    std::lock_guard<std::mutex> guard(ClassLock());
    if (!m_bSharedLock) return;
    entry = m_namedLock;
  }
  // The class lock is released before blocking here. Otherwise the holder could not get through
  // Unlock, which needs the class lock first, and both threads would hang.
  if (entry) entry->lock.lock();
}

void CThread::Unlock() {
  std::shared_ptr<NamedLock> entry;
  {
    std::lock_guard<std::mutex> guard(ClassLock());
    if (!m_bSharedLock) return;
    entry = m_namedLock;
  }
  if (entry) entry->lock.unlock();
}

bool CThread::TakeCommand(unsigned& command) {
  std::lock_guard<std::mutex> guard(ClassLock());
  command = kCmdNone;
  if (!m_bUseCommands || m_commands.empty()) return false;
  command = m_commands.front();
  m_commands.pop_front();
  return true;
}

void CThread::WaitForCommand(unsigned& command, unsigned pollMs) {
  std::unique_lock<std::mutex> guard(ClassLock());
  command = kCmdNone;
  if (!m_bUseCommands) return;
  for (;;) {
    if (!m_commands.empty()) {
      command = m_commands.front();
      m_commands.pop_front();
      return;
    }
    if (!m_event.wait_for(guard, std::chrono::milliseconds(pollMs), [this] { return m_signalled; })) {
      command = kCmdTick;
      return;
    }
    // The flag can outlast its command: a command posted while the body was busy is taken without
    // waiting. The next call then finds the queue empty, passes the wait at once, clears the flag
    // here and waits again for the full pollMs.
    m_signalled = false;  // auto-reset
  }
}

}  // namespace KT
