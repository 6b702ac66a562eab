// A grid text file of 100,000 rows by 10 columns loaded into the grid control and shown (one
// paint of its window), and the same file as a Grid object's data file loaded and shown at the
// object's first draw, against loading the same cells into a plain QTableWidget and showing it
// in the same run. Target: at most 1.5 times the plain table's time. Then the paint of a scrolled
// window over that grid, every frame timed: target under one 60 Hz frame (16.7 ms) each.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QHeaderView>
#include <QImage>
#include <QScrollBar>
#include <QTableWidget>

#include <time.h>
#include <algorithm>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "objects/grid/GridObject.h"
#include "platform/ui/app/application.h"
#include "platform/ui/paint/dc.h"
#include "platform/ui/grid/grid_control.h"
#include "platform/ui/qt/internal.h"

namespace {

// The processor time of this thread: a frame's own work, without the time a loaded machine
// gives to other programs meanwhile.
double ThreadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

constexpr int kRows = 100000;
constexpr int kCols = 10;
constexpr unsigned kFormat = DT_VCENTER | DT_SINGLELINE;

// The file, written once per run: a heading line, then rows of short and longer texts.
const std::string& DataFile() {
  static const std::string path = [] {
    const std::string p = (std::filesystem::temp_directory_path() / "lvx_bench_grid.txt").string();
    std::ofstream out(p, std::ios::binary);
    const char* words[] = {"alpha", "bravo", "charlie", "delta", "echo", "foxtrot", "golf", "hotel"};
    for (int c = 0; c < kCols; ++c) out << "Column " << c << (c + 1 < kCols ? "," : "\r\n");
    for (int r = 1; r < kRows; ++r)
      for (int c = 0; c < kCols; ++c) {
        if (c == 0)
          out << "Item " << r;
        else if (c % 3 == 0)
          out << (r * 7919 + c) % 100000;
        else
          out << words[(r + c) % 8] << ' ' << words[(r * c) % 8];
        out << (c + 1 < kCols ? "," : "\r\n");
      }
    return p;
  }();
  return path;
}

// Painting goes into an off-screen picture of the window's size in the format of a window's
// backing store (an offscreen run paints nothing for a window on the screen); both the grid and
// the plain table are painted there by their own paint handlers.
struct GridScene {
  GridScene() : picture(1000, 700, QImage::Format_ARGB32_Premultiplied) {
    ui::Application::Ensure();
    page.CreateFrame("bench", ui::WS_Popup | ui::WS_Visible, {0, 0, 1000, 700});
    grid.Create(&page, {0, 0, 1000, 700}, 5200);
  }
  void Show() { ui::detail::WidgetOf(&grid)->render(&picture); }
  ~GridScene() {
    grid.DestroyWindow();
    page.DestroyWindow();
  }
  ui::Window page;
  ui::GridCtrl grid;
  QImage picture;
};

void BM_GridLoadAndShow(benchmark::State& state) {
  const std::string& path = DataFile();
  GridScene scene;
  for (auto _ : state) {
    const ui::grid::FileResult r = scene.grid.LoadTextFile(path, kFormat, ',', state.range(0) != 0);
    if (!r.ok) state.SkipWithError("load failed");
    scene.Show();
  }
  state.counters["rows"] = scene.grid.GetRowCount();
  state.counters["cells"] = static_cast<double>(scene.grid.GetModel().StoredCellCount());
}
BENCHMARK(BM_GridLoadAndShow)->Arg(1)->Arg(0)->ArgName("autosize")->Unit(benchmark::kMillisecond);

// The Grid object with the file as its data file: each round releases the control and draws the
// object again, which makes the control from the settings, loads the file (sized to the texts)
// and shows it; then one paint.
void BM_GridObjectLoadAndShow(benchmark::State& state) {
  const std::string& path = DataFile();
  ui::Application::Ensure();
  ui::Window page;
  page.CreateFrame("bench", ui::WS_Popup | ui::WS_Visible, {0, 0, 1000, 700});
  QImage picture(1000, 700, QImage::Format_ARGB32_Premultiplied);
  CLumivexDataGridObject grid;
  grid.SetRect({0, 0, 1000, 700});
  grid.m_dataFile = path;
  for (auto _ : state) {
    grid.ReleaseResources();
    grid.Draw(&page, nullptr, nullptr, 0);
    CLVXGridCtrl* control = grid.GetGridWindow();
    if (control == nullptr || control->GetRowCount() != kRows) {
      state.SkipWithError("load failed");
      break;
    }
    ui::detail::WidgetOf(control)->render(&picture);
  }
  if (CLVXGridCtrl* control = grid.GetGridWindow()) state.counters["rows"] = control->GetRowCount();
  grid.ReleaseResources();
  page.DestroyWindow();
}
BENCHMARK(BM_GridObjectLoadAndShow)->Unit(benchmark::kMillisecond);

// The yardstick: the same file read line by line and split at commas, every field an item of a
// plain table, then one paint.
void BM_QTableWidgetLoadAndShow(benchmark::State& state) {
  const std::string& path = DataFile();
  ui::Application::Ensure();
  QTableWidget table;
  table.resize(1000, 700);
  table.show();
  QImage picture(1000, 700, QImage::Format_ARGB32_Premultiplied);
  for (auto _ : state) {
    table.clear();
    table.setRowCount(0);
    std::ifstream in(path, std::ios::binary);
    std::string line;
    bool first = true;
    int row = 0;
    while (std::getline(in, line)) {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      std::vector<QString> fields;
      size_t start = 0;
      for (;;) {
        const size_t comma = line.find(',', start);
        const size_t end = comma == std::string::npos ? line.size() : comma;
        fields.push_back(QString::fromUtf8(line.data() + start, static_cast<qsizetype>(end - start)));
        if (comma == std::string::npos) break;
        start = comma + 1;
      }
      if (first) {
        table.setColumnCount(static_cast<int>(fields.size()));
        table.setRowCount(kRows);
        first = false;
      }
      for (int c = 0; c < static_cast<int>(fields.size()) && c < table.columnCount(); ++c)
        table.setItem(row, c, new QTableWidgetItem(fields[static_cast<size_t>(c)]));
      ++row;
    }
    if (state.range(0) != 0) table.resizeColumnsToContents();
    table.render(&picture);
  }
  state.counters["rows"] = table.rowCount();
}
BENCHMARK(BM_QTableWidgetLoadAndShow)->Arg(0)->Arg(1)->ArgName("resize")->Unit(benchmark::kMillisecond);

// Frames of the scrolled grid: jumps across the rows and columns and single-row steps, each
// painted at once; the slowest frame is reported beside the mean.
void BM_GridScrollPaint(benchmark::State& state) {
  GridScene scene;
  scene.grid.LoadTextFile(DataFile(), kFormat, ',', true);
  // Columns narrower than the window, so that horizontal scrolling has room to move.
  for (int c = 0; c < kCols; ++c)
    scene.grid.SetColumnWidth(c, std::max(scene.grid.GetModel().GetColumnWidth(c), 120));
  scene.grid.SetFixedRowCount(1);
  scene.grid.SetFixedColumnCount(1);
  std::mt19937 random(7);
  double slowest = 0, slowestCpu = 0;
  int frame = 0;
  for (auto _ : state) {
    const int top = (frame % 4 == 0) ? static_cast<int>(random() % kRows) : scene.grid.GetTopRow() + 1;
    const int left = 1 + static_cast<int>(random() % kCols);
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadMs();
    scene.grid.SetScrollPosition(top, left);
    scene.Show();
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    slowest = std::max(slowest, took.count());
    slowestCpu = std::max(slowestCpu, ThreadMs() - cpu);
    ++frame;
  }
  state.counters["slowest_ms"] = slowest;
  state.counters["slowest_cpu_ms"] = slowestCpu;
  state.counters["frame_budget_ms"] = 1000.0 / 60.0;
}
BENCHMARK(BM_GridScrollPaint)->Iterations(400)->Unit(benchmark::kMillisecond);

void BM_QTableWidgetScrollPaint(benchmark::State& state) {
  ui::Application::Ensure();
  QTableWidget table(kRows, kCols);
  table.resize(1000, 700);
  for (int r = 0; r < kRows; ++r)
    for (int c = 0; c < kCols; ++c)
      table.setItem(r, c, new QTableWidgetItem(QStringLiteral("Item %1").arg(r * kCols + c)));
  table.show();
  QImage picture(1000, 700, QImage::Format_ARGB32_Premultiplied);
  std::mt19937 random(7);
  double slowest = 0, slowestCpu = 0;
  int frame = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const double cpu = ThreadMs();
    if (frame % 4 == 0)
      table.scrollToItem(table.item(static_cast<int>(random() % kRows), 0));
    else
      table.verticalScrollBar()->setValue(table.verticalScrollBar()->value() + 1);
    table.render(&picture);
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - start;
    slowest = std::max(slowest, took.count());
    slowestCpu = std::max(slowestCpu, ThreadMs() - cpu);
    ++frame;
  }
  state.counters["slowest_ms"] = slowest;
  state.counters["slowest_cpu_ms"] = slowestCpu;
}
BENCHMARK(BM_QTableWidgetScrollPaint)->Iterations(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
