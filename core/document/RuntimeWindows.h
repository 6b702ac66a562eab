#pragma once
// What the document needs of the main frame and the page view during the open and a page
// change. The frame implements IRuntimeWindows; without windows (tests of the document alone,
// and the scripts that run before the frame exists) the document goes on with no window. What
// the frame and the view ask of subsystems made above them is in core/document/RuntimeRoles.h.

#include <optional>
#include <string>

#include "platform/base/types.h"

class CObjectInputRouter;
class ITransitionEffect;
namespace lvx::image {
class Bitmap;
}
namespace ui {
class Window;
}

class IRuntimeWindows {
public:
  virtual ~IRuntimeWindows() = default;
  virtual void SetMainTitle(const std::string& title) = 0;
  virtual void EnableMainWindow() = 0;
  virtual void FocusMainWindow() = 0;
  // The view's client size; none while the view has no window.
  virtual std::optional<lvx::base::Size> GetViewClientSize() const = 0;
  // The main window's client size.
  virtual std::optional<lvx::base::Size> GetMainClientSize() const = 0;
  virtual lvx::base::Point GetPageOffset() const = 0;
  // True once the view has painted the first time.
  virtual bool HasViewPainted() const = 0;
  virtual void InvalidateMain() = 0;
  virtual void RedrawView() = 0;
  virtual bool InvalidateView(const lvx::base::Rect& rect) = 0;
  // Paints now what is invalid in the view.
  virtual void UpdateView() {}
  // Posts the page's "On Show" to the view.
  virtual void PostPageShown(int pageIndex) = 0;
  // Posts a page jump to the view; false when there is no view to post to.
  virtual bool PostPageJump(int pageIndex) = 0;
  virtual void KillPageTimers() = 0;
  // Hover looks and cursors follow a page change under a still mouse.
  virtual void RefreshHover() = 0;
  virtual void PostClose() = 0;
  // "Please put the CD-ROM back in the drive." with Retry and Cancel; true for Retry.
  virtual bool PromptInsertMedia() = 0;
  // The project's menu bar, built on the first page change when the project has one.
  virtual void BuildMenuBar() {}
  // Page transitions (the view's): the page on the screen and the page of an index as
  // pictures, and the transition played between them.
  virtual bool SnapshotCurrentPage(lvx::image::Bitmap&) { return false; }
  virtual bool SnapshotNewPage(lvx::image::Bitmap&, int) { return false; }
  virtual void RunPageTransition(const lvx::image::Bitmap&, const lvx::image::Bitmap&, ITransitionEffect&) {}
  // The object input of the page view (its scroll-bar capture answers the page objects'
  // notices); null while the view has no window.
  virtual CObjectInputRouter* GetPageInputRouter() { return nullptr; }
  // The main window itself (a focus inside another top-level window is in a dialog).
  virtual ui::Window* GetMainWindow() { return nullptr; }
  // The missing-components dialog aborted the run: the close runs no project events.
  virtual void SetMissingComponentsAborted(bool) {}
};
