/*
 * Puts together the roles a windowed run hands to the document layer, with the start-up role
 * passing each request on to the check, the intro or a modal dialog.
 */
#include "core/app/RuntimeRoleSet.h"

#include <optional>

#include "core/app/MissingControlsCheck.h"
#include "core/dialogs/PageDialog.h"
#include "core/frame/FrameSkin.h"
#include "core/frame/ProjectIntro.h"
#include "core/frame/TrayIconRole.h"

namespace {

class CStartupWindows final : public IStartupRole {
 public:
  bool RunMissingComponentsCheck(CRuntimeDoc& doc) override { return RunMissingControlsCheck(doc); }
  void PlayIntroVideo(CRuntimeDoc& doc, ui::Window& view) override { PlayProjectIntro(doc, view); }
  void RunDialogPreview(CRuntimeDoc& doc, CLumivexMenuDialog& dialog, ui::Window* mainWindow) override {
    // Centred on the main window, as "DialogEx.Show" places a dialog given no position.
    CPageDialog running(doc, &dialog, mainWindow != nullptr && mainWindow->IsWindow() ? mainWindow : nullptr,
                        std::nullopt, true);
    // Blocks until the dialog has closed, creating its frame first, so `running` can live on the
    // stack; the result is dropped because this role returns none.
    running.DoModal();
  }
};

}  // namespace

std::unique_ptr<IStartupRole> MakeStartupRole() { return std::make_unique<CStartupWindows>(); }

CRuntimeRoles MakeRuntimeRoles(std::function<std::unique_ptr<ui::TrayHost>()> makeTrayHost) {
  CRuntimeRoles roles;
  roles.startup = MakeStartupRole();
  // The factory is moved on, so `makeTrayHost` must not be used after this.
  roles.tray = MakeTrayIconRole(std::move(makeTrayHost));
  roles.skin = MakeSchemeSkinRole();
  return roles;
}
