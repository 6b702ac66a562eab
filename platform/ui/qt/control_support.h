#pragma once
// What the control windows (list, combo box, skinned button) share on the Qt side: the Qt
// control fills the window's own widget and takes its focus; keys are told to the window
// after the control's own handling, with their virtual-key codes. A control outlives its
// window until control returns to the event loop, because a script run from one of its
// handlers may destroy the window that the handler still runs in.

#include <QEvent>
#include <QKeyEvent>
#include <QWidget>

#include "platform/ui/windows/window.h"

namespace ui::detail {

struct KeyInfo {
  UINT vk = 0;
  bool system = false;  // pressed with Alt, or F10
  UINT flags = 0;
};

inline bool IsTabKey(const QEvent* e) {
  auto* ke = static_cast<const QKeyEvent*>(e);
  return ke->key() == Qt::Key_Tab || ke->key() == Qt::Key_Backtab;
}

KeyInfo KeyInfoFromEvent(const QEvent* e);
// Makes control fill host (now and on every resize) and take host's focus.
void EmbedControl(QWidget* host, QWidget* control);
// Takes the control out of its window and deletes it once the event loop runs again.
void RetireControl(QWidget* control);

}  // namespace ui::detail
