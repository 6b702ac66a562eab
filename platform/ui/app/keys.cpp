// Virtual-key codes from Qt keys, and the key state.

#include "platform/ui/app/keys.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>

#include <bitset>

#include "platform/ui/qt/internal.h"

namespace ui {

namespace {
// One bit per virtual-key code, set while the key is down according to the events TrackKeyEvent
// has seen.
std::bitset<256> g_down;
// The modifiers of the last input event the program received.
Qt::KeyboardModifiers g_modifiers;
// Both locks count as off at the start and flip with each fresh press of their key that
// TrackKeyEvent sees.
bool g_capsLock = false;
bool g_numLock = false;

// One pair of codes, searched in both directions: by qt for incoming keys, by vk for the way back.
struct KeyRow {
  int qt;
  int vk;
};

// Keys whose code does not follow from the character. Shifted symbols of a US keyboard map to
// the key that carries them, as the virtual-key codes name keys, not characters.
constexpr KeyRow kTable[] = {
    {Qt::Key_Escape, VK_ESCAPE},       {Qt::Key_Tab, VK_TAB},
    {Qt::Key_Backtab, VK_TAB},         {Qt::Key_Backspace, VK_BACK},
    {Qt::Key_Return, VK_RETURN},       {Qt::Key_Enter, VK_RETURN},
    {Qt::Key_Insert, VK_INSERT},       {Qt::Key_Delete, VK_DELETE},
    {Qt::Key_Pause, VK_PAUSE},         {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_SysReq, VK_SNAPSHOT},     {Qt::Key_Clear, VK_CLEAR},
    {Qt::Key_Home, VK_HOME},           {Qt::Key_End, VK_END},
    {Qt::Key_Left, VK_LEFT},           {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},         {Qt::Key_Down, VK_DOWN},
    {Qt::Key_PageUp, VK_PRIOR},        {Qt::Key_PageDown, VK_NEXT},
    {Qt::Key_Shift, VK_SHIFT},         {Qt::Key_Control, VK_CONTROL},
    {Qt::Key_Alt, VK_MENU},            {Qt::Key_AltGr, VK_RMENU},
    {Qt::Key_Meta, VK_LWIN},           {Qt::Key_Super_L, VK_LWIN},
    {Qt::Key_Super_R, VK_RWIN},        {Qt::Key_Menu, VK_APPS},
    {Qt::Key_CapsLock, VK_CAPITAL},    {Qt::Key_NumLock, VK_NUMLOCK},
    {Qt::Key_ScrollLock, VK_SCROLL},   {Qt::Key_Help, VK_HELP},
    {Qt::Key_Select, VK_SELECT},       {Qt::Key_Cancel, VK_CANCEL},
    {Qt::Key_Printer, VK_PRINT},       {Qt::Key_Space, VK_SPACE},
    {Qt::Key_VolumeMute, VK_VOLUME_MUTE}, {Qt::Key_VolumeDown, VK_VOLUME_DOWN},
    {Qt::Key_VolumeUp, VK_VOLUME_UP},  {Qt::Key_MediaNext, VK_MEDIA_NEXT_TRACK},
    {Qt::Key_MediaPrevious, VK_MEDIA_PREV_TRACK}, {Qt::Key_MediaStop, VK_MEDIA_STOP},
    {Qt::Key_MediaPlay, VK_MEDIA_PLAY_PAUSE}, {Qt::Key_MediaTogglePlayPause, VK_MEDIA_PLAY_PAUSE},
    {Qt::Key_Exclam, '1'},             {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},         {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},            {Qt::Key_AsciiCircum, '6'},
    {Qt::Key_Ampersand, '7'},          {Qt::Key_ParenLeft, '9'},
    {Qt::Key_ParenRight, '0'},         {Qt::Key_Semicolon, VK_OEM_1},
    {Qt::Key_Colon, VK_OEM_1},         {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Comma, VK_OEM_COMMA},     {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},     {Qt::Key_Underscore, VK_OEM_MINUS},
    {Qt::Key_Period, VK_OEM_PERIOD},   {Qt::Key_Greater, VK_OEM_PERIOD},
    {Qt::Key_Slash, VK_OEM_2},         {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},     {Qt::Key_AsciiTilde, VK_OEM_3},
    {Qt::Key_BracketLeft, VK_OEM_4},   {Qt::Key_BraceLeft, VK_OEM_4},
    {Qt::Key_Backslash, VK_OEM_5},     {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},  {Qt::Key_BraceRight, VK_OEM_6},
    {Qt::Key_Apostrophe, VK_OEM_7},    {Qt::Key_QuoteDbl, VK_OEM_7},
    {Qt::Key_Asterisk, '8'},           {Qt::Key_Plus, VK_OEM_PLUS},
};

// Searched ahead of kTable for keypad keys, because the same Qt key means something else there: an
// asterisk is VK_MULTIPLY here but '8' in kTable. Period stands before Comma, so VK_DECIMAL maps
// back to Period.
constexpr KeyRow kKeypad[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},    {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Period, VK_DECIMAL},    {Qt::Key_Comma, VK_DECIMAL}, {Qt::Key_Slash, VK_DIVIDE},
};
}  // namespace

// Tries the keypad codes first, then the runs that can be computed, then kTable. A keypad key
// without a code of its own, such as Enter or Home, falls through to the general rules. Returns 0
// for a key with no code.
int VirtualKeyFromQtKey(int qtKey, bool keypad) {
  if (keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return VK_NUMPAD0 + (qtKey - Qt::Key_0);
    for (const KeyRow& r : kKeypad)
      if (r.qt == qtKey) return r.vk;
  }
  // Qt names letter keys by their capital whether or not Shift is held, and virtual-key codes use
  // the same ASCII values.
  if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) return qtKey;  // same numbers
  if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) return qtKey;
  // Both numberings run without gaps from F1 to F24, so F5 becomes VK_F1 + 4.
  if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24) return VK_F1 + (qtKey - Qt::Key_F1);
  for (const KeyRow& r : kTable)
    if (r.qt == qtKey) return r.vk;
  return 0;
}

namespace detail {
// The reverse of VirtualKeyFromQtKey. Where several Qt keys share a code the first row wins, so
// the row order in the tables matters: VK_TAB gives Key_Tab, not Key_Backtab, and VK_OEM_PLUS
// gives Key_Equal, not Key_Plus. `keypad` is set on every path, and 0 means no Qt key.
int QtKeyFromVirtualKey(int vk, bool& keypad) {
  keypad = false;
  // Digits are settled here, so '1' gives Key_1 and never reaches the row for the exclamation
  // mark.
  if ((vk >= 'A' && vk <= 'Z') || (vk >= '0' && vk <= '9')) return vk;
  if (vk >= VK_F1 && vk <= VK_F24) return Qt::Key_F1 + (vk - VK_F1);
  if (vk >= VK_NUMPAD0 && vk <= VK_NUMPAD0 + 9) {
    keypad = true;
    return Qt::Key_0 + (vk - VK_NUMPAD0);
  }
  for (const KeyRow& r : kKeypad)
    if (r.vk == vk) {
      keypad = true;
      return r.qt;
    }
  for (const KeyRow& r : kTable)
    if (r.vk == vk) return r.qt;
  return 0;
}

// Feeds the state that GetKeyState reads. It has to see input events in the order they arrive,
// since presses and releases are recorded one by one.
void TrackKeyEvent(const QEvent* e) {
  switch (e->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel: break;
    // Leaves before the cast below, which is valid only for the input events listed above.
    default: return;
  }
  constexpr Qt::KeyboardModifiers kKept = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;
  Qt::KeyboardModifiers mods = static_cast<const QInputEvent*>(e)->modifiers() & kKept;
  // Mouse and wheel events carry the modifiers too, so a Shift let go unseen is corrected by the
  // next mouse move.
  if (e->type() != QEvent::KeyPress && e->type() != QEvent::KeyRelease) {
    g_modifiers = mods;
    return;
  }
  auto* ke = static_cast<const QKeyEvent*>(e);
  // The event of a modifier key itself may carry the state before it or after it: its own press
  // or release says what holds now.
  const bool down = e->type() == QEvent::KeyPress;
  const Qt::KeyboardModifier own = ke->key() == Qt::Key_Shift     ? Qt::ShiftModifier
                                   : ke->key() == Qt::Key_Control ? Qt::ControlModifier
                                   : ke->key() == Qt::Key_Alt     ? Qt::AltModifier
                                                                  : Qt::NoModifier;
  // If the press of Shift arrives without the Shift flag, the flag is added; if its release still
  // carries the flag, it is removed. Other held modifiers stay as the event gave them.
  if (own != Qt::NoModifier) mods.setFlag(own, down);
  g_modifiers = mods;
  // Reads the event's own modifiers again, because the keypad flag was masked out of mods.
  int vk = VirtualKeyFromQtKey(ke->key(), ke->modifiers() & Qt::KeypadModifier);
  // Drops keys without a code (0) and keeps the index within the 256 bits.
  if (vk <= 0 || vk > 255) return;
  // A held key repeats its press; counting the repeats would flip the lock back and forth.
  if (down && !ke->isAutoRepeat()) {
    if (vk == VK_CAPITAL) g_capsLock = !g_capsLock;
    if (vk == VK_NUMLOCK) g_numLock = !g_numLock;
  }
  // Codes name keys, not characters, so press and release meet in one bit: Shift+1 goes down as an
  // exclamation mark and, if Shift is let go first, comes up as Key_1, and both are '1'.
  g_down[static_cast<size_t>(vk)] = down;
}
}  // namespace detail

// Returns the state in two bits: 0x8000 while the key is down, which makes the result negative,
// and 1 while a lock is on. Caps Lock held down and switched on gives 0x8001. Keys come from the
// tracked events, mouse buttons from Qt.
std::int16_t GetKeyState(int vk) {
  bool down = false;
  bool toggled = false;
  const Qt::KeyboardModifiers mods = g_modifiers;
  const Qt::MouseButtons buttons = QGuiApplication::mouseButtons();
  switch (vk) {
    // The left and right codes answer like the plain one, since the modifier flags do not tell the
    // sides apart.
    case VK_SHIFT: case VK_LSHIFT: case VK_RSHIFT: down = mods & Qt::ShiftModifier; break;
    case VK_CONTROL: case VK_LCONTROL: case VK_RCONTROL: down = mods & Qt::ControlModifier; break;
    case VK_MENU: case VK_LMENU: case VK_RMENU: down = mods & Qt::AltModifier; break;
    case VK_LBUTTON: down = buttons & Qt::LeftButton; break;
    case VK_RBUTTON: down = buttons & Qt::RightButton; break;
    case VK_MBUTTON: down = buttons & Qt::MiddleButton; break;
    default:
      // A code outside 1 to 255 reads as not pressed.
      if (vk > 0 && vk < 256) down = g_down[static_cast<size_t>(vk)];
      break;
  }
  if (vk == VK_CAPITAL) toggled = g_capsLock;
  if (vk == VK_NUMLOCK) toggled = g_numLock;
  return static_cast<std::int16_t>((down ? 0x8000 : 0) | (toggled ? 1 : 0));
}

Point GetCursorPos() { return detail::FromQ(QCursor::pos()); }
void SetCursorPos(Point screen) { QCursor::setPos(detail::ToQ(screen)); }

}  // namespace ui
