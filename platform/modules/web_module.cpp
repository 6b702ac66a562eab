// The "web" module: the web view over Qt WebEngine. A page here reaches nothing of the runtime:
// no channel to the script engine, no scheme of the runtime's own (addresses outside the usual
// web and file schemes are refused, so a page cannot hand one to the desktop either), no feature
// permission (camera, microphone, position, notifications ...), no new windows, no downloads. A
// certificate the engine finds wrong is refused, silent or not.
//
// The page is shown in a native window of its own. The engine's view composes the window it is in
// through the GPU, and Qt switches a window to that by making its native window anew: done to
// the frame, the user's whole window would vanish and come back (black meanwhile), and lose the
// keys and clicks that reach it then. So the engine's view sits in a top-level widget of its own
// (the surface, made for the GPU from the start), whose native window is put inside the control
// through a window container; the frame stays a raster window and is never made anew.

#include <QApplication>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QHideEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPointer>
#include <QQuickWidget>
#include <QTimer>
#include <QUrl>
#include <QWebEngineCertificateError>
#include <QWebEngineHistory>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWindow>

#include <algorithm>
#include <string>

#include "platform/media/web_module.h"
#include "platform/media/web_view.h"
#include "platform/ui/qt/native_content.h"

namespace lvx::media {
namespace {

QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
std::string FromQ(const QString& s) { return s.toUtf8().toStdString(); }
std::string FromQ(const QUrl& u) { return FromQ(u.toString()); }

// The schemes a page may go to. Anything else (the desktop's handlers, a scheme of another
// program) is refused rather than handed on.
bool IsAllowedScheme(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == "http" || scheme == "https" || scheme == "file" || scheme == "data" || scheme == "about" ||
         scheme == "blob";
}

// Setting text of a page is limited by the engine: it goes as a data address.
constexpr qsizetype kMaxHtmlBytes = 2 * 1024 * 1024 - 4096;

// One off-the-record profile for every view of the run: nothing a page leaves (cookies, cache,
// storage) reaches the disk. It lives as long as the application object.
QWebEngineProfile* Profile() {
  static QPointer<QWebEngineProfile> profile;
  if (!profile) {
    profile = new QWebEngineProfile(QCoreApplication::instance());
    profile->settings()->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    profile->settings()->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    profile->settings()->setAttribute(QWebEngineSettings::AllowRunningInsecureContent, false);
    profile->settings()->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    profile->settings()->setAttribute(QWebEngineSettings::PdfViewerEnabled, false);
    // Addresses of schemes the engine does not know never go to the desktop's handlers.
    profile->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  }
  return profile;
}

class View;

class Page : public QWebEnginePage {
 public:
  Page(View* view, QObject* parent) : QWebEnginePage(Profile(), parent), m_view(view) {}
  bool m_silent = false;
  bool m_settingHtml = false;  // the runtime's own text goes in: no navigation to tell

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
  void javaScriptAlert(const QUrl&, const QString& msg) override;
  bool javaScriptConfirm(const QUrl&, const QString& msg) override;
  bool javaScriptPrompt(const QUrl&, const QString& msg, const QString& value, QString* result) override;
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel, const QString&, int, const QString&) override {
  }
  QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }
  QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }

 private:
  View* m_view;
};

class View : public QFrame, public WebViewBackend {
 public:
  explicit View(QWidget* host) : QFrame(host) {
    auto* box = new QVBoxLayout(this);
    box->setContentsMargins(0, 0, 0, 0);
    // The surface's window goes into a plain window, not straight into the frame's: Qt hands the
    // input of a widget window inside another widget window to the outer one, and the page would
    // never have the keyboard.
    m_socket = new QWindow;
    m_container = QWidget::createWindowContainer(m_socket, this);
    m_container->setFocusPolicy(Qt::StrongFocus);
    box->addWidget(m_container);
    setFocusProxy(m_container);
    m_surface = new QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint);
    m_surface->setAttribute(Qt::WA_ShowWithoutActivating);  // made or shown, the page takes no keys
    auto* inner = new QVBoxLayout(m_surface);
    inner->setContentsMargins(0, 0, 0, 0);
    m_view = new QWebEngineView(m_surface);
    m_page = new Page(this, m_view);
    m_view->setPage(m_page);
    m_view->setContextMenuPolicy(Qt::DefaultContextMenu);
    inner->addWidget(m_view);
    m_surface->setFocusProxy(m_view);
    m_view->setFocus();
    ui::detail::MarkNativeContent(m_container, m_surface);
    m_container->installEventFilter(this);
    m_socket->installEventFilter(this);
    // Where the runtime sends the focus once the control had it (see eventFilter).
    QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget* now) {
      if (now == m_container) m_focusLeftFor = nullptr;
      else if (old == m_container && now != nullptr && now->window() == window()) m_focusLeftFor = now;
    });
    // Its native window is made once the event loop runs again: a view is often made while its
    // page paints (a web object's window comes with its first visible draw), and a native window
    // made then kept what the page painted after it from the screen.
    QTimer::singleShot(0, this, [this] { MakeSurfaceWindow(); });
    SetShowBorder(true);
    m_timeout.setSingleShot(true);
    QObject::connect(&m_timeout, &QTimer::timeout, this, [this] { TimedOut(); });
    QObject::connect(m_page, &QWebEnginePage::loadingChanged, this,
                     [this](const QWebEngineLoadingInfo& info) { LoadingChanged(info); });
    QObject::connect(m_page, &QWebEnginePage::urlChanged, this, [this](const QUrl& url) {
      if (m_events && m_events->navigateComplete && !url.isEmpty()) m_events->navigateComplete(FromQ(url));
    });
    QObject::connect(m_page, &QWebEnginePage::titleChanged, this, [this](const QString& title) {
      if (m_events && m_events->titleChange) m_events->titleChange(FromQ(title));
    });
    QObject::connect(m_page, &QWebEnginePage::linkHovered, this, [this](const QString& url) {
      if (m_events && m_events->statusText) m_events->statusText(FromQ(url));
    });
    QObject::connect(m_page, &QWebEnginePage::certificateError, this,
                     [](const QWebEngineCertificateError& e) {
                       // Never accepted, silent or not; the load then fails and is reported as such.
                       QWebEngineCertificateError error(e);
                       error.rejectCertificate();
                     });
    QObject::connect(m_page, &QWebEnginePage::featurePermissionRequested, this,
                     [this](const QUrl& origin, QWebEnginePage::Feature feature) {
                       m_page->setFeaturePermission(origin, feature, QWebEnginePage::PermissionDeniedByUser);
                     });
    QObject::connect(m_page, &QWebEnginePage::pdfPrintingFinished, this,
                     [this](const QString& path, bool ok) {
                       if (m_events && m_events->pdfPrinted) m_events->pdfPrinted(ok, FromQ(path));
                     });
  }

  // The surface's native window, made for GPU composition from the start: the engine's view
  // gets its GPU child only with its first page, and Qt would make the window anew then, as a
  // new top-level window outside the control. A child of the same kind stands in while it is
  // made. The window then goes inside the container's.
  void MakeSurfaceWindow() {
    auto* standIn = new QQuickWidget(m_surface);
    m_surface->winId();
    delete standIn;
    QWindow* surface = m_surface->windowHandle();
    surface->setParent(m_socket);
    m_surface->setGeometry(QRect(QPoint(0, 0), m_container->size().expandedTo(QSize(1, 1))));
    m_surface->show();
    surface->installEventFilter(this);
  }

  ~View() override {
    m_events = nullptr;
    GiveBackTheKeyboard();
    // The page goes before the view that shows it, and the surface before the container (which
    // would delete the surface's window under the widget).
    m_view->setPage(nullptr);
    delete m_page;
    delete m_surface;
  }

  const WebViewEvents* Events() const { return m_events; }

  // ---- WebViewBackend ----
  QWidget* Widget() override { return this; }
  void SetEvents(const WebViewEvents* events) override { m_events = events; }

  void SetShowBorder(bool show) override {
    setFrameStyle(show ? (QFrame::StyledPanel | QFrame::Sunken) : QFrame::NoFrame);
    setLineWidth(show ? 2 : 0);
  }
  void SetShowScrollbars(bool show) override {
    m_page->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, show);
  }
  void SetSilent(bool silent) override { m_page->m_silent = silent; }
  bool IsSilent() override { return m_page->m_silent; }
  void SetLoadTimeout(int milliseconds) override { m_timeoutMs = std::max(0, milliseconds); }

  bool Navigate(const std::string& text) override {
    const QUrl url(ToQ(text));
    if (!url.isValid() || !IsAllowedScheme(url)) {
      Refused(url.isValid() ? url : QUrl(ToQ(text)));
      return false;
    }
    m_page->load(url);
    return true;
  }
  void GoBack() override { m_page->triggerAction(QWebEnginePage::Back); }
  void GoForward() override { m_page->triggerAction(QWebEnginePage::Forward); }
  void Reload() override { m_page->triggerAction(QWebEnginePage::Reload); }
  void Stop() override { m_page->triggerAction(QWebEnginePage::Stop); }
  bool CanGoBack() override { return m_page->history()->canGoBack(); }
  bool CanGoForward() override { return m_page->history()->canGoForward(); }
  bool IsLoading() override { return m_loading; }

  bool HasDocument() override { return m_hasDocument; }
  bool LoadHtml(const std::string& html) override {
    if (!m_hasDocument) return false;
    const QString text = ToQ(html);
    if (text.toUtf8().toPercentEncoding().size() > kMaxHtmlBytes) return false;
    m_page->m_settingHtml = true;
    m_htmlBase = FromQ(m_page->url());
    m_page->setHtml(text, m_page->url().scheme() == "data" ? QUrl() : m_page->url());
    return true;
  }
  std::string Url() override { return m_page->m_settingHtml ? m_htmlBase : FromQ(m_page->url()); }
  std::string Title() override { return FromQ(m_page->title()); }
  void RunScript(const std::string& script) override { m_page->runJavaScript(ToQ(script)); }

  bool PrintToPdf(const std::string& path, double widthPoints, double heightPoints) override {
    if (!m_hasDocument || !(widthPoints > 0) || !(heightPoints > 0)) return false;
    const QPageLayout layout(QPageSize(QSizeF(widthPoints, heightPoints), QPageSize::Point),
                             QPageLayout::Portrait, QMarginsF(36, 36, 36, 36), QPageLayout::Point);
    m_page->printToPdf(ToQ(path), layout);
    return true;
  }

  // ---- from the page ----
  void Before(const QUrl& url) {
    if (m_events && m_events->beforeNavigate) m_events->beforeNavigate(FromQ(url));
  }
  void Refused(const QUrl& url) {
    if (m_events && m_events->navigateError)
      m_events->navigateError(FromQ(url), kWebErrorRefusedScheme, "address refused");
  }

 private:
  void LoadingChanged(const QWebEngineLoadingInfo& info) {
    const std::string url = FromQ(info.url());
    switch (info.status()) {
      case QWebEngineLoadingInfo::LoadStartedStatus:
        m_loading = true;
        m_timedOut = false;
        if (m_timeoutMs > 0) m_timeout.start(m_timeoutMs);
        return;
      case QWebEngineLoadingInfo::LoadSucceededStatus:
        Finished();
        if (m_page->m_settingHtml) {
          m_page->m_settingHtml = false;
          m_htmlBase.clear();
        }
        if (m_events && m_events->documentComplete) m_events->documentComplete(FromQ(m_page->url()));
        break;
      case QWebEngineLoadingInfo::LoadStoppedStatus:
      case QWebEngineLoadingInfo::LoadFailedStatus: {
        Finished();
        m_page->m_settingHtml = false;
        int code = info.errorCode();
        std::string text = FromQ(info.errorString());
        if (m_timedOut) {
          code = kWebErrorTimedOut;
          text = "timed out";
        } else if (info.status() == QWebEngineLoadingInfo::LoadStoppedStatus) {
          code = kWebErrorAborted;
          text = "stopped";
        } else if (code == 0) {
          code = kWebErrorFailed;
        }
        if (text.empty()) text = "failed";
        if (m_events && m_events->navigateError) m_events->navigateError(url, code, text);
        break;
      }
    }
    Commands();
  }

  void Finished() {
    m_loading = false;
    m_timeout.stop();
    m_hasDocument = true;
  }

  void TimedOut() {
    if (!m_loading) return;
    m_timedOut = true;
    m_page->triggerAction(QWebEnginePage::Stop);
  }

  // Back and forward availability, told when it changes (forward 1, back 2).
  void Commands() {
    const bool forward = CanGoForward(), back = CanGoBack();
    if (!m_events || !m_events->commandState) return;
    if (forward != m_canForward) m_events->commandState(1, forward);
    if (back != m_canBack) m_events->commandState(2, back);
    m_canForward = forward;
    m_canBack = back;
  }

  // The keyboard follows the control into the surface: focus given to the control (the
  // runtime's choice, the Tab key) activates the container's window, which hands it on to the
  // surface's, and a click on the page gives the control the focus and activates the surface's.
  // The container's window passes it on only while the control still has the focus: on the way
  // elsewhere (a frame activated gives its first control the focus for a moment) it would take
  // the keyboard from where it went. The window system hands the keyboard over a while after it
  // was asked: when the runtime has given the focus elsewhere meanwhile (the script of the
  // click's release hands the keys back to its page), the keyboard goes there.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == m_container && event->type() == QEvent::Resize && m_surface)
      m_surface->resize(m_container->size().expandedTo(QSize(1, 1)));
    QWindow* surface = m_surface ? m_surface->windowHandle() : nullptr;
    if (surface == nullptr) return false;
    // Keys typed before the container's window has handed the keyboard on are the page's, or
    // go where the focus went since.
    if (watched == m_socket && (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease)) {
      if (!m_focusLeftFor) QCoreApplication::sendEvent(surface, event);
      return true;
    }
    if ((watched == surface || watched == m_socket) && event->type() == QEvent::FocusIn && m_focusLeftFor) {
      QTimer::singleShot(0, m_focusLeftFor.data(), [this] { KeyboardToWhereTheFocusWent(); });
      return false;
    }
    if (QGuiApplication::focusWindow() == surface) return false;
    if (watched == surface && event->type() == QEvent::MouseButtonPress) {
      m_container->setFocus(Qt::MouseFocusReason);
      surface->requestActivate();
    } else if (watched == m_socket && event->type() == QEvent::FocusIn && m_container->hasFocus()) {
      surface->requestActivate();
    }
    return false;
  }

  void KeyboardToWhereTheFocusWent() {
    QWidget* to = m_focusLeftFor;
    QWindow* focus = QGuiApplication::focusWindow();
    if (to == nullptr || !to->isVisible() || focus == nullptr ||
        (focus != m_socket && (!m_surface || focus != m_surface->windowHandle())))
      return;
    // The focus first: activated, the window gives the keyboard to its focus widget (the
    // control's container would hand it on to the page again).
    to->setFocus(Qt::OtherFocusReason);
    to->window()->activateWindow();
  }

  // A control that goes out of sight with the keyboard gives it to the frame's widget around it,
  // as the page expects its keys back; the window system would leave it on a window that no
  // longer shows (or has gone).
  void hideEvent(QHideEvent* event) override {
    if (!event->spontaneous()) GiveBackTheKeyboard();
    QFrame::hideEvent(event);
  }

  void GiveBackTheKeyboard() {
    QWindow* focus = QGuiApplication::focusWindow();
    if (focus == nullptr || (focus != m_socket && (!m_surface || focus != m_surface->windowHandle()))) return;
    QWidget* around = parentWidget() ? parentWidget()->parentWidget() : nullptr;
    if (around != nullptr && around->isVisible()) {
      around->setFocus(Qt::OtherFocusReason);
      around->window()->windowHandle()->requestActivate();
    }
  }

  const WebViewEvents* m_events = nullptr;
  QWindow* m_socket = nullptr;     // owned by the container
  QWidget* m_container = nullptr;  // a child of this frame
  QPointer<QWidget> m_surface;     // a top-level: deleted here
  // The widget that took the focus from the control since the control last had it; null while
  // the control has it.
  QPointer<QWidget> m_focusLeftFor;
  QWebEngineView* m_view = nullptr;
  Page* m_page = nullptr;
  QTimer m_timeout;
  int m_timeoutMs = 0;
  bool m_loading = false;
  bool m_timedOut = false;
  bool m_hasDocument = false;
  bool m_canForward = false, m_canBack = false;
  std::string m_htmlBase;
};

bool Page::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
  if (!IsAllowedScheme(url)) {
    if (isMainFrame) m_view->Refused(url);
    return false;
  }
  // The runtime's own text is no navigation of the page; a navigation is never cancelled.
  if (isMainFrame && !m_settingHtml) m_view->Before(url);
  return true;
}

void Page::javaScriptAlert(const QUrl&, const QString& msg) {
  const WebViewEvents* e = m_view->Events();
  if (!m_silent && e && e->alert) e->alert(FromQ(msg));
}

bool Page::javaScriptConfirm(const QUrl&, const QString& msg) {
  const WebViewEvents* e = m_view->Events();
  return !m_silent && e && e->confirm && e->confirm(FromQ(msg));
}

bool Page::javaScriptPrompt(const QUrl&, const QString& msg, const QString& value, QString* result) {
  const WebViewEvents* e = m_view->Events();
  if (m_silent || !e || !e->prompt) return false;
  std::string answer;
  if (!e->prompt(FromQ(msg), FromQ(value), &answer)) return false;
  if (result) *result = ToQ(answer);
  return true;
}

}  // namespace
}  // namespace lvx::media

extern "C" __attribute__((visibility("default"))) lvx::media::WebViewBackend* lvx_make_web_view(
    QWidget* host) {
  return new lvx::media::View(host);
}
