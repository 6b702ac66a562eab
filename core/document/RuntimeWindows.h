#pragma once
// What the document needs of the main frame and the page view during the open and a page
// change, and the narrow places where subsystems that come later plug into the frame and the
// view. The frame implements IRuntimeWindows; without windows (tests of the document alone,
// and the scripts that run before the frame exists) the document goes on with no window.

#include <functional>
#include <optional>
#include <string>

#include "platform/base/types.h"

class CObjectInputRouter;
struct CRuntimeMenuItemInfo;
class CLumivexMenuDialog;
class ITransitionEffect;
namespace lvx::image {
class Bitmap;
}
class CLumivexMenuPage;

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

// Subsystems that come later (status window, menus, tray, fonts, missing-components dialog,
// window mask, intro video, background music, running dialogs) plug in here. Objects have no
// hook here: what they tell goes to their container as a notice (objects/base/ObjectNotice.h). An
// empty hook means the subsystem is not there: the frame and the view then go on as if it had nothing to do or say. app/ builds them with the services of the
// run (core/document/RuntimeServices.h); the document keeps them and the frame and the view read them
// through it (CRuntimeDoc::GetWindowHooks). The document answers the hooks that are its own
// (status window, sleep, fonts, window mask) when app/ leaves them empty.
struct CRuntimeWindowHooks {
  // Status window: true while it shows (a window no script showed is hidden and does not
  // count). The close and the view's mouse input wait for it.
  std::function<bool()> isStatusDlgShowing;
  // "Application.Sleep" waits: a press on a child window is not handed to the page.
  std::function<bool()> isSleeping;
  // The item of a menu command id in the frame's current menu; false when there is none.
  std::function<bool(unsigned id, CRuntimeMenuItemInfo& item)> findMenuItem;
  // Shut-down steps of other subsystems, in the order the close runs them.
  std::function<void()> unregisterProjectFonts;
  std::function<void()> removeTrayIcon;
  // Tray mode 1: creates the notification-area icon (false: none could be made, the frame
  // then goes on without one), sends the window there and brings it back.
  std::function<bool(ui::Window& frame)> createTrayIcon;
  std::function<void(ui::Window& frame)> minimizeToTray;
  std::function<void(ui::Window& frame)> restoreFromTray;
  // "Application.SetSysTrayIcon" (icon file, icon number; an empty file: the program's icon)
  // and "Application.SetSysTrayTooltip" (text, focus); false when it could not be set.
  std::function<bool(const std::string& iconFile, int index)> setTrayIcon;
  std::function<bool(const std::string& text, bool focus)> setTrayTooltip;
  // The window skin of the project (skin file, colour-scheme name) applied to the frame.
  std::function<void(ui::Window& frame, const std::string& skinFile, const std::string& scheme)> applySkin;
  // Start-up: the missing-components check (true when the user aborted the run), the window
  // mask, the intro (returns when it ended), the background music, a dialog preview run.
  std::function<bool()> runMissingComponentsCheck;
  std::function<void(ui::Window& view)> applyWindowMask;
  std::function<void(ui::Window& view)> playIntroVideo;
  std::function<void(bool restart)> playNextBackgroundTrack;
  std::function<void(CLumivexMenuDialog& dialog)> runDialogPreview;
  // The sound manager's audio event for the innermost open dialog; false when no dialog window
  // took it (the page view then gets it).
  std::function<bool(int state, int channel)> postDialogAudioEvent;
};

