#pragma once
// What the frame and the view ask of subsystems made above them, as a few small roles. app/ makes
// every role once, complete, before the document (MakeRuntimeRoles, core/app/RuntimeRoleSet.h),
// and hands them down with the services; the document owns them and the frame, the view and the
// libraries reach them through it (CRuntimeDoc::Roles). A run without a role (a test, a build
// without the subsystem) goes on as though the subsystem had nothing to do, and the first time a
// project asks for it a line on standard error says what is left out (CRuntimeDoc::NoteMissingRole).
// What the document answers itself (sleeping, fonts, window mask, background music) and what the
// windows that serve it answer (status window, dialog audio: IDocumentWindows) is no role.

#include <memory>
#include <string>

class CLumivexMenuDialog;
class CRuntimeDoc;
namespace ui {
class Window;
}

// The windows of the start-up road that come before the first page.
class IStartupRole {
 public:
  virtual ~IStartupRole() = default;
  // The missing-components check of the project's technology list; true when the user aborted
  // the run.
  virtual bool RunMissingComponentsCheck(CRuntimeDoc& doc) = 0;
  // The project's intro over the view; returns when it has ended.
  virtual void PlayIntroVideo(CRuntimeDoc& doc, ui::Window& view) = 0;
  // A dialog preview: the dialog runs modally over the main window; returns when it closed.
  virtual void RunDialogPreview(CRuntimeDoc& doc, CLumivexMenuDialog& dialog, ui::Window* mainWindow) = 0;
};

// Tray mode 1: the notification-area icon of the main window.
class ITrayRole {
 public:
  virtual ~ITrayRole() = default;
  // Makes the icon for the frame; false when none could be made (no notification area): the
  // frame then goes on without one.
  virtual bool CreateIcon(ui::Window& frame) = 0;
  virtual void RemoveIcon() = 0;
  // Sends the window to the icon and brings it back; nothing without an icon.
  virtual void MinimizeToTray(ui::Window& frame) = 0;
  virtual void RestoreFromTray(ui::Window& frame) = 0;
  // "Application.SetSysTrayIcon" (icon file, icon number; an empty file: the program's icon) and
  // "Application.SetSysTrayTooltip" (text, focus); false when it could not be set.
  virtual bool SetIcon(const std::string& iconFile, int index) = 0;
  virtual bool SetTooltip(const std::string& text, bool focus) = 0;
};

// The project's window skin.
class ISkinRole {
 public:
  virtual ~ISkinRole() = default;
  // Applies the skin (its file, relative to the executable's folder, and the colour scheme's
  // name) to the frame and the windows made after it; false when it was not applied.
  virtual bool ApplySkin(ui::Window& frame, const std::string& skinFile, const std::string& scheme) = 0;
};

struct CRuntimeRoles {
  std::unique_ptr<IStartupRole> startup;
  std::unique_ptr<ITrayRole> tray;
  std::unique_ptr<ISkinRole> skin;
};
