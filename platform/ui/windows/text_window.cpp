#include "platform/ui/windows/text_window.h"

#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTextCursor>

#include "platform/ui/qt/internal.h"

namespace ui {

// The text box and the button are made when the window is first shown: the text box's
// document asks the font database, whose first use reads the whole font configuration, and a
// window that stays hidden (the Debug window of most runs) need not pay that at start-up.
// Until then the parts' places and the text are kept here and answered from here.
struct TextWindow::Parts {
  QPointer<QPlainTextEdit> text;
  QPointer<QPushButton> button;
  bool made = false;
  std::string buttonText;
  Rect textRect, buttonRect;
  std::string heldText;  // as the text box would show it (LF line breaks)
  bool scrollToEnd = false;
};

namespace {

// The text box shows LF line breaks; the window's users speak CR LF.
std::string ToDisplay(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

// The text as the text box keeps it: a CR that ends no CR LF breaks the line too.
std::string HeldForm(const std::string& text) {
  std::string out = ToDisplay(text);
  for (char& c : out)
    if (c == '\r') c = '\n';
  return out;
}

std::string FromDisplay(const std::string& in) {
  std::string out;
  out.reserve(in.size());
  for (char c : in) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

}  // namespace

TextWindow::TextWindow() : m_parts(new Parts) {}

TextWindow::~TextWindow() {
  DestroyWindow();
  delete m_parts;
}

bool TextWindow::CreateTextWindow(const std::string& title, const std::string& buttonText, const Rect& client,
                                  const Rect& textRect, const Rect& buttonRect, Window* owner) {
  if (!CreateFrame(title, WS_Caption | WS_SizingBorder, client, owner)) return false;
  QWidget* host = detail::WidgetOf(this);
  if (host == nullptr) return false;
  m_parts->made = false;
  m_parts->buttonText = buttonText;
  m_parts->heldText.clear();
  m_parts->scrollToEnd = false;
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), host);
  escape->setContext(Qt::WindowShortcut);
  QObject::connect(escape, &QShortcut::activated, host, [this] { ShowWindow(Show::Hide); });
  PlaceParts(textRect, buttonRect);
  return true;
}

bool TextWindow::MakeParts() {
  Parts& p = *m_parts;
  if (p.made) return p.text != nullptr;
  QWidget* host = detail::WidgetOf(this);
  if (host == nullptr) return false;
  p.made = true;
  auto* text = new QPlainTextEdit(host);
  text->setLineWrapMode(QPlainTextEdit::NoWrap);
  text->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  text->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  auto* button = new QPushButton(detail::ToQ(p.buttonText), host);
  button->setDefault(true);
  p.text = text;
  p.button = button;
  QObject::connect(button, &QPushButton::clicked, host, [this] { ShowWindow(Show::Hide); });
  text->setGeometry(detail::ToQ(p.textRect));
  button->setGeometry(detail::ToQ(p.buttonRect));
  text->setPlainText(detail::ToQ(p.heldText));
  p.heldText.clear();
  if (p.scrollToEnd) ScrollToEnd();
  text->show();
  button->show();
  return true;
}

void TextWindow::OnShowWindow(bool shown) {
  if (shown) MakeParts();
}

void TextWindow::PlaceParts(const Rect& textRect, const Rect& buttonRect) {
  m_parts->textRect = textRect;
  m_parts->buttonRect = buttonRect;
  if (m_parts->text) m_parts->text->setGeometry(detail::ToQ(textRect));
  if (m_parts->button) m_parts->button->setGeometry(detail::ToQ(buttonRect));
}

Rect TextWindow::GetTextRect() const {
  if (!m_parts->made) return m_parts->textRect;
  return m_parts->text ? detail::FromQ(m_parts->text->geometry()) : Rect{};
}
Rect TextWindow::GetButtonRect() const {
  if (!m_parts->made) return m_parts->buttonRect;
  return m_parts->button ? detail::FromQ(m_parts->button->geometry()) : Rect{};
}

void TextWindow::SetText(const std::string& text) {
  if (!m_parts->made) {
    m_parts->heldText = HeldForm(text);
    m_parts->scrollToEnd = false;
    return;
  }
  if (m_parts->text) m_parts->text->setPlainText(detail::ToQ(ToDisplay(text)));
}

std::string TextWindow::GetText() const {
  if (!m_parts->made) return FromDisplay(m_parts->heldText);
  return m_parts->text ? FromDisplay(detail::FromQ(m_parts->text->toPlainText())) : std::string();
}

void TextWindow::AppendText(const std::string& text) {
  if (!m_parts->made) {
    m_parts->heldText += HeldForm(text);
    return;
  }
  if (!m_parts->text) return;
  QTextCursor end(m_parts->text->document());
  end.movePosition(QTextCursor::End);
  end.insertText(detail::ToQ(ToDisplay(text)));
}

void TextWindow::ScrollToEnd() {
  if (!m_parts->made) {
    m_parts->scrollToEnd = true;
    return;
  }
  if (!m_parts->text) return;
  m_parts->text->moveCursor(QTextCursor::End);
  m_parts->text->ensureCursorVisible();
}

void TextWindow::ClickButton() {
  // Before the window was ever shown the button does what it would do: hide the window.
  if (!m_parts->made) ShowWindow(Show::Hide);
  if (m_parts->button) m_parts->button->click();
}

void TextWindow::OnClose() { ShowWindow(Show::Hide); }

}  // namespace ui
