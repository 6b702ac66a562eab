#pragma once
// The Grid object (kind 17): a table of text cells with fixed header rows and columns, shown by
// a grid control made at the first draw. The object keeps the settings of its record (counts,
// colours, switches, grid-line mode, font, design-time data file); every setter stores the value
// and hands it to the control when there is one, every getter reads the control when there is
// one, else the stored value. Cell texts live only in the control.
//
// Events: "On Cell Changed" for every text set in a cell (guarded against re-entry from its own
// script) and "On Selection Changed" for reported selection changes. Events raised while the
// control is being made (the data file's texts) are queued and run after the paint that made
// the control, in the order they were raised, so no script runs inside a paint.

#include <deque>
#include <memory>
#include <string>

#include "classlib/foundation/fonts/KTFont.h"
#include "objects/base/LumivexBaseObject.h"
#include "objects/base/ObjectKind.h"
#include "platform/ui/grid/grid_control.h"

class CLumivexDataGridObject;

// The grid control of a Grid object: reports text changes and selections to its owner.
class CLVXGridCtrl : public ui::GridCtrl {
 public:
  CLVXGridCtrl(CLumivexDataGridObject* owner, bool rightToLeft);

  bool IsRightToLeft() const { return m_rightToLeft; }
  // The default cells' text format: right-aligned right-to-left reading in a right-to-left
  // project, else the control's own.
  void SetupDefaultCells();

 protected:
  void OnCellTextChanged(int row, int col, const std::string& oldText, const std::string& newText) override;
  void OnGridSelectionChanged(int row, int col) override;

 private:
  CLumivexDataGridObject* m_pOwner;
  bool m_rightToLeft;
};

class CLumivexDataGridObject : public CLumivexBaseObject {
  DECLARE_SERIAL(CLumivexDataGridObject)
 public:
  CLumivexDataGridObject();
  ~CLumivexDataGridObject() override;

  void Serialize(CArchive& ar) override;
  void Draw(ui::Window* pPageWnd, ui::DC* pDC, ui::ToolTip* pToolTips, int notUsed) override;
  void ReleaseResources() override;
  ui::Window* GetControlWnd(bool onlyIfValid) override;
  void OnOwnNotice(int value, int detail) override;

  static void AddDefaultEvents(EventList& events);

  // The grid control when it exists as a window; null before the first draw and after a
  // release. The actions that need the control answer "no grid window" on null.
  CLVXGridCtrl* GetGridWindow() const;
  // The grid control, made on `pageWnd` when there is none yet (the first draw's road); null
  // when it cannot be made.
  CLVXGridCtrl* EnsureGridWindow(ui::Window* pageWnd);

  // ---- counts: stored, and handed to the control when there is one ----
  // The control's answer; true without a control. A negative count is refused (false) and
  // changes nothing.
  bool SetRowCount(int rows);
  bool SetColumnCount(int cols);
  bool SetFixedRowCount(int fixed);
  bool SetFixedColumnCount(int fixed);
  int GetRowCount() const;
  int GetColumnCount() const;
  int GetFixedRowCount() const;
  int GetFixedColumnCount() const;

  // ---- colours ----
  void SetTextColor(COLORREF c);
  void SetTextBackgroundColor(COLORREF c);
  void SetFixedTextColor(COLORREF c);
  void SetFixedBackgroundColor(COLORREF c);
  void SetGridLineColor(COLORREF c);
  void SetGridBackgroundColor(COLORREF c);
  void SetTitleTipBackgroundColor(COLORREF c);
  void SetTitleTipTextColor(COLORREF c);
  COLORREF GetTextColor() const;
  COLORREF GetTextBackgroundColor() const;
  COLORREF GetFixedTextColor() const;
  COLORREF GetFixedBackgroundColor() const;
  COLORREF GetGridLineColor() const;
  COLORREF GetGridBackgroundColor() const;
  // The system's tooltip colour while the control follows it.
  COLORREF GetTitleTipBackgroundColor() const;
  COLORREF GetTitleTipTextColor() const;

  // ---- switches ----
  void SetEditable(bool on);
  void SetSelectable(bool on);
  void SetDragAndDrop(bool on);
  void SetRowResize(bool on);
  void SetColumnResize(bool on);
  bool GetEditable() const;
  bool GetSelectable() const;
  bool GetDragAndDrop() const;
  bool GetRowResize() const;
  bool GetColumnResize() const;
  // 0 none, 1 horizontal, 2 vertical, 3 both; other values change nothing.
  void SetGridLines(int mode);
  int GetGridLines() const;

  // ---- font ----
  // Stores the font and gives it to a live control, which keeps its cells.
  void SetGridFont(const CKTFont& font);
  const CKTFont& GetGridFont() const { return m_font; }

  // ---- the design-time data file ----
  void SetLoadFirst(int value);  // only 0 and 1 are taken; anything else leaves 0
  // Loads the data file into the control: false when there is no control, no file at the
  // resolved path, or the load failed (the control keeps what was read). Shows nothing.
  bool LoadDataFile();
  // The separator character of the data file: the first of the setting, "," when it is empty.
  char DataSeparator() const;
  // The text format of the columns a load makes (right-to-left in a right-to-left project).
  unsigned DataColumnFormat() const;
  bool IsRightToLeftProject() const;

  // ---- events ----
  bool HasEventScript(const char* eventName) const;
  // While set, "On Cell Changed" does not fire (its own script is running).
  bool IsCellEventBusy() const { return m_cellEventBusy; }
  // Fires a grid event with its prefix and `local this`; while the control is being made the
  // event is queued and run after the paint.
  void FireGridEvent(const char* eventName, const std::string& prefix);
  // "On Selection Changed" with the row and column (what the control's selection report does;
  // actions that select on their own terms call it too).
  void FireSelectionChanged(int row, int col);
  // Runs the queued events now (what the posted notice does after the paint).
  void RunQueuedEvents();
  size_t QueuedEventCount() const { return m_queued.size(); }

  // Record fields, in record order.
  int m_rows = 10;
  int m_columns = 10;
  int m_fixedRows = 1;
  int m_fixedColumns = 1;
  int m_customColors = 0;
  COLORREF m_textColor;
  COLORREF m_textBackgroundColor;
  COLORREF m_fixedTextColor;
  COLORREF m_fixedBackgroundColor;
  COLORREF m_gridLineColor = 0xC0C0C0;
  COLORREF m_gridBackgroundColor;
  COLORREF m_titleTipBackgroundColor;
  COLORREF m_titleTipTextColor;
  int m_editable = 1;
  int m_selectable = 1;
  int m_dragAndDrop = 0;
  int m_rowResize = 1;
  int m_columnResize = 1;
  int m_gridLines = 3;
  std::string m_dataFile;
  int m_loadFirst = 0;
  std::string m_separator = ",";
  bool m_autoSize = true;
  CKTFont m_font;

  // Run time.
  int m_controlId = 0;

 private:
  struct QueuedEvent {
    std::string name;
    std::string prefix;
  };
  void CreateControl(ui::Window* pageWnd);
  void ApplyColours();
  void RunGridEvent(const std::string& eventName, const std::string& prefix);

  std::unique_ptr<CLVXGridCtrl> m_pGrid;
  bool m_creating = false;
  bool m_cellEventBusy = false;
  bool m_runPosted = false;
  std::deque<QueuedEvent> m_queued;
};

ObjectKind DescribeGridKind();
