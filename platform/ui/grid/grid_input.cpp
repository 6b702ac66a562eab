// The grid control's input: mouse selection, header clicks, resizing rows and columns, keys,
// the in-place editor's keys and drag and drop.

#include <QApplication>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>

#include "platform/ui/grid/grid_view.h"
#include "platform/ui/qt/control_support.h"
#include "platform/ui/qt/internal.h"

namespace ui {

using grid::CellId;
using grid::CellRange;
using grid::detail::Band;

namespace {

// The limit is inclusive: an edge at 100 is grabbed from 97 to 103.
constexpr int kBorderSlack = 3;  // pixels either side of a border that grab it

// The band whose far edge is near `at`: the shown one, or a hidden one after it when the
// pointer lies beyond the edge and hidden bands may be opened again.
int BorderAt(const std::vector<Band>& bands, int at, bool unhide) {
  // The last match wins. With a shown band ending at 50 and a hidden one of size 0 at the same
  // place, a pointer at 51 picks the hidden band if `unhide` is set, while 49 picks the shown one.
  // The result is -1 when no edge is near.
  int found = -1;
  for (const Band& b : bands) {
    const int edge = b.pos + b.size;
    if (std::abs(at - edge) > kBorderSlack) continue;
    if (b.size > 0 || (unhide && at >= edge)) found = b.index;
  }
  return found;
}

}  // namespace

bool GridCtrl::ControlImpl::event(QEvent* e) {
  // Tab is the grid's own key (or the window's), never Qt's focus chain.
  if (e->type() == QEvent::KeyPress && detail::IsTabKey(e)) {
    // The handler is called directly and the event reported as done even when the grid's tab
    // switch is off; keyPressEvent then passes the key on to the owner.
    keyPressEvent(static_cast<QKeyEvent*>(e));
    return true;
  }
  return QAbstractScrollArea::event(e);
}

// Sees the in-place editor's events before the editor does. Returning true swallows the key, so
// the ones that end the edit never reach the editor itself.
bool GridCtrl::ControlImpl::eventFilter(QObject* watched, QEvent* e) {
  if (watched != m_editor.data()) return QAbstractScrollArea::eventFilter(watched, e);
  if (e->type() == QEvent::KeyPress) {
    auto* ke = static_cast<QKeyEvent*>(e);
    const bool tab = m_model->switches.tabKey;
    switch (ke->key()) {
      case Qt::Key_Return:
      case Qt::Key_Enter:
        EndEdit(true);
        return true;
      case Qt::Key_Escape:
        EndEdit(false);
        return true;
      case Qt::Key_Tab:
      case Qt::Key_Backtab:
        EndEdit(true);
        // EndEdit can run the owner's handlers, and these may destroy the control, hence the
        // Alive() test before the focus moves. With the tab switch off the key still closes the
        // editor, but the focus cell stays.
        if (Alive() && tab) MoveFocus(0, ke->key() == Qt::Key_Tab ? 1 : -1, false);
        return true;
      case Qt::Key_Up:
      case Qt::Key_Down:
        EndEdit(true);
        if (Alive()) MoveFocus(ke->key() == Qt::Key_Up ? -1 : 1, 0, false);
        return true;
      default:
        break;
    }
  } else if (e->type() == QEvent::FocusOut) {
    // A popup, such as the editor's own context menu, takes the focus only for a while, so the
    // edit stays open; other losses of focus accept the text.
    if (static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason) EndEdit(true);
  }
  return QAbstractScrollArea::eventFilter(watched, e);
}

void GridCtrl::ControlImpl::KeyToOwner(const QEvent* e) {
  if (!m_owner) return;
  const detail::KeyInfo k = detail::KeyInfoFromEvent(e);
  if (k.system)
    m_owner->OnSysKeyDown(k.vk, 1, k.flags);
  else
    m_owner->OnKeyDown(k.vk, 1, k.flags);
}

// The grid acts on the key first and then hands it to the owner as well, even for keys it used
// itself. Tab is the exception: once the grid has used it, the owner does not see it.
void GridCtrl::ControlImpl::keyPressEvent(QKeyEvent* e) {
  HideTitleTip();
  const grid::Switches& sw = m_model->switches;
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  bool toOwner = true;
  switch (e->key()) {
    case Qt::Key_Up:
      MoveFocus(-1, 0, shift);
      break;
    case Qt::Key_Down:
      MoveFocus(1, 0, shift);
      break;
    case Qt::Key_Left:
      MoveFocus(0, -1, shift);
      break;
    case Qt::Key_Right:
      MoveFocus(0, 1, shift);
      break;
    case Qt::Key_PageUp:
      MoveFocus(-1, 0, shift, true);
      break;
    case Qt::Key_PageDown:
      MoveFocus(1, 0, shift, true);
      break;
    case Qt::Key_Home:
      // Ctrl adds the row direction: Ctrl+Home asks for (-1, -1), plain Home for (0, -1). End
      // mirrors this with positive steps.
      MoveFocus(ctrl ? -1 : 0, -1, shift, false, true);
      break;
    case Qt::Key_End:
      MoveFocus(ctrl ? 1 : 0, 1, shift, false, true);
      break;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
      if (sw.tabKey) {
        const grid::Model& m = *m_model;
        const CellId f = m.GetFocusCell();
        // Qt usually reports Shift+Tab as Key_Backtab; testing shift too covers a plain Key_Tab
        // that comes with the modifier.
        const bool back = e->key() == Qt::Key_Backtab || shift;
        // Past the row's end the focus goes on in the next row.
        if (!back && f.col >= m.GetColumnCount() - 1 && f.row < m.GetRowCount() - 1 && f.row >= 0) {
          // With 5 columns, 1 of them fixed, Tab on (2, 4) goes to (3, 1). In the last row the
          // test above fails and the plain step to the right is asked for instead.
          m_model->SetFocusCell(f.row + 1, m.GetFixedColumnCount());
          MoveFocus(0, 0, false);
        } else if (back && f.col <= m.GetFixedColumnCount() && f.row > m.GetFixedRowCount()) {
          // The reverse wrap: in the same grid Shift+Tab on (3, 1) goes to (2, 4). The first row
          // after the fixed ones has no row to go back to.
          m_model->SetFocusCell(f.row - 1, m.GetColumnCount() - 1);
          MoveFocus(0, 0, false);
        } else {
          MoveFocus(0, back ? -1 : 1, false);
        }
        toOwner = false;
      }
      break;
    case Qt::Key_F2: {
      const CellId f = m_model->GetFocusCell();
      BeginEdit(f.row, f.col, 0);
      break;
    }
    default:
      if (ctrl && e->key() == Qt::Key_C)
        m_owner->Copy();
      else if (ctrl && e->key() == Qt::Key_X)
        m_owner->Cut();
      else if (ctrl && e->key() == Qt::Key_V)
        m_owner->Paste();
      else if (ctrl && e->key() == Qt::Key_A)
        m_owner->SelectAll();
      else if (!ctrl && !(e->modifiers() & Qt::AltModifier) && !e->text().isEmpty() &&
               e->text().at(0).isPrint()) {
        // Control characters fail isPrint and combinations with Ctrl or Alt are excluded above, so
        // neither opens the editor. Only the first character of the typed text is passed on.
        const CellId f = m_model->GetFocusCell();
        const std::u32string typed = e->text().toStdU32String();
        BeginEdit(f.row, f.col, typed.empty() ? 0 : typed.front());
      }
      break;
  }
  if (Alive() && toOwner) KeyToOwner(e);
}

void GridCtrl::ControlImpl::focusInEvent(QFocusEvent* e) {
  QAbstractScrollArea::focusInEvent(e);
  if (m_owner) m_owner->OnSetFocus();
}

void GridCtrl::ControlImpl::leaveEvent(QEvent* e) {
  HideTitleTip();
  QAbstractScrollArea::leaveEvent(e);
}

// ---- mouse ----

void GridCtrl::ControlImpl::mousePressEvent(QMouseEvent* e) {
  HideTitleTip();
  if (m_editor) {
    // Ends the edit ahead of setFocus below. Otherwise the editor's loss of focus would end it
    // from inside that call, with no Alive() test before the members are used again.
    EndEdit(true);
    if (!Alive()) return;
  }
  setFocus(Qt::MouseFocusReason);
  grid::Model& m = *m_model;
  const grid::Switches& sw = m.switches;
  const QPoint p = e->position().toPoint();
  if (e->button() == Qt::LeftButton) {
    // Borders are tested before cells, so a press close to a header's edge resizes and does not
    // count as a click. Column borders react only within the fixed rows' height, row borders only
    // within the fixed columns' width.
    if (sw.columnResize && p.y() < FixedHeight()) {
      const int col = BorderAt(ColBands(viewport()->width()), p.x(), sw.unhideColumn);
      if (col >= 0) {
        m_drag = Drag::ResizeColumn;
        m_resizeIndex = col;
        // Keeps the distance between pointer and edge, so the size does not jump when the move
        // starts. A press at x = 203 on a column 80 wide stores 123; moving to 223 then gives a
        // width of 100.
        m_resizeOrigin = p.x() - m.GetColumnWidth(col);
        // Remembered now because the width stops being 0 once the drag has opened the column.
        m_resizeWasHidden = m.GetColumnWidth(col) == 0;
        return;
      }
    }
    if (sw.rowResize && p.x() < FixedWidth()) {
      const int row = BorderAt(RowBands(viewport()->height()), p.y(), sw.unhideRow);
      if (row >= 0) {
        m_drag = Drag::ResizeRow;
        m_resizeIndex = row;
        m_resizeOrigin = p.y() - m.GetRowHeight(row);
        m_resizeWasHidden = m.GetRowHeight(row) == 0;
        return;
      }
    }
  }
  const CellId cell = CellAt(p);
  if (!m.IsValid(cell.row, cell.col)) return;
  if (e->button() == Qt::RightButton) {
    // A right click is only reported; focus cell and selection stay as they are.
    m_owner->OnCellRClick(cell.row, cell.col);
    return;
  }
  if (e->button() != Qt::LeftButton) return;
  if (m.IsFixed(cell.row, cell.col)) {
    HeaderClick(cell);
    if (Alive()) m_owner->OnCellClick(cell.row, cell.col);
    return;
  }
  const bool shift = e->modifiers() & Qt::ShiftModifier;
  const bool ctrl = e->modifiers() & Qt::ControlModifier;
  m.SetFocusCell(cell.row, cell.col);
  if (sw.dragAndDrop && m.IsCellSelected(cell.row, cell.col) && !shift && !ctrl) {
    // Pressed on the selection: a drag of its cells, or (released in place) a click.
    m_drag = Drag::Cells;
    // mouseMoveEvent measures from here whether the press became a drag. Anchor and selection are
    // left alone, and OnCellClick waits for the release, because changing the selection now would
    // lose the cells to be dragged.
    m_pressPos = p;
    Update();
    return;
  }
  // Shift keeps the earlier anchor, so the range grows from there: anchor (2, 1) and a Shift+click
  // on (5, 3) select between the two. Without an earlier anchor the pressed cell becomes it.
  if (!shift || m_anchor.row < 0) m_anchor = cell;
  if (ctrl) m.HoldSelection();
  // The drag state and the repaint come before SelectForUser, whose handlers may destroy the
  // control.
  m_drag = Drag::Select;
  Update();
  SelectForUser(m_anchor, cell, ctrl);
  if (Alive()) m_owner->OnCellClick(cell.row, cell.col);
}

void GridCtrl::ControlImpl::mouseMoveEvent(QMouseEvent* e) {
  grid::Model& m = *m_model;
  const grid::Switches& sw = m.switches;
  const QPoint p = e->position().toPoint();
  switch (m_drag) {
    case Drag::ResizeColumn:
    case Drag::ResizeRow: {
      const bool cols = m_drag == Drag::ResizeColumn;
      if (m_resizeWasHidden && !(cols ? sw.unhideColumn : sw.unhideRow)) return;
      // With hiding allowed a drag can shrink the band to 0, otherwise it stops at 1. For an
      // origin of 123 and a pointer at 100 the raw size of -23 becomes 0 or 1.
      const int least = (cols ? sw.columnHiding : sw.rowHiding) ? 0 : 1;
      const int size = std::max((cols ? p.x() : p.y()) - m_resizeOrigin, least);
      if (cols)
        m.SetColumnWidth(m_resizeIndex, size);
      else
        m.SetRowHeight(m_resizeIndex, size);
      UpdateScrollBars();
      Update();
      return;
    }
    case Drag::Select: {
      // The button is no longer down, so its release was not seen here; the selection drag ends
      // without selecting more.
      if (!(e->buttons() & Qt::LeftButton)) {
        m_drag = Drag::None;
        return;
      }
      // Beyond the edges the grid scrolls a line at a time.
      QScrollBar* v = verticalScrollBar();
      QScrollBar* h = horizontalScrollBar();
      if (p.y() >= viewport()->height())
        v->setValue(v->value() + 1);
      else if (p.y() < FixedHeight() && v->value() > 0)
        v->setValue(v->value() - 1);
      if (p.x() >= viewport()->width())
        h->setValue(h->value() + 1);
      else if (p.x() < FixedWidth() && h->value() > 0)
        h->setValue(h->value() - 1);
      // Brings the pointer back over the scrolling cells: with 60 pixels of fixed columns in a
      // viewport 400 wide, 450 becomes 399 and 20 becomes 60. The inner max keeps the upper bound
      // from falling below the lower one, which std::clamp does not allow, when the fixed part
      // fills the window.
      const QPoint inside(
          std::clamp(p.x(), FixedWidth(), std::max(viewport()->width() - 1, FixedWidth())),
          std::clamp(p.y(), FixedHeight(), std::max(viewport()->height() - 1, FixedHeight())));
      const CellId cell = CellAt(inside);
      // Moves within the focus cell end here, so the selection is not set again for every pixel.
      if (!m.IsValid(cell.row, cell.col) || m.IsFixed(cell.row, cell.col) || cell == m.GetFocusCell()) return;
      m.SetFocusCell(cell.row, cell.col);
      Update();
      SelectForUser(m_anchor, cell, e->modifiers() & Qt::ControlModifier);
      return;
    }
    case Drag::Cells:
      if ((p - m_pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        // Cleared first, since StartDrag does not return until the drag is over, and the control
        // may be gone by then.
        m_drag = Drag::None;
        StartDrag();
      }
      return;
    case Drag::None:
      break;
  }
  const bool overBorder = (sw.columnResize && p.y() < FixedHeight() &&
                           BorderAt(ColBands(viewport()->width()), p.x(), sw.unhideColumn) >= 0);
  const bool overRowBorder = (sw.rowResize && p.x() < FixedWidth() &&
                              BorderAt(RowBands(viewport()->height()), p.y(), sw.unhideRow) >= 0);
  if (overBorder)
    viewport()->setCursor(Qt::SplitHCursor);
  else if (overRowBorder)
    viewport()->setCursor(Qt::SplitVCursor);
  else
    viewport()->unsetCursor();
  if (e->buttons() == Qt::NoButton) ShowTitleTip(p);
}

void GridCtrl::ControlImpl::mouseReleaseEvent(QMouseEvent* e) {
  // The state is reset before any handler runs. Resizing and selecting took effect during the
  // moves and need nothing more; a cell drag still pending here never went far enough to start, so
  // it becomes a click that selects just this cell.
  const Drag drag = std::exchange(m_drag, Drag::None);
  if (drag == Drag::Cells) {
    const CellId cell = CellAt(e->position().toPoint());
    if (m_model->IsValid(cell.row, cell.col)) {
      m_anchor = cell;
      Update();
      SelectForUser(cell, cell, false);
      if (Alive()) m_owner->OnCellClick(cell.row, cell.col);
    }
  }
}

void GridCtrl::ControlImpl::mouseDoubleClickEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  grid::Model& m = *m_model;
  const grid::Switches& sw = m.switches;
  const QPoint p = e->position().toPoint();
  if (sw.columnResize && p.y() < FixedHeight()) {
    // Hidden bands are not looked for here, so a double click on a border sizes the shown column
    // to its contents.
    const int col = BorderAt(ColBands(viewport()->width()), p.x(), false);
    if (col >= 0) {
      m.AutoSizeColumn(col, grid::kSizeDefault);
      UpdateScrollBars();
      Update();
      return;
    }
  }
  if (sw.rowResize && p.x() < FixedWidth()) {
    const int row = BorderAt(RowBands(viewport()->height()), p.y(), false);
    if (row >= 0) {
      m.AutoSizeRow(row);
      UpdateScrollBars();
      Update();
      return;
    }
  }
  const CellId cell = CellAt(p);
  if (!m.IsValid(cell.row, cell.col)) return;
  m_owner->OnCellDblClick(cell.row, cell.col);
  // The cell is checked again because the handler may have removed rows or columns, or destroyed
  // the control.
  if (Alive() && m_model->IsValid(cell.row, cell.col) && !m_model->IsFixed(cell.row, cell.col))
    BeginEdit(cell.row, cell.col, 0);
}

// ---- drag and drop ----

void GridCtrl::ControlImpl::StartDrag() {
  grid::Model& m = *m_model;
  const std::optional<std::string> text = m.CopyText();
  if (!text) return;
  // The selected cells are listed before the drag starts, as a drop into this same grid may change
  // the selection. The range only bounds the search; unselected cells inside it are left out.
  m_dragSource.clear();
  const CellRange sel = m.GetSelectedCellRange();
  for (int r = sel.minRow; r <= sel.maxRow && sel.IsValid(); ++r)
    for (int c = sel.minCol; c <= sel.maxCol; ++c)
      if (m.IsCellSelected(r, c)) m_dragSource.push_back({r, c});
  // Cells inside this range are spared after a move, so a range left from an earlier drop would
  // keep texts that should go.
  m_dropReached = {};
  auto* mime = new QMimeData;
  mime->setText(detail::ToQ(*text));
  auto* drag = new QDrag(this);
  drag->setMimeData(mime);
  // Blocks in a nested event loop until the drop or a cancel; handlers run meanwhile. Only a move
  // goes on to empty the source cells.
  const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::MoveAction);
  if (!Alive() || action != Qt::MoveAction) return;
  // A move takes the texts away from the cells the drop did not fill.
  auto model = m_model;
  // List and range become locals, so the loop does not depend on members while SetItemText runs
  // handlers that may destroy the control.
  const std::vector<CellId> source = std::move(m_dragSource);
  const CellRange filled = m_dropReached;
  for (const CellId& c : source) {
    // If (1, 1) and (2, 1) were dragged and the drop filled (2, 1) to (3, 1), only (1, 1) is
    // emptied. Cells already empty are skipped, which avoids a needless text notification.
    if (filled.Contains(c.row, c.col) || !model->IsCellEditable(c.row, c.col) ||
        model->GetItemText(c.row, c.col).empty())
      continue;
    model->SetItemText(c.row, c.col, std::string());
    if (!Alive()) return;
  }
  Update();
}

void GridCtrl::ControlImpl::dragEnterEvent(QDragEnterEvent* e) {
  const grid::Switches& sw = m_model->switches;
  if (sw.dragAndDrop && sw.editable && e->mimeData()->hasText())
    e->acceptProposedAction();
  else
    e->ignore();
}

void GridCtrl::ControlImpl::dragMoveEvent(QDragMoveEvent* e) {
  grid::Model& m = *m_model;
  const CellId cell = CellAt(e->position().toPoint());
  const bool target =
      m.IsValid(cell.row, cell.col) && !m.IsFixed(cell.row, cell.col) && m.IsCellEditable(cell.row, cell.col);
  // Repaints only when the target changes, not on every move. An empty CellId takes the mark away
  // over fixed, read-only or missing cells.
  if (m.GetDropHighlight() != (target ? cell : CellId{})) {
    m.SetDropHighlight(target ? cell : CellId{});
    Update();
  }
  if (target)
    e->acceptProposedAction();
  else
    e->ignore();
}

void GridCtrl::ControlImpl::dragLeaveEvent(QDragLeaveEvent*) {
  // No drop follows a leave, so the mark has to be removed here as well as in dropEvent.
  m_model->SetDropHighlight({});
  Update();
}

void GridCtrl::ControlImpl::dropEvent(QDropEvent* e) {
  m_model->SetDropHighlight({});
  Update();
  if (!m_owner || !e->mimeData()->hasText()) return;
  const QPoint p = e->position().toPoint();
  const std::string text = detail::FromQ(e->mimeData()->text());
  // Accepted before DropText, which sets cell texts and so runs handlers that may destroy the
  // control; nothing is touched after that call.
  e->acceptProposedAction();
  m_owner->DropText(detail::FromQ(p), text);
}

}  // namespace ui
