// The prompt dialogs: the routes through the prompt service, the default service's answers
// without a display, and the dialogs it shows where there is one. The dialogs are laid out in
// dialog units of the dialog font, as their templates give them.

#include "platform/ui/shell/prompt_dialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>

#include "platform/base/text.h"
#include "platform/ui/app/application.h"
#include "platform/ui/controls/input_mask.h"
#include "platform/ui/qt/internal.h"

namespace ui {

namespace {

// Each carriage return and line feed becomes one blank, so "a\r\nb" is written with two blanks
// between the letters. The flush makes the line appear at once, even if the run stops soon after.
void WriteHeadlessLine(const std::string& caption, const std::string& text) {
  std::string line = caption + ": " + text;
  for (char& c : line)
    if (c == '\r' || c == '\n') c = ' ';
  std::fprintf(stderr, "%s\n", line.c_str());
  std::fflush(stderr);
}

// Dialog units of the dialog font: x units are a quarter of the average character width, y units
// an eighth of the character height.
class DialogUnits {
 public:
  explicit DialogUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    // The average is taken over the 52 upper- and lower-case letters. The lower bound of 1 keeps a
    // font without usable metrics from collapsing the layout to nothing.
    m_baseX = std::max(1.0, metrics.horizontalAdvance(
                                QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0);
    m_baseY = std::max(1, metrics.height());
  }
  // Position and size are rounded separately. With an average width of 7 and a height of 16, a 50
  // by 14 button measures lround(87.5) = 88 by 28 pixels.
  QRect Rect(int x, int y, int w, int h) const { return QRect(X(x), Y(y), X(w), Y(h)); }
  int X(int units) const { return static_cast<int>(std::lround(units * m_baseX / 4.0)); }
  int Y(int units) const { return static_cast<int>(std::lround(units * m_baseY / 8.0)); }

 private:
  double m_baseX;
  int m_baseY;
};

// The caller owns the dialog and wraps it in a unique_ptr; the child widgets go with it. The size
// is fixed, so callers that need more or less room must call setFixedSize again.
QDialog* MakeDialog(Window* owner, const std::string& caption, int width, int height, const DialogUnits& du) {
  auto* dialog = new QDialog(detail::WidgetOf(owner));
  dialog->setWindowTitle(detail::ToQ(caption));
  dialog->setFixedSize(du.X(width), du.Y(height));
  return dialog;
}

// For an unknown style the label is hidden but still returned with its geometry. The callers read
// its position and width to learn how much room to take back.
QLabel* IconLabel(QDialog* dialog, int style, const QRect& rect) {
  auto* label = new QLabel(dialog);
  label->setGeometry(rect);
  QStyle::StandardPixmap pixmap;
  switch (style) {
    case kPromptIconError: pixmap = QStyle::SP_MessageBoxCritical; break;
    case kPromptIconQuestion: pixmap = QStyle::SP_MessageBoxQuestion; break;
    case kPromptIconWarning: pixmap = QStyle::SP_MessageBoxWarning; break;
    case kPromptIconInfo: pixmap = QStyle::SP_MessageBoxInformation; break;
    default: label->hide(); return label;
  }
  // The picture is as large as the shorter side allows, kept between 16 and 32 pixels: a 35 by 33
  // place gives 32, a 14 by 14 place gives 16.
  const int size = std::min(rect.width(), rect.height()) > 32 ? 32 : std::min(rect.width(), rect.height());
  label->setPixmap(dialog->style()->standardIcon(pixmap).pixmap(std::max(16, size)));
  return label;
}

void MoveDown(QWidget* widget, int dy) { widget->move(widget->x(), widget->y() + dy); }
void MoveLeft(QWidget* widget, int dx) { widget->move(widget->x() - dx, widget->y()); }

// The prompt character of a masked request: the first character of its text, a blank without one.
char32_t PromptCharOf(const InputBoxRequest& r) {
  const std::u32string chars = lvx::base::Utf8ToCodePoints(r.promptChar);
  return chars.empty() ? U' ' : chars[0];
}

// The masked field: every keystroke and every paste goes through the input mask, so the field
// always shows the mask's text; a refused key beeps.
class MaskedLineEdit : public QLineEdit {
 public:
  MaskedLineEdit(QWidget* parent, const InputBoxRequest& r) : QLineEdit(parent) {
    m_mask.SetMask(r.mask);
    m_mask.SetPromptChar(PromptCharOf(r));
    m_mask.SetInputDataUtf8(r.defaultText);
    // The context menu, dragging and dropping would change the text without passing through
    // keyPressEvent, and so past the mask.
    setContextMenuPolicy(Qt::NoContextMenu);
    setDragEnabled(false);
    setAcceptDrops(false);
    if (m_mask.HasMask())
      Show(m_mask.NextInputPosition(0));
    else
      setText(detail::ToQ(r.defaultText));
  }
  // The characters at the input places (the whole text without a mask).
  std::string InputData() const { return m_mask.HasMask() ? m_mask.InputDataUtf8() : detail::FromQ(text()); }

 protected:
  void keyPressEvent(QKeyEvent* e) override {
    if (!m_mask.HasMask()) return QLineEdit::keyPressEvent(e);
    // Without a selection both ends are the caret. The branches below tell "replace the selection"
    // from "insert here" by comparing them.
    int start = cursorPosition();
    int end = start;
    if (hasSelectedText()) {
      start = selectionStart();
      end = start + static_cast<int>(selectedText().size());
    }
    // Each editing branch leaves the new caret position here. A negative value means the mask
    // refused the key, which leads to the beep.
    int caret = -1;
    if (e->key() == Qt::Key_Backspace) {
      caret = start != end ? m_mask.Delete(start, end) : m_mask.Backspace(start);
    } else if (e->key() == Qt::Key_Delete) {
      caret = m_mask.Delete(start, end);
    } else if (e->matches(QKeySequence::Paste)) {
      if (start != end) m_mask.Delete(start, end);
      caret = start;
      // Characters are typed one by one and the paste stops at the first refused one, keeping
      // those before it. If "12x4" is pasted and x is refused, 1 and 2 stay. The caret starts at a
      // valid position, so a paste does not beep.
      for (char32_t c : QApplication::clipboard()->text().toStdU32String()) {
        const int next = m_mask.TypeChar(caret, c);
        if (next < 0) break;
        caret = next;
      }
    } else if (e->matches(QKeySequence::Cut) || e->matches(QKeySequence::Undo) || e->matches(QKeySequence::Redo)) {
      return;  // the mask keeps no undo and its literals cannot be cut
    } else {
      const std::u32string typed = e->text().toStdU32String();
      // Control characters and Ctrl or Alt combinations are not text for the mask. They go to the
      // base class, which also lets Enter and Escape reach the dialog.
      if (typed.empty() || typed[0] < 32 || typed[0] == 127 || (e->modifiers() & (Qt::ControlModifier | Qt::AltModifier)))
        return QLineEdit::keyPressEvent(e);  // caret movement, selection, copy, Enter, Escape
      if (start != end) m_mask.Delete(start, end);
      caret = m_mask.TypeChar(start, typed[0]);
    }
    if (caret < 0) {
      QApplication::beep();
      return;
    }
    Show(caret);
  }

 private:
  void Show(int caret) {
    // setText puts the caret at the end of the field, so the caret must be set after it.
    setText(QString::fromStdU32String(m_mask.DisplayText()));
    setCursorPosition(caret);
  }
  InputMask m_mask;
};

// Lays out the box for a prompt of one line, then stretches it for longer prompts before showing
// it. The result is read from the field after exec(), while the dialog still exists. Cancel, Esc
// and the close box return the answer untouched.
InputBoxAnswer RunInputBox(const InputBoxRequest& r) {
  QFont font = QApplication::font();
  const DialogUnits du(font);
  std::unique_ptr<QDialog> dialog(MakeDialog(r.owner, r.caption, 256, 68, du));
  auto* prompt = new QLabel(detail::ToQ(r.prompt), dialog.get());
  prompt->setGeometry(du.Rect(45, 13, 204, 10));
  prompt->setWordWrap(true);
  prompt->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  MaskedLineEdit* masked = r.mode == InputMode::kMasked ? new MaskedLineEdit(dialog.get(), r) : nullptr;
  QLineEdit* field = masked ? masked : new QLineEdit(dialog.get());
  field->setGeometry(du.Rect(45, 26, 204, 14));
  if (r.mode == InputMode::kPassword) {
    QFont normal = field->font();
    normal.setWeight(QFont::Normal);
    field->setFont(normal);
    field->setEchoMode(QLineEdit::Password);
  }
  // The masked field has already put its default text through the mask in its constructor. Setting
  // it here again would replace the mask's display with the raw text.
  if (masked == nullptr) field->setText(detail::ToQ(r.defaultText));
  auto* ok = new QPushButton(QStringLiteral("OK"), dialog.get());
  ok->setGeometry(du.Rect(77, 47, 50, 14));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog.get());
  cancel->setGeometry(du.Rect(130, 47, 50, 14));
  IconLabel(dialog.get(), r.iconStyle, du.Rect(7, 7, 20, 20));
  QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
  // A long prompt takes more lines: the box grows and what lies below moves down with it.
  const QFontMetrics metrics(prompt->font());
  // The width of the prompt on a single line is compared with the label's width. A prompt of 500
  // pixels in a label of 204 gives 3 lines, so extra is two line heights; a prompt that fits gives
  // 0 and nothing moves.
  const int lines = PromptLineCount(metrics.horizontalAdvance(detail::ToQ(r.prompt)), prompt->width());
  const int lineHeight = metrics.height();
  const int extra = lineHeight * (lines - 1);
  dialog->setFixedSize(dialog->width(), dialog->height() + extra);
  for (QWidget* below : {static_cast<QWidget*>(ok), static_cast<QWidget*>(cancel), static_cast<QWidget*>(field)})
    MoveDown(below, extra);
  prompt->resize(prompt->width(), prompt->height() + lineHeight + extra);
  field->setFocus();
  InputBoxAnswer answer;
  if (dialog->exec() != QDialog::Accepted) return answer;
  // Only the characters at the input places are taken from the field. MaskedAnswer rebuilds both
  // text forms from them, just as it does without a display.
  if (masked) return MaskedAnswer(r, masked->InputData());
  answer.ok = true;
  answer.result = detail::FromQ(field->text());
  return answer;
}

// The patterns are joined with blanks, as Qt's name filters expect. The description "Text (*.txt)"
// with the patterns *.txt and *.log becomes "Text (*.txt) (*.txt *.log)", of which only the last
// parentheses are hidden.
QString NameFilterOf(const FileFilter& filter) {
  QString patterns;
  for (const std::string& pattern : filter.patterns) {
    if (!patterns.isEmpty()) patterns += QLatin1Char(' ');
    patterns += detail::ToQ(pattern);
  }
  // The patterns ride in the last parentheses, which the dialog hides: the description shows as
  // the project wrote it.
  return detail::ToQ(filter.description) + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

FileAnswer RunFileDialog(const FileRequest& r) {
  QFileDialog dialog(detail::WidgetOf(r.owner), detail::ToQ(r.title), detail::ToQ(r.initialFolder));
  dialog.setAcceptMode(r.open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
  // Saving accepts a name that does not exist yet. Opening requires an existing file, or several
  // of them when the request allows it.
  dialog.setFileMode(!r.open ? QFileDialog::AnyFile : r.multiple ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  dialog.setOption(QFileDialog::HideNameFilterDetails, true);
  QStringList filters;
  for (const FileFilter& filter : ParseFileFilters(r.filters)) filters << NameFilterOf(filter);
  // If no filter survives parsing, the dialog keeps Qt's own setting instead of receiving an empty
  // list.
  if (!filters.isEmpty()) dialog.setNameFilters(filters);
  std::string extension = r.defaultExtension;
  while (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
  if (!extension.empty()) dialog.setDefaultSuffix(detail::ToQ(extension));
  if (!r.defaultName.empty())
    dialog.selectFile(detail::ToQ(std::string(lvx::base::Utf8TruncateBytes(r.defaultName, kMaxFileNameBuffer))));
  FileAnswer answer;
  if (dialog.exec() != QDialog::Accepted) return answer;
  answer.ok = true;
  for (const QString& path : dialog.selectedFiles()) answer.paths.push_back(detail::FromQ(QDir::toNativeSeparators(path)));
  return answer;
}

ComboBoxAnswer RunComboBox(const ComboBoxRequest& r) {
  const DialogUnits du(QApplication::font());
  std::unique_ptr<QDialog> dialog(MakeDialog(r.owner, r.title, 256, 68, du));
  auto* icon = IconLabel(dialog.get(), r.iconStyle, du.Rect(7, 7, 21, 20));
  auto* prompt = new QLabel(detail::ToQ(r.prompt), dialog.get());
  prompt->setGeometry(du.Rect(45, 13, 204, 8));
  auto* ok = new QPushButton(QStringLiteral("OK"), dialog.get());
  ok->setGeometry(du.Rect(145, 46, 50, 14));
  ok->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), dialog.get());
  cancel->setGeometry(du.Rect(199, 46, 50, 14));
  auto* box = new QComboBox(dialog.get());
  box->setGeometry(du.Rect(45, 26, 204, 14));
  box->setEditable(r.editable);
  // The open list is limited to about 250 pixels of text: with a line height of 16 that is 15
  // items. Both bounds of 1 guard against a division by zero and an empty list.
  box->setMaxVisibleItems(std::max(1, 250 / std::max(1, box->fontMetrics().height())));
  std::vector<std::string> items = r.items;
  // A copy is sorted here, not inside the widget, because the index from FindItemByPrefix must
  // mean the same row in the vector and in the box. The stable sort keeps the given order of items
  // that differ only in case.
  if (r.sorted)
    std::stable_sort(items.begin(), items.end(),
                     [](const std::string& a, const std::string& b) { return lvx::base::CompareNoCase(a, b) < 0; });
  for (const std::string& item : items) box->addItem(detail::ToQ(item));
  // When no item matches, the index is -1 and the box starts without a selection. With an empty
  // default this is skipped, and Qt's choice while the items were added stays.
  if (!r.defaultSelection.empty()) box->setCurrentIndex(FindItemByPrefix(items, r.defaultSelection));
  if (!IsPromptIcon(r.iconStyle)) {
    // No icon column: everything moves left into its place and the box narrows by as much.
    const int d = box->x() - icon->x();
    for (QWidget* w : {static_cast<QWidget*>(box), static_cast<QWidget*>(prompt), static_cast<QWidget*>(ok),
                       static_cast<QWidget*>(cancel)})
      MoveLeft(w, d);
    dialog->setFixedSize(dialog->width() - d, dialog->height());
  }
  QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
  QObject::connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
  ComboBoxAnswer answer;
  if (dialog->exec() != QDialog::Accepted) return answer;
  answer.ok = true;
  answer.selection = detail::FromQ(box->currentText());
  return answer;
}

// The outcome is carried by answer.page alone, and the return value of exec() is ignored. The
// handlers capture the answer and the last results by reference; both live in this function until
// exec() has returned.
PageSearchAnswer RunPageSearch(const PageSearchRequest& r) {
  const DialogUnits du(QApplication::font());
  std::unique_ptr<QDialog> dialog(MakeDialog(r.owner, r.caption, 296, 196, du));
  auto* label = new QLabel(detail::ToQ(r.searchLabel), dialog.get());
  label->setGeometry(du.Rect(7, 7, 282, 10));
  auto* field = new QLineEdit(dialog.get());
  field->setGeometry(du.Rect(7, 18, 226, 14));
  label->setBuddy(field);
  auto* search = new QPushButton(detail::ToQ(r.searchButton), dialog.get());
  search->setGeometry(du.Rect(239, 18, 50, 14));
  // As the default button, Search also answers Enter in the text field. Cancel gives up its
  // automatic default below so that it does not take that role.
  search->setDefault(true);
  search->setAutoDefault(true);
  auto* partial = new QCheckBox(detail::ToQ(r.partialLabel), dialog.get());
  partial->setGeometry(du.Rect(7, 37, 282, 8));
  partial->setChecked(r.partial);
  auto* caseBox = new QCheckBox(detail::ToQ(r.caseLabel), dialog.get());
  caseBox->setGeometry(du.Rect(7, 50, 282, 8));
  caseBox->setChecked(r.caseSensitive);
  auto* group = new QGroupBox(detail::ToQ(r.resultsLabel), dialog.get());
  group->setGeometry(du.Rect(7, 63, 282, 107));
  auto* list = new QListWidget(dialog.get());
  list->setGeometry(du.Rect(15, 74, 266, 88));
  auto* cancel = new QPushButton(detail::ToQ(r.cancelButton), dialog.get());
  cancel->setGeometry(du.Rect(239, 175, 50, 14));
  cancel->setAutoDefault(false);
  PageSearchAnswer answer;
  PageSearchResults results;
  QObject::connect(search, &QPushButton::clicked, dialog.get(), [&] {
    // Each search starts from nothing: the old list goes, and the results are replaced together
    // with the rows so that row numbers and results.names stay in step.
    answer.page.clear();
    list->clear();
    results = SearchPages(r, detail::FromQ(field->text()), partial->isChecked(), caseBox->isChecked());
    for (const std::string& entry : results.entries) list->addItem(detail::ToQ(entry));
  });
  QObject::connect(list, &QListWidget::itemDoubleClicked, dialog.get(), [&] {
    answer.page.clear();
    const int row = list->currentRow();
    // The row is checked against the names before it is used as an index. The list shows
    // descriptions where there are some, so the page's name has to come from results.names and not
    // from the row's text.
    if (row < 0 || static_cast<std::size_t>(row) >= results.names.size()) return;
    answer.page = results.names[static_cast<std::size_t>(row)];
    dialog->done(0);
  });
  QObject::connect(cancel, &QPushButton::clicked, dialog.get(), &QDialog::reject);
  field->setFocus();
  dialog->exec();
  return answer;
}

// Swallows left-button and mouse-move input to every window of the program.
class LeftMouseFilter : public QObject {
 protected:
  // Returning true stops the event before its target sees it. Movement is stopped whatever button
  // is held, while presses, releases and double clicks are stopped only for the left button; the
  // wheel and the keyboard pass.
  bool eventFilter(QObject*, QEvent* e) override {
    switch (e->type()) {
      case QEvent::MouseMove:
        return true;
      case QEvent::MouseButtonPress:
      case QEvent::MouseButtonRelease:
      case QEvent::MouseButtonDblClick:
        return static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton;
      default:
        return false;
    }
  }
};

// Shrinks or widens the template to fit the message, shows it and runs a local event loop for the
// requested time. The call returns only when that time is up, though timers and repaints go on
// meanwhile.
void RunTimedMessage(const TimedMessageRequest& r) {
  const DialogUnits du(QApplication::font());
  std::unique_ptr<QDialog> dialog(MakeDialog(r.owner, r.caption, 198, 36, du));
  // The system menu and close button are taken away so that the title bar offers no early end.
  // This comes before show(), since changing the flags of a visible widget hides it.
  dialog->setWindowFlags(dialog->windowFlags() & ~Qt::WindowSystemMenuHint & ~Qt::WindowCloseButtonHint);
  auto* text = new QLabel(dialog.get());
  const QRect t0 = du.Rect(36, 7, 155, 25);
  auto* icon = IconLabel(dialog.get(), r.iconStyle, du.Rect(7, 7, 20, 20));
  // Sized by the longest line plus 5 pixels and the number of lines.
  const TextLines lines = SplitTextLines(r.message);
  const QFontMetrics metrics(text->font());
  const int width = metrics.horizontalAdvance(detail::ToQ(lines.longest)) + 5;
  int height = metrics.height() * lines.count;
  // The text is at least as tall as the icon. isHidden() is asked because the dialog is not on
  // screen yet, and isVisible() would be false even for an icon that is going to show.
  height = std::max(height, icon->isHidden() ? 0 : icon->height());
  // The differences are what the template has too much; a negative one makes the dialog grow. With
  // a template width of 310 and a text width of 205, dx is 105, and a dialog of 396 pixels becomes
  // 291.
  const int dx = t0.width() - width, dy = t0.height() - height;
  int dialogWidth = dialog->width() - dx;
  text->setGeometry(t0.x(), t0.y(), width, height);
  text->setText(detail::ToQ(r.message).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
  if (!IsPromptIcon(r.iconStyle)) {
    // The hidden icon still has its template width, so the text moves left by it and the dialog
    // loses the same amount.
    MoveLeft(text, icon->width());
    dialogWidth -= icon->width();
  }
  dialog->setFixedSize(std::max(1, dialogWidth), std::max(1, dialog->height() - dy));
  // Modeless: the program's windows keep their keyboard and other buttons while it shows; only
  // left-button and mouse-move input is swallowed until the time is up.
  dialog->setModal(false);
  dialog->show();
  LeftMouseFilter filter;
  qApp->installEventFilter(&filter);
  QEventLoop wait;
  // A negative time counts as zero, which ends the loop as soon as it handles its timers. The loop
  // itself is the receiver, so the timer cannot reach it after its destruction.
  QTimer::singleShot(std::max(0, r.milliseconds), &wait, &QEventLoop::quit);
  wait.exec();
  // The filter is a local object installed for the whole application, so it is taken off before it
  // goes out of scope.
  qApp->removeEventFilter(&filter);
}

}  // namespace

bool IsPromptIcon(int style) {
  return style == kPromptIconError || style == kPromptIconQuestion || style == kPromptIconWarning ||
         style == kPromptIconInfo;
}

// Returns the first item that begins with the prefix, ignoring case: "be" finds index 1 in
// {"Alpha", "Beta", "Bench"}. An empty prefix would match the first item, so callers test for that
// themselves. No match gives -1.
int FindItemByPrefix(const std::vector<std::string>& items, const std::string& prefix) {
  for (std::size_t i = 0; i < items.size(); ++i)
    if (items[i].size() >= prefix.size() && lvx::base::EqualsNoCase(std::string_view(items[i]).substr(0, prefix.size()), prefix))
      return static_cast<int>(i);
  return -1;
}

// Only the pair "\r\n" ends a line. "ab\r\nabcd\r\nxy" gives a count of 3 and "abcd" as the
// longest. Empty text counts as one line, and a break at the end adds an empty last line.
TextLines SplitTextLines(const std::string& text) {
  TextLines lines;
  lines.count = 0;
  std::size_t start = 0, longestLength = 0;
  bool first = true;
  while (true) {
    const std::size_t end = text.find("\r\n", start);
    const std::string_view line = std::string_view(text).substr(start, end == std::string::npos ? std::string::npos : end - start);
    ++lines.count;
    // Characters, not bytes: a line of accented letters is not longer than its letters.
    std::size_t length = 0;
    // In UTF-8, continuation bytes have the form 10xxxxxx. Skipping them counts each code point
    // once: an "é" of two bytes adds 1.
    for (unsigned char c : line) length += (c & 0xC0) != 0x80;
    // The strict comparison keeps the earlier of two equally long lines.
    if (first || length > longestLength) {
      lines.longest.assign(line);
      longestLength = length;
      first = false;
    }
    if (end == std::string::npos) break;
    start = end + 2;
  }
  return lines;
}

// Rounds the quotient up: 408 in 204 gives 2, 409 gives 3. An empty text or a label without width
// gives 1, so the caller's "lines - 1" never becomes negative.
int PromptLineCount(int textWidth, int labelWidth) {
  if (labelWidth <= 0) return 1;
  const double ratio = static_cast<double>(textWidth) / labelWidth;
  return ratio > 0 ? static_cast<int>(std::ceil(ratio)) : 1;
}

// Runs the data through a fresh mask, so the dialog and a run without a display produce their
// answers by the same route. dataAsResult chooses whether the result is the bare input or the text
// with the mask's literals; without a mask both are the data itself.
InputBoxAnswer MaskedAnswer(const InputBoxRequest& r, const std::string& data) {
  InputMask mask;
  mask.SetMask(r.mask);
  mask.SetPromptChar(PromptCharOf(r));
  mask.SetInputDataUtf8(data);
  InputBoxAnswer answer;
  answer.ok = true;
  if (mask.HasMask()) {
    answer.displayed = mask.DisplayTextUtf8();
    answer.rawData = mask.InputDataUtf8();
  } else {
    answer.displayed = answer.rawData = data;
  }
  answer.result = r.dataAsResult ? answer.rawData : answer.displayed;
  return answer;
}

// First splits at every bar, then reads the parts in pairs. "Text|*.txt;*.log|All|*.*" gives Text
// with two patterns and All with "*". A bar at the very end adds no part.
std::vector<FileFilter> ParseFileFilters(const std::string& filters) {
  std::vector<FileFilter> out;
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (start < filters.size()) {
    const std::size_t bar = filters.find('|', start);
    parts.push_back(filters.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) break;
    start = bar + 1;
  }
  // Pairs of description and patterns; an empty description ends the list, a description
  // without patterns is dropped.
  for (std::size_t i = 0; i + 1 < parts.size() && !parts[i].empty(); i += 2) {
    FileFilter filter{parts[i], {}};
    std::size_t from = 0;
    const std::string& list = parts[i + 1];
    // The comparison includes the end of the string, so a list ending in ";" gets one more round
    // with an empty pattern, which is then dropped. substr accepts a start equal to the size.
    while (from <= list.size()) {
      const std::size_t semi = list.find(';', from);
      std::string pattern = list.substr(from, semi == std::string::npos ? std::string::npos : semi - from);
      while (!pattern.empty() && pattern.front() == ' ') pattern.erase(0, 1);
      while (!pattern.empty() && pattern.back() == ' ') pattern.pop_back();
      // "*.*" meant every file; here names need not have a dot.
      if (pattern == "*.*") pattern = "*";
      if (!pattern.empty()) filter.patterns.push_back(pattern);
      if (semi == std::string::npos) break;
      from = semi + 1;
    }
    if (!filter.patterns.empty()) out.push_back(std::move(filter));
  }
  return out;
}

// Builds the path without touching the file system. "/tmp/", "report" and ".txt" give
// "/tmp/report.txt". A name that starts with a slash or backslash replaces the folder.
std::string ChosenFilePath(const std::string& folder, const std::string& name, const std::string& defaultExtension) {
  std::string path;
  if (!name.empty() && (name.front() == '/' || name.front() == '\\')) {
    path = name;
  } else {
    path = folder;
    while (path.size() > 1 && (path.back() == '/' || path.back() == '\\')) path.pop_back();
    if (!path.empty() && path.back() != '/') path += '/';
    path += name;
  }
  std::string extension = defaultExtension;
  while (!extension.empty() && extension.front() == '.') extension.erase(0, 1);
  const std::size_t slash = path.find_last_of("/\\");
  // Only the last part of the path is searched for a dot. In "/v1.2/report" the dot belongs to the
  // folder, so the extension is still added; "report.old" keeps its own.
  const std::string_view last = std::string_view(path).substr(slash == std::string::npos ? 0 : slash + 1);
  if (!extension.empty() && last.find('.') == std::string_view::npos) path += "." + extension;
  return path;
}

// Keeps the order of the pages and fills two parallel vectors: the text to show and the page name
// for the same row. Without a matches callback nothing is found.
PageSearchResults SearchPages(const PageSearchRequest& request, const std::string& text, bool partial,
                              bool caseSensitive) {
  PageSearchResults results;
  for (std::size_t i = 0; i < request.pages.size(); ++i) {
    if (!request.matches || !request.matches(i, text, partial, caseSensitive)) continue;
    const SearchPage& page = request.pages[i];
    results.entries.push_back(page.description.empty() ? page.name : page.description);
    results.names.push_back(page.name);
  }
  return results;
}

InputBoxAnswer PromptService::InputBox(const InputBoxRequest& r) {
  if (!Application::IsHeadless()) return RunInputBox(r);
  WriteHeadlessLine(r.caption, r.prompt);
  // The default text goes through the mask as if it had been typed and confirmed, so displayed,
  // rawData and result are filled as after the dialog.
  if (r.mode == InputMode::kMasked) return MaskedAnswer(r, r.defaultText);
  InputBoxAnswer answer;
  answer.ok = true;
  answer.result = r.defaultText;
  return answer;
}

FileAnswer PromptService::BrowseFile(const FileRequest& r) {
  if (!Application::IsHeadless()) return RunFileDialog(r);
  WriteHeadlessLine(r.title, r.initialFolder);
  FileAnswer answer;
  // With no name to confirm, the answer is the same as after Cancel. With one, the path is
  // composed from the request alone, and whether the file exists is not checked.
  if (r.defaultName.empty()) return answer;
  answer.ok = true;
  answer.paths.push_back(ChosenFilePath(
      r.initialFolder, std::string(lvx::base::Utf8TruncateBytes(r.defaultName, kMaxFileNameBuffer)), r.defaultExtension));
  return answer;
}

ComboBoxAnswer PromptService::ComboBox(const ComboBoxRequest& r) {
  if (!Application::IsHeadless()) return RunComboBox(r);
  WriteHeadlessLine(r.title, r.prompt);
  ComboBoxAnswer answer;
  answer.ok = true;
  std::vector<std::string> items = r.items;
  if (r.sorted)
    std::stable_sort(items.begin(), items.end(),
                     [](const std::string& a, const std::string& b) { return lvx::base::CompareNoCase(a, b) < 0; });
  // The same sorting and prefix search as in the dialog, so a prefix that fits several items picks
  // the same one. Without a match the answer is still ok, but its selection is left as
  // constructed.
  const int index = r.defaultSelection.empty() ? -1 : FindItemByPrefix(items, r.defaultSelection);
  if (index >= 0) answer.selection = items[static_cast<std::size_t>(index)];
  return answer;
}

FolderAnswer PromptService::BrowseFolder(const FolderRequest& r) {
  const std::string initial(lvx::base::Utf8TruncateBytes(r.initialFolder, kMaxFolderPath));
  FolderAnswer answer;
  if (Application::IsHeadless()) {
    WriteHeadlessLine("Browse for Folder", r.prompt);
    std::error_code error;
    // The overload with an error code reports an unreadable or missing path as false instead of
    // throwing. The answer then stays as constructed, as it does when the user closes the chooser.
    if (!initial.empty() && std::filesystem::is_directory(initial, error)) {
      // The path as a chooser gives it: without a separator at its end.
      answer.result = IDOK;
      answer.path = initial;
      while (answer.path.size() > 1 && answer.path.back() == '/') answer.path.pop_back();
    }
    return answer;
  }
  const QString chosen = QFileDialog::getExistingDirectory(detail::WidgetOf(r.owner), detail::ToQ(r.prompt),
                                                           detail::ToQ(initial));
  if (chosen.isEmpty()) return answer;
  answer.result = IDOK;
  answer.path = detail::FromQ(QDir::toNativeSeparators(chosen));
  return answer;
}

PageSearchAnswer PromptService::PageSearch(const PageSearchRequest& r) {
  if (!Application::IsHeadless()) return RunPageSearch(r);
  WriteHeadlessLine(r.caption, r.searchLabel);
  // Nobody can pick a page here, so the answer is empty, as after Cancel, and the matches callback
  // is never called.
  return {};
}

void PromptService::TimedMessage(const TimedMessageRequest& r) {
  if (!Application::IsHeadless()) {
    RunTimedMessage(r);
    return;
  }
  // Only the line is written; the requested time is not waited for.
  WriteHeadlessLine(r.caption, r.message);
}

// These functions look up the installed service at each call, so a service that overrides one of
// the methods receives the request in place of the bodies above.
InputBoxAnswer ShowInputBox(const InputBoxRequest& request) { return GetPromptService().InputBox(request); }
ComboBoxAnswer ShowComboBox(const ComboBoxRequest& request) { return GetPromptService().ComboBox(request); }
FileAnswer ShowFileDialog(const FileRequest& request) { return GetPromptService().BrowseFile(request); }
FolderAnswer BrowseForFolder(const FolderRequest& request) { return GetPromptService().BrowseFolder(request); }
PageSearchAnswer ShowPageSearch(const PageSearchRequest& request) { return GetPromptService().PageSearch(request); }
void ShowTimedMessage(const TimedMessageRequest& request) { GetPromptService().TimedMessage(request); }

}  // namespace ui
