/*
 * Runs the application's main window: it turns the project's settings into window styles and a
 * position, hosts the page view and passes sizes, keys, menu commands, timers and sound notices to
 * project and page scripts. Create makes the frame, then the Debug window, then the view, and only
 * then registers itself as the document's windows; the destructor undoes those links. Methods that
 * need the view first check that its window exists, so they can be called before Create and after
 * destruction. Script text gets its event values as a prefix of local variables, while global Lua
 * functions go through CallScriptFunction. Closing takes two stages: RunCloseRoad runs the
 * shut-down scripts and arms a timer, and OnTimer destroys the window once no script is running.
 */
#include "core/frame/MainFrame.h"

#include <algorithm>
#include <cstdlib>

#include "core/frame/DebugWindow.h"
#include "core/dialogs/PageDialogWndStack.h"
#include "core/document/RuntimeDoc.h"
#include "core/document/RuntimeMessages.h"
#include "core/view/RuntimeView.h"
#include "engine/ScriptConventions.h"
#include "media/FMODSoundManager.h"
#include "objects/base/ControlWindows.h"
#include "platform/base/path.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/shell/menu.h"
#include "platform/ui/shell/prompt.h"

using lvx::base::Point;
using lvx::base::Rect;
using lvx::base::Size;

namespace {
// The number after the last ':' of the first argument holding key; none without one.
std::optional<int> PlacementArg(const std::vector<std::string>& args, const char* key) {
  // With "/x:120" the last colon is at index 2 and the result is 120. An argument that ends at its
  // colon gives 0, not none, because atoi reads an empty text as 0.
  const std::string arg = FindCommandLineArg(args, key);
  const std::size_t colon = arg.rfind(':');
  if (arg.empty() || colon == std::string::npos) return std::nullopt;
  return std::atoi(arg.c_str() + colon + 1);
}

// Caption, border, resizing and full screen by the project's window style; styles the table
// does not know look like the standard one.
struct FrameLook {
  bool caption, border, resizable, fullScreen;
};
// Styles and position both rest on this table, so they cannot disagree about a style. The
// project's resizable setting counts only for the bordered and the standard look; borderless,
// masked and full-screen windows have a fixed size whatever it says.
FrameLook LookOf(const CLumivexProjectInfo& info) {
  const bool resizable = info.m_resizable != 0;
  switch (info.m_windowStyle) {
    case CLumivexProjectInfo::kStyleBordered:
      return {false, true, resizable, false};
    case CLumivexProjectInfo::kStyleBorderless:
    case CLumivexProjectInfo::kStyleMasked:
      return {false, false, false, false};
    case CLumivexProjectInfo::kStyleFullScreen:
      return {false, false, false, true};
    default:
      return {true, true, resizable, false};
  }
}

// Each library is closed only if its global is a userdata with a close function, so the chunk runs
// without error in a project that loaded none of them, or that reused one of the names for
// something else.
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

// Only the view object is made here; its window comes with Create.
CMainFrame::CMainFrame(CRuntimeDoc& doc) : m_doc(doc), m_view(std::make_unique<CRuntimeView>(doc)) {
  // The libraries reach the frame through the document's services, never through a global.
  m_doc.GetLibraryServices().frame = this;
}

CMainFrame::~CMainFrame() {
  // The sink captures this frame, so it must be gone from the sound manager before the frame is.
  // The flag is set only when Create got as far as wiring it.
  if (m_soundWired) {
    m_doc.GetSoundManager().SetAudioEventSink(nullptr);
    m_doc.GetSoundManager().SetMainWindow(0);
  }
  if (m_doc.GetWindows() == this) m_doc.SetWindows(nullptr);
  CLUAEngine& engine = m_doc.GetScriptEngine();
  // The output object is a member of this frame, so the engine gets its earlier output back before
  // the member goes. If something else has replaced the output since, that one stays.
  if (&engine.GetOutput() == &m_debugOutput) engine.SetOutput(m_debugOutput.previous);
  m_view.reset();
  m_debugWnd.reset();
  if (m_doc.GetLibraryServices().frame == this) m_doc.GetLibraryServices().frame = nullptr;
}

std::uint32_t CMainFrame::ComputeStyles() const {
  // A dialog preview shows only the previewed dialog: the frame is an empty popup.
  if (m_doc.GetRunMode() == 3) return ui::WS_Popup | ui::WS_Visible;
  const CLumivexProjectInfo& info = m_doc.GetProjectInfo();
  const FrameLook look = LookOf(info);
  std::uint32_t styles = look.caption ? ui::WS_Caption | ui::WS_MinimizeBox : ui::WS_Popup;
  if (look.border) styles |= ui::WS_Border;
  if (look.resizable) styles |= ui::WS_SizingBorder | ui::WS_MaximizeBox;
  // Full screen replaces every flag gathered so far, which is why the taskbar and topmost flags
  // are added after it.
  if (look.fullScreen) styles = ui::WS_Popup | ui::WS_FullScreen;
  // Reads the frame's own tray mode and not the project's, so Create has to settle m_trayMode
  // before it asks for the styles.
  if (m_trayMode == 1 || m_trayMode == 2) styles |= ui::WS_NoTaskbarButton;
  if (info.m_alwaysOnTop) styles |= ui::WS_TopMost;
  return styles;
}

Rect CMainFrame::ComputeClientRect() const {
  const Rect screen = GetScreenRect();
  if (m_doc.GetRunMode() == 3) {
    // The preview's frame is an empty rectangle at the middle of the screen.
    const Point centre = screen.CenterPoint();
    return {centre.x, centre.y, centre.x, centre.y};
  }
  const CLumivexProjectInfo& info = m_doc.GetProjectInfo();
  if (LookOf(info).fullScreen) return screen;
  // The page, limited to the work area and centred in it.
  const Rect work = GetWorkArea();
  const int width = std::min(info.GetPageWidth(), work.Width());
  const int height = std::min(info.GetPageHeight(), work.Height());
  // In a work area 1860 wide that starts at 60, a page 800 wide gets x = (1860 - 800) / 2 + 60 =
  // 590. Adding left and top matters where a taskbar or a second screen shifts the work area away
  // from 0.
  int x = std::max(0, (work.Width() - width) / 2) + work.left;
  int y = std::max(0, (work.Height() - height) / 2) + work.top;
  // Each argument replaces its own axis only, and its value is not limited to the work area.
  if (auto px = PlacementArg(m_doc.GetCommandLineArgs(), "/x")) x = *px;
  if (auto py = PlacementArg(m_doc.GetCommandLineArgs(), "/y")) y = *py;
  return lvx::base::MakeRectWH(x, y, width, height);
}

std::string CMainFrame::FindIconFile() const {
  const CLumivexProjectInfo& info = m_doc.GetProjectInfo();
  const std::string exe = lvx::base::GetExecutablePath();
  // Only the file name of the stored path is used; the icon is looked for in the executable's
  // folder, wherever the project kept it.
  if (info.m_useCustomIcon)
    return lvx::base::JoinPath(lvx::base::FolderPart(exe), lvx::base::NamePart(lvx::base::ToNativeForm(info.m_iconFile)));
  // The executable's own icon beside it: its name with ".ico" for its extension (a Linux
  // executable usually has none).
  const std::string_view name = lvx::base::NamePart(exe);
  const std::size_t dot = name.rfind('.');
  // The dot is searched in the name alone, so a dot in a folder name cannot cut the path. For
  // "/opt/app/menu.exe" the cut is 17 - (8 - 4) = 13, which gives "/opt/app/menu.ico".
  const std::size_t cut = dot == std::string_view::npos ? exe.size() : exe.size() - (name.size() - dot);
  return exe.substr(0, cut) + ".ico";
}

bool CMainFrame::Create() {
  const CLumivexProjectInfo& info = m_doc.GetProjectInfo();
  ITrayRole* tray = m_doc.Roles().tray.get();
  if (info.m_trayMode == 1 && !tray) m_doc.NoteMissingRole("notification-area icon", "tray mode 1 runs as mode 0");
  // Without a notification area to go to, tray mode 1 would leave a minimised window that no
  // taskbar button brings back: the window keeps its button then.
  m_trayMode = (info.m_trayMode == 1 && !tray) ? 0 : info.m_trayMode;

  const Rect client = ComputeClientRect();
  if (!CreateFrame(info.m_title, ComputeStyles(), client)) return false;
  // The command line places the window's outer corner.
  if (FindCommandLineArg(m_doc.GetCommandLineArgs(), "/x").find(':') != std::string::npos ||
      FindCommandLineArg(m_doc.GetCommandLineArgs(), "/y").find(':') != std::string::npos) {
    // CreateFrame took the rectangle as the client area. With the client corner at (100, 100) and
    // the outer corner at (92, 70), the rectangle moves by (8, 30), so that the border and caption
    // no longer lie outside the requested position.
    const Rect outer = GetWindowRect();
    const Point inner = ClientToScreen({0, 0});
    Rect placed = client;
    placed.OffsetRect(inner.x - outer.left, inner.y - outer.top);
    MoveWindow(placed, false);
  }
  m_customIconPath = FindIconFile();
  // A path is kept only for an icon that was really set; an empty m_customIconPath means there is
  // none.
  if (!SetIconFromFile(m_customIconPath)) m_customIconPath.clear();

  if (info.m_useSkin) {
    if (ISkinRole* skin = m_doc.Roles().skin.get()) skin->ApplySkin(*this, info.m_skinFile, info.GetSkinSchemeName());
    else m_doc.NoteMissingRole("window skin", "the project's skin is not applied");
  }
  // The Debug window is made hidden with the frame and takes the engine's Debug text.
  m_debugWnd = std::make_unique<CDebugWndDlg>();
  // A missing Debug window is reported but does not stop the start.
  if (!m_debugWnd->Create(this)) ui::MessageBox(this, "Failed to create debug window.", info.m_title, MB_OK);
  CLUAEngine& engine = m_doc.GetScriptEngine();
  // Without this check a repeated call would store the frame's own output as its predecessor, and
  // the destructor would then restore an object that is about to go.
  if (&engine.GetOutput() != &m_debugOutput) {
    m_debugOutput.frame = this;
    m_debugOutput.previous = &engine.GetOutput();
    engine.SetOutput(&m_debugOutput);
  }
  // The tray pointer is not null here, because mode 1 was kept above only with a tray role
  // present. If the icon cannot be made, the window gets its taskbar button back, as there would
  // be no other way to reach it once minimised.
  if (m_trayMode == 1 && !tray->CreateIcon(*this)) {
    m_trayMode = 0;
    SetStyle(GetStyle() & ~ui::WS_NoTaskbarButton);
  }

  // On failure the document never learns of this frame as its windows, but the engine's output is
  // already redirected; the destructor puts it back.
  if (!m_view->Create(this, GetClientRect())) return false;
  m_doc.SetWindows(this);
  // The ends of streams come here; the sound manager's notices go to the dialog or the page.
  CFMODSoundManager& sound = m_doc.GetSoundManager();
  sound.SetMainWindow(GetHandle());
  sound.SetAudioEventSink([this](int state, int channel) { PostAudioEvent(state, channel); });
  m_soundWired = true;
  UpdateSizeLimits();
  return true;
}

void CMainFrame::FocusMainWindow() { SetFocus(); }

CObjectInputRouter* CMainFrame::GetPageInputRouter() {
  return m_view && m_view->IsWindow() ? &m_view->GetInputRouter() : nullptr;
}

std::optional<Size> CMainFrame::GetViewClientSize() const {
  if (!m_view || !m_view->IsWindow()) return std::nullopt;
  return m_view->GetClientRect().GetSize();
}

std::optional<Size> CMainFrame::GetMainClientSize() const {
  if (!IsWindow()) return std::nullopt;
  Size size = GetClientRect().GetSize();
  // The window layer counts the menu bar as part of the client area, so it is taken off here: 624
  // with a bar of 24 leaves 600.
  size.cy = std::max(0, size.cy - GetMenuBarHeight());
  return size;
}

bool CMainFrame::SnapshotCurrentPage(lvx::image::Bitmap& image) {
  return m_view && m_view->IsWindow() && m_view->SnapshotCurrentPage(image);
}

bool CMainFrame::SnapshotNewPage(lvx::image::Bitmap& image, int pageIndex) {
  return m_view && m_view->IsWindow() && m_view->SnapshotNewPage(image, pageIndex);
}

void CMainFrame::RunPageTransition(const lvx::image::Bitmap& oldImage, const lvx::image::Bitmap& newImage,
                                   ITransitionEffect& effect) {
  if (m_view && m_view->IsWindow()) m_view->RunPageTransition(oldImage, newImage, effect);
}

bool CMainFrame::RunSystemTrayMenu(lvx::base::Point screen) {
  // The result tells whether the script defines the function, not whether its call succeeded.
  return CallScriptFunction(
      "g_OnSystemTrayMenu",
      [screen](lua_State* L) {
        lua_pushinteger(L, screen.x);
        lua_pushinteger(L, screen.y);
        return 2;
      },
      [](lua_State*) {});
}

// ---- menu bar ----

int CMainFrame::GetMenuBarHeight() const { return IsWindow() ? ui::GetMenuBarHeight(*this) : 0; }

void CMainFrame::AdjustForMenuBar(int newHeight, int oldHeight) {
  if (newHeight == oldHeight || !IsWindow()) return;
  const Rect client = GetClientRect();
  // The window grows or shrinks by the change in the bar, so the page keeps its height. When a bar
  // of 24 appears over a page of 600, the client area becomes 624 and the view runs from 24 to
  // 624.
  SetClientSize(client.Width(), client.Height() + newHeight - oldHeight);
  // The view moves below the bar now; the resize itself arrives as usual.
  const Rect now = GetClientRect();
  if (m_view && m_view->IsWindow())
    m_view->MoveWindow({0, newHeight, now.Width(), std::max(newHeight, now.Height())});
}

void CMainFrame::WireMenuBar(ui::Menu& bar) {
  // The item states are asked from the scripts each time a menu is about to open, so nothing has
  // to push changes to the bar in between.
  bar.SetAboutToShow([this](ui::Menu& menu) { UpdateMenuItems(menu); });
  ui::SetMenuBarInputEnabled(*this, m_doc.GetProjectInfo().m_menuManager.IsMenuBarActive());
}

void CMainFrame::BuildMenuBar() {
  CKTMenuManager& manager = m_doc.GetProjectInfo().m_menuManager;
  if (!manager.m_hasMenuBar || manager.IsBuilt() || !IsWindow()) return;
  // The height must be taken before the bar is built, since the difference between the two heights
  // is what resizes the window.
  const int before = GetMenuBarHeight();
  manager.BuildMenuBar(this, ResolvePath(m_doc.GetLuaState(), manager.m_iconStripFile));
  if (ui::Menu* bar = manager.GetMenuBar()) WireMenuBar(*bar);
  AdjustForMenuBar(GetMenuBarHeight(), before);
}

// Makes the bar if there is none and may be called repeatedly: the window's menu is set only when
// it differs. Unlike BuildMenuBar it leaves the window's size alone.
ui::Menu& CMainFrame::AttachMenuBar() {
  CKTMenuManager& manager = m_doc.GetProjectInfo().m_menuManager;
  ui::Menu& bar = manager.EnsureMenuBar();
  if (ui::GetWindowMenu(*this) != &bar) ui::SetWindowMenu(*this, &bar);
  WireMenuBar(bar);
  return bar;
}

void CMainFrame::RemoveMenuBar() {
  // The window lets go of the menu before the manager destroys it, so it never holds a pointer to
  // a destroyed bar.
  ui::SetWindowMenu(*this, nullptr);
  m_doc.GetProjectInfo().m_menuManager.DestroyMenuBar();
}

void CMainFrame::UpdateMenuItems(ui::Menu& menu) {
  for (int pos = 0; pos < menu.GetItemCount(); ++pos) {
    const int id = menu.GetMenuItemID(pos);
    // The range is checked while the id is still signed; a negative id would turn into a large
    // number in the cast below.
    if (id < static_cast<int>(kFirstMenuCommand) || id > static_cast<int>(kLastMenuCommand)) continue;
    CRuntimeMenuItemInfo item;
    if (!FindMenuItemById(static_cast<unsigned>(id), menu, item)) continue;
    UpdateMenuItem(item);
    menu.SetItemState(pos, item.enabled, item.checked);
  }
}

Point CMainFrame::GetPageOffset() const { return m_view ? m_view->GetPageOffset() : Point{}; }
bool CMainFrame::HasViewPainted() const { return m_view && m_view->HasPainted(); }

void CMainFrame::RedrawView() {
  if (m_view && m_view->IsWindow()) m_view->RedrawNow();
}

// True means that a paint is already awaited or has now been asked for; false means there is no
// view window to paint.
bool CMainFrame::InvalidateView(const Rect& rect) {
  if (!m_view) return false;
  // Only a window that exists waits for a paint: a setter called again and again before the
  // paint asks nothing more.
  if (!rect.IsRectEmpty() && m_view->AwaitsPaint(rect)) return true;
  if (!m_view->IsWindow()) return false;
  m_view->InvalidateRect(rect);
  return true;
}

void CMainFrame::UpdateView() {
  if (m_view && m_view->IsWindow()) m_view->UpdateWindow();
}

void CMainFrame::PostPageShown(int pageIndex) {
  // Posted, not sent: the view handles it from the message loop, after the code that is running
  // now has returned.
  if (m_view && m_view->IsWindow()) m_view->PostMessage(WM_KT_PAGESHOWN, static_cast<ui::WPARAM>(pageIndex), 0);
}

bool CMainFrame::PostPageJump(int pageIndex) {
  if (!m_view || !m_view->IsWindow()) return false;
  return m_view->PostMessage(WM_KT_PAGEJUMP, static_cast<ui::WPARAM>(pageIndex), 1);
}

// Sends the view a mouse move at the pointer's present place, so that hover states follow when
// objects change under a pointer that rests. The message is handled before SendMessage returns,
// and UpdateWindow then paints the outcome at once.
void CMainFrame::RefreshHover() {
  if (!m_view || !m_view->IsWindow()) return;
  const Point p = m_view->ScreenToClient(ui::GetCursorPos());
  m_view->SendMessage(WM_MOUSEMOVE, 0, ui::MAKELPARAM(p.x, p.y));
  m_view->UpdateWindow();
}

bool CMainFrame::PromptInsertMedia() {
  return ui::MessageBox(this, "Please put the CD-ROM back in the drive.", "Insert Media",
                        MB_RETRYCANCEL | MB_ICONWARNING) == IDRETRY;
}

// ---- page timers ----

bool CMainFrame::StartPageTimer(unsigned id, int milliseconds) {
  // Id 0 stands for the default timer here and in StopPageTimer, so both calls mean the same
  // timer. A period below 1 falls back to the default period.
  if (id == 0) id = IDT_PAGETIMER_DEFAULT;
  if (milliseconds < 1) milliseconds = static_cast<int>(kPageTimerDefaultPeriodMs);
  // Starting an id that already runs restarts it with the new period and keeps the id from being
  // listed twice.
  StopPageTimer(id);
  // Script timers live apart from the frame's own timers: id 1 never meets the close timer.
  if (!SetScriptTimer(id, static_cast<ui::UINT>(milliseconds))) return false;
  // Listed only once the timer runs; KillPageTimers and OnScriptTimer both rely on this list.
  m_pageTimers.push_back(id);
  return true;
}

bool CMainFrame::StopPageTimer(unsigned id) {
  if (id == 0) id = IDT_PAGETIMER_DEFAULT;
  const bool existed = KillScriptTimer(id);
  m_pageTimers.erase(std::remove(m_pageTimers.begin(), m_pageTimers.end(), id), m_pageTimers.end());
  return existed;
}

void CMainFrame::KillPageTimers() {
  for (unsigned id : m_pageTimers) KillScriptTimer(id);
  m_pageTimers.clear();
  // The page is being left: a scroll bar of it no longer holds the mouse.
  if (m_view) m_view->EndScrollCapture();
}

void CMainFrame::OnScriptTimer(ui::UINT id) {
  // A tick may still arrive for a timer that was stopped meanwhile; it is dropped because its id
  // has left the list.
  if (std::find(m_pageTimers.begin(), m_pageTimers.end(), id) == m_pageTimers.end()) return;
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  if (page == nullptr) return;
  m_doc.RunScript(page->GetEventScript("On Timer"), ContainerChunk(*page, "On Timer"),
                  ThisPrefix(page->m_name) + EventPrefix("local e_ID=%d;", {id}));
}

// ---- size ----

void CMainFrame::OnSize(ui::UINT type, int cx, int cy) {
  if (m_trayMode == 1 && type == SIZE_MINIMIZED) MinimizeToTray();
  // The menu bar takes the top of the window; the client area is what lies below it.
  const int bar = GetMenuBarHeight();
  // For a window height of 624 and a bar of 24, cy becomes 600 and the view covers 24 to 624.
  // Objects and scripts below get this reduced height as the page's.
  cy = std::max(0, cy - bar);
  if (m_view && m_view->IsWindow()) m_view->MoveWindow({0, bar, cx, bar + cy});
  const CLumivexProjectInfo& info = m_doc.GetProjectInfo();
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  // Objects are not told of size changes in the full-screen style.
  if (page && info.m_windowStyle != CLumivexProjectInfo::kStyleFullScreen)
    page->ForEachObject([&](CLumivexBaseObject& object) {
      object.OnParentResize(cx, cy);
      return true;
    });
  if (LookOf(info).resizable) {
    const Rect outer = GetWindowRect();
    const std::string sizes = EventPrefix(
        "local e_WindowWidth = %d; local e_WindowHeight = %d; local e_PageWidth = %d; local e_PageHeight = %d; "
        "local e_Type = %d;",
        {outer.Width(), outer.Height(), cx, cy, type});
    m_doc.RunScript(info.GetEventScript("On Size"), ChunkOwner::ProjectEvent("On Size"), sizes);
    // The page is fetched again because the project's script that has just run may have changed
    // it.
    if ((page = m_doc.GetCurrentPage()))
      m_doc.RunScript(page->GetEventScript("On Size"), ContainerChunk(*page, "On Size"),
                      sizes + ThisPrefix(page->m_name));
    UpdateSizeLimits();
  }
  RedrawNow();
}

void CMainFrame::UpdateSizeLimits() {
  const CLumivexProjectInfo& info = m_doc.GetProjectInfo();
  if (!LookOf(info).resizable || !IsWindow() || GetClientRect().IsRectEmpty()) return;
  CLumivexProjectInfo& settings = m_doc.GetProjectInfo();
  // Done once only, since it writes the limited values back into the project's settings. Later
  // calls start from the limits as they stand, including those a script has set.
  if (!m_minWorkedOut) {
    // The minimum never lies above the page size.
    settings.m_minWidth = std::min(settings.m_minWidth, settings.GetPageWidth());
    settings.m_minHeight = std::min(settings.m_minHeight, settings.GetPageHeight());
    m_minTrack = {settings.m_minWidth, settings.m_minHeight};
    m_minWorkedOut = true;
  }
  // The script answers in outer sizes; the window layer limits the client area.
  const Size frame = GetNonClientSize();
  // A script without this function leaves the limits unchanged, and so does a result that is not a
  // table.
  CallScriptFunction(
      "g_OnGetMinMaxInfo", [](lua_State*) { return 0; },
      [&](lua_State* L) {
        if (!lua_istable(L, -1)) return;
        // A MinX of 416 with 16 pixels of frame gives a client minimum of 400. A field that is
        // absent or not a number keeps the earlier limit; the pop leaves the table on top for the
        // next field.
        auto field = [&](const char* name, int& out, int less) {
          if (lua_getfield(L, -1, name) == LUA_TNUMBER) out = LuaNumberToInteger(lua_tonumber(L, -1)) - less;
          lua_pop(L, 1);
        };
        field("MinX", m_minTrack.cx, frame.cx);
        field("MinY", m_minTrack.cy, frame.cy);
        field("MaxX", m_maxTrack.cx, frame.cx);
        field("MaxY", m_maxTrack.cy, frame.cy);
      });
  SetMinTrackSize(m_minTrack);
  SetMaxTrackSize(m_maxTrack);
}

// Calls a global Lua function if the scripts define one. push puts the arguments on the stack and
// returns their number; read finds the single result at index -1 and runs only when the call
// succeeded.
bool CMainFrame::CallScriptFunction(const char* name, const std::function<int(lua_State*)>& push,
                                    const std::function<void(lua_State*)>& read) {
  lua_State* L = m_doc.GetLuaState();
  const int top = lua_gettop(L);
  m_doc.GetScriptEngine().PushGlobal(L, name);
  const bool exists = lua_isfunction(L, -1);
  if (exists && m_doc.GetScriptEngine().Call(L, push(L), 1, ScriptErrorPolicy::kReport) == LUA_OK) read(L);
  // Restores the stack on every path, so read need not pop anything and a value that is no
  // function is dropped too.
  lua_settop(L, top);
  return exists;
}

// ---- keys, commands, messages ----

bool CMainFrame::PreTranslateMessage(const ui::Message& msg) {
  // Object plug-ins look at every message first; none of them can take it from the runtime.
  lvx_plugin_message forwarded{};
  forwarded.window = msg.window;
  forwarded.message = msg.message;
  forwarded.wparam = static_cast<std::uint64_t>(msg.wParam);
  forwarded.lparam = static_cast<std::int64_t>(msg.lParam);
  forwarded.x = msg.pt.x;
  forwarded.y = msg.pt.y;
  m_doc.GetPluginManager().TranslateMessageAll(forwarded);
  if (msg.message != WM_KEYDOWN && msg.message != WM_SYSKEYDOWN) return false;
  // Only keys meant for the frame or the view reach the page's script; those typed into other
  // windows, such as a control on the page, go their usual way.
  if (msg.window != GetHandle() && !(m_view && msg.window == m_view->GetHandle())) return false;
  CLumivexMenuPage* page = m_doc.GetCurrentPage();
  if (page == nullptr) return false;
  const std::string script = page->GetEventScript("On Key");
  if (script.empty()) return false;
  m_doc.RunScript(script, ContainerChunk(*page, "On Key"),
                  KeyEventPrefix(page->m_name, "e_Key", static_cast<int>(msg.wParam)));
  // A page with a key script consumes the key, so it gets no further handling.
  return true;
}

bool CMainFrame::OnCommand(unsigned id) {
  switch (id) {
    case ID_TRAY_RESTORE:
      RestoreFromTray();
      return true;
    case ID_TRAY_MINIMIZE:
      MinimizeToTray();
      return true;
    case ID_TRAY_EXIT:
      // Exit asks for the close through a message, so it takes the same road as the window's own
      // close and can be refused.
      PostClose();
      return true;
    default:
      break;
  }
  if (id < kFirstMenuCommand || id > kLastMenuCommand) return false;
  std::string itemInfo;
  CRuntimeMenuItemInfo item;
  const ui::Menu* bar = IsWindow() ? ui::GetWindowMenu(*this) : nullptr;
  // For an id that is not in the bar the scripts still run, but with e_ID alone and no e_ItemInfo.
  if (bar != nullptr && FindMenuItemById(id, *bar, item))
    itemInfo = EventPrefix(
        "local e_ItemInfo = {}; e_ItemInfo.Text=\"%s\";e_ItemInfo.ID=%d; e_ItemInfo.Checked=%b;"
        "e_ItemInfo.Enabled=%b; e_ItemInfo.IconID=%d",
        {item.text, item.id, item.checked, item.enabled, item.iconId});
  const std::string head = EventPrefix("local e_ID = %d;", {id}) + itemInfo;
  m_doc.RunScript(m_doc.GetProjectInfo().GetEventScript("On Menu"), ChunkOwner::ProjectEvent("On Menu"), head);
  // Looked up after the project's script, which may have moved to another page.
  if (CLumivexMenuPage* page = m_doc.GetCurrentPage()) {
    // This event's prefix has no final semicolon.
    const std::string prefix = head + EventPrefix(";local this=\"%s\"", {page->m_name});
    m_doc.RunScript(page->GetEventScript("On Menu"), ContainerChunk(*page, "On Menu"), prefix);
  }
  return true;
}

void CMainFrame::UpdateMenuItem(CRuntimeMenuItemInfo& item) {
  // Holds the item by reference and builds the table anew for each call, so g_OnUpdateMenuCheck
  // already sees the Enabled value that g_OnUpdateMenuEnabled returned.
  auto pushArguments = [&item](lua_State* L) {
    lua_pushinteger(L, item.id);
    lua_createtable(L, 0, 5);
    lua_pushstring(L, item.text.c_str());
    lua_setfield(L, -2, "Text");
    lua_pushinteger(L, item.id);
    lua_setfield(L, -2, "ID");
    lua_pushinteger(L, item.iconId);
    lua_setfield(L, -2, "IconID");
    lua_pushboolean(L, item.enabled);
    lua_setfield(L, -2, "Enabled");
    lua_pushboolean(L, item.checked);
    lua_setfield(L, -2, "Checked");
    return 2;
  };
  auto readBoolean = [](bool& out) {
    return [&out](lua_State* L) {
      // Only a true boolean changes the state; a function that returns nothing leaves the item as
      // it was.
      if (lua_isboolean(L, -1)) out = lua_toboolean(L, -1) != 0;
    };
  };
  CallScriptFunction("g_OnUpdateMenuEnabled", pushArguments, readBoolean(item.enabled));
  CallScriptFunction("g_OnUpdateMenuCheck", pushArguments, readBoolean(item.checked));
}

ui::LRESULT CMainFrame::OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM) {
  // The low 16 bits carry the command id. The result is 0 for a handled command and 1 for one that
  // nobody took.
  if (message == WM_COMMAND) return OnCommand(static_cast<unsigned>(wParam & 0xFFFF)) ? 0 : 1;
  if (message == WM_KT_CHANNELFINISHED) OnAudioChannelEnd(static_cast<int>(wParam));
  return 0;
}

void CMainFrame::OnAudioChannelEnd(int channel) {
  m_doc.GetSoundManager().NotifyAudioEvent(channel, "Finish");
  // The next track starts only after the "Finish" notice for the old one has gone out.
  if (channel == kBackgroundMusicChannel) m_doc.PlayNextBackgroundTrack(false);
}

void CMainFrame::PostAudioEvent(int state, int channel) {
  // Nothing before the first page shows; the innermost open dialog takes it, else the page.
  if (m_doc.GetCurrentPage() == nullptr) return;
  if (IDocumentWindows* windows = m_doc.GetDocumentWindows(); windows && windows->PostDialogAudioEvent(state, channel))
    return;
  if (m_view && m_view->IsWindow()) m_view->PostMessage(WM_KT_AUDIOEVENT, static_cast<ui::WPARAM>(state), channel);
}

// ---- the Debug window ----

void CMainFrame::ShowDebugWindow(bool show) {
  if (m_debugWnd) m_debugWnd->Show(show);
}

void CMainFrame::DebugPrint(const std::string& text) {
  if (m_debugWnd) m_debugWnd->Print(text);
}

void CMainFrame::ClearDebugWindow() {
  if (m_debugWnd) m_debugWnd->Clear();
}

int CMainFrame::SendDebugToFile(const std::string& path, bool truncate) {
  return m_debugWnd ? m_debugWnd->SendToFile(path, truncate) : 0;
}

void CMainFrame::MinimizeToTray() {
  ITrayRole* tray = m_doc.Roles().tray.get();
  // m_shown makes both directions harmless to repeat: minimising acts only on a shown window,
  // restoring only on a hidden one.
  if (!m_shown || !tray) return;
  tray->MinimizeToTray(*this);
  m_shown = false;
}

void CMainFrame::RestoreFromTray() {
  ITrayRole* tray = m_doc.Roles().tray.get();
  if (m_shown || !tray) return;
  tray->RestoreFromTray(*this);
  m_shown = true;
}

// ---- the close road ----

void CMainFrame::OnClose() {
  // One close road at a time: a second request while the shut-down scripts run is dropped.
  if (m_closing) return;
  // The project may refuse first, then an open status window blocks the close. CloseWithoutRefusal
  // skips both questions but still lets only one close run.
  if (!m_doc.QueryAllowProjectClose()) return;
  if (m_doc.IsStatusDlgShowing()) return;
  RunCloseRoad();
}

void CMainFrame::CloseWithoutRefusal() {
  if (!m_closing && IsWindow()) RunCloseRoad();
}

void CMainFrame::RunCloseRoad() {
  // Set before any script runs, so a close requested by the shut-down scripts themselves starts
  // nothing new.
  m_closing = true;
  // The open dialogs close first, innermost first, and may not refuse: their loops would keep
  // the scripts that showed them running, and the window waits for those to end.
  if (CPageDialogWndStack* dialogs = m_doc.GetLibraryServices().dialogs) dialogs->CloseAllForExit();
  if (!m_missingAborted) {
    if (CLumivexMenuPage* page = m_doc.GetCurrentPage())
      m_doc.RunScript(page->GetEventScript("On Close"), ContainerChunk(*page, "On Close"), ThisPrefix(page->m_name));
    // A preview still runs the page's "On Close" but not the project's "On Shutdown".
    if (!m_doc.IsPreviewMode())
      m_doc.RunScript(m_doc.GetProjectInfo().GetEventScript("On Shutdown"), ChunkOwner::ProjectEvent("On Shutdown"));
  }
  // Comes after the shut-down scripts, so that they can still use their database connections.
  m_doc.RunScript(kUnloadDatabases, ChunkOwner::Named("Unloading Databases"));
  m_doc.UnregisterProjectFonts();
  if (ITrayRole* tray = m_doc.Roles().tray.get()) tray->RemoveIcon();
  if (CLumivexMenuPage* page = m_doc.GetCurrentPage()) page->StopSlideShows();
  // The window is not destroyed here, because this call may itself come from a running script,
  // whose page and objects must outlive it.
  SetTimer(IDT_CLOSEWAIT, kCloseWaitPeriodMs);
}

void CMainFrame::OnTimer(ui::UINT id) {
  if (id != IDT_CLOSEWAIT) return;
  // The window closes once no script runs any more (a script waiting in a modal loop or a
  // pumping action keeps it); the timer stays armed until then, so the shut-down that has
  // run is always followed by the close. A dialog that a script opened after the shut-down
  // began closes as well.
  if (CPageDialogWndStack* dialogs = m_doc.GetLibraryServices().dialogs) dialogs->CloseAllForExit();
  if (m_doc.GetScriptDepth() > 0) return;
  KillTimer(IDT_CLOSEWAIT);
  ShowWindow(ui::Show::Hide);
  DestroyWindow();
}

void CMainFrame::OnDestroy() {
  // The timers stop before the objects give up their resources, so no tick can run a page script
  // against released objects.
  KillPageTimers();
  // The Debug window goes with the frame; its log keeps working until the frame object goes.
  if (m_debugWnd) m_debugWnd->DestroyWindow();
  if (CLumivexMenuPage* page = m_doc.GetCurrentPage())
    page->ForEachObject([](CLumivexBaseObject& object) {
      object.ReleaseResources();
      return true;
    });
  // The destructor makes the same check, so the link is dropped whether the window or the frame
  // object goes first, and another frame registered since is left in place.
  if (m_doc.GetWindows() == this) m_doc.SetWindows(nullptr);
}
