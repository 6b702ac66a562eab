/*
 * Runs a resizable window with a read-back text box and one button, and translates line breaks
 * between the CR LF of its callers and the LF of the Qt text box. CreateTextWindow has to succeed
 * before the other calls have an effect; until then setters do nothing and getters return empty
 * values. The button, the Escape key and closing all just hide the window, so its text is still
 * there when it is shown again.
 */
#include "platform/ui/text_window.h"

#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>

#include "platform/ui/qt/internal.h"

namespace ui {

// The widgets belong to the host widget, their Qt parent. QPointer turns null when they are
// destroyed with it, which is what the null checks in the methods below rely on.
struct TextWindow::Parts {
  QPointer<QPlainTextEdit> text;
  QPointer<QPushButton> button;
};

namespace {

// The text box shows LF line breaks; the window's users speak CR LF.
QString ToDisplay(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // Only a CR directly before an LF is dropped: "a\r\nb" becomes "a\nb", while a lone CR, even
    // as the last character, is copied.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return detail::ToQ(out);
}

std::string FromDisplay(const QString& text) {
  const std::string in = detail::FromQ(text);
  std::string out;
  out.reserve(in.size());
  for (char c : in) {
    // Each LF gains a CR, so the three characters "a\nb" go back as four.
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

TextWindow::TextWindow() : m_parts(new Parts) {}

TextWindow::~TextWindow() {
  // The window goes first, while m_parts still exists for anything that runs during its
  // destruction.
  DestroyWindow();
  delete m_parts;
}

bool TextWindow::CreateTextWindow(const std::string& title, const std::string& buttonText, const Rect& client,
                                  const Rect& textRect, const Rect& buttonRect, Window* owner) {
  if (!CreateFrame(title, WS_Caption | WS_SizingBorder, client, owner)) return false;
  QWidget* host = detail::WidgetOf(this);
  if (host == nullptr) return false;
  auto* text = new QPlainTextEdit(host);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* button = new QPushButton(detail::ToQ(buttonText), host);
  button->setDefault(true);
  m_parts->text = text;
  m_parts->button = button;
  // The host as context object drops the connection when the host widget is destroyed.
  QObject::connect(button, &QPushButton::clicked, host, [this] { ShowWindow(Show::Hide); });
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), host);
  // Window context lets Escape work whichever child has the focus, including the text box.
  escape->setContext(Qt::WindowShortcut);
  QObject::connect(escape, &QShortcut::activated, host, [this] { ShowWindow(Show::Hide); });
  PlaceParts(textRect, buttonRect);
  // Qt leaves a child hidden when it is added to an already visible parent, so both are shown
  // explicitly.
  text->show();
  button->show();
  return true;
}

void TextWindow::PlaceParts(const Rect& textRect, const Rect& buttonRect) {
  if (m_parts->text) m_parts->text->setGeometry(detail::ToQ(textRect));
  if (m_parts->button) m_parts->button->setGeometry(detail::ToQ(buttonRect));
}

Rect TextWindow::GetTextRect() const { return m_parts->text ? detail::FromQ(m_parts->text->geometry()) : Rect{}; }
Rect TextWindow::GetButtonRect() const {
  return m_parts->button ? detail::FromQ(m_parts->button->geometry()) : Rect{};
}

void TextWindow::SetText(const std::string& text) {
  if (m_parts->text) m_parts->text->setPlainText(ToDisplay(text));
}

std::string TextWindow::GetText() const {
  return m_parts->text ? FromDisplay(m_parts->text->toPlainText()) : std::string();
}

void TextWindow::AppendText(const std::string& text) {
  if (!m_parts->text) return;
  // A separate cursor does the insertion, so a selection the user has made is not replaced by the
  // new text. The view is not scrolled here; ScrollToEnd does that.
  QTextCursor end(m_parts->text->document());
  end.movePosition(QTextCursor::End);
  end.insertText(ToDisplay(text));
}

void TextWindow::ScrollToEnd() {
  if (!m_parts->text) return;
  m_parts->text->moveCursor(QTextCursor::End);
  m_parts->text->ensureCursorVisible();
}

void TextWindow::ClickButton() {
  if (m_parts->button) m_parts->button->click();
}

void TextWindow::OnClose() { ShowWindow(Show::Hide); }

}  // namespace ui
