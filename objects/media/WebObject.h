#pragma once
// The Web object (kind 6): a web page or a local HTML file shown by a browser window laid over
// the object's rectangle, with or without a sunken border and scroll bars. It fires "On
// Navigate" before each navigation of its page and "On Loaded" when a document has loaded, with
// the address as e_URL (escaped, so no address changes the code that runs); the address also
// becomes the object's URL, so a browser made anew starts where the user was. What a page may
// do is the browser window's rule (platform/media/web_view.h): nothing of it reaches the
// script engine, and a certificate the engine finds wrong is refused, silent or not.

#include <memory>
#include <string>

#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "platform/media/web_view.h"

class CLumivexWebObject;

// The page a new Web object shows until a script or its record names another.
inline constexpr const char* kDefaultWebAddress = "about:blank";

// The browser window of one Web object: hands the page's news to its object.
class CWebBrowserCtrl : public lvx::media::WebView {
 public:
  explicit CWebBrowserCtrl(CLumivexWebObject* owner) : m_pOwner(owner) {}

 protected:
  void OnBeforeNavigate(const std::string& url) override;
  void OnDocumentComplete(const std::string& url) override;
  void OnCommandStateChange(int command, bool enabled) override;

 private:
  CLumivexWebObject* m_pOwner;
};

class CLumivexWebObject : public CLumivexBaseObject {
  DECLARE_SERIAL(CLumivexWebObject)
 public:
  CLumivexWebObject();
  ~CLumivexWebObject() override;

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void ReleaseResources() override;
  ui::Window* GetControlWnd(bool onlyIfValid) override;
  void OnParentResize(int newWidth, int newHeight) override;

  static void AddDefaultEvents(EventList& events);

  bool IsBrowserValid() const { return m_browser && m_browser->IsWindow(); }
  CWebBrowserCtrl* GetBrowser() const { return IsBrowserValid() ? m_browser.get() : nullptr; }
  int GetControlId() const { return m_controlId; }

  const std::string& GetURL() const { return m_url; }
  void SetURL(const std::string& url) { m_url = url; }
  bool GetShowBorder() const { return m_showBorder != 0; }
  bool GetShowScrollbars() const { return m_showScrollbars != 0; }
  // Store the flag and release the browser (also for an unchanged value), so that the next draw
  // makes a new one with it.
  void SetShowBorder(bool show);
  void SetShowScrollbars(bool show);
  // The browser's silent mode when there is a browser, else the stored flag.
  bool IsSilent() const;
  void SetSilent(bool silent);
  bool CanGoBack() const { return m_canGoBack; }
  bool CanGoForward() const { return m_canGoForward; }
  // Where the browser goes for a URL: the resolved project file when it exists, else the URL
  // as it is (web addresses, missing files).
  std::string NavigationTarget(const std::string& url) const;
  // Replaces the browser's document by HTML text; false without a browser or document.
  bool LoadHTML(const std::string& html);
  // The loaded document's body scrolls where its content needs it.
  void SetBodyScrollAuto();

  // The browser's news (its window hands them on; tests call them directly). The address is
  // stored as the URL before the event's script runs.
  void OnBrowserBeforeNavigate(const std::string& url);
  void OnBrowserDocumentComplete(const std::string& url);
  // command 1: forward, 2: back.
  void OnBrowserCommandState(int command, bool enabled);

  // Stored, without effect.
  int m_reservedInt = 1;
  std::string m_reservedText;

 protected:
  // Makes the browser's window (a test stands a failing browser in).
  virtual bool CreateBrowserWindow(CWebBrowserCtrl& browser, ui::Window* pageWnd, const lvx::base::Rect& rect,
                                   int controlId, const lvx::media::WebViewStyle& style) {
    return browser.Create(pageWnd, rect, controlId, style);
  }

 private:
  void CreateBrowser(ui::Window* pageWnd, ui::DC* dc);

  std::string m_url = kDefaultWebAddress;
  std::unique_ptr<CWebBrowserCtrl> m_browser;
  int m_controlId = 0;
  bool m_canGoBack = false;
  bool m_canGoForward = false;
  int m_showBorder = 1;
  int m_showScrollbars = 1;
  bool m_silent = false;
};

ObjectKind DescribeWebKind();
