#pragma once
// The grid control: a child window that shows a grid::Model with its fixed rows and columns
// frozen at the top and left, grid lines in four modes, per-cell colours, fonts, formats and
// images, title tips for cut texts, in-place editing, selection with the mouse and the keyboard,
// sorting by a header click, the clipboard as tab-separated text, dropping text onto cells,
// resizing rows and columns with the mouse, and printing.
//
// Scrolling goes by whole rows and columns (the scroll position is the first row and column
// after the fixed ones), so a grid of any size scrolls without summing its heights.
//
// Operations called by the program notify nothing except the text setter (every text set, by
// any road, reaches OnCellTextChanged) and selections asked to be reported. The user's actions
// reach the protected handlers. A handler may destroy the control: no operation touches the
// control after a handler that destroyed it returned.

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/paint/font.h"
#include "platform/ui/grid/grid_model.h"
#include "platform/ui/grid/grid_text_file.h"
#include "platform/ui/windows/window.h"

namespace lvx::image {
class Bitmap;
}
namespace ui::grid::detail {
class Fonts;
}

namespace ui {

// Page layout of a printed grid: heights, top and bottom margins and the gap in lines of the
// print font, left and right margins in its average character widths. A negative value keeps
// the current one.
struct GridPrintLayout {
  int headerHeight = 2;
  int footerHeight = 2;
  int leftMargin = 4;
  int rightMargin = 4;
  int topMargin = 1;
  int bottomMargin = 1;
  int gap = 1;
};

struct GridPrintOptions {
  bool wysiwyg = false;  // keep the screen's proportions; else fit the grid to the page width
  bool shaded = true;    // print cell backgrounds
  bool showDialog = true;
  std::string docName;   // the print job's name
  std::string appTitle;  // right-aligned in every page's header
  std::string pageFormat = "Page %d of %d";
};

class GridCtrl : public Window {
 public:
  enum class PrintResult { Printed, Cancelled, NoPrinter, Failed };

  GridCtrl();
  ~GridCtrl() override;

  // Created shown. Texts read right to left where their format says so (DT_RTLREADING).
  bool Create(Window* parent, const Rect& rect, int controlId);

  // The data. Changes made on the model directly show at the next repaint (Refresh).
  grid::Model& GetModel() { return *m_model; }
  const grid::Model& GetModel() const { return *m_model; }

  // ---- counts and structure (each repaints) ----
  int GetRowCount() const { return m_model->GetRowCount(); }
  int GetColumnCount() const { return m_model->GetColumnCount(); }
  int GetFixedRowCount() const { return m_model->GetFixedRowCount(); }
  int GetFixedColumnCount() const { return m_model->GetFixedColumnCount(); }
  bool SetRowCount(int rows);
  bool SetColumnCount(int cols);
  bool SetFixedRowCount(int fixed);
  bool SetFixedColumnCount(int fixed);
  int InsertRow(const std::string& heading, int before = -1, bool redraw = true);
  int InsertColumn(const std::string& heading, unsigned format, int before = -1, bool redraw = true);
  bool DeleteRow(int row, bool redraw = true);
  bool DeleteColumn(int col, bool redraw = true);
  void DeleteNonFixedRows(bool redraw = true);
  void DeleteAllItems();  // does not repaint (Refresh does)

  // ---- cells ----
  std::string GetItemText(int row, int col) const { return m_model->GetItemText(row, col); }
  // The setter for texts set by the program: a text that starts with a check-box marker
  // ("[ ]" or "[x]") loses it. Paints the cell when asked; a cell that cannot be painted now
  // (scrolled away, drawing off) is no failure. False only when the cell does not exist.
  bool SetItemText(int row, int col, const std::string& text, bool redraw = true);
  // Colours, fonts and formats of single cells paint the cell when asked.
  bool SetItemColours(int row, int col, COLORREF back, COLORREF text, bool redraw = true);
  bool SetItemFont(int row, int col, const Font* font, bool redraw = true);
  bool SetItemFormat(int row, int col, unsigned format, bool redraw = true);
  bool SetItemImage(int row, int col, int image, bool redraw = true);
  // Pictures that cells show by their image index.
  void SetImageList(std::vector<lvx::image::Bitmap> images);

  // ---- looks ----
  // The default cells' colours; the fixed ones set all three fixed default cells.
  void SetTextColour(COLORREF c);
  void SetTextBkColour(COLORREF c);
  void SetFixedTextColour(COLORREF c);
  void SetFixedBkColour(COLORREF c);
  COLORREF GetTextColour() const { return m_model->GetDefaultCell(false, false).text; }
  COLORREF GetTextBkColour() const { return m_model->GetDefaultCell(false, false).back; }
  COLORREF GetFixedTextColour() const { return m_model->GetDefaultCell(true, false).text; }
  COLORREF GetFixedBkColour() const { return m_model->GetDefaultCell(true, false).back; }
  void SetGridLineColour(COLORREF c) { m_model->gridLineColour = c; }
  void SetGridBkColour(COLORREF c) { m_model->backgroundColour = c; }
  COLORREF GetGridLineColour() const { return m_model->gridLineColour; }
  COLORREF GetGridBkColour() const { return m_model->backgroundColour; }
  // kDefaultColor follows the system's tooltip colours; the getters answer what is stored.
  void SetTitleTipBackColour(COLORREF c) { m_model->titleTipBackColour = c; }
  void SetTitleTipTextColour(COLORREF c) { m_model->titleTipTextColour = c; }
  COLORREF GetTitleTipBackColour() const { return m_model->titleTipBackColour; }
  COLORREF GetTitleTipTextColour() const { return m_model->titleTipTextColour; }
  // 0 none, 1 horizontal, 2 vertical, 3 both; other values are ignored. Repaints.
  void SetGridLines(int mode);
  int GetGridLines() const { return m_model->gridLines; }
  // The grid's font: new default sizes, texts re-measured by the next sizing. Keeps the cells.
  void SetGridFont(const Font& font);
  const Font& GetGridFont() const { return m_model->GetFont(); }
  // The system's default font for controls (a starting point for cell fonts): its face, its
  // character height in pixels (negative) and its weight and style.
  static Font GetDefaultGuiFont();

  // ---- sizes ----
  bool SetRowHeight(int row, int height, bool redraw = true);
  bool SetColumnWidth(int col, int width, bool redraw = true);
  void AutoSize(int style = grid::kSizeDefault);
  bool AutoSizeRow(int row, bool resetScrollBars = true, bool redraw = true);
  void AutoSizeRows(bool redraw = true);
  bool AutoSizeColumn(int col, int style = grid::kSizeDefault, bool resetScrollBars = true,
                      bool redraw = true);
  void AutoSizeColumns(int style = grid::kSizeDefault, bool redraw = true);
  // Stretch or shrink the taken columns (all, or the non-fixed ones) to the window's width; a
  // shrunk column keeps at least one pixel. False when nothing was stretched.
  bool ExpandColumnsToFit(bool expandFixed = true);
  bool ExpandRowsToFit(bool expandFixed = true);
  void ExpandToFit(bool expandFixed = true);
  bool ExpandLastColumn();

  // ---- switches ----
  const grid::Switches& GetSwitches() const { return m_model->switches; }
  // Stores the switches: editable off ends an edit, title tips off hides the tip, the focus
  // marks repaint.
  void SetSwitches(const grid::Switches& s);
  // List mode also clears the selection, the focus cell and the sort state and turns fixed row
  // selection off; repaints.
  void SetListMode(bool on);
  // Clears the selection and the focus cell before and after.
  void SetSelectable(bool on);

  // ---- drawing ----
  // Off: nothing is painted until it is switched on again (then everything is).
  void SetRedraw(bool allow, bool resetScrollBars = false);
  bool GetRedraw() const { return m_redraw; }
  void Refresh();
  // Paint now; false when drawing is off or the cell (every cell of the row, column) is not
  // wholly shown.
  bool RedrawCell(int row, int col);
  bool RedrawRow(int row);
  bool RedrawColumn(int col);
  // The cell starts inside the shown part of the window.
  bool IsCellVisible(int row, int col) const;
  // The cell's rectangle in client coordinates; empty when it is not shown.
  Rect GetCellRect(int row, int col) const;
  grid::CellId GetCellFromPoint(Point client) const;
  // Scrolls until the cell is shown (row and column clamped into the grid).
  void EnsureVisible(int row, int col);
  // The first row and column shown after the fixed ones.
  int GetTopRow() const;
  int GetLeftColumn() const;
  void SetScrollPosition(int topRow, int leftCol);

  // ---- selection and focus ----
  int GetSelectedCount() const { return m_model->GetSelectedCount(); }
  grid::CellRange GetSelectedCellRange() const { return m_model->GetSelectedCellRange(); }
  void SetSelectedRange(const grid::CellRange& range, bool select = true, bool report = false);
  void SelectAll();
  void ClearSelection();
  grid::CellId GetFocusCell() const { return m_model->GetFocusCell(); }
  void SetFocusCell(int row, int col);

  // ---- sorting ----
  bool SortTextItems(int col, bool ascending, bool redraw = true);
  bool SortItems(int col, bool ascending, const grid::Compare& before, bool redraw = true);

  // ---- clipboard ----
  void Copy();
  void Cut();    // only while editable
  void Paste();  // only while editable; into the in-place editor while one is open
  // What a drop of text does at a client point: pastes it at the cell there.
  bool DropText(Point client, const std::string& text);

  // ---- editing ----
  // Opens the in-place editor on an editable non-fixed cell when OnBeginEdit agrees. A typed
  // character replaces the text.
  bool BeginEdit(int row, int col, char32_t typed = 0);
  // Closes the editor; with accept the text goes through OnEndEdit and, when it differs, into
  // the cell.
  void EndEdit(bool accept = true);
  bool IsEditing() const;
  grid::CellId GetEditCell() const;
  std::string GetEditText() const;
  void SetEditText(const std::string& text);

  // ---- title tips ----
  // What a hover at the point does: shows the cell's full text when it is cut; false when no
  // tip shows.
  bool ShowTitleTipAt(Point client);
  bool IsTitleTipShown() const;
  std::string GetTitleTipText() const;
  void HideTitleTip();

  // ---- files ----
  // Replaces the grid by the file (grid_text_file.h); repaints. Shows nothing: the caller
  // decides what to tell the user.
  grid::FileResult LoadTextFile(const std::string& path, unsigned format, char separator, bool autoSize);
  grid::FileResult SaveTextFile(const std::string& path, char separator) const;

  // ---- printing ----
  void SetPrintLayout(const GridPrintLayout& layout);
  const GridPrintLayout& GetPrintLayout() const { return m_printLayout; }
  PrintResult Print(const GridPrintOptions& options);

  struct ControlImpl;

 protected:
  // Every text set (by the program, a load, a paste, a cut, an edit), also to the same text.
  virtual void OnCellTextChanged(int row, int col, const std::string& oldText, const std::string& newText) {}
  // A selection change asked to be reported, and every change the user makes: the last row and
  // column of the selected range.
  virtual void OnGridSelectionChanged(int row, int col) {}
  // The user asks to edit a cell; false refuses.
  virtual bool OnBeginEdit(int row, int col) { return true; }
  // The user ends an edit with this text; false refuses it (the cell keeps its text).
  virtual bool OnEndEdit(int row, int col, const std::string& text) { return true; }
  virtual void OnCellClick(int row, int col) {}
  virtual void OnCellDblClick(int row, int col) {}
  virtual void OnCellRClick(int row, int col) {}
  void OnSize(UINT type, int cx, int cy) override;
  void OnDestroy() override;

 private:
  friend struct ControlImpl;
  struct Notify;
  void ApplyFont();  // default sizes from the grid's font
  void Repaint();    // scroll bars and the whole window
  void RepaintCell(int row, int col);
  bool EndEditFirst();  // false when the edit's handler destroyed the control

  std::shared_ptr<grid::Model> m_model;
  std::unique_ptr<Notify> m_notify;
  std::shared_ptr<grid::detail::Fonts> m_fonts;
  std::shared_ptr<bool> m_alive;     // false once the control is gone
  ControlImpl* m_control = nullptr;  // owned; retired by the destructor
  bool m_redraw = true;
  GridPrintLayout m_printLayout;
};

}  // namespace ui
