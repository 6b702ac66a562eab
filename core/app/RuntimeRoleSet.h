#pragma once
// The roles of a run with windows (core/document/RuntimeRoles.h), made once and complete: the
// start-up windows (missing-components check, intro, dialog preview), the notification-area icon
// and the colour-scheme skin. app/ hands them down with the services; a test takes the same.

#include <functional>
#include <memory>

#include "core/document/RuntimeRoles.h"

namespace ui {
class TrayHost;
}

// `makeTrayHost` gives the desktop's notification area (null: none).
CRuntimeRoles MakeRuntimeRoles(std::function<std::unique_ptr<ui::TrayHost>()> makeTrayHost);

// The start-up role alone.
std::unique_ptr<IStartupRole> MakeStartupRole();
