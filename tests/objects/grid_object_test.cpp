// The Grid object: its record from bytes assembled field by field, its control made at the first
// draw from the stored settings and the design-time data file, setters and getters with and
// without the control, and its events (escaped, not re-entered, and those raised while the
// control is made run after the paint, in order).

#include <gtest/gtest.h>

#include <fstream>
#include <functional>

#include "objects/grid/GridObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "tests/objects/object_test_support.h"
#include "tests/support/LoopWaits.h"
#include "tests/support/ProjectWriter.h"

namespace lvx::test {
namespace {

using lvx::base::Rect;

// The Grid fields after the record head: version, counts, own colours, the eight colours,
// switches, grid lines, data file, load first, separator, auto size, font.
struct GridFields {
  int rows = 12, cols = 6, fixedRows = 2, fixedCols = 0, custom = 1;
  std::uint32_t colours[8] = {0x000001, 0x000002, 0x000003, 0x000004, 0x000005, 0x000006, 0x000007, 0xFF000008};
  int editable = 0, selectable = 0, drag = 1, rowResize = 0, colResize = 0, lines = 2;
  std::string file = "data\\grid.txt";
  int loadFirst = 1;
  std::string separator = ";";
  std::uint8_t autoSize = 0;
};

std::vector<std::uint8_t> GridRecord(const GridFields& f) {
  ByteBuilder b = RecordHead(17, "G", Rect{5, 6, 305, 206});
  b.I32(1).I32(f.rows).I32(f.cols).I32(f.fixedRows).I32(f.fixedCols).I32(f.custom);
  for (std::uint32_t c : f.colours) b.I32(static_cast<std::int32_t>(c));
  b.I32(f.editable).I32(f.selectable).I32(f.drag).I32(f.rowResize).I32(f.colResize).I32(f.lines);
  b.Str(f.file).I32(f.loadFirst).Str(f.separator).U8(f.autoSize);
  FontRecord(b, -13, 700, "Tahoma");
  return b.Bytes();
}

TEST(GridObject, RecordFieldsInStoredOrder) {
  CRuntimeClass::Register(RUNTIME_CLASS(CKTEvent));
  const GridFields f;
  CLumivexDataGridObject o;
  LoadRecord(o, GridRecord(f));
  EXPECT_EQ(o.GetKind(), 17);
  EXPECT_EQ(o.GetName(), "G");
  EXPECT_EQ(o.GetRect(), (Rect{5, 6, 305, 206}));
  EXPECT_EQ(o.m_rows, 12);
  EXPECT_EQ(o.m_columns, 6);
  EXPECT_EQ(o.m_fixedRows, 2);
  EXPECT_EQ(o.m_fixedColumns, 0);
  EXPECT_EQ(o.m_customColors, 1);
  const COLORREF colours[] = {o.m_textColor,         o.m_textBackgroundColor, o.m_fixedTextColor,
                              o.m_fixedBackgroundColor, o.m_gridLineColor, o.m_gridBackgroundColor,
                              o.m_titleTipBackgroundColor, o.m_titleTipTextColor};
  for (int i = 0; i < 8; ++i) EXPECT_EQ(colours[i], f.colours[i]) << i;
  EXPECT_EQ(o.m_editable, 0);
  EXPECT_EQ(o.m_selectable, 0);
  EXPECT_EQ(o.m_dragAndDrop, 1);
  EXPECT_EQ(o.m_rowResize, 0);
  EXPECT_EQ(o.m_columnResize, 0);
  EXPECT_EQ(o.m_gridLines, 2);
  EXPECT_EQ(o.m_dataFile, "data\\grid.txt");
  EXPECT_EQ(o.m_loadFirst, 1);
  EXPECT_EQ(o.m_separator, ";");
  EXPECT_FALSE(o.m_autoSize);
  EXPECT_EQ(o.m_font.m_face, "Tahoma");
  EXPECT_EQ(o.m_font.m_height, -13);
  EXPECT_EQ(o.m_font.m_weight, 700);

  // Load first takes 0 and 1 only; auto size is any nonzero byte; an empty separator reads
  // as a comma.
  const struct {
    int loadFirst;
    std::uint8_t autoSize;
    std::string separator;
    int wantLoadFirst;
    bool wantAutoSize;
    char wantSeparator;
  } cases[] = {
      {0, 1, ",", 0, true, ','}, {1, 7, "|x", 1, true, '|'}, {2, 0, "", 0, false, ','}, {-1, 255, "\t", 0, true, '\t'},
  };
  for (const auto& c : cases) {
    GridFields g;
    g.loadFirst = c.loadFirst;
    g.autoSize = c.autoSize;
    g.separator = c.separator;
    CLumivexDataGridObject read;
    LoadRecord(read, GridRecord(g));
    EXPECT_EQ(read.m_loadFirst, c.wantLoadFirst) << c.loadFirst;
    EXPECT_EQ(read.m_autoSize, c.wantAutoSize) << int(c.autoSize);
    EXPECT_EQ(read.DataSeparator(), c.wantSeparator) << c.separator;
  }
}

TEST(GridObject, DefaultsAndEvents) {
  CLumivexDataGridObject o;
  EXPECT_EQ(o.GetKind(), 17);
  EXPECT_EQ(o.GetRect(), (Rect{0, 0, 400, 250}));
  EXPECT_EQ(o.m_font.m_height, PointsToFontHeight(8));
  EXPECT_EQ(o.m_gridLineColor, 0xC0C0C0u);
  EXPECT_EQ(o.m_titleTipTextColor, ui::GetSysColor(COLOR_INFOTEXT));
  EXPECT_EQ(o.m_separator, ",");
  EXPECT_TRUE(o.m_autoSize);
  std::vector<std::string> events;
  for (const auto& e : o.GetEvents()) events.push_back(e->GetName() + "(" + e->GetArgSignature() + ")");
  EXPECT_EQ(events, (std::vector<std::string>{
                        "On Cell Changed(number e_Row, number e_Column, string e_OldText, string e_NewText)",
                        "On Selection Changed(number e_Row, number e_Column)"}));
  // Without a control: setters store, getters answer the stored values; mode 4 changes nothing.
  EXPECT_TRUE(o.SetRowCount(20));
  EXPECT_FALSE(o.SetColumnCount(-1));
  o.SetGridLines(4);
  o.SetEditable(false);
  EXPECT_EQ(o.GetRowCount(), 20);
  EXPECT_EQ(o.GetColumnCount(), 10);
  EXPECT_EQ(o.GetGridLines(), 3);
  EXPECT_FALSE(o.GetEditable());
  EXPECT_EQ(o.GetGridWindow(), nullptr);
}

// A host whose script runs can act like a script (set another cell, say).
struct ActingHost : ObjectHostDouble {
  std::function<void(const Run&)> act;
  int RunScript(const std::string& s, const ChunkOwner& o, const std::string& p) override {
    ObjectHostDouble::RunScript(s, o, p);
    if (act) act(runs.back());
    return 0;
  }
  std::string ResolveProjectPath(const std::string& path) const override { return folder + "/" + path; }
  std::string folder;
};

// The window the grid is drawn on: it hands the object its posted notices, as a page does.
class PageWindow : public ui::Window {
 public:
  CLumivexBaseObject* object = nullptr;

 protected:
  ui::LRESULT OnMessage(ui::UINT message, ui::WPARAM w, ui::LPARAM l) override {
    if (message == WM_KT_OBJECTNOTICE && object != nullptr && object->GetObjectId() == static_cast<std::uint64_t>(w))
      object->OnOwnNotice(static_cast<int>(l), 0);
    return 0;
  }
};

class GridWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::Application::Ensure();
    ASSERT_TRUE(frame.CreateFrame("page", ui::WS_Visible, Rect{0, 0, 500, 400}));
    frame.object = &grid;
    host.folder = dir.Path();
    grid.SetContainer(&page);
    grid.SetName("G");
    grid.SetRect(Rect{10, 10, 410, 260});
  }
  void TearDown() override {
    grid.ReleaseResources();
    frame.DestroyWindow();
  }
  void WriteFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir.Path() + "/" + name, std::ios::binary) << bytes;
    grid.m_dataFile = name;
  }
  // Draws as a page paint does: a script run inside it is counted by the host.
  void Draw() {
    host.painting = true;
    grid.Draw(&frame, nullptr, nullptr, 0);
    host.painting = false;
  }
  CLVXGridCtrl& Control() { return *grid.GetGridWindow(); }

  TempDir dir;
  ActingHost host;
  HostPage page{&host};
  PageWindow frame;
  CLumivexDataGridObject grid;
};

TEST_F(GridWindow, ANewGridShowsItsSettings) {
  Draw();
  ASSERT_NE(grid.GetGridWindow(), nullptr);
  CLVXGridCtrl& g = Control();
  EXPECT_EQ(g.GetRowCount(), 10);
  EXPECT_EQ(g.GetColumnCount(), 10);
  EXPECT_EQ(g.GetFixedRowCount(), 1);
  EXPECT_EQ(g.GetFixedColumnCount(), 1);
  EXPECT_EQ(g.GetGridLines(), 3);
  EXPECT_TRUE(g.GetSwitches().editable);
  EXPECT_TRUE(g.GetSwitches().selectable);
  EXPECT_TRUE(g.GetSwitches().rowResize);
  EXPECT_TRUE(g.GetSwitches().columnResize);
  EXPECT_FALSE(g.GetSwitches().dragAndDrop);
  EXPECT_TRUE(g.IsWindowVisible());
  EXPECT_EQ(g.GetRectInParent(), grid.GetRect());
  // The kit's own colours: the title tips follow the system, reported as its colours.
  EXPECT_EQ(g.GetTitleTipTextColour(), ui::grid::kDefaultColor);
  EXPECT_EQ(grid.GetTitleTipTextColor(), ui::GetSysColor(COLOR_INFOTEXT));
  EXPECT_EQ(grid.GetTitleTipBackgroundColor(), ui::GetSysColor(COLOR_INFOBK));

  // Getters read the control; setters reach it.
  g.SetRowCount(4);
  EXPECT_EQ(grid.GetRowCount(), 4);
  EXPECT_EQ(grid.m_rows, 10);
  grid.SetGridLines(1);
  grid.SetDragAndDrop(true);
  grid.SetTextColor(RGB(1, 2, 3));
  EXPECT_EQ(g.GetGridLines(), 1);
  EXPECT_TRUE(g.GetSwitches().dragAndDrop);
  EXPECT_EQ(g.GetTextColour(), RGB(1, 2, 3));

  // A moved object moves its control at the next draw.
  grid.SetRect(Rect{20, 30, 220, 130});
  Draw();
  EXPECT_EQ(g.GetRectInParent(), (Rect{20, 30, 220, 130}));
}

TEST_F(GridWindow, StoredSettingsApplyAtCreation) {
  grid.SetRowCount(20);
  grid.SetFixedColumnCount(0);
  grid.SetSelectable(false);
  grid.m_customColors = 1;
  grid.SetFixedBackgroundColor(RGB(9, 8, 7));
  grid.SetVisible(false);
  grid.SetEnabled(false);
  Draw();
  CLVXGridCtrl& g = Control();
  EXPECT_EQ(g.GetRowCount(), 20);
  EXPECT_EQ(g.GetFixedColumnCount(), 0);
  EXPECT_FALSE(g.GetSwitches().selectable);
  EXPECT_EQ(g.GetFixedBkColour(), RGB(9, 8, 7));
  EXPECT_FALSE(g.IsWindowVisible());
  EXPECT_FALSE(g.IsWindowEnabled());

  // Released and drawn again: texts are gone, the stored settings come back.
  g.SetItemText(1, 1, "kept only in the control");
  grid.ReleaseResources();
  EXPECT_EQ(grid.GetGridWindow(), nullptr);
  EXPECT_EQ(grid.m_controlId, 0);
  Draw();
  EXPECT_EQ(Control().GetItemText(1, 1), "");
  EXPECT_EQ(Control().GetRowCount(), 20);
}

// The data file and the load-first setting: after the counts the file's table shows; before
// them the counts cut or extend it. Lines of any length are one row each.
TEST_F(GridWindow, TheDataFileLoadsBeforeOrAfterTheCounts) {
  const std::string longText(2000, 'x');
  const struct {
    const char* label;
    std::string bytes;
    int loadFirst;
    int rows, cols, fixedRows;
    int row, col;
    std::string text;
  } cases[] = {
      {"after the counts", "a,b\r\nc,d\r\ne,f\r\n", 0, 3, 2, 0, 2, 1, "f"},
      {"before the counts", "a,b\r\nc,d\r\ne,f\r\n", 1, 10, 10, 1, 2, 1, "f"},
      {"a long line", "h1,h2\r\n" + longText + ",y\r\nlast,z", 0, 3, 2, 0, 1, 0, longText},
      {"exactly 1023 characters", "h\r\n" + std::string(1023, 'q') + "\r\n", 0, 2, 1, 0, 1, 0, std::string(1023, 'q')},
      {"a lone LF ends a line too", "a;b\nc;d", 0, 2, 1, 0, 1, 0, "c;d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    WriteFile("data.txt", c.bytes);
    grid.SetLoadFirst(c.loadFirst);
    Draw();
    CLVXGridCtrl& g = Control();
    EXPECT_EQ(g.GetRowCount(), c.rows);
    EXPECT_EQ(g.GetColumnCount(), c.cols);
    EXPECT_EQ(g.GetFixedRowCount(), c.fixedRows);
    EXPECT_EQ(g.GetItemText(c.row, c.col), c.text);
    grid.ReleaseResources();
  }
  // A missing file leaves the grid as the settings made it, and shows nothing.
  grid.m_dataFile = "missing.txt";
  Draw();
  EXPECT_EQ(Control().GetRowCount(), 10);
  EXPECT_FALSE(grid.LoadDataFile());
}

TEST_F(GridWindow, EventsRaisedWhileTheControlIsMadeRunAfterThePaintInOrder) {
  grid.FindEvent("On Cell Changed")->SetScript("x = 1");
  WriteFile("data.txt", "a,b\r\nc,d\r\ne,f\r\n");
  Draw();
  EXPECT_EQ(host.scriptsDuringPaint, 0);
  EXPECT_EQ(grid.QueuedEventCount(), 6u);
  ASSERT_TRUE(PumpUntil([&] { return host.runs.size() == 6; }));
  const char* cells[][2] = {{"0", "0"}, {"0", "1"}, {"1", "0"}, {"1", "1"}, {"2", "0"}, {"2", "1"}};
  const char* texts[] = {"a", "b", "c", "d", "e", "f"};
  for (size_t i = 0; i < 6; ++i) {
    EXPECT_EQ(host.runs[i].prefix, std::string("local e_Row = ") + cells[i][0] + "; local e_Column = " + cells[i][1] +
                                       "; local e_OldText = \"\"; local e_NewText = \"" + texts[i] +
                                       "\"; local this=\"G\";");
    EXPECT_EQ(host.runs[i].chunk, "Page1 -> G -> On Cell Changed");
  }
  EXPECT_EQ(grid.QueuedEventCount(), 0u);
}

TEST_F(GridWindow, EventsAfterCreationRunAtOnceEscapedAndNotReentered) {
  grid.FindEvent("On Cell Changed")->SetScript("x = 1");
  grid.FindEvent("On Selection Changed")->SetScript("y = 1");
  Draw();
  ASSERT_TRUE(host.runs.empty());
  // The cell event's "script" sets another cell: that runs no further cell event.
  host.act = [&](const ObjectHostDouble::Run& run) {
    if (run.chunk.ends_with("On Cell Changed")) Control().SetItemText(3, 3, "nested");
  };
  Control().SetItemText(1, 2, "q\"b\\s\nl");
  ASSERT_EQ(host.runs.size(), 1u);
  EXPECT_EQ(host.runs[0].prefix,
            "local e_Row = 1; local e_Column = 2; local e_OldText = \"\"; local e_NewText = \"q\\\"b\\\\s\\nl\"; "
            "local this=\"G\";");
  EXPECT_EQ(Control().GetItemText(3, 3), "nested");
  host.act = nullptr;
  // The same text again fires again, old and new equal.
  Control().SetItemText(1, 2, "same");
  Control().SetItemText(1, 2, "same");
  ASSERT_EQ(host.runs.size(), 3u);
  EXPECT_NE(host.runs[2].prefix.find("e_OldText = \"same\"; local e_NewText = \"same\";"), std::string::npos);
  // A reported selection gives its last row and column.
  Control().SetSelectedRange(ui::grid::CellRange{1, 1, 3, 4}, true, true);
  ASSERT_EQ(host.runs.size(), 4u);
  EXPECT_EQ(host.runs[3].prefix, "local e_Row = 3; local e_Column = 4; local this=\"G\";");
  EXPECT_EQ(host.runs[3].chunk, "Page1 -> G -> On Selection Changed");
}

TEST_F(GridWindow, ANewFontKeepsTheCells) {
  Draw();
  CLVXGridCtrl* before = &Control();
  Control().SetItemText(2, 2, "data");
  CKTFont font = grid.GetGridFont();
  font.m_height = PointsToFontHeight(16);
  grid.SetGridFont(font);
  EXPECT_EQ(grid.GetGridWindow(), before);
  EXPECT_EQ(Control().GetItemText(2, 2), "data");
  EXPECT_EQ(Control().GetGridFont().height, grid.GetGridFont().m_height);
}

TEST_F(GridWindow, RightToLeftProjectsReadRightToLeft) {
  host.rtl = true;
  WriteFile("data.txt", "a,b\r\n");
  Draw();
  EXPECT_NE(Control().GetModel().GetDefaultCell(false, false).format & DT_RTLREADING, 0u);
  EXPECT_NE(Control().GetModel().GetDefaultCell(true, true).format & DT_RTLREADING, 0u);
  EXPECT_EQ(grid.DataColumnFormat(), DT_SINGLELINE | DT_VCENTER | DT_RIGHT | DT_RTLREADING);
  EXPECT_NE(Control().GetModel().GetItemFormat(0, 1) & DT_RIGHT, 0u);
}

}  // namespace
}  // namespace lvx::test
