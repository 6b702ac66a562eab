// Input made by the program, sent to the top-level window so that Qt routes it as it routes a
// user's input (grabs, focus, the application's filters).

#include "platform/ui/app/synthetic_input.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QWidget>
#include <QWheelEvent>
#include <QWindow>

#include "platform/ui/app/keys.h"
#include "platform/ui/qt/internal.h"
#include "platform/ui/windows/window.h"

namespace ui::input {

namespace {
// Timestamp source shared by all events made here: it rises by one per event, not per millisecond,
// so the first event carries 1001 and a later one never looks older.
ulong g_time = 1000;

// Stores w's widget in *widget and returns the native window of its top-level widget. The result
// is null when w has no widget, or when the top-level has no native window yet; the callers then
// return false.
QWindow* TopWindowOf(Window* w, QWidget** widget) {
  *widget = detail::WidgetOf(w);
  if (!*widget) return nullptr;
  return (*widget)->window()->windowHandle();
}

// Alt arrives as a separate argument because the MK_ flags have no bit for it.
Qt::KeyboardModifiers Modifiers(UINT keys, bool alt) {
  Qt::KeyboardModifiers m;
  if (keys & MK_SHIFT) m |= Qt::ShiftModifier;
  if (keys & MK_CONTROL) m |= Qt::ControlModifier;
  if (alt) m |= Qt::AltModifier;
  return m;
}

Qt::MouseButtons Buttons(UINT keys) {
  Qt::MouseButtons b;
  if (keys & MK_LBUTTON) b |= Qt::LeftButton;
  if (keys & MK_RBUTTON) b |= Qt::RightButton;
  if (keys & MK_MBUTTON) b |= Qt::MiddleButton;
  return b;
}

// Qt tells widgets that the pointer entered or left them only as the window system reports the
// pointer over a window, and an offscreen run reports nothing for a move made here: the first
// move into a window enters nothing, and a move to another window leaves nothing. After each
// move the widgets under the point get Enter and those no longer under it get Leave, unless Qt
// told them already (it marks the widgets under the mouse).
QPointer<QWidget> g_under;

// Compares the parent chain of the previous widget under the pointer with that of the new one,
// each ending at its window. Moving from child B to its sibling C sends Leave to B and Enter to C,
// while their common parent, being in both chains, gets neither.
void SyncEnterLeave(QWidget* top, QPoint global) {
  const QPoint local = top->mapFromGlobal(global);
  // childAt gives null over the bare area of top, so top itself then counts as the widget under
  // the pointer; outside top, under stays null.
  QWidget* under = top->rect().contains(local) ? top->childAt(local) : nullptr;
  if (!under && top->rect().contains(local)) under = top;
  auto inChain = [&](const QWidget* w) {
    // The walk stops at a window so that the parent of a dialog does not count as being under the
    // pointer.
    for (QWidget* c = under; c; c = c->isWindow() ? nullptr : c->parentWidget())
      if (c == w) return true;
    return false;
  };
  // The receivers are collected before anything is sent, because a handler may change the parent
  // chain being walked. The guarded pointers turn null for widgets destroyed meanwhile.
  QList<QPointer<QWidget>> left;
  for (QWidget* w = g_under; w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (!inChain(w) && w->underMouse()) left.append(w);
  // Handlers run scripts, which may destroy windows on the way.
  QPointer<QWidget> topGuard = top, underGuard = under;
  for (const QPointer<QWidget>& w : left) {
    if (!w) continue;
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(w, &leave);
  }
  if (!topGuard) return;
  // Reads the widget back through its guard: if a Leave handler destroyed it, under becomes null,
  // nothing is entered and g_under is cleared.
  under = underGuard;
  QList<QPointer<QWidget>> entered;
  for (QWidget* w = under; w; w = w->isWindow() ? nullptr : w->parentWidget())
    if (!w->underMouse()) entered.prepend(w);  // outermost first
  for (const QPointer<QWidget>& w : entered) {
    if (!w) continue;
    QEnterEvent enter(w->mapFromGlobal(QPointF(global)), w->window()->mapFromGlobal(QPointF(global)), QPointF(global));
    QCoreApplication::sendEvent(w, &enter);
  }
  g_under = under;
}

// Takes ownership of e, which must come from new: a posted event is deleted by Qt's queue, a
// direct one here after delivery. True means handed over, not that a widget accepted it.
bool Deliver(QObject* target, QEvent* e, bool post) {
  if (post) {
    QCoreApplication::postEvent(target, e);
    return true;
  }
  detail::SendInput(target, e);
  delete e;
  return true;
}
}  // namespace

// Translates the message to a Qt event type and button, then maps the point from w's client area
// through screen coordinates into the top-level window, where Qt picks the receiver. Messages
// outside the switch, WM_MOUSEWHEEL among them, return false.
bool Mouse(Window* w, UINT message, Point client, UINT keys, bool post) {
  QWidget* widget = nullptr;
  QWindow* top = TopWindowOf(w, &widget);
  if (!top) return false;
  QEvent::Type type = QEvent::MouseMove;
  Qt::MouseButton button = Qt::NoButton;
  switch (message) {
    case WM_MOUSEMOVE: break;
    case WM_LBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::LeftButton; break;
    case WM_LBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::LeftButton; break;
    case WM_LBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::LeftButton; break;
    case WM_RBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::RightButton; break;
    case WM_RBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::RightButton; break;
    case WM_RBUTTONDBLCLK: type = QEvent::MouseButtonDblClick; button = Qt::RightButton; break;
    case WM_MBUTTONDOWN: type = QEvent::MouseButtonPress; button = Qt::MiddleButton; break;
    case WM_MBUTTONUP: type = QEvent::MouseButtonRelease; button = Qt::MiddleButton; break;
    default: return false;
  }
  Qt::MouseButtons buttons = Buttons(keys);
  // Qt reports the buttons as they stand after the event. WM_LBUTTONDOWN with keys 0 therefore
  // gives the left button, and WM_LBUTTONUP with MK_LBUTTON gives none.
  if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) buttons |= button;
  if (type == QEvent::MouseButtonRelease) buttons &= ~Qt::MouseButtons(button);
  QPoint global = widget->mapToGlobal(detail::ToQ(client));
  QPointF local = top->mapFromGlobal(global);
  auto* e = new QMouseEvent(type, local, local, QPointF(global), button, buttons, Modifiers(keys, false));
  e->setTimestamp(++g_time);
  // The cursor moves before the event is delivered, so a handler asking for its position finds the
  // event's point. A posted event moves it at once too.
  QCursor::setPos(global);
  // A posted move has not reached its widget yet, so Enter and Leave are brought up to date only
  // after a move delivered here.
  if (post || type != QEvent::MouseMove) return Deliver(top, e, post);
  QPointer<QWidget> topWidget = widget->window();  // a handler may destroy the window
  Deliver(top, e, false);
  if (topWidget) SyncEnterLeave(topWidget, global);
  return true;
}

// Passes delta as the vertical angle, in eighths of a degree: WHEEL_DELTA, 120, is 15 degrees.
// Unlike Mouse, it leaves the cursor where it is.
bool Wheel(Window* w, Point client, int delta, UINT keys, bool post) {
  QWidget* widget = nullptr;
  QWindow* top = TopWindowOf(w, &widget);
  if (!top) return false;
  QPoint global = widget->mapToGlobal(detail::ToQ(client));
  QPointF local = top->mapFromGlobal(global);
  auto* e = new QWheelEvent(local, QPointF(global), QPoint(), QPoint(0, delta), Buttons(keys), Modifiers(keys, false),
                            Qt::NoScrollPhase, false);
  e->setTimestamp(++g_time);
  return Deliver(top, e, post);
}

// Sends the key to the top-level window and leaves it to Qt to find the focus widget. Returns
// false when vk has no Qt key.
bool Key(Window* w, UINT message, int vk, UINT modifiers, bool alt, bool post) {
  QWidget* widget = nullptr;
  QWindow* top = TopWindowOf(w, &widget);
  if (!top) return false;
  bool keypad = false;
  int key = detail::QtKeyFromVirtualKey(vk, keypad);
  if (!key) return false;
  bool down = message == WM_KEYDOWN || message == WM_SYSKEYDOWN;
  // A system key message implies Alt, except for F10, which produces one on its own: 'F' gets Alt
  // added, VK_F10 keeps the caller's value.
  if (message == WM_SYSKEYDOWN || message == WM_SYSKEYUP) alt = alt || vk != VK_F10;
  Qt::KeyboardModifiers mods = Modifiers(modifiers, alt);
  if (keypad) mods |= Qt::KeypadModifier;
  QString text;
  // Only a press without Ctrl or Alt carries text, so a shortcut does not also type its letter.
  if (down && !alt && !(modifiers & MK_CONTROL)) {
    // Letter codes equal the ASCII capitals; adding 32 gives the small letter, as 0x41 'A' becomes
    // 0x61 'a'.
    if (vk >= 'A' && vk <= 'Z') text = QChar((modifiers & MK_SHIFT) ? vk : vk + 32);
    else if (vk >= '0' && vk <= '9') text = QChar(vk);
    else if (vk == VK_SPACE) text = QStringLiteral(" ");
    else if (vk == VK_RETURN) text = QStringLiteral("\r");
  }
  auto* e = new QKeyEvent(down ? QEvent::KeyPress : QEvent::KeyRelease, key, mods, text);
  e->setTimestamp(++g_time);
  return Deliver(top, e, post);
}

// Goes through the text by code point, so a character beyond 16 bits makes one press and release
// rather than two halves. Empty text sends nothing and returns true.
bool Type(Window* w, const char* utf8, bool post) {
  QWidget* widget = nullptr;
  QWindow* top = TopWindowOf(w, &widget);
  if (!top) return false;
  for (char32_t c : QString::fromUtf8(utf8).toStdU32String()) {
    const QString text = QString::fromUcs4(&c, 1);
    int key = Qt::Key_unknown;
    // Qt numbers the letter keys by their capitals: 'c' is Key_A + 2, Key_C. Other characters keep
    // Key_unknown and are carried by the text alone.
    if (c >= U'a' && c <= U'z') key = Qt::Key_A + static_cast<int>(c - U'a');
    else if ((c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9') || c == U' ') key = static_cast<int>(c);
    const Qt::KeyboardModifiers mods = (c >= U'A' && c <= U'Z') ? Qt::ShiftModifier : Qt::NoModifier;
    auto* press = new QKeyEvent(QEvent::KeyPress, key, mods, text);
    press->setTimestamp(++g_time);
    if (!Deliver(top, press, post)) return false;
    auto* release = new QKeyEvent(QEvent::KeyRelease, key, mods, text);
    release->setTimestamp(++g_time);
    if (!Deliver(top, release, post)) return false;
  }
  return true;
}

}  // namespace ui::input
