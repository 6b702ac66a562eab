#pragma once
// The data of a grid control, apart from any window: rows and columns counted from 0 with the
// fixed (header) rows and columns first, cells as plain values (text, state bits, colours, font,
// format, image, item data), row heights and column widths, the four default cells, the
// selection, the focus cell, the sort state and the behaviour switches. The text file reader
// and writer (grid_text_file.h) and the grid window (grid_control.h) work on it; it is tested
// and fuzzed without a display.
//
// Texts are UTF-8 bytes kept exactly as given (a file's bytes round-trip unchanged). Cells are
// stored per row only up to the last one that holds anything, so a grid made large by its
// counts costs memory only where something was written. Counts are bounded (kMaxCells): what a
// hostile file or script asks beyond them is refused instead of exhausting memory.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/base/types.h"
#include "platform/ui/paint/font.h"

namespace ui::grid {

// A cell colour holding this follows its default cell; a title tip colour holding it follows the
// system's tooltip colours.
constexpr COLORREF kDefaultColor = 0xFF000000;

// State bits of a cell, as GetItemState reports them.
enum StateBits : unsigned {
  kFocused = 0x01,
  kSelected = 0x02,
  kDropHighlighted = 0x04,
  kReadOnly = 0x08,
  kFixed = 0x10,
  kFixedRow = 0x20,
  kFixedColumn = 0x40,
  kModified = 0x80,
};

// GetNextItem: state bits to look for and the direction of the search.
enum SearchFlags : unsigned {
  kFindFocused = 0x01,
  kFindSelected = 0x02,
  kFindDropHighlighted = 0x04,
  kFindReadOnly = 0x08,
  kFindFixed = 0x10,
  kFindModified = 0x20,
  kFindAbove = 0x100,
  kFindBelow = 0x200,
  kFindToLeft = 0x400,
  kFindToRight = 0x800,
  kFindArea = kFindBelow | kFindToRight,
  kFindAll = kFindBelow | kFindToLeft | kFindToRight,
};

// Grid-line modes.
enum Lines : int { kLinesNone = 0, kLinesHorizontal = 1, kLinesVertical = 2, kLinesBoth = 3 };

// Which rows an automatic sizing measures.
enum AutoSizeStyle : int { kSizeDefault = 0, kSizeFixedRows = 1, kSizeDataRows = 2, kSizeAllRows = 3 };

// The largest grid: rows times columns (and each count alone) never exceed it.
constexpr std::int64_t kMaxCells = std::int64_t{1} << 22;

struct CellId {
  int row = -1;
  int col = -1;
  friend bool operator==(const CellId&, const CellId&) = default;
};

// A rectangle of cells, both corners included; -1 everywhere when empty.
struct CellRange {
  int minRow = -1;
  int minCol = -1;
  int maxRow = -1;
  int maxCol = -1;
  bool IsValid() const { return minRow >= 0 && minCol >= 0 && maxRow >= minRow && maxCol >= minCol; }
  bool Contains(int row, int col) const {
    return IsValid() && row >= minRow && row <= maxRow && col >= minCol && col <= maxCol;
  }
  friend bool operator==(const CellRange&, const CellRange&) = default;
};

// What a default cell gives the cells that follow it: the normal cells, the cells of fixed
// rows, of fixed columns and of both.
struct DefaultCell {
  COLORREF text = 0;
  COLORREF back = 0;
  unsigned format = 0;
};

// The behaviour switches (the grid window's, and those the grid object keeps as well).
struct Switches {
  bool editable = true;
  bool selectable = true;
  bool listMode = false;            // a click selects the whole row
  bool singleRowSelection = false;  // in list mode: one row at a time
  bool singleColumnSelection = false;
  bool headerSort = false;  // a click on a fixed-row cell sorts by its column
  bool rowResize = true;
  bool columnResize = true;
  bool titleTips = true;
  bool trackFocusCell = true;
  bool frameFocusCell = true;
  bool tabKey = true;
  bool fixedRowSelection = true;     // a click on a fixed-column cell selects its row
  bool fixedColumnSelection = true;  // a click on a fixed-row cell selects its column
  bool unhideColumn = true;
  bool unhideRow = true;
  bool columnHiding = true;
  bool rowHiding = true;
  bool dragAndDrop = false;
};

// Orders two texts for sorting: true when a goes before b in ascending order.
using Compare = std::function<bool(const std::string& a, const std::string& b)>;

class Model {
 public:
  // What the model tells whoever shows it, on the caller's thread, inside the operation that
  // caused it. A listener may change the model again (nested operations see a consistent model).
  struct Listener {
    virtual ~Listener() = default;
    // A cell's text was set, also to the text it had.
    virtual void CellTextChanged(int row, int col, const std::string& oldText, const std::string& newText) {}
    // A selection change that asks to be reported: the last row and column of the range.
    virtual void SelectionReported(int row, int col) {}
  };
  // The size a text takes in a cell, the cell's margins included. font: the cell's own font,
  // null for the grid's.
  using Measure = std::function<lvx::base::Size(const std::string& text, const Font* font, unsigned format)>;

  Model();
  ~Model();
  Model(const Model&) = delete;
  Model& operator=(const Model&) = delete;

  void SetListener(Listener* listener) { m_listener = listener; }
  Listener* GetListener() const { return m_listener; }
  // Without a measure every byte is 8 pixels wide and a line 16 high, plus the margins.
  void SetMeasure(Measure measure) { m_measure = std::move(measure); }
  lvx::base::Size MeasureText(const std::string& text, const Font* font, unsigned format) const;

  // ---- counts ----
  // The largest number of cells (rows times columns, and each count alone); kMaxCells unless a
  // test lowers it.
  std::int64_t cellLimit = kMaxCells;
  int GetRowCount() const { return static_cast<int>(m_rows.size()); }
  int GetColumnCount() const { return static_cast<int>(m_cols.size()); }
  int GetFixedRowCount() const { return m_fixedRows; }
  int GetFixedColumnCount() const { return m_fixedCols; }
  // False for a negative count or one beyond kMaxCells; an equal count changes nothing.
  bool SetRowCount(int rows);
  bool SetColumnCount(int cols);
  bool SetFixedRowCount(int fixed);
  bool SetFixedColumnCount(int fixed);
  bool IsValid(int row, int col) const {
    return row >= 0 && col >= 0 && row < GetRowCount() && col < GetColumnCount();
  }
  bool IsFixed(int row, int col) const { return row < m_fixedRows || col < m_fixedCols; }

  // ---- structure ----
  // Inserts a row before `before` (appends for -1), its cell in column 0 set to heading (which
  // is reported as a text change from empty). -1 when refused: `before` inside the fixed rows
  // or not below the row count, or the grid is full. A grid without columns gets one first.
  int InsertRow(const std::string& heading, int before = -1);
  // Inserts a column before `before` (appends for -1 and for the column count) with cells of
  // the given format, its cell in row 0 set to heading (reported as a text change). A grid
  // without rows gets one first. Width: the heading's measure.
  int InsertColumn(const std::string& heading, unsigned format, int before = -1);
  bool DeleteRow(int row);
  bool DeleteColumn(int col);
  void DeleteNonFixedRows();
  void DeleteAllItems();

  // ---- cells ----
  // The text; an empty one for a cell out of range.
  const std::string& GetItemText(int row, int col) const;
  // Sets the text and reports it (also an equal one); marks the cell and the grid modified.
  // False when the cell is out of range.
  bool SetItemText(int row, int col, std::string text);
  // The state bits, the derived ones (focus, fixed, selection) included; 0 out of range.
  unsigned GetItemState(int row, int col) const;
  // Keeps the bits that are stored per cell (read-only, modified); the others follow the
  // grid's own state (focus cell, selection, drop target, fixed counts).
  bool SetItemState(int row, int col, unsigned state);
  bool IsCellEditable(int row, int col) const;
  bool IsCellSelected(int row, int col) const;
  // The cell's own format, else its column's, else its default cell's.
  unsigned GetItemFormat(int row, int col) const;
  bool SetItemFormat(int row, int col, unsigned format);
  // The cell's own colours (kDefaultColor when it follows its default cell).
  COLORREF GetItemBkColour(int row, int col) const;
  COLORREF GetItemFgColour(int row, int col) const;
  bool SetItemBkColour(int row, int col, COLORREF c);
  bool SetItemFgColour(int row, int col, COLORREF c);
  // The colours a cell is drawn in (default cells resolved).
  COLORREF ResolvedBkColour(int row, int col) const;
  COLORREF ResolvedFgColour(int row, int col) const;
  // The cell's own font; null when it uses the grid's.
  const Font* GetItemFont(int row, int col) const;
  bool SetItemFont(int row, int col, const Font* font);
  int GetItemImage(int row, int col) const;  // -1: none
  bool SetItemImage(int row, int col, int image);
  std::int64_t GetItemData(int row, int col) const;
  bool SetItemData(int row, int col, std::int64_t data);

  // ---- default cells and grid colours ----
  DefaultCell& GetDefaultCell(bool fixedRow, bool fixedCol);
  const DefaultCell& GetDefaultCell(bool fixedRow, bool fixedCol) const;
  const DefaultCell& DefaultCellOf(int row, int col) const {
    return GetDefaultCell(row < m_fixedRows, col < m_fixedCols);
  }
  // The three fixed default cells take the same colour.
  void SetFixedTextColour(COLORREF c);
  void SetFixedBkColour(COLORREF c);
  COLORREF gridLineColour = RGB(0xC0, 0xC0, 0xC0);
  COLORREF backgroundColour = 0;  // beyond the last row and column
  COLORREF titleTipBackColour = kDefaultColor;
  COLORREF titleTipTextColour = kDefaultColor;
  int gridLines = kLinesBoth;

  const Font& GetFont() const { return m_font; }
  void SetFont(const Font& font) { m_font = font; }

  // ---- sizes ----
  int GetRowHeight(int row) const;         // -1 out of range
  int GetColumnWidth(int col) const;       // -1 out of range
  bool SetRowHeight(int row, int height);  // false out of range or negative
  bool SetColumnWidth(int col, int width);
  // Sizes of new rows and columns (the default cells' sizes).
  int defaultRowHeight = 20;
  int defaultColumnWidth = 60;
  int defaultFixedRowHeight = 20;
  int defaultFixedColumnWidth = 60;
  // Width of the widest and height of the highest cell text among the rows the style names
  // (hidden rows skipped for widths), measured anew.
  int MeasureColumnWidth(int col, int style) const;
  int MeasureRowHeight(int row) const;
  bool AutoSizeColumn(int col, int style);  // false out of range or hidden
  bool AutoSizeRow(int row);
  // Rows the style names get the height of their highest cell, every shown column the width
  // of its widest cell among those rows.
  void AutoSize(int style);

  // ---- modified flags ----
  bool GetModified() const { return m_modified; }
  bool GetModified(int row, int col) const;
  // A negative row or column sets the grid's flag; else the cell's bit (setting it sets the
  // grid's too). A false grid flag clears every cell's bit. A negative column, or the sort
  // column, ends the sort state.
  void SetModified(bool modified, int row = -1, int col = -1);

  // ---- sorting ----
  int GetSortColumn() const { return m_sortColumn; }
  void SetSortColumn(int col) { m_sortColumn = col; }
  bool GetSortAscending() const { return m_sortAscending; }
  void SetSortAscending(bool ascending) { m_sortAscending = ascending; }
  // Sorts the non-fixed rows by the column's texts, compared as bytes. The sort column and
  // direction are set first (and stay when the sort is refused); selection and focus go.
  // False when the column is out of range or fewer than two rows would move.
  bool SortTextItems(int col, bool ascending);
  bool SortItems(int col, bool ascending, const Compare& before);

  // ---- selection and focus ----
  Switches switches;
  // In list mode only, one row at a time.
  bool IsSingleRowSelectionInForce() const { return switches.singleRowSelection && switches.listMode; }
  int GetSelectedCount() const { return m_selectedCount; }
  // The smallest range holding every selected cell.
  CellRange GetSelectedCellRange() const;
  // Selects (or deselects) a range: indices 0 or more inside the fixed rows or columns are
  // raised to the first non-fixed ones; selecting first clears the selection, keeping the cells
  // held with Ctrl at the last mouse selection when all four indices are 0 or more and single
  // row selection is not in force; a valid range then gets the bit. With report, the listener
  // hears the (raised) max row and column, also for an invalid range. Nothing while the grid
  // is not selectable.
  void SetSelectedRange(CellRange range, bool select = true, bool report = false);
  void ClearSelection();  // the held cells included
  void SelectAll();       // every non-fixed cell; no report
  // Keeps the current selection as the cells held with Ctrl (a Ctrl press of the mouse).
  void HoldSelection();
  void DropHeldSelection() { m_held.clear(); }

  CellId GetFocusCell() const { return m_focus; }
  // Raises a row or column other than -1 inside the fixed ones to the first non-fixed one and
  // stores it, a cell of the grid or not; -1, -1 removes the focus. Returns the cell stored.
  CellId SetFocusCell(int row, int col);
  CellId GetDropHighlight() const { return m_drop; }
  void SetDropHighlight(CellId cell) { m_drop = cell; }

  // The first cell after the start cell in the flags' direction that has one of their state
  // bits; -1, -1 when none.
  CellId GetNextItem(int row, int col, unsigned flags) const;

  // ---- clipboard text ----
  // The rectangle around the selected cells as tab-separated lines, hidden rows and columns
  // left out, unselected cells empty; nothing when no cell is selected.
  std::optional<std::string> CopyText() const;
  // Only while the grid is editable: copies, then empties every selected editable cell that
  // holds text (each reported).
  std::optional<std::string> CutText();
  // Only while the grid is editable: pastes tab-separated lines from the target cell on (shown rows and
  // columns only): each editable cell whose text differs takes its field (reported). The selection becomes
  // the range reached (none when no cell was). Lines end at LF (a CR before it is dropped); a last empty line
  // is no line. Returns the range reached.
  CellRange PasteText(const std::string& text, CellId target);

  bool IsRowHidden(int row) const { return GetRowHeight(row) == 0; }
  bool IsColumnHidden(int col) const { return GetColumnWidth(col) == 0; }

  // Cells stored so far (what the memory of the grid grows with), and room for a row's cells
  // before they are written one by one.
  std::int64_t StoredCellCount() const;
  void ReserveCells(int row, int count);

 private:
  struct Extra;
  struct Cell {
    std::string text;
    unsigned state = 0;  // kSelected | kReadOnly | kModified
    std::unique_ptr<Extra> extra;
  };
  struct Row {
    std::vector<Cell> cells;  // up to the last cell that holds anything
    int height = 0;
  };
  struct Column {
    int width = 0;
    unsigned format = 0;
    bool hasFormat = false;
  };

  bool Fits(std::int64_t rows, std::int64_t cols) const {
    return rows >= 0 && cols >= 0 && rows <= cellLimit && cols <= cellLimit && rows * cols <= cellLimit;
  }
  const Cell* Peek(int row, int col) const;
  Cell* Touch(int row, int col);  // materialises the cell; null out of range
  Extra* TouchExtra(int row, int col);
  void Report(int row, int col, const std::string& oldText, const std::string& newText);
  void SelectCell(int row, int col, bool select);
  void ResetFixedColours(int fromRow, int toRow, int fromCol, int toCol);
  void ClearSelectionBits();

  std::vector<Row> m_rows;
  std::vector<Column> m_cols;
  int m_fixedRows = 0;
  int m_fixedCols = 0;
  DefaultCell m_defaults[4];  // normal, fixed row, fixed column, both
  Font m_font;
  bool m_modified = false;
  int m_sortColumn = -1;
  bool m_sortAscending = true;
  int m_selectedCount = 0;
  int m_selTop = 0, m_selBottom = -1;  // rows that may hold selected cells
  std::vector<CellId> m_held;          // cells held with Ctrl
  CellId m_focus;
  CellId m_drop;
  Listener* m_listener = nullptr;
  Measure m_measure;
};

}  // namespace ui::grid
