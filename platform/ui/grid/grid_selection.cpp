// The grid's selection, focus cell, search by state and the clipboard's text form.

#include <algorithm>

#include "platform/ui/grid/grid_model.h"

namespace ui::grid {

// Keeps the selection as a bit on each cell, with a count of selected cells and a span of rows
// that holds them all. Selecting widens the span and deselecting leaves it, so it can be wider
// than the selection; the scans here therefore visit only its rows but still test each cell's bit.
// HoldSelection stores the selected cells in a separate list, which SetSelectedRange adds back to
// a new range until ClearSelection empties it. Copying and pasting share one text form, tabs
// between fields and line breaks between rows, and both pass over hidden rows and columns.
void Model::SelectCell(int row, int col, bool select) {
  if (!select) {
    const Cell* peek = Peek(row, col);
    if (peek == nullptr || (peek->state & kSelected) == 0) return;
  }
  Cell* c = Touch(row, col);
  if (c == nullptr || ((c->state & kSelected) != 0) == select) return;
  if (select) {
    c->state |= kSelected;
    if (m_selectedCount == 0) {
      m_selTop = m_selBottom = row;
    } else {
      m_selTop = std::min(m_selTop, row);
      m_selBottom = std::max(m_selBottom, row);
    }
    ++m_selectedCount;
  } else {
    c->state &= ~kSelected;
    --m_selectedCount;
  }
}

void Model::ClearSelectionBits() {
  if (m_selectedCount > 0) {
    // The span is cut to the rows that exist now, since the grid may have become shorter after the
    // cells were selected.
    for (int r = std::max(m_selTop, 0); r <= std::min(m_selBottom, GetRowCount() - 1); ++r)
      for (Cell& c : m_rows[static_cast<size_t>(r)].cells) c.state &= ~kSelected;
  }
  m_selectedCount = 0;
  m_selTop = 0;
  m_selBottom = -1;
}

void Model::ClearSelection() {
  ClearSelectionBits();
  m_held.clear();
}

// The smallest rectangle around the selected cells, which may include unselected ones: (2, 5) and
// (4, 1) give rows 2 to 4 and columns 1 to 5. Rows are scanned downwards, so the first hit fixes
// minRow and the latest one is maxRow.
CellRange Model::GetSelectedCellRange() const {
  CellRange range;
  if (m_selectedCount == 0) return range;
  for (int r = std::max(m_selTop, 0); r <= std::min(m_selBottom, GetRowCount() - 1); ++r) {
    const std::vector<Cell>& cells = m_rows[static_cast<size_t>(r)].cells;
    for (size_t c = 0; c < cells.size(); ++c) {
      if ((cells[c].state & kSelected) == 0) continue;
      const int col = static_cast<int>(c);
      if (range.minRow < 0) {
        range = {r, col, r, col};
        continue;
      }
      range.minCol = std::min(range.minCol, col);
      range.maxCol = std::max(range.maxCol, col);
      range.maxRow = r;
    }
  }
  return range;
}

// Selecting replaces the present selection, while deselecting touches only the given cells. A
// range reaching outside the grid selects none of its cells, yet the old selection is already gone
// by then.
void Model::SetSelectedRange(CellRange range, bool select, bool report) {
  if (!switches.selectable) return;
  // Moves an index out of the fixed part to the first free row or column: with one fixed row, rows
  // 0 to 3 become 1 to 3. Negative values pass unchanged and make the range count as not fully
  // given.
  auto raise = [](int& v, int fixed) {
    if (v >= 0 && v < fixed) v = fixed;
  };
  raise(range.minRow, m_fixedRows);
  raise(range.maxRow, m_fixedRows);
  raise(range.minCol, m_fixedCols);
  raise(range.maxCol, m_fixedCols);
  const bool allGiven = range.minRow >= 0 && range.minCol >= 0 && range.maxRow >= 0 && range.maxCol >= 0;
  if (select) {
    ClearSelectionBits();
    // Held cells come back only for a fully given range, and not while a single row is all that
    // may be selected.
    if (allGiven && !IsSingleRowSelectionInForce()) {
      const std::vector<CellId> held = m_held;
      for (const CellId& c : held) SelectCell(c.row, c.col, true);
    }
  }
  if (range.IsValid() && range.maxRow < GetRowCount() && range.maxCol < GetColumnCount()) {
    for (int r = range.minRow; r <= range.maxRow; ++r)
      for (int c = range.minCol; c <= range.maxCol; ++c) SelectCell(r, c, select);
  }
  if (report && m_listener) m_listener->SelectionReported(range.maxRow, range.maxCol);
}

void Model::SelectAll() {
  if (!switches.selectable || GetRowCount() <= m_fixedRows || GetColumnCount() <= m_fixedCols) return;
  // Empties the held list too, which SetSelectedRange would otherwise add back.
  ClearSelection();
  SetSelectedRange({m_fixedRows, m_fixedCols, GetRowCount() - 1, GetColumnCount() - 1}, true, false);
}

void Model::HoldSelection() {
  m_held.clear();
  if (m_selectedCount == 0) return;
  for (int r = std::max(m_selTop, 0); r <= std::min(m_selBottom, GetRowCount() - 1); ++r) {
    const std::vector<Cell>& cells = m_rows[static_cast<size_t>(r)].cells;
    for (size_t c = 0; c < cells.size(); ++c)
      if (cells[c].state & kSelected) m_held.push_back({r, static_cast<int>(c)});
  }
}

// Only indexes inside the fixed part are moved. Negative ones and those past the end are stored as
// given, so readers must check the focus cell before using it; the result is what was stored.
CellId Model::SetFocusCell(int row, int col) {
  if (row >= 0 && row < m_fixedRows) row = m_fixedRows;
  if (col >= 0 && col < m_fixedCols) col = m_fixedCols;
  m_focus = {row, col};
  return m_focus;
}

CellId Model::GetNextItem(int row, int col, unsigned flags) const {
  // The low five bits of the flags are compared directly with a cell's state bits, while the
  // modified state has a find flag of its own and is translated. With no state asked for, nothing
  // can match.
  const unsigned want = (flags & 0x1Fu) | ((flags & kFindModified) ? unsigned{kModified} : 0u);
  if (want == 0) return {};
  const int rows = GetRowCount();
  const int cols = GetColumnCount();
  auto match = [&](int r, int c) { return (r != row || c != col) && (GetItemState(r, c) & want) != 0; };
  // Compared with the whole mask, so that sharing just some of its bits is not enough.
  const bool area = (flags & kFindArea) == kFindArea;
  if (area) {
    const bool all = (flags & kFindAll) == kFindAll;
    const int r0 = row <= 0 ? m_fixedRows : row;
    // The search begins one column after the start cell. From (3, 4) with one fixed column, row 3
    // is searched from column 5; later rows start at column 1 with kFindAll and at column 5
    // without it. Saturating keeps the largest column number from wrapping to a negative one.
    const int c0 = col <= -1 ? m_fixedCols : lvx::base::SaturatingAdd(col, 1);
    for (int r = std::max(r0, 0); r < rows; ++r)
      for (int c = std::max(all && r != r0 ? m_fixedCols : c0, 0); c < cols; ++c)
        if (match(r, c)) return {r, c};
    return {};
  }
  // Only one direction is followed, the first set in the order above, below, left, right. Going up
  // or left stops at the fixed cells.
  if (flags & kFindAbove) {
    for (int r = std::min(lvx::base::SaturatingSub(row, 1), rows - 1); r >= m_fixedRows; --r)
      if (match(r, col)) return {r, col};
  } else if (flags & kFindBelow) {
    for (int r = std::max(lvx::base::SaturatingAdd(row, 1), 0); r < rows; ++r)
      if (match(r, col)) return {r, col};
  } else if (flags & kFindToLeft) {
    for (int c = std::min(lvx::base::SaturatingSub(col, 1), cols - 1); c >= m_fixedCols; --c)
      if (match(row, c)) return {row, c};
  } else if (flags & kFindToRight) {
    for (int c = std::max(lvx::base::SaturatingAdd(col, 1), 0); c < cols; ++c)
      if (match(row, c)) return {row, c};
  }
  return {};
}

// No selection gives no value, which differs from an empty text. Unselected cells inside the
// rectangle keep their place as empty fields: "a" at (1, 1) and "b" at (2, 2) give a, tab, CR LF,
// tab, b.
std::optional<std::string> Model::CopyText() const {
  if (m_selectedCount == 0) return std::nullopt;
  const CellRange range = GetSelectedCellRange();
  std::string out;
  for (int r = range.minRow; r <= range.maxRow; ++r) {
    if (IsRowHidden(r)) continue;
    for (int c = range.minCol; c <= range.maxCol; ++c) {
      if (IsColumnHidden(c)) continue;
      const Cell* cell = Peek(r, c);
      if (cell != nullptr && (cell->state & kSelected)) out += cell->text;
      if (c != range.maxCol) out += '\t';
    }
    if (r != range.maxRow) out += "\r\n";
  }
  return out;
}

std::optional<std::string> Model::CutText() {
  if (!switches.editable) return std::nullopt;
  // The text is taken before anything is emptied. It also holds the texts of cells that are not
  // editable and so stay filled.
  std::optional<std::string> text = CopyText();
  if (!text) return text;
  std::vector<CellId> cells;
  for (int r = std::max(m_selTop, 0); r <= std::min(m_selBottom, GetRowCount() - 1); ++r) {
    const std::vector<Cell>& row = m_rows[static_cast<size_t>(r)].cells;
    for (size_t c = 0; c < row.size(); ++c)
      if ((row[c].state & kSelected) && !row[c].text.empty()) cells.push_back({r, static_cast<int>(c)});
  }
  // Each emptying is reported, and a listener may change the grid meanwhile: every cell is
  // looked at again before it is emptied.
  for (const CellId& id : cells) {
    const Cell* c = Peek(id.row, id.col);
    if (c == nullptr || (c->state & kSelected) == 0 || c->text.empty() || !IsCellEditable(id.row, id.col))
      continue;
    SetItemText(id.row, id.col, std::string());
  }
  return text;
}

CellRange Model::PasteText(const std::string& text, CellId target) {
  CellRange reached;
  if (!switches.editable) return reached;
  // Lines at LF (a CR before it belongs to the line end), fields at tabs, texts as they are.
  std::vector<std::vector<std::string>> lines;
  size_t start = 0;
  // A final line break adds no further line, but an empty line in between counts as one empty
  // field and empties the cell it lands on.
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    const bool broken = end != std::string::npos;
    if (!broken) end = text.size();
    size_t stop = end;
    if (broken && stop > start && text[stop - 1] == '\r') --stop;
    std::vector<std::string> fields;
    size_t f = start;
    for (;;) {
      const size_t tab = text.find('\t', f);
      // The search for a tab may run into later lines, so one at or beyond this line's end means
      // that the last field has been reached.
      if (tab == std::string::npos || tab >= stop) {
        fields.emplace_back(text, f, stop - f);
        break;
      }
      fields.emplace_back(text, f, tab - f);
      f = tab + 1;
    }
    lines.push_back(std::move(fields));
    start = broken ? end + 1 : end;
  }
  int row = target.row;
  if (target.row >= 0 && target.col >= 0) {
    for (const std::vector<std::string>& fields : lines) {
      while (row < GetRowCount() && IsRowHidden(row)) ++row;
      if (row >= GetRowCount()) break;
      int col = target.col;
      for (const std::string& field : fields) {
        while (col < GetColumnCount() && IsColumnHidden(col)) ++col;
        if (col >= GetColumnCount()) break;
        // The reached range starts at the target and grows with every field placed, including
        // those over cells that cannot be edited. Fields beyond the last row or column are
        // dropped.
        if (reached.minRow < 0) reached = {target.row, target.col, row, col};
        reached.maxRow = std::max(reached.maxRow, row);
        reached.maxCol = std::max(reached.maxCol, col);
        // An equal text is not written again, so unchanged cells do not pass through SetItemText.
        if (IsCellEditable(row, col) && GetItemText(row, col) != field) SetItemText(row, col, field);
        ++col;
      }
      ++row;
    }
  }
  if (switches.selectable) {
    ClearSelection();
    // Checked against the present counts, because the writes above may have led to a change of the
    // grid's size. If nothing was reached, the selection just stays empty.
    if (reached.IsValid() && reached.maxRow < GetRowCount() && reached.maxCol < GetColumnCount())
      SetSelectedRange(reached, true, false);
  }
  return reached;
}

}  // namespace ui::grid
