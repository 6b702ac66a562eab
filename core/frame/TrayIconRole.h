#pragma once
// The notification-area icon of tray mode 1 as the run's tray role: made with the frame when the
// desktop has a notification area (without one the frame goes on without an icon), changed by
// "Application.SetSysTrayIcon" and "Application.SetSysTrayTooltip", removed on the close road.

#include <functional>
#include <memory>

#include "core/document/RuntimeRoles.h"

namespace ui {
class TrayHost;
}

// `makeHost` gives the notification area (null: none); app/ hands the desktop's, tests a fake.
std::unique_ptr<ITrayRole> MakeTrayIconRole(std::function<std::unique_ptr<ui::TrayHost>()> makeHost);
