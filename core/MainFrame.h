#pragma once
// The main window: sized and styled as the project asks, placed from the command line, owner
// of the page timers and of the close road, host of the page view.

#include <memory>
#include <vector>

#include "core/RuntimeWindows.h"
#include "platform/ui/window.h"

class CRuntimeDoc;
class CRuntimeView;

class CMainFrame : public ui::Window, public IRuntimeWindows {
public:
  explicit CMainFrame(CRuntimeDoc& doc);
  ~CMainFrame() override;

  // Creates the frame (hidden) and the view from the project settings.
  bool Create();
  CRuntimeView* GetView() const { return m_view.get(); }

  // Page timers ("Page.StartTimer" / "Page.StopTimer"): id 0 is the default id, an interval
  // below 1 the default interval. A timer of the same id is replaced.
  bool StartPageTimer(unsigned id, int milliseconds);
  bool StopPageTimer(unsigned id);
  const std::vector<unsigned>& GetPageTimers() const { return m_pageTimers; }
  bool IsClosing() const { return m_closing; }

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
  void PostPageShown(int pageIndex) override;
  bool PostPageJump(int pageIndex) override;
  void KillPageTimers() override;
  void RefreshHover() override;
  void PostClose() override { ui::Window::PostClose(); }
  bool PromptInsertMedia() override;

protected:
  void OnSize(ui::UINT type, int cx, int cy) override;
  void OnTimer(ui::UINT id) override;
  void OnScriptTimer(ui::UINT id) override;
  void OnClose() override;
  void OnDestroy() override;
  bool PreTranslateMessage(const ui::Message& msg) override;

private:
  CRuntimeDoc& m_doc;
  std::unique_ptr<CRuntimeView> m_view;
  std::vector<unsigned> m_pageTimers;
  bool m_closing = false;
};

// The main frame; null before it exists.
CMainFrame* GetMainFrame();
