// Windows over QWidget: creation, geometry, messages, timers, capture, modal loops.

#include "platform/ui/windows/window.h"

#include <algorithm>

#include <QApplication>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>
#include <QPainter>
#include <QPaintEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>
#include <QWindow>

#include <map>
#include <unordered_map>
#include <utility>

#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/qt/internal.h"
#include "platform/ui/qt/dc_impl.h"
#include "platform/ui/qt/loop.h"
#include "platform/ui/qt/native_content.h"

namespace ui {

namespace {
std::unordered_map<WindowHandle, Window*> g_windows;
WindowHandle g_nextHandle = 1;
Window* g_capture = nullptr;
enum TimerSpace { kInternal = 0, kScript = 1 };
}  // namespace

struct ModalState {
  detail::QuitAwareLoop* loop = nullptr;
  int result = -1;
  bool ended = false;
};

struct Window::Impl {
  QPointer<detail::WindowWidget> widget;
  WindowHandle handle = 0;
  int controlId = 0;
  std::uint32_t styles = 0;
  Window* owner = nullptr;
  std::map<std::pair<int, UINT>, int> timers;  // (space, id) -> Qt timer id
  std::unordered_map<int, std::pair<int, UINT>> byQtTimer;
  COLORREF background = RGB(255, 255, 255);
  Cursor cursor = Cursor::Arrow;
  bool hasRegion = false;
  Region region;
  std::vector<std::shared_ptr<ModalState>> modal;
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);
  bool dragging = false;
  QPoint dragOffset;  // press point relative to the top-level window's position
  Size minTrack, maxTrack;
  // What the window's canvas does not show yet (invalidated, shown, resized): the next paint
  // of the window covers it, and UpdateWindow paints only that.
  QRegion pending;  // the window's pending box lies inside it
};

// Calls into the protected handlers for the layer's own classes.
struct WindowDispatch {
  static bool PreTranslate(Window* w, const Message& m) { return w->PreTranslateMessage(m); }
  static void Close(Window* w) { w->OnClose(); }
  static void Destroy(Window* w) { w->OnDestroy(); }
  static bool Erase(Window* w, DC& dc) { return w->OnEraseBkgnd(dc); }
  static void Paint(Window* w, DC& dc) { w->OnPaint(dc); }
  static LRESULT Deliver(Window* w, UINT msg, WPARAM wp, LPARAM lp);
  static bool QtEvent(Window* w, detail::WindowWidget* widget, QEvent* e);
  static QRegion Render(Window* w, const QRegion& area, bool unexposedToo = false);
};

// Painting. A window's handlers paint into its canvas (an image of its size) outside Qt's own
// painting, and Qt's paint only copies the canvas to the screen. So whatever a handler does
// while it paints (making, showing, hiding or destroying windows, native ones included, which
// may make Qt rebuild the top-level window's backing store; redrawing; running a nested loop)
// happens while no painter is open on anything of Qt's. Invalidations are gathered in the
// window's pending region and painted together once per turn of the loop.
namespace {
int g_rendering = 0;  // handlers painting now, in any window

// Hands a painted area to Qt: at once when nothing paints (the screen shows it before the call
// returns), else with the next turn of the loop.
void Present(detail::WindowWidget* widget, const QRegion& area) {
  if (!widget || area.isEmpty()) return;
  if (g_rendering == 0 && widget->isVisible()) widget->repaint(area);
  else widget->update(area);
}
}  // namespace

// Paints `area` (and whatever a new size of the window adds) into the canvas through the
// window's handlers; answers the area painted, empty when the window cannot paint now (hidden,
// gone, or painting already: its pending area then waits for the next turn). As with the window
// system's own painting, a window is painted once the screen shows its top-level window (its
// first paint follows the exposure), unless a picture of it is asked for.
QRegion WindowDispatch::Render(Window* w, const QRegion& area, bool unexposedToo) {
  Window::Impl& d = w->impl();
  detail::WindowWidget* widget = d.widget;
  if (!widget || widget->m_zombie || !widget->isVisible() || widget->uiWindow() != w) return {};
  if (!unexposedToo) {
    const QWindow* top = widget->window()->windowHandle();
    if (!top || !top->isExposed()) return {};
  }
  if (widget->m_rendering) {
    detail::ScheduleFlush();
    return {};
  }
  if (widget->width() <= 0 || widget->height() <= 0) {
    d.pending = QRegion();
    w->m_pendingBox = Rect{};
    return {};
  }
  QRegion region = area & widget->rect();
  // A new size paints the whole window again, as the window system asks after a resize.
  if (widget->FitCanvas(detail::ToQColor(d.background))) region = widget->rect();
  // What lies beyond the canvas is never shown: it is owed no more either.
  d.pending -= region;
  w->m_pendingBox = Rect{};
  region &= QRect(QPoint(0, 0), widget->CanvasSize());
  if (region.isEmpty()) return {};
  auto alive = d.alive;
  // Painting leaves the keyboard where it is: a control made while the page paints (a viewer
  // that focuses itself when made) must not take the keys from the page.
  const QPointer<QWidget> focusBefore = QApplication::focusWidget();
  widget->Enter();
  widget->m_rendering = true;
  ++g_rendering;
  {
    QPainter painter(&widget->canvas());
    if (widget->canvas().hasAlphaChannel()) {
      // What the handlers leave unpainted shows the parent beneath.
      painter.setCompositionMode(QPainter::CompositionMode_Source);
      for (const QRect& r : region) painter.fillRect(r, Qt::transparent);
      painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    }
    auto dc = detail::MakePainterDC(&painter, region, widget->CanvasSize());
    if (WindowDispatch::Erase(w, *dc) && *alive && widget->uiWindow() == w) WindowDispatch::Paint(w, *dc);
  }
  --g_rendering;
  widget->m_rendering = false;
  if (focusBefore && focusBefore != QApplication::focusWidget() && focusBefore->isVisible() && focusBefore->isEnabled())
    focusBefore->setFocus(Qt::OtherFocusReason);
  if (*alive && !d.pending.isEmpty()) detail::ScheduleFlush();
  widget->Leave();
  return region;
}

namespace detail {

bool CallPreTranslate(Window* w, const Message& msg) { return WindowDispatch::PreTranslate(w, msg); }
LRESULT DeliverMessage(Window* w, UINT message, WPARAM wParam, LPARAM lParam) {
  return WindowDispatch::Deliver(w, message, wParam, lParam);
}

WindowWidget::WindowWidget(Window* owner, QWidget* parent, Qt::WindowFlags flags)
    : QWidget(parent, flags), m_window(owner) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
}

WindowWidget::~WindowWidget() = default;

bool WindowWidget::event(QEvent* e) {
  if (e->type() == QEvent::WinIdChange && isWindow() && isVisible() && !QApplication::activeWindow()) {
    // The native window of a shown frame was made anew (Qt does so when a child that draws
    // through the GPU, as the web engine's, first comes into it) and the keyboard went with the
    // old one: the frame takes it back, with the focus on the control that had it.
    QTimer::singleShot(0, this, [this] {
      if (isVisible() && !QApplication::activeWindow()) activateWindow();
    });
  }
  ++m_depth;
  bool handled = false;
  if (m_window) handled = WindowDispatch::QtEvent(m_window, this, e);
  if (!handled) handled = QWidget::event(e);
  --m_depth;
  if (m_zombie && m_depth == 0) ScheduleReap();
  return handled;
}

void WindowWidget::Leave() {
  if (--m_depth == 0 && m_zombie) ScheduleReap();
}

QSize WindowWidget::CanvasSize() const {
  // A window far larger than any screen (a script's extreme size) shows at most a screen of it;
  // its canvas stops there, and Qt's paint fills what lies beyond.
  QSize limit = window()->size();
  if (const QScreen* screen = this->screen()) limit = limit.expandedTo(screen->size());
  limit = limit.boundedTo(QSize(16384, 16384));
  return size().boundedTo(limit);
}

bool WindowWidget::FitCanvas(const QColor& background) {
  const qreal ratio = devicePixelRatioF();
  const QSize need = (QSizeF(CanvasSize()) * ratio).toSize();
  // A window that lets its parent show through (not opaque) keeps the alpha of what it paints.
  const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent);
  const QImage::Format format = opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied;
  if (!m_canvas.isNull() && m_canvas.size() == need && m_canvas.devicePixelRatio() == ratio &&
      m_canvas.format() == format)
    return false;
  QImage next(need, format);
  next.setDevicePixelRatio(ratio);
  next.fill(opaque ? background : QColor(Qt::transparent));
  if (!m_canvas.isNull()) {
    // What it showed stays until the paint that follows covers it.
    QPainter keep(&next);
    keep.drawImage(QPointF(0, 0), m_canvas);
  }
  m_canvas = std::move(next);
  return true;
}

// Qt's paint copies the canvas; what the canvas does not show yet is painted in a later turn.
void WindowWidget::paintEvent(QPaintEvent* e) {
  QPainter painter(this);
  const QRegion area = e->region();
  const QColor background = m_window ? ToQColor(m_window->impl().background) : QColor(Qt::white);
  const bool opaque = testAttribute(Qt::WA_OpaquePaintEvent);
  if (m_canvas.isNull()) {
    if (opaque)
      for (const QRect& r : area) painter.fillRect(r, background);
  } else {
    painter.setClipRegion(area);
    painter.drawImage(QPointF(0, 0), m_canvas);
    const QRect shown(QPoint(0, 0), m_canvas.deviceIndependentSize().toSize());
    if (opaque)
      for (const QRect& r : area.subtracted(shown)) painter.fillRect(r, background);
  }
  if (m_window && m_window->impl().pending.intersects(area)) detail::ScheduleFlush();
}

// Paints every window's pending area; windows painting now wait for a later turn.
void FlushPendingPaints() {
  std::vector<WindowHandle> handles;
  for (const auto& [handle, w] : g_windows)
    if (!w->impl().pending.isEmpty()) handles.push_back(handle);
  // Parents were made before their children.
  std::sort(handles.begin(), handles.end());
  for (WindowHandle handle : handles) {
    Window* w = Window::FromHandle(handle);
    if (!w || w->impl().pending.isEmpty()) continue;
    const QRegion painted = WindowDispatch::Render(w, w->impl().pending);
    // Qt copies all of them to the screen together.
    if (Window::FromHandle(handle) == w && w->impl().widget && !painted.isEmpty()) w->impl().widget->update(painted);
  }
}

Window* WindowFromWidget(QObject* object) {
  for (QObject* o = object; o; o = o->parent()) {
    if (auto* ww = dynamic_cast<WindowWidget*>(o)) return ww->uiWindow();
    if (o->isWidgetType() && static_cast<QWidget*>(o)->isWindow()) {
      // A control's content in a native window of its own belongs where it is shown.
      if (QWidget* place = PlaceOfNativeContent(static_cast<QWidget*>(o))) return WindowFromWidget(place);
      // A window of Qt's own (a message box, a tooltip) belongs to no ui window, even when owned.
      return nullptr;
    }
  }
  return nullptr;
}

std::vector<WindowWidget*> WindowChildren(QWidget* w, bool directOnly) {
  std::vector<WindowWidget*> out;
  for (QWidget* c : w->findChildren<QWidget*>(directOnly ? Qt::FindDirectChildrenOnly : Qt::FindChildrenRecursively))
    if (auto* ww = dynamic_cast<WindowWidget*>(c)) out.push_back(ww);
  return out;
}

WindowWidget* WidgetOf(const Window* w) { return w ? w->impl().widget.data() : nullptr; }

UINT MouseFlagsFromEvent(const QEvent* e) {
  auto* ie = static_cast<const QInputEvent*>(e);
  Qt::MouseButtons b = Qt::NoButton;
  if (auto* me = dynamic_cast<const QMouseEvent*>(e)) b = me->buttons();
  else if (auto* we = dynamic_cast<const QWheelEvent*>(e)) b = we->buttons();
  UINT f = 0;
  if (b & Qt::LeftButton) f |= MK_LBUTTON;
  if (b & Qt::RightButton) f |= MK_RBUTTON;
  if (b & Qt::MiddleButton) f |= MK_MBUTTON;
  if (ie->modifiers() & Qt::ShiftModifier) f |= MK_SHIFT;
  if (ie->modifiers() & Qt::ControlModifier) f |= MK_CONTROL;
  return f;
}

int VirtualKeyFromEvent(const QEvent* e) {
  auto* ke = static_cast<const QKeyEvent*>(e);
  return VirtualKeyFromQtKey(ke->key(), ke->modifiers() & Qt::KeypadModifier);
}

static bool IsSystemKey(const QKeyEvent* ke) {
  return (ke->modifiers() & Qt::AltModifier) || ke->key() == Qt::Key_Alt || ke->key() == Qt::Key_F10;
}

bool MakeMessage(QObject* receiver, const QEvent* e, Message& out) {
  Window* target = WindowFromWidget(receiver);
  if (!target) return false;
  auto* ie = static_cast<const QInputEvent*>(e);
  out.window = target->GetHandle();
  out.time = static_cast<std::uint32_t>(ie->timestamp());
  out.pt = FromQ(QCursor::pos());
  auto toTarget = [&](QPointF local) {
    QPoint p = local.toPoint();
    QWidget* from = static_cast<QWidget*>(receiver);
    QWidget* to = WidgetOf(target);
    if (from == to) return p;
    // A control's content of its own (the web view's page) lies in another top-level widget.
    return from->window() == to->window() ? from->mapTo(to, p) : to->mapFromGlobal(from->mapToGlobal(p));
  };
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* ke = static_cast<const QKeyEvent*>(e);
      bool sys = IsSystemKey(ke);
      if (e->type() == QEvent::KeyPress) out.message = sys ? WM_SYSKEYDOWN : WM_KEYDOWN;
      else out.message = sys ? WM_SYSKEYUP : WM_KEYUP;
      out.wParam = static_cast<WPARAM>(VirtualKeyFromEvent(e));
      out.lParam = 1 | (ke->isAutoRepeat() ? (1 << 30) : 0) | (e->type() == QEvent::KeyRelease ? (3 << 30) : 0) |
                   (sys && (ke->modifiers() & Qt::AltModifier) ? (1 << 29) : 0);
      return true;
    }
    case QEvent::Wheel: {
      auto* we = static_cast<const QWheelEvent*>(e);
      int delta = we->angleDelta().y() ? we->angleDelta().y() : we->angleDelta().x();
      out.message = WM_MOUSEWHEEL;
      out.wParam = (MouseFlagsFromEvent(e) & 0xFFFF) | (static_cast<WPARAM>(delta & 0xFFFF) << 16);
      QPoint g = we->globalPosition().toPoint();
      out.lParam = MAKELPARAM(g.x(), g.y());
      out.pt = FromQ(g);
      return true;
    }
    default: {
      auto* me = static_cast<const QMouseEvent*>(e);
      QPoint p = toTarget(me->position());
      out.lParam = MAKELPARAM(p.x(), p.y());
      out.wParam = MouseFlagsFromEvent(e);
      out.pt = FromQ(me->globalPosition().toPoint());
      UINT base = 0;
      switch (me->button()) {
        case Qt::LeftButton: base = WM_LBUTTONDOWN; break;
        case Qt::RightButton: base = WM_RBUTTONDOWN; break;
        case Qt::MiddleButton: base = WM_MBUTTONDOWN; break;
        default: base = 0; break;
      }
      if (e->type() == QEvent::MouseMove) out.message = WM_MOUSEMOVE;
      else if (!base) return false;
      else if (e->type() == QEvent::MouseButtonPress) out.message = base;
      else if (e->type() == QEvent::MouseButtonRelease) out.message = base + 1;
      else out.message = base + 2;
      return true;
    }
  }
}

}  // namespace detail

using detail::FromQ;
using detail::ToQ;

// Posted and sent messages: the standard ones reach their handlers, the rest OnMessage.
LRESULT WindowDispatch::Deliver(Window* w, UINT msg, WPARAM wp, LPARAM lp) {
  Point p{GET_X_LPARAM(lp), GET_Y_LPARAM(lp)};
  UINT flags = static_cast<UINT>(wp);
  switch (msg) {
    case WM_CLOSE: w->OnClose(); return 0;
    case WM_TIMER: w->OnTimer(static_cast<UINT>(wp)); return 0;
    case WM_MOUSEMOVE: w->OnMouseMove(flags, p); return 0;
    case WM_LBUTTONDOWN: w->OnLButtonDown(flags, p); return 0;
    case WM_LBUTTONUP: w->OnLButtonUp(flags, p); return 0;
    case WM_LBUTTONDBLCLK: w->OnLButtonDblClk(flags, p); return 0;
    case WM_RBUTTONDOWN: w->OnRButtonDown(flags, p); return 0;
    case WM_RBUTTONUP: w->OnRButtonUp(flags, p); return 0;
    case WM_KEYDOWN: w->OnKeyDown(flags, 1, static_cast<UINT>(lp >> 16)); return 0;
    case WM_SYSKEYDOWN: w->OnSysKeyDown(flags, 1, static_cast<UINT>(lp >> 16)); return 0;
    default: return w->OnMessage(msg, wp, lp);
  }
}

bool WindowDispatch::QtEvent(Window* w, detail::WindowWidget* widget, QEvent* e) {
  Window::Impl& d = w->impl();
  switch (e->type()) {
    case QEvent::Timer: {
      auto it = d.byQtTimer.find(static_cast<QTimerEvent*>(e)->timerId());
      if (it == d.byQtTimer.end()) return false;
      auto [space, id] = it->second;
      if (space == kScript) w->OnScriptTimer(id);
      else w->OnTimer(id);
      return true;
    }
    case QEvent::MouseMove: {
      auto* me = static_cast<QMouseEvent*>(e);
      if (d.dragging) {
        if (QWidget* top = widget->window()) top->move(me->globalPosition().toPoint() - d.dragOffset);
      }
      w->OnMouseMove(detail::MouseFlagsFromEvent(e), FromQ(me->position().toPoint()));
      return true;
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseButtonRelease: {
      auto* me = static_cast<QMouseEvent*>(e);
      UINT f = detail::MouseFlagsFromEvent(e);
      Point p = FromQ(me->position().toPoint());
      bool dbl = e->type() == QEvent::MouseButtonDblClick && (d.styles & WS_DoubleClicks);
      bool press = e->type() != QEvent::MouseButtonRelease;
      if (!press && me->button() == Qt::LeftButton && d.dragging) {
        d.dragging = false;
        if (g_capture == w) Window::ReleaseCapture();
      }
      switch (me->button()) {
        case Qt::LeftButton:
          if (!press) w->OnLButtonUp(f, p);
          else if (dbl) w->OnLButtonDblClk(f, p);
          else w->OnLButtonDown(f, p);
          break;
        case Qt::RightButton:
          if (!press) w->OnRButtonUp(f, p);
          else if (dbl) w->OnRButtonDblClk(f, p);
          else w->OnRButtonDown(f, p);
          break;
        case Qt::MiddleButton:
          if (!press) w->OnMButtonUp(f, p);
          else w->OnMButtonDown(f, p);
          break;
        default:
          break;
      }
      return true;
    }
    case QEvent::Wheel: {
      auto* we = static_cast<QWheelEvent*>(e);
      int delta = we->angleDelta().y() ? we->angleDelta().y() : we->angleDelta().x();
      w->OnMouseWheel(detail::MouseFlagsFromEvent(e), delta, FromQ(we->globalPosition().toPoint()));
      return true;
    }
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      auto* ke = static_cast<QKeyEvent*>(e);
      UINT vk = static_cast<UINT>(detail::VirtualKeyFromEvent(e));
      UINT repeat = static_cast<UINT>(std::max(1, ke->count()));
      bool sys = (ke->modifiers() & Qt::AltModifier) || ke->key() == Qt::Key_Alt || ke->key() == Qt::Key_F10;
      UINT flags = ke->isAutoRepeat() ? 0x4000 : 0;
      if (e->type() == QEvent::KeyPress) {
        auto alive = d.alive;
        if (sys) w->OnSysKeyDown(vk, repeat, flags | 0x2000);
        else w->OnKeyDown(vk, repeat, flags);
        if (*alive && !sys && !(ke->modifiers() & Qt::AltModifier)) {
          for (char32_t ch : ke->text().toUcs4()) {
            if (!*alive) break;
            w->OnChar(ch, repeat);
          }
        }
      } else if (sys) {
        w->OnSysKeyUp(vk, repeat, flags | 0x2000);
      } else {
        w->OnKeyUp(vk, repeat, flags);
      }
      return true;  // Tab included: focus moves only where the program moves it
    }
    case QEvent::ContextMenu:
      w->OnContextMenu(FromQ(static_cast<QContextMenuEvent*>(e)->globalPos()));
      return true;
    case QEvent::Close:
      e->ignore();
      w->OnClose();
      return true;
    case QEvent::Resize: {
      auto* re = static_cast<QResizeEvent*>(e);
      d.pending = widget->rect();
      detail::ScheduleFlush();
      UINT type = widget->isMinimized() ? SIZE_MINIMIZED : widget->isMaximized() ? SIZE_MAXIMIZED : SIZE_RESTORED;
      w->OnSize(type, re->size().width(), re->size().height());
      return false;
    }
    case QEvent::Move: {
      QPoint p = widget->isWindow() ? widget->mapToGlobal(QPoint(0, 0)) : widget->pos();
      w->OnMove(p.x(), p.y());
      return false;
    }
    case QEvent::Show:
      if (widget->isWindow() && d.owner)
        if (QWidget* owner = detail::WidgetOf(d.owner); owner && widget->windowHandle()) {
          // Kept over its owner by the window manager (the owner's native window may have been
          // made anew since this one was made).
          widget->windowHandle()->setTransientParent(owner->window()->windowHandle());
        }
      // Shown again: painted whole, as what changed meanwhile was never painted.
      d.pending = widget->rect();
      detail::ScheduleFlush();
      w->OnShowWindow(true);
      return false;
    case QEvent::Hide: w->OnShowWindow(false); return false;
    case QEvent::FocusIn: w->OnSetFocus(); return false;
    case QEvent::FocusOut: w->OnKillFocus(); return false;
    case QEvent::Leave: w->OnMouseLeave(); return false;
    case QEvent::UngrabMouse:
      if (g_capture == w) {
        g_capture = nullptr;
        w->OnCaptureChanged();
      }
      return false;
    default:
      return false;
  }
}

Window::Window() : m_impl(std::make_unique<Impl>()) {}

Window::~Window() {
  *m_impl->alive = false;
  if (IsWindow()) {
    // The derived part is gone: only the layer's own clean-up runs here.
    DestroyWindow();
  }
  if (g_capture == this) g_capture = nullptr;
}

static void Register(Window* w, Window::Impl& d) {
  d.handle = g_nextHandle++;
  g_windows[d.handle] = w;
}

static Qt::WindowFlags FrameFlags(std::uint32_t styles) {
  Qt::WindowFlags f = Qt::Window;
  if (styles & WS_NoTaskbarButton) f = Qt::Tool;
  if (styles & WS_Dialog) f = Qt::Dialog;
  if ((styles & WS_Caption) && !(styles & WS_Popup)) {
    f |= Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    if (styles & WS_MinimizeBox) f |= Qt::WindowMinimizeButtonHint;
    if (styles & WS_MaximizeBox) f |= Qt::WindowMaximizeButtonHint;
    f |= Qt::CustomizeWindowHint;
  } else {
    f |= Qt::FramelessWindowHint;
  }
  if (styles & WS_TopMost) f |= Qt::WindowStaysOnTopHint;
  return f;
}

static void ApplySizing(QWidget* w, std::uint32_t styles, const Window::Impl& d) {
  if (!w->isWindow()) return;
  if (!(styles & WS_SizingBorder) && !(styles & WS_FullScreen)) {
    w->setFixedSize(w->size());
    return;
  }
  w->setMinimumSize(d.minTrack.cx, d.minTrack.cy);
  w->setMaximumSize(d.maxTrack.cx > 0 ? d.maxTrack.cx : QWIDGETSIZE_MAX, d.maxTrack.cy > 0 ? d.maxTrack.cy : QWIDGETSIZE_MAX);
}

Rect BoundWindowRect(const Rect& rect) {
  static constexpr std::int64_t kMax = kMaxWindowExtent, kMin = -kMax - 1;
  static constexpr std::int64_t kSide = 5792;  // the side of a square of kMaxWindowArea, rounded down
  struct Axis {
    std::int64_t from, to, size;
  };
  const auto axis = [](int from, int to) {
    return Axis{from, to, std::clamp<std::int64_t>(std::int64_t{to} - from, 0, kMax)};
  };
  Axis x = axis(rect.left, rect.right), y = axis(rect.top, rect.bottom);
  // Within the area: a wide, low window keeps its height, a narrow, tall one its width.
  if (x.size * y.size > kMaxWindowArea) {
    if (y.size <= kSide) x.size = kMaxWindowArea / std::max<std::int64_t>(y.size, 1);
    else if (x.size <= kSide) y.size = kMaxWindowArea / std::max<std::int64_t>(x.size, 1);
    else x.size = y.size = kSide;
  }
  const auto place = [](const Axis& a, int& outFrom, int& outTo) {
    std::int64_t lo = std::min<std::int64_t>(a.from, kMax);
    if (a.from < kMin) lo = std::max(kMin, std::clamp<std::int64_t>(a.to, kMin, kMax) - a.size);
    outFrom = static_cast<int>(lo);
    outTo = static_cast<int>(lo + a.size);
  };
  Rect r;
  place(x, r.left, r.right);
  place(y, r.top, r.bottom);
  return r;
}

bool Window::CreateFrame(const std::string& title, std::uint32_t styles, const Rect& client, Window* owner) {
  if (IsWindow() || !Application::Get()) return false;
  Impl& d = *m_impl;
  d.styles = styles;
  d.owner = owner;
  QWidget* parent = owner ? detail::WidgetOf(owner) : nullptr;
  d.widget = new detail::WindowWidget(this, parent, FrameFlags(styles));
  Register(this, d);
  d.widget->setWindowTitle(ToQ(title));
  if (styles & WS_FullScreen) d.widget->setGeometry(ToQ(GetScreenRect()));
  else d.widget->setGeometry(ToQ(BoundWindowRect(client)));
  ApplySizing(d.widget, styles, d);
  if (styles & WS_Disabled) d.widget->setEnabled(false);
  if (styles & WS_Visible) ShowWindow(Show::Show);
  return true;
}

bool Window::CreateChild(Window* parent, const Rect& rect, int controlId, std::uint32_t styles) {
  if (IsWindow() || !parent || !parent->IsWindow()) return false;
  Impl& d = *m_impl;
  d.styles = styles;
  d.controlId = controlId;
  d.widget = new detail::WindowWidget(this, detail::WidgetOf(parent), Qt::Widget);
  Register(this, d);
  d.widget->setGeometry(ToQ(BoundWindowRect(rect)));
  if (styles & WS_Disabled) d.widget->setEnabled(false);
  if (styles & WS_Visible) d.widget->show();
  return true;
}

// A child window that goes out of sight while it (or a control inside it) has the keyboard
// focus gives it to the nearest window around it, as the page expects its keys back; Qt would
// hand it to the next control in its focus chain, any control of the page.
static void HandFocusToParent(QWidget* leaving) {
  QWidget* focus = QApplication::focusWidget();
  if (!leaving || leaving->isWindow() || !focus || (focus != leaving && !leaving->isAncestorOf(focus))) return;
  for (QWidget* p = leaving->parentWidget(); p; p = p->parentWidget()) {
    if (dynamic_cast<detail::WindowWidget*>(p) && p->isVisible() && p->isEnabled()) {
      p->setFocus(Qt::OtherFocusReason);
      return;
    }
    if (p->isWindow()) break;
  }
}

static void EndModalLoops(Window::Impl& d) {
  for (auto& m : d.modal)
    if (m->loop) m->loop->exit(-1);
}

void Window::DestroyWindow() {
  Impl& d = *m_impl;
  detail::WindowWidget* widget = d.widget;
  if (!widget || widget->m_zombie) return;
  bool isMain = Application::Get() && Application::Get()->GetMainWindow() == this;
  // Children first, deepest first (a pre-order list read backwards).
  auto children = detail::WindowChildren(widget);
  std::vector<detail::WindowWidget*> all(children.rbegin(), children.rend());
  all.push_back(widget);
  for (detail::WindowWidget* ww : all) {
    Window* w = ww->uiWindow();
    if (!w) continue;
    Impl& wd = w->impl();
    if (*wd.alive) w->OnDestroy();
    // OnDestroy may have destroyed the C++ object of a child; look again.
    w = ww->uiWindow();
    if (!w) continue;
    Impl& wd2 = w->impl();
    for (auto& [key, qtId] : wd2.timers) ww->killTimer(qtId);
    wd2.timers.clear();
    wd2.byQtTimer.clear();
    EndModalLoops(wd2);
    if (g_capture == w) {
      g_capture = nullptr;
      ww->releaseMouse();
    }
    g_windows.erase(wd2.handle);
    wd2.handle = 0;
    wd2.dragging = false;
    ww->Detach();
    ww->m_zombie = true;
    wd2.widget = nullptr;
    w->m_pendingBox = Rect{};
  }
  HandFocusToParent(widget);
  widget->hide();
  if (widget->parentWidget()) widget->setParent(nullptr);  // out of the parent's child list at once
  detail::RememberDestroyedWidget(widget);
  if (isMain) Application::Get()->Quit(Application::Get()->GetExitCode());
}

bool Window::IsWindow() const { return m_impl->widget && !m_impl->widget->m_zombie; }
WindowHandle Window::GetHandle() const { return m_impl->handle; }

Window* Window::FromHandle(WindowHandle handle) {
  auto it = g_windows.find(handle);
  return it == g_windows.end() ? nullptr : it->second;
}

std::vector<Window*> Window::GetTopLevelWindows() {
  std::vector<std::pair<WindowHandle, Window*>> all(g_windows.begin(), g_windows.end());
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<Window*> out;
  for (const auto& [handle, w] : all)
    if (w->IsWindow() && w->IsTopLevel()) out.push_back(w);
  return out;
}

void Window::SetTopmost(bool topmost) {
  auto* w = m_impl->widget.data();
  if (!w || !w->isWindow()) return;
  const bool visible = w->isVisible();
  w->setWindowFlag(Qt::WindowStaysOnTopHint, topmost);  // hides the window
  if (visible) w->show();
}

bool Window::IsTopmost() const {
  auto* w = m_impl->widget.data();
  return w && (w->windowFlags() & Qt::WindowStaysOnTopHint);
}

Window* Window::GetParent() const {
  auto* w = m_impl->widget.data();
  if (!w || w->isWindow()) return nullptr;
  return detail::WindowFromWidget(w->parentWidget());
}

Window* Window::GetOwner() const { return m_impl->owner; }

Window* Window::GetTopLevel() {
  Window* w = this;
  while (Window* p = w->GetParent()) w = p;
  return w;
}

int Window::GetDlgCtrlID() const { return m_impl->controlId; }
void Window::SetDlgCtrlID(int id) { m_impl->controlId = id; }

Window* Window::GetDlgItem(int id) const {
  auto* w = m_impl->widget.data();
  if (!w) return nullptr;
  for (auto* c : detail::WindowChildren(w, true))
    if (c->uiWindow() && c->uiWindow()->GetDlgCtrlID() == id) return c->uiWindow();
  return nullptr;
}

bool Window::IsChild(const Window* other) const {
  auto* a = m_impl->widget.data();
  auto* b = detail::WidgetOf(other);
  return a && b && a != b && a->isAncestorOf(b);
}

bool Window::IsTopLevel() const { return m_impl->widget && m_impl->widget->isWindow(); }

void Window::ShowWindow(Show how) {
  QWidget* w = m_impl->widget;
  if (!w) return;
  switch (how) {
    case Show::Hide:
      HandFocusToParent(w);
      w->hide();
      break;
    case Show::Show:
      if (w->isWindow() && (m_impl->styles & WS_FullScreen)) w->showFullScreen();
      else w->show();
      break;
    case Show::ShowNoActivate:
      w->setAttribute(Qt::WA_ShowWithoutActivating);
      w->show();
      w->setAttribute(Qt::WA_ShowWithoutActivating, false);
      break;
    case Show::Minimize: w->showMinimized(); break;
    case Show::Maximize: w->showMaximized(); break;
    case Show::Restore: w->showNormal(); break;
  }
}

bool Window::IsWindowVisible() const { return m_impl->widget && m_impl->widget->isVisible(); }
void Window::EnableWindow(bool enable) {
  if (m_impl->widget) m_impl->widget->setEnabled(enable);
}
bool Window::IsWindowEnabled() const { return m_impl->widget && m_impl->widget->isEnabled(); }
void Window::SetWindowText(const std::string& text) {
  if (m_impl->widget) m_impl->widget->setWindowTitle(ToQ(text));
}
std::string Window::GetWindowText() const { return m_impl->widget ? FromQ(m_impl->widget->windowTitle()) : std::string(); }

bool Window::SetIconFromFile(const std::string& path) {
  if (!m_impl->widget) return false;
  // A missing file is answered at once: asking the icon readers loads their plug-ins first.
  const QString file = ToQ(path);
  if (!QFileInfo(file).isFile()) return false;
  QIcon icon(file);
  if (icon.isNull() || icon.availableSizes().isEmpty()) return false;
  m_impl->widget->setWindowIcon(icon);
  return true;
}

std::uint32_t Window::GetStyle() const { return m_impl->styles; }

void Window::SetStyle(std::uint32_t styles) {
  Impl& d = *m_impl;
  d.styles = styles;
  QWidget* w = d.widget;
  if (!w) return;
  if (w->isWindow()) {
    bool visible = w->isVisible();
    QRect g = w->geometry();
    // Changing the flags takes the native window down; put it back as it was.
    w->setWindowFlags(FrameFlags(styles));
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    w->setGeometry(g);
    ApplySizing(w, styles, d);
    if (d.hasRegion) w->setMask(d.region.impl().region);
    if (visible) ShowWindow(Show::Show);
  }
  w->setEnabled(!(styles & WS_Disabled));
}

Rect Window::GetClientRect() const {
  QWidget* w = m_impl->widget;
  return w ? Rect{0, 0, w->width(), w->height()} : Rect{};
}

Rect Window::GetWindowRect() const {
  QWidget* w = m_impl->widget;
  if (!w) return {};
  if (w->isWindow()) return FromQ(w->frameGeometry());
  return FromQ(QRect(w->mapToGlobal(QPoint(0, 0)), w->size()));
}

void Window::MoveWindow(const Rect& rect, bool repaint) {
  QWidget* w = m_impl->widget;
  if (!w) return;
  // A place beyond the limits that the window already has at them changes nothing: the caller,
  // which compares with the place it asked for, may ask again at every paint.
  const Rect bounded = BoundWindowRect(rect);
  if (bounded != rect && FromQ(w->geometry()) == bounded) return;
  if (w->isWindow() && !(m_impl->styles & WS_SizingBorder)) {
    w->setMinimumSize(0, 0);
    w->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  w->setGeometry(ToQ(bounded));
  ApplySizing(w, m_impl->styles, *m_impl);
  if (repaint) {
    m_impl->pending = w->rect();
    detail::ScheduleFlush();
  }
}

void Window::MoveOuterWindow(const Rect& outer, bool repaint) {
  QWidget* w = m_impl->widget;
  if (!w || !w->isWindow()) {
    MoveWindow(outer, repaint);
    return;
  }
  const QRect f = w->frameGeometry(), g = w->geometry();
  using lvx::base::SaturatingAdd;
  const Rect inner{SaturatingAdd(outer.left, g.left() - f.left()), SaturatingAdd(outer.top, g.top() - f.top()),
                   SaturatingAdd(outer.right, -(f.right() - g.right())),
                   SaturatingAdd(outer.bottom, -(f.bottom() - g.bottom()))};
  MoveWindow(Rect{inner.left, inner.top, std::max(inner.left, inner.right), std::max(inner.top, inner.bottom)},
             repaint);
}

Rect Window::GetRectInParent() const {
  QWidget* w = m_impl->widget;
  return w ? FromQ(w->geometry()) : Rect{};
}

void Window::SetClientSize(int width, int height) {
  QWidget* w = m_impl->widget;
  if (!w) return;
  Rect r = FromQ(w->geometry());
  MoveWindow(Rect{r.left, r.top, lvx::base::SaturatingAdd(r.left, width), lvx::base::SaturatingAdd(r.top, height)}, true);
}

Size Window::GetNonClientSize() const {
  QWidget* w = m_impl->widget;
  if (!w || !w->isWindow()) return {};
  QRect f = w->frameGeometry(), g = w->geometry();
  return Size{f.width() - g.width(), f.height() - g.height()};
}

void Window::SetMinTrackSize(Size s) {
  m_impl->minTrack = s;
  if (m_impl->widget && (m_impl->styles & WS_SizingBorder)) ApplySizing(m_impl->widget, m_impl->styles, *m_impl);
}

void Window::SetMaxTrackSize(Size s) {
  m_impl->maxTrack = s;
  if (m_impl->widget && (m_impl->styles & WS_SizingBorder)) ApplySizing(m_impl->widget, m_impl->styles, *m_impl);
}

Point Window::ClientToScreen(Point p) const {
  QWidget* w = m_impl->widget;
  return w ? FromQ(w->mapToGlobal(ToQ(p))) : p;
}

Point Window::ScreenToClient(Point p) const {
  QWidget* w = m_impl->widget;
  return w ? FromQ(w->mapFromGlobal(ToQ(p))) : p;
}

Rect Window::ClientToScreenRect(const Rect& r) const {
  Point a = ClientToScreen(r.TopLeft());
  return Rect{a.x, a.y, a.x + r.Width(), a.y + r.Height()};
}

Rect Window::ScreenToClientRect(const Rect& r) const {
  Point a = ScreenToClient(r.TopLeft());
  return Rect{a.x, a.y, a.x + r.Width(), a.y + r.Height()};
}

Point Window::MapPoint(const Window* from, const Window* to, Point p) {
  Point screen = from ? from->ClientToScreen(p) : p;
  return to ? to->ScreenToClient(screen) : screen;
}

Rect Window::GetScreenRect() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? FromQ(s->geometry()) : Rect{0, 0, 1024, 768};
}

Rect Window::GetWorkArea() {
  QScreen* s = QGuiApplication::primaryScreen();
  return s ? FromQ(s->availableGeometry()) : Rect{0, 0, 1024, 768};
}

void Window::BringWindowToTop() {
  if (m_impl->widget) m_impl->widget->raise();
}
void Window::SendToBottom() {
  if (m_impl->widget) m_impl->widget->lower();
}
void Window::PlaceBelow(Window* sibling) {
  if (m_impl->widget && detail::WidgetOf(sibling)) m_impl->widget->stackUnder(detail::WidgetOf(sibling));
}

void Window::SetFocus() {
  QWidget* w = m_impl->widget;
  if (!w) return;
  if (QWidget* top = w->window(); top && !top->isActiveWindow()) {
    top->activateWindow();
    QApplication::setActiveWindow(top);
  }
  w->setFocus(Qt::OtherFocusReason);
}

Window* Window::GetFocus() {
  QWidget* focus = QApplication::focusWidget();
  // The keyboard in a control's content of its own (the web view's page): Qt's focus widget is
  // then none, as the content's window is no widget of the active window.
  if (focus == nullptr)
    if (QWindow* window = QGuiApplication::focusWindow()) focus = QWidget::find(window->winId());
  return detail::WindowFromWidget(focus);
}

bool Window::HasFocus() const { return m_impl->widget && m_impl->widget->hasFocus(); }

void Window::SetCapture() {
  QWidget* w = m_impl->widget;
  if (!w) return;
  if (g_capture && g_capture != this) ReleaseCapture();
  g_capture = this;
  if (w->isVisible()) w->grabMouse();
}

void Window::ReleaseCapture() {
  Window* c = g_capture;
  if (!c) return;
  g_capture = nullptr;
  if (QWidget* w = c->m_impl->widget) w->releaseMouse();
  c->OnCaptureChanged();
}

Window* Window::GetCapture() { return g_capture; }

void Window::SetWindowRgn(const Region* region) {
  Impl& d = *m_impl;
  d.hasRegion = region != nullptr;
  d.region = region ? *region : Region();
  if (!d.widget) return;
  if (region) d.widget->setMask(d.region.impl().region);
  else d.widget->clearMask();
}

bool Window::HasWindowRgn() const { return m_impl->hasRegion; }
Region Window::GetWindowRgn() const { return m_impl->region; }

void Window::BeginBodyDrag(Point clientPoint) {
  QWidget* w = m_impl->widget;
  if (!w) return;
  QWidget* top = w->window();
  if (QWindow* handle = top->windowHandle(); handle && !Application::IsHeadless() && handle->startSystemMove())
    return;
  QPoint global = w->mapToGlobal(ToQ(clientPoint));
  m_impl->dragOffset = global - top->pos();
  m_impl->dragging = true;
  SetCapture();
}

bool Window::IsBodyDragging() const { return m_impl->dragging; }

void Window::Invalidate() {
  if (!m_impl->widget) return;
  m_impl->pending = m_impl->widget->rect();
  detail::ScheduleFlush();
}
void Window::AddToPending(const Rect& r) {
  QWidget* w = m_impl->widget;
  if (!w) return;
  // A rectangle inside the box was answered before clipping (the box lies inside the window);
  // one that reaches inside it only once clipped is answered here.
  const Rect& box = m_pendingBox;
  const int left = std::max(r.left, 0), top = std::max(r.top, 0);
  const int right = std::min(r.right, w->width()), bottom = std::min(r.bottom, w->height());
  if (left >= right || top >= bottom) return;
  if (left >= box.left && top >= box.top && right <= box.right && bottom <= box.bottom) return;
  QRegion& pending = m_impl->pending;
  pending += QRect(left, top, right - left, bottom - top);
  if (pending.rectCount() == 1) m_pendingBox = FromQ(pending.boundingRect());
  detail::ScheduleFlush();
}
void Window::UpdateWindow() {
  QWidget* w = m_impl->widget;
  if (!w || !w->isVisible() || m_impl->pending.isEmpty()) return;
  // Only what is invalid, not the whole window: a hover that changes one object's look costs
  // that object's rectangle.
  Present(m_impl->widget, WindowDispatch::Render(this, m_impl->pending));
}
void Window::RedrawNow(const Rect* r) {
  QWidget* w = m_impl->widget;
  if (!w || !w->isVisible()) return;
  const QRegion area = r ? QRegion(ToQ(*r) & w->rect()) : QRegion(w->rect());
  // Kept pending too: a window painting now paints it in the next turn.
  m_impl->pending += area;
  Present(m_impl->widget, WindowDispatch::Render(this, area));
}

bool Window::PrintWindow(DC& target, Point at) {
  QWidget* w = m_impl->widget;
  QPainter* p = target.impl().painter;
  if (!w || !p) return false;
  // The window and its children paint themselves afresh; Qt then copies their canvases.
  std::vector<detail::WindowWidget*> painters = detail::WindowChildren(w);
  painters.insert(painters.begin(), m_impl->widget.data());
  for (detail::WindowWidget* ww : painters) {
    Window* owner = ww->uiWindow();
    if (owner && ww->isVisible()) WindowDispatch::Render(owner, QRegion(ww->rect()), true);
  }
  Point o = target.LPtoDP(at);
  p->save();
  p->resetTransform();
  w->render(p, QPoint(o.x, o.y), QRegion(), QWidget::DrawChildren);
  // Controls whose content has a native window of its own (the web view's page) are drawn in
  // the frame's picture only as a place: their content goes there.
  for (QWidget* place : w->findChildren<QWidget*>())
    if (QWidget* content = detail::NativeContentOf(place); content && place->isVisibleTo(w))
      content->render(p, QPoint(o.x, o.y) + place->mapTo(w, QPoint(0, 0)), QRegion(), QWidget::DrawChildren);
  p->restore();
  return true;
}

void Window::SetBackgroundColor(COLORREF c) { m_impl->background = c; }
COLORREF Window::GetBackgroundColor() const { return m_impl->background; }

void Window::SetSeeThrough(bool seeThrough) {
  QWidget* w = m_impl->widget;
  if (!w || w->testAttribute(Qt::WA_OpaquePaintEvent) == !seeThrough) return;
  // The canvas takes an alpha channel at the next paint, which covers the whole window; Qt then
  // draws the parent beneath what it shows.
  w->setAttribute(Qt::WA_OpaquePaintEvent, !seeThrough);
  Invalidate();
}

void Window::SetFocusOnClick(bool onClick) {
  if (QWidget* w = m_impl->widget) w->setFocusPolicy(onClick ? Qt::StrongFocus : Qt::NoFocus);
}

bool Window::OnEraseBkgnd(DC& dc) {
  Rect box;
  dc.GetClipBox(box);
  dc.FillSolidRect(box, m_impl->background);
  return true;
}

void Window::SetCursor(Cursor c) {
  m_impl->cursor = c;
  if (m_impl->widget) m_impl->widget->setCursor(detail::ToQCursor(c));
}
Cursor Window::GetCursor() const { return m_impl->cursor; }

static bool StartTimer(Window::Impl& d, int space, UINT id, UINT ms) {
  QWidget* w = d.widget;
  if (!w) return false;
  auto key = std::make_pair(space, id);
  if (auto it = d.timers.find(key); it != d.timers.end()) {
    w->killTimer(it->second);
    d.byQtTimer.erase(it->second);
    d.timers.erase(it);
  }
  int qtId = w->startTimer(static_cast<int>(std::max<UINT>(ms, 1)), Qt::PreciseTimer);
  if (qtId == 0) return false;
  d.timers[key] = qtId;
  d.byQtTimer[qtId] = key;
  return true;
}

static bool StopTimer(Window::Impl& d, int space, UINT id) {
  auto it = d.timers.find({space, id});
  if (it == d.timers.end()) return false;
  if (d.widget) d.widget->killTimer(it->second);
  d.byQtTimer.erase(it->second);
  d.timers.erase(it);
  return true;
}

bool Window::SetTimer(UINT id, UINT ms) { return StartTimer(*m_impl, kInternal, id, ms); }
bool Window::KillTimer(UINT id) { return StopTimer(*m_impl, kInternal, id); }
bool Window::HasTimer(UINT id) const { return m_impl->timers.count({kInternal, id}) > 0; }
bool Window::SetScriptTimer(UINT id, UINT ms) { return StartTimer(*m_impl, kScript, id, ms); }
bool Window::KillScriptTimer(UINT id) { return StopTimer(*m_impl, kScript, id); }
bool Window::HasScriptTimer(UINT id) const { return m_impl->timers.count({kScript, id}) > 0; }

bool Window::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return IsWindow() && ui::PostMessage(m_impl->handle, message, wParam, lParam);
}

LRESULT Window::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
  return WindowDispatch::Deliver(this, message, wParam, lParam);
}

void Window::PostClose() { PostMessage(WM_CLOSE); }

void Window::OnClose() { DestroyWindow(); }

int Window::RunModalLoop() {
  if (!IsWindow()) return -1;
  if (Application::Get() && Application::Get()->IsQuitRequested()) return -1;
  auto state = std::make_shared<ModalState>();
  detail::QuitAwareLoop loop;
  state->loop = &loop;
  m_impl->modal.push_back(state);
  auto alive = m_impl->alive;
  detail::RegisterLoop(&loop);
  loop.exec();
  detail::UnregisterLoop(&loop);
  state->loop = nullptr;
  if (!*alive) return -1;
  std::erase(m_impl->modal, state);
  return state->ended ? state->result : -1;
}

void Window::EndModalLoop(int result) {
  for (auto it = m_impl->modal.rbegin(); it != m_impl->modal.rend(); ++it) {
    if ((*it)->ended) continue;
    (*it)->ended = true;
    (*it)->result = result;
    if ((*it)->loop) (*it)->loop->exit(0);
    return;
  }
}

bool Window::IsInModalLoop() const {
  for (auto& m : m_impl->modal)
    if (!m->ended) return true;
  return false;
}

int Window::DoModal() {
  QWidget* w = m_impl->widget;
  if (!w) return -1;
  auto alive = m_impl->alive;
  // Where the keyboard was: it goes back there when the dialog closes (the window system gives
  // it to no window by itself when the active one is hidden).
  const QPointer<QWidget> activeBefore = QApplication::activeWindow();
  const QPointer<QWidget> focusBefore = QApplication::focusWidget();
  // The modality of a shown window changes with its next show.
  if (w->isVisible()) w->hide();
  w->setWindowModality(Qt::ApplicationModal);
  ShowWindow(Show::Show);
  int result = RunModalLoop();
  if (*alive && m_impl->widget) {
    m_impl->widget->hide();
    m_impl->widget->setWindowModality(Qt::NonModal);
  }
  if (activeBefore && activeBefore->isVisible() && activeBefore != w) {
    activeBefore->activateWindow();
    QApplication::setActiveWindow(activeBefore);
    if (focusBefore && focusBefore->isVisible() && focusBefore->window() == activeBefore)
      focusBefore->setFocus(Qt::ActiveWindowFocusReason);
  }
  return result;
}

bool PostMessage(WindowHandle window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (window == 0) return false;
  if (Application::IsUIThread() && !Window::FromHandle(window)) return false;
  return detail::PostToDispatcher(window, message, wParam, lParam);
}

LRESULT SendMessage(WindowHandle window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (Application::IsUIThread()) {
    Window* w = Window::FromHandle(window);
    return w ? WindowDispatch::Deliver(w, message, wParam, lParam) : 0;
  }
  // From a worker: the window is looked up and called on the UI thread.
  return detail::CallOnUIThread([=]() -> LRESULT {
    Window* w = Window::FromHandle(window);
    return w ? WindowDispatch::Deliver(w, message, wParam, lParam) : 0;
  });
}

}  // namespace ui
