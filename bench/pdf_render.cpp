// One PDF page rendered at 150 dpi through the platform's PDF document (the "pdf" module over
// poppler), against poppler's own `pdftoppm -r 150` of the same page in the same run. The page
// (written here with QPdfWriter) is an A4 page of body text in three faces, ruled tables,
// gradients, curves and a photograph-like picture. Two fair pairs, each ours against pdftoppm:
//   BM_FreshProcess       a new process of ours (bench_pdf_render_once, bench/pdf_render_once)
//                         opens the file, renders the page into the runtime's picture and writes
//                         its pixels as a PPM file (what pdftoppm does), against
//   BM_PdftoppmWhole      a whole pdftoppm run of the one page;
//   BM_WarmRender         the page drawn again from an open document (the viewer scrolling or
//                         zooming), against
//   BM_PdftoppmPerPage    pdftoppm's cost of one more page: (a run over 20 copies of the page - a
//                         run over one) / 19, measured as one pair per iteration.
// Target: each of ours at most 1.0 times its pdftoppm case. For the ratios run the four cases
// interleaved in one run:
//   --benchmark_repetitions=10 --benchmark_enable_random_interleaving=true
// BM_OpenAndRenderPage (open and render in a running process, what "PDF.LoadFile" costs) and
// BM_FreshProcessCorePrototype (where poppler's private headers are installed) are there for
// information.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QFont>
#include <QImage>
#include <QLinearGradient>
#include <QPageSize>
#include <QPainter>
#include <QPainterPath>
#include <QPdfWriter>
#include <QRadialGradient>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/image/bitmap.h"
#include "platform/media/pdf_view.h"
#include "platform/ui/app/application.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

void DrawPage(QPainter& p);

// The same page `pages` times.
void WritePage(const std::string& path, int pages) {
  QPdfWriter writer(QString::fromStdString(path));
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(72);
  writer.setPageMargins(QMarginsF(0, 0, 0, 0));
  QPainter p(&writer);
  for (int page = 0; page < pages; ++page) {
    if (page > 0) writer.newPage();
    DrawPage(p);
  }
}

void DrawPage(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  // A picture with a smooth and a noisy part, as a photograph has.
  QImage photo(900, 600, QImage::Format_RGB32);
  for (int y = 0; y < photo.height(); ++y)
    for (int x = 0; x < photo.width(); ++x)
      photo.setPixel(x, y, qRgb((x * 255) / 900, (y * 255) / 600, ((x ^ y) * 37) & 0xFF));
  p.drawImage(QRectF(300, 40, 260, 173), photo);
  QLinearGradient band(0, 0, 595, 0);
  band.setColorAt(0, QColor(20, 60, 160));
  band.setColorAt(1, QColor(200, 230, 255));
  p.fillRect(QRectF(0, 0, 595, 30), band);
  const char* faces[] = {"Liberation Serif", "Liberation Sans", "DejaVu Sans Mono"};
  const std::string words =
      "The quick brown fox jumps over the lazy dog while the slide show fades from one picture to "
      "the next and the page keeps its layout in every window size. ";
  for (int line = 0; line < 70; ++line) {
    QFont font(faces[line % 3], 8 + (line % 3));
    p.setFont(font);
    p.setPen(QColor(line * 3 % 80, 0, 0));
    p.drawText(QPointF(36, 240 + line * 8.5), QString::fromStdString(words.substr(line % 40) + words));
  }
  p.setPen(QPen(Qt::black, 0.5));
  for (int r = 0; r <= 10; ++r) p.drawLine(QPointF(36, 60 + r * 16), QPointF(280, 60 + r * 16));
  for (int c = 0; c <= 6; ++c) p.drawLine(QPointF(36 + c * 40.6, 60), QPointF(36 + c * 40.6, 220));
  QPainterPath curve;
  curve.moveTo(40, 820);
  for (int i = 0; i < 40; ++i)
    curve.cubicTo(40 + i * 13, 780 + (i % 2) * 60, 46 + i * 13, 840, 53 + i * 13, 815);
  QRadialGradient glow(QPointF(480, 780), 60);
  glow.setColorAt(0, Qt::yellow);
  glow.setColorAt(1, Qt::darkRed);
  p.setBrush(glow);
  p.drawPath(curve);
  p.drawEllipse(QPointF(480, 780), 50, 35);
}

struct Files {
  Files() {
    ui::Application::Ensure();
    root = fs::temp_directory_path() / ("lvx-bench-pdf-" + std::to_string(::getpid()));
    fs::create_directories(root);
    WritePage(Path(), 1);
    WritePage(Path20(), 20);
  }
  ~Files() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
  std::string Path() const { return (root / "page.pdf").string(); }
  std::string Path20() const { return (root / "pages20.pdf").string(); }
  std::string Out() const { return (root / "out").string(); }
  fs::path root;
};

Files& GetFiles() {
  static Files files;
  return files;
}

void Count(benchmark::State& state, const lvx::image::Bitmap& page) {
  state.counters["width"] = page.Width();
  state.counters["height"] = page.Height();
}

// Runs the program to its end; false when it cannot start or fails.
bool Run(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return false;
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// pdftoppm at 150 dpi over the pages first..last of `pdf`, its raw pixel format into the
// temporary folder (its cheapest output).
bool Pdftoppm(const std::string& pdf, int last) {
  return Run({"pdftoppm", "-r", "150", "-f", "1", "-l", std::to_string(last), pdf, GetFiles().Out()});
}

void BM_FreshProcess(benchmark::State& state) {
  const std::string pdf = GetFiles().Path(), out = GetFiles().Out() + ".ppm";
  for (auto _ : state) {
    if (!Run({LVX_PDF_RENDER_ONCE_EXE, pdf, out})) {
      state.SkipWithError("the fresh process did not render the page");
      break;
    }
  }
}
BENCHMARK(BM_FreshProcess)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef LVX_PDF_CORE_PROTOTYPE_EXE
// For information: the prototype of the fastest fresh process found (the same page drawn through
// poppler's core library, no Qt mapped; bench/pdf_render_once/core_prototype.cpp).
void BM_FreshProcessCorePrototype(benchmark::State& state) {
  const std::string pdf = GetFiles().Path(), out = GetFiles().Out() + "-prototype.ppm";
  for (auto _ : state) {
    if (!Run({LVX_PDF_CORE_PROTOTYPE_EXE, pdf, out})) {
      state.SkipWithError("the prototype did not render the page");
      break;
    }
  }
}
BENCHMARK(BM_FreshProcessCorePrototype)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

void BM_PdftoppmWhole(benchmark::State& state) {
  const std::string path = GetFiles().Path();
  for (auto _ : state) {
    if (!Pdftoppm(path, 1)) {
      state.SkipWithError("pdftoppm did not run (scripts/install-deps.sh installs poppler-utils)");
      break;
    }
  }
}
BENCHMARK(BM_PdftoppmWhole)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_WarmRender(benchmark::State& state) {
  lvx::media::PdfDocument doc;
  if (!doc.Open(GetFiles().Path())) {
    state.SkipWithError("the pdf module did not open the page");
    return;
  }
  lvx::image::Bitmap page;
  for (auto _ : state) {
    page = doc.RenderPage(1, 150);
    benchmark::DoNotOptimize(page.Data());
  }
  Count(state, page);
}
BENCHMARK(BM_WarmRender)->Unit(benchmark::kMillisecond)->UseRealTime();

// One pair of runs per iteration, the 20-page and the 1-page run in turn, so that both see the
// same load of the machine; the iteration's time is their difference over 19 pages.
void BM_PdftoppmPerPage(benchmark::State& state) {
  const std::string one = GetFiles().Path(), twenty = GetFiles().Path20();
  for (auto _ : state) {
    const Clock::time_point a = Clock::now();
    const bool ok1 = Pdftoppm(one, 1);
    const Clock::time_point b = Clock::now();
    const bool ok20 = Pdftoppm(twenty, 20);
    const Clock::time_point c = Clock::now();
    if (!ok1 || !ok20) {
      state.SkipWithError("pdftoppm did not run (scripts/install-deps.sh installs poppler-utils)");
      break;
    }
    const double perPage = (std::chrono::duration<double>(c - b) - std::chrono::duration<double>(b - a)).count() / 19;
    state.SetIterationTime(std::max(perPage, 0.0));
  }
}
BENCHMARK(BM_PdftoppmPerPage)->Unit(benchmark::kMillisecond)->UseManualTime();

// For information: open and render in a process that runs already.
void BM_OpenAndRenderPage(benchmark::State& state) {
  const std::string path = GetFiles().Path();
  lvx::image::Bitmap page;
  for (auto _ : state) {
    lvx::media::PdfDocument doc;
    if (!doc.Open(path)) {
      state.SkipWithError("the pdf module did not open the page");
      break;
    }
    page = doc.RenderPage(1, 150);
    benchmark::DoNotOptimize(page.Data());
  }
  Count(state, page);
}
BENCHMARK(BM_OpenAndRenderPage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
