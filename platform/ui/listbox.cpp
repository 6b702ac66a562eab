// The list control on QListWidget. The list widget fills the window's own widget, which hands
// it the focus; input reaches the window's handlers after the list's own handling, as the
// system's list box does: keys (Tab never moves the focus by itself), double clicks and focus.

#include "platform/ui/listbox.h"

#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListWidget>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include "platform/ui/dc.h"
#include "platform/ui/keys.h"
#include "platform/ui/qt/control_support.h"
#include "platform/ui/qt/internal.h"

namespace ui {

using detail::FromQ;
using detail::ToQ;

// Puts an index based list box over a QListWidget. The widget exists only between a successful
// Create and OnDestroy; outside that time queries give neutral values and changes do nothing. It
// calls back through m_owner, which is cleared before the widget is retired, because Qt may still
// deliver events to it later. Changes made through the ListBox methods are wrapped in Quiet where
// they could raise a signal, so the owner hears of the user's changes and not its own.
struct ListBox::ControlImpl : QListWidget {
  ControlImpl(ListBox* owner, QWidget* parent) : QListWidget(parent), m_owner(owner) {
    setTabKeyNavigation(false);
    // Qt then measures one entry and uses its size for all, which keeps long lists quick to lay
    // out but requires entries of equal height.
    setUniformItemSizes(true);
    connect(this, &QListWidget::itemSelectionChanged, this, [this] {
      if (m_quiet == 0) m_owner->OnSelChange();
    });
    // Qt sends this signal for other changes to an entry too, so lists without check boxes report
    // nothing.
    connect(this, &QListWidget::itemChanged, this, [this](QListWidgetItem*) {
      if (m_quiet == 0 && m_owner->m_style.checkBoxes) m_owner->OnCheckChange();
    });
  }

  // Tab is caught here because QWidget::event would use it to move the focus before keyPressEvent
  // saw it.
  bool event(QEvent* e) override {
    // Tab goes to the window's key handler, never to Qt's focus chain.
    if (e->type() == QEvent::KeyPress && detail::IsTabKey(e)) {
      KeyToOwner(e);
      return true;
    }
    return QListWidget::event(e);
  }
  // The list acts first, so the owner's key handler already sees the new selection.
  void keyPressEvent(QKeyEvent* e) override {
    QListWidget::keyPressEvent(e);
    KeyToOwner(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QListWidget::mouseDoubleClickEvent(e);
    if (m_owner) {
      // The event's position is relative to the viewport, while the owner expects coordinates of
      // its own window.
      QPoint p = viewport()->mapTo(detail::WidgetOf(m_owner), e->position().toPoint());
      m_owner->OnLButtonDblClk(detail::MouseFlagsFromEvent(e), FromQ(p));
    }
  }
  void focusInEvent(QFocusEvent* e) override {
    QListWidget::focusInEvent(e);
    if (m_owner) m_owner->OnSetFocus();
  }
  // The owner may have gone while the list handled the key, hence the check. Each event is
  // reported with a repeat count of 1.
  void KeyToOwner(const QEvent* e) {
    if (!m_owner) return;
    const detail::KeyInfo k = detail::KeyInfoFromEvent(e);
    if (k.system) m_owner->OnSysKeyDown(k.vk, 1, k.flags);
    else m_owner->OnKeyDown(k.vk, 1, k.flags);
  }

  // Cleared when the window object goes (the control itself is deleted later).
  ListBox* m_owner;
  int m_quiet = 0;  // programmatic changes notify nothing
};

namespace {
// A counter instead of a flag lets guards nest: when an inner one ends, 2 becomes 1 and signals
// stay silent. The control has to outlive the guard.
struct Quiet {
  explicit Quiet(ListBox::ControlImpl* c) : c(c) { ++c->m_quiet; }
  ~Quiet() { --c->m_quiet; }
  ListBox::ControlImpl* c;
};
}  // namespace

ListBox::ListBox() = default;

// OnDestroy leaves m_control null, so the control is retired here only if that did not run, and
// never twice.
ListBox::~ListBox() {
  if (m_control) {
    m_control->m_owner = nullptr;
    detail::RetireControl(m_control);
  }
}

bool ListBox::Create(Window* parent, const Rect& rect, int controlId, const ListBoxStyle& style) {
  // Kept for later calls: InsertString and SetCheck read the check box and direction settings from
  // it.
  m_style = style;
  if (!CreateChild(parent, rect, controlId, WS_Visible)) return false;
  QWidget* host = detail::WidgetOf(this);
  m_control = new ControlImpl(this, host);
  ControlImpl& c = *m_control;
  detail::EmbedControl(host, &c);
  // Extended selection works with Ctrl and Shift; a plain click still selects just one entry.
  c.setSelectionMode(style.multipleSelection ? QAbstractItemView::ExtendedSelection
                                             : QAbstractItemView::SingleSelection);
  c.setVerticalScrollBarPolicy(style.verticalScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  c.setHorizontalScrollBarPolicy(style.horizontalScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  switch (style.border) {
    case 0: c.setFrameStyle(QFrame::NoFrame); break;
    case 1: c.setFrameStyle(QFrame::Box | QFrame::Plain); c.setLineWidth(1); break;
    // Any border value other than 0 and 1 gives the sunken frame.
    default: c.setFrameStyle(QFrame::StyledPanel | QFrame::Sunken); break;
  }
  if (style.rightToLeft) c.setLayoutDirection(Qt::RightToLeft);
  if (style.disabled) EnableWindow(false);
  return true;
}

void ListBox::OnDestroy() {
  if (m_control) {
    m_control->m_owner = nullptr;
    detail::RetireControl(m_control);
    m_control = nullptr;
  }
}

// The list always covers the host from its top left corner.
void ListBox::OnSize(UINT, int cx, int cy) {
  if (m_control) m_control->setGeometry(0, 0, cx, cy);
}

void ListBox::ResetContent() {
  if (!m_control) return;
  // Clearing a list with a selection would otherwise report a selection change.
  Quiet q(m_control);
  m_control->clear();
  m_extent = 0;
}

int ListBox::AddString(const std::string& text) { return InsertString(-1, text); }

// An index outside 0..count appends: in a list of 3, both -1 and 7 insert at 3. The place used is
// returned, or -1 without a control.
int ListBox::InsertString(int index, const std::string& text) {
  if (!m_control) return -1;
  const int count = m_control->count();
  if (index < 0 || index > count) index = count;
  Quiet q(m_control);
  // Flags, check state and alignment are set before the entry joins the list, so they raise no
  // itemChanged. From insertItem on, the list owns it.
  auto* item = new QListWidgetItem(ToQ(text));
  if (m_style.checkBoxes) {
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // Qt draws a check box only for an entry that has a check state, so the flag alone would show
    // none.
    item->setCheckState(Qt::Unchecked);
  }
  if (m_style.rightToLeft) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  m_control->insertItem(index, item);
  return index;
}

int ListBox::GetCount() const { return m_control ? m_control->count() : 0; }

// Qt gives a null item for an index out of range, so a bad index reads as empty text, the same as
// an empty entry.
std::string ListBox::GetText(int index) const {
  QListWidgetItem* item = m_control ? m_control->item(index) : nullptr;
  return item ? FromQ(item->text()) : std::string();
}

// State 1 is checked, 2 is partly checked and any other value unchecked. Lists without check boxes
// ignore the call.
void ListBox::SetCheck(int index, int state) {
  QListWidgetItem* item = m_control ? m_control->item(index) : nullptr;
  if (!item || !m_style.checkBoxes) return;
  Quiet q(m_control);
  if (state == 2) item->setFlags(item->flags() | Qt::ItemIsAutoTristate);
  item->setCheckState(state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

int ListBox::GetCheck(int index) const {
  QListWidgetItem* item = m_control ? m_control->item(index) : nullptr;
  if (!item || !m_style.checkBoxes) return 0;
  switch (item->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
  }
}

// Changes only the selection, not the current row from which the keyboard moves.
void ListBox::SetSel(int index, bool selected) {
  QListWidgetItem* item = m_control ? m_control->item(index) : nullptr;
  if (!item) return;
  Quiet q(m_control);
  item->setSelected(selected);
}

bool ListBox::GetSel(int index) const {
  QListWidgetItem* item = m_control ? m_control->item(index) : nullptr;
  return item && item->isSelected();
}

void ListBox::SetCurSel(int index) {
  if (!m_control) return;
  Quiet q(m_control);
  // An index out of range, usually -1, removes both the selection and the current row; clearing
  // the selection alone would leave the keyboard's starting point behind.
  if (index < 0 || index >= m_control->count()) {
    m_control->clearSelection();
    m_control->setCurrentRow(-1);
    return;
  }
  // Any other selected entries are dropped, in a multiple selection list too.
  m_control->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
}

int ListBox::GetCurSel() const {
  if (!m_control) return -1;
  // Reads the selection and not the current row, which can exist without being selected. With
  // several selected entries, the one Qt lists first is returned, not necessarily the topmost.
  const auto selected = m_control->selectedItems();
  return selected.isEmpty() ? -1 : m_control->row(selected.front());
}

int ListBox::GetTopIndex() const {
  if (!m_control || m_control->count() == 0) return 0;
  // Asks which entry lies just inside the viewport's top left corner; if none is there, 0 is
  // returned.
  QListWidgetItem* item = m_control->itemAt(QPoint(2, 2));
  return item ? m_control->row(item) : 0;
}

// Near the end the scroll range runs out, so the entry may come to rest below the top.
void ListBox::SetTopIndex(int index) {
  QListWidgetItem* item = m_control ? m_control->item(index) : nullptr;
  if (item) m_control->scrollToItem(item, QAbstractItemView::PositionAtTop);
}

// Qt repaints by itself when updates are turned on again.
void ListBox::SetRedraw(bool on) {
  if (m_control) m_control->setUpdatesEnabled(on);
}

void ListBox::SetHorizontalExtent(int width) {
  m_extent = width;
  // Qt sizes the scroll range from the entries; the extent only widens it.
  if (m_control) m_control->horizontalScrollBar()->setMinimum(0);
}

// Measures in the list's present font, so a new font has to be set first. The check box is not
// included; GetCheckGlyphWidth gives its width.
int ListBox::GetTextWidth(const std::string& text) const {
  if (!m_control) return 0;
  return QFontMetrics(m_control->font()).horizontalAdvance(ToQ(text));
}

int ListBox::GetCheckGlyphWidth() const {
  if (!m_control) return 0;
  return m_control->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, m_control);
}

void ListBox::SetColors(COLORREF text, COLORREF background) {
  if (!m_control) return;
  QPalette p = m_control->palette();
  // Active and inactive get the same colours, so the selection looks alike with and without the
  // focus.
  for (auto group : {QPalette::Active, QPalette::Inactive}) {
    p.setColor(group, QPalette::Text, detail::ToQColor(text));
    p.setColor(group, QPalette::Base, detail::ToQColor(background));
    p.setColor(group, QPalette::Highlight, detail::ToQColor(GetSysColor(COLOR_HIGHLIGHT)));
    p.setColor(group, QPalette::HighlightedText, detail::ToQColor(GetSysColor(COLOR_HIGHLIGHTTEXT)));
  }
  // Entries of a disabled list are drawn grey on the list's own background.
  p.setColor(QPalette::Disabled, QPalette::Text, QColor(0x80, 0x80, 0x80));
  p.setColor(QPalette::Disabled, QPalette::Base, detail::ToQColor(background));
  m_control->setPalette(p);
  m_control->viewport()->setAutoFillBackground(true);
}

void ListBox::SetListFont(const Font& font) {
  if (m_control) m_control->setFont(detail::ToQFont(font));
}

// Gives (-1,-1) when there is no such entry or it has no area. The centre is mapped from the
// viewport to the owner's window, and for an entry scrolled out of sight it can lie outside the
// visible part.
Point ListBox::GetEntryCenter(int index) const {
  QListWidgetItem* item = m_control ? m_control->item(index) : nullptr;
  if (!item) return {-1, -1};
  QRect r = m_control->visualItemRect(item);
  if (r.isEmpty()) return {-1, -1};
  return FromQ(m_control->viewport()->mapTo(detail::WidgetOf(this), r.center()));
}

Point ListBox::GetCheckCenter(int index) const {
  QListWidgetItem* item = m_control ? m_control->item(index) : nullptr;
  if (!item) return {-1, -1};
  QRect r = m_control->visualItemRect(item);
  if (r.isEmpty()) return {-1, -1};
  // The style decides where the check box sits, so it is asked with an option describing this
  // entry's rectangle.
  QStyleOptionViewItem option;
  option.initFrom(m_control);
  option.rect = r;
  // Without this feature the style reserves no place for a check box.
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  QRect check = m_control->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, m_control);
  return FromQ(m_control->viewport()->mapTo(detail::WidgetOf(this), check.center()));
}

}  // namespace ui
