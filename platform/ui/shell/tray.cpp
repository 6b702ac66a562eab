// The notification area over QSystemTrayIcon.

#include "platform/ui/shell/tray.h"

#include <QCursor>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "platform/ui/app/application.h"
#include "platform/ui/qt/internal.h"

namespace ui {

namespace {

class SystemTrayHost : public TrayHost {
 public:
  SystemTrayHost() {
    QObject::connect(&m_icon, &QSystemTrayIcon::activated, &m_icon, [this](QSystemTrayIcon::ActivationReason why) {
      if (!m_handler) return;
      const QPoint at = QCursor::pos();
      const lvx::base::Point p{at.x(), at.y()};
      switch (why) {
        case QSystemTrayIcon::Context:
          m_handler(Notice::ContextMenu, p);
          break;
        case QSystemTrayIcon::DoubleClick:
          m_handler(Notice::DoubleClick, p);
          break;
        case QSystemTrayIcon::Trigger:
          m_handler(Notice::Select, p);
          break;
        default:
          break;
      }
    });
  }
  bool LoadIcon(const std::string& file, int index) override {
    QImageReader reader(detail::ToQ(file));
    if (index < 0 || (index > 0 && !reader.jumpToImage(index))) return false;
    const QImage image = reader.read();
    if (image.isNull()) return false;
    m_next = QIcon(QPixmap::fromImage(image));
    return true;
  }
  bool Add(const std::string& tooltip) override {
    if (!QSystemTrayIcon::isSystemTrayAvailable()) return false;
    m_icon.setIcon(m_next);
    m_icon.setToolTip(detail::ToQ(tooltip));
    m_icon.show();
    return m_icon.isVisible();
  }
  bool ModifyIcon() override {
    m_icon.setIcon(m_next);
    return true;
  }
  bool ModifyTooltip(const std::string& tooltip) override {
    m_icon.setToolTip(detail::ToQ(tooltip));
    return true;
  }
  bool SetFocus() override { return m_icon.isVisible(); }
  bool Delete() override {
    m_icon.hide();
    return true;
  }
  void SetHandler(std::function<void(Notice, lvx::base::Point)> handler) override { m_handler = std::move(handler); }

 private:
  QSystemTrayIcon m_icon;
  QIcon m_next;
  std::function<void(Notice, lvx::base::Point)> m_handler;
};

}  // namespace

bool IsWindowMaximized(const Window& frame) {
  const QWidget* w = detail::WidgetOf(&frame);
  return w != nullptr && w->isMaximized();
}

std::unique_ptr<TrayHost> MakeSystemTrayHost() {
  if (Application::Get() == nullptr || Application::IsHeadless() || !QSystemTrayIcon::isSystemTrayAvailable())
    return nullptr;
  return std::make_unique<SystemTrayHost>();
}

}  // namespace ui
