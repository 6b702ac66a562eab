/*
 * Runs the main window: it creates the frame and the view inside it, passes requests on to the
 * view, and turns timers, resizing and keys into event scripts of the current page or the project.
 * The document knows the frame only between a successful Create and its destruction. Closing takes
 * two stages: OnClose runs the shut-down scripts and arms a timer, and OnTimer destroys the window
 * once no script is running. The view is checked before each use, as requests may come before it
 * exists or after its window is gone.
 */
#include "core/MainFrame.h"

#include <algorithm>
#include <cstdlib>

#include "core/RuntimeApp.h"
#include "core/RuntimeDoc.h"
#include "core/RuntimeMessages.h"
#include "core/RuntimeView.h"
#include "platform/ui/keys.h"
#include "platform/ui/prompt.h"

using lvx::base::Point;
using lvx::base::Rect;
using lvx::base::Size;

namespace {
// Set by the constructor and cleared by the destructor; the frame is not owned through it.
CMainFrame* g_pMainFrame = nullptr;

// The number after the last ':' of the first argument holding key; none without one.
std::optional<int> PlacementArg(const char* key) {
  const std::string arg = FindCommandLineArg(key);
  const std::size_t colon = arg.rfind(':');
  if (arg.empty() || colon == std::string::npos) return std::nullopt;
  // "/x:120" gives 120. Text without a leading number gives 0, which still counts as a given
  // position.
  return std::atoi(arg.c_str() + colon + 1);
}

// Each line first checks that the global exists, is userdata and has a close function, so a
// database module that was never loaded is passed over without a script error.
constexpr const char* kUnloadDatabases =
    "if MySQL and type(MySQL) == 'userdata' and MySQL.close and type(MySQL.close) == 'function' then "
    "MySQL:close(); end\r\n"
    "if SQLite3 and type(SQLite3) == 'userdata' and SQLite3.close and type(SQLite3.close) == 'function' then "
    "SQLite3:close(); end\r\n"
    "if Oracle and type(Oracle) == 'userdata' and Oracle.close and type(Oracle.close) == 'function' then "
    "Oracle:close(); end\r\n"
    "if ODBC and type(ODBC) == 'userdata' and ODBC.close and type(ODBC.close) == 'function' then "
    "ODBC:close(); end\r\n"
    "if PostgreSQL and type(PostgreSQL) == 'userdata' and PostgreSQL.close and type(PostgreSQL.close) == "
    "'function' then PostgreSQL:close(); end\r\n";
}  // namespace

CMainFrame* GetMainFrame() { return g_pMainFrame; }

CMainFrame::CMainFrame(CRuntimeDoc& doc) : m_doc(doc), m_view(std::make_unique<CRuntimeView>(doc)) {
  g_pMainFrame = this;
}

CMainFrame::~CMainFrame() {
  // Compared first, so that a frame registered later is not unhooked by this one.
  if (m_doc.GetWindows() == this) m_doc.SetWindows(nullptr);
  // The view goes while the frame is still whole and GetMainFrame still answers it.
  m_view.reset();
  if (g_pMainFrame == this) g_pMainFrame = nullptr;
}

bool CMainFrame::Create() {
  const CLumivexProjectInfo& info = m_doc.GetProjectInfo();
  std::uint32_t styles = 0;
  switch (info.m_windowStyle) {
    case CLumivexProjectInfo::kStyleStandard:
      styles = ui::WS_Caption | ui::WS_Border | ui::WS_MinimizeBox;
      break;
    case CLumivexProjectInfo::kStyleBordered:
      styles = ui::WS_Popup | ui::WS_Border;
      break;
    case CLumivexProjectInfo::kStyleFullScreen:
      styles = ui::WS_Popup | ui::WS_FullScreen;
      break;
    default:
      styles = ui::WS_Popup;
      break;
  }
  // The comparison relies on the numbering of the styles: those up to kStyleBordered can be
  // resizable, full screen and the later ones cannot.
  const bool resizable = info.m_resizable != 0 && info.m_windowStyle <= CLumivexProjectInfo::kStyleBordered;
  if (resizable) styles |= ui::WS_SizingBorder | ui::WS_MaximizeBox;
  if (info.m_alwaysOnTop) styles |= ui::WS_TopMost;

  Rect client;
  if (info.m_windowStyle == CLumivexProjectInfo::kStyleFullScreen) {
    client = GetScreenRect();
  } else {
    const Rect work = GetWorkArea();
    // A page larger than the work area is cut to it, so the window starts out fitting the desktop.
    const int width = std::min(info.GetPageWidth(), work.Width());
    const int height = std::min(info.GetPageHeight(), work.Height());
    // Centred in the work area: for 1920 by 1040 at the origin and a page of 800 by 600, x is 560
    // and y is 220.
    int x = std::max(0, (work.Width() - width) / 2) + work.left;
    int y = std::max(0, (work.Height() - height) / 2) + work.top;
    // A position from the command line replaces the centred one as it stands, without adding the
    // work area's corner. Each axis can be given alone.
    if (auto px = PlacementArg("/x")) x = *px;
    if (auto py = PlacementArg("/y")) y = *py;
    client = lvx::base::MakeRectWH(x, y, width, height);
  }
  if (!CreateFrame(info.m_title, styles, client)) return false;
  if (!m_view->Create(this, GetClientRect())) return false;
  // Registered last, so the document never gets a frame whose window or view failed to come up.
  m_doc.SetWindows(this);
  return true;
}

void CMainFrame::FocusMainWindow() { SetFocus(); }

std::optional<Size> CMainFrame::GetViewClientSize() const {
  if (!m_view || !m_view->IsWindow()) return std::nullopt;
  return m_view->GetClientRect().GetSize();
}

std::optional<Size> CMainFrame::GetMainClientSize() const {
  if (!IsWindow()) return std::nullopt;
  return GetClientRect().GetSize();
}

Point CMainFrame::GetPageOffset() const { return m_view ? m_view->GetPageOffset() : Point{}; }
bool CMainFrame::HasViewPainted() const { return m_view && m_view->HasPainted(); }

void CMainFrame::RedrawView() {
  if (m_view && m_view->IsWindow()) m_view->RedrawNow();
}

bool CMainFrame::InvalidateView(const Rect& rect) {
  if (!m_view || !m_view->IsWindow()) return false;
  m_view->InvalidateRect(rect);
  return true;
}

void CMainFrame::PostPageShown(int pageIndex) {
  // Posted, not sent, so the caller finishes before the view handles it.
  if (m_view && m_view->IsWindow()) m_view->PostMessage(WM_KT_PAGESHOWN, static_cast<ui::WPARAM>(pageIndex), 0);
}

bool CMainFrame::PostPageJump(int pageIndex) {
  if (!m_view || !m_view->IsWindow()) return false;
  return m_view->PostMessage(WM_KT_PAGEJUMP, static_cast<ui::WPARAM>(pageIndex), 1);
}

void CMainFrame::RefreshHover() {
  if (!m_view || !m_view->IsWindow()) return;
  // The cursor position is in screen coordinates, but a mouse move carries client ones.
  const Point p = m_view->ScreenToClient(ui::GetCursorPos());
  // A made-up move at the present position lets the view work out again what lies under a resting
  // mouse. It is sent, so that is done before the update paints the result.
  m_view->SendMessage(WM_MOUSEMOVE, 0, ui::MAKELPARAM(p.x, p.y));
  m_view->UpdateWindow();
}

bool CMainFrame::PromptInsertMedia() {
  return ui::MessageBox(this, "Please put the CD-ROM back in the drive.", "Insert Media",
                        MB_RETRYCANCEL | MB_ICONWARNING) == IDRETRY;
}

bool CMainFrame::StartPageTimer(unsigned id, int milliseconds) {
  // Id 0 stands for the default timer, here and in StopPageTimer, so both calls mean the same one.
  if (id == 0) id = IDT_PAGETIMER_DEFAULT;
  if (milliseconds < 1) milliseconds = static_cast<int>(kPageTimerDefaultPeriodMs);
  // Stopping first keeps an id from being listed twice when a script restarts its timer. If the
  // new timer then cannot be set, the old one is gone as well.
  StopPageTimer(id);
  // Script timers live apart from the frame's own timers: id 1 never meets the close timer.
  if (!SetScriptTimer(id, static_cast<ui::UINT>(milliseconds))) return false;
  m_pageTimers.push_back(id);
  return true;
}

bool CMainFrame::StopPageTimer(unsigned id) {
  if (id == 0) id = IDT_PAGETIMER_DEFAULT;
  const bool existed = KillScriptTimer(id);
  // The id leaves the list whether or not a timer was running; the answer tells only whether one
  // was.
  m_pageTimers.erase(std::remove(m_pageTimers.begin(), m_pageTimers.end(), id), m_pageTimers.end());
  return existed;
}

void CMainFrame::KillPageTimers() {
  // Killed directly and not through StopPageTimer, which would erase from the list while this loop
  // walks it.
  for (unsigned id : m_pageTimers) KillScriptTimer(id);
  m_pageTimers.clear();
}

void CMainFrame::OnScriptTimer(ui::UINT id) {
  // A tick for an id no longer listed is dropped, such as one already under way when the timer was
  // stopped.
  if (std::find(m_pageTimers.begin(), m_pageTimers.end(), id) == m_pageTimers.end()) return;
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  if (page == nullptr) return;
  // The page current at the time of the tick gets the event, with timer 3 seen by the script as
  // e_ID=3.
  m_doc.RunScript(page->GetEventScript("On Timer"), page->m_name + " -> On Timer",
                  MakeThisPrefix(page->m_name) + "local e_ID=" + std::to_string(id) + ";");
}

void CMainFrame::OnSize(ui::UINT type, int cx, int cy) {
  // The view fills the whole client area, so it is resized before objects and scripts react to the
  // new size.
  if (m_view && m_view->IsWindow()) m_view->MoveWindow({0, 0, cx, cy});
  const CLumivexProjectInfo& info = m_doc.GetProjectInfo();
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  // In full screen the objects are not told about the new size.
  if (page && info.m_windowStyle != CLumivexProjectInfo::kStyleFullScreen)
    for (auto& object : page->m_objects) object->OnParentResize(cx, cy);
  if (info.m_resizable) {
    const Rect outer = GetWindowRect();
    const std::string sizes = "local e_WindowWidth = " + std::to_string(outer.Width()) +
                              "; local e_WindowHeight = " + std::to_string(outer.Height()) +
                              "; local e_PageWidth = " + std::to_string(cx) + "; local e_PageHeight = " +
                              std::to_string(cy) + "; local e_Type = " + std::to_string(type) + ";";
    m_doc.RunScript(info.GetEventScript("On Size"), "Project -> On Size", sizes);
    // The page is fetched again because the project's script may have changed or closed it.
    if ((page = m_doc.GetCurrentPage()))
      m_doc.RunScript(page->GetEventScript("On Size"), page->m_name + " -> On Size", sizes + MakeThisPrefix(page->m_name));
  }
  RedrawNow();
}

bool CMainFrame::PreTranslateMessage(const ui::Message& msg) {
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  // Only keys meant for the frame or the view become events; those for other windows, such as an
  // edit field, go their normal way.
  if (msg.window != GetHandle() && !(m_view && msg.window == m_view->GetHandle())) return false;
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  if (page == nullptr) return false;
  const std::string script = page->GetEventScript("On Key");
  // Without a script the key is left to normal handling; with one, true is answered below whatever
  // the script did.
  if (script.empty()) return false;
  // Gives the words true and false because the result is pasted into script text.
  auto flag = [](int vk) { return ui::IsKeyDown(vk) ? "true" : "false"; };
  m_doc.RunScript(script, page->m_name + " -> On Key",
                  MakeThisPrefix(page->m_name) + "local e_Key=" + std::to_string(msg.wParam) +
                      ";local e_Modifiers = {};e_Modifiers.ctrl=" + flag(VK_CONTROL) +
                      ";e_Modifiers.alt=" + flag(VK_MENU) + ";e_Modifiers.shift=" + flag(VK_SHIFT));
  return true;
}

void CMainFrame::OnClose() {
  // One close road at a time: a second request while the shut-down scripts run is dropped.
  if (m_closing) return;
  // Asked before m_closing is set, so a refusal leaves the window able to take a later close
  // request.
  if (!m_doc.QueryAllowProjectClose()) return;
  m_closing = true;
  if (CLumivexMenuPage* page = m_doc.GetCurrentPage())
    m_doc.RunScript(page->GetEventScript("On Close"), page->m_name + " -> On Close", MakeThisPrefix(page->m_name));
  // The project's shut-down script is left out in preview mode, while the page's own close script
  // still runs.
  if (!m_doc.IsPreviewMode())
    m_doc.RunScript(m_doc.GetProjectInfo().GetEventScript("On Shutdown"), "Project -> On Shutdown", "");
  // Comes after the close and shut-down scripts, which may still need their database connections.
  m_doc.RunScript(kUnloadDatabases, "Unloading Databases", "");
  // The window is not destroyed here, since this call may itself come from inside a running
  // script.
  SetTimer(IDT_CLOSEWAIT, kCloseWaitPeriodMs);
}

void CMainFrame::OnTimer(ui::UINT id) {
  if (id != IDT_CLOSEWAIT) return;
  // The window closes once no script runs any more (a script waiting in a modal loop or a
  // pumping action keeps it); the timer stays armed until then.
  if (m_doc.GetScriptDepth() > 0) return;
  // Stopped before the window goes, so no further tick starts a second destruction.
  KillTimer(IDT_CLOSEWAIT);
  ShowWindow(ui::Show::Hide);
  DestroyWindow();
}

void CMainFrame::OnDestroy() {
  // Timers end first, so no page script is started while the objects below give up their
  // resources.
  KillPageTimers();
  if (CLumivexMenuPage* page = m_doc.GetCurrentPage())
    for (auto& object : page->m_objects) object->ReleaseResources();
  // Done here as well as in the destructor, because the frame object can outlive its window.
  if (m_doc.GetWindows() == this) m_doc.SetWindows(nullptr);
}
