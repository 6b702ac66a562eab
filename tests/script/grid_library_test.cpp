// "Grid": the structure, cell, modified, redraw, file and property actions through tables of Lua
// cases on a page holding a grid with its control ("G") and one without ("Bare"); the grid text
// file against bytes assembled here; the cell events the actions raise.

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "core/project/ProjectData.h"
#include "objects/grid/GridObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/shell/prompt.h"
#include "tests/script/script_cases.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ProjectWriter.h"
#include "tests/support/ScriptPage.h"

namespace lvx::test {
namespace {

// Fixture that puts two grid objects on one page and draws only the first, so "G" has a control to
// act on while "Bare" exists as an object alone. Each test builds its own page. Within a test, the
// Lua cases run in order on the same grids and the same Lua state, so a case may depend on what
// the ones before it left behind; moving or removing one can change the expected results further
// down.
struct GridPage : ScriptPage {
  GridPage() {
    // The order fixes the indexes the tests use: grids[0] is "G" and grids[1] is "Bare". The
    // rectangle makes each grid 410 - 10 = 400 wide, the Width that PropertyTable expects.
    for (const char* name : {"G", "Bare"})
      grids.push_back(Add<CLumivexDataGridObject>(name, {10, 10, 410, 260}));
    Open();
    EXPECT_TRUE(window.CreateFrame("page", ui::WS_Visible, {0, 0, 500, 400}));
    // Drawing is what brings the control into being. "Bare" is left undrawn on purpose, and
    // Control() relies on this call having worked for "G".
    grids[0]->Draw(&window, nullptr, nullptr, 0);
    EXPECT_NE(grids[0]->GetGridWindow(), nullptr);
  }
  ~GridPage() {
    // Both grids let go of their resources while the window they were drawn on still exists.
    // "Bare" is included because a test may have drawn it in the meantime.
    for (auto* g : grids) g->ReleaseResources();
    window.DestroyWindow();
  }
  // Dereferences without a check, so it holds only for "G" and only once the constructor has drawn
  // it.
  CLVXGridCtrl& Control() { return *grids[0]->GetGridWindow(); }
  std::string Path(const std::string& name) { return dir.Make(name); }

  ui::Window window;
  std::vector<CLumivexDataGridObject*> grids;
  TempDir dir;
};

// Binary mode keeps CR LF as two characters, so the comparisons see the exact bytes on disk. A
// file that cannot be opened gives an empty string, not a failure.
std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// Separates two kinds of failure: code 12403 for an object that has no control yet, 1100 for a
// name with no grid behind it. The fallback answers differ by action: 0 for a count, -1 for an
// inserted index, empty text for a cell, but true for IsCellValid, IsCellFixed and GetModified.
TEST(GridLibrary, WithoutAControlOrAnObject) {
  GridPage p;
  p.Cases({
      {"Grid.GetRowCount('Bare')", "0", 12403},
      {"Grid.GetCellText('Bare', 0, 0)", "", 12403},
      {"Grid.GetCellState('Bare', 0, 0)", "nil", 12403},
      {"Grid.InsertRow('Bare', -1)", "-1", 12403},
      {"Grid.IsCellValid('Bare', 0, 0)", "true", 12403},
      {"Grid.GetModified('Bare')", "true", 12403},
      {"Grid.SaveToFile('Bare', 'x.txt')", "false", 12403},
      {"Grid.RedrawCell('Bare', 1, 1)", "nil", 12403},
      // The counts go through the object: stored for the control to come.
      {"Grid.SetRowCount('Bare', 20)", "nil", 0},
      {"Grid.SetRowCount('Bare', -1)", "nil", 12400},
      {"Grid.GetProperties('Bare').Rows", "20", 0},
      {"Grid.GetProperties('Bare').WindowHandle", "0", 0},
      // No object of that name, or of another kind.
      {"Grid.GetRowCount('Nope')", "0", 1100},
      {"Grid.SetRowCount('Nope', 3)", "nil", 1100},
      {"Grid.IsCellFixed('Nope', 0, 0)", "true", 1100},
      {"Grid.InsertColumn('Nope', -1)", "-1", 1100},
      {"Grid.LoadFromFile('Nope', 'x.txt')", "false", 1100},
      {"Grid.GetProperties('Nope')", "nil", 1100},
      {"Grid.SetProperties('Nope', {Rows = 2})", "nil", 1100},
  });
  // Drawing "Bare" now creates its control, which must start with the stored 20 rows; the refused
  // -1 left no trace.
  p.grids[1]->Draw(&p.window, nullptr, nullptr, 0);
  EXPECT_EQ(p.grids[1]->GetGridWindow()->GetRowCount(), 20);
}

TEST(GridLibrary, RowsColumnsAndCells) {
  GridPage p;
  // The counts build on each other. Rows: 10, then 11 after the append at 10, 12 after the insert
  // at 1 (which moves "first data row" down to row 2), 11 after row 0 is deleted and 10 after 'x'.
  // Deleting row 0 also takes the fixed row count to 0. With 11 rows, index 11 is refused, whereas
  // with 10 columns index 10 appends. Reading text outside the grid gives "" with code 0, but
  // writing there gives 12400 and asking for the state 12402.
  p.Cases({
      {"Grid.GetRowCount('G')", "10", 0},
      {"Grid.SetCellText('G', 1, 0, 'first data row')", "nil", 0},
      {"Grid.GetCellText('G', 1, 0)", "first data row", 0},
      {"Grid.GetCellText('G', 0, 0)", "", 0},
      {"Grid.GetCellText('G', 99, 99)", "", 0},
      {"Grid.SetCellText('G', 99, 0, 'x')", "nil", 12400},
      {"(function() Grid.SetCellText('G', 2, 2, '[x]Yes') return Grid.GetCellText('G', 2, 2) end)()", "Yes", 0},
      {"(function() Grid.SetCellText('G', 2, 3, 12) return Grid.GetCellText('G', 2, 3) end)()", "12", 0},
      {"Grid.GetCellState('G', 99, 99)", "nil", 12402},
      {"Grid.GetCellState('G', 0, 1).FixedRow", "true", 0},
      {"Grid.GetCellState('G', 0, 1).FixedCol", "false", 0},
      {"Grid.GetCellState('G', 1, 0).Modified", "true", 0},
      {"Grid.IsCellValid('G', 9, 9)", "true", 0},
      {"Grid.IsCellValid('G', 10, 0)", "false", 0},
      {"Grid.IsCellFixed('G', 0, 99)", "true", 0},
      {"Grid.IsCellFixed('G', 1, 1)", "false", 0},
      {"Grid.IsCellEditable('G', 1, 1)", "true", 0},
      {"Grid.IsCellSelected('G', 1, 1)", "false", 0},
      {"Grid.IsCellVisible('G', 99, 1)", "false", 0},
      {"Grid.InsertRow('G', -1)", "10", 0},
      {"Grid.InsertRow('G', 11)", "-1", 12400},
      {"Grid.InsertRow('G', 0)", "-1", 12400},
      {"Grid.InsertRow('G', 1, false)", "1", 0},
      {"Grid.GetCellText('G', 2, 0)", "first data row", 0},
      {"Grid.InsertColumn('G', 10)", "10", 0},
      {"Grid.InsertColumn('G', 0)", "-1", 12400},
      {"Grid.InsertColumn('G', 12)", "-1", 12400},
      {"Grid.GetColumnCount('G')", "11", 0},
      {"Grid.DeleteColumn('G', 11)", "nil", 12400},
      {"(function() Grid.DeleteRow('G', 0) return Grid.GetFixedRowCount('G') end)()", "0", 0},
      {"(function() Grid.DeleteRow('G', 'x') return Grid.GetRowCount('G') end)()", "10", 0},  // not a number: row 0
      {"(function() Grid.SetFixedRowCount('G', 2) return Grid.GetFixedRowCount('G') end)()", "2", 0},
      {"(function() Grid.DeleteNonFixedRows('G') return Grid.GetRowCount('G') end)()", "2", 0},
      {"(function() Grid.SetColumnCount('G', 3) return Grid.GetColumnCount('G') end)()", "3", 0},
      {"(function() Grid.DeleteAllItems('G') return Grid.GetRowCount('G') + Grid.GetColumnCount('G') end)()", "0", 0},
      {"Grid.GetFixedColumnCount('G')", "0", 0},
      {"Grid.EnsureVisible('G', 5, 5)", "nil", 0},
  });
}

TEST(GridLibrary, ModifiedFlagsAndDrawing) {
  GridPage p;
  // The flags work on two levels: changing one cell's text or flag also marks the grid, and
  // clearing the grid without naming a cell clears the cells too, which is why (3, 3) reads false
  // afterwards. SetRedraw(false) stays in force for the following cases until the last one turns
  // drawing on again; meanwhile the redraw actions fail with 12400.
  p.Cases({
      {"(function() Grid.SetModified('G', false) return Grid.GetModified('G') end)()", "false", 0},
      {"(function() Grid.SetCellText('G', 3, 3, 'a') return Grid.GetModified('G') end)()", "true", 0},
      {"Grid.GetModified('G', 3, 3)", "true", 0},
      {"Grid.GetModified('G', 3, 4)", "false", 0},
      {"Grid.GetModified('G', 99, 4)", "false", 0},
      {"Grid.GetModified('G', -1, 4)", "true", 0},  // a negative index asks for the grid's flag
      {"(function() Grid.SetModified('G', false) return Grid.GetModified('G', 3, 3) end)()", "false", 0},
      {"Grid.GetModified('G')", "false", 0},
      {"(function() Grid.SetModified('G', true, 4, 4) return Grid.GetModified('G') end)()", "true", 0},
      {"(function() Grid.SetModified('G', false, 4, 4) return Grid.GetModified('G', 4, 4) end)()", "false", 0},
      {"Grid.Refresh('G')", "nil", 0},
      {"Grid.RedrawCell('G', 1, 1)", "nil", 0},
      {"Grid.RedrawCell('G', 99, 1)", "nil", 12400},
      {"Grid.RedrawRow('G', 1)", "nil", 12400},  // its last cells lie beyond the window's right edge
      {"Grid.RedrawColumn('G', 1)", "nil", 0},
      {"(function() Grid.SetRedraw('G', false) return Grid.RedrawCell('G', 1, 1) end)()", "nil", 12400},
      {"Grid.RedrawColumn('G', 1)", "nil", 12400},
      // A text set while drawing is off is set: no failure.
      {"Grid.SetCellText('G', 1, 1, 'quiet')", "nil", 0},
      {"(function() Grid.SetRedraw('G', true, true) return Grid.RedrawCell('G', 1, 1) end)()", "nil", 0},
  });
  // A cell scrolled out of view takes its text without a failure, redraw or not.
  p.Run("Grid.SetRowCount('G', 200)");
  // With 200 rows in a grid 250 pixels high, row 190 is out of view until EnsureVisible scrolls to
  // it, so the text has to be set before that case.
  p.Cases({
      {"Grid.SetCellText('G', 190, 1, 'far')", "nil", 0},
      {"Grid.IsCellVisible('G', 190, 1)", "false", 0},
      {"Grid.GetCellText('G', 190, 1)", "far", 0},
      {"(function() Grid.EnsureVisible('G', 190, 1) return Grid.IsCellVisible('G', 190, 1) end)()", "true", 0},
  });
}

TEST(GridLibrary, WrongArgumentsRaise) {
  GridPage p;
  // Each call is paired with the part of the message that matters: the number of arguments needed,
  // or the position of the one with the wrong type. An explicit nil, as in SetRedraw('G', nil),
  // counts as given and fails on its type, not on the count. A table is no cell text, although a
  // number is accepted as one elsewhere.
  const struct {
    const char* call;
    const char* message;
  } bad[] = {
      {"Grid.GetRowCount()", "1 arguments required."},
      {"Grid.SetCellText('G', 1, 1)", "4 arguments required."},
      {"Grid.SetCellText('G', 1, 1, {})", "Argument 4"},
      {"Grid.SetModified('G', 1)", "Argument 2"},
      {"Grid.SetRedraw('G', nil)", "Argument 2"},
      {"Grid.GetCellText({}, 1, 1)", "Argument 1"},
      {"Grid.SetProperties('G', 5)", "Argument 2"},
      {"Grid.SaveToFile('G', {})", "Argument 2"},
  };
  // The raising calls must leave the grid untouched: the append that follows still returns 10, the
  // index after the original ten rows.
  for (const auto& b : bad) EXPECT_TRUE(Raises(p.lua, b.call, b.message));
  // Optional booleans of another type give the default instead of an error.
  p.Cases({{"Grid.InsertRow('G', -1, 'no')", "10", 0}, {"Grid.SetRedraw('G', true, 7)", "nil", 0}});
}

TEST(GridLibrary, CellEventsOfTheActions) {
  GridPage p;
  // The event's own SetCellText on the same grid runs no second event.
  p.grids[0]->FindEvent("On Cell Changed")
      ->SetScript("log = (log or '') .. e_Row .. ',' .. e_Column .. ':' .. e_OldText .. '>' .. e_NewText .. ';' "
                  "if nest then Grid.SetCellText(this, 5, 5, 'by the event') end");
  // After the two levels of escaping the text is a"b\c, and it must reach the event unchanged. In
  // the first case the event writes to (5, 5) itself, yet the log holds one entry. Setting the
  // same text again still raises the event, with old and new equal. An appended row reports its
  // first cell as 10,0 and an appended column as 0,10, both with empty texts. Changing the row
  // count and deleting raise nothing, so log stays nil.
  p.Cases({
      {"(function() nest = true Grid.SetCellText('G', 1, 1, 'a\"b\\\\c') nest = false return log end)()", "1,1:>a\"b\\c;", 0},
      {"Grid.GetCellText('G', 5, 5)", "by the event", 0},
      {"(function() log = nil Grid.SetCellText('G', 1, 1, 'a\"b\\\\c') return log end)()", "1,1:a\"b\\c>a\"b\\c;", 0},
      {"(function() log = nil Grid.InsertRow('G', -1) return log end)()", "10,0:>;", 0},
      {"(function() log = nil Grid.InsertColumn('G', -1) return log end)()", "0,10:>;", 0},
      {"(function() log = nil Grid.SetRowCount('G', 3) Grid.DeleteRow('G', 2) Grid.DeleteAllItems('G') return log end)()", "nil", 0},
  });
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // grid loads it.
  std::ofstream(p.Path("three.txt"), std::ios::binary) << "a,b\r\nc,d\r\ne,f\r\n";
  p.Run("log = nil Grid.LoadFromFile('G', '" + p.Path("three.txt") + "')");
  // Loading raises one event per cell, row by row. The old texts are empty because the last case
  // above deleted all items.
  p.Cases({{"log", "0,0:>a;0,1:>b;1,0:>c;1,1:>d;2,0:>e;2,1:>f;", 0}});
}

// The grid text file: CR LF after every row, one separator byte between cells, fixed rows
// written like the others.
TEST(GridLibrary, SaveAndLoadTheGridTextFile) {
  GridPage p;
  const std::string path = p.Path("out.txt");
  // Lua counts from 1 and the grid from 0, hence r - 1 and c - 1. The pair 'a', 'b' therefore
  // lands in row 0, the fixed row.
  p.Run("Grid.SetRowCount('G', 3) Grid.SetColumnCount('G', 2) "
        "for r, row in ipairs({{'a', 'b'}, {'c', 'd'}, {'e', 'f'}}) do for c, t in ipairs(row) do "
        "Grid.SetCellText('G', r - 1, c - 1, t) end end");
  // Only the first character of the separator is used, so ';x' writes ';'. A number is taken as
  // its text, 5 giving '5', while nil and a table fall back to the comma.
  const struct {
    const char* separator;  // Lua text of the third argument; nil: none
    bool ok;
    int code;
    std::string bytes;
  } saves[] = {
      {"nil", true, 0, std::string("a") + ',' + "b\r\n" + "c" + ',' + "d\r\n" + "e" + ',' + "f\r\n"},
      {"';x'", true, 0, std::string("a") + ';' + "b\r\n" + "c" + ';' + "d\r\n" + "e" + ';' + "f\r\n"},
      {"{}", true, 0, std::string("a") + ',' + "b\r\n" + "c" + ',' + "d\r\n" + "e" + ',' + "f\r\n"},
      {"5", true, 0, std::string("a") + '5' + "b\r\n" + "c" + '5' + "d\r\n" + "e" + '5' + "f\r\n"},
  };
  for (const auto& s : saves) {
    SCOPED_TRACE(s.separator);
    // The c_str() pointer belongs to a temporary string that lives only until the end of this
    // statement, so the case has to be built inside the call that runs it.
    p.Cases({{("Grid.SaveToFile('G', '" + path + "', " + s.separator + ")").c_str(), s.ok ? "true" : "false", s.code}});
    EXPECT_EQ(ReadBytes(path), s.bytes);
  }
  // An empty separator writes nothing.
  std::ofstream(path, std::ios::binary) << "old";
  p.Cases({{("Grid.SaveToFile('G', '" + path + "', '')").c_str(), "false", 12404},
           {("Grid.LoadFromFile('G', '" + path + "', '')").c_str(), "false", 12404}});
  // The old content shows that the separator is checked before the file is opened for writing,
  // which would have emptied it.
  EXPECT_EQ(ReadBytes(path), "old");

  // Loaded back: the file's rows and columns, no fixed ones, byte for byte the same when saved.
  const std::string file = std::string("h1") + ';' + "h2" + ';' + "\r\n" + "x" + ';' + ';' + "z\r\n" + "only\r\n";
  // The rows differ in length on purpose: "h1;h2;" ends in a separator and so has an empty third
  // cell, "x;;z" has an empty middle one, and "only" has a single cell that the grid fills up to
  // three columns.
  std::ofstream(path, std::ios::binary) << file;
  p.Cases({
      {("Grid.LoadFromFile('G', '" + path + "', ';', false)").c_str(), "true", 0},
      {"Grid.GetRowCount('G')", "3", 0},
      {"Grid.GetColumnCount('G')", "3", 0},
      {"Grid.GetFixedRowCount('G') + Grid.GetFixedColumnCount('G')", "0", 0},
      {"Grid.GetCellText('G', 1, 2)", "z", 0},
      {"Grid.GetCellText('G', 2, 1)", "", 0},
  });
  // Saving under a second name keeps the comparison from reading back the input file.
  const std::string again = p.Path("again.txt");
  p.Cases({{("Grid.SaveToFile('G', '" + again + "', ';')").c_str(), "true", 0}});
  // The first two rows match the input. The short row returns with its empty cells written out,
  // "only" becoming "only;;", because every row is saved with all three columns.
  EXPECT_EQ(ReadBytes(again), std::string("h1;h2;\r\nx;;z\r\nonly;;\r\n"));

  // A file that cannot be read: the user is told, the answer is false with code 0, the grid
  // stays as it was.
  std::vector<std::string> told;
  // Answers the message in the user's place, so the test does not wait on a dialog, and keeps the
  // text for the checks below. The vector is declared first and so outlives the answer that refers
  // to it.
  ui::ScopedPromptAnswer answer([&](const ui::PromptRequest& r) {
    told.push_back(r.text);
    return IDOK;
  });
  const std::string missing = p.Path("missing.txt");
  p.Cases({{("Grid.LoadFromFile('G', '" + missing + "')").c_str(), "false", 0},
           {"Grid.GetRowCount('G')", "3", 0}});
  // Stops the test here unless exactly one message came, since the next lines index told[0].
  ASSERT_EQ(told.size(), 1u);
  EXPECT_NE(told[0].find(missing), std::string::npos);
  EXPECT_NE(told[0].find("was not found"), std::string::npos);
}

TEST(GridLibrary, PropertyTable) {
  GridPage p;
  p.Run("Grid.SetCellText('G', 1, 1, 'kept')");
  // Remembered so that the end of the test can tell whether the property changes were applied to
  // this same control or to a replacement.
  CLVXGridCtrl* control = &p.Control();
  // Values are converted where possible and otherwise passed over: '12' becomes 12 rows, true
  // becomes grid line mode 1, and a colour keeps its low 32 bits, so 4294967296 + 255 reads back
  // as 255. Mode 9 and width -1 leave the earlier value, while width 0 is accepted. "Bare" takes
  // its properties with code 0 although it has no control.
  p.Cases({
      {"Grid.GetProperties('G').Rows", "10", 0},
      {"Grid.GetProperties('G').FixedRows", "1", 0},
      {"Grid.GetProperties('G').GridLines", "3", 0},
      {"Grid.GetProperties('G').Editable", "true", 0},
      {"Grid.GetProperties('G').CellDragAndDrop", "false", 0},
      {"Grid.GetProperties('G').FontSize", "8", 0},
      {"Grid.GetProperties('G').Width", "400", 0},
      {"Grid.GetProperties('G').WindowHandle ~= 0", "true", 0},
      {"Grid.GetProperties('G').TitleTipTextColor >= 0", "true", 0},
      {"(function() Grid.SetProperties('G', {GridLines = 1}) return Grid.GetProperties('G').GridLines end)()", "1", 0},
      {"(function() Grid.SetProperties('G', {GridLines = true}) return Grid.GetProperties('G').GridLines end)()", "1", 0},
      {"(function() Grid.SetProperties('G', {GridLines = 9}) return Grid.GetProperties('G').GridLines end)()", "1", 0},
      {"(function() Grid.SetProperties('G', {Rows = '12', Editable = 1}) return Grid.GetRowCount('G') end)()", "12", 0},
      {"Grid.GetProperties('G').Editable", "true", 0},
      {"(function() Grid.SetProperties('G', {TextColor = 4294967296 + 255}) return Grid.GetProperties('G').TextColor end)()", "255", 0},
      {"(function() Grid.SetProperties('G', {Width = -1}) return Grid.GetProperties('G').Width end)()", "400", 0},
      {"(function() Grid.SetProperties('G', {Width = 0}) return Grid.GetProperties('G').Width end)()", "0", 0},
      {"(function() Grid.SetProperties('G', {FontName = ''}) return Grid.GetProperties('G').FontName end)()", "Arial", 0},
      // A new font keeps the cells.
      {"(function() Grid.SetProperties('G', {FontSize = 12}) return Grid.GetProperties('G').FontSize end)()", "12", 0},
      {"Grid.GetCellText('G', 1, 1)", "kept", 0},
      // The table read back and applied again changes nothing and keeps the cells.
      {"(function() Grid.SetProperties('G', Grid.GetProperties('G')) return Grid.GetCellText('G', 1, 1) end)()", "kept", 0},
      {"(function() Grid.SetProperties('G', {Enabled = false}) return Grid.GetProperties('G').Enabled end)()", "false", 0},
      {"(function() Grid.SetProperties('Bare', {Rows = 20, Visible = false}) return Grid.GetProperties('Bare').Rows end)()", "20", 0},
  });
  // The keys are looked up raw: no metamethod of the table runs while they apply.
  p.Cases(
      {{"(function() touched = false Grid.SetProperties('G', setmetatable({}, {__index = function() touched = "
        "true return 5 end})) return tostring(touched) .. Grid.GetRowCount('G') end)()",
        "false12", 0}});
  // Rows, font and colour were all changed in place; a control built anew would have a different
  // address.
  EXPECT_EQ(p.grids[0]->GetGridWindow(), control);
  EXPECT_EQ(control->GetGridFont().height, PointsToFontHeight(12));
  // Enabled = false from the cases above has to reach the window itself, not just the table read
  // back.
  EXPECT_FALSE(control->IsWindowEnabled());
}

}  // namespace
}  // namespace lvx::test
