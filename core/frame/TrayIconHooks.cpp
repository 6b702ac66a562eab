/*
 * Fills the window hooks with lambdas that drive one notification-area icon through a shared
 * holder. The holder stays empty until createTrayIcon succeeds, and until then the other hooks do
 * nothing or return false. A CMainFrame supplies the script menu, project title and icon file; any
 * other window gives just its own title.
 */
#include "core/frame/TrayIconHooks.h"

#include "classlib/foundation/system/KTSysTrayIcon.h"
#include "core/frame/MainFrame.h"
#include "core/document/RuntimeDoc.h"
#include "core/document/RuntimeMessages.h"
#include "platform/ui/shell/tray.h"

void InstallTrayIconHooks(CRuntimeWindowHooks& hooks, std::function<std::unique_ptr<ui::TrayHost>()> makeHost) {
  // One icon for the run, shared by the hooks.
  auto tray = std::make_shared<std::unique_ptr<CKTSysTrayIcon>>();
  hooks.createTrayIcon = [tray, makeHost](ui::Window& window) {
    std::unique_ptr<ui::TrayHost> host = makeHost ? makeHost() : nullptr;
    if (!host) return false;
    auto* frame = dynamic_cast<CMainFrame*>(&window);
    auto icon = std::make_unique<CKTSysTrayIcon>(std::move(host));
    // The callback keeps a plain pointer, so the frame must outlive any menu call from the icon.
    if (frame != nullptr)
      icon->SetScriptMenu([frame](lvx::base::Point at) { return frame->RunSystemTrayMenu(at); });
    const std::string title = frame ? frame->GetDocument().GetProjectInfo().m_title : window.GetWindowText();
    const std::string iconFile = frame ? frame->GetCustomIconPath() : std::string();
    // On failure the holder is untouched, so an icon made earlier stays in use.
    if (!icon->Create(title, &window, iconFile, ID_TRAY_RESTORE)) return false;
    *tray = std::move(icon);
    return true;
  };
  hooks.removeTrayIcon = [tray] {
    // The object stays in the holder, so later hook calls still reach it.
    if (*tray) (*tray)->RemoveIcon();
  };
  hooks.minimizeToTray = [tray](ui::Window& window) {
    if (*tray) (*tray)->MinimizeToTray(window);
  };
  hooks.restoreFromTray = [tray](ui::Window& window) {
    if (*tray) (*tray)->RestoreFromTray(window);
  };
  hooks.setTrayIcon = [tray](const std::string& file, int index) { return *tray && (*tray)->SetIcon(file, index); };
  hooks.setTrayTooltip = [tray](const std::string& text, bool focus) {
    return *tray && (*tray)->SetTooltipText(text, focus);
  };
}
