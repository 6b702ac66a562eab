/*
 * Turns Qt key events into virtual-key records and carries a Qt control through its life inside a
 * window's widget, from filling it to deferred deletion.
 */
#include "platform/ui/qt/control_support.h"

#include "platform/ui/app/keys.h"
#include "platform/ui/qt/internal.h"

namespace ui::detail {

KeyInfo KeyInfoFromEvent(const QEvent* e) {
  auto* ke = static_cast<const QKeyEvent*>(e);
  KeyInfo k;
  k.vk = IsTabKey(e) ? static_cast<UINT>(VK_TAB) : static_cast<UINT>(VirtualKeyFromEvent(e));
  k.system = (ke->modifiers() & Qt::AltModifier) || ke->key() == Qt::Key_F10;
  k.flags = (ke->isAutoRepeat() ? 0x4000 : 0) | (k.system ? 0x2000 : 0);
  return k;
}

void EmbedControl(QWidget* host, QWidget* control) {
  control->setGeometry(0, 0, host->width(), host->height());
  host->setFocusProxy(control);
  control->show();
}

void RetireControl(QWidget* control) {
  if (control == nullptr) return;
  control->hide();
  // Without a parent the control is not deleted along with its host's children.
  control->setParent(nullptr);
  control->deleteLater();
}

}  // namespace ui::detail
