#pragma once
// The main window: sized and styled as the project asks, placed from the command line, owner
// of the page timers and of the close road, host of the page view. It turns key presses into
// the page's "On Key", resizing into "On Size", menu commands into "On Menu" and asks scripts
// for the window's size limits.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/document/RuntimeWindows.h"
#include "engine/LUAEngine.h"
#include "platform/ui/windows/window.h"

class CDebugWndDlg;
struct CRuntimeMenuItemInfo;
class CRuntimeDoc;
struct lua_State;
class CRuntimeView;
namespace ui {
class Menu;
}

class CMainFrame : public ui::Window, public IRuntimeWindows {
public:
  explicit CMainFrame(CRuntimeDoc& doc);
  ~CMainFrame() override;

  // Creates the frame (hidden) and the view from the project settings.
  bool Create();
  CRuntimeView* GetView() const { return m_view.get(); }

  // The styles the project asks for (the window layer's WS_ flags) and the client rectangle
  // in screen coordinates, command-line placement included.
  std::uint32_t ComputeStyles() const;
  lvx::base::Rect ComputeClientRect() const;
  // The icon file the frame took; empty when the project's icon file could not be read.
  const std::string& GetCustomIconPath() const { return m_customIconPath; }
  int GetTrayMode() const { return m_trayMode; }

  // Page timers ("Page.StartTimer" / "Page.StopTimer"): id 0 is the default id, an interval
  // below 1 the default interval. A timer of the same id is replaced.
  bool StartPageTimer(unsigned id, int milliseconds);
  bool StopPageTimer(unsigned id);
  const std::vector<unsigned>& GetPageTimers() const { return m_pageTimers; }
  bool IsClosing() const { return m_closing; }
  // The close road for a run that must end (a termination signal): neither QueryAllowProjectClose
  // nor a showing status window may refuse it. Nothing when the road has begun already.
  void CloseWithoutRefusal();

  // Size limits: the project's minimum size (not above the page size) and what the script
  // function g_OnGetMinMaxInfo answers ({MinX, MinY, MaxX, MaxY}, outer sizes). Runs when the
  // frame is made and on every resize, as the window system asks for them then.
  void UpdateSizeLimits();
  lvx::base::Size GetMinTrackSize() const { return m_minTrack; }
  lvx::base::Size GetMaxTrackSize() const { return m_maxTrack; }

  // A menu command: ids 1 to 32000 run the project's and the page's "On Menu"; the tray
  // commands act on the window. False for ids the frame does not handle.
  bool OnCommand(unsigned id);

  // The menu bar asks before it shows a project item (ids 1 to 32000): g_OnUpdateMenuEnabled
  // and g_OnUpdateMenuCheck (id, item table) may answer a boolean each; other answers leave the
  // item as it is. Errors are reported.
  void UpdateMenuItem(CRuntimeMenuItemInfo& item);
  // The same for the command items of a menu about to open (the bar's menus, and the pop-ups
  // whose choice comes to the frame as a command).
  void UpdateMenuItems(ui::Menu& menu);

  // Menu bar: its height (0 without one), and the frame's height changed by the difference of
  // two heights so that the client area keeps its size.
  int GetMenuBarHeight() const;
  void AdjustForMenuBar(int newHeight, int oldHeight);
  // Makes the frame's bar the project's (empty) bar, or removes it; keeps the client size.
  ui::Menu& AttachMenuBar();
  void RemoveMenuBar();

  // A right click on the notification-area icon: g_OnSystemTrayMenu(x, y) with the cursor's
  // screen position, when the script defines it (then true; errors are reported).
  bool RunSystemTrayMenu(lvx::base::Point screen);
  CRuntimeDoc& GetDocument() const { return m_doc; }

  // The Debug window ("Debug" library, the trace, error reports when the error box is off).
  // Without a window object all four do nothing; when its window could not be made, printing
  // and the log echo still work.
  void ShowDebugWindow(bool show);
  void DebugPrint(const std::string& text);
  void ClearDebugWindow();
  // 0, or the file error's cause number.
  int SendDebugToFile(const std::string& path, bool truncate);
  CDebugWndDlg* GetDebugWindow() const { return m_debugWnd.get(); }

  // Tray mode 1: the window goes to the notification area and comes back.
  void MinimizeToTray();
  void RestoreFromTray();
  bool IsShownFlag() const { return m_shown; }

  // The missing-components dialog aborted the run: the close skips "On Close" and
  // "On Shutdown".
  void SetMissingComponentsAborted(bool on) override { m_missingAborted = on; }

  // IRuntimeWindows
  void SetMainTitle(const std::string& title) override { SetWindowText(title); }
  void EnableMainWindow() override { EnableWindow(true); }
  void FocusMainWindow() override;
  std::optional<lvx::base::Size> GetViewClientSize() const override;
  std::optional<lvx::base::Size> GetMainClientSize() const override;
  lvx::base::Point GetPageOffset() const override;
  bool HasViewPainted() const override;
  void InvalidateMain() override { Invalidate(); }
  void RedrawView() override;
  bool InvalidateView(const lvx::base::Rect& rect) override;
  void UpdateView() override;
  void PostPageShown(int pageIndex) override;
  bool PostPageJump(int pageIndex) override;
  void KillPageTimers() override;
  void RefreshHover() override;
  void PostClose() override { ui::Window::PostClose(); }
  bool PromptInsertMedia() override;
  void BuildMenuBar() override;
  bool SnapshotCurrentPage(lvx::image::Bitmap& image) override;
  bool SnapshotNewPage(lvx::image::Bitmap& image, int pageIndex) override;
  void RunPageTransition(const lvx::image::Bitmap& oldImage, const lvx::image::Bitmap& newImage,
                         ITransitionEffect& effect) override;
  CObjectInputRouter* GetPageInputRouter() override;
  ui::Window* GetMainWindow() override { return this; }

protected:
  void OnSize(ui::UINT type, int cx, int cy) override;
  void OnTimer(ui::UINT id) override;
  void OnScriptTimer(ui::UINT id) override;
  void OnClose() override;
  void OnDestroy() override;
  bool PreTranslateMessage(const ui::Message& msg) override;
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

private:
  std::string FindIconFile() const;
  // Calls the script function `name` with the arguments `push` leaves on the stack and one
  // result, which `read` sees on top. False when there is no such function; errors are reported
  // (unless the script ended itself) and give no result.
  bool CallScriptFunction(const char* name, const std::function<int(lua_State*)>& push,
                          const std::function<void(lua_State*)>& read);
  void OnAudioChannelEnd(int channel);
  // The sound manager's audio notice (state code, channel) for the page or the open dialog.
  void PostAudioEvent(int state, int channel);
  void WireMenuBar(ui::Menu& bar);
  // The close road after its refusals: runs once.
  void RunCloseRoad();

  // Debug text of the script engine goes to the Debug window while the frame lives; error boxes
  // stay with the output that was there before.
  struct DebugOutput final : IScriptOutput {
    CMainFrame* frame = nullptr;
    IScriptOutput* previous = nullptr;
    void ShowScriptError(const std::string& text) override { previous->ShowScriptError(text); }
    void PrintDebugText(const std::string& text) override { frame->DebugPrint(text); }
  };

  CRuntimeDoc& m_doc;
  std::unique_ptr<CDebugWndDlg> m_debugWnd;
  DebugOutput m_debugOutput;
  bool m_soundWired = false;
  std::unique_ptr<CRuntimeView> m_view;
  std::vector<unsigned> m_pageTimers;
  std::string m_customIconPath;
  int m_trayMode = 0;
  lvx::base::Size m_minTrack;
  lvx::base::Size m_maxTrack;
  bool m_minWorkedOut = false;
  bool m_shown = true;
  bool m_closing = false;
  bool m_missingAborted = false;
};
