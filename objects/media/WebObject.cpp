/*
 * Keeps a browser window on a page object's rectangle and turns the browser's news into script
 * events. The window is made by a draw that needs it, not by the constructor or by loading, and
 * later draws move, show or hide it. News travels from CWebBrowserCtrl through its owner pointer
 * to the object, which updates its URL or its back and forward flags; navigation and loading also
 * fire an event. The browser is dropped through ReleaseResources, which gives back its control id
 * too.
 */
#include "objects/media/WebObject.h"

#include <filesystem>

#include "objects/base/ControlWindows.h"
#include "objects/base/KTBrokenLinkPainter.h"
#include "objects/base/ObjectKinds.h"

using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexWebObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

namespace {

// The declarations of both events: the object's name and the address, escaped.
constexpr const char* kUrlEventForm = "local this=\"%s\";local e_URL=\"%s\";";
}  // namespace

ObjectKind DescribeWebKind() {
  return DescribeKindClass<CLumivexWebObject>(
      WindowedKind(kKindWeb, kRoleFlagsReachWindow | kRoleTakesFocus, {3200, 3399, true}));
}

void CWebBrowserCtrl::OnBeforeNavigate(const std::string& url) {
  // The script may release this window: nothing of it is read afterwards.
  if (m_pOwner != nullptr) m_pOwner->OnBrowserBeforeNavigate(url);
}

void CWebBrowserCtrl::OnDocumentComplete(const std::string& url) {
  if (m_pOwner != nullptr) m_pOwner->OnBrowserDocumentComplete(url);
}

void CWebBrowserCtrl::OnCommandStateChange(int command, bool enabled) {
  if (m_pOwner != nullptr) m_pOwner->OnBrowserCommandState(command, enabled);
}

CLumivexWebObject::CLumivexWebObject() {
  m_kind = kKindWeb;
  m_rect = Rect{0, 0, 400, 300};
  m_tooltipText.clear();
  AddDefaultEvents(m_events);
}

CLumivexWebObject::~CLumivexWebObject() { ReleaseResources(); }

void CLumivexWebObject::AddDefaultEvents(EventList& events) {
  // The names must match those passed to FireEvent below, and the argument e_URL is the local that
  // kUrlEventForm declares.
  EnsureEvent(events, "On Navigate", "string e_URL", false);
  EnsureEvent(events, "On Loaded", "string e_URL", false);
}

void CLumivexWebObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  using lvx::record::Byte;
  lvx::record::IoVersion(ar);
  // The order here is the record's layout. The silent flag is not part of it.
  lvx::record::IoFields(ar, m_url, m_reservedInt, m_reservedText, Byte{m_showBorder}, Byte{m_showScrollbars});
}

ui::Window* CLumivexWebObject::GetControlWnd(bool onlyIfValid) {
  if (onlyIfValid && !IsBrowserValid()) return nullptr;
  return m_browser.get();
}

std::string CLumivexWebObject::NavigationTarget(const std::string& url) const {
  const IObjectProjectHost* project = ProjectHost();
  if (project == nullptr) return url;
  const std::string resolved = project->ResolveProjectPath(url);
  std::error_code ec;
  // The error_code overload reports a bad path as false instead of throwing. A folder is no
  // regular file either, so its URL is returned unchanged.
  return !resolved.empty() && std::filesystem::is_regular_file(resolved, ec) ? resolved : url;
}

void CLumivexWebObject::Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip*, int) {
  // A hidden object gets no browser until it is shown; one that already has a browser goes on, so
  // that it can be hidden below.
  if (!m_browser && !m_visible) return;
  if (m_browser && !m_browser->IsWindow()) {
    ReleaseResources();
    m_visible = false;
  }
  if (!m_browser) CreateBrowser(pPageWnd, pDC);
  if (CWebBrowserCtrl* browser = GetBrowser()) {
    KeepControlOnRect(browser, m_rect);
    browser->ShowWindow(m_visible ? ui::Show::Show : ui::Show::Hide);
  }
}

void CLumivexWebObject::CreateBrowser(ui::Window* pageWnd, ui::DC* dc) {
  if (pageWnd != nullptr && pageWnd->IsWindow()) {
    m_controlId = AllocateControlId(ControlHost(), GetKind());
    lvx::media::WebViewStyle style;
    style.showBorder = m_showBorder != 0;
    style.showScrollbars = m_showScrollbars != 0;
    style.silent = m_silent;
    style.visible = m_visible;
    style.disabled = !m_enabled;
    auto browser = std::make_unique<CWebBrowserCtrl>(this);
    if (CreateBrowserWindow(*browser, pageWnd, m_rect, m_controlId, style)) {
      // The member is set before Navigate, so a navigation event that arrives during the call
      // finds a valid browser. Its script may also release that browser, so nothing but the return
      // follows the call.
      m_browser = std::move(browser);
      m_canGoBack = m_canGoForward = false;
      m_browser->SetSilent(m_silent);
      m_browser->Navigate(NavigationTarget(m_url));
      return;
    }
    // No browser: the id goes back at once, so failed draws never drain the pool.
    ReleaseControlId(ControlHost(), GetKind(), m_controlId);
  }
  if (dc == nullptr || !m_visible) return;
  CKTBrokenLinkPainter painter;
  painter.SetObject(kKindWeb, &m_rect, m_url);
  painter.Paint(dc);
}

void CLumivexWebObject::ReleaseResources() {
  // Without a browser no id is held, so a second call cannot give the same id back twice.
  if (!m_browser) return;
  ReleaseControlId(ControlHost(), GetKind(), m_controlId);
  if (m_browser->IsWindow()) m_browser->DestroyWindow();
  m_browser.reset();
  m_canGoBack = m_canGoForward = false;
}

void CLumivexWebObject::OnParentResize(int newWidth, int newHeight) {
  const Rect old = m_rect;
  CLumivexBaseObject::OnParentResize(newWidth, newHeight);
  if (m_rect != old && IsBrowserValid()) m_browser->MoveWindow(m_rect, true);
}

void CLumivexWebObject::SetShowBorder(bool show) {
  m_showBorder = show ? 1 : 0;
  ReleaseResources();
}

void CLumivexWebObject::SetShowScrollbars(bool show) {
  m_showScrollbars = show ? 1 : 0;
  ReleaseResources();
}

bool CLumivexWebObject::IsSilent() const { return IsBrowserValid() ? m_browser->IsSilent() : m_silent; }

void CLumivexWebObject::SetSilent(bool silent) {
  // Stored even without a browser: CreateBrowser applies it to the next one. Unlike the border and
  // scroll bars, it changes a live browser in place.
  m_silent = silent;
  if (IsBrowserValid()) m_browser->SetSilent(silent);
}

bool CLumivexWebObject::LoadHTML(const std::string& html) {
  return IsBrowserValid() && m_browser->LoadHTML(html);
}

void CLumivexWebObject::SetBodyScrollAuto() {
  if (IsBrowserValid()) m_browser->SetBodyScrollAuto();
}

void CLumivexWebObject::OnBrowserBeforeNavigate(const std::string& url) {
  m_url = url;
  FireEvent("On Navigate", EventPrefix(kUrlEventForm, {m_name, url}));
}

void CLumivexWebObject::OnBrowserDocumentComplete(const std::string& url) {
  m_url = url;
  // Done before the event, because its script may release the browser.
  SetBodyScrollAuto();
  FireEvent("On Loaded", EventPrefix(kUrlEventForm, {m_name, url}));
}

void CLumivexWebObject::OnBrowserCommandState(int command, bool enabled) {
  // Other command numbers change neither flag.
  if (command == 1)
    m_canGoForward = enabled;
  else if (command == 2)
    m_canGoBack = enabled;
}
