// The notification area over QSystemTrayIcon.

#include "platform/ui/shell/tray.h"

#include <QBuffer>
#include <QByteArray>
#include <QCursor>
#include <QIcon>
#include <QImageReader>
#include <QPixmap>
#include <QSystemTrayIcon>

#include "platform/base/regular_file.h"
#include "platform/ui/app/application.h"
#include "platform/ui/qt/internal.h"

namespace ui {

namespace {

// An icon file past this is no icon.
constexpr std::uint64_t kMaxIconFileBytes = std::uint64_t{64} << 20;

// LoadIcon only stages a picture in m_next; Add and ModifyIcon put it on display. A new picture
// therefore needs a load followed by one of these two calls.
class SystemTrayHost : public TrayHost {
 public:
  SystemTrayHost() {
    // The signal carries only the reason, so the position is read from the cursor when the notice
    // arrives. With m_icon as context, the connection ends with the icon.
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
        // Other reasons, such as a middle click, do not reach the handler.
        default:
          break;
      }
    });
  }
  bool LoadIcon(const std::string& file, int index) override {
    // Read here, never by Qt's file open, which would wait on a pipe nobody writes.
    std::string bytes;
    if (lvx::base::ReadRegularFile(file, kMaxIconFileBytes, bytes) != lvx::base::FileReadResult::kOk) return false;
    QByteArray data(bytes.data(), static_cast<qsizetype>(bytes.size()));
    // QBuffer refers to the byte array without copying it, so the array has to outlive the
    // reading. The reader opens the buffer itself.
    QBuffer buffer(&data);
    QImageReader reader(&buffer);
    // Index 0 reads straight away, so formats that cannot jump between images still load; index 2
    // jumps to the third image, and a failed jump or a negative index is refused.
    if (index < 0 || (index > 0 && !reader.jumpToImage(index))) return false;
    const QImage image = reader.read();
    if (image.isNull()) return false;
    // Reached only after a successful decode, so a failed load leaves the previously staged icon
    // in place.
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
  // The application is checked first, so the desktop is not asked about its tray without one or in
  // a headless run.
  if (Application::Get() == nullptr || Application::IsHeadless() || !QSystemTrayIcon::isSystemTrayAvailable())
    return nullptr;
  return std::make_unique<SystemTrayHost>();
}

}  // namespace ui
