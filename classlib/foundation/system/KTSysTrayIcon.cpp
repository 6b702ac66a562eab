/*
 * Keeps a notification-area icon and its tooltip through a TrayHost and turns the host's notices
 * into actions on an owner window. Create stores the owner, command, icon and tooltip first and
 * adds the icon last; later changes reach the area only while the icon is shown. The host's
 * handler captures this object, so the constructor sets it and the destructor clears it.
 */
#include "classlib/foundation/system/KTSysTrayIcon.h"

#include "platform/base/text.h"
#include "platform/ui/shell/menu.h"
#include "platform/ui/windows/window.h"

CKTSysTrayIcon::CKTSysTrayIcon(std::unique_ptr<ui::TrayHost> host) : m_host(std::move(host)) {
  if (m_host)
    m_host->SetHandler([this](ui::TrayHost::Notice notice, lvx::base::Point at) { OnTrayNotification(notice, at); });
}

CKTSysTrayIcon::~CKTSysTrayIcon() {
  RemoveIcon();
  if (m_host) m_host->SetHandler({});
}

bool CKTSysTrayIcon::Create(const std::string& tooltip, ui::Window* owner, const std::string& iconFile,
                            unsigned defaultCommand) {
  m_owner = owner;
  m_defaultCommand = defaultCommand;
  SetIcon(iconFile, 0);
  SetTooltipText(tooltip, false);
  return Add();
}

bool CKTSysTrayIcon::Add() {
  if (!m_host) return false;
  if (!m_removed) RemoveIcon();
  // Set after RemoveIcon, which clears it, and before the host is asked, so an icon the area
  // refuses stays wanted.
  m_wanted = true;
  if (!m_host->Add(m_tooltip)) return false;
  m_hidden = false;
  m_removed = false;
  return true;
}

bool CKTSysTrayIcon::SetIcon(const std::string& iconFile, int index) {
  // m_iconIndex starts at -1, so a first call with index 0 does not count as unchanged, even with
  // an empty file name.
  if (iconFile == m_iconFile && index == m_iconIndex) return true;
  // A missing icon still counts as set: the area then shows an empty icon.
  if (!m_host || (!iconFile.empty() && !m_host->LoadIcon(iconFile, index))) return false;
  m_iconFile = iconFile;
  m_iconIndex = index;
  return m_hidden || m_host->ModifyIcon();
}

bool CKTSysTrayIcon::SetTooltipText(const std::string& text, bool focus) {
  m_tooltip = std::string(lvx::base::Utf8TruncateBytes(text, kTooltipBytes));
  // m_hidden turns false only after a host has taken the icon, so m_host is set past this point.
  if (m_hidden) return true;
  if (!m_host->ModifyTooltip(m_tooltip)) return false;
  return !focus || m_host->SetFocus();
}

bool CKTSysTrayIcon::RemoveIcon() {
  m_wanted = false;
  // Removing twice succeeds without asking the host, as does removing an icon that was never
  // added.
  if (m_removed) return true;
  if (!m_host || !m_host->Delete()) return false;
  m_hidden = true;
  m_removed = true;
  return true;
}

int CKTSysTrayIcon::OnTrayNotification(ui::TrayHost::Notice notice, lvx::base::Point screen) {
  if (m_owner == nullptr || !m_owner->IsWindow()) return 0;
  // The owner may handle it itself.
  if (m_owner->SendMessage(WM_KT_TRAYNOTIFY, static_cast<ui::WPARAM>(notice), ui::MAKELPARAM(screen.x, screen.y)) != 0)
    return 1;
  switch (notice) {
    case ui::TrayHost::Notice::ContextMenu:
    case ui::TrayHost::Notice::Select: {
      m_owner->BringWindowToTop();
      if (m_scriptMenu && m_scriptMenu(screen)) {
        m_host->SetFocus();
        return 1;
      }
      ui::Menu menu(ui::Menu::Type::Popup);
      menu.AppendItem(kRestore, "Restore", 0);
      menu.AppendItem(kMinimize, "Minimize", 0);
      menu.AppendItem(kExit, "Exit", 0);
      menu.TrackPopupMenu(0, screen, m_owner);
      m_host->SetFocus();
      return 1;
    }
    case ui::TrayHost::Notice::DoubleClick:
      m_owner->BringWindowToTop();
      m_owner->SendMessage(WM_COMMAND, m_defaultCommand, 0);
      return 1;
  }
  return 1;
}

void CKTSysTrayIcon::MinimizeToTray(ui::Window& window) {
  // Read before the window is hidden and kept for RestoreFromTray, which maximizes the window
  // again only if it was maximized here.
  m_wasMaximized = ui::IsWindowMaximized(window);
  window.ShowWindow(ui::Show::Hide);
}

void CKTSysTrayIcon::RestoreFromTray(ui::Window& window) {
  window.ShowWindow(m_wasMaximized ? ui::Show::Maximize : ui::Show::Show);
  window.RedrawNow();
  window.BringWindowToTop();
  window.SetFocus();
}
