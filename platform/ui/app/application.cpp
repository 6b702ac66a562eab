// The application object, the loops and the application-wide input filter.

#include "platform/ui/app/application.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QSocketNotifier>
#include <QTimer>
#include <QThread>
#include <QWidget>
#include <QWindow>

#include <atomic>
#include <clocale>
#include <thread>
#include <functional>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/ui/qt/internal.h"
#include "platform/ui/qt/loop.h"
#include "platform/ui/qt/native_content.h"
#include "platform/ui/windows/window.h"

namespace ui {

namespace {
Application* g_app = nullptr;
// The thread that runs the application (worker threads ask whether they are it).
std::atomic<std::thread::id> g_uiThread{};
std::vector<detail::QuitAwareLoop*> g_loops;
std::vector<QPointer<detail::WindowWidget>> g_destroyed;
}  // namespace

namespace detail {

void RegisterLoop(QuitAwareLoop* loop) { g_loops.push_back(loop); }
void UnregisterLoop(QuitAwareLoop* loop) { std::erase(g_loops, loop); }

void RememberDestroyedWidget(WindowWidget* w) {
  g_destroyed.emplace_back(w);
  ScheduleReap();
}

static bool SubtreeBusy(WindowWidget* w) {
  if (w->depth() > 0) return true;
  for (WindowWidget* c : WindowChildren(w))
    if (c->depth() > 0) return true;
  return false;
}

void ReapDestroyedWidgets() {
  std::vector<QPointer<WindowWidget>> keep;
  auto list = std::move(g_destroyed);
  g_destroyed.clear();
  for (auto& p : list) {
    if (!p) continue;
    // A window whose handler (or a child's) still runs waits; the end of that handler asks again.
    if (SubtreeBusy(p)) keep.push_back(p);
    else delete p.data();
  }
  for (auto& p : keep) g_destroyed.push_back(p);
}

// Events of the layer itself: posted messages and the reaping of destroyed windows.
class Dispatcher : public QObject {
 public:
  bool event(QEvent* e) override;
  bool m_reapPosted = false;
  bool m_flushPosted = false;
};

namespace {
// The dispatcher of the running application. Worker threads post and send through it, so it is
// read and replaced only under g_dispatcherLock: a message posted while the application goes
// away either reaches the queue of a live dispatcher (and is dropped with it) or finds none.
std::mutex g_dispatcherLock;
Dispatcher* g_dispatcher = nullptr;
const QEvent::Type kPostedMessage = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kReap = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kFlushPaints = static_cast<QEvent::Type>(QEvent::registerEventType());

struct PostedMessageEvent : QEvent {
  PostedMessageEvent(WindowHandle w, UINT m, WPARAM wp, LPARAM lp)
      : QEvent(kPostedMessage), window(w), message(m), wParam(wp), lParam(lp) {}
  WindowHandle window;
  UINT message;
  WPARAM wParam;
  LPARAM lParam;
};

// A call run on the UI thread for a worker; its promise is broken when the event is dropped
// undelivered (the dispatcher went away), so the waiting worker never waits for ever.
const QEvent::Type kCallOnUIThread = static_cast<QEvent::Type>(QEvent::registerEventType());
struct CallEvent : QEvent {
  explicit CallEvent(std::function<LRESULT()> f) : QEvent(kCallOnUIThread), call(std::move(f)) {}
  std::function<LRESULT()> call;
  std::promise<LRESULT> result;
};
}  // namespace

void ScheduleReap() {
  std::lock_guard<std::mutex> lock(g_dispatcherLock);
  if (!g_dispatcher || g_dispatcher->m_reapPosted) return;
  g_dispatcher->m_reapPosted = true;
  QCoreApplication::postEvent(g_dispatcher, new QEvent(kReap));
}

void ScheduleFlush() {
  // Only the UI thread invalidates windows, and only it replaces the dispatcher: no lock.
  if (!g_dispatcher || g_dispatcher->m_flushPosted) return;
  g_dispatcher->m_flushPosted = true;
  QCoreApplication::postEvent(g_dispatcher, new QEvent(kFlushPaints));
}

LRESULT DeliverMessage(Window* w, UINT message, WPARAM wParam, LPARAM lParam);

bool Dispatcher::event(QEvent* e) {
  if (e->type() == kPostedMessage) {
    auto* pm = static_cast<PostedMessageEvent*>(e);
    if (Window* w = Window::FromHandle(pm->window)) DeliverMessage(w, pm->message, pm->wParam, pm->lParam);
    return true;
  }
  if (e->type() == kCallOnUIThread) {
    auto* call = static_cast<CallEvent*>(e);
    call->result.set_value(call->call());
    return true;
  }
  if (e->type() == kFlushPaints) {
    m_flushPosted = false;
    FlushPendingPaints();
    return true;
  }
  if (e->type() == kReap) {
    m_reapPosted = false;
    ReapDestroyedWidgets();
    return true;
  }
  return QObject::event(e);
}

bool PostToDispatcher(WindowHandle window, UINT message, WPARAM wParam, LPARAM lParam) {
  std::lock_guard<std::mutex> lock(g_dispatcherLock);
  if (!g_dispatcher) return false;
  QCoreApplication::postEvent(g_dispatcher, new PostedMessageEvent(window, message, wParam, lParam));
  return true;
}

LRESULT CallOnUIThread(std::function<LRESULT()> call) {
  auto* event = new CallEvent(std::move(call));
  std::future<LRESULT> result = event->result.get_future();
  {
    std::lock_guard<std::mutex> lock(g_dispatcherLock);
    if (!g_dispatcher) {
      delete event;
      return 0;
    }
    QCoreApplication::postEvent(g_dispatcher, event);
  }
  try {
    return result.get();
  } catch (const std::future_error&) {
    return 0;  // dropped with the dispatcher
  }
}

void SetDispatcher(Dispatcher* dispatcher) {
  std::lock_guard<std::mutex> lock(g_dispatcherLock);
  g_dispatcher = dispatcher;
}

bool CallPreTranslate(Window* w, const Message& msg);

// Sees every input event first: key tracking, dropping input during a no-input pump, the
// application hook and the pre-translation of the target window and its ancestors.
class InputFilter : public QObject {
 public:
  // Every object's input passes here, also that of objects of libraries built without run-time
  // type information (the web engine's page items), which the sanitizers' type check cannot tell
  // from a broken object.
  __attribute__((no_sanitize("vptr"))) bool eventFilter(QObject* receiver, QEvent* e) override {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::KeyRelease:
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
      case QEvent::MouseMove:
      case QEvent::Wheel:
        break;
      case QEvent::Expose:
        // A window coming on screen: what waits to be painted is painted before Qt shows it, so
        // its first frame is the painted one.
        if (!receiver->isWidgetType()) FlushPendingPaints();
        return false;
      default:
        return false;
    }
    if (DroppingInput() && IsDroppable(e)) return true;
    if (!receiver->isWidgetType()) return false;  // the widget level sees it next
    if (IsPropagation(receiver, e)) return false;
    TrackKeyEvent(e);
    Message msg;
    if (!MakeMessage(receiver, e, msg)) return false;
    if (m_hook) m_hook(msg);
    for (Window* w = Window::FromHandle(msg.window); w;) {
      WindowHandle next = w->GetParent() ? w->GetParent()->GetHandle() : 0;
      if (CallPreTranslate(w, msg)) return true;
      w = Window::FromHandle(next);
    }
    return false;
  }

  static bool IsDroppable(const QEvent* e) {
    switch (e->type()) {
      case QEvent::KeyPress:
      case QEvent::MouseMove:
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonDblClick:
        return static_cast<const QMouseEvent*>(e)->button() == Qt::LeftButton;
      case QEvent::MouseButtonRelease:
        // Never lose the end of a drag or of a capture.
        return static_cast<const QMouseEvent*>(e)->button() == Qt::LeftButton && !QWidget::mouseGrabber() &&
               !Window::GetCapture();
      default:
        return false;
    }
  }

  // Qt hands an input event that a widget ignored on to its parents; the message was already
  // seen for the first receiver.
  bool IsPropagation(QObject* receiver, const QEvent* e) {
    auto* ie = static_cast<const QInputEvent*>(e);
    auto* w = static_cast<QWidget*>(receiver);
    bool propagated = m_last && e->type() == m_lastType && ie->timestamp() == m_lastTime &&
                      (e == m_lastEvent || w->isAncestorOf(m_last.data()));
    if (!propagated) {
      m_last = w;
      m_lastEvent = e;
      m_lastType = e->type();
      m_lastTime = ie->timestamp();
    }
    return propagated;
  }

  // The pumps that drop input, innermost last: the loop level each runs at, or kInputWanted for
  // a pump nested in one that takes input again. Only the pump itself drops input: a loop a
  // handler runs inside it (a modal dialog a timer's script opens, a menu) and a pump that asks
  // for input take the user's input, or the dialog could never be answered.
  static constexpr int kInputWanted = -1;
  std::vector<int> m_dropLevels;
  bool DroppingInput() const {
    return !m_dropLevels.empty() && m_dropLevels.back() == QThread::currentThread()->loopLevel();
  }
  // Runs `pump` with input dropped (or taken again) at the current loop level.
  template <typename Pump>
  void PumpAt(int level, Pump&& pump) {
    m_dropLevels.push_back(level);
    struct Pop {
      std::vector<int>& levels;
      ~Pop() { levels.pop_back(); }
    } pop{m_dropLevels};
    pump();
  }
  std::function<void(const Message&)> m_hook;

 private:
  QPointer<QWidget> m_last;
  const QEvent* m_lastEvent = nullptr;
  QEvent::Type m_lastType = QEvent::None;
  quint64 m_lastTime = 0;
};

}  // namespace detail

struct Application::Impl {
  QApplication* ownedQt = nullptr;
  detail::Dispatcher dispatcher;
  detail::InputFilter filter;
  bool quitRequested = false;
  int exitCode = 0;
  QPointer<QWidget> mainWidget;
  Window* mainWindow = nullptr;
  WindowHandle mainHandle = 0;
  std::map<int, std::unique_ptr<QSocketNotifier>> readWatches;
};

namespace detail {
void SendInput(QObject* target, QEvent* e) {
  // Sent now, not waiting in the queue: a pump without input running meanwhile keeps it.
  if (g_app) g_app->impl().filter.PumpAt(InputFilter::kInputWanted, [&] { QCoreApplication::sendEvent(target, e); });
  else QCoreApplication::sendEvent(target, e);
}
}  // namespace detail

void SettleProcessLocale() {
  // Qt's start takes the whole locale from the environment. Numbers, collation and character
  // classes stay "C": scripts' number texts, sorting and string comparison must not depend on
  // the user's language.
  std::setlocale(LC_NUMERIC, "C");
  std::setlocale(LC_COLLATE, "C");
  std::setlocale(LC_CTYPE, "C");
}

Application::Application(int& argc, char** argv) : m_impl(std::make_unique<Impl>()) {
  if (!QCoreApplication::instance()) m_impl->ownedQt = new QApplication(argc, argv);
  SettleProcessLocale();
  // Only the current application filters input: a second filter would pre-translate every
  // message twice. One made while another exists (a test's own) replaces it for good.
  if (g_app) QCoreApplication::instance()->removeEventFilter(&g_app->m_impl->filter);
  g_app = this;
  g_uiThread = std::this_thread::get_id();
  detail::SetDispatcher(&m_impl->dispatcher);
  QCoreApplication::instance()->installEventFilter(&m_impl->filter);
}

Application::~Application() {
  m_impl->readWatches.clear();  // while the window system's application stands
  QCoreApplication::instance()->removeEventFilter(&m_impl->filter);
  detail::ReapDestroyedWidgets();
  if (g_app == this) {
    detail::SetDispatcher(nullptr);
    g_uiThread = std::thread::id{};
    g_app = nullptr;
  }
  if (m_impl->ownedQt) {
    // Qt ends every window with its application object. A control's content whose window lies
    // inside a frame's (native_content.h) is taken out first: it would go with the frame's
    // window, and then be ended again as a window of its own.
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->property(detail::kNativeContentPlaceProperty).isValid() && w->windowHandle()) {
        w->hide();
        w->windowHandle()->setParent(nullptr);
      }
  }
  delete m_impl->ownedQt;
}

Application* Application::Get() { return g_app; }

Application& Application::Ensure() {
  // Also after a test's own application went (it replaced the one made here, which stays
  // inert): a fresh one then, never a reference to none.
  if (!g_app) {
    static int argc = 1;
    static char name[] = "lumivex";
    static char* argv[] = {name, nullptr};
    // They live as long as the process (the first may own the window system's application).
    static auto* made = new std::vector<Application*>;
    made->push_back(new Application(argc, argv));
  }
  return *g_app;
}

int Application::Run() {
  if (!m_impl->quitRequested) {
    detail::QuitAwareLoop loop;
    detail::RegisterLoop(&loop);
    loop.exec();
    detail::UnregisterLoop(&loop);
  }
  m_impl->quitRequested = false;
  return m_impl->exitCode;
}

void Application::Quit(int exitCode) {
  m_impl->quitRequested = true;
  m_impl->exitCode = exitCode;
  for (auto* loop : g_loops) loop->exit(-1);
}

bool Application::IsQuitRequested() const { return m_impl->quitRequested; }
int Application::GetExitCode() const { return m_impl->exitCode; }
void Application::SetExitCode(int code) { m_impl->exitCode = code; }

bool Application::PumpMessages() {
  if (m_impl->quitRequested) return false;
  m_impl->filter.PumpAt(detail::InputFilter::kInputWanted, [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
  return !m_impl->quitRequested;
}

bool Application::PumpMessagesNoInput() {
  if (m_impl->quitRequested) return false;
  m_impl->filter.PumpAt(QThread::currentThread()->loopLevel(),
                        [] { QCoreApplication::processEvents(QEventLoop::AllEvents); });
  return !m_impl->quitRequested;
}

bool Application::WaitMessagesNoInput(int milliseconds) {
  if (m_impl->quitRequested) return false;
  // The timer wakes the wait when no other event comes in time.
  QTimer wake;
  wake.setSingleShot(true);
  wake.start(milliseconds < 0 ? 0 : milliseconds);
  m_impl->filter.PumpAt(QThread::currentThread()->loopLevel(), [] {
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
  });
  return !m_impl->quitRequested;
}

void Application::SetMainWindow(Window* window) {
  m_impl->mainWindow = window;
  m_impl->mainHandle = window ? window->GetHandle() : 0;
}

Window* Application::GetMainWindow() const { return Window::FromHandle(m_impl->mainHandle); }

void Application::SetMessageHook(std::function<void(const Message&)> hook) { m_impl->filter.m_hook = std::move(hook); }

void Application::WatchReadable(int fd, std::function<void()> onReadable) {
  m_impl->readWatches.erase(fd);
  if (fd < 0 || !onReadable) return;
  auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
  QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(),
                   [call = std::move(onReadable)] { call(); });
  m_impl->readWatches.emplace(fd, std::move(notifier));
}

bool Application::IsHeadless() {
  if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return true;
  const QString p = QGuiApplication::platformName();
  return p == QLatin1String("offscreen") || p == QLatin1String("minimal");
}

bool Application::IsUIThread() {
  // Our own record, not Qt's application object, which another thread may be deleting.
  return std::this_thread::get_id() == g_uiThread.load();
}

}  // namespace ui
