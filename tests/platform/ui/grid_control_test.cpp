// The grid control offscreen: fixed rows and columns stay while it scrolls, grid lines in each
// mode (pixels), selection by mouse and keys with its reports, header sorting, in-place editing
// with refusals, the clipboard, title tips, resizing by mouse, stretching, drops, printing, the
// text file without message boxes, and handlers that destroy the grid on the way.

#include "platform/ui/grid/grid_control.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QPdfDocument>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>

#include "platform/ui/app/keys.h"
#include "platform/ui/shell/print.h"
#include "platform/ui/shell/prompt.h"
#include "platform/ui/app/synthetic_input.h"
#include "tests/platform/ui/ui_test_util.h"
#include "tests/support/TempDir.h"

namespace {

using ui::Point;
using ui::Rect;
using ui::grid::CellId;
using ui::grid::CellRange;

class RecordingGrid : public ui::GridCtrl {
 public:
  std::vector<std::string> log;
  bool refuseBegin = false;
  bool refuseEnd = false;
  std::function<void()> duringText;  // runs inside every text change

 protected:
  static std::string At(int r, int c) { return std::to_string(r) + "," + std::to_string(c); }
  void OnCellTextChanged(int r, int c, const std::string& o, const std::string& n) override {
    log.push_back("text " + At(r, c) + ":" + o + ">" + n);
    // A copy: the handler may destroy this grid, and with it the member.
    if (auto run = duringText) run();
  }
  void OnGridSelectionChanged(int r, int c) override { log.push_back("selection " + At(r, c)); }
  bool OnBeginEdit(int r, int c) override {
    log.push_back("begin " + At(r, c));
    return !refuseBegin;
  }
  bool OnEndEdit(int r, int c, const std::string& text) override {
    log.push_back("end " + At(r, c) + ":" + text);
    return !refuseEnd;
  }
  void OnCellClick(int r, int c) override { log.push_back("click " + At(r, c)); }
  void OnCellDblClick(int r, int c) override { log.push_back("double " + At(r, c)); }
};

class GridControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    uitest::App();
    ASSERT_TRUE(m_page.CreateFrame("Grid page", ui::WS_Popup | ui::WS_Visible, Rect{0, 0, 420, 280}));
    m_grid = std::make_unique<RecordingGrid>();
    ASSERT_TRUE(m_grid->Create(&m_page, Rect{0, 0, 400, 250}, 5200));
    m_grid->SetGridFont(uitest::TestFont(-12));
    Fill(10, 10);
  }
  void TearDown() override {
    m_grid.reset();
    m_page.DestroyWindow();
  }
  void Fill(int rows, int cols, int fixedRows = 1, int fixedCols = 1) {
    RecordingGrid& g = *m_grid;
    g.SetRowCount(rows);
    g.SetColumnCount(cols);
    g.SetFixedRowCount(fixedRows);
    g.SetFixedColumnCount(fixedCols);
    // Ten columns fit the window.
    for (int c = 0; c < cols; ++c) g.SetColumnWidth(c, 36, false);
    for (int r = 0; r < rows; ++r)
      for (int c = 0; c < cols; ++c)
        g.GetModel().SetItemText(r, c, "r" + std::to_string(r) + "c" + std::to_string(c));
    g.log.clear();
  }
  Point Center(int r, int c) const { return m_grid->GetCellRect(r, c).CenterPoint(); }
  void Click(int r, int c, ui::UINT keys = 0) {
    const Point p = Center(r, c);
    ui::input::Mouse(m_grid.get(), WM_LBUTTONDOWN, p, keys | MK_LBUTTON);
    ui::input::Mouse(m_grid.get(), WM_LBUTTONUP, p, keys);
  }
  void Press(int vk, ui::UINT modifiers = 0) {
    ui::input::Key(m_grid.get(), WM_KEYDOWN, vk, modifiers);
    ui::input::Key(m_grid.get(), WM_KEYUP, vk, modifiers);
  }
  COLORREF PixelAt(Point p) {
    ui::DC dc(420, 280);
    m_grid->PrintWindow(dc);
    return dc.GetPixel(p);
  }
  ui::Window m_page;
  std::unique_ptr<RecordingGrid> m_grid;
};

TEST_F(GridControlTest, FixedRowsAndColumnsStayWhileTheGridScrolls) {
  Fill(200, 30, 2, 1);
  RecordingGrid& g = *m_grid;
  g.SetScrollPosition(100, 10);
  EXPECT_EQ(g.GetTopRow(), 100);
  EXPECT_EQ(g.GetLeftColumn(), 10);
  const int h0 = g.GetModel().GetRowHeight(0), h1 = g.GetModel().GetRowHeight(1),
            w0 = g.GetModel().GetColumnWidth(0);
  EXPECT_EQ(g.GetCellRect(0, 0).TopLeft(), (Point{0, 0}));
  EXPECT_EQ(g.GetCellRect(1, 0).top, h0);
  EXPECT_EQ(g.GetCellRect(100, 10).TopLeft(), (Point{w0, h0 + h1}));
  EXPECT_EQ(g.GetCellRect(1, 10).left, w0);  // a header cell follows its column
  EXPECT_TRUE(g.GetCellRect(50, 10).IsRectEmpty());
  EXPECT_FALSE(g.IsCellVisible(50, 10));
  EXPECT_FALSE(g.IsCellVisible(100, 9));
  EXPECT_TRUE(g.IsCellVisible(1, 12));
  EXPECT_TRUE(g.IsCellVisible(101, 0));
  EXPECT_EQ(g.GetCellFromPoint(Center(101, 11)), (CellId{101, 11}));
  // The headers are painted in their own colour on top, whatever the scroll position.
  g.SetFixedBkColour(RGB(10, 200, 10));
  g.SetItemText(0, 11, "");
  const Rect header = g.GetCellRect(0, 11);
  EXPECT_EQ(PixelAt({header.left + 2, header.top + 2}), RGB(10, 200, 10));
  // Scrolling to a cell brings it in; the scroll range ends with the last row in view.
  g.EnsureVisible(20, 3);
  EXPECT_TRUE(g.IsCellVisible(20, 3));
  g.SetScrollPosition(100000, 100000);
  EXPECT_TRUE(g.IsCellVisible(199, 29));
}

// Sizes and texts far beyond any window lay out, paint, print and edit without overflow or loss.
TEST_F(GridControlTest, HugeSizesAndTextsStayWhole) {
  RecordingGrid& g = *m_grid;
  const std::string huge(200000, 'w');
  g.GetModel().SetItemText(2, 2, huge);
  ASSERT_TRUE(g.ShowTitleTipAt(Center(2, 2)));
  EXPECT_EQ(g.GetTitleTipText().substr(0, 3), "www");
  g.SetRowHeight(1, 2147483647);
  g.SetColumnWidth(1, 2147483647);
  const Rect big = g.GetCellRect(1, 1);
  EXPECT_GT(big.bottom, 250);
  EXPECT_GT(big.right, 400);
  EXPECT_GE(big.left, 0);
  ui::DC dc(420, 280);
  EXPECT_TRUE(g.PrintWindow(dc));
  g.SetScrollPosition(5, 5);
  EXPECT_EQ(g.GetCellRect(0, 0).TopLeft(), (Point{0, 0}));
  g.SetRowHeight(0, 20);
  g.SetRowHeight(1, 20);
  g.SetColumnWidth(1, 36);
  g.SetScrollPosition(1, 1);
  // An edit left untouched gives the cell its own bytes back, however long.
  g.GetModel().SetItemText(3, 3, std::string(40000, 'x') + "\xff");
  ASSERT_TRUE(g.BeginEdit(3, 3));
  g.EndEdit(true);
  EXPECT_EQ(g.GetItemText(3, 3), std::string(40000, 'x') + "\xff");
  EXPECT_EQ(g.GetItemText(2, 2), huge);
}

TEST_F(GridControlTest, GridLinesFollowTheirMode) {
  RecordingGrid& g = *m_grid;
  g.DeleteAllItems();
  g.SetRowCount(3);
  g.SetColumnCount(3);
  for (int i = 0; i < 3; ++i) {
    g.SetRowHeight(i, 20);
    g.SetColumnWidth(i, 40);
  }
  g.SetGridLineColour(RGB(255, 0, 0));
  g.SetTextBkColour(RGB(255, 255, 255));
  g.SetGridBkColour(RGB(0, 0, 255));
  struct Case {
    int mode;
    bool horizontal, vertical;
  };
  for (const Case& c :
       {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
    g.SetGridLines(c.mode);
    ui::DC dc(420, 280);
    g.PrintWindow(dc);
    EXPECT_EQ(dc.GetPixel({20, 19}), c.horizontal ? RGB(255, 0, 0) : RGB(255, 255, 255)) << c.mode;
    EXPECT_EQ(dc.GetPixel({39, 10}), c.vertical ? RGB(255, 0, 0) : RGB(255, 255, 255)) << c.mode;
    EXPECT_EQ(dc.GetPixel({60, 30}), RGB(255, 255, 255)) << c.mode;
    EXPECT_EQ(dc.GetPixel({200, 100}), RGB(0, 0, 255)) << c.mode;  // beyond the last cells
  }
  g.SetGridLines(7);  // not a mode: ignored
  EXPECT_EQ(g.GetGridLines(), 3);
}

TEST_F(GridControlTest, MouseSelectionReportsTheLastCellOfTheRange) {
  RecordingGrid& g = *m_grid;
  Click(2, 3);
  EXPECT_EQ(g.GetFocusCell(), (CellId{2, 3}));
  EXPECT_EQ(g.GetSelectedCount(), 1);
  Click(4, 5, MK_SHIFT);
  EXPECT_EQ(g.GetSelectedCellRange(), (CellRange{2, 3, 4, 5}));
  EXPECT_EQ(g.GetSelectedCount(), 9);
  Click(0, 4);  // a header cell selects its column
  EXPECT_EQ(g.GetSelectedCellRange(), (CellRange{1, 4, 9, 4}));
  Click(6, 0);  // a fixed column's cell selects its row
  EXPECT_EQ(g.GetSelectedCellRange(), (CellRange{6, 1, 6, 9}));
  EXPECT_EQ(g.log, (std::vector<std::string>{"selection 2,3", "click 2,3", "selection 4,5", "click 4,5",
                                             "selection 9,4", "click 0,4", "selection 6,9", "click 6,0"}));
  // In list mode a click takes the whole row; one row at a time when asked.
  g.SetListMode(true);
  EXPECT_EQ(g.GetSelectedCount(), 0);
  Click(3, 3);
  EXPECT_EQ(g.GetSelectedCellRange(), (CellRange{3, 1, 3, 9}));
  auto s = g.GetSwitches();
  s.singleRowSelection = true;
  g.SetSwitches(s);
  Click(5, 2, MK_SHIFT);
  EXPECT_EQ(g.GetSelectedCellRange(), (CellRange{5, 1, 5, 9}));
  // Not selectable: clicks move the focus only.
  g.SetSelectable(false);
  Click(7, 7);
  EXPECT_EQ(g.GetSelectedCount(), 0);
  EXPECT_EQ(g.GetFocusCell(), (CellId{7, 7}));
}

TEST_F(GridControlTest, KeysMoveTheFocusExtendTheSelectionAndScroll) {
  Fill(200, 10);
  RecordingGrid& g = *m_grid;
  Click(1, 1);
  Press(VK_DOWN);
  Press(VK_RIGHT, MK_SHIFT);
  Press(VK_DOWN, MK_SHIFT);
  EXPECT_EQ(g.GetFocusCell(), (CellId{3, 2}));
  EXPECT_EQ(g.GetSelectedCellRange(), (CellRange{2, 1, 3, 2}));
  EXPECT_EQ(g.log.back(), "selection 3,2");
  for (int i = 0; i < 3; ++i) Press(VK_NEXT);
  EXPECT_GT(g.GetFocusCell().row, 20);
  EXPECT_GT(g.GetTopRow(), 1);
  EXPECT_TRUE(g.IsCellVisible(g.GetFocusCell().row, 2));
  Press(VK_END, MK_CONTROL);
  EXPECT_EQ(g.GetFocusCell(), (CellId{199, 9}));
  EXPECT_TRUE(g.IsCellVisible(199, 9));
  Press(VK_HOME, MK_CONTROL);
  EXPECT_EQ(g.GetFocusCell(), (CellId{1, 1}));
  EXPECT_EQ(g.GetTopRow(), 1);
  // Tab walks the row and wraps into the next one.
  g.SetFocusCell(1, 9);
  Press(VK_TAB);
  EXPECT_EQ(g.GetFocusCell(), (CellId{2, 1}));
  // The wheel scrolls.
  ui::input::Wheel(m_grid.get(), Center(3, 3), -120);
  EXPECT_GT(g.GetTopRow(), 1);
}

TEST_F(GridControlTest, HeaderClicksSortAndThenReverse) {
  RecordingGrid& g = *m_grid;
  const char* names[] = {"pear", "Apple", "fig", "apple", "Zucchini", "kiwi", "date", "banana", "cherry"};
  for (int r = 1; r < 10; ++r) g.GetModel().SetItemText(r, 2, names[r - 1]);
  auto s = g.GetSwitches();
  s.headerSort = true;
  g.SetSwitches(s);
  Click(0, 2);
  std::vector<std::string> column;
  for (int r = 1; r < 10; ++r) column.push_back(g.GetItemText(r, 2));
  EXPECT_EQ(column, (std::vector<std::string>{"Apple", "Zucchini", "apple", "banana", "cherry", "date", "fig",
                                              "kiwi", "pear"}));
  EXPECT_EQ(g.GetModel().GetSortColumn(), 2);
  Click(0, 2);
  EXPECT_EQ(g.GetItemText(1, 2), "pear");
  EXPECT_FALSE(g.GetModel().GetSortAscending());
  Click(0, 3);  // another column starts ascending
  EXPECT_TRUE(g.GetModel().GetSortAscending());
  EXPECT_EQ(g.GetModel().GetSortColumn(), 3);
}

TEST_F(GridControlTest, EditingBeginsAndEndsThroughItsHandlers) {
  RecordingGrid& g = *m_grid;
  ui::input::Mouse(m_grid.get(), WM_LBUTTONDBLCLK, Center(3, 3), MK_LBUTTON);
  ASSERT_TRUE(g.IsEditing());
  EXPECT_EQ(g.GetEditCell(), (CellId{3, 3}));
  EXPECT_EQ(g.GetEditText(), "r3c3");
  g.SetEditText("new");
  Press(VK_RETURN);
  EXPECT_FALSE(g.IsEditing());
  EXPECT_EQ(g.GetItemText(3, 3), "new");
  EXPECT_TRUE(g.GetModel().GetModified(3, 3));
  EXPECT_EQ(g.log, (std::vector<std::string>{"double 3,3", "begin 3,3", "end 3,3:new", "text 3,3:r3c3>new"}));

  // An edit left with the same text goes through the end handler but sets nothing.
  g.log.clear();
  ASSERT_TRUE(g.BeginEdit(4, 4));
  g.EndEdit(true);
  EXPECT_EQ(g.log, (std::vector<std::string>{"begin 4,4", "end 4,4:r4c4"}));
  // Refusals.
  g.log.clear();
  g.refuseBegin = true;
  EXPECT_FALSE(g.BeginEdit(4, 4));
  EXPECT_FALSE(g.IsEditing());
  g.refuseBegin = false;
  g.refuseEnd = true;
  ASSERT_TRUE(g.BeginEdit(4, 4));
  g.SetEditText("refused");
  g.EndEdit(true);
  EXPECT_EQ(g.GetItemText(4, 4), "r4c4");
  g.refuseEnd = false;
  // Escape drops the edit without asking.
  ASSERT_TRUE(g.BeginEdit(5, 5));
  g.SetEditText("dropped");
  Press(VK_ESCAPE);
  EXPECT_FALSE(g.IsEditing());
  EXPECT_EQ(g.GetItemText(5, 5), "r5c5");
  EXPECT_EQ(g.log, (std::vector<std::string>{"begin 4,4", "begin 4,4", "end 4,4:refused", "begin 5,5"}));
  // Read-only, fixed and not editable grids refuse before asking.
  g.log.clear();
  g.GetModel().SetItemState(6, 6, ui::grid::kReadOnly);
  EXPECT_FALSE(g.BeginEdit(6, 6));
  EXPECT_FALSE(g.BeginEdit(0, 3));
  auto s = g.GetSwitches();
  s.editable = false;
  g.SetSwitches(s);
  EXPECT_FALSE(g.BeginEdit(7, 7));
  EXPECT_TRUE(g.log.empty());
  // Typing on the focus cell starts an edit with the typed character.
  s.editable = true;
  g.SetSwitches(s);
  Click(7, 7);
  ASSERT_TRUE(ui::input::Type(m_grid.get(), "z"));
  ASSERT_TRUE(g.IsEditing());
  EXPECT_EQ(g.GetEditText(), "z");
}

TEST_F(GridControlTest, ClipboardCarriesTabSeparatedText) {
  RecordingGrid& g = *m_grid;
  QClipboard* clip = QGuiApplication::clipboard();
  g.SetSelectedRange({1, 1, 2, 2});
  g.Copy();
  EXPECT_EQ(clip->text().toStdString(), "r1c1\tr1c2\r\nr2c1\tr2c2");
  g.GetModel().SetItemState(2, 2, ui::grid::kReadOnly);
  g.Cut();
  EXPECT_EQ(g.GetItemText(1, 1), "");
  EXPECT_EQ(g.GetItemText(2, 2), "r2c2");
  EXPECT_EQ(g.log, (std::vector<std::string>{"text 1,1:r1c1>", "text 1,2:r1c2>", "text 2,1:r2c1>"}));
  // Paste goes to the focus cell when nothing is selected, and selects what it filled.
  g.ClearSelection();
  g.SetFocusCell(5, 5);
  clip->setText(QStringLiteral("a, b\tc\r\nd\te\r\n"));
  g.Paste();
  EXPECT_EQ(g.GetItemText(5, 5), "a, b");
  EXPECT_EQ(g.GetItemText(5, 6), "c");
  EXPECT_EQ(g.GetItemText(6, 6), "e");
  EXPECT_EQ(g.GetSelectedCellRange(), (CellRange{5, 5, 6, 6}));
  // Paste goes into an open editor instead.
  ASSERT_TRUE(g.BeginEdit(8, 8));
  clip->setText(QStringLiteral("typed"));
  g.Paste();
  EXPECT_EQ(g.GetEditText(), "typed");
  g.EndEdit(false);
  // Not editable: neither cut nor paste change anything.
  auto s = g.GetSwitches();
  s.editable = false;
  g.SetSwitches(s);
  g.SetSelectedRange({3, 3, 3, 3});
  g.Cut();
  g.Paste();
  EXPECT_EQ(g.GetItemText(3, 3), "r3c3");
}

TEST_F(GridControlTest, TitleTipsShowTheWholeTextOfCutCells) {
  RecordingGrid& g = *m_grid;
  g.SetColumnWidth(2, 24);
  g.SetItemText(3, 2, "a rather long text");
  g.SetTitleTipBackColour(RGB(250, 250, 100));
  EXPECT_TRUE(g.ShowTitleTipAt(Center(3, 2)));
  EXPECT_EQ(g.GetTitleTipText(), "a rather long text");
  EXPECT_FALSE(g.ShowTitleTipAt(Center(3, 4)));  // fits its cell
  EXPECT_FALSE(g.IsTitleTipShown());
  // The mouse brings the tip up too.
  ui::input::Mouse(m_grid.get(), WM_MOUSEMOVE, Center(3, 2));
  EXPECT_TRUE(uitest::RunUntil([&] { return g.IsTitleTipShown(); }));
  ui::input::Mouse(m_grid.get(), WM_LBUTTONDOWN, Center(3, 2), MK_LBUTTON);
  ui::input::Mouse(m_grid.get(), WM_LBUTTONUP, Center(3, 2));
  EXPECT_FALSE(g.IsTitleTipShown());
  auto s = g.GetSwitches();
  s.titleTips = false;
  g.SetSwitches(s);
  EXPECT_FALSE(g.ShowTitleTipAt(Center(3, 2)));
}

TEST_F(GridControlTest, MouseResizesColumnsAsTheSwitchesAllow) {
  RecordingGrid& g = *m_grid;
  auto drag = [&](int col, int dx) {
    const Rect r = g.GetCellRect(0, col);
    const Point from{r.right - 1, r.top + r.Height() / 2};
    ui::input::Mouse(m_grid.get(), WM_LBUTTONDOWN, from, MK_LBUTTON);
    ui::input::Mouse(m_grid.get(), WM_MOUSEMOVE, {from.x + dx, from.y}, MK_LBUTTON);
    ui::input::Mouse(m_grid.get(), WM_LBUTTONUP, {from.x + dx, from.y});
  };
  const int w = g.GetModel().GetColumnWidth(2);
  drag(2, 30);
  EXPECT_EQ(g.GetModel().GetColumnWidth(2), w + 30);
  drag(2, -500);  // hiding allowed: down to nothing
  EXPECT_EQ(g.GetModel().GetColumnWidth(2), 0);
  auto s = g.GetSwitches();
  s.columnHiding = false;
  g.SetSwitches(s);
  drag(3, -500);
  EXPECT_EQ(g.GetModel().GetColumnWidth(3), 1);
  s.columnResize = false;
  g.SetSwitches(s);
  const int w4 = g.GetModel().GetColumnWidth(4);
  drag(4, 40);
  EXPECT_EQ(g.GetModel().GetColumnWidth(4), w4);
}

TEST_F(GridControlTest, StretchingFillsTheWindowAndNeverDropsBelowAPixel) {
  RecordingGrid& g = *m_grid;
  const int client = g.GetClientRect().Width();
  auto total = [&] {
    int sum = 0;
    for (int c = 0; c < 10; ++c) sum += g.GetModel().GetColumnWidth(c);
    return sum;
  };
  for (int c = 0; c < 10; ++c) g.SetColumnWidth(c, client / 10 + (c == 0 ? 10 + client % 10 : 0));
  ASSERT_EQ(total(), client + 10);
  ASSERT_TRUE(g.ExpandColumnsToFit());
  EXPECT_EQ(total(), client);
  // Columns far too wide for the window shrink to one pixel at least.
  g.SetColumnWidth(0, 100000);
  for (int c = 1; c < 10; ++c) g.SetColumnWidth(c, 3);
  ASSERT_TRUE(g.ExpandColumnsToFit());
  for (int c = 0; c < 10; ++c) EXPECT_GE(g.GetModel().GetColumnWidth(c), 1) << c;
  // The last column takes what is left over.
  for (int c = 0; c < 10; ++c) g.SetColumnWidth(c, 20);
  ASSERT_TRUE(g.ExpandLastColumn());
  EXPECT_EQ(g.GetModel().GetColumnWidth(9), client - 9 * 20);
}

TEST_F(GridControlTest, TheDefaultGuiFontIsAnInstalledFaceThatACellCanTake) {
  const ui::Font font = ui::GridCtrl::GetDefaultGuiFont();
  EXPECT_TRUE(ui::fonts::IsFaceInstalled(font.face)) << font.face;
  // A character height, as a control's font gives it: negative and of a readable size.
  EXPECT_LT(font.height, -5);
  EXPECT_GT(font.height, -40);
  EXPECT_GE(font.weight, ui::FW_THIN);
  EXPECT_LE(font.weight, ui::FW_HEAVY);
  // A cell given the font measures by it: a larger height makes a taller row.
  RecordingGrid& g = *m_grid;
  ui::Font big = font;
  big.height = font.height * 3;
  ASSERT_TRUE(g.SetItemFont(2, 2, &big));
  ASSERT_TRUE(g.AutoSizeRow(2));
  ASSERT_TRUE(g.AutoSizeRow(3));
  EXPECT_GT(g.GetModel().GetRowHeight(2), g.GetModel().GetRowHeight(3));
}

TEST_F(GridControlTest, DroppedTextFillsCellsFromTheDropCell) {
  RecordingGrid& g = *m_grid;
  EXPECT_TRUE(g.DropText(Center(3, 3), "a\tb\r\nc\td"));
  EXPECT_EQ(g.GetItemText(3, 4), "b");
  EXPECT_EQ(g.GetItemText(4, 3), "c");
  EXPECT_EQ(g.GetSelectedCellRange(), (CellRange{3, 3, 4, 4}));
  EXPECT_FALSE(g.DropText(Center(0, 3), "x"));  // not onto a header
  EXPECT_EQ(g.GetItemText(0, 3), "r0c3");
}

TEST_F(GridControlTest, TextSetByTheProgramLosesACheckBoxMarkerAndPaintsItsCell) {
  RecordingGrid& g = *m_grid;
  struct Case {
    const char* given;
    const char* stored;
  };
  for (const Case& c :
       {Case{"[x]Yes", "Yes"}, Case{"[ ]No", "No"}, Case{"[X]Big", "[X]Big"}, Case{"[x", "[x"}}) {
    EXPECT_TRUE(g.SetItemText(2, 2, c.given));
    EXPECT_EQ(g.GetItemText(2, 2), c.stored);
  }
  // A cell out of view is set all the same.
  Fill(300, 10);
  EXPECT_TRUE(g.SetItemText(250, 3, "far"));
  EXPECT_EQ(g.GetItemText(250, 3), "far");
  EXPECT_FALSE(g.RedrawCell(250, 3));
  EXPECT_TRUE(g.RedrawCell(2, 3));
  g.SetRedraw(false);
  EXPECT_FALSE(g.RedrawCell(2, 3));
  EXPECT_FALSE(g.SetItemText(300, 3, "none"));
}

TEST_F(GridControlTest, FileLoadsReportFailuresWithoutABox) {
  int prompts = 0;
  ui::ScopedPromptAnswer answer([&](const ui::PromptRequest&) {
    ++prompts;
    return 0;
  });
  RecordingGrid& g = *m_grid;
  const lvx::test::TempDir temp;
  const std::string dir = temp.Path();
  ui::grid::FileResult r = g.LoadTextFile(dir + "/missing.txt", 0x24, ',', true);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, dir + "/missing.txt was not found.");
  EXPECT_EQ(g.GetRowCount(), 10);
  {
    FILE* f = std::fopen((dir + "/g.txt").c_str(), "wb");
    std::fputs("Name,Size\r\nlong long long name,1\r\nb,22\r\n", f);
    std::fclose(f);
  }
  g.log.clear();
  r = g.LoadTextFile(dir + "/g.txt", 0x24, ',', true);
  EXPECT_TRUE(r.ok);
  EXPECT_EQ(g.GetRowCount(), 3);
  EXPECT_EQ(g.GetFixedRowCount(), 0);
  EXPECT_EQ(g.log.size(), 6u);
  // Automatic sizing made the first column as wide as its widest text.
  EXPECT_GT(g.GetModel().GetColumnWidth(0), g.GetModel().GetColumnWidth(1));
  EXPECT_TRUE(g.SaveTextFile(dir + "/out.txt", ',').ok);
  EXPECT_EQ(prompts, 0);
}

// A handler that destroys the grid in the middle of an operation ends it without touching the
// destroyed control.
TEST_F(GridControlTest, HandlersThatDestroyTheGridEndItsOperationCleanly) {
  RecordingGrid* g = m_grid.get();
  g->duringText = [this] { m_grid.reset(); };
  EXPECT_TRUE(g->SetItemText(2, 2, "gone"));
  ASSERT_EQ(m_grid, nullptr);

  m_grid = std::make_unique<RecordingGrid>();
  ASSERT_TRUE(m_grid->Create(&m_page, Rect{0, 0, 400, 250}, 5201));
  Fill(10, 10);
  g = m_grid.get();
  ASSERT_TRUE(g->BeginEdit(3, 3));
  g->SetEditText("x");
  g->duringText = [this] { m_grid.reset(); };
  Press(VK_RETURN);
  EXPECT_EQ(m_grid, nullptr);

  m_grid = std::make_unique<RecordingGrid>();
  ASSERT_TRUE(m_grid->Create(&m_page, Rect{0, 0, 400, 250}, 5202));
  m_grid->duringText = [this] { m_grid.reset(); };
  const std::string path = std::filesystem::temp_directory_path() / "lvx_grid_destroy.txt";
  {
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fputs("a,b\r\nc,d\r\n", f);
    std::fclose(f);
  }
  EXPECT_TRUE(m_grid->LoadTextFile(path, 0x24, ',', true).ok);
  EXPECT_EQ(m_grid, nullptr);
  std::filesystem::remove(path);
}

TEST_F(GridControlTest, PrintingSpreadsRowsAndColumnsOverPages) {
  const std::string pdf =
      std::filesystem::temp_directory_path() / ("lvx_grid_" + std::to_string(::getpid()) + ".pdf");
  const std::string previous = ui::SetPrintToFile(pdf);
  RecordingGrid& g = *m_grid;
  auto pages = [&](const ui::GridPrintOptions& o) {
    std::filesystem::remove(pdf);
    if (g.Print(o) != ui::GridCtrl::PrintResult::Printed) return -1;
    QPdfDocument doc;
    doc.load(QString::fromStdString(pdf));
    return doc.pageCount();
  };
  ui::GridPrintOptions options;
  options.showDialog = false;
  options.docName = "Runtime";
  options.appTitle = "Runtime";
  Fill(4, 10);
  EXPECT_EQ(pages(options), 1);
  Fill(400, 10);
  const int tall = pages(options);
  EXPECT_GT(tall, 1);
  // Wide columns printed as on the screen need pages side by side; fitted to the width they
  // do not.
  Fill(20, 40);
  for (int c = 0; c < 40; ++c) g.SetColumnWidth(c, 150);
  options.wysiwyg = true;
  const int wide = pages(options);
  options.wysiwyg = false;
  EXPECT_GT(wide, pages(options));
  // A negative layout value keeps the current one.
  g.SetPrintLayout({-1, -1, 9, -1, -1, -1, -1});
  g.SetPrintLayout({-1, -1, -1, -1, -1, -1, 3});
  EXPECT_EQ(g.GetPrintLayout().leftMargin, 9);
  EXPECT_EQ(g.GetPrintLayout().gap, 3);
  ui::SetPrintToFile(previous);
  std::filesystem::remove(pdf);
}

}  // namespace
