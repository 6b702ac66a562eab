// The list control on a QListView over a model of its own: the entries are kept as plain
// values (text, check state), without an item object per entry. The view fills the window's
// own widget, which hands it the focus; input reaches the window's handlers after the list's
// own handling, as the system's list box does: keys (Tab never moves the focus by itself),
// double clicks and focus.

#include "platform/ui/controls/listbox.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>
#include <QTimer>

#include <functional>
#include <vector>

#include "platform/ui/paint/dc.h"
#include "platform/ui/app/keys.h"
#include "platform/ui/qt/control_support.h"
#include "platform/ui/qt/internal.h"

namespace ui {

using detail::FromQ;
using detail::ToQ;

namespace {

struct Entry {
  QString text;
  int check = 0;  // 0 unchecked, 1 checked, 2 indeterminate
};

// The entries. Those added at the end are announced to the view a batch at a time, at the
// next call that needs the view or when the event loop runs: a script that fills a long list
// costs a few model insertions instead of one per entry.
class EntryModel : public QAbstractListModel {
 public:
  static constexpr size_t kBatch = 1024;

  explicit EntryModel(const ListBoxStyle& style, QObject* parent) : QAbstractListModel(parent), m_style(style) {}

  int rowCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : m_shown; }
  QVariant data(const QModelIndex& index, int role) const override {
    const Entry* e = At(index);
    if (e == nullptr) return {};
    switch (role) {
      case Qt::DisplayRole:
      case Qt::EditRole: return e->text;
      case Qt::CheckStateRole:
        if (!m_style.checkBoxes) return {};
        return static_cast<int>(CheckStateOf(e->check));
      case Qt::TextAlignmentRole:
        if (!m_style.rightToLeft) return {};
        return static_cast<int>(Qt::AlignRight | Qt::AlignVCenter);
      default: return {};
    }
  }
  Qt::ItemFlags flags(const QModelIndex& index) const override {
    if (At(index) == nullptr) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsSelectable | Qt::ItemIsEnabled;
    if (m_style.checkBoxes) f |= Qt::ItemIsUserCheckable;
    return f;
  }
  // The user's check box clicks come here.
  bool setData(const QModelIndex& index, const QVariant& value, int role) override {
    if (role != Qt::CheckStateRole || !m_style.checkBoxes || At(index) == nullptr) return false;
    const int state = value.toInt();
    SetCheck(index.row(), state == Qt::Checked ? 1 : state == Qt::PartiallyChecked ? 2 : 0);
    if (onUserCheck) onUserCheck();
    return true;
  }

  int Count() const { return static_cast<int>(m_entries.size()); }
  const Entry* Get(int row) const {
    return row >= 0 && row < Count() ? &m_entries[static_cast<size_t>(row)] : nullptr;
  }
  void Clear() {
    beginResetModel();
    m_entries.clear();
    m_shown = 0;
    endResetModel();
  }
  void Append(QString text) {
    if (m_shown == Count()) QTimer::singleShot(0, this, [this] { Announce(); });
    m_entries.push_back({std::move(text), 0});
    if (static_cast<size_t>(Count() - m_shown) >= kBatch) Announce();
  }
  void Insert(int row, QString text) {
    Announce();
    beginInsertRows(QModelIndex(), row, row);
    m_entries.insert(m_entries.begin() + row, Entry{std::move(text), 0});
    ++m_shown;
    endInsertRows();
  }
  void SetCheck(int row, int state) {
    m_entries[static_cast<size_t>(row)].check = state;
    if (row < m_shown) {
      const QModelIndex i = index(row);
      emit dataChanged(i, i, {Qt::CheckStateRole});
    }
  }
  // Tells the view of the entries added since the last time.
  void Announce() {
    if (m_shown == Count() || m_announcing) return;
    m_announcing = true;
    beginInsertRows(QModelIndex(), m_shown, Count() - 1);
    m_shown = Count();
    endInsertRows();
    m_announcing = false;
  }

  std::function<void()> onUserCheck;

 private:
  static Qt::CheckState CheckStateOf(int state) {
    return state == 1 ? Qt::Checked : state == 2 ? Qt::PartiallyChecked : Qt::Unchecked;
  }
  const Entry* At(const QModelIndex& index) const {
    return index.isValid() && index.row() < m_shown ? Get(index.row()) : nullptr;
  }

  const ListBoxStyle m_style;  // a copy: the control may outlive its window object
  std::vector<Entry> m_entries;
  int m_shown = 0;  // entries the view knows of
  bool m_announcing = false;
};

}  // namespace

struct ListBox::ControlImpl : QListView {
  ControlImpl(ListBox* owner, QWidget* parent) : QListView(parent), m_owner(owner), m_model(owner->m_style, nullptr) {
    setTabKeyNavigation(false);
    setUniformItemSizes(true);
    setModel(&m_model);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
      if (m_quiet == 0 && m_owner) m_owner->OnSelChange();
    });
    m_model.onUserCheck = [this] {
      if (m_quiet == 0 && m_owner) m_owner->OnCheckChange();
    };
  }

  bool event(QEvent* e) override {
    m_model.Announce();  // whatever comes sees every entry
    // Tab goes to the window's key handler, never to Qt's focus chain.
    if (e->type() == QEvent::KeyPress && detail::IsTabKey(e)) {
      KeyToOwner(e);
      return true;
    }
    return QListView::event(e);
  }
  bool viewportEvent(QEvent* e) override {
    m_model.Announce();  // painting and the mouse too
    return QListView::viewportEvent(e);
  }
  void keyPressEvent(QKeyEvent* e) override {
    QListView::keyPressEvent(e);
    KeyToOwner(e);
  }
  void mouseDoubleClickEvent(QMouseEvent* e) override {
    QListView::mouseDoubleClickEvent(e);
    if (m_owner) {
      QPoint p = viewport()->mapTo(detail::WidgetOf(m_owner), e->position().toPoint());
      m_owner->OnLButtonDblClk(detail::MouseFlagsFromEvent(e), FromQ(p));
    }
  }
  void focusInEvent(QFocusEvent* e) override {
    QListView::focusInEvent(e);
    if (m_owner) m_owner->OnSetFocus();
  }
  void KeyToOwner(const QEvent* e) {
    if (!m_owner) return;
    const detail::KeyInfo k = detail::KeyInfoFromEvent(e);
    if (k.system) m_owner->OnSysKeyDown(k.vk, 1, k.flags);
    else m_owner->OnKeyDown(k.vk, 1, k.flags);
  }
  // The model index of a shown entry (entries waiting are announced first).
  QModelIndex Row(int row) {
    m_model.Announce();
    return row >= 0 && row < m_model.Count() ? m_model.index(row) : QModelIndex();
  }

  // Cleared when the window object goes (the control itself is deleted later).
  ListBox* m_owner;
  // Without a parent: a child would be announced to event() before it is built.
  EntryModel m_model;
  int m_quiet = 0;  // programmatic changes notify nothing
};

namespace {
struct Quiet {
  explicit Quiet(ListBox::ControlImpl* c) : c(c) { ++c->m_quiet; }
  ~Quiet() { --c->m_quiet; }
  ListBox::ControlImpl* c;
};
}  // namespace

ListBox::ListBox() = default;

ListBox::~ListBox() {
  if (m_control) {
    m_control->m_owner = nullptr;
    detail::RetireControl(m_control);
  }
}

bool ListBox::Create(Window* parent, const Rect& rect, int controlId, const ListBoxStyle& style) {
  m_style = style;
  if (!CreateChild(parent, rect, controlId, WS_Visible)) return false;
  QWidget* host = detail::WidgetOf(this);
  m_control = new ControlImpl(this, host);
  ControlImpl& c = *m_control;
  detail::EmbedControl(host, &c);
  c.setSelectionMode(style.multipleSelection ? QAbstractItemView::ExtendedSelection
                                             : QAbstractItemView::SingleSelection);
  c.setVerticalScrollBarPolicy(style.verticalScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  c.setHorizontalScrollBarPolicy(style.horizontalScroll ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  switch (style.border) {
    case 0: c.setFrameStyle(QFrame::NoFrame); break;
    case 1: c.setFrameStyle(QFrame::Box | QFrame::Plain); c.setLineWidth(1); break;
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

void ListBox::OnSize(UINT, int cx, int cy) {
  if (m_control) m_control->setGeometry(0, 0, cx, cy);
}

void ListBox::ResetContent() {
  if (!m_control) return;
  Quiet q(m_control);
  m_control->m_model.Clear();
  m_extent = 0;
}

int ListBox::AddString(const std::string& text) { return InsertString(-1, text); }

int ListBox::InsertString(int index, const std::string& text) {
  if (!m_control) return -1;
  const int count = GetCount();
  if (index < 0 || index > count) index = count;
  Quiet q(m_control);
  if (index == count) m_control->m_model.Append(ToQ(text));
  else m_control->m_model.Insert(index, ToQ(text));
  return index;
}

int ListBox::GetCount() const { return m_control ? m_control->m_model.Count() : 0; }

std::string ListBox::GetText(int index) const {
  const Entry* e = m_control ? m_control->m_model.Get(index) : nullptr;
  return e ? FromQ(e->text) : std::string();
}

void ListBox::SetCheck(int index, int state) {
  if (!m_control || !m_style.checkBoxes || m_control->m_model.Get(index) == nullptr) return;
  Quiet q(m_control);
  m_control->m_model.SetCheck(index, state == 1 || state == 2 ? state : 0);
}

int ListBox::GetCheck(int index) const {
  const Entry* e = m_control && m_style.checkBoxes ? m_control->m_model.Get(index) : nullptr;
  return e ? e->check : 0;
}

void ListBox::SetSel(int index, bool selected) {
  if (!m_control) return;
  const QModelIndex i = m_control->Row(index);
  if (!i.isValid()) return;
  Quiet q(m_control);
  m_control->selectionModel()->select(i, selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect);
}

bool ListBox::GetSel(int index) const {
  if (!m_control) return false;
  const QModelIndex i = m_control->Row(index);
  return i.isValid() && m_control->selectionModel()->isSelected(i);
}

void ListBox::SetCurSel(int index) {
  if (!m_control) return;
  Quiet q(m_control);
  const QModelIndex i = m_control->Row(index);
  if (!i.isValid()) {
    m_control->clearSelection();
    m_control->selectionModel()->clearCurrentIndex();
    return;
  }
  m_control->selectionModel()->setCurrentIndex(i, QItemSelectionModel::ClearAndSelect);
}

int ListBox::GetCurSel() const {
  if (!m_control) return -1;
  m_control->m_model.Announce();
  const QModelIndexList selected = m_control->selectionModel()->selectedIndexes();
  return selected.isEmpty() ? -1 : selected.front().row();
}

int ListBox::GetTopIndex() const {
  if (!m_control || GetCount() == 0) return 0;
  m_control->m_model.Announce();
  const QModelIndex i = m_control->indexAt(QPoint(2, 2));
  return i.isValid() ? i.row() : 0;
}

void ListBox::SetTopIndex(int index) {
  if (!m_control) return;
  const QModelIndex i = m_control->Row(index);
  if (i.isValid()) m_control->scrollTo(i, QAbstractItemView::PositionAtTop);
}

void ListBox::SetRedraw(bool on) {
  if (m_control) m_control->setUpdatesEnabled(on);
}

void ListBox::SetHorizontalExtent(int width) {
  m_extent = width;
  // Qt sizes the scroll range from the entries; the extent only widens it.
  if (m_control) m_control->horizontalScrollBar()->setMinimum(0);
}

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

Point ListBox::GetEntryCenter(int index) const {
  const QModelIndex item = m_control ? m_control->Row(index) : QModelIndex();
  if (!item.isValid()) return {-1, -1};
  QRect r = m_control->visualRect(item);
  if (r.isEmpty()) return {-1, -1};
  return FromQ(m_control->viewport()->mapTo(detail::WidgetOf(this), r.center()));
}

Point ListBox::GetCheckCenter(int index) const {
  const QModelIndex item = m_control ? m_control->Row(index) : QModelIndex();
  if (!item.isValid()) return {-1, -1};
  QRect r = m_control->visualRect(item);
  if (r.isEmpty()) return {-1, -1};
  QStyleOptionViewItem option;
  option.initFrom(m_control);
  option.rect = r;
  option.features |= QStyleOptionViewItem::HasCheckIndicator;
  QRect check = m_control->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, m_control);
  return FromQ(m_control->viewport()->mapTo(detail::WidgetOf(this), check.center()));
}

}  // namespace ui
