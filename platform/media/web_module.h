#pragma once
// The interface between the platform's web view and the "web" module, a shared object loaded at
// the first web view that carries Qt WebEngine (Chromium): a project without web pages never maps
// it. Only virtual calls and the callbacks below cross: the module needs no symbol of the
// executable.

#include <functional>
#include <string>

class QWidget;

namespace lvx::media {

// What the page tells, called on the UI thread from inside the engine's own handling; the
// platform side queues each one and hands it on from the event loop.
struct WebViewEvents {
  std::function<void(const std::string& url)> beforeNavigate;    // a navigation of the page starts
  std::function<void(const std::string& url)> navigateComplete;  // the page's address changed
  std::function<void(const std::string& url)> documentComplete;  // the document has loaded
  // A navigation failed or was refused: the engine's network error (negative), an HTTP status
  // (positive), or one of the module's own codes (web_view.h).
  std::function<void(const std::string& url, int code, const std::string& text)> navigateError;
  std::function<void(const std::string& title)> titleChange;
  std::function<void(const std::string& text)> statusText;      // the address under the mouse
  std::function<void(int command, bool enabled)> commandState;  // 1 forward, 2 back
  std::function<void(bool ok, const std::string& pdfPath)> pdfPrinted;
  // The page's script dialogs, answered at once (never while silent).
  std::function<void(const std::string& text)> alert;
  std::function<bool(const std::string& text)> confirm;
  std::function<bool(const std::string& text, const std::string& value, std::string* answer)> prompt;
};

class WebViewBackend {
 public:
  virtual ~WebViewBackend() = default;
  // The view's widget (a QObject: retiring it deletes the backend).
  virtual QWidget* Widget() = 0;
  virtual void SetEvents(const WebViewEvents* events) = 0;

  virtual void SetShowBorder(bool show) = 0;
  virtual void SetShowScrollbars(bool show) = 0;
  virtual void SetSilent(bool silent) = 0;
  virtual bool IsSilent() = 0;
  // Milliseconds a navigation may take before it is stopped and reported failed; 0: no limit.
  virtual void SetLoadTimeout(int milliseconds) = 0;

  // False (and a navigateError) for an address the view refuses.
  virtual bool Navigate(const std::string& url) = 0;
  virtual void GoBack() = 0;
  virtual void GoForward() = 0;
  virtual void Reload() = 0;
  virtual void Stop() = 0;
  virtual bool CanGoBack() = 0;
  virtual bool CanGoForward() = 0;
  virtual bool IsLoading() = 0;

  // A document has been shown (loaded or failed with the engine's error page).
  virtual bool HasDocument() = 0;
  // Replaces the document by the text, at the document's address. False without a document or
  // for a text above the engine's limit.
  virtual bool LoadHtml(const std::string& html) = 0;
  virtual std::string Url() = 0;
  virtual std::string Title() = 0;
  // Runs a script of the runtime's own in the page (its result is not waited for).
  virtual void RunScript(const std::string& script) = 0;
  // Lays the document out on pages of the size (points) into a PDF file; pdfPrinted follows.
  virtual bool PrintToPdf(const std::string& path, double widthPoints, double heightPoints) = 0;
};

using MakeWebViewFn = WebViewBackend* (*)(QWidget* host);
inline constexpr const char* kWebModule = "web";
inline constexpr const char* kWebViewEntry = "lvx_make_web_view";

}  // namespace lvx::media
