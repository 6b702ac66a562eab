// The grid text file without a window: files written here byte by byte from the format's rules
// read to the expected cells, grids saved give the expected bytes, a file saved and loaded back
// is the same byte for byte, and broken or hostile files load or fail cleanly.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/grid/grid_model.h"
#include "platform/ui/grid/grid_text_file.h"
#include "tests/support/TempDir.h"

namespace {

using lvx::test::TempDir;
using ui::grid::FileResult;
using ui::grid::Model;
using Table = std::vector<std::vector<std::string>>;

constexpr unsigned kFormat = 0x24;  // vertically centred, single line

// Copies all texts, fixed rows included, so one comparison checks the number of rows, the number
// of columns and every cell. A grid without rows gives an empty table.
Table Cells(const Model& m) {
  Table t;
  for (int r = 0; r < m.GetRowCount(); ++r) {
    t.emplace_back();
    for (int c = 0; c < m.GetColumnCount(); ++c) t.back().push_back(m.GetItemText(r, c));
  }
  return t;
}

// Joins short pieces so that each line of a file can stand by itself. A piece ends at its first
// zero byte, so data with zero bytes is built from a length instead.
std::string B(std::initializer_list<const char*> parts) {
  std::string s;
  for (const char* p : parts) s += p;
  return s;
}

// Binary mode keeps CR and LF as given on every platform. The stream closes on return, so the
// bytes are in the file before a load opens it.
void Write(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary);
  out << bytes;
}

// Reads through the stream buffer, which skips no blanks or line breaks. A file that cannot be
// opened reads as empty.
std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

struct ReadCase {
  const char* name;
  std::string bytes;
  char separator;
  Table cells;
};

// The first line sets the number of columns, and later lines are cut or filled up to it. Each case
// states the whole expected grid, so a row or column too many fails too.
TEST(GridTextFile, LinesAndFieldsReadByTheRules) {
  // Long lines must arrive as one field in one row, not in pieces.
  const std::string line2000(2000, 'x');
  const std::string line1023(1023, 'y');
  // The end of the file and a line break treat a last separator differently. "a,b," ends without a
  // further field and gives two columns, while "a,b,\r\n" has an empty third field. In the same
  // way a file of one "," is a single empty field.
  const std::vector<ReadCase> cases = {
      {"empty field between separators", "a,,b\r\n", ',', {{"a", "", "b"}}},
      {"last line without a break", "a,b", ',', {{"a", "b"}}},
      {"separator at the end of the file is no field", "a,b,", ',', {{"a", "b"}}},
      {"separator before a break keeps the empty field", "a,b,\r\n", ',', {{"a", "b", ""}}},
      {"an empty line is one empty field", "\r\n", ',', {{""}}},
      {"empty file", "", ',', {}},
      {"a separator alone at the end", ",", ',', {{""}}},
      {"further fields beyond the columns are dropped",
       "h1,h2\r\nx,y,z\r\n",
       ',',
       {{"h1", "h2"}, {"x", "y"}}},
      {"missing fields stay empty", "h1,h2,h3\r\nx\r\n", ',', {{"h1", "h2", "h3"}, {"x", "", ""}}},
      {"a lone LF breaks a line", "a,b\nc,d\n", ',', {{"a", "b"}, {"c", "d"}}},
      {"a lone CR is text", "a\rb,c\r\n", ',', {{"a\rb", "c"}}},
      {"only the CR before the LF is the break", "\r\r\n", ',', {{"\r"}}},
      {"a CR at the end of the file is text", "h\r\nx\r", ',', {{"h"}, {"x\r"}}},
      {"an empty line appends a row", "h\r\n\r\nz\r\n", ',', {{"h"}, {""}, {"z"}}},
      {"another separator", "a;b,c\r\n", ';', {{"a", "b,c"}}},
      {"a tab separator", "a\tb\r\n1\t2\r\n", '\t', {{"a", "b"}, {"1", "2"}}},
      {"a line of 2000 characters is one row", "h\r\n" + line2000 + "\r\n", ',', {{"h"}, {line2000}}},
      {"a line of 1023 characters is one row", "h\r\n" + line1023 + "\r\n", ',', {{"h"}, {line1023}}},
      {"zero bytes are text", std::string("a\0b,c\r\n", 7), ',', {{std::string("a\0b", 3), "c"}}},
      {"bytes that are not UTF-8 are kept", "\xff\xfe,\x80\r\n", ',', {{"\xff\xfe", "\x80"}}},
  };
  for (const ReadCase& c : cases) {
    Model m;
    // Sizing is asked for although no measure is set, and the load must still succeed.
    const FileResult r = ui::grid::LoadText(m, c.bytes, kFormat, c.separator, true);
    EXPECT_TRUE(r.ok) << c.name;
    EXPECT_EQ(Cells(m), c.cells) << c.name;
    // A load marks nothing as fixed, not even the first line.
    EXPECT_EQ(m.GetFixedRowCount(), 0) << c.name;
    EXPECT_EQ(m.GetFixedColumnCount(), 0) << c.name;
  }
}

// The grid is first given other counts, a text, a focus and a selection, so that anything left
// over from before the load shows.
TEST(GridTextFile, LoadReplacesTheGridAndGivesColumnsTheFormat) {
  Model m;
  m.SetRowCount(10);
  m.SetColumnCount(10);
  m.SetFixedRowCount(1);
  m.SetFixedColumnCount(1);
  m.SetItemText(5, 5, "old");
  m.SetFocusCell(3, 3);
  m.SetSelectedRange({1, 1, 2, 2});
  // Cleared here, so the flag seen after the load comes from the load.
  m.SetModified(false);
  ASSERT_TRUE(ui::grid::LoadText(m, "a,b\r\nc,d\r\ne,f\r\n", kFormat, ',', false).ok);
  EXPECT_EQ(Cells(m), (Table{{"a", "b"}, {"c", "d"}, {"e", "f"}}));
  EXPECT_EQ(m.GetFixedRowCount(), 0);
  EXPECT_EQ(m.GetFocusCell(), (ui::grid::CellId{-1, -1}));
  EXPECT_EQ(m.GetSelectedCount(), 0);
  EXPECT_TRUE(m.GetModified());
  EXPECT_EQ(m.GetSortColumn(), -1);
  // The cell checked is in the last row and column, so the format reaches appended rows and not
  // only the first line.
  EXPECT_EQ(m.GetItemFormat(2, 1), kFormat);
  // Without automatic sizing every row and column has the default size.
  for (int c = 0; c < 2; ++c) EXPECT_EQ(m.GetColumnWidth(c), m.defaultColumnWidth);
  for (int r = 0; r < 3; ++r) EXPECT_EQ(m.GetRowHeight(r), m.defaultRowHeight);
}

// With 10 per character plus 4, "longer" gives 64 and "bb" gives 24. The widest text may be in any
// row: here it is in the second for column 0 and in the first for column 1.
TEST(GridTextFile, AutomaticSizingFitsTheWidestTextOfEachColumn) {
  Model m;
  m.SetMeasure([](const std::string& t, const ui::Font*, unsigned) {
    return lvx::base::Size{int(t.size()) * 10 + 4, 18};
  });
  ASSERT_TRUE(ui::grid::LoadText(m, "a,bb\r\nlonger,c\r\n", kFormat, ',', true).ok);
  EXPECT_EQ(m.GetColumnWidth(0), 64);
  EXPECT_EQ(m.GetColumnWidth(1), 24);
  EXPECT_EQ(m.GetRowHeight(1), 18);
}

// Every heading and field written is a text change, in file order.
TEST(GridTextFile, LoadReportsEveryTextItWrites) {
  struct Recorder : Model::Listener {
    std::vector<std::string> seen;
    void CellTextChanged(int row, int col, const std::string& o, const std::string& n) override {
      seen.push_back(std::to_string(row) + "," + std::to_string(col) + ":" + o + ">" + n);
    }
  } rec;
  Model m;
  m.SetListener(&rec);
  ASSERT_TRUE(ui::grid::LoadText(m, "a,b\r\nc,d\r\ne,f\r\n", kFormat, ',', true).ok);
  // The old text is empty in each report because the load writes into new cells.
  EXPECT_EQ(rec.seen, (std::vector<std::string>{"0,0:>a", "0,1:>b", "1,0:>c", "1,1:>d", "2,0:>e", "2,1:>f"}));
}

// A listener that empties or refills the grid while it loads never makes the load touch
// cells that are gone.
TEST(GridTextFile, ListenerChangingTheGridDuringALoadIsSafe) {
  // Changes the grid from inside a report, at moments when the outer load is in the middle of a
  // line.
  struct Meddler : Model::Listener {
    Model* m = nullptr;
    int calls = 0;
    void CellTextChanged(int, int, const std::string&, const std::string&) override {
      // Counted before the checks, so the report from the nested load is number 6 and starts no
      // further load.
      ++calls;
      if (calls == 3) m->DeleteAllItems();
      if (calls == 4) m->SetRowCount(0);
      if (calls == 5) ui::grid::LoadText(*m, "x\r\n", kFormat, ',', true);
    }
  } meddler;
  Model m;
  meddler.m = &m;
  m.SetListener(&meddler);
  // Calls 1 to 3 come from the first line, and the third empties the grid. The fields "1" and "4"
  // make calls 4 and 5, the nested load's "x" is call 6 and "7" is call 7. Their neighbours are
  // dropped because only one column is left.
  ui::grid::LoadText(m, "a,b,c\r\n1,2,3\r\n4,5,6\r\n7,8,9\r\n", kFormat, ',', true);
  // The nested load's heading, then the outer load's last line appended below it.
  EXPECT_EQ(meddler.calls, 7);
  EXPECT_EQ(Cells(m), (Table{{"x"}, {"7"}}));
}

TEST(GridTextFile, SaveWritesEveryRowWithCrLfAndTheSeparatorBetweenCells) {
  Model m;
  m.SetRowCount(3);
  m.SetColumnCount(2);
  m.SetFixedRowCount(1);
  const char* texts[] = {"a", "b", "c", "d", "e", "f"};
  // Fills row by row: i = 3 is row 1, column 1 and gets "d".
  for (int i = 0; i < 6; ++i) m.SetItemText(i / 2, i % 2, texts[i]);
  // The fixed row is saved like any other.
  EXPECT_EQ(ui::grid::SaveText(m, ','), B({"a,b\r\n", "c,d\r\n", "e,f\r\n"}));
  EXPECT_EQ(ui::grid::SaveText(m, ';'), B({"a;b\r\n", "c;d\r\n", "e;f\r\n"}));
  // Empty cells keep their separators; a line break inside a cell goes out as CR LF.
  m.SetItemText(1, 0, "");
  m.SetItemText(2, 1, "x\ny");
  EXPECT_EQ(ui::grid::SaveText(m, ','), B({"a,b\r\n", ",d\r\n", "e,x\r\ny\r\n"}));
  Model none;
  // Rows without columns have no cells, so the result is empty and not four line breaks.
  none.SetRowCount(4);
  EXPECT_EQ(ui::grid::SaveText(none, ','), "");
}

// Each file that is not empty ends its lines with CR LF and has the same number of fields in each
// line. Otherwise the save would add separators or breaks, and the bytes could not match.
TEST(GridTextFile, SavedAndLoadedBackIsTheSameByteForByte) {
  const std::string line5000(5000, 'q');
  const std::vector<std::string> files = {
      B({"a,b\r\n", "c,d\r\n", "e,f\r\n"}),
      B({"Name,Count,,Note\r\n", "x,1,,\r\n", ",,,\r\n"}),
      B({"h\r\n", line5000.c_str(), "\r\n"}),
      B({"a\rb,c\r\n", "\r,\r\r\n"}),
      std::string("\0,\xff\r\n\x01,\x7f\r\n", 10),
      "\r\n",
      "",
  };
  TempDir dir;
  for (const std::string& bytes : files) {
    const std::string in = dir / "in.txt", out = dir / "out.txt";
    Write(in, bytes);
    Model m;
    ASSERT_TRUE(ui::grid::LoadTextFile(m, in, kFormat, ',', true).ok);
    ASSERT_TRUE(ui::grid::SaveTextFile(m, out, ',').ok);
    EXPECT_EQ(Read(out), bytes);
    // And the cells survive a save and a load.
    Model back;
    // Loaded without sizing this time, since sizes are not part of the file and cannot affect the
    // cells.
    ASSERT_TRUE(ui::grid::LoadTextFile(back, out, kFormat, ',', false).ok);
    EXPECT_EQ(Cells(back), Cells(m));
  }
}

// Writes 21,000 cells whose texts do not contain the separator "|".
TEST(GridTextFile, LargeGridRoundTripsThroughAFile) {
  Model m;
  ASSERT_TRUE(m.SetRowCount(3000));
  ASSERT_TRUE(m.SetColumnCount(7));
  for (int r = 0; r < 3000; ++r)
    for (int c = 0; c < 7; ++c)
      m.SetItemText(r, c, "r" + std::to_string(r) + "c" + std::to_string(c * r % 13));
  TempDir dir;
  ASSERT_TRUE(ui::grid::SaveTextFile(m, dir / "big.txt", '|').ok);
  Model back;
  ASSERT_TRUE(ui::grid::LoadTextFile(back, dir / "big.txt", kFormat, '|', true).ok);
  EXPECT_EQ(Cells(back), Cells(m));
}

// A file that cannot be opened must fail before the old grid is emptied, so the text set here has
// to survive both failed loads.
TEST(GridTextFile, FilesThatCannotBeOpenedLeaveTheGridAndNameTheFile) {
  TempDir dir;
  Model m;
  m.SetRowCount(2);
  m.SetColumnCount(2);
  m.SetItemText(1, 1, "kept");
  const std::string missing = dir / "missing.txt";
  FileResult r = ui::grid::LoadTextFile(m, missing, kFormat, ',', true);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, missing + " was not found.");
  r = ui::grid::LoadTextFile(m, dir / "", kFormat, ',', true);  // a folder
  EXPECT_FALSE(r.ok);
  // For a folder only the path is looked for in the message, not its wording.
  EXPECT_NE(r.message.find(dir / ""), std::string::npos);
  EXPECT_EQ(m.GetItemText(1, 1), "kept");
  EXPECT_EQ(m.GetRowCount(), 2);
  // A missing folder on the way gives the same message as a missing file.
  r = ui::grid::SaveTextFile(m, dir / "no/such/folder.txt", ',');
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, (dir / "no/such/folder.txt") + " was not found.");
}

TEST(GridTextFile, SaveReplacesAnOldFileWhole) {
  TempDir dir;
  const std::string path = dir / "g.txt";
  // Far longer than the five bytes written next, so any rest of the old file would show at the
  // end.
  Write(path, std::string(10000, 'z'));
  Model m;
  m.SetRowCount(1);
  m.SetColumnCount(1);
  m.SetItemText(0, 0, "new");
  ASSERT_TRUE(ui::grid::SaveTextFile(m, path, ',').ok);
  EXPECT_EQ(Read(path), "new\r\n");
}

// A file that would make the grid larger than it may grow fails cleanly and keeps the rows
// read before the limit.
TEST(GridTextFile, FilesBeyondTheGridsLimitFailAndKeepWhatWasRead) {
  Model m;
  // Four rows of three columns fill the limit exactly. The fifth line would need 15 cells, so the
  // load stops there and "lost" is not reached.
  m.cellLimit = 12;
  FileResult r =
      ui::grid::LoadText(m, "a,b,c\r\n1,2,3\r\n4,5,6\r\n7,8,9\r\nx,y,z\r\nlost\r\n", kFormat, ',', true);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(r.message, ui::grid::kLoadFailedMessage);
  EXPECT_EQ(Cells(m), (Table{{"a", "b", "c"}, {"1", "2", "3"}, {"4", "5", "6"}, {"7", "8", "9"}}));
  Model wide;
  wide.cellLimit = 100;
  // A thousand separators ask for a thousand columns in one row. The limit of 100 cells ends the
  // first line after 100 of them.
  r = ui::grid::LoadText(wide, std::string(1000, ','), kFormat, ',', true);
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(wide.GetColumnCount(), 100);
}

// Binary data, endless separators, a huge line without a break and CR-only line ends all load
// to a grid whose every row has the first line's columns.
TEST(GridTextFile, HostileBytesLoadToAConsistentGrid) {
  std::string binary;
  // The factor is odd, so each run of 256 steps gives every byte value once. The data therefore
  // contains separators, CR, LF and zero bytes.
  for (int i = 0; i < 4096; ++i) binary += static_cast<char>((i * 7919) & 0xFF);
  const std::vector<std::string> inputs = {
      binary,         std::string(100000, ','), "h\r\n" + std::string(3 << 20, 'w'),
      "a\rb\rc\rd\r", std::string(5000, '\n'),  std::string(5000, '\r'),
  };
  for (const std::string& bytes : inputs) {
    Model m;
    // The result is not checked, because what matters here is the grid that is left, whether or
    // not the load succeeded.
    ui::grid::LoadText(m, bytes, kFormat, ',', true);
    // Widened before multiplying, so that the product is not computed as int.
    EXPECT_LE(m.StoredCellCount(), std::int64_t{m.GetRowCount()} * m.GetColumnCount());
    // What was read saves and reads back to the same cells.
    Model back;
    // A grid that came from a load must be writable in a form that reads back without loss.
    ASSERT_TRUE(ui::grid::LoadText(back, ui::grid::SaveText(m, ','), kFormat, ',', true).ok);
    EXPECT_EQ(Cells(back), Cells(m));
  }
}

}  // namespace
