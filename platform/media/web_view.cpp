#include "platform/media/web_view.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QOpenGLContext>
#include <QUrl>
#include <QWidget>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <string>

#include "platform/base/module.h"
#include "platform/media/pdf_module.h"
#include "platform/media/print_pages.h"
#include "platform/media/web_module.h"
#include "platform/ui/qt/control_support.h"
#include "platform/ui/qt/internal.h"
#include "platform/ui/shell/print.h"
#include "platform/ui/shell/prompt.h"
#include "platform/ui/shell/prompt_dialogs.h"

// Qt GUI's setter of the graphics context every other one shares with, which the application
// object makes itself only when the attribute was set before it (exported by Qt GUI, declared in
// its private headers).
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);

namespace lvx::media {
namespace {

// The view's own message: queued events wait.
constexpr ui::UINT WM_WEBVIEW_EVENTS = WM_USER + 0x3F1;

bool g_prepared = false;
bool g_preparedEarly = false;

bool Contains(const std::string& flags, const char* flag) {
  const std::string f(flag);
  std::size_t at = 0;
  while ((at = flags.find(f, at)) != std::string::npos) {
    const std::size_t end = at + f.size();
    if ((at == 0 || flags[at - 1] == ' ') && (end == flags.size() || flags[end] == ' ' || flags[end] == '='))
      return true;
    at = end;
  }
  return false;
}

void AddFlag(std::string& flags, const char* flag) {
  if (Contains(flags, flag)) return;
  if (!flags.empty()) flags += ' ';
  flags += flag;
}

bool Headless(bool beforeApplication) {
  if (!beforeApplication) {
    const QString name = QGuiApplication::platformName();
    return name == "offscreen" || name == "minimal";
  }
  const char* platform = std::getenv("QT_QPA_PLATFORM");
  const std::string p = platform ? platform : "";
  if (p.rfind("offscreen", 0) == 0 || p.rfind("minimal", 0) == 0) return true;
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return p.empty() && !(display && *display) && !(wayland && *wayland);
}

// Keeps the window system's remark about a late attribute out of the log: the late case is
// expected here and drawing is switched to software for it.
void QuietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

void PrepareWebEngine() {
  if (g_prepared) return;
  g_prepared = true;
  const bool before = QCoreApplication::instance() == nullptr;
  bool software = Headless(before);
  if (before) {
    // Chromium's pictures are shared with the window system's graphics contexts.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    g_preparedEarly = true;
  } else if (!QCoreApplication::testAttribute(Qt::AA_ShareOpenGLContexts)) {
    // Too late for shared contexts: the engine still starts with the attribute set, and draws in
    // software, which needs none.
    const QtMessageHandler previous = qInstallMessageHandler(QuietMessages);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    qInstallMessageHandler(previous);
    // The engine asks the shared context for its format: it must exist, made or not.
    if (QOpenGLContext::globalShareContext() == nullptr) {
      auto* context = new QOpenGLContext(QCoreApplication::instance());
      context->create();
      qt_gl_set_global_share_context(context);
    }
    software = true;
  }
  const char* given = std::getenv("QTWEBENGINE_CHROMIUM_FLAGS");
  std::string flags = given ? given : "";
  // Chromium refuses to start its sandbox as root.
  if (::geteuid() == 0) {
    AddFlag(flags, "--no-sandbox");
    ::setenv("QTWEBENGINE_DISABLE_SANDBOX", "1", 1);
  }
  if (software) AddFlag(flags, "--disable-gpu");
  ::setenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.c_str(), 1);
}

bool IsWebEnginePreparedEarly() { return g_preparedEarly; }

struct WebView::Impl {
  WebViewBackend* backend = nullptr;  // the view widget's; deleted with it
  WebViewEvents events;
  std::deque<std::function<void(WebView&)>> queue;
  bool posted = false;
  bool silent = false;
  std::unique_ptr<ui::PrintJob> printJob;
  std::string printFile;
};

namespace {
// Without OpenGL (a display with no GL driver, Qt's xcb without its GL integration) a window
// composed through the GPU is never drawn. Asked once, at the first view: the question loads
// the system's OpenGL, which a run without web pages never maps.
bool CanComposeThroughGpu() {
  static const bool can = [] {
    QOpenGLContext context;
    return context.create();
  }();
  return can;
}

MakeWebViewFn WebEntry() {
  // On a display without OpenGL the page's window would be composed through the GPU all the
  // same, and Qt crashes doing so: no view there. (Without a display the engine draws in
  // software, and needs none.)
  if (QGuiApplication::instance() && !Headless(false) && !CanComposeThroughGpu()) return nullptr;
  PrepareWebEngine();
  return reinterpret_cast<MakeWebViewFn>(lvx::base::ModuleSymbol(kWebModule, kWebViewEntry));
}

// An address, or a local path (made a file address).
std::string ToUrl(const std::string& text) {
  if (!text.empty() && text[0] == '/')
    return QUrl::fromLocalFile(QString::fromStdString(text)).toString().toStdString();
  return text;
}
}  // namespace

WebView::WebView() : m_impl(std::make_unique<Impl>()) {}

WebView::~WebView() {
  if (m_impl->backend) {
    m_impl->backend->SetEvents(nullptr);
    ui::detail::RetireControl(m_impl->backend->Widget());
    m_impl->backend = nullptr;
  }
  if (!m_impl->printFile.empty()) std::remove(m_impl->printFile.c_str());
}

bool WebView::IsAvailable() { return WebEntry() != nullptr; }

bool WebView::Create(ui::Window* parent, const lvx::base::Rect& rect, int controlId,
                     const WebViewStyle& style) {
  MakeWebViewFn make = WebEntry();
  if (make == nullptr) return false;
  std::uint32_t styles = ui::WS_TabStop;
  if (style.visible) styles |= ui::WS_Visible;
  if (!CreateChild(parent, rect, controlId, styles)) return false;
  QWidget* host = ui::detail::WidgetOf(this);
  m_impl->backend = make(host);
  if (m_impl->backend == nullptr) {
    DestroyWindow();
    return false;
  }
  // Each event is queued with its values and handed on from the loop.
  const auto queue = [this](std::function<void(WebView&)> call) {
    m_impl->queue.push_back(std::move(call));
    if (!m_impl->posted) m_impl->posted = PostMessage(WM_WEBVIEW_EVENTS);
  };
  WebViewEvents& e = m_impl->events;
  e.beforeNavigate = [queue](const std::string& url) {
    queue([url](WebView& v) { v.OnBeforeNavigate(url); });
  };
  e.navigateComplete = [queue](const std::string& url) {
    queue([url](WebView& v) { v.OnNavigateComplete(url); });
  };
  e.documentComplete = [queue](const std::string& url) {
    queue([url](WebView& v) { v.OnDocumentComplete(url); });
  };
  e.navigateError = [queue](const std::string& url, int code, const std::string& text) {
    queue([url, code, text](WebView& v) { v.OnNavigateError(url, code, text); });
  };
  e.titleChange = [queue](const std::string& t) { queue([t](WebView& v) { v.OnTitleChange(t); }); };
  e.statusText = [queue](const std::string& t) { queue([t](WebView& v) { v.OnStatusTextChange(t); }); };
  e.commandState = [queue](int command, bool enabled) {
    queue([command, enabled](WebView& v) { v.OnCommandStateChange(command, enabled); });
  };
  e.pdfPrinted = [queue](bool ok, const std::string& path) {
    queue([ok, path](WebView& v) { v.Printed(ok, path); });
  };
  // The page's dialogs are answered now: the page waits for them.
  e.alert = [this](const std::string& text) {
    ui::MessageBox(this, text, GetTitle(), MB_OK | MB_ICONEXCLAMATION);
  };
  e.confirm = [this](const std::string& text) {
    return ui::MessageBox(this, text, GetTitle(), MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
  };
  e.prompt = [this](const std::string& text, const std::string& value, std::string* answer) {
    ui::InputBoxRequest request;
    request.owner = this;
    request.caption = GetTitle();
    request.prompt = text;
    request.defaultText = value;
    const ui::InputBoxAnswer a = ui::ShowInputBox(request);
    if (a.ok && answer) *answer = a.result;
    return a.ok;
  };
  m_impl->backend->SetEvents(&m_impl->events);
  ui::detail::EmbedControl(host, m_impl->backend->Widget());
  m_impl->backend->SetShowBorder(style.showBorder);
  m_impl->backend->SetShowScrollbars(style.showScrollbars);
  SetSilent(style.silent);
  if (style.disabled) EnableWindow(false);
  return true;
}

ui::LRESULT WebView::OnMessage(ui::UINT message, ui::WPARAM, ui::LPARAM) {
  if (message == WM_WEBVIEW_EVENTS) Deliver();
  return 0;
}

void WebView::Deliver() {
  m_impl->posted = false;
  // One at a time: a handler may queue more (they follow in order) or destroy this window.
  while (!m_impl->queue.empty()) {
    std::function<void(WebView&)> call = std::move(m_impl->queue.front());
    m_impl->queue.pop_front();
    const ui::WindowHandle self = GetHandle();
    call(*this);
    if (ui::Window::FromHandle(self) != this) return;
  }
}

void WebView::OnSize(ui::UINT, int cx, int cy) {
  if (m_impl->backend) m_impl->backend->Widget()->setGeometry(0, 0, cx, cy);
}

void WebView::OnDestroy() {
  m_impl->queue.clear();
  if (!m_impl->backend) return;
  m_impl->backend->SetEvents(nullptr);
  ui::detail::RetireControl(m_impl->backend->Widget());
  m_impl->backend = nullptr;
}

bool WebView::Navigate(const std::string& urlOrPath) {
  return m_impl->backend && m_impl->backend->Navigate(ToUrl(urlOrPath));
}

bool WebView::GoBack() {
  if (!m_impl->backend || !m_impl->backend->CanGoBack()) return false;
  m_impl->backend->GoBack();
  return true;
}

bool WebView::GoForward() {
  if (!m_impl->backend || !m_impl->backend->CanGoForward()) return false;
  m_impl->backend->GoForward();
  return true;
}

bool WebView::Refresh() {
  if (!m_impl->backend) return false;
  m_impl->backend->Reload();
  return true;
}

bool WebView::Stop() {
  if (!m_impl->backend) return false;
  m_impl->backend->Stop();
  return true;
}

bool WebView::CanGoBack() const { return m_impl->backend && m_impl->backend->CanGoBack(); }
bool WebView::CanGoForward() const { return m_impl->backend && m_impl->backend->CanGoForward(); }
bool WebView::IsLoading() const { return m_impl->backend && m_impl->backend->IsLoading(); }
bool WebView::HasDocument() const { return m_impl->backend && m_impl->backend->HasDocument(); }
bool WebView::LoadHTML(const std::string& html) { return m_impl->backend && m_impl->backend->LoadHtml(html); }
std::string WebView::GetLocationURL() const {
  return m_impl->backend ? m_impl->backend->Url() : std::string();
}
std::string WebView::GetTitle() const { return m_impl->backend ? m_impl->backend->Title() : std::string(); }

bool WebView::SetBodyScrollAuto() {
  if (!m_impl->backend || !m_impl->backend->HasDocument()) return false;
  m_impl->backend->RunScript("if (document.body) document.body.style.overflow = 'auto';");
  return true;
}

void WebView::SetShowBorder(bool show) {
  if (m_impl->backend) m_impl->backend->SetShowBorder(show);
}
void WebView::SetShowScrollbars(bool show) {
  if (m_impl->backend) m_impl->backend->SetShowScrollbars(show);
}
void WebView::SetSilent(bool silent) {
  m_impl->silent = silent;
  if (m_impl->backend) m_impl->backend->SetSilent(silent);
}
bool WebView::IsSilent() const { return m_impl->backend ? m_impl->backend->IsSilent() : m_impl->silent; }
void WebView::SetLoadTimeout(int milliseconds) {
  if (m_impl->backend) m_impl->backend->SetLoadTimeout(milliseconds);
}

bool WebView::Print(bool prompt) {
  if (!m_impl->backend || !m_impl->backend->HasDocument() || m_impl->printJob) return false;
  auto job = std::make_unique<ui::PrintJob>();
  if (job->Prepare(this, prompt) != ui::PrintJob::Choice::Ready) return false;
  const ui::PrinterPage area = job->GetPage();
  if (area.logPixelsX <= 0 || area.logPixelsY <= 0) return false;
  // The page is laid out for the printable area of the sheet.
  const double width = area.horzRes * 72.0 / area.logPixelsX;
  const double height = area.vertRes * 72.0 / area.logPixelsY;
  static std::atomic<int> serial{0};
  const std::string file = QDir::tempPath().toStdString() + "/lumivex-web-print-" +
                           std::to_string(::getpid()) + "-" + std::to_string(++serial) + ".pdf";
  if (!m_impl->backend->PrintToPdf(file, width, height)) return false;
  m_impl->printJob = std::move(job);
  m_impl->printFile = file;
  return true;
}

void WebView::Printed(bool ok, const std::string& path) {
  std::unique_ptr<ui::PrintJob> job = std::move(m_impl->printJob);
  const std::string file = std::move(m_impl->printFile);
  m_impl->printFile.clear();
  if (job && ok && path == file) {
    auto make = reinterpret_cast<MakePdfDocumentFn>(lvx::base::ModuleSymbol(kPdfModule, kPdfDocumentEntry));
    std::unique_ptr<PdfDocumentBackend> doc(make ? make() : nullptr);
    ok = doc && doc->Load(file) == PdfError::kNone && doc->PageCount() > 0 &&
         PrintPages(*job, GetTitle().empty() ? std::string("Web page") : GetTitle(), 0, doc->PageCount() - 1,
                    true, [&doc](int page, double dpi) { return doc->Render(page, dpi); });
  } else {
    ok = false;
  }
  if (!file.empty()) std::remove(file.c_str());
  OnPrintDone(ok);
}

}  // namespace lvx::media
