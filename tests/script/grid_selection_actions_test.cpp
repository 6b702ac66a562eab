// "Grid" selection, focus, search, sorting, clipboard, printing and behaviour switches: every
// action through tables of Lua cases on a page holding a drawn grid, one without its control yet
// and no grid of a third name; the events the actions run, in order.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/document/ProjectData.h"
#include "objects/grid/GridObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/shell/clipboard.h"
#include "platform/ui/shell/print.h"
#include "tests/script/script_cases.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/ScriptPage.h"

namespace lvx::test {
namespace {

using ui::grid::CellId;

// A page with the grid "G" drawn (5 rows, 4 columns, one fixed row and column, cell texts
// "r<row>c<col>") and the grid "Undrawn" without its control. Both grids' events append to the
// global `log`.
struct GridPage : ScriptPage {
  GridPage() {
    for (const char* name : {"G", "Undrawn"}) {
      auto* grid = Add<CLumivexDataGridObject>(name, {10, 10, 410, 260});
      grid->m_rows = 5;
      grid->m_columns = 4;
      grid->FindEvent("On Selection Changed")
          ->SetScript("log = (log or '') .. 'sel ' .. e_Row .. ',' .. e_Column .. ' ' .. this .. ';'");
      grid->FindEvent("On Cell Changed")
          ->SetScript("log = (log or '') .. 'cell ' .. e_Row .. ',' .. e_Column .. ':' .. e_OldText .. '>' .. "
                      "e_NewText .. ';'");
      grids.push_back(grid);
    }
    Open();
    EXPECT_TRUE(window.CreateFrame("page", ui::WS_Visible, {0, 0, 500, 400}));
    grids[0]->Draw(&window, nullptr, nullptr, 0);
    grid = grids[0]->GetGridWindow();
    EXPECT_NE(grid, nullptr);
    if (grid != nullptr) Fill();
  }
  // Every cell's text "r<row>c<col>", sizes, selection and focus as new; no event left logged.
  void Fill() {
    for (int r = 0; r < 5; ++r) {
      grid->SetRowHeight(r, 20);
      for (int c = 0; c < 4; ++c) {
        grid->SetColumnWidth(c, 60);
        grid->GetModel().SetItemText(r, c, "r" + std::to_string(r) + "c" + std::to_string(c));
      }
    }
    grid->ClearSelection();
    grid->SetFocusCell(-1, -1);
    Log();
  }
  ~GridPage() {
    for (CLumivexDataGridObject* g : grids) g->ReleaseResources();
    window.DestroyWindow();
  }
  // The events logged since the last call.
  std::string Log() {
    const LuaResult r = lua.Eval("local l = log or '' log = nil return l");
    return r.ok ? r[0] : "error: " + r.error;
  }
  ui::grid::Model& Model() { return grid->GetModel(); }

  ui::Window window;
  std::vector<CLumivexDataGridObject*> grids;
  CLVXGridCtrl* grid = nullptr;
};

// The switches the control keeps: setter, getter, the default of a new control and the
// answer on failure.
struct WindowSwitchCase {
  const char* name;  // the action names without "Set" / "Get"
  bool byDefault;
  const char* failure;
};
// List mode last: switching it turns fixed row selection off.
constexpr WindowSwitchCase kWindowSwitches[] = {
    {"SingleRowSelection", false, "true"},
    {"SingleColumnSelection", false, "true"}, {"HeaderSort", false, "false"},
    {"SortAscending", true, "true"},      {"ToolTipsEnabled", true, "true"},
    {"TrackFocusCell", true, "true"},     {"FrameFocusCell", true, "true"},
    {"TabEnabled", true, "true"},         {"FixedRowSelection", true, "true"},
    {"FixedColumnSelection", true, "true"}, {"UnhideColumn", true, "true"},
    {"UnhideRow", true, "true"},          {"ColumnHiding", true, "true"},
    {"RowHiding", true, "true"},          {"ListMode", false, "true"},
};

TEST(GridSelectionActions, WindowSwitchesStartFromTheirDefaultsAndNeedTheControl) {
  GridPage p;
  for (const WindowSwitchCase& s : kWindowSwitches) {
    const std::string set = std::string("Grid.Set") + s.name, get = std::string("Grid.Get") + s.name;
    const std::string on = s.byDefault ? "true" : "false", off = s.byDefault ? "false" : "true";
    const std::string calls[] = {
        get + "('G')",
        set + "('G', " + off + ")",
        get + "('G')",
        set + "('G', " + on + ")",
        get + "('G')",
        get + "('Nope')",
        get + "('Undrawn')",
        set + "('Nope', true)",
        set + "('Undrawn', true)",
    };
    // Single row selection is answered as in force only in list mode.
    const bool listOnly = std::string(s.name) == "SingleRowSelection";
    const ScriptCase cases[] = {
        {calls[0].c_str(), on.c_str(), 0},
        {calls[1].c_str(), "nil", 0},
        {calls[2].c_str(), listOnly ? "false" : off.c_str(), 0},
        {calls[3].c_str(), "nil", 0},
        {calls[4].c_str(), on.c_str(), 0},
        {calls[5].c_str(), s.failure, 1100},
        {calls[6].c_str(), s.failure, 12403},
        {calls[7].c_str(), "nil", 1100},
        {calls[8].c_str(), "nil", 12403},
    };
    RunScriptCases(p.lua, cases);
  }
  // The setters reach the control's switches.
  p.Cases({
      {"Grid.SetToolTipsEnabled('G', false)", "nil", 0},
      {"Grid.SetTabEnabled('G', false)", "nil", 0},
      {"Grid.SetColumnHiding('G', false)", "nil", 0},
      {"Grid.SetTrackFocusCell('G', false, false)", "nil", 0},
  });
  EXPECT_FALSE(p.grid->GetSwitches().titleTips);
  EXPECT_FALSE(p.grid->GetSwitches().tabKey);
  EXPECT_FALSE(p.grid->GetSwitches().columnHiding);
  EXPECT_FALSE(p.grid->GetSwitches().trackFocusCell);
  // "SetTabEnabled" takes its switch as optional: absent or not a boolean is on.
  p.Cases({
      {"Grid.SetTabEnabled('G')", "nil", 0},
      {"Grid.GetTabEnabled('G')", "true", 0},
      {"Grid.SetTabEnabled('G', false)", "nil", 0},
      {"Grid.SetTabEnabled('G', 0)", "nil", 0},
      {"Grid.GetTabEnabled('G')", "true", 0},
  });
}

TEST(GridSelectionActions, ObjectSwitchesWorkWithoutAControlAndReachTheNextOne) {
  GridPage p;
  struct ObjectSwitch {
    const char* name;
    bool byDefault;
    bool ui::grid::Switches::*member;
  } switches[] = {
      {"Editable", true, &ui::grid::Switches::editable},
      {"Selectable", true, &ui::grid::Switches::selectable},
      {"ColumnResize", true, &ui::grid::Switches::columnResize},
      {"RowResize", true, &ui::grid::Switches::rowResize},
      {"DragAndDrop", false, &ui::grid::Switches::dragAndDrop},
  };
  for (const ObjectSwitch& s : switches) {
    const std::string set = std::string("Grid.Set") + s.name, get = std::string("Grid.Get") + s.name;
    const std::string on = s.byDefault ? "true" : "false", off = s.byDefault ? "false" : "true";
    const std::string calls[] = {get + "('Undrawn')", set + "('Undrawn', " + off + ")", get + "('Undrawn')",
                                 get + "('G')",       set + "('G', " + off + ")",       get + "('G')",
                                 get + "('Nope')",    set + "('Nope', true)"};
    const ScriptCase cases[] = {
        {calls[0].c_str(), on.c_str(), 0},   {calls[1].c_str(), "nil", 0},
        {calls[2].c_str(), off.c_str(), 0},  {calls[3].c_str(), on.c_str(), 0},
        {calls[4].c_str(), "nil", 0},        {calls[5].c_str(), off.c_str(), 0},
        {calls[6].c_str(), "true", 1100},    {calls[7].c_str(), "nil", 1100},
    };
    RunScriptCases(p.lua, cases);
    EXPECT_EQ(p.grid->GetSwitches().*s.member, !s.byDefault) << s.name;
  }
  // The stored switches make the next control.
  p.grids[1]->Draw(&p.window, nullptr, nullptr, 0);
  ASSERT_NE(p.grids[1]->GetGridWindow(), nullptr);
  for (const ObjectSwitch& s : switches)
    EXPECT_EQ(p.grids[1]->GetGridWindow()->GetSwitches().*s.member, !s.byDefault) << s.name;
}

TEST(GridSelectionActions, SelectedRangesAreRaisedOutOfTheFixedCellsAndReported) {
  GridPage p;
  p.Cases({
      {"Grid.SetSelectedRange('G', 0, 0, 2, 2)", "nil", 0},
      {"Grid.GetSelectedCount('G')", "4", 0},
  });
  EXPECT_TRUE(p.Model().IsCellSelected(1, 1));
  EXPECT_FALSE(p.Model().IsCellSelected(0, 0));
  EXPECT_EQ(p.Log(), "sel 2,2 G;");
  EXPECT_EQ(p.grid->GetSelectedCellRange(), (ui::grid::CellRange{1, 1, 2, 2}));
  // An empty rectangle clears the earlier selection and is still reported.
  p.Cases({
      {"Grid.SetSelectedRange('G', 5, 1, 2, 3)", "nil", 0},
      {"Grid.GetSelectedCount('G')", "0", 0},
  });
  EXPECT_EQ(p.Log(), "sel 2,3 G;");
  // Deselecting keeps the other selected cells; a seventh boolean overrides the sixth.
  p.Cases({
      {"Grid.SetSelectedRange('G', 1, 1, 3, 3)", "nil", 0},
      {"Grid.SetSelectedRange('G', 1, 1, 1, 3, false)", "nil", 0},
      {"Grid.GetSelectedCount('G')", "6", 0},
      {"Grid.SetSelectedRange('G', 2, 1, 2, 3, true, false)", "nil", 0},
      {"Grid.GetSelectedCount('G')", "3", 0},
      {"Grid.SetSelectedRange('G', 4, 1, 4, 1, 'no', 'no')", "nil", 0},  // neither is a boolean
      {"Grid.GetSelectedCount('G')", "1", 0},
      {"Grid.SetSelectedRange('G', 1, 1, 1, 9)", "nil", 0},  // beyond the columns
      {"Grid.GetSelectedCount('G')", "0", 0},
  });
  EXPECT_EQ(p.Log(), "sel 3,3 G;sel 1,3 G;sel 2,3 G;sel 4,1 G;sel 1,9 G;");
  // Without selection nothing happens at all.
  p.Cases({
      {"Grid.SetSelectable('G', false)", "nil", 0},
      {"Grid.SetSelectedRange('G', 1, 1, 2, 2)", "nil", 0},
      {"Grid.GetSelectedCount('G')", "0", 0},
  });
  EXPECT_EQ(p.Log(), "");
}

TEST(GridSelectionActions, TheSelectionEventSeesTheNewSelectionAndLeavesTheActionsCode) {
  GridPage p;
  // The event's script runs inside the action, sees what it selected and fails a lookup of its
  // own; the action's code is still its own.
  p.grids[0]->FindEvent("On Selection Changed")
      ->SetScript("log = (log or '') .. Grid.GetSelectedCount(this) .. ';' Grid.GetFocusCell('Nope')");
  p.Cases({
      {"Grid.SetSelectedRange('G', 1, 1, 2, 3)", "nil", 0},
      {"Grid.SelectAll('G')", "nil", 0},
      {"Application.GetLastError()", "0", 0},
  });
  EXPECT_EQ(p.Log(), "6;12;");
}

TEST(GridSelectionActions, SelectAllReportsTheFocusCellWhetherOrNotItCanSelect) {
  GridPage p;
  p.Cases({
      {"Grid.SelectAll('G')", "nil", 0},
      {"Grid.GetSelectedCount('G')", "12", 0},  // 4 data rows by 3 data columns
      {"Grid.SetFocusCell('G', 2, 3)", "nil", 0},
      {"Grid.SetSelectable('G', false)", "nil", 0},
      {"Grid.SelectAll('G')", "nil", 0},
      {"Grid.GetSelectedCount('G')", "0", 0},
  });
  // Clearing the selection (as "SetSelectable" does) is not reported; nor is the focus moved.
  EXPECT_EQ(p.Log(), "sel -1,-1 G;sel -1,-1 G;");
  p.Cases({
      {"Grid.SetSelectable('G', true)", "nil", 0},
      {"Grid.SetFocusCell('G', 2, 3)", "nil", 0},
      {"Grid.SelectAll('G')", "nil", 0},
  });
  EXPECT_EQ(p.Log(), "sel 2,3 G;");
}

TEST(GridSelectionActions, TheFocusCellIsRaisedOutOfTheFixedCellsAndStoredAsGiven) {
  GridPage p;
  p.Cases({
      {"Grid.GetFocusCell('G').Row", "-1", 0},
      {"Grid.SetFocusCell('G', 0, 0)", "nil", 0},
      {"Grid.GetFocusCell('G').Row", "1", 0},
      {"Grid.GetFocusCell('G').Column", "1", 0},
      {"Grid.SetFocusCell('G', 3, 'x')", "nil", 0},  // no number counts as 0, raised to 1
      {"Grid.GetFocusCell('G').Column", "1", 0},
      {"Grid.SetFocusCell('G', 40, 50)", "nil", 0},  // kept although no cell
      {"Grid.GetFocusCell('G').Row", "40", 0},
      {"Grid.SetFocusCell('G', -1, -1)", "nil", 0},
      {"Grid.GetFocusCell('G').Column", "-1", 0},
      {"Grid.GetFocusCell('Nope')", "nil", 1100},
      {"Grid.GetFocusCell('Undrawn')", "nil", 12403},
      {"Grid.SetFocusCell('Undrawn', 1, 1)", "nil", 12403},
  });
  EXPECT_EQ(p.Log(), "");  // no event
}

TEST(GridSelectionActions, NextItemsAreFoundByDirectionAndState) {
  GridPage p;
  p.Cases({
      {"Grid.SetSelectedRange('G', 3, 1, 3, 1)", "nil", 0},
      {"Grid.SetFocusCell('G', 2, 2)", "nil", 0},
  });
  p.Model().SetItemState(4, 3, ui::grid::kReadOnly);
  struct Next {
    const char* args;
    const char* found;  // "row,col" or "nil"
  } next[] = {
      {"1, 1, 512, 2", "3,1"},           // below, selected
      {"1, 1, 0, 2", "nil"},             // no direction
      {"1, 1, 512, 0", "nil"},           // no state
      {"3, 1, 512, 2", "nil"},           // the start cell is no candidate
      {"4, 1, 256, 2", "3,1"},           // above
      {"2, 3, 1024, 1", "2,2"},          // to the left, focused
      {"2, 1, 2048, 1", "2,2"},          // to the right
      {"0, -1, 2560, 8", "4,3"},         // area from the first non-fixed cell
      {"2, 3, 3584, 2", "3,1"},          // all: the following rows from the first column
      {"2, 3, 2560, 2", "nil"},          // area: only columns right of the start column
      {"0, 0, 512, 16", "1,0"},          // fixed cells
      {"1, 1, 2^32 + 512, 2", "3,1"},    // the low 32 bits of a flag
      {"1, 1, 512, 2^33 + 2", "3,1"},
  };
  for (const Next& n : next) {
    const LuaResult r = p.lua.Eval(std::string("local c = Grid.GetNextItem('G', ") + n.args +
                                   ") return c and (c.Row .. ',' .. c.Column) or 'nil', Application.GetLastError()");
    ASSERT_TRUE(r.ok) << n.args << ": " << r.error;
    EXPECT_EQ(r[0], n.found) << n.args;
    EXPECT_EQ(r[1], "0") << n.args;
  }
  p.Cases({
      {"Grid.GetNextItem('Nope', 1, 1, 512, 2)", "nil", 1100},
      {"Grid.GetNextItem('Undrawn', 1, 1, 512, 2)", "nil", 12403},
  });
  EXPECT_TRUE(Raises(p.lua, "return Grid.GetNextItem('G', 1, 1, 512)", "5 arguments required."));
}

TEST(GridSelectionActions, ListModeStartsAfreshAndSingleRowSelectionNeedsIt) {
  GridPage p;
  p.Cases({
      {"Grid.SortTextItems('G', 2, false)", "nil", 0},
      {"Grid.SetSelectedRange('G', 1, 1, 2, 2)", "nil", 0},
      {"Grid.SetFocusCell('G', 1, 1)", "nil", 0},
      {"Grid.SetSingleRowSelection('G', true)", "nil", 0},
      {"Grid.GetSingleRowSelection('G')", "false", 0},
      {"Grid.SetListMode('G', true)", "nil", 0},
      {"Grid.GetListMode('G')", "true", 0},
      {"Grid.GetSelectedCount('G')", "0", 0},
      {"Grid.GetFocusCell('G').Row", "-1", 0},
      {"Grid.GetSortColumn('G')", "-1", 0},
      {"Grid.GetFixedRowSelection('G')", "false", 0},
      {"Grid.GetSingleRowSelection('G')", "true", 0},
  });
  EXPECT_EQ(p.Log(), "sel 2,2 G;");
}

TEST(GridSelectionActions, SortingComparesBytesAndKeepsItsColumnWhenRefused) {
  GridPage p;
  const char* texts[] = {"b", "a", "B", "ab"};
  for (int r = 1; r < 5; ++r) p.grid->SetItemText(r, 1, texts[r - 1]);
  p.grid->SetRowHeight(3, 33);  // rows move whole, with their heights
  p.Log();
  p.Cases({
      {"Grid.GetSortColumn('G')", "-1", 0},
      {"Grid.SetSelectedRange('G', 1, 1, 1, 1)", "nil", 0},
      {"Grid.SetFocusCell('G', 1, 1)", "nil", 0},
      {"Grid.SortTextItems('G', 1, true)", "nil", 0},
      {"Grid.GetSortColumn('G')", "1", 0},
      {"Grid.GetSortAscending('G')", "true", 0},
      {"Grid.GetSelectedCount('G')", "0", 0},
      {"Grid.GetFocusCell('G').Row", "-1", 0},
  });
  // A capital B before a small a: the bytes decide.
  const char* ascending[] = {"B", "a", "ab", "b"};
  for (int r = 1; r < 5; ++r) EXPECT_EQ(p.Model().GetItemText(r, 1), ascending[r - 1]) << r;
  EXPECT_EQ(p.Model().GetRowHeight(1), 33);
  EXPECT_EQ(p.Model().GetItemText(1, 0), "r3c0");
  p.Cases({
      {"Grid.SortTextItems('G', 1, false, false)", "nil", 0},
      {"Grid.GetSortAscending('G')", "false", 0},
  });
  EXPECT_EQ(p.Model().GetItemText(1, 1), "b");
  EXPECT_EQ(p.Model().GetItemText(4, 1), "B");
  // Refusals still move the sort state.
  p.Cases({
      {"Grid.SortTextItems('G', 4, true)", "nil", 12400},
      {"Grid.GetSortColumn('G')", "4", 0},
      {"Grid.GetSortAscending('G')", "true", 0},
  });
  p.grids[0]->SetRowCount(2);  // one data row
  p.Cases({
      {"Grid.SortTextItems('G', 0, true)", "nil", 12400},
      {"Grid.GetSortColumn('G')", "0", 0},
      {"Grid.SortTextItems('Nope', 0, true)", "nil", 1100},
      {"Grid.SortTextItems('Undrawn', 0, true)", "nil", 12403},
      {"Grid.GetSortColumn('Nope')", "0", 1100},
      {"Grid.GetSortColumn('Undrawn')", "0", 12403},
  });
  EXPECT_EQ(p.Log(), "sel 1,1 G;");  // sorting changes no text
}

TEST(GridSelectionActions, CopyCoversTheSelectionsRectangleRowByRow) {
  GridPage p;
  struct Copy {
    const char* select;  // Lua statements
    const char* text;    // on the clipboard afterwards
  } copies[] = {
      {"Grid.SetSelectedRange('G', 1, 1, 2, 2)", "r1c1\tr1c2\r\nr2c1\tr2c2"},
      // Unselected cells of the rectangle give nothing.
      {"Grid.SetSelectedRange('G', 1, 1, 2, 2) Grid.SetSelectedRange('G', 1, 2, 1, 2, false)",
       "r1c1\t\r\nr2c1\tr2c2"},
      // A hidden last column leaves its tab; a hidden first row leaves nothing.
      {"Grid.SetSelectedRange('G', 1, 1, 2, 2) Grid.SetColumnWidth('G', 2, 0) Grid.SetRowHeight('G', 1, 0)",
       "r2c1\t"},
  };
  for (const Copy& c : copies) {
    ui::clipboard::SetText("before");
    p.Cases({{"Grid.EditCopy('G')", "nil", 0}});
    EXPECT_EQ(ui::clipboard::GetText(), "before");  // nothing selected yet: nothing copied
    const LuaResult r = p.lua.Eval(std::string(c.select) + " Grid.EditCopy('G') return Application.GetLastError()");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0], "0");
    EXPECT_EQ(ui::clipboard::GetText(), c.text) << c.select;
    p.Fill();
  }
  p.Cases({
      {"Grid.EditCopy('Nope')", "nil", 1100},
      {"Grid.EditCopy('Undrawn')", "nil", 12403},
  });
}

TEST(GridSelectionActions, CutEmptiesOnlyEditableCellsAsEdits) {
  GridPage p;
  p.Model().SetItemState(1, 2, ui::grid::kReadOnly);
  p.Model().SetModified(false);
  ui::clipboard::SetText("before");
  p.Cases({
      {"Grid.SetSelectedRange('G', 1, 1, 1, 2)", "nil", 0},
      {"Grid.SetEditable('G', false)", "nil", 0},
      {"Grid.EditCut('G')", "nil", 0},  // not editable: nothing at all
  });
  EXPECT_EQ(ui::clipboard::GetText(), "before");
  EXPECT_EQ(p.Model().GetItemText(1, 1), "r1c1");
  EXPECT_EQ(p.Log(), "sel 1,2 G;");
  p.Cases({
      {"Grid.SetEditable('G', true)", "nil", 0},
      {"Grid.EditCut('G')", "nil", 0},
      {"Grid.GetSelectedCount('G')", "2", 0},  // the selection stays
  });
  EXPECT_EQ(ui::clipboard::GetText(), "r1c1\tr1c2");
  EXPECT_EQ(p.Model().GetItemText(1, 1), "");
  EXPECT_EQ(p.Model().GetItemText(1, 2), "r1c2");  // read-only
  EXPECT_EQ(p.Log(), "cell 1,1:r1c1>;");
  EXPECT_TRUE(p.Model().GetModified());
  EXPECT_TRUE(p.Model().GetModified(1, 1));
  p.Cases({
      {"Grid.EditCut('Nope')", "nil", 1100},
      {"Grid.EditCut('Undrawn')", "nil", 12403},
  });
}

TEST(GridSelectionActions, PasteFillsCellsFromTheTargetAndSelectsWhatItReached) {
  GridPage p;
  p.Model().SetItemState(2, 2, ui::grid::kReadOnly);
  struct Paste {
    const char* before;  // Lua statements
    const char* clip;
    const char* texts;  // rows 1 to 4, columns 1 to 3, after the paste
    const char* selected;  // the selected rectangle afterwards
    const char* log;
  } pastes[] = {
      // Nothing selected: at the focus cell.
      {"Grid.SetFocusCell('G', 1, 1)", "a\tb", "a,b,r1c3|r2c1,r2c2,r2c3|r3c1,r3c2,r3c3|r4c1,r4c2,r4c3", "1,1-1,2",
       "cell 1,1:r1c1>a;cell 1,2:r1c2>b;"},
      // At the selection's top left; a read-only cell and an equal text stay unchanged; what
      // falls outside the grid is dropped; commas and blanks belong to the texts.
      {"Grid.SetSelectedRange('G', 2, 2, 3, 3)", "x\tr2c3\textra\r\n Smith, John \ty\r\n",
       "r1c1,r1c2,r1c3|r2c1,r2c2,r2c3|r3c1, Smith, John ,y|r4c1,r4c2,r4c3", "2,2-3,3",
       "sel 3,3 G;cell 3,2:r3c2> Smith, John ;cell 3,3:r3c3>y;"},
      // Hidden rows and columns are passed over.
      {"Grid.SetRowHeight('G', 2, 0) Grid.SetColumnWidth('G', 2, 0) Grid.SetFocusCell('G', 1, 1)",
       "p\tq\nr\ts", "p,r1c2,q|r2c1,r2c2,r2c3|r,r3c2,s|r4c1,r4c2,r4c3", "1,1-3,3",
       "cell 1,1:r1c1>p;cell 1,3:r1c3>q;cell 3,1:r3c1>r;cell 3,3:r3c3>s;"},
  };
  for (const Paste& c : pastes) {
    p.Fill();
    ui::clipboard::SetText(c.clip);
    const LuaResult r = p.lua.Eval(std::string(c.before) + " Grid.EditPaste('G') return Application.GetLastError()");
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r[0], "0");
    std::string texts;
    for (int row = 1; row <= 4; ++row)
      for (int col = 1; col <= 3; ++col)
        texts += p.Model().GetItemText(row, col) + (col < 3 ? "," : row < 4 ? "|" : "");
    EXPECT_EQ(texts, c.texts) << c.clip;
    const ui::grid::CellRange sel = p.grid->GetSelectedCellRange();
    EXPECT_EQ(std::to_string(sel.minRow) + "," + std::to_string(sel.minCol) + "-" + std::to_string(sel.maxRow) + "," +
                  std::to_string(sel.maxCol),
              c.selected)
        << c.clip;
    EXPECT_EQ(p.Log(), c.log) << c.clip;
  }
  // "a, tab, b" at the focus cell leaves exactly the two cells selected.
  p.Fill();
  ui::clipboard::SetText("a\tb");
  p.Cases({{"Grid.SetFocusCell('G', 1, 1)", "nil", 0}, {"Grid.EditPaste('G')", "nil", 0}});
  EXPECT_EQ(p.grid->GetSelectedCount(), 2);
  // A grid that is not editable takes nothing.
  p.Fill();
  p.Cases({
      {"Grid.SetEditable('G', false)", "nil", 0},
      {"Grid.SetFocusCell('G', 1, 1)", "nil", 0},
      {"Grid.EditPaste('G')", "nil", 0},
      {"Grid.EditPaste('Nope')", "nil", 1100},
      {"Grid.EditPaste('Undrawn')", "nil", 12403},
  });
  EXPECT_EQ(p.Model().GetItemText(1, 1), "r1c1");
  EXPECT_EQ(p.Log(), "");
}

TEST(GridSelectionActions, PrintHandsTheLayoutOverAndPrintsToTheChosenPrinter) {
  GridPage p;
  TempDir dir;
  const std::string pdf = dir.Make("grid.pdf");
  const std::string previous = ui::SetPrintToFile(pdf);
  p.Cases({
      {"Grid.Print('G', false, true, {LeftMargin = 9, Gap = 3})", "nil", 0},
  });
  EXPECT_TRUE(std::filesystem::exists(pdf));
  EXPECT_GT(std::filesystem::file_size(pdf), 0u);
  EXPECT_EQ(p.grid->GetPrintLayout().leftMargin, 9);
  EXPECT_EQ(p.grid->GetPrintLayout().gap, 3);
  // Every call sets all seven values; a negative one keeps the current value; keys that are no
  // names and values that are no numbers are passed over.
  p.Cases({
      {"Grid.Print('G', 'x', 'y', {LeftMargin = -1, TopMargin = 5.7, 7, RightMargin = 'wide', HeaderHeight = 0})",
       "nil", 0},
  });
  const ui::GridPrintLayout& l = p.grid->GetPrintLayout();
  EXPECT_EQ(l.leftMargin, 9);
  EXPECT_EQ(l.topMargin, 5);
  EXPECT_EQ(l.rightMargin, 4);
  EXPECT_EQ(l.headerHeight, 0);
  EXPECT_EQ(l.gap, 1);
  p.Cases({
      {"Grid.Print('Nope')", "nil", 1100},
      {"Grid.Print('Undrawn', false, true, {})", "nil", 12403},
  });
  ui::SetPrintToFile(previous);
  // A machine without a printer prints nothing and answers no code.
  ui::SetPrintToFile("");
  ui::SetNoPrinterForTests(true);
  p.Cases({{"Grid.Print('G', true, false)", "nil", 0}});
  ui::SetNoPrinterForTests(false);
  ui::SetPrintToFile(previous);
}

TEST(GridSelectionActions, WrongCallsRaiseScriptErrors) {
  GridPage p;
  struct Bad {
    const char* call;
    const char* message;
  } bad[] = {
      {"Grid.SetListMode('G')", "2 arguments required."},
      {"Grid.SetListMode('G', 1)", "Argument 2 must be of type boolean."},
      {"Grid.SetEditable('Nope', 'yes')", "Argument 2 must be of type boolean."},
      {"Grid.SetTrackFocusCell('G', nil, true)", "Argument 2 must be of type boolean."},
      {"Grid.SetSelectedRange('G', 1, 1, 2)", "5 arguments required."},
      {"Grid.SetFocusCell('G', 1)", "3 arguments required."},
      {"Grid.SortTextItems('G', 1)", "3 arguments required."},
      {"Grid.SortTextItems('G', 1, 'up')", "Argument 3 must be of type boolean."},
      {"Grid.GetEditable()", "1 arguments required."},
      {"Grid.EditPaste(5 > 4)", "Argument 1 must be of type string."},
  };
  for (const Bad& b : bad) EXPECT_TRUE(Raises(p.lua, std::string("return ") + b.call, b.message));
}

}  // namespace
}  // namespace lvx::test
