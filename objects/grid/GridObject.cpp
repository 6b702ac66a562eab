/*
 * Runs a data grid whose settings live in the object and whose cells live in a grid control made
 * on demand. CreateControl builds the control hidden, pushes the stored settings through the
 * public setters, loads the data file before or after them, and shows it last. From then on
 * setters write both field and control, while getters prefer the control's answer. Cell and
 * selection changes come back from the control as script events; those raised during creation are
 * queued and run later from a notice the object posts to the page window.
 */
#include "objects/grid/GridObject.h"

#include "engine/ScriptChunk.h"
#include "objects/base/ControlWindows.h"
#include "objects/base/ObjectKinds.h"
#include "objects/base/ObjectNotice.h"
#include "platform/sys/files.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/paint/font.h"

using lvx::base::Rect;

IMPLEMENT_SERIAL(CLumivexDataGridObject, CLumivexBaseObject, VERSIONABLE_SCHEMA | 1)

namespace {

// These names serve to register the events, to find their scripts and to recognise the cell event
// in RunGridEvent, so all three must use the same constants.
constexpr const char* kCellChanged = "On Cell Changed";
constexpr const char* kSelectionChanged = "On Selection Changed";
// The value of the notice the object posts to itself to run its queued events.
constexpr int kRunQueuedNotice = 1;

constexpr unsigned kRightToLeftCellFormat =
    DT_RIGHT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS | DT_RTLREADING;

// Both ends are allowed: 0 is a valid count, and so is kMaxCells itself.
bool IsCountInRange(int count) { return count >= 0 && count <= ui::grid::kMaxCells; }

}  // namespace

ObjectKind DescribeGridKind() {
  return DescribeKindClass<CLumivexDataGridObject>(
      WindowedKind(kKindGrid, kRoleFlagsReachWindow | kRoleTakesFocus, {5200, 5399, false}));
}

// ---- the control ----

CLVXGridCtrl::CLVXGridCtrl(CLumivexDataGridObject* owner, bool rightToLeft)
    : m_pOwner(owner), m_rightToLeft(rightToLeft) {
  // Runs before the window is created, so the default formats are in place when settings and data
  // arrive.
  SetupDefaultCells();
}

void CLVXGridCtrl::SetupDefaultCells() {
  // A left-to-right project keeps the model's own defaults. Otherwise the four default cells, for
  // each mix of fixed and scrolling row and column, get the same right-aligned format.
  if (!m_rightToLeft) return;
  for (bool fixedRow : {false, true})
    for (bool fixedCol : {false, true}) GetModel().GetDefaultCell(fixedRow, fixedCol).format = kRightToLeftCellFormat;
}

void CLVXGridCtrl::OnCellTextChanged(int row, int col, const std::string& oldText, const std::string& newText) {
  // Silent without an owner, while a cell event's script is running, or when the event has no
  // script; the last test also spares building the prefix for nothing.
  if (m_pOwner == nullptr || m_pOwner->IsCellEventBusy() || !m_pOwner->HasEventScript(kCellChanged)) return;
  // The script may release this control: nothing of it is touched afterwards.
  m_pOwner->FireGridEvent(kCellChanged,
                          EventPrefix("local e_Row = %d; local e_Column = %d; local e_OldText = \"%s\"; "
                                      "local e_NewText = \"%s\";",
                                      {row, col, oldText, newText}));
}

void CLVXGridCtrl::OnGridSelectionChanged(int row, int col) {
  if (m_pOwner != nullptr) m_pOwner->FireSelectionChanged(row, col);
}

// ---- the object ----

CLumivexDataGridObject::CLumivexDataGridObject()
    : m_textColor(ui::GetSysColor(COLOR_WINDOWTEXT)),
      m_textBackgroundColor(ui::GetSysColor(COLOR_WINDOW)),
      m_fixedTextColor(ui::GetSysColor(COLOR_WINDOWTEXT)),
      m_fixedBackgroundColor(ui::GetSysColor(COLOR_BTNFACE)),
      m_gridBackgroundColor(ui::GetSysColor(COLOR_BTNSHADOW)),
      m_titleTipBackgroundColor(ui::GetSysColor(COLOR_INFOBK)),
      m_titleTipTextColor(ui::GetSysColor(COLOR_INFOTEXT)) {
  // The system colours were read in the initialiser list at this moment and are kept as plain
  // values; loading a record replaces them with the saved ones.
  m_kind = kKindGrid;
  m_rect = Rect{0, 0, 400, 250};
  m_font.m_height = PointsToFontHeight(8);
  AddDefaultEvents(m_events);
}

CLumivexDataGridObject::~CLumivexDataGridObject() { ReleaseResources(); }

void CLumivexDataGridObject::AddDefaultEvents(EventList& events) {
  // The parameter names here are the locals that OnCellTextChanged and FireSelectionChanged
  // declare for the script, so a rename must be made in both places.
  EnsureEvent(events, kCellChanged, "number e_Row, number e_Column, string e_OldText, string e_NewText", false);
  EnsureEvent(events, kSelectionChanged, "number e_Row, number e_Column", false);
}

void CLumivexDataGridObject::Serialize(CArchive& ar) {
  CLumivexBaseObject::Serialize(ar);
  lvx::record::IoVersion(ar);
  // One list serves loading and saving, so its order is the record's layout: moving a field would
  // misread records already saved.
  lvx::record::IoFields(ar, m_rows, m_columns, m_fixedRows, m_fixedColumns, m_customColors, m_textColor,
                        m_textBackgroundColor, m_fixedTextColor, m_fixedBackgroundColor, m_gridLineColor,
                        m_gridBackgroundColor, m_titleTipBackgroundColor, m_titleTipTextColor, m_editable, m_selectable,
                        m_dragAndDrop, m_rowResize, m_columnResize, m_gridLines, m_dataFile, m_loadFirst, m_separator,
                        lvx::record::Byte{m_autoSize}, m_font);
  if (ar.IsLoading()) {
    // Only 0 and 1 are taken.
    const int stored = m_loadFirst;
    // SetLoadFirst ignores bad values and keeps the present one, so the field is put to 0 first. A
    // stored 7 thus ends as 0, a stored 1 as 1.
    m_loadFirst = 0;
    SetLoadFirst(stored);
  }
}

CLVXGridCtrl* CLumivexDataGridObject::GetGridWindow() const {
  // Setters and getters rely on this test: null before the control is made and also when its
  // window has been destroyed, and they then work on the fields alone.
  return m_pGrid != nullptr && m_pGrid->IsWindow() ? m_pGrid.get() : nullptr;
}

ui::Window* CLumivexDataGridObject::GetControlWnd(bool onlyIfValid) {
  if (onlyIfValid) return GetGridWindow();
  // May be null, or a control whose window is already gone.
  return m_pGrid.get();
}

CLVXGridCtrl* CLumivexDataGridObject::EnsureGridWindow(ui::Window* pageWnd) {
  // Lets a caller have the control before the first Draw. The result is null if creation failed,
  // or if the control object remains without a window, since only a missing object is made anew.
  if (!m_pGrid) CreateControl(pageWnd);
  return GetGridWindow();
}

void CLumivexDataGridObject::Draw(ui::Window* pPageWnd, ui::DC*, ui::ToolTip*, int) {
  // The first call makes the control, later ones only keep it on the object's rectangle. After
  // either, a waiting queue gets one notice; m_runPosted takes the result of the post, so a failed
  // post is tried again at the next Draw.
  if (!m_pGrid) {
    CreateControl(pPageWnd);
  } else if (CLVXGridCtrl* grid = GetGridWindow()) {
    KeepControlOnRect(grid, m_rect);
  }
  // Events the making raised run after this paint, as a posted notice to the page window.
  if (!m_queued.empty() && !m_runPosted && pPageWnd != nullptr && pPageWnd->IsWindow())
    m_runPosted = PostObjectNotice(pPageWnd->GetHandle(), GetObjectId(), kRunQueuedNotice);
}

void CLumivexDataGridObject::CreateControl(ui::Window* pageWnd) {
  // Never on a parent that is gone: the control would outlive it.
  if (pageWnd == nullptr || !pageWnd->IsWindow()) return;
  // The id is taken before the window is made; ReleaseResources gives it back, also when Create
  // fails below.
  m_controlId = AllocateControlId(ControlHost(), GetKind());
  m_pGrid = std::make_unique<CLVXGridCtrl>(this, IsRightToLeftProject());
  if (!m_pGrid->Create(pageWnd, m_rect, m_controlId)) {
    // Leaves no control object behind, so a later Draw starts over.
    ReleaseResources();
    return;
  }
  // Shown at the end, once the settings and the data are in.
  m_pGrid->ShowWindow(ui::Show::Hide);
  if (!m_enabled) m_pGrid->EnableWindow(false);

  // From here until the flag is cleared, FireGridEvent queues events instead of running scripts in
  // the middle of creation, when the grid is only partly set up.
  m_creating = true;
  SetGridFont(m_font);
  // With 1 the file comes first and the stored counts have the last word: a file of 50 rows with
  // m_rows at 10 is then set to 10 rows. With 0 the file is read further down, into a grid that
  // already has its counts and settings.
  if (m_loadFirst == 1) LoadDataFile();
  // These setters are given their own fields: storing changes nothing, but as the window now
  // exists each value is forwarded to it.
  SetRowCount(m_rows);
  SetColumnCount(m_columns);
  SetFixedRowCount(m_fixedRows);
  SetFixedColumnCount(m_fixedColumns);
  // Without custom colours the new grid keeps its own, and the colour fields are not pushed.
  if (m_customColors) ApplyColours();
  SetEditable(m_editable != 0);
  SetSelectable(m_selectable != 0);
  SetDragAndDrop(m_dragAndDrop != 0);
  SetRowResize(m_rowResize != 0);
  SetColumnResize(m_columnResize != 0);
  SetGridLines(m_gridLines);
  if (m_loadFirst == 0) LoadDataFile();
  m_creating = false;
  // Comes after the flag is cleared, so an event raised by showing the control runs directly.
  SetVisible(m_visible);
}

void CLumivexDataGridObject::ApplyColours() {
  SetTextColor(m_textColor);
  SetTextBackgroundColor(m_textBackgroundColor);
  SetFixedTextColor(m_fixedTextColor);
  SetFixedBackgroundColor(m_fixedBackgroundColor);
  SetGridLineColor(m_gridLineColor);
  SetGridBackgroundColor(m_gridBackgroundColor);
  SetTitleTipBackgroundColor(m_titleTipBackgroundColor);
  SetTitleTipTextColor(m_titleTipTextColor);
}

void CLumivexDataGridObject::ReleaseResources() {
  // Events of a control that is gone belong to a page that is no longer shown.
  m_queued.clear();
  // A notice still on its way finds the queue empty and does nothing, and a new control can post
  // its own.
  m_runPosted = false;
  if (!m_pGrid) return;
  // A control object exists only after an id was allocated, and it is dropped below, so each id is
  // given back once.
  ReleaseControlId(ControlHost(), GetKind(), m_controlId);
  if (m_pGrid->IsWindow()) m_pGrid->DestroyWindow();
  m_pGrid.reset();
}

// ---- counts ----

bool CLumivexDataGridObject::SetRowCount(int rows) {
  // A count out of range changes nothing. Otherwise the field is stored first; without a window
  // that is success, with one the grid's answer is returned, and a refusal there leaves the field
  // at the new value.
  if (!IsCountInRange(rows)) return false;
  m_rows = rows;
  CLVXGridCtrl* grid = GetGridWindow();
  return grid == nullptr || grid->SetRowCount(rows);
}

bool CLumivexDataGridObject::SetColumnCount(int cols) {
  if (!IsCountInRange(cols)) return false;
  m_columns = cols;
  CLVXGridCtrl* grid = GetGridWindow();
  return grid == nullptr || grid->SetColumnCount(cols);
}

bool CLumivexDataGridObject::SetFixedRowCount(int fixed) {
  // Checked against the same limits as the totals; the comparison with the row total is not made
  // here.
  if (!IsCountInRange(fixed)) return false;
  m_fixedRows = fixed;
  CLVXGridCtrl* grid = GetGridWindow();
  return grid == nullptr || grid->SetFixedRowCount(fixed);
}

bool CLumivexDataGridObject::SetFixedColumnCount(int fixed) {
  if (!IsCountInRange(fixed)) return false;
  m_fixedColumns = fixed;
  CLVXGridCtrl* grid = GetGridWindow();
  return grid == nullptr || grid->SetFixedColumnCount(fixed);
}

int CLumivexDataGridObject::GetRowCount() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  // The live grid counts, since loading a file can leave it with other numbers than the fields.
  return grid ? grid->GetRowCount() : m_rows;
}
int CLumivexDataGridObject::GetColumnCount() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  return grid ? grid->GetColumnCount() : m_columns;
}
int CLumivexDataGridObject::GetFixedRowCount() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  return grid ? grid->GetFixedRowCount() : m_fixedRows;
}
int CLumivexDataGridObject::GetFixedColumnCount() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  return grid ? grid->GetFixedColumnCount() : m_fixedColumns;
}

// ---- colours ----

void CLumivexDataGridObject::SetTextColor(COLORREF c) {
  // The field is kept for the next control, but CreateControl pushes the colours only when
  // m_customColors is set.
  m_textColor = c;
  if (CLVXGridCtrl* grid = GetGridWindow()) grid->SetTextColour(c);
}
void CLumivexDataGridObject::SetTextBackgroundColor(COLORREF c) {
  m_textBackgroundColor = c;
  if (CLVXGridCtrl* grid = GetGridWindow()) grid->SetTextBkColour(c);
}
void CLumivexDataGridObject::SetFixedTextColor(COLORREF c) {
  m_fixedTextColor = c;
  if (CLVXGridCtrl* grid = GetGridWindow()) grid->SetFixedTextColour(c);
}
void CLumivexDataGridObject::SetFixedBackgroundColor(COLORREF c) {
  m_fixedBackgroundColor = c;
  if (CLVXGridCtrl* grid = GetGridWindow()) grid->SetFixedBkColour(c);
}
void CLumivexDataGridObject::SetGridLineColor(COLORREF c) {
  m_gridLineColor = c;
  if (CLVXGridCtrl* grid = GetGridWindow()) grid->SetGridLineColour(c);
}
void CLumivexDataGridObject::SetGridBackgroundColor(COLORREF c) {
  m_gridBackgroundColor = c;
  if (CLVXGridCtrl* grid = GetGridWindow()) grid->SetGridBkColour(c);
}
void CLumivexDataGridObject::SetTitleTipBackgroundColor(COLORREF c) {
  m_titleTipBackgroundColor = c;
  if (CLVXGridCtrl* grid = GetGridWindow()) grid->SetTitleTipBackColour(c);
}
void CLumivexDataGridObject::SetTitleTipTextColor(COLORREF c) {
  m_titleTipTextColor = c;
  if (CLVXGridCtrl* grid = GetGridWindow()) grid->SetTitleTipTextColour(c);
}

COLORREF CLumivexDataGridObject::GetTextColor() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  // Without custom colours the grid may show another colour than the field holds, so a live grid
  // is asked first.
  return grid ? grid->GetTextColour() : m_textColor;
}
COLORREF CLumivexDataGridObject::GetTextBackgroundColor() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  return grid ? grid->GetTextBkColour() : m_textBackgroundColor;
}
COLORREF CLumivexDataGridObject::GetFixedTextColor() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  return grid ? grid->GetFixedTextColour() : m_fixedTextColor;
}
COLORREF CLumivexDataGridObject::GetFixedBackgroundColor() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  return grid ? grid->GetFixedBkColour() : m_fixedBackgroundColor;
}
COLORREF CLumivexDataGridObject::GetGridLineColor() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  return grid ? grid->GetGridLineColour() : m_gridLineColor;
}
COLORREF CLumivexDataGridObject::GetGridBackgroundColor() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  return grid ? grid->GetGridBkColour() : m_gridBackgroundColor;
}
COLORREF CLumivexDataGridObject::GetTitleTipBackgroundColor() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  if (grid == nullptr) return m_titleTipBackgroundColor;
  const COLORREF c = grid->GetTitleTipBackColour();
  // The grid's default marker is not a colour a caller could use, so it is turned into the
  // system's tooltip background.
  return c == ui::grid::kDefaultColor ? ui::GetSysColor(COLOR_INFOBK) : c;
}
COLORREF CLumivexDataGridObject::GetTitleTipTextColor() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  if (grid == nullptr) return m_titleTipTextColor;
  const COLORREF c = grid->GetTitleTipTextColour();
  // The same marker stands here for the system's tooltip text colour.
  return c == ui::grid::kDefaultColor ? ui::GetSysColor(COLOR_INFOTEXT) : c;
}

// ---- switches ----

namespace {
// Reads the whole set of switches, lets the caller change one and writes the set back, so the
// others keep their live values. With no grid nothing happens, and the setter's stored field is
// all that changes.
template <typename Change>
void ChangeSwitches(CLVXGridCtrl* grid, Change change) {
  if (grid == nullptr) return;
  ui::grid::Switches s = grid->GetSwitches();
  change(s);
  grid->SetSwitches(s);
}
}  // namespace

void CLumivexDataGridObject::SetEditable(bool on) {
  m_editable = on ? 1 : 0;
  ChangeSwitches(GetGridWindow(), [on](ui::grid::Switches& s) { s.editable = on; });
}
void CLumivexDataGridObject::SetSelectable(bool on) {
  m_selectable = on ? 1 : 0;
  // Goes through the grid's own call, not through ChangeSwitches, though GetSelectable reads the
  // result from the switches.
  if (CLVXGridCtrl* grid = GetGridWindow()) grid->SetSelectable(on);
}
void CLumivexDataGridObject::SetDragAndDrop(bool on) {
  m_dragAndDrop = on ? 1 : 0;
  ChangeSwitches(GetGridWindow(), [on](ui::grid::Switches& s) { s.dragAndDrop = on; });
}
void CLumivexDataGridObject::SetRowResize(bool on) {
  m_rowResize = on ? 1 : 0;
  ChangeSwitches(GetGridWindow(), [on](ui::grid::Switches& s) { s.rowResize = on; });
}
void CLumivexDataGridObject::SetColumnResize(bool on) {
  m_columnResize = on ? 1 : 0;
  ChangeSwitches(GetGridWindow(), [on](ui::grid::Switches& s) { s.columnResize = on; });
}

bool CLumivexDataGridObject::GetEditable() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  // The live switch counts; the stored number answers only while there is no window.
  return grid ? grid->GetSwitches().editable : m_editable != 0;
}
bool CLumivexDataGridObject::GetSelectable() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  return grid ? grid->GetSwitches().selectable : m_selectable != 0;
}
bool CLumivexDataGridObject::GetDragAndDrop() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  return grid ? grid->GetSwitches().dragAndDrop : m_dragAndDrop != 0;
}
bool CLumivexDataGridObject::GetRowResize() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  return grid ? grid->GetSwitches().rowResize : m_rowResize != 0;
}
bool CLumivexDataGridObject::GetColumnResize() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  return grid ? grid->GetSwitches().columnResize : m_columnResize != 0;
}

void CLumivexDataGridObject::SetGridLines(int mode) {
  // A mode outside the range is ignored by field and grid alike, so a bad stored mode leaves a new
  // grid at its own setting.
  if (mode < ui::grid::kLinesNone || mode > ui::grid::kLinesBoth) return;
  m_gridLines = mode;
  if (CLVXGridCtrl* grid = GetGridWindow()) grid->SetGridLines(mode);
}

int CLumivexDataGridObject::GetGridLines() const {
  const CLVXGridCtrl* grid = GetGridWindow();
  return grid ? grid->GetGridLines() : m_gridLines;
}

// ---- font ----

void CLumivexDataGridObject::SetGridFont(const CKTFont& font) {
  // CreateControl passes m_font itself, and the test avoids assigning it to itself.
  if (&font != &m_font) m_font = font;
  CLVXGridCtrl* grid = GetGridWindow();
  if (grid == nullptr) return;
  ui::Font made;
  m_font.CreateFont(&made, 0);
  grid->SetGridFont(made);
}

// ---- the data file ----

void CLumivexDataGridObject::SetLoadFirst(int value) {
  // Any other value leaves the setting as it was; Serialize counts on this.
  if (value == 0 || value == 1) m_loadFirst = value;
}

// Only the first character is used: \";|\" separates at semicolons, and an empty setting at
// commas.
char CLumivexDataGridObject::DataSeparator() const { return m_separator.empty() ? ',' : m_separator[0]; }

bool CLumivexDataGridObject::IsRightToLeftProject() const {
  const IObjectProjectHost* host = ProjectHost();
  // With no project host the grid is laid out left to right.
  return host != nullptr && host->IsRightToLeft();
}

unsigned CLumivexDataGridObject::DataColumnFormat() const {
  unsigned format = DT_SINGLELINE | DT_VCENTER;
  // Adds right alignment and reading order to the columns read from a file, in step with the
  // default cells.
  if (IsRightToLeftProject()) format |= DT_RIGHT | DT_RTLREADING;
  return format;
}

bool CLumivexDataGridObject::LoadDataFile() {
  CLVXGridCtrl* grid = GetGridWindow();
  // False means no live window, no file name, a path that is missing or a folder, or a failed
  // read; a caller cannot tell these apart.
  if (grid == nullptr || m_dataFile.empty()) return false;
  const IObjectProjectHost* host = ProjectHost();
  const std::string path = host ? host->ResolveProjectPath(m_dataFile) : m_dataFile;
  if (!lvx::sys::PathExists(path) || lvx::sys::IsDirectory(path)) return false;
  // A failed read keeps what was read; nothing is shown from inside a paint.
  return grid->LoadTextFile(path, DataColumnFormat(), DataSeparator(), m_autoSize).ok;
}

// ---- events ----

bool CLumivexDataGridObject::HasEventScript(const char* eventName) const {
  const CKTEvent* event = FindEvent(eventName);
  // An event that is absent and one with an empty script count the same.
  return event != nullptr && !event->GetScript().empty();
}

void CLumivexDataGridObject::FireGridEvent(const char* eventName, const std::string& prefix) {
  if (!HasEventScript(eventName)) return;
  // The event's own locals come first, then the one naming this object.
  std::string full = prefix + " " + ThisPrefix(m_name);
  if (m_creating) {
    // The text is complete when queued, so the script later sees the row, column and texts as they
    // were when the event was raised.
    m_queued.push_back({eventName, std::move(full)});
    return;
  }
  RunGridEvent(eventName, full);
}

void CLumivexDataGridObject::FireSelectionChanged(int row, int col) {
  // FireGridEvent tests this again; asking here avoids formatting a prefix no script will read.
  if (!HasEventScript(kSelectionChanged)) return;
  FireGridEvent(kSelectionChanged, EventPrefix("local e_Row = %d; local e_Column = %d;", {row, col}));
}

void CLumivexDataGridObject::RunGridEvent(const std::string& eventName, const std::string& prefix) {
  // Texts set by the cell event's own script run no further cell event.
  const bool cellEvent = eventName == kCellChanged;
  const bool wasBusy = m_cellEventBusy;
  if (cellEvent) m_cellEventBusy = true;
  FireEvent(eventName, prefix);
  // Puts back the former value, not false: if a queued cell event runs inside another one's
  // script, the outer one stays protected.
  if (cellEvent) m_cellEventBusy = wasBusy;
}

void CLumivexDataGridObject::RunQueuedEvents() {
  // Cleared before any script runs, so events queued from now on can get a notice of their own.
  m_runPosted = false;
  // A script may queue nothing new (the control exists), release the object's control (which
  // empties the queue) or delete the object (which stays alive for this dispatch).
  while (!m_queued.empty()) {
    // Taken out of the queue before it runs, because its script may release the control, which
    // clears the queue and would destroy an entry still in use.
    QueuedEvent event = std::move(m_queued.front());
    m_queued.pop_front();
    RunGridEvent(event.name, event.prefix);
  }
}

void CLumivexDataGridObject::OnOwnNotice(int value, int) {
  // Notices with another value are ignored.
  if (value == kRunQueuedNotice) RunQueuedEvents();
}
