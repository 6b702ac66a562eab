// The combo box on QComboBox. Entries keep their data text under a role of their own; an entry
// without data has none there. Sorted adding is done here (Qt's own insertion policy only
// covers typed text), ignoring case like the system's sorted combo box.

#include "platform/ui/controls/combobox.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>

#include "platform/base/text.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/qt/control_support.h"
#include "platform/ui/qt/internal.h"

namespace ui {

using detail::FromQ;
using detail::ToQ;

namespace {
// Kept apart from Qt's own roles, so the data text never shows as the entry's text.
constexpr int kDataRole = Qt::UserRole + 1;
}

// Passes events on to m_owner. Each forward tests the pointer first, because OnDestroy clears it
// while the widget may still live for a while.
struct ComboBox::ControlImpl : QComboBox {
  ControlImpl(ComboBox* owner, QWidget* parent) : QComboBox(parent), m_owner(owner) {
    // Without this, Enter in the editable field would make Qt add the typed text as a new entry.
    setInsertPolicy(QComboBox::NoInsert);
    // The window's text is the selection field's, as the system's combo box reports it.
    connect(this, &QComboBox::currentTextChanged, this, [parent](const QString& text) { parent->setWindowTitle(text); });
    // Qt emits activated for a choice by the user, even when the same entry is picked again, so
    // OnSelChange can run without a changed index.
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) {
      if (m_quiet == 0 && m_owner) m_owner->OnSelChange();
    });
  }

  // Tab has to be caught here: QWidget's event handling tries it as a focus move before
  // keyPressEvent is reached.
  bool event(QEvent* e) override {
    // Tab never moves Qt's focus, and the edit field takes no tab character.
    if (e->type() == QEvent::KeyPress && detail::IsTabKey(e)) {
      KeyToOwner(e);
      return true;
    }
    return QComboBox::event(e);
  }
  // The combo box hands typed keys to its edit field itself; the owner hears of them after.
  void keyPressEvent(QKeyEvent* e) override {
    QComboBox::keyPressEvent(e);
    KeyToOwner(e);
  }
  void focusInEvent(QFocusEvent* e) override {
    QComboBox::focusInEvent(e);
    if (m_owner) m_owner->OnSetFocus();
  }
  // ShowDropDown(false) also comes through here, so OnCloseUp follows a close made by the program
  // too.
  void hidePopup() override {
    QComboBox::hidePopup();
    if (m_owner) m_owner->OnCloseUp();
  }
  void KeyToOwner(const QEvent* e) {
    if (!m_owner) return;
    const detail::KeyInfo k = detail::KeyInfoFromEvent(e);
    // The editable style has one handler for both kinds of key, with the system state as an
    // argument; the selection style splits them over two. The repeat count passed on is fixed at
    // 1.
    if (isEditable()) m_owner->OnEditKeyDown(k.vk, k.system);
    else if (k.system) m_owner->OnSysKeyDown(k.vk, 1, k.flags);
    else m_owner->OnKeyDown(k.vk, 1, k.flags);
  }

  // Undoes the selection Qt makes on an insertion. Setting the index to -1 empties an editable
  // field, so the text the caller saved beforehand is put back afterwards.
  void KeepNoSelection(const QString& typed) {
    setCurrentIndex(-1);
    if (isEditable()) setEditText(typed);
  }

  ComboBox* m_owner;
  // A count rather than a flag, so that guards may nest; OnSelChange is held back while it is
  // above 0.
  int m_quiet = 0;
};

namespace {
// Holds OnSelChange back for the length of a scope, on every return path. The window text still
// follows currentTextChanged meanwhile. The guard keeps a bare pointer, so the control must
// outlive it.
struct Quiet {
  explicit Quiet(ComboBox::ControlImpl* c) : c(c) { ++c->m_quiet; }
  ~Quiet() { --c->m_quiet; }
  ComboBox::ControlImpl* c;
};
}  // namespace

ComboBox::ComboBox() = default;

ComboBox::~ComboBox() { OnDestroy(); }

// Also called by the destructor, so it may run twice; the null test makes the second run do
// nothing. The owner is cut off before the control is retired, so late signals and events find
// nobody to call.
void ComboBox::OnDestroy() {
  if (m_control) {
    m_control->m_owner = nullptr;
    detail::RetireControl(m_control);
    m_control = nullptr;
  }
}

bool ComboBox::Create(Window* parent, const Rect& rect, int controlId, const ComboBoxStyle& style) {
  m_style = style;
  if (!CreateChild(parent, rect, controlId, WS_Visible)) return false;
  QWidget* host = detail::WidgetOf(this);
  m_control = new ControlImpl(this, host);
  m_control->setEditable(style.editable);
  detail::EmbedControl(host, m_control);
  if (style.rightToLeft) m_control->setLayoutDirection(Qt::RightToLeft);
  if (style.disabled) EnableWindow(false);
  return true;
}

void ComboBox::OnSize(UINT, int cx, int cy) {
  if (m_control) m_control->setGeometry(0, 0, cx, cy);
}

void ComboBox::ResetContent() {
  if (!m_control) return;
  Quiet q(m_control);
  m_control->clear();
}

// The sorted place is before the first entry that compares greater in upper case. With "apple" and
// "Cherry" present, "Banana" goes to 1; so does "APPLE", since equal texts go after those already
// there. The scan relies on the existing entries being in order.
int ComboBox::AddString(const std::string& text) {
  if (!m_control) return CB_ERR;
  int at = m_control->count();
  if (m_style.sort) {
    const std::string key = lvx::base::ToUpper(text);
    for (int i = 0; i < m_control->count(); ++i) {
      if (key < lvx::base::ToUpper(FromQ(m_control->itemText(i)))) {
        at = i;
        break;
      }
    }
  }
  Quiet q(m_control);
  // Adding never selects (Qt selects the first entry put into an empty box).
  const bool none = m_control->currentIndex() == -1;
  // Read before the insertion, which can overwrite the field when it selects the first entry.
  const QString typed = m_control->isEditable() ? m_control->currentText() : QString();
  m_control->insertItem(at, ToQ(text));
  // An existing selection needs no repair: Qt keeps the same entry current and shifts its index.
  if (none) m_control->KeepNoSelection(typed);
  return at;
}

// The index may equal the count: with 3 entries, 0 to 3 are accepted and 4 gives CB_ERR. The sort
// style is not consulted, so this can leave an order AddString does not expect.
int ComboBox::InsertString(int index, const std::string& text) {
  if (!m_control) return CB_ERR;
  if (index == -1) index = m_control->count();
  if (index < 0 || index > m_control->count()) return CB_ERR;
  Quiet q(m_control);
  const bool none = m_control->currentIndex() == -1;
  const QString typed = m_control->isEditable() ? m_control->currentText() : QString();
  m_control->insertItem(index, ToQ(text));
  if (none) m_control->KeepNoSelection(typed);
  return index;
}

int ComboBox::DeleteString(int index) {
  if (!m_control || index < 0 || index >= m_control->count()) return CB_ERR;
  Quiet q(m_control);
  m_control->removeItem(index);
  return m_control->count();
}

int ComboBox::GetCount() const { return m_control ? m_control->count() : 0; }

// Measures the converted std::string, so the result equals GetLBText(index).size() and is not a
// count of characters.
int ComboBox::GetLBTextLen(int index) const {
  if (!m_control || index < 0 || index >= m_control->count()) return CB_ERR;
  return static_cast<int>(FromQ(m_control->itemText(index)).size());
}

std::string ComboBox::GetLBText(int index) const {
  if (!m_control || index < 0 || index >= m_control->count()) return {};
  return FromQ(m_control->itemText(index));
}

std::optional<std::string> ComboBox::GetItemData(int index) const {
  if (!m_control || index < 0 || index >= m_control->count()) return std::nullopt;
  const QVariant v = m_control->itemData(index, kDataRole);
  // An invalid variant means no data; an empty data text is stored as a valid one and comes back
  // as an empty string.
  if (!v.isValid()) return std::nullopt;
  return FromQ(v.toString());
}

bool ComboBox::SetItemData(int index, std::optional<std::string> data) {
  if (!m_control || index < 0 || index >= m_control->count()) return false;
  Quiet q(m_control);
  m_control->setItemData(index, data ? QVariant(ToQ(*data)) : QVariant(), kDataRole);
  return true;
}

int ComboBox::SetCurSel(int index) {
  if (!m_control) return CB_ERR;
  Quiet q(m_control);
  if (index < 0 || index >= m_control->count()) {
    // Only -1 clears anything. Another index out of range leaves selection and field as they were,
    // though the answer is CB_ERR in both cases.
    if (index == -1) {
      m_control->setCurrentIndex(-1);
      if (m_control->isEditable()) m_control->setEditText(QString());
    }
    return CB_ERR;
  }
  m_control->setCurrentIndex(index);
  return index;
}

int ComboBox::GetCurSel() const { return m_control ? m_control->currentIndex() : CB_ERR; }

std::string ComboBox::GetText() const {
  if (!m_control) return {};
  return FromQ(m_control->currentText());
}

void ComboBox::SetText(const std::string& text) {
  if (!m_control) return;
  Quiet q(m_control);
  if (m_control->isEditable()) {
    m_control->setEditText(ToQ(text));
  } else {
    // A selection list shows only its entries: the entry with that text, if any.
    m_control->setCurrentIndex(m_control->findText(ToQ(text), Qt::MatchFixedString));
  }
}

void ComboBox::SetRedraw(bool on) {
  m_redraw = on;
  if (m_control) m_control->setUpdatesEnabled(on);
}

void ComboBox::SetVisibleLines(int lines) {
  // Zero and negative numbers become 1.
  if (m_control) m_control->setMaxVisibleItems(std::max(1, lines));
}

int ComboBox::GetVisibleLines() const { return m_control ? m_control->maxVisibleItems() : 0; }

// The size hint depends on the font, so ask again after SetComboFont.
int ComboBox::GetFieldHeight() const { return m_control ? m_control->sizeHint().height() : 0; }

void ComboBox::SetColors(COLORREF text, COLORREF background) {
  if (!m_control) return;
  QPalette p = m_control->palette();
  for (auto role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) p.setColor(role, detail::ToQColor(text));
  for (auto role : {QPalette::Base, QPalette::Button, QPalette::Window}) p.setColor(role, detail::ToQColor(background));
  m_control->setPalette(p);
  // The list is a view of its own and gets the palette separately, so that it matches the field.
  m_control->view()->setPalette(p);
}

void ComboBox::SetComboFont(const Font& font) {
  if (m_control) m_control->setFont(detail::ToQFont(font));
}

void ComboBox::ShowDropDown(bool show) {
  if (!m_control) return;
  if (show) m_control->showPopup();
  else m_control->hidePopup();
}

bool ComboBox::IsDroppedDown() const { return m_control && m_control->view()->isVisible(); }

}  // namespace ui
