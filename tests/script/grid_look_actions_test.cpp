// "Grid" colours, fonts, grid lines and sizing: every action through tables of Lua cases on a
// page holding a drawn grid, one without its control yet and no grid of a third name; what the
// control then holds and shows.

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <numeric>
#include <string>
#include <vector>

#include "core/document/ProjectData.h"
#include "objects/grid/GridObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/shell/print.h"
#include "tests/script/script_cases.h"
#include "tests/support/LuaTestEngine.h"
#include "tests/support/ScriptPage.h"

namespace lvx::test {
namespace {

using ui::grid::kDefaultColor;

// A page with the grid "G" drawn (3 rows and 4 columns, so that no scroll bar takes room) and
// the grid "Undrawn" without its control.
struct GridPage : ScriptPage {
  GridPage() {
    for (const char* name : {"G", "Undrawn"})
      grids.push_back(Add<CLumivexDataGridObject>(name, {10, 10, 410, 260}));
    grids[0]->m_rows = 3;
    grids[0]->m_columns = 4;
    Open();
    EXPECT_TRUE(window.CreateFrame("page", ui::WS_Visible, {0, 0, 500, 400}));
    grids[0]->Draw(&window, nullptr, nullptr, 0);
    grid = grids[0]->GetGridWindow();
    EXPECT_NE(grid, nullptr);
  }
  ~GridPage() {
    for (CLumivexDataGridObject* g : grids) g->ReleaseResources();
    window.DestroyWindow();
  }
  ui::grid::Model& Model() { return grid->GetModel(); }
  int Width(int col) { return Model().GetColumnWidth(col); }
  int Height(int row) { return Model().GetRowHeight(row); }
  int TotalWidth() {
    int sum = 0;
    for (int c = 0; c < Model().GetColumnCount(); ++c) sum += Width(c);
    return sum;
  }
  int TotalHeight() {
    int sum = 0;
    for (int r = 0; r < Model().GetRowCount(); ++r) sum += Height(r);
    return sum;
  }
  int ClientWidth() const { return grid->GetClientRect().Width(); }
  int ClientHeight() const { return grid->GetClientRect().Height(); }

  ui::Window window;
  std::vector<CLumivexDataGridObject*> grids;
  CLVXGridCtrl* grid = nullptr;
};

TEST(GridLookActions, MakeColorRGBTruncatesAndClampsEachPart) {
  GridPage p;
  p.Cases({
      {"Grid.MakeColorRGB(255, 0, 0)", "255", 0},
      {"Grid.MakeColorRGB(0, 0, 255)", "16711680", 0},
      {"Grid.MakeColorRGB(0, 255.9, 0)", "65280", 0},
      {"Grid.MakeColorRGB(300, -5, 12.9)", "786687", 0},  // 12 * 65536 + 255
      {"Grid.MakeColorRGB('x', {}, 1)", "65536", 0},      // what is no number counts as 0
      {"Grid.MakeColorRGB(1e300, -1e300, 0/0)", "255", 0},
      {"math.type(Grid.MakeColorRGB(1, 2, 3))", "integer", 0},
  });
}

TEST(GridLookActions, EveryActionAnswersAMissingGridAndAMissingControl) {
  GridPage p;
  struct Missing {
    const char* call;  // "%s" stands for the grid's name
    const char* result;           // on failure
    const char* undrawnResult;    // for the grid without a control
    int undrawnCode;
  } calls[] = {
      {"Grid.SetGridColors(%s, {Text = 1})", "nil", "nil", 12403},
      {"Grid.GetGridColors(%s)", "nil", "nil", 12403},
      {"Grid.SetCellColors(%s, 1, 1, {Text = 1})", "nil", "nil", 12403},
      {"Grid.GetCellColors(%s, 1, 1)", "nil", "nil", 12403},
      {"Grid.SetCellFont(%s, 1, 1, {})", "nil", "nil", 12403},
      {"Grid.GetRowHeight(%s, 1)", "0", "0", 12403},
      {"Grid.SetRowHeight(%s, 1, 30)", "nil", "nil", 12403},
      {"Grid.GetColumnWidth(%s, 1)", "0", "0", 12403},
      {"Grid.SetColumnWidth(%s, 1, 30)", "nil", "nil", 12403},
      {"Grid.AutoSize(%s)", "nil", "nil", 12403},
      {"Grid.AutoSizeRow(%s, 1)", "nil", "nil", 12403},
      {"Grid.AutoSizeRows(%s)", "nil", "nil", 12403},
      {"Grid.AutoSizeColumn(%s, 1)", "nil", "nil", 12403},
      {"Grid.AutoSizeColumns(%s)", "nil", "nil", 12403},
      {"Grid.ExpandToFit(%s)", "nil", "nil", 12403},
      {"Grid.ExpandColumnsToFit(%s)", "nil", "nil", 12403},
      {"Grid.ExpandRowsToFit(%s)", "nil", "nil", 12403},
      {"Grid.ExpandLastColumn(%s)", "nil", "nil", 12403},
      // Through the object: no control needed, the stored mode answers.
      {"Grid.GetGridLines(%s)", "0", "3", 0},
      {"Grid.SetGridLines(%s, 1)", "nil", "nil", 0},
  };
  for (const Missing& m : calls) {
    const std::string call = m.call;
    const size_t at = call.find("%s");
    auto named = [&](const char* name) { return call.substr(0, at) + "'" + name + "'" + call.substr(at + 2); };
    const std::string nope = named("Nope"), undrawn = named("Undrawn");
    const ScriptCase cases[] = {{nope.c_str(), m.result, 1100}, {undrawn.c_str(), m.undrawnResult, m.undrawnCode}};
    RunScriptCases(p.lua, cases);
  }
  p.Cases({{"Grid.GetGridLines('Undrawn')", "1", 0}});
}

TEST(GridLookActions, GridColoursGoThroughTheObjectAndSkipWhatIsNotAColour) {
  GridPage p;
  p.Cases({
      {"Grid.GetGridColors('G').GridLines", "12632256.0", 0},  // the control's own C0C0C0
      {"Grid.SetGridColors('G', {255, Text = 0})", "nil", 0},  // the array entry is passed over
      {"Grid.GetGridColors('G').Text", "0.0", 0},
      {"Grid.SetGridColors('G', {Text = 'red'})", "nil", 0},
      {"Grid.GetGridColors('G').Text", "0.0", 0},
      {"Grid.SetGridColors('G', {GridLines = 255, text = 7})", "nil", 0},  // names are exact
      {"Grid.GetGridColors('G').GridLines", "255.0", 0},
      {"Grid.GetGridColors('G').Text", "0.0", 0},
      {"Grid.GetGridLines('G')", "3", 0},  // the colour is not the mode
      {"Grid.SetGridColors('G', {Text = 2^32 + 7, TextBackground = -1})", "nil", 0},  // low 32 bits
      {"Grid.GetGridColors('G').Text", "7.0", 0},
      {"Grid.GetGridColors('G').TextBackground", "4294967295.0", 0},
      {"Grid.SetGridColors('G', 5)", "nil", 0},  // no table: nothing changes
      {"Grid.GetGridColors('G').Text", "7.0", 0},
      {"Grid.SetGridColors('G', {FixedText = 1, FixedTextBackground = 2, GridBackground = 3})", "nil", 0},
      {"Grid.GetGridColors('G').FixedTextBackground", "2.0", 0},
      {"Grid.GetGridColors('G').GridBackground", "3.0", 0},
  });
  // The fixed colours reach all three fixed default cells; the object keeps every colour.
  for (auto [row, col] : {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
    EXPECT_EQ(p.Model().GetDefaultCell(row, col).text, 1u);
    EXPECT_EQ(p.Model().GetDefaultCell(row, col).back, 2u);
  }
  EXPECT_EQ(p.grids[0]->m_gridLineColor, 255u);
  EXPECT_EQ(p.grids[0]->m_textBackgroundColor, 0xFFFFFFFFu);
}

TEST(GridLookActions, TitleTipColoursThatFollowTheSystemAreTakenOverBySetGridColors) {
  GridPage p;
  ASSERT_EQ(p.grid->GetTitleTipBackColour(), kDefaultColor);
  const COLORREF infoBack = ui::GetSysColor(COLOR_INFOBK);
  const COLORREF infoText = ui::GetSysColor(COLOR_INFOTEXT);
  const LuaResult before = p.lua.Eval("local c = Grid.GetGridColors('G') return c.TooltipBackground, c.TooltipText");
  ASSERT_TRUE(before.ok) << before.error;
  EXPECT_EQ(before[0], std::to_string(infoBack) + ".0");
  EXPECT_EQ(before[1], std::to_string(infoText) + ".0");
  // Every colour goes back, changed or not: the marker becomes the system colour of the moment.
  p.Run("Grid.SetGridColors('G', {TooltipText = 255})");
  EXPECT_EQ(p.grid->GetTitleTipBackColour(), infoBack);
  EXPECT_EQ(p.grid->GetTitleTipTextColour(), 255u);
}

TEST(GridLookActions, CellColoursFollowTheDefaultCellUntilSetAndShowWhenPainted) {
  GridPage p;
  p.Cases({
      {"Grid.GetCellColors('G', 1, 1).Background", "4278190080.0", 0},
      {"Grid.GetCellColors('G', 1, 1).Text", "4278190080.0", 0},
      {"Grid.SetCellColors('G', 1, 1, {Background = 255})", "nil", 0},
      {"Grid.GetCellColors('G', 1, 1).Background", "255.0", 0},
      {"Grid.GetCellColors('G', 1, 1).Text", "4278190080.0", 0},
      {"Grid.SetCellColors('G', 1, 1, {Text = 65280, 5, Other = 1, Background = 'blue'})", "nil", 0},
      {"Grid.GetCellColors('G', 1, 1).Text", "65280.0", 0},
      {"Grid.GetCellColors('G', 1, 1).Background", "255.0", 0},
      {"Grid.SetCellColors('G', 1, 1, 'x')", "nil", 0},  // no table: nothing changes
      {"Grid.SetCellColors('G', 2, 2, {Background = 16711680}, false)", "nil", 0},
      {"Grid.GetCellColors('G', 2, 2).Background", "16711680.0", 0},
      {"Grid.SetCellColors('G', 3, 1, {Text = 1})", "nil", 12402},
      {"Grid.SetCellColors('G', -1, 0, {Text = 1})", "nil", 12402},
      {"Grid.GetCellColors('G', 1, 4)", "nil", 12402},
      {"Grid.GetCellColors('G', 'x', 0).Text", "4278190080.0", 0},  // no number counts as 0
  });
  // The cell is drawn in its colour.
  ui::DC dc(p.ClientWidth(), p.ClientHeight());
  ASSERT_TRUE(p.grid->PrintWindow(dc));
  EXPECT_EQ(dc.GetPixel(p.grid->GetCellRect(1, 1).CenterPoint()) & 0xFFFFFF, 255u);
}

TEST(GridLookActions, CellFontsStartFromTheGuiFontAndGoBackToTheGridsFont) {
  GridPage p;
  const ui::Font gui = ui::GridCtrl::GetDefaultGuiFont();
  const int dpi = ui::GetScreenLogPixels().cy;
  p.Cases({
      {"Grid.SetCellFont('G', 1, 1, {})", "nil", 0},
      {"Grid.SetCellFont('G', 1, 2, {Height = 12, Weight = 700, Italic = true, Underline = 'yes'})", "nil", 0},
      {"Grid.SetCellFont('G', 2, 1, {FaceName = string.rep('x', 40), [1] = 'Arial'})", "nil", 0},
      {"Grid.SetCellFont('G', 2, 2, {FaceName = 12, Height = 'big'})", "nil", 0},
      {"Grid.SetCellFont('G', 2, 3, {FaceName = string.rep('\\xC3\\xA9', 40)}, false)", "nil", 0},
      {"Grid.SetCellFont('G', 3, 0, {})", "nil", 12400},
      {"Grid.SetCellFont('G', 0, -1)", "nil", 12400},
  });
  const ui::Font* plain = p.Model().GetItemFont(1, 1);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(*plain, gui);
  const ui::Font* big = p.Model().GetItemFont(1, 2);
  ASSERT_NE(big, nullptr);
  EXPECT_EQ(big->height, -static_cast<int>(std::lround(12.0 * dpi / 72)));
  EXPECT_EQ(big->weight, 700);
  EXPECT_TRUE(big->italic);
  EXPECT_FALSE(big->underline);  // a wrongly typed value is passed over
  EXPECT_EQ(big->face, gui.face);
  ASSERT_NE(p.Model().GetItemFont(2, 1), nullptr);
  EXPECT_EQ(p.Model().GetItemFont(2, 1)->face, std::string(31, 'x'));
  ASSERT_NE(p.Model().GetItemFont(2, 2), nullptr);
  EXPECT_EQ(p.Model().GetItemFont(2, 2)->face, "12");
  EXPECT_EQ(p.Model().GetItemFont(2, 2)->height, gui.height);
  ASSERT_NE(p.Model().GetItemFont(2, 3), nullptr);
  std::string accents;
  for (int i = 0; i < 31; ++i) accents += "\xC3\xA9";  // whole characters, never half of one
  EXPECT_EQ(p.Model().GetItemFont(2, 3)->face, accents);
  // Without a table (absent or of another type) the cell takes the grid's font again.
  p.Cases({
      {"Grid.SetCellFont('G', 1, 1)", "nil", 0},
      {"Grid.SetCellFont('G', 1, 2, 'Arial')", "nil", 0},
  });
  EXPECT_EQ(p.Model().GetItemFont(1, 1), nullptr);
  EXPECT_EQ(p.Model().GetItemFont(1, 2), nullptr);
}

TEST(GridLookActions, GridLinesGoThroughTheObjectAndIgnoreUnknownModes) {
  GridPage p;
  p.Cases({
      {"Grid.GetGridLines('G')", "3", 0},
      {"Grid.SetGridLines('G', 1)", "nil", 0},
      {"Grid.GetGridLines('G')", "1", 0},
      {"Grid.SetGridLines('G', 5)", "nil", 0},
      {"Grid.SetGridLines('G', -1)", "nil", 0},
      {"Grid.GetGridLines('G')", "1", 0},
      {"Grid.SetGridLines('G', 'x')", "nil", 0},  // no number counts as 0
      {"Grid.GetGridLines('G')", "0", 0},
      {"Grid.SetGridLines('Undrawn', 2)", "nil", 0},
      {"Grid.GetGridLines('Undrawn')", "2", 0},
  });
  EXPECT_EQ(p.grid->GetGridLines(), 0);
  // The stored mode is what the next control gets.
  p.grids[1]->Draw(&p.window, nullptr, nullptr, 0);
  ASSERT_NE(p.grids[1]->GetGridWindow(), nullptr);
  EXPECT_EQ(p.grids[1]->GetGridWindow()->GetGridLines(), 2);
}

TEST(GridLookActions, HeightsAndWidthsAreCheckedAgainstTheGrid) {
  GridPage p;
  p.Cases({
      {"Grid.GetRowHeight('G', -1)", "-1", 0},
      {"Grid.GetRowHeight('G', 3)", "-1", 0},
      {"Grid.GetColumnWidth('G', 4)", "-1", 0},
      {"Grid.SetRowHeight('G', 0, -3)", "nil", 12400},
      {"Grid.SetRowHeight('G', 3, 10)", "nil", 12400},
      {"Grid.SetRowHeight('G', 2, 41.9)", "nil", 0},
      {"Grid.GetRowHeight('G', 2)", "41", 0},
      {"Grid.SetColumnWidth('G', -1, 10)", "nil", 12400},
      {"Grid.SetColumnWidth('G', 1, -1)", "nil", 12400},
      {"Grid.SetColumnWidth('G', 1, 77, false)", "nil", 0},
      {"Grid.GetColumnWidth('G', 1)", "77", 0},
      {"Grid.SetColumnWidth('G', 2, 0)", "nil", 0},  // hidden
      {"Grid.GetColumnWidth('G', 2)", "0", 0},
  });
}

TEST(GridLookActions, AutomaticSizingMeasuresTheNamedRowsAndLeavesHiddenOnesHidden) {
  GridPage p;
  // A long text in a data row of column 1 and a short heading above it.
  p.grid->SetItemText(0, 1, "h");
  p.grid->SetItemText(2, 1, "a much longer text than the heading");
  p.grid->SetItemText(1, 3, "x");
  p.Cases({
      {"Grid.AutoSizeColumn('G', 1, 1)", "nil", 0},  // the fixed rows only
  });
  const int headingWidth = p.Width(1);
  p.Cases({{"Grid.AutoSizeColumn('G', 1, 3)", "nil", 0}});
  const int allWidth = p.Width(1);
  EXPECT_GT(allWidth, headingWidth);
  p.Cases({
      {"Grid.SetColumnWidth('G', 1, 5)", "nil", 0},
      {"Grid.AutoSizeColumn('G', 1, 7)", "nil", 0},  // out of range: as 0, all rows
  });
  EXPECT_EQ(p.Width(1), allWidth);
  p.Cases({
      {"Grid.SetColumnWidth('G', 1, 5)", "nil", 0},
      {"Grid.AutoSizeColumn('G', 1, 'x')", "nil", 0},  // no number: as 0
  });
  EXPECT_EQ(p.Width(1), allWidth);
  p.Cases({
      {"Grid.SetColumnWidth('G', 2, 0)", "nil", 0},
      {"Grid.AutoSizeColumn('G', 2)", "nil", 12400},  // hidden
      {"Grid.AutoSizeColumn('G', 4)", "nil", 12400},
      {"Grid.AutoSizeColumns('G')", "nil", 0},
      {"Grid.GetColumnWidth('G', 2)", "0", 0},
      {"Grid.SetRowHeight('G', 1, 0)", "nil", 0},
      {"Grid.AutoSizeRow('G', 1)", "nil", 12400},  // hidden
      {"Grid.AutoSizeRow('G', -1)", "nil", 12400},
      {"Grid.AutoSizeRows('G')", "nil", 0},
      {"Grid.GetRowHeight('G', 1)", "0", 0},
      {"Grid.SetRowHeight('G', 2, 300)", "nil", 0},
      {"Grid.AutoSizeRow('G', 2, false, false)", "nil", 0},
  });
  EXPECT_LT(p.Height(2), 300);
  EXPECT_GT(p.Height(2), 0);
  // AutoSize with the fixed rows only measures row 0 and leaves the data row's height alone.
  p.Cases({{"Grid.SetRowHeight('G', 2, 300)", "nil", 0}, {"Grid.AutoSize('G', 1)", "nil", 0}});
  EXPECT_EQ(p.Height(2), 300);
  EXPECT_EQ(p.Width(1), headingWidth);
  EXPECT_EQ(p.Height(1), 0);
  p.Cases({{"Grid.AutoSize('G', 9, false)", "nil", 0}});  // all rows
  EXPECT_LT(p.Height(2), 300);
  EXPECT_EQ(p.Width(1), allWidth);
  EXPECT_EQ(p.Height(1), 0);
  EXPECT_EQ(p.Width(2), 0);
}

TEST(GridLookActions, StretchingFillsTheWindowExactly) {
  GridPage p;
  const int client = p.ClientWidth();
  ASSERT_GT(client, 40);
  // Columns ten pixels wider than the window: each shrinks by the quotient, the first ones by a
  // pixel more, and together they fill the window exactly.
  const int widths[] = {client / 4 + 10, client / 4, client / 4, client - 3 * (client / 4)};
  for (int c = 0; c < 4; ++c) p.grid->SetColumnWidth(c, widths[c]);
  ASSERT_EQ(p.TotalWidth(), client + 10);
  p.Cases({{"Grid.ExpandColumnsToFit('G')", "nil", 0}});
  EXPECT_EQ(p.TotalWidth(), client);
  for (int c = 0; c < 4; ++c) EXPECT_EQ(p.Width(c), widths[c] - 10 / 4 - (c < 10 % 4 ? 1 : 0)) << c;
  // Without the fixed column only the others take part.
  p.grid->SetColumnWidth(0, 33);
  for (int c = 1; c < 4; ++c) p.grid->SetColumnWidth(c, 20);
  p.Cases({{"Grid.ExpandColumnsToFit('G', false, false)", "nil", 0}});
  EXPECT_EQ(p.Width(0), 33);
  EXPECT_EQ(p.TotalWidth(), client);
  // The last visible column takes the room left over; a hidden last column is passed.
  for (int c = 0; c < 4; ++c) p.grid->SetColumnWidth(c, 20);
  p.grid->SetColumnWidth(3, 0);
  p.Cases({{"Grid.ExpandLastColumn('G')", "nil", 0}});
  EXPECT_EQ(p.Width(2), client - 40);
  EXPECT_EQ(p.Width(3), 0);
  // Rows fill the height.
  p.Cases({{"Grid.ExpandRowsToFit('G')", "nil", 0}});
  EXPECT_EQ(p.TotalHeight(), p.ClientHeight());
  // Both ways at once; the third argument changes nothing.
  p.grid->SetColumnWidth(3, 20);
  for (int r = 0; r < 3; ++r) p.grid->SetRowHeight(r, 10);
  p.Cases({{"Grid.ExpandToFit('G', true, 'anything')", "nil", 0}});
  EXPECT_EQ(p.TotalWidth(), p.ClientWidth());
  EXPECT_EQ(p.TotalHeight(), p.ClientHeight());
}

TEST(GridLookActions, ShrinkingFarTooWideColumnsKeepsEveryColumnShown) {
  GridPage p;
  // Plain arithmetic would give the narrow columns negative widths.
  p.grid->SetColumnWidth(0, 100000);
  for (int c = 1; c < 4; ++c) p.grid->SetColumnWidth(c, 3);
  p.Cases({{"Grid.ExpandColumnsToFit('G')", "nil", 0}});
  for (int c = 0; c < 4; ++c) EXPECT_GE(p.Width(c), 1) << c;
}

TEST(GridLookActions, WrongCallsRaiseScriptErrors) {
  GridPage p;
  struct Bad {
    const char* call;
    const char* message;
  } bad[] = {
      {"Grid.MakeColorRGB(1, 2)", "3 arguments required."},
      {"Grid.SetGridColors('G')", "2 arguments required."},
      {"Grid.SetCellColors('G', 1, 1)", "4 arguments required."},
      {"Grid.SetCellFont('G', 1)", "3 arguments required."},
      {"Grid.GetRowHeight('G')", "2 arguments required."},
      {"Grid.SetColumnWidth('G', 1)", "3 arguments required."},
      {"Grid.AutoSizeColumn('G')", "2 arguments required."},
      {"Grid.GetGridColors({})", "Argument 1 must be of type string."},
      {"Grid.ExpandToFit(nil)", "Argument 1 must be of type string."},
  };
  for (const Bad& b : bad) EXPECT_TRUE(Raises(p.lua, std::string("return ") + b.call, b.message));
}

}  // namespace
}  // namespace lvx::test
