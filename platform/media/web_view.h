#pragma once
// Web pages: a child window showing a page or a local file over Qt WebEngine (Chromium), with its
// navigation, the page's events, HTML text put in, printing, border, scroll bars and a silent
// mode.
//
// Qt WebEngine lives in the "web" module (lib/lumivex/liblvxmod_web.so), loaded at the first web
// view: a run that shows no web page never maps it. It needs settings of its own
// (PrepareWebEngine): made before the window layer's application object (ui::Application)
// exists they let it draw on the GPU;
// made at the first web view (a project whose first web page comes from a script) it draws in
// software. Either way it runs without its sandbox when the run is root's, which Chromium refuses
// otherwise, and without the GPU where there is no display.
//
// What a page may do: its scripts run (the page's own), but nothing reaches the runtime: no
// channel to the script engine, no scheme of the runtime's own; addresses outside http, https,
// file, data, about and blob are refused (kWebErrorRefusedScheme), so a page cannot hand one to
// the desktop either. Feature permissions (camera, microphone, position ...), new windows,
// downloads and file choosers are refused. A certificate the engine finds wrong is refused,
// silent or not. Silent mode only keeps the page's script dialogs (alert, confirm, prompt) from
// showing: they answer as cancelled. Shown, they go through the window layer's message boxes
// (so a run without a display writes them to standard error and goes on).
//
// Events reach the handlers (On...) from the event loop, in the order they happened, never from
// inside a call of this window: a handler may navigate, load text or destroy the view. They come
// as a private message of the view: a class that handles OnMessage hands on what it does not
// know to WebView::OnMessage.

#include <memory>
#include <string>

#include "platform/base/types.h"
#include "platform/ui/windows/window.h"

namespace lvx::media {

// Codes of the view's own in navigation errors (the engine's network errors are negative numbers
// of the same kind, HTTP statuses positive).
inline constexpr int kWebErrorFailed = -2;
inline constexpr int kWebErrorAborted = -3;          // stopped before it ended
inline constexpr int kWebErrorTimedOut = -7;         // longer than the load time-out
inline constexpr int kWebErrorRefusedScheme = -301;  // an address the view does not go to

// Makes Qt WebEngine's settings: the shared graphics contexts it draws with (only before the
// window layer's application object exists; after it, drawing goes to software) and Chromium's
// switches (no sandbox for root, no GPU without a display or without shared contexts), added to
// any the environment already gives. Once per run; later calls do nothing. Call it before the
// window layer's application object when the project holds web pages; WebView calls it at the
// first view otherwise. Not thread-safe: it changes the environment.
void PrepareWebEngine();
// Whether PrepareWebEngine ran before the window layer's application object existed.
bool IsWebEnginePreparedEarly();

struct WebViewStyle {
  bool showBorder = true;  // a sunken three-dimensional edge around the page
  bool showScrollbars = true;
  bool silent = false;
  bool visible = true;
  bool disabled = false;
};

class WebView : public ui::Window {
 public:
  WebView();
  ~WebView() override;

  // Whether the module loads (loads it and makes the settings).
  static bool IsAvailable();

  // Creates the view over `rect` of the parent; false (no window) without the module.
  bool Create(ui::Window* parent, const lvx::base::Rect& rect, int controlId, const WebViewStyle& style);

  // Goes to an address, or to a local file given by its path (absolute, or "~" free). False for
  // an address refused (an error event follows).
  bool Navigate(const std::string& urlOrPath);
  bool GoBack();  // false when there is nothing to go back to
  bool GoForward();
  bool Refresh();
  bool Stop();
  bool CanGoBack() const;
  bool CanGoForward() const;
  bool IsLoading() const;

  // Whether a document has been shown (a page, or the engine's page for a failed load).
  bool HasDocument() const;
  // Replaces the document by HTML text, at the document's address (its links and pictures are
  // found from there). False without a document, or for a text above 2 MB.
  bool LoadHTML(const std::string& html);
  std::string GetLocationURL() const;
  std::string GetTitle() const;
  // The document body's overflow becomes "auto" (scroll bars where the content needs them).
  bool SetBodyScrollAuto();

  void SetShowBorder(bool show);
  void SetShowScrollbars(bool show);
  void SetSilent(bool silent);
  bool IsSilent() const;
  // A navigation that has not loaded after this many milliseconds is stopped and reported as
  // kWebErrorTimedOut; 0 (the default) leaves it to the engine and the server.
  void SetLoadTimeout(int milliseconds);

  // Prints the document through ui::PrintJob: the print dialog first with `prompt` (where a
  // display is), else the default printer. The page is laid out for the sheet and printed when
  // that is done (OnPrintDone). False when no printing starts.
  bool Print(bool prompt);

 protected:
  virtual void OnBeforeNavigate(const std::string& url) {}
  virtual void OnNavigateComplete(const std::string& url) {}
  virtual void OnDocumentComplete(const std::string& url) {}
  virtual void OnNavigateError(const std::string& url, int code, const std::string& text) {}
  virtual void OnTitleChange(const std::string& title) {}
  virtual void OnStatusTextChange(const std::string& text) {}
  // command 1: going forward, 2: going back, became possible (enabled) or not.
  virtual void OnCommandStateChange(int command, bool enabled) {}
  virtual void OnPrintDone(bool ok) {}

  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;
  void OnSize(ui::UINT type, int cx, int cy) override;
  void OnDestroy() override;

 private:
  struct Impl;
  void Deliver();
  void Printed(bool ok, const std::string& path);
  std::unique_ptr<Impl> m_impl;
};

}  // namespace lvx::media
