#pragma once
#include <QEventLoop>

#include <functional>

namespace ui::detail {
// An event loop the application can end all at once when a quit is requested.
class QuitAwareLoop : public QEventLoop {
 public:
  using QEventLoop::QEventLoop;
};
bool PostToDispatcher(WindowHandle window, UINT message, WPARAM wParam, LPARAM lParam);
// Runs call on the UI thread and waits for its answer; 0 when there is no application or it goes
// away first. For worker threads only.
LRESULT CallOnUIThread(std::function<LRESULT()> call);
LRESULT DeliverMessage(Window* w, UINT message, WPARAM wParam, LPARAM lParam);
}  // namespace ui::detail
