#pragma once
#include <QEventLoop>

namespace ui::detail {
// An event loop the application can end all at once when a quit is requested.
class QuitAwareLoop : public QEventLoop {
 public:
  using QEventLoop::QEventLoop;
};
bool PostToDispatcher(WindowHandle window, UINT message, WPARAM wParam, LPARAM lParam);
QObject* DispatcherObject();
LRESULT DeliverMessage(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace ui::detail
