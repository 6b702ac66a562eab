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
// The real runtime, against the same two pdftoppm cases (targets 0.8 and 1.3):
//   BM_ViewerShowsPage    the runtime's viewer window (PdfView over the pdf module) showing the
//                         next page of the 20-page file at 150 dpi and painted: the page laid out,
//                         drawn once and put on the window, as "PDF.Navigate" shows a page;
//   BM_RuntimeFirstPage   the runtime (the lumivex executable) started on a project of one page
//                         whose PDF object shows the one-page file as wide as pdftoppm draws it,
//                         to the first painted PDF page (LUMIVEX_EXIT_AFTER_FIRST_PDF_PAGE).
// BM_OpenAndRenderPage (open and render in a running process, what "PDF.LoadFile" costs) and
// BM_FreshProcessCorePrototype (where poppler's private headers are installed) are there for
// information.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QCoreApplication>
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
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/pages/LumivexMenuPage.h"
#include "objects/media/PDFObject.h"
#include "platform/image/bitmap.h"
#include "platform/media/pdf_view.h"
#include "platform/ui/app/application.h"
#include "tests/support/ProjectWriter.h"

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
  // LVX_BENCH_KEEP set keeps the files (and the runtime's project) for profiling.
  ~Files() {
    std::error_code ec;
    if (std::getenv("LVX_BENCH_KEEP") == nullptr) fs::remove_all(root, ec);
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

// Runs the program to its end (with `extraEnv` added to the environment); false when it cannot
// start or fails.
bool Run(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv = {}) {
  std::vector<char*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (const std::string& e : extraEnv) envp.push_back(const_cast<char*>(e.c_str()));
  for (char** e = environ; *e != nullptr; ++e) envp.push_back(*e);
  envp.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = ::posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data());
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

// The runtime's viewer in a window, at 150 dpi (the offscreen display's 96 pixels an inch), one
// page at a time: each iteration shows the next page of the 20 (the viewer keeps 12 pictures, so
// every page shown is drawn anew) and paints the window.
void BM_ViewerShowsPage(benchmark::State& state) {
  const std::string path = GetFiles().Path20();  // the application object first
  ui::Window frame;
  lvx::media::PdfView view;
  lvx::media::PdfViewStyle style;
  style.showToolbar = false;
  if (!frame.CreateFrame("pdf", ui::WS_Popup | ui::WS_Visible, ui::Rect{0, 0, 1300, 900}) ||
      !view.Create(&frame, ui::Rect{0, 0, 1300, 900}, 7000, style) || !view.LoadFile(path) ||
      !view.SetZoom(150.0 / 96.0 * 100.0)) {
    state.SkipWithError("the viewer did not show the file");
    return;
  }
  // Painted as the window system paints: the update the page change asks for, into the window's
  // canvas, by the event loop. Every page is shown once first, so that the viewer holds as many
  // pictures as it keeps, as it does after a while in use.
  auto next = [&view] {
    if (view.GetCurrentPage() == view.GetPageCount()) view.GotoFirstPage();
    else view.GotoNextPage();
    QCoreApplication::processEvents();
  };
  QCoreApplication::processEvents();
  for (int i = 0; i < view.GetPageCount(); ++i) next();
  const int drawnBefore = lvx::media::PdfView::PagesDrawnForTests();
  for (auto _ : state) next();
  state.counters["drawn_per_page"] = static_cast<double>(lvx::media::PdfView::PagesDrawnForTests() - drawnBefore) /
                                     state.iterations();
}
BENCHMARK(BM_ViewerShowsPage)->Unit(benchmark::kMillisecond)->UseRealTime();

// The runtime from its start to the first PDF page painted, on a project of one page whose PDF
// object is wide enough for the page's width at 150 dpi (1240 pixels) with its margins and scroll
// bar, without the viewer's toolbar.
struct RuntimeProject {
  RuntimeProject() {
    auto page = std::make_unique<CLumivexMenuPage>();
    page->m_name = "Only";
    auto pdf = std::make_unique<CLumivexPDFObject>();
    pdf->SetName("Doc");
    pdf->SetRect({0, 0, 1290, 900});
    int ignored = 0;
    pdf->SetShowToolbar(false, ignored, false);
    pdf->SetShowBorder(false, ignored, false);
    pdf->LoadFile(GetFiles().Path(), ignored, false);
    page->AddObject(std::move(pdf));
    lvx::test::ProjectWriter writer;
    writer.m_info.m_pageWidth = 1300;
    writer.m_info.m_pageHeight = 900;
    writer.m_pages.push_back(std::move(page));
    fs::create_directories(GetFiles().root / "Lumivex");
    ok = writer.Write((GetFiles().root / "Lumivex" / "Pdf.cdd").string(), &error);
    exe = (GetFiles().root / "Pdf").string();
    std::error_code ec;
    fs::remove(exe, ec);
    fs::create_symlink(LVX_RUNTIME_EXE, exe, ec);
  }
  bool ok = false;
  std::string error, exe;
};

void BM_RuntimeFirstPage(benchmark::State& state) {
  static RuntimeProject project;
  if (!project.ok) {
    state.SkipWithError(project.error.c_str());
    return;
  }
  const std::vector<std::string> env = {"QT_QPA_PLATFORM=offscreen", "LUMIVEX_EXIT_AFTER_FIRST_PDF_PAGE=1",
                                        "LUMIVEX_REGISTRY=" + (GetFiles().root / "registry.sqlite").string(),
                                        "XDG_DATA_HOME=" + (GetFiles().root / "data").string()};
  for (auto _ : state) {
    if (!Run({project.exe}, env)) {
      state.SkipWithError("the runtime did not end at its first PDF page");
      break;
    }
  }
}
BENCHMARK(BM_RuntimeFirstPage)->Unit(benchmark::kMillisecond)->UseRealTime();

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
