/*
 * Puts a window's icon in the notification area and passes the run's tray requests on to it. The
 * factory at the end wraps a host maker in the role. CreateIcon has to succeed before the other
 * calls do anything: until then they return quietly or answer false. A main frame supplies the
 * script menu, the project title and its icon file; another kind of window gives just its text.
 */
#include "core/frame/TrayIconRole.h"

#include "classlib/foundation/system/KTSysTrayIcon.h"
#include "core/document/RuntimeDoc.h"
#include "core/document/RuntimeMessages.h"
#include "core/frame/MainFrame.h"
#include "platform/ui/shell/tray.h"

namespace {

// One icon for the run.
class CTrayIconRole final : public ITrayRole {
 public:
  explicit CTrayIconRole(std::function<std::unique_ptr<ui::TrayHost>()> makeHost) : m_makeHost(std::move(makeHost)) {}

  bool CreateIcon(ui::Window& window) override {
    // An empty maker and one that gives null end alike: no icon, and false.
    std::unique_ptr<ui::TrayHost> host = m_makeHost ? m_makeHost() : nullptr;
    if (!host) return false;
    auto* frame = dynamic_cast<CMainFrame*>(&window);
    auto icon = std::make_unique<CKTSysTrayIcon>(std::move(host));
    // The handler holds a plain pointer, so the frame must outlive the icon.
    if (frame != nullptr) icon->SetScriptMenu([frame](lvx::base::Point at) { return frame->RunSystemTrayMenu(at); });
    const std::string title = frame ? frame->GetDocument().GetProjectInfo().m_title : window.GetWindowText();
    const std::string iconFile = frame ? frame->GetCustomIconPath() : std::string();
    // A failure here leaves m_icon as it was.
    if (!icon->Create(title, &window, iconFile, ID_TRAY_RESTORE)) return false;
    m_icon = std::move(icon);
    return true;
  }
  void RemoveIcon() override {
    if (m_icon) m_icon->RemoveIcon();
  }
  void MinimizeToTray(ui::Window& window) override {
    if (m_icon) m_icon->MinimizeToTray(window);
  }
  void RestoreFromTray(ui::Window& window) override {
    if (m_icon) m_icon->RestoreFromTray(window);
  }
  bool SetIcon(const std::string& file, int index) override { return m_icon && m_icon->SetIcon(file, index); }
  bool SetTooltip(const std::string& text, bool focus) override {
    return m_icon && m_icon->SetTooltipText(text, focus);
  }

 private:
  std::function<std::unique_ptr<ui::TrayHost>()> m_makeHost;
  std::unique_ptr<CKTSysTrayIcon> m_icon;
};

}  // namespace

std::unique_ptr<ITrayRole> MakeTrayIconRole(std::function<std::unique_ptr<ui::TrayHost>()> makeHost) {
  return std::make_unique<CTrayIconRole>(std::move(makeHost));
}
