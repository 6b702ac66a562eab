/*
 * Puts a Qt text widget inside a window and gives the window's handlers the first say on its
 * input. An event filter turns a key press into OnKeyDown or OnSysKeyDown followed by OnChar; the
 * base versions of these record in m_road that they were reached, and from that the filter decides
 * whether Qt sees the key. With a mask set, edits go to m_mask first and ShowMaskText then copies
 * its display text and caret into the widget. Create makes the widget; before it, operations that
 * need one return without effect.
 */
#include "platform/ui/controls/edit_control.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextOption>

#include "platform/base/text.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/paint/font.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/qt/internal.h"

namespace ui {

using detail::FromQ;
using detail::ToQ;

// What the handlers of one key press decided: whether the control's own handling of the key and
// of its character ran.
struct EditControl::KeyRoad {
  // Set by the base OnKeyDown or OnSysKeyDown; an override that does not call the base leaves it
  // false, and the key is then withheld from Qt.
  bool keyPassed = false;
  // Shared by all characters of the press: one that reaches the base OnChar is enough.
  bool charPassed = false;
  bool handledByMask = false;  // the mask did the edit itself
};

// The Qt editor inside the window (one of the two) and the filter that turns its input into the
// window's handlers.
struct EditControl::Editor : QObject {
  EditControl* owner;
  // The widgets are children of the host and may go before this object; a QPointer then turns
  // null, and widget() with it.
  QPointer<QLineEdit> line;
  QPointer<QPlainTextEdit> plain;
  // A handler may delete the control and this object with it. Code that calls handlers keeps its
  // own copy of the pointer, which stays readable afterwards and tells whether members may still
  // be touched.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  explicit Editor(EditControl* o) : owner(o) {}
  ~Editor() override { *alive = false; }

  QWidget* widget() const {
    if (line) return line.data();
    return plain.data();
  }
  QString text() const { return line ? line->text() : plain ? plain->toPlainText() : QString(); }
  int cursor() const { return line ? line->cursorPosition() : plain ? plain->textCursor().position() : 0; }

  // The character a key gives when Qt's text is empty (Win32 makes these characters too).
  static std::u32string CharsOf(const QKeyEvent* ke) {
    // Taken as UCS-4, so a character outside the basic plane makes one OnChar call and not two
    // surrogate halves.
    std::u32string chars;
    for (char32_t c : ke->text().toUcs4()) chars.push_back(c);
    if (!chars.empty()) return chars;
    switch (ke->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter: return U"\r";
      case Qt::Key_Tab:
      case Qt::Key_Backtab: return U"\t";
      case Qt::Key_Backspace: return U"\b";
      case Qt::Key_Escape: return U"\x1b";
      default: break;
    }
    // Ctrl with a letter gives its control code: Ctrl+A is 1, Ctrl+C is 3, Ctrl+V is 22. OnChar
    // tests for these values.
    if ((ke->modifiers() & Qt::ControlModifier) && ke->key() >= Qt::Key_A && ke->key() <= Qt::Key_Z)
      chars.push_back(static_cast<char32_t>(ke->key() - Qt::Key_A + 1));
    return chars;
  }

  // One key press through the handlers; true when the editor must not see it.
  bool KeyPress(QKeyEvent* ke) {
    KeyRoad road;
    // Saved because a handler may send another key through SendKey before this one is done; the
    // inner press then restores the outer record.
    KeyRoad* outer = owner->m_road;
    owner->m_road = &road;
    auto guard = alive;
    const UINT vk = static_cast<UINT>(detail::VirtualKeyFromEvent(ke));
    const UINT repeat = static_cast<UINT>(std::max(1, ke->count()));
    // Alt combinations and F10 take the system handler and produce no characters.
    const bool sys = (ke->modifiers() & Qt::AltModifier) || ke->key() == Qt::Key_F10;
    const UINT flags = ke->isAutoRepeat() ? 0x4000 : 0;
    if (sys) owner->OnSysKeyDown(vk, repeat, flags | 0x2000);
    else owner->OnKeyDown(vk, repeat, flags);
    const std::u32string chars = sys ? std::u32string() : CharsOf(ke);
    for (char32_t ch : chars) {
      // After a handler has destroyed the control, not even m_road may be restored. True stops the
      // event there, since its receiver is going away.
      if (!*guard) return true;
      owner->OnChar(ch, repeat);
    }
    if (!*guard) return true;
    owner->m_road = outer;
    if (road.handledByMask) return true;
    // Qt gets the key only if the key handler passed it and, where there are characters, OnChar
    // did too. An arrow key has none, so keyPassed suffices. If an override drops Tab in OnChar,
    // charPassed stays false and the result is true: no tab is inserted.
    return !(road.keyPassed && (chars.empty() || road.charPassed));
  }

  bool eventFilter(QObject* watched, QEvent* e) override {
    // A multi-line editor has the filter on its viewport as well, so both objects are accepted.
    if (watched != widget() && !(plain && watched == plain->viewport())) return false;
    switch (e->type()) {
      case QEvent::KeyPress: return KeyPress(static_cast<QKeyEvent*>(e));
      case QEvent::KeyRelease: {
        auto* ke = static_cast<QKeyEvent*>(e);
        const UINT vk = static_cast<UINT>(detail::VirtualKeyFromEvent(e));
        if ((ke->modifiers() & Qt::AltModifier) || ke->key() == Qt::Key_F10) owner->OnSysKeyUp(vk, 1, 0x2000);
        else owner->OnKeyUp(vk, 1, 0);
        // Releases are only reported; the editor receives them whatever the handlers do.
        return false;
      }
      case QEvent::FocusIn: {
        // The control's own focus handling first, then the window's handler.
        auto guard = alive;
        // Calling event directly bypasses the filter, so this does not recurse. Returning true
        // below keeps Qt from delivering the same event a second time.
        static_cast<QObject*>(widget())->event(e);
        if (*guard) owner->OnSetFocus();
        return true;
      }
      case QEvent::FocusOut: owner->OnKillFocus(); return false;
      default: return false;
    }
  }
};

EditControl::EditControl() = default;

EditControl::~EditControl() {
  if (m_editor) {
    // The widget is the host's child and is not deleted by m_editor. The filter comes off first,
    // so events during the rest of the teardown cannot reach a half-destroyed owner.
    if (QWidget* w = m_editor->widget()) w->removeEventFilter(m_editor.get());
  }
}

// Leaves room for the border OnPaint draws around the editor. A 100 by 20 window with border 2
// gives 2, 2, 98, 18. In a window too small for its border the far edges stop at the inset, giving
// an empty rectangle and not a negative one.
Rect EditControl::InnerRect(int cx, int cy) const {
  const int inset = m_style.border == 2 ? 2 : m_style.border == 1 ? 1 : 0;
  return Rect{inset, inset, std::max(inset, cx - inset), std::max(inset, cy - inset)};
}

bool EditControl::Create(Window* parent, const Rect& rect, int controlId, const EditStyle& style) {
  if (!CreateChild(parent, rect, controlId, 0)) return false;
  // Must be set before InnerRect is called below, which reads the border from it.
  m_style = style;
  m_editor = std::make_unique<Editor>(this);
  QWidget* host = detail::WidgetOf(this);
  QWidget* inner = nullptr;
  if (style.multiline) {
    auto* plain = new QPlainTextEdit(host);
    plain->setFrameShape(QFrame::NoFrame);
    plain->setVerticalScrollBarPolicy(style.vscroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    plain->setHorizontalScrollBarPolicy(style.hscroll ? Qt::ScrollBarAlwaysOn : Qt::ScrollBarAlwaysOff);
    plain->setLineWrapMode(style.hscroll ? QPlainTextEdit::NoWrap : QPlainTextEdit::WidgetWidth);
    plain->setReadOnly(style.readOnly);
    // Tab stays ordinary input to the editor, for the handlers to pass or drop.
    plain->setTabChangesFocus(false);
    QTextOption option = plain->document()->defaultTextOption();
    option.setAlignment(style.alignment == 1 ? Qt::AlignHCenter : style.alignment == 2 ? Qt::AlignRight : Qt::AlignLeft);
    plain->document()->setDefaultTextOption(option);
    // Fires for changes by the program too, so SetText leads to OnChange. The Editor is the
    // connection's context object, which ends the connection with it; the flag also covers its
    // destruction.
    QObject::connect(plain, &QPlainTextEdit::textChanged, m_editor.get(), [alive = m_editor->alive, this] {
      if (*alive) OnChange();
    });
    plain->viewport()->installEventFilter(m_editor.get());
    m_editor->plain = plain;
    inner = plain;
  } else {
    auto* line = new QLineEdit(host);
    line->setFrame(false);
    line->setEchoMode(style.password ? QLineEdit::Password : QLineEdit::Normal);
    line->setReadOnly(style.readOnly);
    line->setAlignment((style.alignment == 1 ? Qt::AlignHCenter : style.alignment == 2 ? Qt::AlignRight : Qt::AlignLeft) |
                       Qt::AlignVCenter);
    QObject::connect(line, &QLineEdit::textChanged, m_editor.get(), [alive = m_editor->alive, this] {
      if (*alive) OnChange();
    });
    m_editor->line = line;
    inner = line;
  }
  if (style.rightToLeft) inner->setLayoutDirection(Qt::RightToLeft);
  inner->setGeometry(ToQ(InnerRect(rect.Width(), rect.Height())));
  inner->setAutoFillBackground(true);
  inner->installEventFilter(m_editor.get());
  // Focus given to the window goes on to the editor, where the keys are filtered.
  host->setFocusProxy(inner);
  inner->show();
  // Colours set before Create were only stored; now there is a palette to put them in.
  SetColors(m_textColor, m_backColor);
  return true;
}

void EditControl::OnSize(UINT, int cx, int cy) {
  if (m_editor && m_editor->widget()) m_editor->widget()->setGeometry(ToQ(InnerRect(cx, cy)));
}

void EditControl::OnPaint(DC& dc) {
  Rect r = GetClientRect();
  if (m_style.border == 1) dc.FrameRect(r, GetSysColor(COLOR_WINDOWFRAME));
  else if (m_style.border == 2) dc.DrawEdge(r, EDGE_SUNKEN, BF_RECT);
}

// Writes to the widget only. With a mask set, m_mask is not told, and the next ShowMaskText
// replaces this text; SetInputData is the way through the mask.
void EditControl::SetText(const std::string& text) {
  if (!m_editor) return;
  if (m_editor->line) m_editor->line->setText(ToQ(text));
  else if (m_editor->plain) m_editor->plain->setPlainText(ToQ(text));
}

std::string EditControl::GetText() const { return m_editor ? FromQ(m_editor->text()) : std::string(); }

// The text colour is stored first because SetBackgroundBrush builds the whole palette, using
// m_textColor.
void EditControl::SetColors(COLORREF text, COLORREF background) {
  m_textColor = text;
  m_backColor = background;
  SetBackgroundBrush(background);
}

void EditControl::SetBackgroundBrush(COLORREF background) {
  m_backColor = background;
  SetBackgroundColor(background);
  if (!m_editor || !m_editor->widget()) return;
  QWidget* w = m_editor->widget();
  QPalette p = w->palette();
  // All three groups are set, so the colours stay the same when the editor loses focus or is
  // disabled.
  for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    p.setColor(group, QPalette::Text, detail::ToQColor(m_textColor));
    p.setColor(group, QPalette::Base, detail::ToQColor(background));
    p.setColor(group, QPalette::Window, detail::ToQColor(background));
  }
  w->setPalette(p);
  // The viewport is the widget that paints the text area, so it needs the palette as well.
  if (m_editor->plain) m_editor->plain->viewport()->setPalette(p);
  w->update();
  Invalidate();
}

void EditControl::SetFont(const Font& font) {
  if (m_editor && m_editor->widget()) m_editor->widget()->setFont(detail::ToQFont(font));
}

// ---- the masked edit kit ----

void EditControl::SetPromptChar(char32_t c) {
  // A refused prompt changes nothing. An accepted one redraws the empty positions and keeps the
  // caret.
  if (m_mask.SetPromptChar(c) && m_mask.HasMask()) ShowMaskText(m_editor ? m_editor->cursor() : 0);
}

void EditControl::SetMask(const std::string& mask) {
  m_mask.SetMask(mask);
  // The caret starts at the first input position: 1 for the mask "(##)". If no mask results, the
  // text shown stays.
  if (m_mask.HasMask()) ShowMaskText(m_mask.NextInputPosition(0));
}

void EditControl::SetInputData(const std::string& data) {
  if (!m_mask.HasMask()) {
    SetText(data);
    return;
  }
  m_mask.SetInputDataUtf8(data);
  ShowMaskText(m_mask.NextInputPosition(0));
}

std::string EditControl::GetInputData() const { return m_mask.HasMask() ? m_mask.InputDataUtf8() : GetText(); }

// Makes the widget show the mask's state. The text is set only when it differs, so a mere caret
// move causes no OnChange; the caret comes second because setting the text moves it.
void EditControl::ShowMaskText(int caret) {
  if (!m_editor) return;
  const QString shown = QString::fromStdU32String(m_mask.DisplayText());
  if (m_editor->line) {
    if (m_editor->line->text() != shown) m_editor->line->setText(shown);
    m_editor->line->setCursorPosition(caret);
  } else if (m_editor->plain) {
    if (m_editor->plain->toPlainText() != shown) m_editor->plain->setPlainText(shown);
    QTextCursor c = m_editor->plain->textCursor();
    c.setPosition(std::min(caret, static_cast<int>(shown.size())));
    m_editor->plain->setTextCursor(c);
  }
}

void EditControl::OnKeyDown(UINT vk, UINT, UINT) {
  // Outside a key press there is no record to mark, and the call does nothing.
  if (!m_road) return;
  m_road->keyPassed = true;
  if (m_mask.HasMask() && vk == static_cast<UINT>(VK_DELETE) && !m_style.readOnly) {
    int start = 0, end = 0;
    GetSel(start, end);
    const int caret = m_mask.Delete(start, end);
    if (caret >= 0) ShowMaskText(caret);
    // Set even when the mask had nothing to delete; otherwise Qt would remove a character and
    // shift the literals.
    m_road->handledByMask = true;
  }
}

void EditControl::OnSysKeyDown(UINT, UINT, UINT) {
  if (m_road) m_road->keyPassed = true;
}

void EditControl::OnChar(char32_t ch, UINT) {
  if (!m_road) return;
  m_road->charPassed = true;
  if (!m_mask.HasMask() || m_style.readOnly) return;
  // Copy and select-all keep the editor's own handling; everything else is the mask's.
  if (ch == 3 || ch == 1) return;
  // Set before the character is sorted out, so control codes such as 22 (Ctrl+V) are also kept
  // from Qt while a mask is active.
  m_road->handledByMask = true;
  int start = 0, end = 0;
  GetSel(start, end);
  int caret = -1;
  if (ch == 8) {
    // A selection is cleared as a range; a bare caret clears the nearest input position to its
    // left.
    caret = start != end ? m_mask.Delete(start, end) : m_mask.Backspace(start);
  } else if (ch >= 32) {
    if (start != end) m_mask.Delete(start, end);
    caret = m_mask.TypeChar(start, ch);
  } else {
    return;
  }
  if (caret < 0) {
    ++m_refused;
    QApplication::beep();
    return;
  }
  ShowMaskText(caret);
}

// ---- selection, clipboard, scrolling ----

void EditControl::GetSel(int& start, int& end) const {
  start = end = 0;
  if (!m_editor) return;
  if (QLineEdit* l = m_editor->line) {
    if (l->hasSelectedText()) {
      start = l->selectionStart();
      end = l->selectionEnd();
    } else {
      start = end = l->cursorPosition();
    }
  } else if (QPlainTextEdit* p = m_editor->plain) {
    const QTextCursor c = p->textCursor();
    start = c.selectionStart();
    end = c.selectionEnd();
  }
}

// Positions count QString units, not UTF-8 bytes. In "hello", SetSel(0, -1) selects all 5 and
// SetSel(2, 99) the last 3, as an end past the text becomes its length. A start after the end
// selects backwards and leaves the caret at the end given.
void EditControl::SetSel(int start, int end) {
  if (!m_editor) return;
  const int length = static_cast<int>(m_editor->text().size());
  if (end < 0 || end > length) end = length;
  if (QLineEdit* l = m_editor->line) {
    if (start < 0) {
      l->deselect();
      return;
    }
    start = std::min(start, length);
    l->setSelection(start, end - start);
  } else if (QPlainTextEdit* p = m_editor->plain) {
    QTextCursor c = p->textCursor();
    if (start < 0) {
      c.clearSelection();
    } else {
      c.setPosition(std::min(start, length));
      c.setPosition(end, QTextCursor::KeepAnchor);
    }
    p->setTextCursor(c);
  }
}

// Lines are text blocks, so a wrapped paragraph counts once. A position past the text gives the
// last line, a negative one the first.
int EditControl::LineFromChar(int pos) const {
  if (!m_editor || !m_editor->plain) return 0;
  const QTextBlock block = m_editor->plain->document()->findBlock(std::max(0, pos));
  return block.isValid() ? block.blockNumber() : m_editor->plain->document()->blockCount() - 1;
}

int EditControl::GetLineCount() const {
  if (!m_editor || !m_editor->plain) return 1;
  return m_editor->plain->document()->blockCount();
}

int EditControl::GetFirstVisibleLine() const {
  if (!m_editor || !m_editor->plain) return 0;
  // The vertical bar of QPlainTextEdit moves in lines and not pixels, so its value serves as the
  // line.
  return m_editor->plain->verticalScrollBar()->value();
}

void EditControl::LineScroll(int lines) {
  if (!m_editor || !m_editor->plain) return;
  QScrollBar* bar = m_editor->plain->verticalScrollBar();
  // The sum saturates so that a huge step cannot overflow; the bar then limits it to its own
  // range.
  bar->setValue(lvx::base::SaturatingAdd(bar->value(), lines));
}

void EditControl::Cut() {
  // A password field refuses cut altogether (Qt would delete the text without copying it).
  if (!m_editor || m_style.readOnly || (m_editor->line && m_editor->line->echoMode() != QLineEdit::Normal)) return;
  // Qt's cut would pull later characters to the left. The mask empties the selected input
  // positions and leaves the others in place.
  if (m_mask.HasMask()) {
    Copy();
    int start = 0, end = 0;
    GetSel(start, end);
    if (start != end) ShowMaskText(m_mask.Delete(start, end));
    return;
  }
  if (m_editor->line) m_editor->line->cut();
  else if (m_editor->plain) m_editor->plain->cut();
}

void EditControl::Copy() {
  if (!m_editor) return;
  // A password field never hands its text to the clipboard.
  if (m_editor->line && m_editor->line->echoMode() != QLineEdit::Normal) return;
  if (m_editor->line) m_editor->line->copy();
  else if (m_editor->plain) m_editor->plain->copy();
}

void EditControl::Paste() {
  if (!m_editor || m_style.readOnly) return;
  // The clipboard text is typed through the mask one character at a time and stops at the first
  // refusal. Pasting "12a4" into "####" enters 1 and 2, leaves the caret at 2 and drops the rest.
  // This neither beeps nor counts as a refused key.
  if (m_mask.HasMask()) {
    int start = 0, end = 0;
    GetSel(start, end);
    if (start != end) m_mask.Delete(start, end);
    int caret = start;
    for (char32_t c : QGuiApplication::clipboard()->text().toStdU32String()) {
      const int next = m_mask.TypeChar(caret, c);
      if (next < 0) break;
      caret = next;
    }
    ShowMaskText(caret);
    return;
  }
  if (m_editor->line) m_editor->line->paste();
  else if (m_editor->plain) m_editor->plain->paste();
}

bool EditControl::CanUndo() const {
  if (!m_editor) return false;
  if (m_editor->line) return m_editor->line->isUndoAvailable();
  return m_editor->plain && m_editor->plain->document()->isUndoAvailable();
}

void EditControl::Undo() {
  if (!m_editor) return;
  if (m_editor->line) m_editor->line->undo();
  else if (m_editor->plain) m_editor->plain->undo();
}

void EditControl::ScrollCaret() {
  if (m_editor && m_editor->plain) m_editor->plain->ensureCursorVisible();
}

// Runs KeyPress directly and hands the event to the widget's event function, which bypasses the
// filter, so the handlers run once. The event carries no text: Enter or Tab still gets its
// character from CharsOf, while a letter key reaches OnKeyDown only.
void EditControl::SendKey(UINT vk) {
  if (!m_editor || !m_editor->widget()) return;
  bool keypad = false;
  const int key = detail::QtKeyFromVirtualKey(static_cast<int>(vk), keypad);
  if (key == 0) return;
  QKeyEvent press(QEvent::KeyPress, key, keypad ? Qt::KeypadModifier : Qt::NoModifier);
  // The handlers may delete the control or its widget, so both are checked before the event goes
  // on.
  auto guard = m_editor->alive;
  QPointer<QWidget> target = m_editor->widget();
  if (!m_editor->KeyPress(&press) && *guard && target) static_cast<QObject*>(target.data())->event(&press);
}

}  // namespace ui
