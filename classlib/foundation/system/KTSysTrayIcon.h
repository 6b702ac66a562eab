#pragma once
// The program's icon in the notification area: icon and tooltip kept in step with the area,
// its mouse notifications handed to the owner window, to a script (the owner's script menu)
// or to the tray menu ("Restore", "Minimize", "Exit"), and the owner window hidden into the area
// and brought back.

#include <functional>
#include <memory>
#include <string>

#include "platform/base/types.h"
#include "platform/ui/shell/tray.h"

namespace ui {
class Window;
}

class CKTSysTrayIcon {
 public:
  // Tray menu commands.
  static constexpr unsigned kRestore = 32775;
  static constexpr unsigned kMinimize = 32776;
  static constexpr unsigned kExit = 32777;
  // Longest tooltip in bytes.
  static constexpr std::size_t kTooltipBytes = 127;

  explicit CKTSysTrayIcon(std::unique_ptr<ui::TrayHost> host);
  ~CKTSysTrayIcon();

  // Sets the icon (a file and its icon number) and tooltip and adds the icon to the area.
  // False when the area did not take it: the icon is then wanted and hidden.
  bool Create(const std::string& tooltip, ui::Window* owner, const std::string& iconFile, unsigned defaultCommand);
  // The same icon again sends nothing. True when hidden (nothing to update) or when the area
  // took the change.
  bool SetIcon(const std::string& iconFile, int index);
  bool SetTooltipText(const std::string& text, bool focus);
  bool RemoveIcon();

  // A right click or selection asks `scriptMenu` first (true: a script handled it, no menu);
  // otherwise the tray menu goes up and its choice reaches the owner as a command.
  void SetScriptMenu(std::function<bool(lvx::base::Point screen)> scriptMenu) { m_scriptMenu = std::move(scriptMenu); }
  // A notification from the area. Answers 1 when handled.
  int OnTrayNotification(ui::TrayHost::Notice notice, lvx::base::Point screen);

  void MinimizeToTray(ui::Window& window);
  void RestoreFromTray(ui::Window& window);

  bool IsHidden() const { return m_hidden; }
  bool IsRemoved() const { return m_removed; }
  bool IsWanted() const { return m_wanted; }
  const std::string& GetTooltip() const { return m_tooltip; }

 private:
  bool Add();

  std::unique_ptr<ui::TrayHost> m_host;
  ui::Window* m_owner = nullptr;
  unsigned m_defaultCommand = kRestore;
  std::string m_iconFile;
  int m_iconIndex = -1;
  std::string m_tooltip;
  bool m_hidden = true;
  bool m_removed = true;
  bool m_wanted = true;
  bool m_wasMaximized = false;
  std::function<bool(lvx::base::Point)> m_scriptMenu;
};
