#pragma once
// The page window: paints the current page (background, then the objects in two passes),
// drags the window by the page and handles the internal messages of the page change and of the
// page objects. Mouse and keys reach the objects and the page's own mouse events through the
// container window it shares with the dialog window (core/container/ContainerWnd.h).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/container/ContainerWnd.h"
#include "platform/ui/shell/tooltip.h"

class CRuntimeDoc;
class CLumivexBaseObject;
class ITransitionClock;
class ITransitionEffect;
namespace lvx::image {
class Bitmap;
}
class CLumivexMenuPage;

class CRuntimeView : public CContainerWnd {
 public:
  explicit CRuntimeView(CRuntimeDoc& doc);
  ~CRuntimeView() override;

  bool Create(ui::Window* frame, const lvx::base::Rect& rect);

  // The last start-up steps: missing components, mask, tooltips, `_PageStart`, previews,
  // "On Startup", intro, background music, the first page.
  void OnInitialUpdate();

  // Page size from the project; the page offset (0, 0, or the page centred on the screen in
  // the full-screen style).
  void UpdateScrollSizes();
  lvx::base::Point GetPageOffset() const { return m_offset; }
  lvx::base::Size GetPageSize() const { return m_pageSize; }
  // The part of the page the window shows (printing and snapshots).
  lvx::base::Rect GetVisiblePageRect() const;
  bool HasPainted() const { return !m_firstPaint; }
  // Called after every paint of a page (start-up timing, benchmarks).
  void SetPaintedCallback(std::function<void()> callback) { m_onPainted = std::move(callback); }

  // The page as a snapshot or print sees it: background and windowless objects, no redraw
  // tests (what the window answers when asked to print its client area).
  void PrintClient(ui::DC& dc);

  // Transitions. The snapshots hold the visible page part: the page on the screen now
  // (control windows included), or the page of an index drawn off-screen (window colour,
  // background and windowless objects). False when there is nothing to take.
  bool SnapshotCurrentPage(lvx::image::Bitmap& image);
  bool SnapshotNewPage(lvx::image::Bitmap& image, int pageIndex);
  // Plays a transition between two snapshots: the view shows the effect's frames at the
  // page's place instead of the page, at the clock's pace (the display's when none is given).
  // `shown` runs after each frame has been painted. Answers the number of frames shown.
  int RunPageTransition(const lvx::image::Bitmap& oldImage, const lvx::image::Bitmap& newImage,
                        ITransitionEffect& effect, ITransitionClock* clock = nullptr,
                        const std::function<void()>& shown = {});
  bool IsInTransition() const { return m_inTransition; }

  bool HitTestObject(CLumivexBaseObject& object, int x, int y) const;
  CLumivexBaseObject* FindObjectAt(int x, int y) const;
  std::string GetTooltipTextAt(int x, int y) const;
  // Cursor codes of the objects' "Cursor" property; other codes leave the cursor as it is.
  void SetObjectCursor(int cursorType);
  // Renumbers the tooltips of the current page's objects from 1.
  void RebuildTooltips();
  ui::ToolTip* GetToolTip() { return m_toolTip.get(); }
  // What the tip of a point shows: the object's text split by the project's tooltip style,
  // at most 259 characters.
  ui::ToolTipText GetToolTipTextFor(lvx::base::Point p) const;

  // The Paragraph scroll-bar capture (BeginScrollCapture, EndScrollCapture: the kScrollCapture
  // and kScrollRelease notices) takes an object of the current page with scroll bars.
  bool IsDraggingWindow() const { return m_dragging; }

protected:
  // No erase: the page paint covers the whole window.
  bool OnEraseBkgnd(ui::DC&) override { return true; }
  void OnPaint(ui::DC& dc) override;
  void OnDestroy() override;
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM wParam, ui::LPARAM lParam) override;

  // The container window's hooks: the current page; a press on the bare page begins the
  // window drag where the project allows it, and the next left release ends it.
  CLumivexMenuPage* InputContainer() const override;
  void OnBarePress(lvx::base::Point p) override;
  bool IsDraggingBody() const override { return m_dragging; }
  bool EndBodyDrag() override;

 private:
  void ApplyToolTipStyle();

  std::unique_ptr<ui::ToolTip> m_toolTip;
  lvx::base::Size m_pageSize;
  lvx::base::Point m_offset;
  bool m_firstPaint = true;
  bool m_inTransition = false;
  const lvx::image::Bitmap* m_transitionFrame = nullptr;
  // Window drag by the bare page.
  bool m_dragging = false;
  ui::Cursor m_cursorBeforeDrag = ui::Cursor::Arrow;
  std::function<void()> m_onPainted;
};
