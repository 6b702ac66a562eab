// The grid control's operations: each changes the model, then repaints what it must. An
// operation whose reports may reach a handler keeps the model alive for its own duration and
// looks at the control's life token before it touches the control again.

#include "platform/ui/grid/grid_control.h"

#include <QClipboard>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

#include "platform/ui/paint/dc.h"
#include "platform/ui/grid/grid_view.h"
#include "platform/ui/qt/control_support.h"
#include "platform/ui/qt/internal.h"

namespace ui {

using grid::CellId;
using grid::CellRange;

namespace {

// Normal cells: left-aligned single lines cut with an ellipsis.
constexpr unsigned kDefaultFormat = DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS;

// A text starting with a check box's marker ("[ ]" or "[x]") loses it.
std::string WithoutCheckMarker(const std::string& text) {
  // Takes off three characters, and one marker at most: "[x]Done" becomes "Done", "[x] Done" keeps
  // its leading space, and "[X]Done" with a capital stays as it is. The size test comes first so
  // that the index reads stay inside short and empty texts.
  if (text.size() >= 3 && text[0] == '[' && (text[1] == ' ' || text[1] == 'x') && text[2] == ']')
    return text.substr(3);
  return text;
}

}  // namespace

// Passes the model's reports on to the grid's handlers. It holds a plain pointer to the grid,
// which owns it through m_notify, so a handler that destroys the grid destroys this object too
// while its method is still running.
struct GridCtrl::Notify : grid::Model::Listener {
  explicit Notify(GridCtrl* owner) : owner(owner) {}
  // The owner may be gone when these return: nothing of this object is touched afterwards.
  void CellTextChanged(int row, int col, const std::string& oldText, const std::string& newText) override {
    owner->OnCellTextChanged(row, col, oldText, newText);
  }
  void SelectionReported(int row, int col) override { owner->OnGridSelectionChanged(row, col); }
  GridCtrl* owner;
};

// Sets up a model that works before any window exists: default cells, colours, the report listener
// and the text measure. The model and the fonts are shared because Create hands both to the
// control as well. m_alive is the token that operations copy to learn whether a handler destroyed
// the grid.
GridCtrl::GridCtrl()
    : m_model(std::make_shared<grid::Model>()),
      m_notify(std::make_unique<Notify>(this)),
      m_fonts(std::make_shared<grid::detail::Fonts>()),
      m_alive(std::make_shared<bool>(true)) {
  grid::Model& m = *m_model;
  // GetDefaultCell returns a reference, so this assignment changes the model's own default. The
  // pair (false, false) stands for the normal cells, the same one that SetTextColour and
  // SetTextBkColour change later.
  m.GetDefaultCell(false, false) = {GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_WINDOW), kDefaultFormat};
  // The three remaining combinations are the defaults of the fixed cells, which differ from normal
  // ones only in their button-face background.
  for (auto [r, c] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}})
    m.GetDefaultCell(r, c) = {GetSysColor(COLOR_WINDOWTEXT), GetSysColor(COLOR_BTNFACE), kDefaultFormat};
  m.gridLineColour = RGB(0xC0, 0xC0, 0xC0);
  m.backgroundColour = GetSysColor(COLOR_3DSHADOW);
  m.SetListener(m_notify.get());
  // Texts are measured in the grid's current font (made when first asked for); without an
  // application there are no fonts and the model's own rough measure serves.
  m.SetMeasure(
      [fonts = m_fonts, model = m_model.get()](const std::string& text, const Font* font, unsigned format) {
        // The rough measure is 8 pixels a byte plus 7, and 21 high: "abc" gives 31 x 21. It counts
        // bytes, so a character of several UTF-8 bytes comes out wider. The cap of 1 << 20 bytes
        // keeps the product within an int.
        if (QGuiApplication::instance() == nullptr) {
          return lvx::base::Size{static_cast<int>(std::min<size_t>(text.size(), 1 << 20)) * 8 + 7, 21};
        }
        // The base is set again before each measurement, so a font changed in the model counts at
        // once, even when there is no control and ApplyFont has not run. The model is captured as
        // a plain pointer, since a shared one kept inside the model itself would hold it alive for
        // good.
        fonts->SetBase(model->GetFont());
        return fonts->Measure(text, font, format);
      });
}

// The token goes false first, so an operation still on the stack, which holds its own copies of
// the token and the model, sees on return that the grid is gone.
GridCtrl::~GridCtrl() {
  *m_alive = false;
  // An operation in progress may keep the model alive longer than this object, so the model must
  // let go of the listener before m_notify is destroyed with the members.
  m_model->SetListener(nullptr);
  if (m_control) {
    // The control loses its way back to the grid before it is retired, so nothing it still does
    // can reach a destroyed owner.
    m_control->m_owner = nullptr;
    detail::RetireControl(m_control);
  }
}

// The child window must exist first, because the control is built on its widget and embedded
// there. False leaves m_control null, and the other operations then work on the model alone or do
// nothing.
bool GridCtrl::Create(Window* parent, const Rect& rect, int controlId) {
  if (!CreateChild(parent, rect, controlId, WS_Visible)) return false;
  QWidget* host = detail::WidgetOf(this);
  m_control = new ControlImpl(this, m_model, m_fonts, host);
  detail::EmbedControl(host, m_control);
  // Default cell sizes come from the font, so they are worked out before the scroll bars are set
  // from the cell sizes.
  ApplyFont();
  // Carries over a SetRedraw call made before there was a control; until then only m_redraw
  // remembered it.
  m_control->m_drawing = m_redraw;
  m_control->UpdateScrollBars();
  return true;
}

// Takes the control down as the destructor does but leaves the model, so the contents can still be
// read and changed without a window. Clearing m_control keeps the destructor from retiring the
// same control twice.
void GridCtrl::OnDestroy() {
  if (m_control) {
    m_control->m_owner = nullptr;
    detail::RetireControl(m_control);
    m_control = nullptr;
  }
}

void GridCtrl::OnSize(UINT, int cx, int cy) {
  if (m_control) m_control->setGeometry(0, 0, cx, cy);
}

void GridCtrl::ApplyFont() {
  // The base font has to be current before Base() is asked for its measures on the next line.
  m_fonts->SetBase(m_model->GetFont());
  const grid::detail::Fonts::Entry& e = m_fonts->Base();
  grid::Model& m = *m_model;
  // A default row holds one line of text with a margin above and below and one more pixel; a
  // default column holds eight average characters with the same kind of allowance.
  m.defaultRowHeight = m.defaultFixedRowHeight = e.lineHeight + 2 * grid::detail::kMarginY + 1;
  m.defaultColumnWidth = m.defaultFixedColumnWidth = e.averageWidth * 8 + 2 * grid::detail::kMarginX + 1;
}

// The common last step after a change of structure or size. Without a control it does nothing,
// which lets the operations run before Create.
void GridCtrl::Repaint() {
  if (!m_control) return;
  // Deleting rows or columns or lowering their count can take away the cell being edited. The
  // editor is then closed without storing its text, as there is no cell left to receive it.
  if (m_control->m_editor && !m_model->IsValid(m_control->m_editCell.row, m_control->m_editCell.col))
    m_control->EndEdit(false);
  m_control->UpdateScrollBars();
  m_control->Update();
}

void GridCtrl::RepaintCell(int row, int col) {
  if (m_control) m_control->PaintNow(m_control->CellRect(row, col));
}

// ---- counts and structure ----

bool GridCtrl::SetRowCount(int rows) {
  const bool ok = m_model->SetRowCount(rows);
  Repaint();
  return ok;
}

bool GridCtrl::SetColumnCount(int cols) {
  const bool ok = m_model->SetColumnCount(cols);
  Repaint();
  return ok;
}

bool GridCtrl::SetFixedRowCount(int fixed) {
  const bool ok = m_model->SetFixedRowCount(fixed);
  Repaint();
  return ok;
}

bool GridCtrl::SetFixedColumnCount(int fixed) {
  const bool ok = m_model->SetFixedColumnCount(fixed);
  Repaint();
  return ok;
}

int GridCtrl::InsertRow(const std::string& heading, int before, bool redraw) {
  // These copies must be taken before the model is called: a handler may destroy the grid during
  // the insertion, and then m_alive and m_model are themselves gone. Only the locals may be used
  // until the token has been read.
  const auto alive = m_alive;
  const auto model = m_model;
  const int row = model->InsertRow(heading, before);
  if (!*alive) return row;
  // With redraw off the cells are not repainted, but the scroll bars are still brought up to date
  // because their range depends on the number of rows. Many rows can so be added cheaply and shown
  // with one Refresh.
  if (redraw)
    Repaint();
  else if (m_control)
    m_control->UpdateScrollBars();
  return row;
}

int GridCtrl::InsertColumn(const std::string& heading, unsigned format, int before, bool redraw) {
  const auto alive = m_alive;
  const auto model = m_model;
  const int col = model->InsertColumn(heading, format, before);
  if (!*alive) return col;
  if (redraw)
    Repaint();
  else if (m_control)
    m_control->UpdateScrollBars();
  return col;
}

bool GridCtrl::DeleteRow(int row, bool redraw) {
  const bool ok = m_model->DeleteRow(row);
  if (ok && redraw)
    Repaint();
  else if (ok && m_control)
    m_control->UpdateScrollBars();
  return ok;
}

bool GridCtrl::DeleteColumn(int col, bool redraw) {
  const bool ok = m_model->DeleteColumn(col);
  if (ok && redraw)
    Repaint();
  else if (ok && m_control)
    m_control->UpdateScrollBars();
  return ok;
}

void GridCtrl::DeleteNonFixedRows(bool redraw) {
  m_model->DeleteNonFixedRows();
  if (redraw)
    Repaint();
  else if (m_control)
    m_control->UpdateScrollBars();
}

void GridCtrl::DeleteAllItems() {
  m_model->DeleteAllItems();
  if (!m_control) return;
  // The typed text is dropped without asking whether the edited cell is still valid, as Repaint
  // would, because the contents it belonged to have been deleted.
  if (m_control->m_editor) m_control->EndEdit(false);
  m_control->UpdateScrollBars();
}

// ---- cells ----

bool GridCtrl::SetItemText(int row, int col, const std::string& text, bool redraw) {
  const auto alive = m_alive;
  const auto model = m_model;
  // The marker is cut off before the model sees the text, so handlers told of the change get the
  // text without it.
  if (!model->SetItemText(row, col, WithoutCheckMarker(text))) return false;
  // The grid may have been destroyed by the report of the new text. The result is still true then,
  // because the text was stored.
  if (*alive && redraw) RepaintCell(row, col);
  return true;
}

bool GridCtrl::SetItemColours(int row, int col, COLORREF back, COLORREF text, bool redraw) {
  if (!m_model->SetItemBkColour(row, col, back) || !m_model->SetItemFgColour(row, col, text)) return false;
  if (redraw) RepaintCell(row, col);
  return true;
}

bool GridCtrl::SetItemFont(int row, int col, const Font* font, bool redraw) {
  if (!m_model->SetItemFont(row, col, font)) return false;
  if (redraw) RepaintCell(row, col);
  return true;
}

bool GridCtrl::SetItemFormat(int row, int col, unsigned format, bool redraw) {
  if (!m_model->SetItemFormat(row, col, format)) return false;
  if (redraw) RepaintCell(row, col);
  return true;
}

bool GridCtrl::SetItemImage(int row, int col, int image, bool redraw) {
  if (!m_model->SetItemImage(row, col, image)) return false;
  if (redraw) RepaintCell(row, col);
  return true;
}

void GridCtrl::SetImageList(std::vector<lvx::image::Bitmap> images) {
  // The pictures are kept in the control and not in the model, so this has an effect only between
  // Create and OnDestroy.
  if (!m_control) return;
  m_control->m_images = std::move(images);
  m_control->Update();
}

// ---- looks ----

void GridCtrl::SetTextColour(COLORREF c) { m_model->GetDefaultCell(false, false).text = c; }
void GridCtrl::SetTextBkColour(COLORREF c) { m_model->GetDefaultCell(false, false).back = c; }
// Like the colour setters around it, this asks for no redraw here, so several colours can be set
// before one Refresh.
void GridCtrl::SetFixedTextColour(COLORREF c) { m_model->SetFixedTextColour(c); }
void GridCtrl::SetFixedBkColour(COLORREF c) { m_model->SetFixedBkColour(c); }

void GridCtrl::SetGridLines(int mode) {
  // A mode outside the known range is ignored and the present lines stay.
  if (mode < grid::kLinesNone || mode > grid::kLinesBoth) return;
  m_model->gridLines = mode;
  if (m_control) m_control->Update();
}

// Describes the system's general font in the terms of Font, where a negative height gives the
// character size in pixels. Each step replaces a usable default, so a font without a family name
// or size, or a program without an application object, still gets a valid answer.
Font GridCtrl::GetDefaultGuiFont() {
  Font font;
  font.height = -11;  // 8 points at 96 pixels per inch
  if (QGuiApplication::instance() == nullptr) return font;
  const QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
  const QFontInfo info(system);
  if (!info.family().isEmpty()) font.face = detail::FromQ(info.family());
  // Pixels as given, else the points at the screen's resolution.
  if (system.pixelSize() > 0) {
    font.height = -system.pixelSize();
  } else if (system.pointSizeF() > 0) {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    // A point is 1/72 inch, so 9 points at 96 pixels per inch give 9 * 96 / 72 = 12 and a height
    // of -12. The lower bound of 1 keeps a tiny size from rounding to height 0.
    font.height = -std::max(1, static_cast<int>(std::lround(system.pointSizeF() * dpi / 72.0)));
  }
  font.weight = static_cast<int>(system.weight());  // the same scale (100 to 900)
  font.italic = system.italic();
  font.underline = system.underline();
  font.strikeout = system.strikeOut();
  return font;
}

void GridCtrl::SetGridFont(const Font& font) {
  m_model->SetFont(font);
  // Without a control the font just waits in the model, and Create applies it through ApplyFont.
  if (!m_control) return;
  ApplyFont();
  if (m_control->m_editor) m_control->EndEdit(true);
  Repaint();
}

// ---- sizes ----

bool GridCtrl::SetRowHeight(int row, int height, bool redraw) {
  if (!m_model->SetRowHeight(row, height)) return false;
  if (m_control) m_control->UpdateScrollBars();
  if (redraw && m_control) m_control->Update();
  return true;
}

bool GridCtrl::SetColumnWidth(int col, int width, bool redraw) {
  if (!m_model->SetColumnWidth(col, width)) return false;
  if (m_control) m_control->UpdateScrollBars();
  if (redraw && m_control) m_control->Update();
  return true;
}

// Stores the text of an open editor before an automatic sizing, so that the sizes are measured
// with it. Storing may reach a handler that destroys the grid: on false the caller must return
// without touching any member. With no editor open it returns true at once.
bool GridCtrl::EndEditFirst() {
  if (!m_control || !m_control->m_editor) return true;
  const auto alive = m_alive;
  m_control->EndEdit(true);
  return *alive;
}

void GridCtrl::AutoSize(int style) {
  if (!EndEditFirst()) return;
  m_model->AutoSize(style);
  Repaint();
}

bool GridCtrl::AutoSizeRow(int row, bool resetScrollBars, bool redraw) {
  if (!EndEditFirst()) return false;
  if (!m_model->AutoSizeRow(row)) return false;
  if (resetScrollBars && m_control) m_control->UpdateScrollBars();
  if (redraw && m_control) m_control->Update();
  return true;
}

void GridCtrl::AutoSizeRows(bool redraw) {
  for (int r = 0; r < m_model->GetRowCount(); ++r) m_model->AutoSizeRow(r);
  if (m_control) m_control->UpdateScrollBars();
  if (redraw && m_control) m_control->Update();
}

bool GridCtrl::AutoSizeColumn(int col, int style, bool resetScrollBars, bool redraw) {
  if (!EndEditFirst()) return false;
  if (!m_model->AutoSizeColumn(col, style)) return false;
  if (resetScrollBars && m_control) m_control->UpdateScrollBars();
  if (redraw && m_control) m_control->Update();
  return true;
}

void GridCtrl::AutoSizeColumns(int style, bool redraw) {
  for (int c = 0; c < m_model->GetColumnCount(); ++c) m_model->AutoSizeColumn(c, style);
  if (m_control) m_control->UpdateScrollBars();
  if (redraw && m_control) m_control->Update();
}

namespace {

// Spreads the free room over the taken bands that are shown: each gets room / n, the first
// (room mod n) of the taken range one pixel more (or less when shrinking); none ends below one
// pixel.
template <typename Get, typename Set>
bool Spread(int first, int count, int client, Get get, Set set) {
  if (first >= count) return false;
  std::int64_t total = 0;
  int shown = 0;
  // The total takes in all bands, also those before first that will not be changed, because they
  // use up room too. With 300 pixels for a fixed column of 50 and two others of 100, the free room
  // is 50 and the two others become 125 each.
  for (int i = 0; i < count; ++i) total += get(i);
  for (int i = first; i < count; ++i)
    if (get(i) > 0) ++shown;
  // With no shown band there is nothing to change, and the divisions below would divide by zero.
  if (shown == 0) return false;
  const std::int64_t d = client - total;
  const std::int64_t q = d / shown;
  // Division rounds towards zero, so the rest has the sign of d and is made positive to serve as a
  // count. Three bands of 50 in 200 pixels: d 50, q 16, rest 2, giving 67, 67 and 66. Three bands
  // of 40 in 100: d -20, q -6, rest 2, giving 33, 33 and 34.
  const std::int64_t rest = d % shown < 0 ? -(d % shown) : d % shown;
  for (int i = first; i < count; ++i) {
    const std::int64_t size = get(i);
    // A band of size 0 is hidden and must stay so; the clamp below would otherwise bring it back
    // one pixel wide.
    if (size <= 0) continue;
    std::int64_t grown = size + q;
    if (i - first < rest) grown += d > 0 ? 1 : -1;
    set(i, static_cast<int>(std::clamp<std::int64_t>(grown, 1, 1 << 30)));
  }
  return true;
}

}  // namespace

// Needs the control, since the room to fill is the width of its viewport. Fixed columns count
// towards the used width either way; expandFixed only decides whether they change as well.
bool GridCtrl::ExpandColumnsToFit(bool expandFixed) {
  if (!m_control) return false;
  grid::Model& m = *m_model;
  const bool done = Spread(
      expandFixed ? 0 : m.GetFixedColumnCount(), m.GetColumnCount(), m_control->viewport()->width(),
      [&](int c) { return m.GetColumnWidth(c); }, [&](int c, int w) { m.SetColumnWidth(c, w); });
  if (done) Repaint();
  return done;
}

bool GridCtrl::ExpandRowsToFit(bool expandFixed) {
  if (!m_control) return false;
  grid::Model& m = *m_model;
  const bool done = Spread(
      expandFixed ? 0 : m.GetFixedRowCount(), m.GetRowCount(), m_control->viewport()->height(),
      [&](int r) { return m.GetRowHeight(r); }, [&](int r, int h) { m.SetRowHeight(r, h); });
  if (done) Repaint();
  return done;
}

// The order matters because each step updates the scroll bars, and a scroll bar that comes or goes
// changes the viewport. Fitting the rows can remove the vertical bar and so widen the room, which
// the second pass over the columns then fills.
void GridCtrl::ExpandToFit(bool expandFixed) {
  ExpandColumnsToFit(expandFixed);
  ExpandRowsToFit(expandFixed);
  ExpandColumnsToFit(expandFixed);
  Repaint();
}

bool GridCtrl::ExpandLastColumn() {
  if (!m_control) return false;
  grid::Model& m = *m_model;
  int last = -1;
  std::int64_t total = 0;
  for (int c = 0; c < m.GetColumnCount(); ++c) {
    total += m.GetColumnWidth(c);
    // Remembers the last column that is shown, so hidden ones at the end are passed over. Widths
    // of 100, 150 and 0 in 400 pixels give last 1 and total 250, and column 1 grows from 150 to
    // 300.
    if (m.GetColumnWidth(c) > 0) last = c;
  }
  const int client = m_control->viewport()->width();
  bool widened = false;
  // The column is only ever widened: when the columns already fill the viewport or run past it,
  // the widths stay and the result is false.
  if (last > 0 && client > total) {
    m.SetColumnWidth(
        last, static_cast<int>(std::min<std::int64_t>(m.GetColumnWidth(last) + (client - total), 1 << 30)));
    widened = true;
  }
  Repaint();
  return widened;
}

// ---- switches ----

void GridCtrl::SetSwitches(const grid::Switches& s) {
  // The old switches are copied before they are overwritten, because the tests below act on what
  // changed: the grid is redrawn only when a switch for showing the focus cell differs.
  const grid::Switches old = m_model->switches;
  m_model->switches = s;
  if (!m_control) return;
  if (old.editable && !s.editable && m_control->m_editor) m_control->EndEdit(true);
  if (!s.titleTips) m_control->HideTitleTip();
  if (old.trackFocusCell != s.trackFocusCell || old.frameFocusCell != s.frameFocusCell) m_control->Update();
}

// Selection, focus cell and sort column are all reset, whichever way the mode is switched, so
// nothing chosen under the old mode is carried into the new one.
void GridCtrl::SetListMode(bool on) {
  grid::Model& m = *m_model;
  m.ClearSelection();
  m.SetFocusCell(-1, -1);
  m.SetSortColumn(-1);
  m.switches.listMode = on;
  m.switches.fixedRowSelection = false;
  if (m_control) m_control->Update();
}

// The selection and the focus cell are lost whichever way the switch goes, even when it does not
// change. A caller that wants to keep the focus cell must read it before and set it again
// afterwards.
void GridCtrl::SetSelectable(bool on) {
  grid::Model& m = *m_model;
  m.ClearSelection();
  m.SetFocusCell(-1, -1);
  m.switches.selectable = on;
  m.ClearSelection();
  m.SetFocusCell(-1, -1);
  if (m_control) m_control->Update();
}

// ---- drawing ----

void GridCtrl::SetRedraw(bool allow, bool resetScrollBars) {
  const bool was = m_redraw;
  // Stored even without a control, so that Create can pass it on.
  m_redraw = allow;
  if (!m_control) return;
  m_control->m_drawing = allow;
  m_control->viewport()->setUpdatesEnabled(allow);
  if (allow && !was) m_control->viewport()->update();
  if (resetScrollBars) m_control->UpdateScrollBars();
  // repaint() draws before this call returns, while update() above only asks for a drawing from
  // the event loop.
  if (allow && resetScrollBars) m_control->viewport()->repaint();
}

void GridCtrl::Refresh() {
  if (m_control) m_control->Update();
}

bool GridCtrl::RedrawCell(int row, int col) {
  if (!m_control || !m_redraw || !IsCellVisible(row, col)) return false;
  const QRect r = m_control->CellRect(row, col);
  if (!r.isEmpty()) m_control->PaintNow(r);
  return true;
}

bool GridCtrl::RedrawRow(int row) {
  if (!m_control || !m_redraw || row < 0 || row >= GetRowCount()) return false;
  for (int c = 0; c < GetColumnCount(); ++c)
    if (!IsCellVisible(row, c)) return false;
  // The cell in column 0 supplies just the top and height. The painted strip runs across the whole
  // viewport, so the space beyond the last column is refreshed too.
  const QRect r = m_control->CellRect(row, 0);
  m_control->PaintNow(QRect(0, r.top(), m_control->viewport()->width(), r.height()));
  return true;
}

bool GridCtrl::RedrawColumn(int col) {
  if (!m_control || !m_redraw || col < 0 || col >= GetColumnCount()) return false;
  for (int r = 0; r < GetRowCount(); ++r)
    if (!IsCellVisible(r, col)) return false;
  const QRect c = m_control->CellRect(0, col);
  m_control->PaintNow(QRect(c.left(), 0, c.width(), m_control->viewport()->height()));
  return true;
}

// Row and column are tested separately against the bands that the control lays out for the present
// viewport size; the cell is shown when both are among them. A cell outside the grid is not shown.
bool GridCtrl::IsCellVisible(int row, int col) const {
  if (!m_control || !IsWindow() || !m_model->IsValid(row, col)) return false;
  const QSize size = m_control->viewport()->size();
  bool rowShown = false, colShown = false;
  for (const grid::detail::Band& b : m_control->RowBands(size.height()))
    if (b.index == row) rowShown = true;
  for (const grid::detail::Band& b : m_control->ColBands(size.width()))
    if (b.index == col) colShown = true;
  return rowShown && colShown;
}

Rect GridCtrl::GetCellRect(int row, int col) const {
  return m_control ? detail::FromQ(m_control->CellRect(row, col)) : Rect{};
}

CellId GridCtrl::GetCellFromPoint(Point client) const {
  return m_control ? m_control->CellAt(detail::ToQ(client)) : CellId{};
}

void GridCtrl::EnsureVisible(int row, int col) {
  if (m_control) m_control->EnsureVisible(row, col);
}

// Without a control the answer is the first row that is not fixed, as in a grid that has not been
// scrolled.
int GridCtrl::GetTopRow() const { return m_control ? m_control->FirstRow() : GetFixedRowCount(); }
int GridCtrl::GetLeftColumn() const { return m_control ? m_control->FirstCol() : GetFixedColumnCount(); }

void GridCtrl::SetScrollPosition(int topRow, int leftCol) {
  if (!m_control) return;
  // The scroll bar counts from the first row that is not fixed: with 2 fixed rows, top row 5 is
  // value 3. Top row 0 would be -2, which the scroll bar limits to its minimum, so (0, 0) always
  // means the start.
  m_control->verticalScrollBar()->setValue(topRow - GetFixedRowCount());
  m_control->horizontalScrollBar()->setValue(leftCol - GetFixedColumnCount());
}

// ---- selection and focus ----

void GridCtrl::SetSelectedRange(const CellRange& range, bool select, bool report) {
  const auto alive = m_alive;
  const auto model = m_model;
  // With report set this can reach a handler that destroys the grid, hence the token and the local
  // model.
  model->SetSelectedRange(range, select, report);
  if (*alive && m_control) m_control->Update();
}

void GridCtrl::SelectAll() {
  m_model->SelectAll();
  if (m_control) m_control->Update();
}

void GridCtrl::ClearSelection() {
  m_model->ClearSelection();
  if (m_control) m_control->Update();
}

void GridCtrl::SetFocusCell(int row, int col) {
  const CellId old = m_model->GetFocusCell();
  // Setting the same cell again stops here and neither reaches the model nor redraws.
  if (old.row == row && old.col == col) return;
  m_model->SetFocusCell(row, col);
  if (m_control) m_control->Update();
}

// ---- sorting ----

bool GridCtrl::SortTextItems(int col, bool ascending, bool redraw) {
  // Compares byte by byte, so "10" comes before "9" and "B" before "a". Other orders need
  // SortItems with a comparison of their own.
  return SortItems(
      col, ascending, [](const std::string& a, const std::string& b) { return a < b; }, redraw);
}

bool GridCtrl::SortItems(int col, bool ascending, const grid::Compare& before, bool redraw) {
  // The editor remembers its cell by row and column and would not follow the row to its new place,
  // so it is closed and its text dropped before the rows move.
  if (m_control && m_control->m_editor) m_control->EndEdit(false);
  const bool ok = m_model->SortItems(col, ascending, before);
  // The sort marks in the fixed rows change in any case; the sorted rows only when asked.
  if (m_control) {
    // The area of the fixed rows across the viewport. Update takes it when only the marks are to
    // be redrawn; a null pointer asks for the whole grid.
    const QRect marks(0, 0, m_control->viewport()->width(), m_control->FixedHeight());
    m_control->Update(redraw ? nullptr : &marks);
  }
  return ok;
}

// ---- clipboard ----

void GridCtrl::Copy() {
  const std::optional<std::string> text = m_model->CopyText();
  // When the model has nothing to copy, the clipboard keeps what it held.
  if (text) QGuiApplication::clipboard()->setText(detail::ToQ(*text));
}

void GridCtrl::Cut() {
  if (!m_model->switches.editable) return;
  const std::optional<std::string> text = m_model->CopyText();
  // Nothing is removed unless there is text to put on the clipboard, and it is put there before
  // the cells are emptied.
  if (!text) return;
  QGuiApplication::clipboard()->setText(detail::ToQ(*text));
  const auto alive = m_alive;
  const auto model = m_model;
  model->CutText();
  if (*alive && m_control) m_control->Update();
}

void GridCtrl::Paste() {
  if (!m_model->switches.editable) return;
  // While a cell is being edited the text goes into its editor, and the other cells are left
  // alone.
  if (m_control && m_control->m_editor) {
    m_control->m_editor->paste();
    return;
  }
  const QString clip = QGuiApplication::clipboard()->text();
  if (clip.isEmpty()) return;
  // The target is the first cell that the pasted block fills. A selection wins with its upper left
  // corner, so rows 3 to 5 and columns 2 to 4 give (3, 2); then comes a valid focus cell, and last
  // the first scrolled cell in view.
  const CellRange sel = m_model->GetSelectedCellRange();
  CellId target = m_model->GetFocusCell();
  if (sel.IsValid())
    target = {sel.minRow, sel.minCol};
  else if (!m_model->IsValid(target.row, target.col))
    target = {GetTopRow(), GetLeftColumn()};
  const auto alive = m_alive;
  const auto model = m_model;
  model->PasteText(detail::FromQ(clip), target);
  if (*alive && m_control) m_control->Update();
}

bool GridCtrl::DropText(Point client, const std::string& text) {
  if (!m_control || !m_model->switches.editable) return false;
  const CellId cell = m_control->CellAt(detail::ToQ(client));
  // A drop outside the cells or on a fixed cell is refused before anything changes.
  if (!m_model->IsValid(cell.row, cell.col) || m_model->IsFixed(cell.row, cell.col)) return false;
  const auto alive = m_alive;
  const auto model = m_model;
  ControlImpl* control = m_control;
  const CellRange reached = model->PasteText(text, cell);
  // The reached range is a local value, so the result can be told even when a handler has
  // destroyed the grid.
  if (!*alive) return reached.IsValid();
  control->m_dropReached = reached;
  control->Update();
  return reached.IsValid();
}

// ---- editing ----

bool GridCtrl::BeginEdit(int row, int col, char32_t typed) {
  return m_control && m_control->BeginEdit(row, col, typed);
}

void GridCtrl::EndEdit(bool accept) {
  if (m_control) m_control->EndEdit(accept);
}

bool GridCtrl::IsEditing() const { return m_control && m_control->m_editor; }

CellId GridCtrl::GetEditCell() const { return IsEditing() ? m_control->m_editCell : CellId{}; }

std::string GridCtrl::GetEditText() const {
  return IsEditing() ? detail::FromQ(m_control->m_editor->text()) : std::string();
}

void GridCtrl::SetEditText(const std::string& text) {
  if (!IsEditing()) return;
  m_control->m_editor->setText(detail::ToQ(text));
  // Must follow setText, which clears the editor's modified flag. Set again, the text counts as
  // typed by the user.
  m_control->m_editor->setModified(true);
}

// ---- title tips ----

bool GridCtrl::ShowTitleTipAt(Point client) {
  return m_control && m_control->ShowTitleTip(detail::ToQ(client));
}

bool GridCtrl::IsTitleTipShown() const { return m_control && m_control->m_tip->isVisible(); }

std::string GridCtrl::GetTitleTipText() const {
  return IsTitleTipShown() ? detail::FromQ(m_control->m_tip->Text()) : std::string();
}

void GridCtrl::HideTitleTip() {
  if (m_control) m_control->HideTitleTip();
}

// ---- files ----

grid::FileResult GridCtrl::LoadTextFile(const std::string& path, unsigned format, char separator,
                                        bool autoSize) {
  // The text being typed belongs to the old contents, so it is dropped before the file is read.
  if (m_control && m_control->m_editor) m_control->EndEdit(false);
  const auto alive = m_alive;
  const auto model = m_model;
  grid::FileResult result = grid::LoadTextFile(*model, path, format, separator, autoSize);
  if (!*alive) return result;
  // Scrolling back to the start and repainting happen whatever the result says, as long as the
  // grid still lives.
  SetScrollPosition(0, 0);
  Repaint();
  return result;
}

grid::FileResult GridCtrl::SaveTextFile(const std::string& path, char separator) const {
  return grid::SaveTextFile(*m_model, path, separator);
}

void GridCtrl::SetPrintLayout(const GridPrintLayout& layout) {
  // A negative value means "leave as it is", so a caller can change one measure and pass -1 for
  // the others. Zero is a real value and is stored.
  auto keep = [](int& value, int given) {
    if (given >= 0) value = given;
  };
  keep(m_printLayout.headerHeight, layout.headerHeight);
  keep(m_printLayout.footerHeight, layout.footerHeight);
  keep(m_printLayout.leftMargin, layout.leftMargin);
  keep(m_printLayout.rightMargin, layout.rightMargin);
  keep(m_printLayout.topMargin, layout.topMargin);
  keep(m_printLayout.bottomMargin, layout.bottomMargin);
  keep(m_printLayout.gap, layout.gap);
}

}  // namespace ui
