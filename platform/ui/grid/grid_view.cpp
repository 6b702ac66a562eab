// The grid control's Qt side: layout by whole rows and columns, painting, the mouse and the
// keyboard, the in-place editor, title tips and drag and drop. Owner calls may destroy the
// window object: after each one the code checks that the owner is still there before it goes
// on, and touches only the Qt object (which is deleted later) otherwise.

#include "platform/ui/grid/grid_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <limits>

#include "platform/ui/paint/dc.h"
#include "platform/ui/qt/internal.h"

namespace ui {

using grid::CellId;
using grid::CellRange;
using grid::detail::Band;

namespace {

// Turns the shared grid model into a scrolling viewport whose scroll bars count whole rows and
// columns instead of pixels. RowBands and ColBands derive positions from the scroll values and the
// model's current sizes on every call, and painting, hit testing and cell rectangles all read
// them, so what is drawn and what is clicked agree. The scroll ranges are stored in the bars, so
// UpdateScrollBars has to run again when counts or sizes change. Scrolling closes the editor and
// the tip, which sit at fixed pixel places. Pixel sums are kept in 64 bits and cut to 0..2^30 here
// before they become int.
int ClampInt(std::int64_t v) { return static_cast<int>(std::clamp<std::int64_t>(v, 0, 1 << 30)); }

}  // namespace

// ---- title tip ----

namespace grid::detail {

// The window takes neither input nor focus, so the mouse and keyboard keep working on the grid
// beneath it.
TitleTip::TitleTip(QWidget* owner)
    : QWidget(owner, Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowTransparentForInput |
                         Qt::WindowDoesNotAcceptFocus) {
  setAttribute(Qt::WA_ShowWithoutActivating);
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Texts and colours are stored first because paintEvent reads them. The geometry is set before
// show so the tip does not flash at its former place, and the final update covers a tip that was
// already visible and only changed its content.
void TitleTip::Show(const QString& text, const QFont& font, const QColor& back, const QColor& ink,
                    const QRect& global) {
  m_text = text;
  m_back = back;
  m_ink = ink;
  setFont(font);
  setGeometry(global);
  show();
  raise();
  update();
}

void TitleTip::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), m_back);
  p.setPen(m_ink);
  // Qt draws a one pixel outline one pixel wider and taller than the rectangle given, so the right
  // and bottom edges are pulled in to stay inside the window.
  p.drawRect(rect().adjusted(0, 0, -1, -1));
  p.drawText(rect().adjusted(kMarginX, kMarginY, -kMarginX, -kMarginY), Qt::AlignLeft | Qt::AlignVCenter,
             m_text);
}

}  // namespace grid::detail

// ---- construction and layout ----

GridCtrl::ControlImpl::ControlImpl(GridCtrl* owner, std::shared_ptr<grid::Model> model,
                                   std::shared_ptr<grid::detail::Fonts> fonts, QWidget* parent)
    : QAbstractScrollArea(parent), m_owner(owner), m_model(std::move(model)), m_fonts(std::move(fonts)) {
  setFrameStyle(QFrame::NoFrame);
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt reports mouse moves only while a button is held.
  viewport()->setMouseTracking(true);
  viewport()->setAcceptDrops(true);
  // One step is one row or one column, since the bars hold counts.
  verticalScrollBar()->setSingleStep(1);
  horizontalScrollBar()->setSingleStep(1);
  // The tip is a child of this widget, so Qt deletes it together with the control.
  m_tip = new grid::detail::TitleTip(this);
  m_tip->hide();
}

GridCtrl::ControlImpl::~ControlImpl() = default;

// The scroll value counts rows past the fixed ones: with 2 fixed rows and value 5 the first is row
// 7. The minimum covers a bar that still holds an old value after rows were removed; the result
// then equals the row count and loops starting there do nothing.
int GridCtrl::ControlImpl::FirstRow() const {
  return std::min(m_model->GetFixedRowCount() + verticalScrollBar()->value(), m_model->GetRowCount());
}

int GridCtrl::ControlImpl::FirstCol() const {
  return std::min(m_model->GetFixedColumnCount() + horizontalScrollBar()->value(), m_model->GetColumnCount());
}

// Fixed rows start at pixel 0 and the scrolled ones follow directly. A band is added while its top
// lies before `extent`, so the last may reach past it: extent 50 with heights of 20 gives bands at
// 0, 20 and 40. Fixed rows that fill the extent leave no room for others.
std::vector<Band> GridCtrl::ControlImpl::RowBands(int extent) const {
  const grid::Model& m = *m_model;
  std::vector<Band> out;
  std::int64_t pos = 0;
  for (int r = 0; r < m.GetFixedRowCount() && pos < extent; ++r) {
    out.push_back({r, ClampInt(pos), grid::detail::BandSize(m.GetRowHeight(r))});
    pos += out.back().size;
  }
  for (int r = FirstRow(); r < m.GetRowCount() && pos < extent; ++r) {
    out.push_back({r, ClampInt(pos), grid::detail::BandSize(m.GetRowHeight(r))});
    pos += out.back().size;
  }
  return out;
}

// The same walk as RowBands, across the columns.
std::vector<Band> GridCtrl::ControlImpl::ColBands(int extent) const {
  const grid::Model& m = *m_model;
  std::vector<Band> out;
  std::int64_t pos = 0;
  for (int c = 0; c < m.GetFixedColumnCount() && pos < extent; ++c) {
    out.push_back({c, ClampInt(pos), grid::detail::BandSize(m.GetColumnWidth(c))});
    pos += out.back().size;
  }
  for (int c = FirstCol(); c < m.GetColumnCount() && pos < extent; ++c) {
    out.push_back({c, ClampInt(pos), grid::detail::BandSize(m.GetColumnWidth(c))});
    pos += out.back().size;
  }
  return out;
}

// Adding stops once the sum reaches 2^30, which bounds the sum before ClampInt cuts it.
int GridCtrl::ControlImpl::FixedHeight() const {
  std::int64_t h = 0;
  for (int r = 0; r < m_model->GetFixedRowCount() && h < (1 << 30); ++r)
    h += grid::detail::BandSize(m_model->GetRowHeight(r));
  return ClampInt(h);
}

int GridCtrl::ControlImpl::FixedWidth() const {
  std::int64_t w = 0;
  for (int c = 0; c < m_model->GetFixedColumnCount() && w < (1 << 30); ++c)
    w += grid::detail::BandSize(m_model->GetColumnWidth(c));
  return ClampInt(w);
}

namespace {

// How many of the last bands fit into `room` (at least one when there is any).
template <typename SizeOf>
int FittingAtEnd(int first, int count, int room, SizeOf sizeOf) {
  // Counts backwards from the last band. With room 50 and sizes of 20 it takes two, since a third
  // would need 60. A single band of 90 still counts as one, so the last row or column can be
  // scrolled to even when it is larger than the room or the room is negative.
  std::int64_t used = 0;
  int fit = 0;
  for (int i = count - 1; i >= first; --i) {
    const int s = sizeOf(i);
    if (used + s > room && fit > 0) break;
    used += s;
    ++fit;
  }
  return fit;
}

}  // namespace

// The maximum is the scroll value at which the last rows just fill the room: 100 scrolled rows of
// which the last 20 fit give 0..80. The page step is the number of scrolled bands now on show, at
// least 1 so that paging still moves.
void GridCtrl::ControlImpl::UpdateScrollBars() {
  const grid::Model& m = *m_model;
  const int fr = m.GetFixedRowCount(), fc = m.GetFixedColumnCount();
  const int rows = std::max(m.GetRowCount() - fr, 0);
  const int cols = std::max(m.GetColumnCount() - fc, 0);
  const int roomY = viewport()->height() - FixedHeight();
  const int roomX = viewport()->width() - FixedWidth();
  const int fitY = FittingAtEnd(fr, m.GetRowCount(), roomY, [&](int r) { return m.GetRowHeight(r); });
  const int fitX = FittingAtEnd(fc, m.GetColumnCount(), roomX, [&](int c) { return m.GetColumnWidth(c); });
  verticalScrollBar()->setRange(0, std::max(rows - fitY, 0));
  verticalScrollBar()->setPageStep(std::max(static_cast<int>(RowBands(viewport()->height()).size()) - fr, 1));
  horizontalScrollBar()->setRange(0, std::max(cols - fitX, 0));
  horizontalScrollBar()->setPageStep(
      std::max(static_cast<int>(ColBands(viewport()->width()).size()) - fc, 1));
}

// The rectangle is not cut at the viewport, so a partly shown cell reaches beyond it;
// EnsureVisible relies on this to see that the far edge is still outside.
QRect GridCtrl::ControlImpl::CellRect(int row, int col) const {
  if (!m_model->IsValid(row, col)) return {};
  const std::vector<Band> rows = RowBands(viewport()->height());
  const std::vector<Band> cols = ColBands(viewport()->width());
  auto rb = std::find_if(rows.begin(), rows.end(), [&](const Band& b) { return b.index == row; });
  auto cb = std::find_if(cols.begin(), cols.end(), [&](const Band& b) { return b.index == col; });
  if (rb == rows.end() || cb == cols.end()) return {};
  return QRect(cb->pos, rb->pos, cb->size, rb->size);
}

// Bands are built only as far as the point: for y = 45 and heights of 20 the extent is 46, and the
// band at 40 matches. A hit in just one direction counts as no cell.
CellId GridCtrl::ControlImpl::CellAt(QPoint p) const {
  if (p.x() < 0 || p.y() < 0) return {};
  CellId id;
  for (const Band& b : RowBands(p.y() + 1))
    if (p.y() >= b.pos && p.y() < b.pos + b.size) id.row = b.index;
  for (const Band& b : ColBands(p.x() + 1))
    if (p.x() >= b.pos && p.x() < b.pos + b.size) id.col = b.index;
  return id.row >= 0 && id.col >= 0 ? id : CellId{};
}

// Row and column are clamped to the grid, and fixed ones need no scrolling. While drawing is off
// nothing is scrolled. Each setValue that changes a bar runs scrollContentsBy, which ends an open
// edit.
void GridCtrl::ControlImpl::EnsureVisible(int row, int col) {
  const grid::Model& m = *m_model;
  if (m.GetRowCount() == 0 || m.GetColumnCount() == 0 || !m_drawing) return;
  row = std::clamp(row, 0, m.GetRowCount() - 1);
  col = std::clamp(col, 0, m.GetColumnCount() - 1);
  QScrollBar* h = horizontalScrollBar();
  if (col >= m.GetFixedColumnCount()) {
    // Brings a column left of the shown ones to the front: with 1 fixed column, column 4 needs
    // value 3.
    if (col < FirstCol()) h->setValue(col - m.GetFixedColumnCount());
    // Line by line until the cell's right edge is inside, or nothing more scrolls.
    for (;;) {
      // Only the column's place matters here, so any shown row serves to get a rectangle; row 0
      // stands in when no scrolled row exists.
      const QRect r = CellRect(FirstRow() < m.GetRowCount() ? FirstRow() : 0, col);
      if ((!r.isEmpty() && r.right() < viewport()->width()) || h->value() >= h->maximum()) break;
      if (r.isEmpty() && col < FirstCol()) break;
      h->setValue(h->value() + 1);
    }
  }
  QScrollBar* v = verticalScrollBar();
  if (row >= m.GetFixedRowCount()) {
    if (row < FirstRow()) v->setValue(row - m.GetFixedRowCount());
    for (;;) {
      const QRect r = CellRect(row, FirstCol() < m.GetColumnCount() ? FirstCol() : 0);
      if ((!r.isEmpty() && r.bottom() < viewport()->height()) || v->value() >= v->maximum()) break;
      if (r.isEmpty() && row < FirstRow()) break;
      v->setValue(v->value() + 1);
    }
  }
}

// A request made while drawing is off is dropped, not remembered, so turning drawing on again
// needs an update of its own.
void GridCtrl::ControlImpl::Update(const QRect* r) {
  if (!m_drawing) return;
  if (r)
    viewport()->update(*r);
  else
    viewport()->update();
}

// Paints before returning, where Update only queues.
bool GridCtrl::ControlImpl::PaintNow(const QRect& r) {
  if (!m_drawing || r.isEmpty()) return false;
  viewport()->repaint(r);
  return true;
}

void GridCtrl::ControlImpl::paintEvent(QPaintEvent* e) {
  QPainter p(viewport());
  grid::detail::PaintInput in;
  in.model = m_model.get();
  in.fonts = m_fonts.get();
  in.rows = RowBands(viewport()->height());
  in.cols = ColBands(viewport()->width());
  in.area = e->rect();
  // Names the cell under the editor to the painter; without an editor it is the default cell.
  in.editing = m_editor ? m_editCell : CellId{};
  in.images = &m_images;
  grid::detail::PaintGrid(p, in);
}

void GridCtrl::ControlImpl::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  UpdateScrollBars();
}

// The base class's scrolling is not used: fixed bands stay in place while the others move, so the
// whole viewport is repainted. An open editor would stay over the wrong cell, so its text is
// accepted first.
void GridCtrl::ControlImpl::scrollContentsBy(int, int) {
  HideTitleTip();
  if (m_editor) EndEdit(true);
  Update();
}

// ---- editing ----

bool GridCtrl::ControlImpl::BeginEdit(int row, int col, char32_t typed) {
  grid::Model& m = *m_model;
  // Fixed and read-only cells are refused before an edit already open elsewhere is disturbed.
  if (!m.IsValid(row, col) || m.IsFixed(row, col) || !m.IsCellEditable(row, col) || !m_owner) return false;
  if (m_editor) {
    EndEdit(true);
    if (!Alive()) return false;
  }
  HideTitleTip();
  // Scrolling has to come before the editor exists, because scrollContentsBy would close it again.
  EnsureVisible(row, col);
  if (!m_owner->OnBeginEdit(row, col) || !Alive()) return false;
  // The owner's handler may have removed rows or columns, so the cell is checked again and its
  // rectangle is taken only afterwards.
  if (!m.IsValid(row, col)) return false;
  const QRect r = CellRect(row, col);
  if (r.isEmpty()) return false;
  auto* editor = new QLineEdit(viewport());
  editor->setFrame(false);
  // QLineEdit otherwise cuts text at 32767 characters.
  editor->setMaxLength(std::numeric_limits<int>::max());
  editor->setFont(m_fonts->Get(m.GetItemFont(row, col)).font);
  // One pixel stays free at the right and bottom: a cell of 80 by 20 gets an editor of 79 by 19.
  editor->setGeometry(r.adjusted(0, 0, -1, -1));
  editor->setAlignment(static_cast<Qt::Alignment>(grid::detail::AlignmentOf(m.GetItemFormat(row, col)) &
                                                  (Qt::AlignHorizontal_Mask | Qt::AlignVertical_Mask)));
  m_editOriginal = m.GetItemText(row, col);
  if (typed != 0) {
    editor->setText(QString::fromUcs4(&typed, 1));
    // setText clears the modified flag. Without setting it again, EndEdit would take the typed
    // character for an untouched cell and hand back the old text.
    editor->setModified(true);
  } else {
    editor->setText(detail::ToQ(m_editOriginal));
    editor->selectAll();
  }
  editor->installEventFilter(this);
  m_editor = editor;
  m_editCell = {row, col};
  editor->show();
  editor->setFocus();
  Update();
  return true;
}

// Closes the editor first and tells the owner last, so a handler that starts another edit finds
// none open.
void GridCtrl::ControlImpl::EndEdit(bool accept) {
  if (!m_editor) return;
  QLineEdit* editor = m_editor;
  // Cleared before hide and setFocus, whose focus events could lead back here; a nested call then
  // returns at once.
  m_editor = nullptr;
  const CellId cell = std::exchange(m_editCell, CellId{});
  // Untouched, the cell's own bytes go back (the editor shows them as text, which need not
  // give the same bytes back).
  const std::string text = editor->isModified() ? detail::FromQ(editor->text()) : std::move(m_editOriginal);
  m_editOriginal.clear();
  const bool hadFocus = editor->hasFocus();
  editor->removeEventFilter(this);
  editor->hide();
  // Deletion waits for the event loop, as this may run inside one of the editor's own events.
  editor->deleteLater();
  if (hadFocus) setFocus();
  Update();
  if (!accept || !m_owner) return;
  // The owner can refuse the text by returning false, and the cell then keeps its old one.
  if (!m_owner->OnEndEdit(cell.row, cell.col, text) || !Alive()) return;
  // The local copy keeps the model alive through SetItemText. Equal text is not written, so an
  // edit without change causes no write.
  auto model = m_model;
  if (model->IsValid(cell.row, cell.col) && model->GetItemText(cell.row, cell.col) != text)
    model->SetItemText(cell.row, cell.col, text);
  Update();
}

// ---- title tips ----

bool GridCtrl::ControlImpl::ShowTitleTip(QPoint p) {
  const grid::Model& m = *m_model;
  const CellId cell = CellAt(p);
  if (!m.switches.titleTips || m_drag != Drag::None || !m.IsValid(cell.row, cell.col) ||
      (m_editor && cell == m_editCell)) {
    HideTitleTip();
    return false;
  }
  // Moving within the cell whose tip is up measures nothing again.
  if (cell == m_tipCell && m_tip->isVisible()) return true;
  const std::string& text = m.GetItemText(cell.row, cell.col);
  const QRect r = CellRect(cell.row, cell.col);
  const Font* font = m.GetItemFont(cell.row, cell.col);
  const lvx::base::Size need = m_fonts->Measure(text, font, m.GetItemFormat(cell.row, cell.col));
  // A tip appears only when the text needs more width or height than the cell has.
  if (text.empty() || r.isEmpty() || (need.cx <= r.width() && need.cy <= r.height())) {
    HideTitleTip();
    return false;
  }
  const COLORREF back =
      m.titleTipBackColour == grid::kDefaultColor ? GetSysColor(COLOR_INFOBK) : m.titleTipBackColour;
  const COLORREF ink =
      m.titleTipTextColour == grid::kDefaultColor ? GetSysColor(COLOR_INFOTEXT) : m.titleTipTextColour;
  // At least as large as the cell and at most 2000 by 1000, unless the cell itself is larger. A
  // needed 3000 by 12 over a cell of 80 by 20 gives 2000 by 20. The inner max keeps the upper
  // limit from falling below the lower one, which std::clamp requires.
  const QSize size(std::clamp(need.cx, r.width(), std::max(r.width(), 2000)),
                   std::clamp(need.cy, r.height(), std::max(r.height(), 1000)));
  const QRect global(viewport()->mapToGlobal(r.topLeft()), size);
  m_tip->Show(grid::detail::ShownText(text), m_fonts->Get(font).font, detail::ToQColor(back),
              detail::ToQColor(ink), global);
  m_tipCell = cell;
  return true;
}

// Forgetting the cell makes the next ShowTitleTip measure and place the tip afresh.
void GridCtrl::ControlImpl::HideTitleTip() {
  m_tipCell = {};
  if (m_tip && m_tip->isVisible()) m_tip->hide();
}

// ---- selection by the user ----

void GridCtrl::ControlImpl::SelectForUser(CellId anchor, CellId cell, bool keepHeld) {
  grid::Model& m = *m_model;
  if (!m.switches.selectable) return;
  if (!keepHeld) m.DropHeldSelection();
  if (anchor.row < 0 || anchor.col < 0) anchor = cell;
  // The anchor may lie on either side of the cell: (5,2) and (3,4) give rows 3..5 and columns
  // 2..4.
  CellRange range{std::min(anchor.row, cell.row), std::min(anchor.col, cell.col),
                  std::max(anchor.row, cell.row), std::max(anchor.col, cell.col)};
  // The switches narrow the range afterwards: a single row follows the cell and not the anchor,
  // and list mode widens to all unfixed columns and takes precedence over single column selection.
  if (m.IsSingleRowSelectionInForce()) range.minRow = range.maxRow = cell.row;
  if (m.switches.listMode) {
    range.minCol = m.GetFixedColumnCount();
    range.maxCol = m.GetColumnCount() - 1;
  } else if (m.switches.singleColumnSelection) {
    range.minCol = range.maxCol = cell.col;
  }
  m.SetSelectedRange(range, true, true);
}

void GridCtrl::ControlImpl::MoveFocus(int dRow, int dCol, bool extend, bool page, bool toEnd) {
  grid::Model& m = *m_model;
  const int fr = m.GetFixedRowCount(), fc = m.GetFixedColumnCount();
  const int rows = m.GetRowCount(), cols = m.GetColumnCount();
  if (rows <= fr || cols <= fc) return;
  CellId f = m.GetFocusCell();
  const bool had = m.IsValid(f.row, f.col) && !m.IsFixed(f.row, f.col);
  // With no usable focus cell, the first arrow or page key only puts the focus on the first
  // unfixed cell; a jump to an end still moves from there.
  if (!had) f = {fr, fc};
  CellId to = f;
  if (had || toEnd) {
    if (toEnd) {
      if (dRow != 0) to.row = dRow < 0 ? fr : rows - 1;
      if (dCol != 0) to.col = dCol < 0 ? fc : cols - 1;
    } else {
      const int step = page ? std::max(verticalScrollBar()->pageStep(), 1) : 1;
      // The sum is made in 64 bits and then clamped: from row 5 of 10, a page of 8 gives 13 and
      // lands on row 9. Paging applies to rows only.
      to.row = static_cast<int>(
          std::clamp<std::int64_t>(std::int64_t{f.row} + std::int64_t{dRow} * step, fr, rows - 1));
      to.col = std::clamp(f.col + dCol, fc, cols - 1);
    }
    // Hidden rows and columns are stepped over in the direction of the move.
    const int sr = dRow < 0 ? -1 : 1, sc = dCol < 0 ? -1 : 1;
    while (to.row >= fr && to.row < rows && m.IsRowHidden(to.row)) to.row += sr;
    while (to.col >= fc && to.col < cols && m.IsColumnHidden(to.col)) to.col += sc;
    // When only hidden rows or columns remain in that direction, the old position is kept.
    if (to.row < fr || to.row >= rows) to.row = f.row;
    if (to.col < fc || to.col >= cols) to.col = f.col;
  }
  m.SetFocusCell(to.row, to.col);
  // Extending leaves the anchor where it was, so the selection grows or shrinks around it.
  if (!extend || m_anchor.row < 0) m_anchor = to;
  EnsureVisible(to.row, to.col);
  Update();
  SelectForUser(m_anchor, to, false);
}

// Expects a fixed cell: one outside the fixed rows is taken as a row heading. Sorting comes first
// and works even when selection is switched off.
void GridCtrl::ControlImpl::HeaderClick(CellId cell) {
  grid::Model& m = *m_model;
  const int fr = m.GetFixedRowCount(), fc = m.GetFixedColumnCount();
  if (cell.row < fr && m.switches.headerSort) {
    // A second click on the sorted column reverses the order, while another column starts
    // ascending.
    const bool ascending = cell.col != m.GetSortColumn() || !m.GetSortAscending();
    m_owner->SortTextItems(cell.col, ascending, true);
    return;
  }
  if (!m.switches.selectable) return;
  CellRange range;
  if (cell.row < fr && cell.col < fc) {
    // The corner selects every unfixed cell, and either of the two switches is enough to allow it.
    if (!m.switches.fixedColumnSelection && !m.switches.fixedRowSelection) return;
    range = {fr, fc, m.GetRowCount() - 1, m.GetColumnCount() - 1};
  } else if (cell.row < fr) {
    if (!m.switches.fixedColumnSelection) return;
    range = {fr, cell.col, m.GetRowCount() - 1, cell.col};
  } else {
    if (!m.switches.fixedRowSelection) return;
    range = {cell.row, fc, cell.row, m.GetColumnCount() - 1};
  }
  m.DropHeldSelection();
  Update();
  m.SetSelectedRange(range, true, true);
}

}  // namespace ui
