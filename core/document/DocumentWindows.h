#pragma once
// The windows that serve one document, made above it once it stands (core/app/DocumentWindowSet.h
// makes the run's: the open dialog windows, the status window and the project's intro). The
// document owns them, asks them only what it needs here, and lets them go after its pages and
// before its engine; they hand the rest of themselves to the libraries and the engine.

class CLumivexMenuDialog;
class CObjectInputRouter;
namespace ui {
class Window;
}

class IDocumentWindows {
 public:
  virtual ~IDocumentWindows() = default;
  // The window of the innermost open dialog; null when no dialog is open or its window is gone.
  virtual ui::Window* GetInnermostDialogWindow() const = 0;
  // The object input of the dialog window that shows (or preloads) the definition; null when
  // no open dialog window does.
  virtual CObjectInputRouter* FindDialogInputRouter(const CLumivexMenuDialog& dialog) const = 0;
  // True while the status window shows (a window no script showed is hidden and does not
  // count): the close and the view's mouse input wait for it.
  virtual bool IsStatusDlgShowing() = 0;
  // The sound manager's audio event, posted to the innermost open dialog window; false when no
  // dialog window took it (the page view then gets it).
  virtual bool PostDialogAudioEvent(int state, int channel) = 0;
};
