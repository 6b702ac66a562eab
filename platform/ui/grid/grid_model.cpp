// The grid's data: counts, cells, sizes, defaults, modified flags and sorting. Selection, focus,
// search and clipboard text are in grid_selection.cpp.

#include "platform/ui/grid/grid_model.h"

#include <algorithm>
#include <numeric>

namespace ui::grid {

using lvx::base::Size;

// Holds the properties a cell has beyond text and state. The initial values match what the getters
// answer for a cell without an Extra, so creating one to set a single property leaves the others
// reading as before.
struct Model::Extra {
  COLORREF back = kDefaultColor;
  COLORREF text = kDefaultColor;
  std::optional<Font> font;
  // Optional because 0 is a valid format for a cell to have of its own and must differ from having
  // none.
  std::optional<unsigned> format;
  int image = -1;
  std::int64_t data = 0;
};

namespace {

// Gives the getters something to return by reference for a cell with no stored text; being static,
// it outlives the call.
const std::string& EmptyText() {
  static const std::string empty;
  return empty;
}

// Turns kSizeDefault and any unknown style into kSizeAllRows, so the callers need to tell only
// three styles apart.
int NormalStyle(int style) { return style >= kSizeFixedRows && style <= kSizeAllRows ? style : kSizeAllRows; }

}  // namespace

Model::Model() {
  for (DefaultCell& d : m_defaults) d.format = 0;
}

// Defined here and not in the header because destroying the cells' unique_ptr<Extra> needs the
// complete Extra.
Model::~Model() = default;

// Uses the installed measure, else a fixed estimate that needs no display. There, "ab\nc" without
// bit 0x20 gives 4 * 8 + 6 = 38 wide and 2 * 16 + 4 = 36 high: the width counts all bytes, not the
// longest line. With bit 0x20 the text counts as one line.
Size Model::MeasureText(const std::string& text, const Font* font, unsigned format) const {
  if (m_measure) return m_measure(text, font, format);
  int lines = 1;
  if ((format & 0x20) == 0) lines += static_cast<int>(std::count(text.begin(), text.end(), '\n'));
  // The cap of 1 << 20 bytes keeps the width within int for a huge text.
  return {static_cast<int>(std::min<size_t>(text.size(), 1 << 20)) * 8 + 6, lines * 16 + 4};
}

// ---- cell storage ----

const Model::Cell* Model::Peek(int row, int col) const {
  // Null has two meanings for callers: the cell is out of range, or it is in range but was never
  // stored. Readers treat both as an empty cell; where the difference matters, IsValid is asked
  // first.
  if (!IsValid(row, col)) return nullptr;
  const Row& r = m_rows[static_cast<size_t>(row)];
  return static_cast<size_t>(col) < r.cells.size() ? &r.cells[static_cast<size_t>(col)] : nullptr;
}

Model::Cell* Model::Touch(int row, int col) {
  if (!IsValid(row, col)) return nullptr;
  Row& r = m_rows[static_cast<size_t>(row)];
  // Storage grows just far enough: a row holding 2 cells touched at column 5 gets 6. Growing may
  // move the row's cells, so Cell pointers and text references taken earlier from this row may
  // dangle. An Extra is on the heap and stays where it is.
  if (static_cast<size_t>(col) >= r.cells.size()) r.cells.resize(static_cast<size_t>(col) + 1);
  return &r.cells[static_cast<size_t>(col)];
}

Model::Extra* Model::TouchExtra(int row, int col) {
  Cell* c = Touch(row, col);
  if (c == nullptr) return nullptr;
  if (!c->extra) c->extra = std::make_unique<Extra>();
  return c->extra.get();
}

// Counts the blank cells that Touch creates to reach a later column, but not room that is merely
// reserved.
std::int64_t Model::StoredCellCount() const {
  std::int64_t n = 0;
  for (const Row& r : m_rows) n += static_cast<std::int64_t>(r.cells.size());
  return n;
}

void Model::ReserveCells(int row, int count) {
  if (row < 0 || row >= GetRowCount()) return;
  // The request is clamped to the column count, so an oversized count cannot reserve more than the
  // row could hold. The row's cell count stays the same.
  m_rows[static_cast<size_t>(row)].cells.reserve(static_cast<size_t>(std::clamp(count, 0, GetColumnCount())));
}

void Model::Report(int row, int col, const std::string& oldText, const std::string& newText) {
  if (m_listener) m_listener->CellTextChanged(row, col, oldText, newText);
}

// ---- counts ----

bool Model::SetRowCount(int rows) {
  // Checked before anything changes, so a refused count leaves the grid as it was.
  if (!Fits(rows, GetColumnCount())) return false;
  const int old = GetRowCount();
  if (rows == old) return true;
  if (rows < old) {
    // Selected cells about to vanish must leave the count while they still exist. Rows outside
    // m_selTop to m_selBottom hold none, so the scan skips them.
    for (int r = std::max(rows, m_selTop); r <= std::min(m_selBottom, old - 1); ++r)
      for (const Cell& c : m_rows[static_cast<size_t>(r)].cells)
        if (c.state & kSelected) --m_selectedCount;
    m_rows.resize(static_cast<size_t>(rows));
    // May end up above m_selTop, which means an empty span: with rows 5 to 9 selected, shrinking
    // to 4 rows gives bottom 3 under top 5, and loops over the span do nothing.
    m_selBottom = std::min(m_selBottom, rows - 1);
    m_fixedRows = std::min(m_fixedRows, rows);
    if (m_focus.row >= rows) m_focus = {};
    if (m_drop.row >= rows) m_drop = {};
    std::erase_if(m_held, [rows](const CellId& c) { return c.row >= rows; });
  } else {
    m_rows.resize(static_cast<size_t>(rows));
    // A new Row has height 0, which IsRowHidden reads as hidden, so each needs a real height.
    for (int r = old; r < rows; ++r) m_rows[static_cast<size_t>(r)].height = defaultRowHeight;
  }
  m_modified = true;
  m_sortColumn = -1;
  return true;
}

bool Model::SetColumnCount(int cols) {
  if (!Fits(GetRowCount(), cols)) return false;
  const int old = GetColumnCount();
  if (cols == old) return true;
  if (cols < old) {
    for (int r = 0; r < GetRowCount(); ++r) {
      std::vector<Cell>& cells = m_rows[static_cast<size_t>(r)].cells;
      // A row that stores no cell past the new count has nothing to deselect or cut.
      if (cells.size() <= static_cast<size_t>(cols)) continue;
      for (size_t c = static_cast<size_t>(cols); c < cells.size(); ++c)
        if (cells[c].state & kSelected) --m_selectedCount;
      cells.resize(static_cast<size_t>(cols));
    }
    m_cols.resize(static_cast<size_t>(cols));
    m_fixedCols = std::min(m_fixedCols, cols);
    if (m_focus.col >= cols) m_focus = {};
    if (m_drop.col >= cols) m_drop = {};
    std::erase_if(m_held, [cols](const CellId& c) { return c.col >= cols; });
  } else {
    m_cols.resize(static_cast<size_t>(cols));
    // As with rows, a width left at 0 would make the new column hidden.
    for (int c = old; c < cols; ++c) m_cols[static_cast<size_t>(c)].width = defaultFixedColumnWidth;
  }
  m_modified = true;
  m_sortColumn = -1;
  return true;
}

// Makes cells follow their default cell's colours again. Bounds are inclusive and clipped to the
// grid; unstored cells and those without an Extra already follow it.
void Model::ResetFixedColours(int fromRow, int toRow, int fromCol, int toCol) {
  for (int r = std::max(fromRow, 0); r <= std::min(toRow, GetRowCount() - 1); ++r) {
    std::vector<Cell>& cells = m_rows[static_cast<size_t>(r)].cells;
    for (int c = std::max(fromCol, 0); c <= std::min(toCol, static_cast<int>(cells.size()) - 1); ++c)
      if (Extra* e = cells[static_cast<size_t>(c)].extra.get()) e->back = e->text = kDefaultColor;
  }
}

bool Model::SetFixedRowCount(int fixed) {
  if (fixed < 0 || fixed > cellLimit) return false;
  if (fixed == m_fixedRows) return true;
  // More fixed rows than rows makes the grid grow first, which keeps the fixed count from
  // exceeding the row count.
  if (fixed > GetRowCount() && !SetRowCount(fixed)) return false;
  // Covers just the rows that change sides: going from 1 fixed row to 3, or back, resets rows 1
  // and 2. They now take another default cell, which old colours of their own would mask.
  ResetFixedColours(std::min(fixed, m_fixedRows), std::max(fixed, m_fixedRows) - 1, 0, GetColumnCount() - 1);
  ClearSelection();
  m_focus = {};
  m_fixedRows = fixed;
  return true;
}

bool Model::SetFixedColumnCount(int fixed) {
  if (fixed < 0 || fixed > cellLimit) return false;
  if (fixed == m_fixedCols) return true;
  if (fixed > GetColumnCount() && !SetColumnCount(fixed)) return false;
  // The same for columns: from 2 fixed to 0, columns 0 and 1 are reset in all rows.
  ResetFixedColours(0, GetRowCount() - 1, std::min(fixed, m_fixedCols), std::max(fixed, m_fixedCols) - 1);
  ClearSelection();
  m_focus = {};
  m_fixedCols = fixed;
  return true;
}

// ---- structure ----

int Model::InsertRow(const std::string& heading, int before) {
  const int rows = GetRowCount();
  if (before >= 0 && (before < m_fixedRows || before >= rows)) return -1;
  // Counts the column that an empty grid gets below, so the request is judged by its final size
  // before anything is touched.
  if (!Fits(rows + 1, std::max(GetColumnCount(), 1))) return -1;
  // Focus, drop target and the selection's row span are kept as indices, which the insertion would
  // shift, so they are dropped.
  ClearSelection();
  m_focus = {};
  m_drop = {};
  if (GetColumnCount() == 0 && !SetColumnCount(1)) return -1;
  const int at = before < 0 ? rows : before;
  Row row;
  row.height =
      heading.empty() ? defaultFixedRowHeight : MeasureText(heading, nullptr, GetItemFormat(0, 0)).cy;
  m_rows.insert(m_rows.begin() + at, std::move(row));
  m_modified = true;
  m_sortColumn = -1;
  // Comes last because it calls the listener, which must find the row in place and the flags set.
  SetItemText(at, 0, heading);
  return at;
}

int Model::InsertColumn(const std::string& heading, unsigned format, int before) {
  const int cols = GetColumnCount();
  // The column count itself means append here, whereas InsertRow refuses the row count.
  if (before == cols) before = -1;
  if (before >= 0 && (before < m_fixedCols || before > cols)) return -1;
  if (!Fits(std::max(GetRowCount(), 1), cols + 1)) return -1;
  ClearSelection();
  m_focus = {};
  m_drop = {};
  if (GetRowCount() == 0 && !SetRowCount(1)) return -1;
  const int at = before < 0 ? cols : before;
  Column column;
  column.format = format;
  column.hasFormat = true;
  column.width = MeasureText(heading, nullptr, format).cx;
  m_cols.insert(m_cols.begin() + at, column);
  // Only rows storing a cell at or past the new column need shifting. With at = 2, a row of 2
  // cells is left alone, and one of 3 gets a blank cell before its last.
  for (Row& r : m_rows)
    if (r.cells.size() > static_cast<size_t>(at)) r.cells.insert(r.cells.begin() + at, Cell{});
  m_modified = true;
  m_sortColumn = -1;
  SetItemText(0, at, heading);
  return at;
}

bool Model::DeleteRow(int row) {
  if (row < 0 || row >= GetRowCount()) return false;
  ClearSelection();
  m_focus = {};
  m_drop = {};
  m_rows.erase(m_rows.begin() + row);
  // Without this the first data row would slide into the fixed area.
  if (row < m_fixedRows) --m_fixedRows;
  m_modified = true;
  m_sortColumn = -1;
  return true;
}

bool Model::DeleteColumn(int col) {
  if (col < 0 || col >= GetColumnCount()) return false;
  ClearSelection();
  m_focus = {};
  m_drop = {};
  // Shorter rows store nothing at this column or after it, so there is nothing to close up.
  for (Row& r : m_rows)
    if (r.cells.size() > static_cast<size_t>(col)) r.cells.erase(r.cells.begin() + col);
  m_cols.erase(m_cols.begin() + col);
  if (col < m_fixedCols) --m_fixedCols;
  m_modified = true;
  m_sortColumn = -1;
  return true;
}

// Keeps the fixed rows and all columns. Selection, focus and drop target go even when there is no
// row to delete.
void Model::DeleteNonFixedRows() {
  ClearSelection();
  m_focus = {};
  m_drop = {};
  if (GetRowCount() <= m_fixedRows) return;
  m_rows.resize(static_cast<size_t>(m_fixedRows));
  m_modified = true;
  m_sortColumn = -1;
}

void Model::DeleteAllItems() {
  ClearSelection();
  m_rows.clear();
  m_cols.clear();
  m_fixedRows = m_fixedCols = 0;
  m_focus = {};
  m_drop = {};
  m_modified = true;
  m_sortColumn = -1;
}

// ---- cells ----

const std::string& Model::GetItemText(int row, int col) const {
  const Cell* c = Peek(row, col);
  return c ? c->text : EmptyText();
}

// The text comes by value, so passing a reference obtained from GetItemText works even if Touch
// moves that cell.
bool Model::SetItemText(int row, int col, std::string text) {
  Cell* c = Touch(row, col);
  if (c == nullptr) return false;
  std::string oldText = std::exchange(c->text, std::move(text));
  // The rows may no longer be in order once a text in the sort column is set.
  if (col == m_sortColumn) m_sortColumn = -1;
  if (m_listener) {
    const std::string newText = c->text;  // the listener may change the cell
    Report(row, col, oldText, newText);
  }
  // The listener may have changed the grid; the cell is marked when it is still there.
  if (Cell* again = Touch(row, col)) again->state |= kModified;
  m_modified = true;
  return true;
}

// Combines the stored bits with those derived from the focus, drop target and fixed counts, so a
// cell never stored can still report them.
unsigned Model::GetItemState(int row, int col) const {
  if (!IsValid(row, col)) return 0;
  const Cell* c = Peek(row, col);
  unsigned state = c ? c->state : 0;
  if (m_focus.row == row && m_focus.col == col) state |= kFocused;
  if (m_drop.row == row && m_drop.col == col) state |= kDropHighlighted;
  if (row < m_fixedRows) state |= kFixed | kFixedRow;
  if (col < m_fixedCols) state |= kFixed | kFixedColumn;
  return state;
}

bool Model::SetItemState(int row, int col, unsigned state) {
  Cell* c = Touch(row, col);
  if (c == nullptr) return false;
  // Other bits passed in are ignored and the selected bit survives, which keeps m_selectedCount
  // right. Stored 0x82 with state 0x09 gives 0x02 | 0x08 = 0x0A: still selected, now read-only, no
  // longer modified.
  c->state = (c->state & ~(kReadOnly | kModified)) | (state & (kReadOnly | kModified));
  return true;
}

bool Model::IsCellEditable(int row, int col) const {
  const Cell* c = Peek(row, col);
  // A cell never stored cannot carry the read-only bit, so the grid's switch alone decides.
  return switches.editable && (c == nullptr || (c->state & kReadOnly) == 0);
}

bool Model::IsCellSelected(int row, int col) const {
  const Cell* c = Peek(row, col);
  return switches.selectable && c != nullptr && (c->state & kSelected) != 0;
}

unsigned Model::GetItemFormat(int row, int col) const {
  const Cell* c = Peek(row, col);
  if (c && c->extra && c->extra->format) return *c->extra->format;
  // Columns made by InsertColumn have a format of their own, which also hides the default format
  // of fixed rows; those added by SetColumnCount have none and fall through.
  if (col >= 0 && col < GetColumnCount() && m_cols[static_cast<size_t>(col)].hasFormat)
    return m_cols[static_cast<size_t>(col)].format;
  return DefaultCellOf(row, col).format;
}

bool Model::SetItemFormat(int row, int col, unsigned format) {
  Extra* e = TouchExtra(row, col);
  if (e == nullptr) return false;
  e->format = format;
  return true;
}

COLORREF Model::GetItemBkColour(int row, int col) const {
  const Cell* c = Peek(row, col);
  return c && c->extra ? c->extra->back : kDefaultColor;
}

COLORREF Model::GetItemFgColour(int row, int col) const {
  const Cell* c = Peek(row, col);
  return c && c->extra ? c->extra->text : kDefaultColor;
}

bool Model::SetItemBkColour(int row, int col, COLORREF colour) {
  Extra* e = TouchExtra(row, col);
  if (e == nullptr) return false;
  e->back = colour;
  return true;
}

bool Model::SetItemFgColour(int row, int col, COLORREF colour) {
  Extra* e = TouchExtra(row, col);
  if (e == nullptr) return false;
  e->text = colour;
  return true;
}

COLORREF Model::ResolvedBkColour(int row, int col) const {
  const COLORREF own = GetItemBkColour(row, col);
  return own != kDefaultColor ? own : DefaultCellOf(row, col).back;
}

COLORREF Model::ResolvedFgColour(int row, int col) const {
  const COLORREF own = GetItemFgColour(row, col);
  return own != kDefaultColor ? own : DefaultCellOf(row, col).text;
}

const Font* Model::GetItemFont(int row, int col) const {
  const Cell* c = Peek(row, col);
  // Points into the cell, so it must not be kept past a change of that cell or its removal.
  return c && c->extra && c->extra->font ? &*c->extra->font : nullptr;
}

bool Model::SetItemFont(int row, int col, const Font* font) {
  if (!IsValid(row, col)) return false;
  if (font == nullptr) {
    if (Cell* c = Touch(row, col); c->extra) c->extra->font.reset();
    return true;
  }
  // Cannot be null, as IsValid was checked above. Another cell's font may be passed: it lives in
  // that cell's Extra, which does not move when the row grows.
  TouchExtra(row, col)->font = *font;
  return true;
}

int Model::GetItemImage(int row, int col) const {
  const Cell* c = Peek(row, col);
  return c && c->extra ? c->extra->image : -1;
}

bool Model::SetItemImage(int row, int col, int image) {
  Extra* e = TouchExtra(row, col);
  if (e == nullptr) return false;
  e->image = image;
  return true;
}

std::int64_t Model::GetItemData(int row, int col) const {
  const Cell* c = Peek(row, col);
  return c && c->extra ? c->extra->data : 0;
}

bool Model::SetItemData(int row, int col, std::int64_t data) {
  Extra* e = TouchExtra(row, col);
  if (e == nullptr) return false;
  e->data = data;
  return true;
}

// ---- defaults ----

DefaultCell& Model::GetDefaultCell(bool fixedRow, bool fixedCol) {
  // The row adds 1 and the column 2, so a cell fixed both ways uses entry 3 and a normal cell
  // entry 0.
  return m_defaults[(fixedRow ? 1 : 0) + (fixedCol ? 2 : 0)];
}

const DefaultCell& Model::GetDefaultCell(bool fixedRow, bool fixedCol) const {
  return m_defaults[(fixedRow ? 1 : 0) + (fixedCol ? 2 : 0)];
}

void Model::SetFixedTextColour(COLORREF c) {
  for (int i = 1; i < 4; ++i) m_defaults[i].text = c;
}

void Model::SetFixedBkColour(COLORREF c) {
  for (int i = 1; i < 4; ++i) m_defaults[i].back = c;
}

// ---- sizes ----

int Model::GetRowHeight(int row) const {
  return row >= 0 && row < GetRowCount() ? m_rows[static_cast<size_t>(row)].height : -1;
}

int Model::GetColumnWidth(int col) const {
  return col >= 0 && col < GetColumnCount() ? m_cols[static_cast<size_t>(col)].width : -1;
}

// Height 0 is accepted and hides the row.
bool Model::SetRowHeight(int row, int height) {
  if (row < 0 || row >= GetRowCount() || height < 0) return false;
  m_rows[static_cast<size_t>(row)].height = height;
  return true;
}

bool Model::SetColumnWidth(int col, int width) {
  if (col < 0 || col >= GetColumnCount() || width < 0) return false;
  m_cols[static_cast<size_t>(col)].width = width;
  return true;
}

int Model::MeasureColumnWidth(int col, int style) const {
  style = NormalStyle(style);
  const int first = style == kSizeDataRows ? m_fixedRows : 0;
  const int last = style == kSizeFixedRows ? m_fixedRows : GetRowCount();
  int width = 0;
  std::optional<int> empty;  // cells that hold nothing measure alike
  for (int r = first; r < last; ++r) {
    if (IsRowHidden(r)) continue;
    const Cell* c = Peek(r, col);
    // Cells with an Extra are measured one by one, since a font or format of their own can change
    // the result.
    if (c == nullptr || (c->text.empty() && !c->extra)) {
      if (!empty) empty = MeasureText(EmptyText(), nullptr, GetItemFormat(r, col)).cx;
      width = std::max(width, *empty);
      continue;
    }
    width = std::max(width, MeasureText(c->text, GetItemFont(r, col), GetItemFormat(r, col)).cx);
  }
  return width;
}

// Texts in hidden columns count too.
int Model::MeasureRowHeight(int row) const {
  int height = 0;
  for (int c = 0; c < GetColumnCount(); ++c)
    height =
        std::max(height, MeasureText(GetItemText(row, c), GetItemFont(row, c), GetItemFormat(row, c)).cy);
  return height;
}

bool Model::AutoSizeColumn(int col, int style) {
  if (col < 0 || col >= GetColumnCount() || IsColumnHidden(col)) return false;
  return SetColumnWidth(col, MeasureColumnWidth(col, style));
}

bool Model::AutoSizeRow(int row) {
  if (row < 0 || row >= GetRowCount() || IsRowHidden(row)) return false;
  return SetRowHeight(row, MeasureRowHeight(row));
}

// Measures each cell once for both its row's height and its column's width, where separate row and
// column calls would measure twice. Hidden rows and columns keep size 0 and so stay hidden.
void Model::AutoSize(int style) {
  style = NormalStyle(style);
  const int first = style == kSizeDataRows ? m_fixedRows : 0;
  const int last = style == kSizeFixedRows ? m_fixedRows : GetRowCount();
  std::vector<int> widths(static_cast<size_t>(GetColumnCount()), 0);
  for (int r = first; r < last; ++r) {
    if (IsRowHidden(r)) continue;
    int height = 0;
    for (int c = 0; c < GetColumnCount(); ++c) {
      const Size s = MeasureText(GetItemText(r, c), GetItemFont(r, c), GetItemFormat(r, c));
      height = std::max(height, s.cy);
      widths[static_cast<size_t>(c)] = std::max(widths[static_cast<size_t>(c)], s.cx);
    }
    SetRowHeight(r, height);
  }
  // With no rows in the span the widths are all still 0, and setting them would hide the columns.
  if (first >= last) return;
  for (int c = 0; c < GetColumnCount(); ++c)
    if (!IsColumnHidden(c)) SetColumnWidth(c, widths[static_cast<size_t>(c)]);
}

// ---- modified flags ----

bool Model::GetModified(int row, int col) const {
  const Cell* c = Peek(row, col);
  return c != nullptr && (c->state & kModified) != 0;
}

void Model::SetModified(bool modified, int row, int col) {
  // The default column of -1 lands here as well, so SetModified(false) also ends the sort state.
  if (col < 0 || col == m_sortColumn) m_sortColumn = -1;
  if (row < 0 || col < 0) {
    m_modified = modified;
  } else if (modified) {
    if (Cell* c = Touch(row, col)) c->state |= kModified;
    m_modified = true;
  } else if (IsValid(row, col)) {
    if (Cell* c = Touch(row, col)) c->state &= ~kModified;
  }
  // Clearing one cell's bit leaves the grid's flag set, so the other cells keep theirs; they are
  // wiped only when the grid's flag is false.
  if (!m_modified)
    for (Row& r : m_rows)
      for (Cell& c : r.cells) c.state &= ~kModified;
}

// ---- sorting ----

bool Model::SortTextItems(int col, bool ascending) {
  // Byte order puts "10" before "9" and "B" before "a".
  return SortItems(col, ascending, [](const std::string& a, const std::string& b) { return a < b; });
}

// Sorts row numbers first, then moves whole rows. The comparison must be a strict ordering, false
// for equal texts, as std::stable_sort requires.
bool Model::SortItems(int col, bool ascending, const Compare& before) {
  m_sortColumn = col;
  m_sortAscending = ascending;
  ClearSelection();
  m_focus = {};
  m_drop = {};
  const int first = m_fixedRows;
  const int rows = GetRowCount();
  if (col < 0 || col >= GetColumnCount() || rows - first < 2 || !before) return false;
  std::vector<int> order(static_cast<size_t>(rows - first));
  std::iota(order.begin(), order.end(), first);
  // The texts are read once; a stable order keeps equal texts where they were.
  std::vector<const std::string*> keys(static_cast<size_t>(rows));
  // Pointers suffice because no row is touched until the sort is done; unstored cells share the
  // one empty text. Indexed by row number, so the fixed rows' entries stay unused.
  for (int r = first; r < rows; ++r) keys[static_cast<size_t>(r)] = &GetItemText(r, col);
  std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
    const std::string& ta = *keys[static_cast<size_t>(a)];
    const std::string& tb = *keys[static_cast<size_t>(b)];
    // Descending swaps the arguments instead of negating the result, so equal texts still compare
    // false both ways and keep their order.
    return ascending ? before(ta, tb) : before(tb, ta);
  });
  std::vector<Row> sorted;
  sorted.reserve(order.size());
  // Rows go through a second vector because writing in place would overwrite rows still to be
  // read. With one fixed row and texts c, a, b in rows 1 to 3, order is 2, 3, 1. Heights travel
  // with their rows, so a hidden row stays hidden at its new place.
  for (int r : order) sorted.push_back(std::move(m_rows[static_cast<size_t>(r)]));
  std::move(sorted.begin(), sorted.end(), m_rows.begin() + first);
  return true;
}

}  // namespace ui::grid
