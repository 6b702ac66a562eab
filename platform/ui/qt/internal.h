#pragma once
// Shared pieces of the Qt implementation of the window layer. Not for product code.

#include <QColor>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/paint/dc.h"
#include "platform/ui/windows/window.h"

class QPainter;

namespace ui::detail {

// Qt works out a rectangle's far corner and size in int. Coordinates far beyond any screen are
// brought within a quarter of int's range first, so none of those sums overflows.
constexpr int kQtCoordinateLimit = 1 << 29;
inline QRect ToQ(const Rect& r) {
  const auto limit = [](int v) { return std::clamp(v, -kQtCoordinateLimit, kQtCoordinateLimit); };
  const int left = limit(r.left), top = limit(r.top);
  return QRect(left, top, limit(r.right) - left, limit(r.bottom) - top);
}
inline Rect FromQ(const QRect& r) { return Rect{r.x(), r.y(), r.x() + r.width(), r.y() + r.height()}; }
inline QPoint ToQ(Point p) { return QPoint(p.x, p.y); }
inline Point FromQ(QPoint p) { return Point{p.x(), p.y()}; }
inline QColor ToQColor(COLORREF c) { return QColor(GetRValue(c), GetGValue(c), GetBValue(c)); }
inline COLORREF FromQColor(const QColor& c) { return RGB(c.red(), c.green(), c.blue()); }
inline QString ToQ(const std::string& s) { return QString::fromUtf8(s.data(), static_cast<qsizetype>(s.size())); }
inline std::string FromQ(const QString& s) { return s.toUtf8().toStdString(); }

// The widget behind a ui::Window.
class WindowWidget : public QWidget {
 public:
  WindowWidget(Window* owner, QWidget* parent, Qt::WindowFlags flags);
  ~WindowWidget() override;

  Window* uiWindow() const { return m_window; }
  void Detach() { m_window = nullptr; }
  int depth() const { return m_depth; }
  // A handler of the window runs: the widget is freed only once none does.
  void Enter() { ++m_depth; }
  void Leave();
  bool m_zombie = false;
  // The window's handlers paint into the canvas, outside Qt's painting; Qt's paint copies it.
  QImage& canvas() { return m_canvas; }
  // Brings the canvas to the widget's size (keeping what it showed); true when it changed.
  bool FitCanvas(const QColor& background);
  QSize CanvasSize() const;  // the widget's size, bounded by what a screen can show
  bool m_rendering = false;  // a handler paints into the canvas now

 protected:
  bool event(QEvent* e) override;
  void paintEvent(QPaintEvent* e) override;

 private:
  Window* m_window;
  int m_depth = 0;
  QImage m_canvas;
};

// The window widgets below a widget, in pre-order. (No Q_OBJECT on WindowWidget, so Qt's own
// child search cannot tell them from other widgets.)
std::vector<WindowWidget*> WindowChildren(QWidget* w, bool directOnly = false);

// The ui::Window a widget belongs to: the widget's own or its nearest ancestor's.
Window* WindowFromWidget(QObject* object);
WindowWidget* WidgetOf(const Window* w);

QFont ToQFont(const Font& f);
// Counts the registrations and removals of the process's own fonts: what a face name resolves to
// (and so any measurement kept for it) may change with each.
int FontGeneration();
// A context that draws on a painter (a window's paint), with the paint area for the clip box.
std::unique_ptr<DC> MakePainterDC(QPainter* painter, const QRegion& paintArea, const QSize& deviceSize);
QCursor ToQCursor(Cursor c);

// Event loop bookkeeping shared by the application and the modal loops.
class QuitAwareLoop;
void RegisterLoop(QuitAwareLoop* loop);
void UnregisterLoop(QuitAwareLoop* loop);
// Delivers input the program makes at once: the user's input waiting in the queue is what a pump
// without input drops, not this.
void SendInput(QObject* target, QEvent* e);
// Frees windows destroyed while one of their handlers was running, once none runs.
void ScheduleReap();
// Paints the windows' pending areas in the next turn of the loop (once, however often asked).
void ScheduleFlush();
void FlushPendingPaints();
void ReapDestroyedWidgets();
void RememberDestroyedWidget(WindowWidget* w);

// Key tracking and message records made from Qt events.
void TrackKeyEvent(const QEvent* e);
bool MakeMessage(QObject* receiver, const QEvent* e, Message& out);
int VirtualKeyFromEvent(const QEvent* e);
int QtKeyFromVirtualKey(int vk, bool& keypad);
UINT MouseFlagsFromEvent(const QEvent* e);

}  // namespace ui::detail

namespace ui {
struct Region::Impl {
  QRegion region;
};
}  // namespace ui
