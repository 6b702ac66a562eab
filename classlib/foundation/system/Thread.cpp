#include "classlib/foundation/system/Thread.h"

#include <atomic>
#include <chrono>
#include <list>
#include <system_error>

namespace KT {

struct CThread::NamedLock {
  std::string name;
  std::recursive_mutex lock;
  int useCount = 0;  // registered threads; holds keep the entry alive on their own
  std::atomic<int> waiting{0};  // holds being taken
};

struct CThread::Control {
  explicit Control(CThread* o) : owner(o) {}
  CThread* const owner;
  std::thread::id id;        // the body's thread
  bool bodyActive = true;    // until the body has returned and its bookkeeping is done
  bool objectGone = false;   // the object was destroyed by its own body
};

namespace {

class SteadyWaitClock final : public CWaitClock {
 public:
  bool WaitFor(std::condition_variable& event, std::unique_lock<std::mutex>& guard,
               std::chrono::milliseconds period, const std::function<bool()>& ready) override {
    return event.wait_for(guard, period, ready);
  }
};

// The class lock guards every instance's fields and the list of named locks. Never destroyed, so
// a thread that ends while the process exits still finds it.
std::mutex& ClassLock() {
  static auto* lock = new std::mutex;
  return *lock;
}
// Signalled whenever a thread body has returned.
std::condition_variable& Finished() {
  static auto* cv = new std::condition_variable;
  return *cv;
}
// Bodies started and not yet returned (class lock held).
int g_runningBodies = 0;
// Entries live as long as a registered thread or a hold owns them.
std::list<std::weak_ptr<CThread::NamedLock>>& NamedLocks() {
  static auto* list = new std::list<std::weak_ptr<CThread::NamedLock>>;
  return *list;
}

std::shared_ptr<CThread::NamedLock> FindNamedLock(const std::string& name) {
  auto& list = NamedLocks();
  for (auto it = list.begin(); it != list.end();) {
    if (auto entry = it->lock()) {
      if (entry->name == name) return entry;
      ++it;
    } else {
      it = list.erase(it);
    }
  }
  return nullptr;
}

}  // namespace

std::shared_ptr<CWaitClock> CWaitClock::Steady() {
  static auto* clock = new std::shared_ptr<CWaitClock>(std::make_shared<SteadyWaitClock>());
  return *clock;
}

CThread::NamedLockHold::NamedLockHold(std::shared_ptr<NamedLock> entry) : m_entry(std::move(entry)) {
  if (!m_entry) return;
  ++m_entry->waiting;
  m_entry->lock.lock();
  --m_entry->waiting;
  m_held = true;
}

void CThread::NamedLockHold::Unlock() {
  if (!m_held) return;
  m_held = false;
  m_entry->lock.unlock();
  m_entry.reset();
}

CThread::CThread(int setting1, int setting2)
    : m_setting1(setting1), m_setting2(setting2), m_clock(CWaitClock::Steady()) {
  std::lock_guard<std::mutex> guard(ClassLock());
  ResetState();
}

CThread::~CThread() {
  // CThreadObject has ended the thread already; this covers a subclass constructor that started
  // its thread and then threw.
  EndBeforeDestruction();
  std::lock_guard<std::mutex> guard(ClassLock());
  ResetState();
}

void CThread::EndBeforeDestruction() {
  try {
    if (IsRunning()) Kill(0, true);
  } catch (...) {
  }
  std::unique_lock<std::mutex> guard(ClassLock());
  if (m_control && m_control->bodyActive && m_control->id == std::this_thread::get_id()) {
    // The body destroys its own object: it must not touch it once it returns.
    m_control->objectGone = true;
    if (m_thread.joinable()) m_thread.detach();
    return;
  }
  WaitAndJoin(guard);
}

void CThread::ResetState() {
  m_hasThread = false;
  m_threadId = {};
  m_activityStatus = 1;
  m_namedLock.reset();
  m_commands.clear();
  m_commands.shrink_to_fit();
}

void CThread::WaitAndJoin(std::unique_lock<std::mutex>& guard) {
  if (m_control && m_control->bodyActive) {
    if (m_control->id == std::this_thread::get_id()) {
      if (m_thread.joinable()) m_thread.detach();  // a body cannot wait for itself
      return;
    }
    auto control = m_control;
    Finished().wait(guard, [&] { return !control->bodyActive; });
  }
  if (m_thread.joinable()) {
    if (m_thread.get_id() == std::this_thread::get_id()) m_thread.detach();
    else m_thread.join();
  }
}

void CThread::RegisterNamedLock() {
  if (!m_bSharedLock) return;
  auto entry = FindNamedLock(m_name);
  if (!entry) {
    entry = std::make_shared<NamedLock>();
    entry->name = m_name;
    NamedLocks().push_back(entry);
  }
  ++entry->useCount;
  m_namedLock = std::move(entry);
}

void CThread::ReleaseNamedLock() {
  if (!m_bSharedLock || !m_namedLock) return;
  --m_namedLock->useCount;
  m_namedLock.reset();
}

int CThread::NamedLockUseCount(const std::string& name) {
  std::lock_guard<std::mutex> guard(ClassLock());
  auto entry = FindNamedLock(name);
  return entry ? entry->useCount : 0;
}

int CThread::NamedLockWaitCount(const std::string& name) {
  std::lock_guard<std::mutex> guard(ClassLock());
  auto entry = FindNamedLock(name);
  return entry ? entry->waiting.load() : 0;
}

int CThread::RunningBodyCount() {
  std::lock_guard<std::mutex> guard(ClassLock());
  return g_runningBodies;
}

void CThread::SetWaitClock(std::shared_ptr<CWaitClock> clock) {
  std::lock_guard<std::mutex> guard(ClassLock());
  m_clock = clock ? std::move(clock) : CWaitClock::Steady();
}

bool CThread::EnqueueCommand(unsigned command) {
  if (!m_bUseCommands || command == kCmdNone) return true;
  if (!m_commands.empty() && m_commands.back() == command) return true;
  try {
    m_commands.push_back(command);
  } catch (const std::bad_alloc&) {
    return false;
  }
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
  WaitAndJoin(guard);
  ResetState();
  m_signalled = false;
  RegisterNamedLock();
  m_exitCode = kStillActive;
  try {
    m_control = std::make_shared<Control>(this);
    m_thread = std::thread(&CThread::Run, m_control);
  } catch (const std::exception& e) {
    m_control.reset();
    ReleaseNamedLock();
    ResetState();
    m_exitCode = static_cast<uint32_t>(-2);
    guard.unlock();
    throw CThreadException(this, e.what(), CThreadException::kCreateFailed);
  }
  ++g_runningBodies;
  m_hasThread = true;
  m_threadId = m_thread.get_id();
  m_control->id = m_threadId;
  if (!EnqueueCommand(kCmdStart)) {
    // The body has not taken anything yet: ask it to end at once.
    m_commands.assign(1, kCmdStop);
    m_signalled = true;
    m_event.notify_all();
    WaitAndJoin(guard);
    ResetState();
    guard.unlock();
    throw CThreadException(this, "Not enough memory.", CThreadException::kQueueFailed);
  }
  m_activityStatus = 0;
}

void CThread::Run(std::shared_ptr<Control> control) {
  uint32_t result;
  try {
    result = control->owner->ThreadHandler();
  } catch (...) {
    result = 0xFFFFFFFFu;
  }
  std::lock_guard<std::mutex> guard(ClassLock());
  if (!control->objectGone) {
    CThread* self = control->owner;
    // A Kill from the body itself has already reset the object and set its exit code.
    if (self->m_control == control && self->m_hasThread) {
      self->ReleaseNamedLock();
      self->ResetState();
      self->m_exitCode = result;
    }
  }
  control->bodyActive = false;
  --g_runningBodies;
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
  return true;
}

bool CThread::Stop(uint32_t& exitCode, int waitSteps) {
  std::unique_lock<std::mutex> guard(ClassLock());
  if (!(m_hasThread && m_exitCode == kStillActive)) {
    WaitAndJoin(guard);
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
  if (waitSteps < 0) Finished().wait(guard, ended);
  else {
    const std::shared_ptr<CWaitClock> clock = m_clock;
    clock->WaitFor(Finished(), guard, std::chrono::milliseconds(100) * waitSteps, ended);
  }
  exitCode = m_exitCode;
  if (m_exitCode == kStillActive) return false;
  WaitAndJoin(guard);
  return true;
}

void CThread::Kill(uint32_t exitCode, bool keepGivenCode) {
  std::unique_lock<std::mutex> guard(ClassLock());
  if (!m_hasThread) {
    WaitAndJoin(guard);
    m_exitCode = exitCode;
    ResetState();
    return;
  }
  if (m_exitCode == kStillActive) {
    // Ask the body to end first thing, and wait: never terminate it while it may hold a lock.
    if (m_bUseCommands) m_commands.push_front(kCmdStop);
    m_signalled = true;
    m_event.notify_all();
  }
  WaitAndJoin(guard);  // returns at once when the body kills itself
  if (keepGivenCode) m_exitCode = exitCode;
  ReleaseNamedLock();
  ResetState();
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

CThread::NamedLockHold CThread::Lock() {
  std::shared_ptr<NamedLock> entry;
  {
    std::lock_guard<std::mutex> guard(ClassLock());
    if (m_bSharedLock) entry = m_namedLock;
  }
  // Entered outside the class lock, which is never held while a named lock is waited for.
  return NamedLockHold(std::move(entry));
}

bool CThread::TakeCommand(unsigned& command) {
  std::lock_guard<std::mutex> guard(ClassLock());
  command = kCmdNone;
  if (!m_bUseCommands || m_commands.empty()) return false;
  command = m_commands.front();
  m_commands.pop_front();
  return true;
}

bool CThread::IsStopPending() {
  std::lock_guard<std::mutex> guard(ClassLock());
  for (unsigned command : m_commands)
    if (command == kCmdStop) return true;
  return false;
}

void CThread::WaitForCommand(unsigned& command, unsigned pollMs) {
  std::unique_lock<std::mutex> guard(ClassLock());
  command = kCmdNone;
  if (!m_bUseCommands) return;
  for (;;) {
    if (!m_commands.empty()) {
      command = m_commands.front();
      m_commands.pop_front();
      // The signal says only that commands wait; once they are all taken it would end the next
      // wait at once for nothing and restart its poll period.
      if (m_commands.empty()) m_signalled = false;
      return;
    }
    // A copy: the clock may be replaced while the wait has the class lock released.
    const std::shared_ptr<CWaitClock> clock = m_clock;
    if (!clock->WaitFor(m_event, guard, std::chrono::milliseconds(pollMs), [this] { return m_signalled; })) {
      command = kCmdTick;
      return;
    }
    m_signalled = false;  // auto-reset
  }
}

}  // namespace KT
