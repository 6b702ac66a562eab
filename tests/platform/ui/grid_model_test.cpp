// The grid's model without a window: counts and their limits, inserting and deleting rows and
// columns, cell texts with their reports and modified flags, state bits, sorting, selection,
// focus, the search by state and the clipboard's text form.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/grid/grid_model.h"

namespace {

using ui::grid::CellId;
using ui::grid::CellRange;
using ui::grid::Model;

// Writes each text report as one string, "row,col:old>new", so a test can compare the order, the
// cell and both texts in one vector: "2,4:r2c4>new". Selection reports are kept apart, as plain
// cells.
struct Recorder : Model::Listener {
  std::vector<std::string> texts;
  std::vector<CellId> reports;
  void CellTextChanged(int row, int col, const std::string& o, const std::string& n) override {
    texts.push_back(std::to_string(row) + "," + std::to_string(col) + ":" + o + ">" + n);
  }
  void SelectionReported(int row, int col) override { reports.push_back({row, col}); }
};

// A 10 x 10 grid with one fixed row and column, each cell holding "r<row>c<col>".
class GridModelTest : public ::testing::Test {
 protected:
  // The row and column counts come before the fixed counts, because a fixed count above the grid's
  // own count would raise the grid instead of marking rows in it.
  void SetUp() override {
    ASSERT_TRUE(m.SetRowCount(10));
    ASSERT_TRUE(m.SetColumnCount(10));
    ASSERT_TRUE(m.SetFixedRowCount(1));
    ASSERT_TRUE(m.SetFixedColumnCount(1));
    for (int r = 0; r < 10; ++r)
      for (int c = 0; c < 10; ++c) m.SetItemText(r, c, "r" + std::to_string(r) + "c" + std::to_string(c));
    // Writing the 100 texts marked the grid and its cells as modified. Without this line no test
    // could see a flag appear.
    m.SetModified(false);
    // Attached last, so the recorder starts empty and holds only what the test itself causes.
    m.SetListener(&rec);
  }
  Model m;
  Recorder rec;
};

// Refused counts must leave both the size and the modified flag alone. Accepted ones cut or extend
// the grid at its end.
TEST_F(GridModelTest, CountsAreBoundedAndCutTheGridAtItsEnd) {
  EXPECT_FALSE(m.SetRowCount(-1));
  EXPECT_FALSE(m.SetColumnCount(-5));
  EXPECT_FALSE(m.SetFixedRowCount(-1));
  // Rounding down and adding one gives the smallest row count whose product with the ten columns
  // passes kMaxCells.
  EXPECT_FALSE(m.SetRowCount(static_cast<int>(ui::grid::kMaxCells / 10 + 1)));  // rows x 10 columns
  EXPECT_EQ(m.GetRowCount(), 10);
  EXPECT_FALSE(m.GetModified());
  EXPECT_TRUE(m.SetRowCount(10));  // an equal count changes nothing
  EXPECT_FALSE(m.GetModified());

  // The focus in row 8 lies beyond the coming cut to rows 0 to 7. Of the six selected cells only
  // (7,1) and (7,2) survive, hence the count of 2 below.
  m.SetFocusCell(8, 3);
  m.SetSelectedRange({7, 1, 9, 2});
  m.SetSortColumn(2);
  ASSERT_TRUE(m.SetRowCount(8));
  EXPECT_EQ(m.GetFocusCell(), (CellId{-1, -1}));
  EXPECT_EQ(m.GetSelectedCount(), 2);  // row 7 stays selected
  EXPECT_TRUE(m.GetModified());
  EXPECT_EQ(m.GetSortColumn(), -1);
  // Growing again does not bring back what was cut: the new rows are empty and have the default
  // height.
  ASSERT_TRUE(m.SetRowCount(12));
  EXPECT_EQ(m.GetItemText(11, 3), "");
  EXPECT_EQ(m.GetRowHeight(11), m.defaultRowHeight);
  // An added column takes the default width of fixed columns although it is not one, while the
  // added row above took the plain default height.
  ASSERT_TRUE(m.SetColumnCount(11));
  EXPECT_EQ(m.GetColumnWidth(10), m.defaultFixedColumnWidth);
  // No fixed row can remain without rows, so the fixed count falls with the row count.
  ASSERT_TRUE(m.SetRowCount(0));
  EXPECT_EQ(m.GetFixedRowCount(), 0);
  EXPECT_TRUE(rec.texts.empty());  // count changes set no text
}

// Three coloured cells lie on both sides of the new border. With three fixed rows, row 2 becomes
// fixed and loses its colour, while rows 3 and 5 stay normal and keep theirs.
TEST_F(GridModelTest, FixedCountsRaiseTheGridAndClearSelectionFocusAndColours) {
  m.SetItemBkColour(2, 5, RGB(1, 2, 3));
  m.SetItemFgColour(3, 5, RGB(4, 5, 6));
  m.SetItemBkColour(5, 5, RGB(7, 8, 9));
  m.SetFocusCell(4, 4);
  m.SetSelectedRange({4, 4, 5, 5});
  ASSERT_TRUE(m.SetFixedRowCount(3));
  EXPECT_EQ(m.GetSelectedCount(), 0);
  EXPECT_EQ(m.GetFocusCell(), (CellId{-1, -1}));
  EXPECT_EQ(m.GetItemBkColour(2, 5), ui::grid::kDefaultColor);  // became fixed
  EXPECT_EQ(m.GetItemFgColour(3, 5), RGB(4, 5, 6));             // still a normal cell
  EXPECT_EQ(m.GetItemBkColour(5, 5), RGB(7, 8, 9));
  // The mask limits the comparison to the two bits that the new fixed count has to set.
  EXPECT_EQ(m.GetItemState(2, 5) & (ui::grid::kFixed | ui::grid::kFixedRow),
            ui::grid::kFixed | ui::grid::kFixedRow);
  // Fifteen fixed rows do not fit into ten, so the grid grows to 15 rows instead of refusing.
  ASSERT_TRUE(m.SetFixedRowCount(15));
  EXPECT_EQ(m.GetRowCount(), 15);
  ASSERT_TRUE(m.SetFixedColumnCount(0));
  EXPECT_EQ(m.GetItemState(9, 0) & ui::grid::kFixedColumn, 0u);
}

// Index -1 appends, and index 0 is refused because it lies before the fixed row or column. The two
// kinds differ at the end: with ten of each, a column may go in at index 10 but a row may not.
TEST_F(GridModelTest, InsertingRowsAndColumnsFollowsTheIndexRules) {
  struct Case {
    bool row;
    int at;
    int expected;
  };
  for (const Case& c : std::vector<Case>{{true, -1, 10},
                                         {true, 10, -1},
                                         {true, 0, -1},
                                         {true, 5, 5},
                                         {false, 10, 10},
                                         {false, -1, 10},
                                         {false, 0, -1},
                                         {false, 11, -1},
                                         {false, 3, 3}}) {
    // Each case gets its own grid, since an insertion would shift the indexes for the next one.
    Model g;
    g.SetRowCount(10);
    g.SetColumnCount(10);
    g.SetFixedRowCount(1);
    g.SetFixedColumnCount(1);
    // The mark shows the shift: a row inserted at 5 moves it to (6,5), a column inserted at 3
    // moves it to (5,6).
    g.SetItemText(5, 5, "mark");
    const int got = c.row ? g.InsertRow("", c.at) : g.InsertColumn("", 0x25, c.at);
    EXPECT_EQ(got, c.expected) << (c.row ? "row " : "column ") << c.at;
    // A refused insertion has no new row or column to check.
    if (got < 0) continue;
    EXPECT_EQ(c.row ? g.GetRowCount() : g.GetColumnCount(), 11);
    // The cells after the new one move along.
    if (c.at == 5 || c.at == 3) {
      EXPECT_EQ(c.row ? g.GetItemText(6, 5) : g.GetItemText(5, 6), "mark");
    }
  }
}

// An insertion counts as a text change of its heading cell, the first cell of the new row or
// column, even when the heading is empty.
TEST_F(GridModelTest, InsertionsReportTheirHeadingAndClearSelectionAndFocus) {
  m.SetFocusCell(2, 2);
  m.SetSelectedRange({2, 2, 3, 3});
  EXPECT_EQ(m.InsertRow("", 3), 3);
  EXPECT_EQ(m.GetSelectedCount(), 0);
  EXPECT_EQ(m.GetFocusCell(), (CellId{-1, -1}));
  // The new row has the default height of fixed rows, although only row 0 is fixed.
  EXPECT_EQ(m.GetRowHeight(3), m.defaultFixedRowHeight);
  EXPECT_EQ(m.InsertColumn("Head", 0x25, -1), 10);
  // The row's report names column 0 and the column's report names row 0. The old text is empty in
  // both because the cells are new.
  EXPECT_EQ(rec.texts, (std::vector<std::string>{"3,0:>", "0,10:>Head"}));
  // The format passed in reaches the cells of the new column below its heading too.
  EXPECT_EQ(m.GetItemFormat(4, 10), 0x25u);
  EXPECT_TRUE(m.GetModified());
  // An empty grid gets the other dimension first.
  Model empty;
  // A row without columns could hold no heading, so the first insertion also creates column 0, and
  // the other way round for a column.
  EXPECT_EQ(empty.InsertRow("x"), 0);
  EXPECT_EQ(empty.GetColumnCount(), 1);
  Model empty2;
  EXPECT_EQ(empty2.InsertColumn("y", 0), 0);
  EXPECT_EQ(empty2.GetRowCount(), 1);
  EXPECT_EQ(empty2.GetItemText(0, 0), "y");
}

// Deleting a fixed row or column lowers the fixed count instead of making the next one fixed. The
// cells behind move up or left without any text report.
TEST_F(GridModelTest, DeletionsLowerFixedCountsAndReportNoText) {
  EXPECT_FALSE(m.DeleteRow(10));
  EXPECT_FALSE(m.DeleteColumn(-1));
  ASSERT_TRUE(m.DeleteRow(0));
  EXPECT_EQ(m.GetFixedRowCount(), 0);
  // The old row 1 is now row 0. After the column goes as well, the same place shows "r1c1".
  EXPECT_EQ(m.GetItemText(0, 0), "r1c0");
  ASSERT_TRUE(m.DeleteColumn(0));
  EXPECT_EQ(m.GetFixedColumnCount(), 0);
  EXPECT_EQ(m.GetItemText(0, 0), "r1c1");
  // DeleteNonFixedRows leaves exactly the fixed rows, so two are set up first to be kept.
  m.SetFixedRowCount(2);
  m.DeleteNonFixedRows();
  EXPECT_EQ(m.GetRowCount(), 2);
  m.SetFocusCell(1, 1);
  m.DeleteAllItems();
  // Counts are not negative, so a sum of 0 means that all four are 0.
  EXPECT_EQ(m.GetRowCount() + m.GetColumnCount() + m.GetFixedRowCount() + m.GetFixedColumnCount(), 0);
  EXPECT_EQ(m.GetFocusCell(), (CellId{-1, -1}));
  EXPECT_TRUE(rec.texts.empty());
}

// Unlike a paste, SetItemText reports and marks the cell even when the text is the same. A cell
// outside the grid is refused without a report.
TEST_F(GridModelTest, SettingATextReportsItAlwaysAndMarksTheCellAndTheGrid) {
  // Only the sort state is set here and nothing is sorted, so the test can see which text ends it.
  m.SetSortColumn(4);
  EXPECT_FALSE(m.SetItemText(10, 0, "x"));
  EXPECT_TRUE(m.SetItemText(2, 3, "r2c3"));  // the same text
  // The text went into column 3, and only a change in the sort column, 4, ends the sort state.
  EXPECT_EQ(m.GetSortColumn(), 4);
  EXPECT_TRUE(m.SetItemText(2, 4, "new"));
  EXPECT_EQ(m.GetSortColumn(), -1);
  EXPECT_EQ(rec.texts, (std::vector<std::string>{"2,3:r2c3>r2c3", "2,4:r2c4>new"}));
  EXPECT_TRUE(m.GetModified());
  EXPECT_TRUE(m.GetModified(2, 3));
  EXPECT_FALSE(m.GetModified(2, 5));
  // A cell's own text handed back to it stays whole.
  m.SetItemText(1, 1, m.GetItemText(1, 1));
  EXPECT_EQ(m.GetItemText(1, 1), "r1c1");
}

// Clearing one cell, clearing the whole grid and marking a cell follow different rules, checked
// here one after the other.
TEST_F(GridModelTest, ModifiedFlagsFollowTheirRules) {
  m.SetItemText(2, 2, "x");
  m.SetSortColumn(3);
  m.SetModified(false, 2, 2);  // clears the cell, keeps the grid's flag
  EXPECT_FALSE(m.GetModified(2, 2));
  EXPECT_TRUE(m.GetModified());
  EXPECT_EQ(m.GetSortColumn(), 3);
  m.SetModified(true, 4, 3);  // the sort column ends the sort state
  EXPECT_EQ(m.GetSortColumn(), -1);
  // Without a cell the call clears the grid's flag and the cells' flags with it, as (4,3) shows.
  m.SetModified(false);
  EXPECT_FALSE(m.GetModified());
  EXPECT_FALSE(m.GetModified(4, 3));
  m.SetModified(true, 99, 99);  // outside the grid: only the grid's flag
  EXPECT_TRUE(m.GetModified());
  EXPECT_FALSE(m.GetModified(99, 99));
}

// States are compared whole and not by mask, so a bit too many fails as well as a missing one.
// This works because SetUp cleared the modified flags.
TEST_F(GridModelTest, StateBitsCombineStoredAndDerivedOnes) {
  m.SetFocusCell(3, 3);
  m.SetSelectedRange({3, 3, 3, 4});
  // Setting the state of a selected cell must not drop its selection: (3,4) is expected to show
  // both bits.
  m.SetItemState(3, 4, ui::grid::kReadOnly);
  m.SetDropHighlight({5, 5});
  m.SetItemText(6, 6, "x");
  struct Case {
    int row, col;
    unsigned state;
  };
  using namespace ui::grid;
  for (const Case& c : std::vector<Case>{{3, 3, kFocused | kSelected},
                                         {3, 4, kSelected | kReadOnly},
                                         {5, 5, kDropHighlighted},
                                         {6, 6, kModified},
                                         {0, 0, kFixed | kFixedRow | kFixedColumn},
                                         {0, 5, kFixed | kFixedRow},
                                         {5, 0, kFixed | kFixedColumn},
                                         {99, 99, 0}})
    EXPECT_EQ(m.GetItemState(c.row, c.col), c.state) << c.row << "," << c.col;
  // One read-only cell blocks only itself. The grid's editable switch, turned off below, blocks a
  // cell that has no such bit.
  EXPECT_FALSE(m.IsCellEditable(3, 4));
  EXPECT_TRUE(m.IsCellEditable(3, 3));
  m.switches.editable = false;
  EXPECT_FALSE(m.IsCellEditable(3, 3));
}

// The order is by byte value: "B" is 0x42, "a" is 0x61, "b" is 0x62 and the accented text begins
// with 0xC3. So "Banana" comes before "apple", which an order that ignores case would turn around.
TEST_F(GridModelTest, SortingComparesBytesAndMovesWholeRows) {
  m.SetItemText(1, 2, "apple");
  m.SetItemText(2, 2, "Banana");
  m.SetItemText(3, 2, "banana");
  m.SetItemText(4, 2, "\xc3\xa9t\xc3\xa9");  // beyond ASCII: after every ASCII text
  // Rows 5 to 9 get cherry5 down to cherry1, so the sort has to reverse them.
  for (int r = 5; r < 10; ++r) m.SetItemText(r, 2, "cherry" + std::to_string(10 - r));
  // Row 2 holds "Banana", which sorts first, so this height must turn up at row 1.
  m.SetRowHeight(2, 33);
  m.SetSelectedRange({1, 1, 2, 2});
  m.SetFocusCell(1, 1);
  ASSERT_TRUE(m.SortTextItems(2, true));
  std::vector<std::string> order;
  for (int r = 1; r < 10; ++r) order.push_back(m.GetItemText(r, 2));
  EXPECT_EQ(order, (std::vector<std::string>{"Banana", "apple", "banana", "cherry1", "cherry2", "cherry3",
                                             "cherry4", "cherry5", "\xc3\xa9t\xc3\xa9"}));
  EXPECT_EQ(m.GetItemText(1, 0), "r2c0");  // the row came along
  EXPECT_EQ(m.GetRowHeight(1), 33);
  EXPECT_EQ(m.GetItemText(0, 2), "r0c2");  // the fixed row stays
  EXPECT_EQ(m.GetSelectedCount(), 0);
  EXPECT_EQ(m.GetFocusCell(), (CellId{-1, -1}));
  ASSERT_TRUE(m.SortTextItems(2, false));
  EXPECT_EQ(m.GetItemText(1, 2), "\xc3\xa9t\xc3\xa9");
  EXPECT_FALSE(m.GetSortAscending());
  // Refusals keep the new sort state.
  EXPECT_FALSE(m.SortTextItems(10, true));
  EXPECT_EQ(m.GetSortColumn(), 10);
  // One fixed row and one data row remain, and a single data row gives nothing to sort.
  m.SetRowCount(2);
  EXPECT_FALSE(m.SortTextItems(0, true));
  EXPECT_EQ(m.GetSortColumn(), 0);
  // Four single texts and five from the loop make nine. Moving rows reports no text changes.
  EXPECT_EQ(rec.texts.size(), 9u);  // only the texts set above
}

// The second argument chooses between selecting and deselecting, the third asks for a report. The
// report names the range's last row and column.
TEST_F(GridModelTest, SelectedRangesRaiseIntoTheDataAndReportTheirLastCell) {
  // The fixed row and column are cut off, which leaves (1,1) to (2,2), four cells.
  m.SetSelectedRange({0, 0, 2, 2}, true, true);
  EXPECT_EQ(m.GetSelectedCount(), 4);
  EXPECT_TRUE(m.IsCellSelected(1, 1));
  EXPECT_FALSE(m.IsCellSelected(0, 0));
  m.SetSelectedRange({5, 1, 2, 3}, true, true);  // not a range: clears and still reports
  EXPECT_EQ(m.GetSelectedCount(), 0);
  EXPECT_EQ(rec.reports, (std::vector<CellId>{{2, 2}, {2, 3}}));
  m.SetSelectedRange({1, 1, 3, 3});
  // Nine cells less two leaves seven. The enclosing range stays the same because its corners are
  // still selected.
  m.SetSelectedRange({2, 2, 2, 3}, false);  // deselects only the rectangle
  EXPECT_EQ(m.GetSelectedCount(), 7);
  EXPECT_EQ(m.GetSelectedCellRange(), (CellRange{1, 1, 3, 3}));
  // Cells held with Ctrl stay through a new selection, unless one row at a time is in force.
  m.HoldSelection();
  m.SetSelectedRange({8, 8, 8, 8});
  // The seven held cells and the new one.
  EXPECT_EQ(m.GetSelectedCount(), 8);
  m.switches.listMode = m.switches.singleRowSelection = true;
  m.SetSelectedRange({8, 8, 8, 8});
  EXPECT_EQ(m.GetSelectedCount(), 1);
  // With selecting switched off, the call neither changes the selection nor reports, although a
  // report is asked for.
  m.switches.selectable = false;
  m.SetSelectedRange({1, 1, 2, 2}, true, true);
  EXPECT_EQ(m.GetSelectedCount(), 1);
  EXPECT_EQ(rec.reports.size(), 2u);
  m.switches.selectable = true;
  // All nine by nine data cells are selected, even with the single-row switches still on.
  m.SelectAll();
  EXPECT_EQ(m.GetSelectedCount(), 81);
}

// The pair (-1,-1) means no focus and must not be raised to the first data cell.
TEST_F(GridModelTest, FocusCellIsRaisedOutOfTheFixedCells) {
  EXPECT_EQ(m.SetFocusCell(0, 0), (CellId{1, 1}));
  EXPECT_EQ(m.SetFocusCell(-1, -1), (CellId{-1, -1}));
  EXPECT_EQ(m.SetFocusCell(50, 2), (CellId{50, 2}));  // kept although it is no cell
  EXPECT_EQ(m.GetItemState(50, 2), 0u);
}

// The search goes on from the start cell and does not count that cell itself. Found cells are
// given by position, and (-1,-1) means none.
TEST_F(GridModelTest, NextItemSearchesInTheFlagsDirection) {
  using namespace ui::grid;
  m.SetSelectedRange({3, 1, 3, 1});
  // Without holding it, the next selection would replace (3,1).
  m.HoldSelection();
  m.SetSelectedRange({1, 5, 1, 5});  // (3,1) and (1,5) selected
  m.SetItemText(6, 2, "x");
  // Clears all flags, so that the second text leaves (6,2) as the only modified cell.
  m.SetModified(false);
  m.SetItemText(6, 2, "y");  // (6,2) modified
  m.SetItemState(2, 7, kReadOnly);
  struct Case {
    int row, col;
    unsigned flags;
    CellId found;
  };
  // kFindAll goes row by row, so (1,5) is found before (3,1) although its column is higher.
  // kFindArea from (1,5) misses (3,1), which lies to the left of the start. Searching left from
  // (5,3) ends before the fixed column.
  for (const Case& c : std::vector<Case>{
           {1, 1, kFindBelow | kFindSelected, {3, 1}},
           {3, 1, kFindBelow | kFindSelected, {-1, -1}},
           {9, 1, kFindAbove | kFindSelected, {3, 1}},
           {1, 9, kFindToLeft | kFindSelected, {1, 5}},
           {1, 1, kFindToRight | kFindSelected, {1, 5}},
           {1, 1, kFindSelected, {-1, -1}},  // no direction
           {1, 1, kFindBelow, {-1, -1}},     // no state
           {0, -1, kFindAll | kFindSelected, {1, 5}},
           {1, 5, kFindAll | kFindSelected, {3, 1}},
           {1, 5, kFindArea | kFindSelected, {-1, -1}},  // columns right of the start only
           {1, 0, kFindArea | kFindModified, {6, 2}},
           {1, 1, kFindAll | kFindReadOnly, {2, 7}},
           {0, 0, kFindAll | kFindFixed, {-1, -1}},  // the search starts in the data
           {5, 3, kFindToLeft | kFindFixed, {-1, -1}},
       }) {
    EXPECT_EQ(m.GetNextItem(c.row, c.col, c.flags), c.found) << c.row << "," << c.col << " flags " << c.flags;
  }
}

TEST_F(GridModelTest, CopyGivesTheSelectionsRectangleAsTabbedLines) {
  // Nothing selected gives no value at all, which differs from an empty text.
  EXPECT_FALSE(m.CopyText().has_value());
  m.SetSelectedRange({1, 1, 2, 2});
  EXPECT_EQ(*m.CopyText(), "r1c1\tr1c2\r\nr2c1\tr2c2");
  // Unselected cells of the rectangle are empty; hidden columns and rows are left out, so a
  // hidden last column leaves a trailing tab.
  m.SetSelectedRange({3, 1, 3, 1});
  m.HoldSelection();
  m.SetSelectedRange({4, 3, 4, 4});
  m.SetColumnWidth(4, 0);
  // The rectangle spans rows 3 to 4 and columns 1 to 4. Each line has a tab after columns 1, 2 and
  // 3, and hidden column 4 adds nothing behind the last one.
  EXPECT_EQ(*m.CopyText(), "r3c1\t\t\t\r\n\t\tr4c3\t");
  m.SetRowHeight(4, 0);
  // Row 3 is not the last row of the rectangle, so its line break stays although hidden row 4 adds
  // no text.
  EXPECT_EQ(*m.CopyText(), "r3c1\t\t\t\r\n");
}

// A cut gives the text of the whole selection, but empties only the cells that may be edited and
// keeps the selection.
TEST_F(GridModelTest, CutEmptiesOnlyEditableCellsAndNeedsAnEditableGrid) {
  m.SetSelectedRange({1, 1, 1, 2});
  m.SetItemState(1, 2, ui::grid::kReadOnly);
  m.switches.editable = false;
  // A grid that is not editable gives no text and loses none.
  EXPECT_FALSE(m.CutText().has_value());
  EXPECT_EQ(m.GetItemText(1, 1), "r1c1");
  m.switches.editable = true;
  EXPECT_EQ(*m.CutText(), "r1c1\tr1c2");
  EXPECT_EQ(m.GetItemText(1, 1), "");
  EXPECT_EQ(m.GetItemText(1, 2), "r1c2");
  EXPECT_EQ(rec.texts, (std::vector<std::string>{"1,1:r1c1>"}));
  EXPECT_EQ(m.GetSelectedCount(), 2);
}

// The range returned and the new selection cover the cells reached, not the size of the text.
TEST_F(GridModelTest, PasteFillsCellsFromTheTargetAndSelectsWhatItReached) {
  struct Case {
    const char* name;
    std::string text;
    CellId target;
    std::vector<std::pair<CellId, std::string>> cells;
    CellRange selected;
  };
  const std::vector<Case> cases = {
      {"fields at tabs", "a\tb", {1, 1}, {{{1, 1}, "a"}, {{1, 2}, "b"}}, {1, 1, 1, 2}},
      {"commas and blanks are text",
       " Smith, John \tx",
       {2, 2},
       {{{2, 2}, " Smith, John "}, {{2, 3}, "x"}},
       {2, 2, 2, 3}},
      {"CR LF lines, a last empty line is none",
       "1\r\n2\r\n",
       {8, 9},
       {{{8, 9}, "1"}, {{9, 9}, "2"}},
       {8, 9, 9, 9}},
      {"fields beyond the grid are dropped", "p\tq\tr", {5, 8}, {{{5, 8}, "p"}, {{5, 9}, "q"}}, {5, 8, 5, 9}},
      {"an invalid target reaches nothing", "z", {-1, -1}, {}, {}},
  };
  for (const Case& c : cases) {
    Model g;
    g.SetRowCount(10);
    g.SetColumnCount(10);
    g.SetFixedRowCount(1);
    g.SetFixedColumnCount(1);
    // An old selection away from the targets must be gone afterwards, even when the target is
    // invalid and nothing takes its place.
    g.SetSelectedRange({7, 7, 7, 7});
    const CellRange reached = g.PasteText(c.text, c.target);
    for (const auto& [cell, text] : c.cells) EXPECT_EQ(g.GetItemText(cell.row, cell.col), text) << c.name;
    EXPECT_EQ(reached, c.selected) << c.name;
    EXPECT_EQ(g.GetSelectedCellRange(), c.selected) << c.name;
    // For {8,9,9,9} this gives two rows times one column, so 2. An invalid range counts as 0.
    EXPECT_EQ(g.GetSelectedCount(), c.selected.IsValid() ? (c.selected.maxRow - c.selected.minRow + 1) *
                                                               (c.selected.maxCol - c.selected.minCol + 1)
                                                         : 0)
        << c.name;
  }
}

// A hidden column uses up no field, but a read-only cell does. "A" goes to column 1, "B" meets
// read-only column 3 and is dropped, and "C" goes to column 4.
TEST_F(GridModelTest, PasteSkipsHiddenColumnsKeepsReadOnlyCellsAndReportsOnlyChanges) {
  m.SetColumnWidth(2, 0);
  m.SetItemState(1, 3, ui::grid::kReadOnly);
  m.PasteText("A\tB\tC", {1, 1});
  EXPECT_EQ(m.GetItemText(1, 1), "A");
  EXPECT_EQ(m.GetItemText(1, 2), "r1c2");
  EXPECT_EQ(m.GetItemText(1, 3), "r1c3");
  EXPECT_EQ(m.GetItemText(1, 4), "C");
  // Here a paste differs from SetItemText, which would report the same text again.
  m.PasteText("A", {1, 1});  // the same text again: no change
  EXPECT_EQ(rec.texts, (std::vector<std::string>{"1,1:r1c1>A", "1,4:r1c4>C"}));
  m.switches.editable = false;
  m.PasteText("Q", {1, 1});
  EXPECT_EQ(m.GetItemText(1, 1), "A");
}

// The style decides which rows count: the heading alone, the data rows alone, or all of them.
TEST_F(GridModelTest, AutoSizingMeasuresTheRowsTheStyleNames) {
  // A made-up measure gives exact numbers without a window: 10 per byte and height 15, or 20 and
  // 30 when the cell has its own font.
  m.SetMeasure([](const std::string& t, const ui::Font* f, unsigned) {
    return lvx::base::Size{static_cast<int>(t.size()) * (f ? 20 : 10), f ? 30 : 15};
  });
  m.SetItemText(0, 3, "a much longer heading");
  m.SetItemText(4, 3, "data");
  ui::Font big;
  m.SetItemFont(5, 3, &big);
  // The heading has 21 characters at 10 each.
  EXPECT_EQ(m.MeasureColumnWidth(3, ui::grid::kSizeFixedRows), 210);
  EXPECT_EQ(m.MeasureColumnWidth(3, ui::grid::kSizeDataRows), 80);  // "r5c3" in the big font
  EXPECT_EQ(m.MeasureColumnWidth(3, 7), 210);                       // unknown styles measure all rows
  m.SetColumnWidth(6, 0);
  // Sizing would give a hidden column a width and so show it again, hence the refusal.
  EXPECT_FALSE(m.AutoSizeColumn(6, 0));
  m.AutoSize(ui::grid::kSizeDataRows);
  EXPECT_EQ(m.GetColumnWidth(3), 80);
  EXPECT_EQ(m.GetColumnWidth(6), 0);  // hidden columns stay hidden
  EXPECT_EQ(m.GetRowHeight(5), 30);
  EXPECT_EQ(m.GetRowHeight(4), 15);
  EXPECT_FALSE(m.SetRowHeight(0, -3));
  // A row that does not exist has the height -1.
  EXPECT_EQ(m.GetRowHeight(-1), -1);
}

}  // namespace
