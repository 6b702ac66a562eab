#pragma once
// The notification area ("system tray"): one icon with a tooltip, whose mouse notifications
// come back through a handler. Desktops without a notification area have no tray host.

#include <functional>
#include <memory>
#include <string>

#include "platform/base/types.h"

namespace ui {

// What the tray icon class needs of the notification area; tests give it a fake.
class TrayHost {
 public:
  enum class Notice { ContextMenu, Select, DoubleClick };
  virtual ~TrayHost() = default;
  // The icon from an icon or picture file (number `index` of the file's icons); false when
  // the file holds no such icon.
  virtual bool LoadIcon(const std::string& file, int index) = 0;
  virtual bool Add(const std::string& tooltip) = 0;  // shows the icon loaded last
  virtual bool ModifyIcon() = 0;
  virtual bool ModifyTooltip(const std::string& tooltip) = 0;
  virtual bool SetFocus() = 0;
  virtual bool Delete() = 0;
  // Mouse notifications with the cursor's screen position.
  virtual void SetHandler(std::function<void(Notice, lvx::base::Point)> handler) = 0;
};

class Window;
// Whether a frame is shown maximised (it comes back so from the notification area).
bool IsWindowMaximized(const Window& frame);

// The desktop's notification area; null when there is none (or no display).
std::unique_ptr<TrayHost> MakeSystemTrayHost();

}  // namespace ui
